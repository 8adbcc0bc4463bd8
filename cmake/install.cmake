# Installing the game where desktop users expect it: the binary (installed by the top-level
# file), the man page, a .desktop entry, and icons drawn from the fly sprite at build time.
# Included from the top-level CMakeLists.txt after the targets are defined.
include(GNUInstallDirs)

# The icon: a small tool draws the fly through the game's palette in each size.
add_executable(mukha-icon ${PROJECT_SOURCE_DIR}/data/make_icon.cpp)
target_link_libraries(mukha-icon PRIVATE mukha_core)
set(MUKHA_ICON_SIZES 16 32 48 64 128 256)
set(MUKHA_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(MUKHA_ICONS)
foreach(size IN LISTS MUKHA_ICON_SIZES)
  list(APPEND MUKHA_ICONS ${MUKHA_ICON_DIR}/${size}/mukha.png)
endforeach()
add_custom_command(
  OUTPUT ${MUKHA_ICONS}
  COMMAND mukha-icon ${MUKHA_ICON_DIR} ${MUKHA_ICON_SIZES}
  DEPENDS mukha-icon
  COMMENT "Drawing the icon from the fly sprite")
add_custom_target(mukha-icons ALL DEPENDS ${MUKHA_ICONS})

# The man page carries the project's version.
configure_file(${PROJECT_SOURCE_DIR}/data/mukha.6.in ${PROJECT_BINARY_DIR}/mukha.6 @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/mukha.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/mukha.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS MUKHA_ICON_SIZES)
  install(FILES ${MUKHA_ICON_DIR}/${size}/mukha.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
