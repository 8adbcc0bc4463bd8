# The compiler's flags for the project's own code, on an interface target, mukha_flags, that
# every layer links publicly: whatever builds on a layer (the tests, the tools, the fuzz
# targets) is compiled and linked the same way, and nothing outside the project is touched.
add_library(mukha_flags INTERFACE)

# Warnings: -Wall -Wextra -Wconversion, the last for the narrowing the game's fixed-width
# fields invite (a 16-bit coordinate, an 8-bit counter). Not -Wsign-conversion: the game's
# rules compare some coordinates as unsigned 16-bit values on purpose and index its arrays
# with int, and a cast at every such place would hide the arithmetic it is there to show.
# clang's -Wconversion takes -Wsign-conversion in; it is left out there too.
target_compile_options(mukha_flags INTERFACE -Wall -Wextra -Wconversion
                       $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
# GCC 12 at -O3 (Release) warns of an overlapping copy inside std::string's insert for
# "text" + std::string, which cannot overlap (GCC bug 105651, mended in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(mukha_flags INTERFACE -Wno-restrict)
endif()

if(EMSCRIPTEN)
  return()  # the browser build sets its own (cmake/web.cmake)
endif()

option(MUKHA_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
option(MUKHA_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang; see the fuzz preset)" OFF)
if(MUKHA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "MUKHA_FUZZ needs clang (cmake --preset fuzz)")
endif()

# Hardening as Debian builds its packages, for every build type: position-independent
# executables, stack protector and stack clash protection, full RELRO with immediate binding,
# and _FORTIFY_SOURCE where the code is optimised (it needs optimisation) and not sanitized
# (the sanitizers check the same calls themselves and do not mix with the fortified forms).
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_options(mukha_flags INTERFACE -fstack-protector-strong -fstack-clash-protection)
target_link_options(mukha_flags INTERFACE -Wl,-z,relro,-z,now)

if(MUKHA_SANITIZE)
  # Every fault stops the run, with the library's own assertions on as well.
  target_compile_options(mukha_flags INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer)
  target_compile_definitions(mukha_flags INTERFACE _GLIBCXX_ASSERTIONS)
  target_link_options(mukha_flags INTERFACE -fsanitize=address,undefined)
elseif(MUKHA_FUZZ)
  # Coverage for libFuzzer and the sanitizers, which stop at the first fault; each fuzz target
  # adds libFuzzer's main.
  target_compile_options(mukha_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(mukha_flags INTERFACE -fsanitize=address,undefined)
else()
  target_compile_options(mukha_flags INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
