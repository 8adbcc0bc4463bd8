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

set(MUKHA_PAGE "${CMAKE_SOURCE_DIR}/src/hosts/web/page.js")
add_executable(mukha src/app/main.cpp)
target_include_directories(mukha BEFORE PRIVATE "${MUKHA_NO_SDL_INCLUDE}")
target_link_libraries(mukha PRIVATE mukha_browser)
set_target_properties(mukha PROPERTIES SUFFIX ".js" LINK_DEPENDS "${MUKHA_PAGE}")
# The logic blocks inside waits reached through virtual calls, so every call may unwind.
target_link_options(mukha PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--pre-js ${MUKHA_PAGE}")

set(MUKHA_SITE "${CMAKE_BINARY_DIR}/site")
add_custom_command(TARGET mukha POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${MUKHA_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          "${CMAKE_SOURCE_DIR}/src/hosts/web/index.html"
          "$<TARGET_FILE_DIR:mukha>/mukha.js" "$<TARGET_FILE_DIR:mukha>/mukha.wasm"
          "${MUKHA_SITE}"
  COMMENT "The site: ${MUKHA_SITE}")
