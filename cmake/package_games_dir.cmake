# Run by CPack after installing into its staging folder (CPACK_PRE_BUILD_SCRIPTS): a game's
# binary belongs in usr/games in a Debian package, while `cmake --install` keeps bin/ so that
# an install under ~/.local or /usr/local lands on the PATH.
set(staged_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged_usr}/bin/mukha")
  message(FATAL_ERROR "the staged binary ${staged_usr}/bin/mukha is missing")
endif()
file(MAKE_DIRECTORY "${staged_usr}/games")
file(RENAME "${staged_usr}/bin/mukha" "${staged_usr}/games/mukha")
file(GLOB left_in_bin "${staged_usr}/bin/*")
if(NOT left_in_bin)
  file(REMOVE_RECURSE "${staged_usr}/bin")
endif()
