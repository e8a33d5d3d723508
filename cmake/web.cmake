# The browser build's libraries and page. Included from the top-level CMakeLists.txt when
# configured with emcmake (scripts/build-web).
set(GRANUL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
    "Where scripts/setup-web installed the browser's libraries")
set(GRANUL_BENCH OFF CACHE BOOL "" FORCE)

# Every object shares memory with the worker threads. C++ exceptions are WebAssembly's own: the
# older JavaScript-based ones send every call that may throw through JavaScript, which made the
# step twice as slow.
add_compile_options(-pthread -fwasm-exceptions)
add_link_options(-pthread -fwasm-exceptions)

add_library(granul_platform_libs INTERFACE)
set(GRANUL_WEB_ASSETS "${CMAKE_SOURCE_DIR}/assets" CACHE PATH
    "The assets the page carries (scripts/build-web stages them with the sounds as Ogg Vorbis)")
foreach(lib SDL2_ttf freetype SDL2 sndfile vorbisenc vorbis FLAC opus ogg png16 zstd z)
  find_library(GRANUL_WEB_LIB_${lib} NAMES ${lib} PATHS ${GRANUL_WEB_PREFIX}/lib
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT GRANUL_WEB_LIB_${lib})
    message(FATAL_ERROR "lib${lib}.a is not in ${GRANUL_WEB_PREFIX}/lib: run scripts/setup-web first")
  endif()
  target_link_libraries(granul_platform_libs INTERFACE ${GRANUL_WEB_LIB_${lib}})
endforeach()
# Clips need libwebp (with libwebpmux); scripts/setup-web does not build it, so the browser build
# makes clips only when it finds one in its prefix, and says otherwise when asked for a clip.
find_library(GRANUL_WEB_LIB_webpmux NAMES webpmux PATHS ${GRANUL_WEB_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(GRANUL_WEB_LIB_webp NAMES webp PATHS ${GRANUL_WEB_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(GRANUL_WEB_LIB_sharpyuv NAMES sharpyuv PATHS ${GRANUL_WEB_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(GRANUL_WEB_LIB_webpmux AND GRANUL_WEB_LIB_webp)
  target_link_libraries(granul_platform_libs INTERFACE ${GRANUL_WEB_LIB_webpmux} ${GRANUL_WEB_LIB_webp})
  if(GRANUL_WEB_LIB_sharpyuv)
    target_link_libraries(granul_platform_libs INTERFACE ${GRANUL_WEB_LIB_sharpyuv})
  endif()
  target_compile_definitions(granul_platform_libs INTERFACE GRANUL_CLIPS=1)
endif()
target_include_directories(granul_platform_libs SYSTEM INTERFACE
  ${GRANUL_WEB_PREFIX}/include ${GRANUL_WEB_PREFIX}/include/SDL2 ${GRANUL_WEB_PREFIX}/include/freetype2)
# GLES 3.0 over WebGL 2, the plain-thread pool (no TBB), fonts from the assets (no fontconfig).
target_compile_definitions(granul_platform_libs INTERFACE GRANUL_GLES=1 GRANUL_STD_POOL=1 GRANUL_BUNDLED_FONTS=1)
target_link_options(granul_platform_libs INTERFACE -lopenal -lidbfs.js)

# granul_web_page(TARGET): TARGET becomes TARGET.js/.wasm/.data beside the page in web/.
function(granul_web_page target)
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: scripts/setup-web installs fonts-dejavu-core")
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAXIMUM_MEMORY=1073741824
    # Workers for the simulation pool (one per core), the save writer and the clip's compressor,
    # started with the page: a thread started later would only come up once the frame returned
    # to the browser, and the frame may wait for the compressor.
    "-sPTHREAD_POOL_SIZE=navigator.hardwareConcurrency+2"
    -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web,worker
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/share.js"
    "SHELL:--preload-file ${GRANUL_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${font}@/assets/fonts/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js
               ${CMAKE_SOURCE_DIR}/web/share.js ${CMAKE_SOURCE_DIR}/web/library.js)
  if(EXISTS ${GRANUL_WEB_ASSETS}/../assets.stamp)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${GRANUL_WEB_ASSETS}/../assets.stamp)
  endif()
endfunction()

# granul_web_tool(TARGET): a command-line program of the game's, run by a page of its own
# (web/probe.html passes the page's query as its arguments and shows what it prints).
function(granul_web_tool target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648
    "-sPTHREAD_POOL_SIZE=navigator.hardwareConcurrency+1"
    -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web,worker -sEXIT_RUNTIME=1
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/translations@/assets/translations")
endfunction()
