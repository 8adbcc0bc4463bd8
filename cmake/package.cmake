# A Debian package of the game, made by CPack: `cmake --build BUILD --target package` writes
# BUILD/mukha_VERSION_ARCH.deb (and the debug info as mukha-dbgsym_VERSION_ARCH.ddeb).
# It holds what the install rules install, with the binary in /usr/games as Debian's policy
# asks for games, stripped, and its dependencies worked out by dpkg-shlibdeps. Included from
# the top-level CMakeLists.txt after the install rules.

set(MUKHA_PACKAGE_MAINTAINER "The mukha developers <mukha@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mukha)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The mukha developers")
set(CPACK_PACKAGE_CONTACT "${MUKHA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fly, five monsters and a frog, in 320x200 and 256 colours")
# The long description, wrapped for an 80-column terminal (no semicolons: CMake lists).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small arcade shooter in the manner of the early 1990s. A fly at the bottom"
  "of the screen shoots upward at five falling monsters, catches falling lives"
  "and ammunition, and after 100 kills fights a frog."
  "The game draws every pixel itself into a 320x200 screen of 256 colours and"
  "plays PC-speaker tones. The window shows the picture in the 4:3 proportion of"
  "a VGA monitor, and the speaker is emulated through the sound card. It plays"
  "with the keyboard or a gamepad.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# Moves the binary to usr/games in the staging folder before the package is made.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_games_dir.cmake)

# The Debian documentation: the machine-readable copyright file and the changelog (gzip was
# found by cmake/install.cmake).
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
  COMMAND ${GZIP_EXECUTABLE} -9n -c ${PROJECT_SOURCE_DIR}/data/changelog >
          ${PROJECT_BINARY_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
  COMMENT "Compressing the changelog")
add_custom_target(mukha-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
