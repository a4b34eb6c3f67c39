# The browser build, configured by emcmake (scripts/web.sh): the game and the
# platform core with the web host, linked into torvane.js + torvane.wasm +
# torvane.data (bmp/ and wave/) in site/ beside the page's own files.
set(TORVANE_WEB_ASSETS "" CACHE PATH "Folder holding bmp/ and wave/ drawn by torvane-assets")
if(NOT IS_DIRECTORY "${TORVANE_WEB_ASSETS}/bmp" OR NOT IS_DIRECTORY "${TORVANE_WEB_ASSETS}/wave")
  message(FATAL_ERROR "TORVANE_WEB_ASSETS must name a folder with bmp/ and wave/")
endif()
set(TORVANE_SITE_DIR ${CMAKE_BINARY_DIR}/site)

file(GLOB TORVANE_CORE_SOURCES CONFIGURE_DEPENDS
  src/shell/*.cpp src/display/*.cpp src/draw/*.cpp src/sound/*.cpp
  src/input/*.cpp src/game/*.cpp src/session/*.cpp src/front/*.cpp src/platform/*.cpp)
# UDP cannot leave a page: the web host's stand-ins refuse online play, and
# there is no meeting point to reach or router to ask.
list(FILTER TORVANE_CORE_SOURCES EXCLUDE REGEX ".*/session/net_(link|meet|portmap)\\.cpp$")
add_library(torvane_core STATIC ${TORVANE_CORE_SOURCES})
target_include_directories(torvane_core PUBLIC src)
# The drawing's pixel loops vectorise, as they do natively; every browser
# that runs this build's other features has WebAssembly SIMD.
target_compile_options(torvane_core PUBLIC -msimd128)

# The runner's script reader, state-line writer and play names serve the
# page's runner-equal mode.
file(GLOB TORVANE_WEB_SOURCES CONFIGURE_DEPENDS src/hosts/web/*.cpp)
add_executable(torvane ${TORVANE_WEB_SOURCES}
  src/hosts/headless/script.cpp src/hosts/headless/state_line.cpp
  src/hosts/headless/sound_name.cpp)
target_link_libraries(torvane PRIVATE torvane_core)
set_target_properties(torvane PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TORVANE_SITE_DIR})

file(GLOB_RECURSE TORVANE_WEB_ASSET_FILES CONFIGURE_DEPENDS
  ${TORVANE_WEB_ASSETS}/bmp/*.bmp ${TORVANE_WEB_ASSETS}/wave/*.wav)
set_property(TARGET torvane APPEND PROPERTY LINK_DEPENDS ${TORVANE_WEB_ASSET_FILES})
target_link_options(torvane PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"FS\",\"IDBFS\",\"UTF8ToString\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\"]"
  -lidbfs.js
  "SHELL:--preload-file ${TORVANE_WEB_ASSETS}/bmp@/bmp"
  "SHELL:--preload-file ${TORVANE_WEB_ASSETS}/wave@/wave")

# The page itself.
file(GLOB TORVANE_PAGE_FILES CONFIGURE_DEPENDS src/hosts/web/page/*)
foreach(page ${TORVANE_PAGE_FILES})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${TORVANE_SITE_DIR}/${name} COPYONLY)
endforeach()
