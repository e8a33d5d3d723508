# The Debian package: scripts/package configures a build with GRANUL_DEBIAN_LAYOUT=ON and runs
# cpack in it. What Debian asks of a package beyond the installed files is made here: the
# maintainer, the changelog of this version, the compressed manual page, the stripped binary with
# its symbols in a -dbgsym package.

if(NOT GRANUL_DEBIAN_LAYOUT)
  # A prefix build lays the game out in bin/ and share/granul/: cpack there says how to get a
  # package instead of packing that layout under /usr.
  file(WRITE ${CMAKE_BINARY_DIR}/CPackConfig.cmake
       "message(FATAL_ERROR \"This build installs into a prefix (bin/, share/granul/); the Debian \"\n"
       "  \"package comes from scripts/package, or from a build configured with -DGRANUL_DEBIAN_LAYOUT=ON.\")\n")
  return()
endif()

# The maintainer: GRANUL_MAINTAINER, else DEBFULLNAME and DEBEMAIL as Debian's own tools read them
# (DEBEMAIL may also hold "Full Name <address>"). There is no default: an address nobody reads
# would be worse than none.
set(GRANUL_MAINTAINER "" CACHE STRING
    "The Debian package's maintainer, \"Full Name <address>\" (empty: DEBFULLNAME and DEBEMAIL)")
set(maintainer "${GRANUL_MAINTAINER}")
set(maintainer_from "GRANUL_MAINTAINER")
if(maintainer STREQUAL "")
  set(maintainer_from "DEBFULLNAME and DEBEMAIL")
  if("$ENV{DEBEMAIL}" MATCHES "<")
    set(maintainer "$ENV{DEBEMAIL}")
  elseif(NOT "$ENV{DEBEMAIL}" STREQUAL "" AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
string(STRIP "${maintainer}" maintainer)
if(maintainer STREQUAL "")
  message(FATAL_ERROR "The Debian package needs a maintainer: set DEBFULLNAME and DEBEMAIL (as for "
                      "Debian's own tools) or configure with -DGRANUL_MAINTAINER=\"Full Name <address>\".")
endif()
if(NOT maintainer MATCHES "^[^<>@\"]*[^<>@\" ] <[^<>@ ]+@([^<>@ ]+)>$")
  message(FATAL_ERROR "The maintainer \"${maintainer}\" (from ${maintainer_from}) is not of the form "
                      "\"Full Name <address>\".")
endif()
# Hosts no mail reaches: the names kept for examples, tests and local networks.
string(TOLOWER "${CMAKE_MATCH_1}" mail_host)
if(NOT mail_host MATCHES "\\.[a-z]" OR mail_host MATCHES "(^|\\.)(localhost|localdomain|local|example|invalid|test)$"
   OR mail_host MATCHES "(^|\\.)example\\.(com|net|org)$")
  message(FATAL_ERROR "The maintainer's address \"${maintainer}\" (from ${maintainer_from}) names ${mail_host}, "
                      "a host no mail reaches: give a real address.")
endif()
set(GRANUL_PACKAGE_MAINTAINER "${maintainer}")

# The changelog of this version, dated the day it was released (in the RFC 2822 form Debian
# wants), and the manual page, both compressed as Debian's policy asks (gzip -9n: no name or
# time stamp, so the same sources give the same files).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${GRANUL_RELEASE_DATE}"
                OUTPUT_VARIABLE GRANUL_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "GRANUL_RELEASE_DATE ${GRANUL_RELEASE_DATE} is not a date `date -d` reads")
endif()
set(package_files ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${package_files}/changelog @ONLY)
foreach(f ${package_files}/changelog ${CMAKE_BINARY_DIR}/granul.6)
  get_filename_component(name ${f} NAME)
  execute_process(COMMAND gzip -9n -c ${f} OUTPUT_FILE ${package_files}/${name}.gz RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not compress ${f}")
  endif()
endforeach()
install(FILES ${package_files}/changelog.gz DESTINATION share/doc/granul COMPONENT game)
install(FILES ${package_files}/granul.6.gz DESTINATION share/man/man6 COMPONENT game)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME granul)
set(CPACK_PACKAGE_VENDOR "The Granul developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Falling-sand physics sandbox")
set(CPACK_PACKAGE_DESCRIPTION
    "Granul is a falling-sand physics game: powders fall, liquids flow, gases rise,
fire burns, electricity runs through conductors and explosives chain. Pixel
people fight in four teams, disasters sweep the world, musical blocks play
when a charge reaches them, and worlds are kept in ten save slots.")
set(CPACK_PACKAGE_CONTACT "${GRANUL_PACKAGE_MAINTAINER}")
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};granul;game;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The binary is stripped in the package; its symbols go to granul-dbgsym (a .ddeb beside the
# .deb, installed under /usr/lib/debug/.build-id/, where gdb finds them by the binary's build id).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/dbgsym_fixup.cmake)
# Library packages come from the binary's own links; what it opens at run time is listed here:
# the GL and EGL drivers (through libepoxy), the interface and emoji fonts (through fontconfig).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fontconfig, fonts-dejavu-core, fonts-noto-color-emoji")
include(CPack)
