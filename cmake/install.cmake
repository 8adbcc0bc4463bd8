# Installing the game where desktop users expect it: the binary (installed by the top-level
# file), the man page, a .desktop entry, the AppStream metainfo, and icons drawn from the fly
# sprite at build time (PNGs in several sizes and a scalable SVG).
# Included from the top-level CMakeLists.txt after the targets are defined.
include(GNUInstallDirs)

# The icon: a small tool draws the fly through the game's palette in each size.
add_executable(mukha-icon ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp)
target_link_libraries(mukha-icon PRIVATE mukha_logic)
set(MUKHA_ICON_SIZES 16 32 48 64 128 256)
set(MUKHA_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(MUKHA_ICONS ${MUKHA_ICON_DIR}/scalable/mukha.svg)
foreach(size IN LISTS MUKHA_ICON_SIZES)
  list(APPEND MUKHA_ICONS ${MUKHA_ICON_DIR}/${size}/mukha.png)
endforeach()
add_custom_command(
  OUTPUT ${MUKHA_ICONS}
  COMMAND mukha-icon ${MUKHA_ICON_DIR} ${MUKHA_ICON_SIZES} scalable
  DEPENDS mukha-icon
  COMMENT "Drawing the icon from the fly sprite")
add_custom_target(mukha-icons ALL DEPENDS ${MUKHA_ICONS})

# The man page carries the project's version; it is installed compressed, as man expects.
configure_file(${PROJECT_SOURCE_DIR}/data/mukha.6.in ${PROJECT_BINARY_DIR}/mukha.6 @ONLY)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/mukha.6.gz
  COMMAND ${GZIP_EXECUTABLE} -9nkf ${PROJECT_BINARY_DIR}/mukha.6
  DEPENDS ${PROJECT_BINARY_DIR}/mukha.6
  COMMENT "Compressing the man page")
add_custom_target(mukha-man ALL DEPENDS ${PROJECT_BINARY_DIR}/mukha.6.gz)

# The AppStream id names the metainfo file; the .desktop entry keeps the program's own name,
# which is also its window class, so that desktops match the window to its entry and icon.
set(MUKHA_APPSTREAM_ID io.github.mukha.mukha)

install(FILES ${PROJECT_BINARY_DIR}/mukha.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/mukha.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${MUKHA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MUKHA_ICON_DIR}/scalable/mukha.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS MUKHA_ICON_SIZES)
  install(FILES ${MUKHA_ICON_DIR}/${size}/mukha.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
