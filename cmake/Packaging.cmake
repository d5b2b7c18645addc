# What `cmake --install` puts where, and the Debian package CPack makes of it (./package).
# The installed programs find their resources from their own folder (shell/common HostOptions), so
# the tree may be installed under any prefix.
include(GNUInstallDirs)

set(FROSTBUD_APP_ID org.frostbud.Frostbud)
# The sizes tools/assetgen draws the icon at (DESKTOP_ICON_SIZES).
set(FROSTBUD_ICON_SIZES 16 22 24 32 48 64 128 256 512)

install(TARGETS frostbud-desktop frostbud-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The icons have their own place in the icon theme.
install(DIRECTORY ${FROSTBUD_RESOURCES}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/frostbud/resources
        PATTERN icon EXCLUDE PATTERN *.tmp EXCLUDE)
foreach(size ${FROSTBUD_ICON_SIZES})
  install(FILES ${FROSTBUD_RESOURCES}/icon/frostbud-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${FROSTBUD_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/dist/${FROSTBUD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${FROSTBUD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages are installed compressed, without a time stamp, so the same page gives the same bytes.
set(man_pages)
foreach(page frostbud.6 frostbud-headless.6)
  set(compressed ${PROJECT_BINARY_DIR}/dist/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/dist
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/dist/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/${page}
    COMMENT "Compressing the manual page ${page}")
  list(APPEND man_pages ${compressed})
endforeach()
add_custom_target(frostbud-man-pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME frostbud)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Frostbud developers <frostbud@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "snowman-building touch game for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "Shovel snow to grow a snowman, roll its head, tidy away the sticks and leaves, dress it up and
take photos of it in a winter scene. Made for young children, played with a mouse or a touch screen.
It plays offline, with no advertisements and no network. frostbud-headless plays the same game
without a window, for checks and screenshots.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The linked libraries come from dpkg-shlibdeps. The GL driver is loaded at run time, not linked, and
# the labels draw with a system font: those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl-mesa0, libgl1-mesa-dri, fonts-dejavu-core")
# Links and mail are handed to the desktop's own programs through these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
