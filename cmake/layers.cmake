# The layers of the program, each a static library built from its own folders under src/.
# A layer's headers are reached through its include root (src/core, src/logic, src/hosts,
# src/app), which only the layer itself and what links it see: a file that includes a header
# of a layer above its own does not find it, and the build stops there.
#
#   mukha_layer(NAME ROOT root FOLDERS folder... [LINKS target...] [USES_SDL])
#
# ROOT and FOLDERS are relative to src/; each folder's .cpp files (not its subfolders') make
# the library. Only a layer marked USES_SDL may include SDL's headers: for every other one
# <SDL.h> and <SDL2/SDL.h> stop the build with a message.
set(MUKHA_NO_SDL_INCLUDE "${PROJECT_BINARY_DIR}/no-sdl")
foreach(header SDL.h SDL2/SDL.h)
  file(WRITE "${MUKHA_NO_SDL_INCLUDE}/${header}"
       "#error \"SDL belongs to the desktop host (src/hosts/sdl/) alone\"\n")
endforeach()

function(mukha_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "USES_SDL" "ROOT" "FOLDERS;LINKS")
  set(sources)
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src/${arg_ROOT}")
  target_link_libraries(${name} PUBLIC mukha_flags ${arg_LINKS})
  if(NOT arg_USES_SDL)
    target_include_directories(${name} BEFORE PRIVATE "${MUKHA_NO_SDL_INCLUDE}")
  endif()
endfunction()
