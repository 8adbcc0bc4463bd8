# The browser build (emcmake cmake --preset web): the whole program compiled to WebAssembly
# with the browser host, into a static folder site/ of index.html, mukha.js and mukha.wasm.
# The same layers as the desktop's (CMakeLists.txt), with the browser host in place of SDL's
# and a PNG writer that refuses (the page saves its pictures itself). No SDL2, libpng or
# pkg-config: pkg-config would hand the wasm build the host's libraries, and emscripten's own
# SDL2 and libpng ports download their sources.

# CLI11 is header-only; Debian's copy is used through a folder that holds only it, since the
# rest of /usr/include is the host's and must not reach the wasm build.
set(MUKHA_CLI11_DIR "/usr/include/CLI" CACHE PATH "Folder of CLI11's headers (CLI.hpp)")
if(NOT EXISTS "${MUKHA_CLI11_DIR}/CLI.hpp")
  message(FATAL_ERROR "CLI11 not found at ${MUKHA_CLI11_DIR} (apt-get install libcli11-dev)")
endif()
set(MUKHA_CLI11_INCLUDE "${CMAKE_BINARY_DIR}/cli11")
file(MAKE_DIRECTORY "${MUKHA_CLI11_INCLUDE}")
file(CREATE_LINK "${MUKHA_CLI11_DIR}" "${MUKHA_CLI11_INCLUDE}/CLI" SYMBOLIC)
add_library(mukha_cli11 INTERFACE)
target_include_directories(mukha_cli11 SYSTEM INTERFACE "${MUKHA_CLI11_INCLUDE}")
# xxHash, the recordings' checksum, is header-only too (platform/digest.cpp), and comes the
# same way.
set(MUKHA_XXHASH_HEADER "/usr/include/xxhash.h" CACHE FILEPATH "xxHash's header (xxhash.h)")
if(NOT EXISTS "${MUKHA_XXHASH_HEADER}")
  message(FATAL_ERROR "xxHash not found at ${MUKHA_XXHASH_HEADER} (apt-get install libxxhash-dev)")
endif()
set(MUKHA_XXHASH_INCLUDE "${CMAKE_BINARY_DIR}/xxhash")
file(MAKE_DIRECTORY "${MUKHA_XXHASH_INCLUDE}")
file(CREATE_LINK "${MUKHA_XXHASH_HEADER}" "${MUKHA_XXHASH_INCLUDE}/xxhash.h" SYMBOLIC)

# ProgramExit is thrown through the logic, CLI11 reports through exceptions. The page is
# downloaded, so the smallest code, optimised across the whole program (a game step still
# takes microseconds).
target_compile_options(mukha_flags INTERFACE -fexceptions -Oz -flto)
target_link_options(mukha_flags INTERFACE -fexceptions -Oz -flto)

mukha_layer(mukha_png ROOT core FOLDERS hosts/web/png)
mukha_layer(mukha_platform ROOT core
            FOLDERS core/platform core/platform/pit core/platform/speaker core/platform/picture
            LINKS mukha_png)
target_include_directories(mukha_platform SYSTEM PRIVATE "${MUKHA_XXHASH_INCLUDE}")
mukha_layer(mukha_logic ROOT logic
            FOLDERS logic/sprites logic/game logic/frog logic/menu logic/title logic/rules
                    logic/program
            LINKS mukha_platform)
mukha_layer(mukha_headless ROOT hosts FOLDERS hosts/headless LINKS mukha_platform)
mukha_layer(mukha_dom_keys ROOT hosts FOLDERS hosts/dom_keys LINKS mukha_platform)
mukha_layer(mukha_web ROOT hosts FOLDERS hosts/web LINKS mukha_dom_keys)
mukha_layer(mukha_shell ROOT app FOLDERS app/shell LINKS mukha_logic mukha_headless mukha_cli11)
target_sources(mukha_shell PRIVATE ${PROJECT_BINARY_DIR}/version.cpp)
mukha_layer(mukha_browser ROOT app FOLDERS app/browser LINKS mukha_shell mukha_web)

# The page's side of the host: its parts bundled into mukha.js ahead of the program, in this
# order (each defines one object the later ones and web_host.cpp use).
set(MUKHA_PAGE_PARTS address sound layout input keys touch runs page)
set(MUKHA_PAGE_FILES)
set(MUKHA_PRE_JS)
foreach(part IN LISTS MUKHA_PAGE_PARTS)
  set(file "${CMAKE_SOURCE_DIR}/src/hosts/web/page/${part}.js")
  list(APPEND MUKHA_PAGE_FILES "${file}")
  list(APPEND MUKHA_PRE_JS "SHELL:--pre-js ${file}")
endforeach()
# The host's functions for the page (src/hosts/web/exports/) are called by nothing in the
# program, so they are part of it rather than of the host's library, where the linker would
# leave them out.
add_executable(mukha src/app/main.cpp src/hosts/web/exports/web_exports.cpp)
target_include_directories(mukha BEFORE PRIVATE "${MUKHA_NO_SDL_INCLUDE}")
target_link_libraries(mukha PRIVATE mukha_browser)
set_target_properties(mukha PROPERTIES SUFFIX ".js" LINK_DEPENDS "${MUKHA_PAGE_FILES}")
# The logic blocks inside waits reached through virtual calls, so every call may unwind.
target_link_options(mukha PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  ${MUKHA_PRE_JS})

# The speaker for the page's audio worklet: the core's renderer as a module of its own, with
# no JavaScript around it and nothing to import (src/hosts/web/speaker/).
add_executable(mukha-speaker src/hosts/web/speaker/speaker_module.cpp)
target_link_libraries(mukha-speaker PRIVATE mukha_platform)
set_target_properties(mukha-speaker PROPERTIES OUTPUT_NAME speaker SUFFIX ".wasm")
target_link_options(mukha-speaker PRIVATE --no-entry -sSTANDALONE_WASM -sEXPORTED_FUNCTIONS=[])

# The icons of the page, the installed app and the tab: tools/make_icon.cpp, as the desktop's
# are drawn, built to run under Node.js here and writing its PNGs through Node's zlib.
add_executable(mukha-icon tools/make_icon.cpp src/hosts/web/icon_png/png_file.cpp)
target_link_libraries(mukha-icon PRIVATE mukha_logic)
target_link_options(mukha-icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sWASM_ASYNC_COMPILATION=0)  # (this emscripten would fetch() the .wasm from a path)
# (Node.js itself, not the toolchain's emulator, whose flags today's Node.js refuses.)
find_program(MUKHA_NODE NAMES node nodejs REQUIRED)
set(MUKHA_WEB_ICONS "${CMAKE_BINARY_DIR}/icons")
set(MUKHA_WEB_ICON_SIZES 32 180 192 512)
add_custom_command(OUTPUT "${MUKHA_WEB_ICONS}/scalable/mukha.svg"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${MUKHA_WEB_ICONS}"
  COMMAND ${MUKHA_NODE} $<TARGET_FILE:mukha-icon> "${MUKHA_WEB_ICONS}"
          ${MUKHA_WEB_ICON_SIZES} scalable
  DEPENDS mukha-icon
  COMMENT "Drawing the page's icons from the fly sprite")

# The site: the page, the program, the speaker's worklet, the manifest and the icons, and the
# service worker with the list of them and a version drawn from their contents.
set(MUKHA_SITE "${CMAKE_BINARY_DIR}/site")
set(MUKHA_SITE_SOURCES index.html manifest.webmanifest speaker-worklet.js sw.js.in)
list(TRANSFORM MUKHA_SITE_SOURCES PREPEND "${CMAKE_SOURCE_DIR}/src/hosts/web/")
add_custom_command(OUTPUT "${MUKHA_SITE}/sw.js"
  COMMAND ${CMAKE_COMMAND} -DSITE=${MUKHA_SITE} -DPAGE=${CMAKE_SOURCE_DIR}/src/hosts/web
          -DBUILD=${CMAKE_BINARY_DIR} -DICONS=${MUKHA_WEB_ICONS}
          -P ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  DEPENDS mukha mukha-speaker "${MUKHA_WEB_ICONS}/scalable/mukha.svg" ${MUKHA_SITE_SOURCES}
          ${CMAKE_SOURCE_DIR}/cmake/web_site.cmake
  COMMENT "The site: ${MUKHA_SITE}")
add_custom_target(mukha-site ALL DEPENDS "${MUKHA_SITE}/sw.js")
