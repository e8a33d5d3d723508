# Installs the game into a fresh prefix and starts it from there, headless: the installed tree
# must find its own assets (GRANUL_ASSETS unset). The same files laid out as the Debian package
# has them (games/, share/games/granul/) must work too, even beside a prefix install's folder
# share/granul/ of no use to it. Then a lone copy of the binary, with no assets anywhere near it,
# must refuse to start and name the folders it looked in.
#   cmake -DBUILD_DIR=... -DWORK=... -P check_install.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component game
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${prefix} failed")
endif()
foreach(f bin/granul share/granul/shaders/render.frag share/granul/translations/en.json
          share/applications/org.granul.Granul.desktop share/metainfo/org.granul.Granul.metainfo.xml
          share/icons/hicolor/256x256/apps/org.granul.Granul.png share/man/man6/granul.6
          share/doc/granul/copyright share/mime/packages/org.granul.Granul.xml)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "the installed tree lacks ${f}")
  endif()
endforeach()

function(run_installed exe what)
  file(REMOVE ${WORK}/shot.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=GRANUL_ASSETS GRANUL_USER_DIR=${WORK}/data
                          ${exe} --headless --frames 30 --seed 1 --screenshot ${WORK}/shot.png
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/shot.png)
    message(FATAL_ERROR "the game installed ${what} did not run (${rc}):\n${out}${err}")
  endif()
  if("${out}${err}" MATCHES "no usable table|cannot read|not found")
    message(FATAL_ERROR "the game installed ${what} missed some of its assets:\n${out}${err}")
  endif()
endfunction()
run_installed(${prefix}/bin/granul "into a prefix")

set(debian ${WORK}/debian)
file(MAKE_DIRECTORY ${debian}/games ${debian}/share/games ${debian}/share/granul/translations)
file(COPY ${prefix}/bin/granul DESTINATION ${debian}/games)
file(COPY ${prefix}/share/granul/ DESTINATION ${debian}/share/games/granul)
file(WRITE ${debian}/share/granul/translations/en.json "")
run_installed(${debian}/games/granul "as the Debian package lays it out")

# The world file's type reads as the desktop's MIME database would read it.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${prefix}/share/mime RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${prefix}/share/mime/application/x-granul-world.xml)
    message(FATAL_ERROR "the world file's MIME type did not register (${rc}):\n${out}${err}")
  endif()
endif()

file(MAKE_DIRECTORY ${WORK}/lone)
file(COPY ${prefix}/bin/granul DESTINATION ${WORK}/lone)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=GRANUL_ASSETS GRANUL_USER_DIR=${WORK}/data
                        ${WORK}/lone/granul --headless --frames 1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "looked in" OR NOT err MATCHES "${WORK}/lone/assets")
  message(FATAL_ERROR "a binary without assets should stop and name where it looked (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
