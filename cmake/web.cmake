# The browser build (emcmake cmake --preset web): the whole program compiled to WebAssembly
# with the browser host, into a static folder site/ of index.html, mukha.js and mukha.wasm.
# No SDL2, libpng or pkg-config: pkg-config would hand the wasm build the host's libraries,
# and emscripten's own SDL2 and libpng ports download their sources. Nothing under
# platform/sdl/ that calls SDL is compiled.

# CLI11 is header-only; Debian's copy is used through a folder that holds only it, since the
# rest of /usr/include is the host's and must not reach the wasm build.
set(MUKHA_CLI11_DIR "/usr/include/CLI" CACHE PATH "Folder of CLI11's headers (CLI.hpp)")
if(NOT EXISTS "${MUKHA_CLI11_DIR}/CLI.hpp")
  message(FATAL_ERROR "CLI11 not found at ${MUKHA_CLI11_DIR} (apt-get install libcli11-dev)")
endif()
set(MUKHA_CLI11_INCLUDE "${CMAKE_BINARY_DIR}/cli11")
file(MAKE_DIRECTORY "${MUKHA_CLI11_INCLUDE}")
file(CREATE_LINK "${MUKHA_CLI11_DIR}" "${MUKHA_CLI11_INCLUDE}/CLI" SYMBOLIC)

# emcc would quietly offer its own old SDL headers: an SDL.h that stops the build instead.
set(MUKHA_NO_SDL_INCLUDE "${CMAKE_BINARY_DIR}/no-sdl")
file(WRITE "${MUKHA_NO_SDL_INCLUDE}/SDL.h"
     "#error \"SDL is not part of the browser build: this file belongs to the desktop host\"\n")

file(GLOB_RECURSE MUKHA_SOURCES CONFIGURE_DEPENDS src/*.cpp)
list(FILTER MUKHA_SOURCES EXCLUDE REGEX ".*/src/shell/main\\.cpp$")
list(FILTER MUKHA_SOURCES EXCLUDE REGEX ".*/src/platform/sdl/.*")
# The desktop host's settings, from the command line and the settings file, which name its
# SDL types.
list(FILTER MUKHA_SOURCES EXCLUDE REGEX ".*/src/shell/(desktop|settings)\\.cpp$")
list(FILTER MUKHA_SOURCES EXCLUDE REGEX ".*/src/platform/png_file\\.cpp$")

add_library(mukha_core STATIC ${MUKHA_SOURCES})
target_include_directories(mukha_core PUBLIC src "${MUKHA_NO_SDL_INCLUDE}")
target_include_directories(mukha_core SYSTEM PUBLIC "${MUKHA_CLI11_INCLUDE}")
target_compile_definitions(mukha_core PUBLIC MUKHA_VERSION="${PROJECT_VERSION}")
# ProgramExit is thrown through the logic, CLI11 reports through exceptions. The page is
# downloaded, so the smallest code, optimised across the whole program (a game step still
# takes microseconds).
target_compile_options(mukha_core PUBLIC -fexceptions -Oz -flto)
target_link_options(mukha_core PUBLIC -fexceptions -Oz -flto)

set(MUKHA_PAGE "${CMAKE_SOURCE_DIR}/src/platform/web/page.js")
add_executable(mukha src/shell/main.cpp)
target_link_libraries(mukha PRIVATE mukha_core)
set_target_properties(mukha PROPERTIES SUFFIX ".js" LINK_DEPENDS "${MUKHA_PAGE}")
# The logic blocks inside waits reached through virtual calls, so every call may unwind.
target_link_options(mukha PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  "SHELL:--pre-js ${MUKHA_PAGE}")

set(MUKHA_SITE "${CMAKE_BINARY_DIR}/site")
add_custom_command(TARGET mukha POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory "${MUKHA_SITE}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          "${CMAKE_SOURCE_DIR}/src/platform/web/index.html"
          "$<TARGET_FILE_DIR:mukha>/mukha.js" "$<TARGET_FILE_DIR:mukha>/mukha.wasm"
          "${MUKHA_SITE}"
  COMMENT "The site: ${MUKHA_SITE}")
