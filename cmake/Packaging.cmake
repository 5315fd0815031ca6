# Installing and packaging: one self-contained program folder.
#
#   cmake --install build --prefix ~/Qelvano      the folder, runnable from wherever it lies
#   cd build && cpack                              qelvano_<version>_<arch>.deb (into /opt/qelvano)
#
# Everything the program expects beside its executable is installed beside it: the
# executables, "data.dll", the two templates and the help file (rules in resources/).

set(CPACK_PACKAGING_INSTALL_PREFIX /opt/qelvano)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX} CACHE PATH "Program folder" FORCE)
endif()

set(qelvano_programs qelvano-cli)
if(TARGET qelvano)
  list(APPEND qelvano_programs qelvano)
endif()
install(TARGETS ${qelvano_programs} RUNTIME DESTINATION . COMPONENT Runtime)

# The desktop entry belongs to the .deb only: a folder unpacked in a home directory must not
# write to system folders.
configure_file(${CMAKE_SOURCE_DIR}/resources/package/qelvano.desktop.in
  ${CMAKE_BINARY_DIR}/package/qelvano.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/qelvano.desktop
  DESTINATION /usr/share/applications COMPONENT DesktopEntry EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME qelvano)
set(CPACK_PACKAGE_VENDOR Qelvano)
set(CPACK_PACKAGE_CONTACT "Qelvano <support@qelvano.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sales-list workbook to Golden Tax invoice file converter")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Qelvano imports a sales list typed into its Excel template, shows the lines and totals and "
  "writes the GBK XML invoice file that the Golden Tax disk edition invoicing software imports. "
  "It keeps a local goods catalogue and fills in missing tax classification codes by goods name.")
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL Runtime DesktopEntry)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The catalogue is not a package file, so an upgrade never replaces the user's goods: the
# set-up script copies the shipped empty database into place only where none exists.
configure_file(${CMAKE_SOURCE_DIR}/resources/package/postinst.in ${CMAKE_BINARY_DIR}/package/postinst @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/package/postrm.in ${CMAKE_BINARY_DIR}/package/postrm @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/postinst ${CMAKE_BINARY_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
