# The manual and the Debian package. The program directory and the `zol`
# link are installed by src/launcher.
include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/docs/zol.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# `cpack` in a build directory makes zol_VERSION_ARCH.deb of what
# `cmake --install` installs, under /usr. The run-time dependencies are read
# from the programs themselves (dpkg-shlibdeps), so a library linked later
# is never left out.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zol)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Zolix developers <zolix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven two-pane file manager with a Japanese interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "The directory tree on the left, the files on the right, commands on single\nkeys and dialogs in Japanese, in the style of the PC-9801 MS-DOS file\nmanagers; it hands the editor, viewer, shell and archiver to the programs\nof the machine. Includes its own LZH archiver ZOLLZH and the customizer\nZOLCUST.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
