# Installation and the Debian package.
#
#   <prefix>/lib/zalvimo/       the program and the files it reads next to itself
#   <prefix>/bin/zalvimo        launcher: a relative symlink to ../lib/zalvimo/Zalvimo;
#                               the program resolves /proc/self/exe, so it finds its
#                               files and keeps its title and settings file name
#   <prefix>/bin/skonto         the command for many invoices, which needs no data files
#   <prefix>/share/man/man1/skonto.1
#   <prefix>/share/applications, share/metainfo, share/icons/hicolor/<n>x<n>/apps
#
# `cpack -G DEB` in the build directory makes zalvimo_<version>_<arch>.deb.

set(ZALVIMO_APP_ID "example.tennvik.Zalvimo")
set(ZALVIMO_PACKAGE_MAINTAINER "Tennvik GmbH <zalvimo@tennvik.example>" CACHE STRING
    "Maintainer field of the Debian package")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(_zi_libdir "lib/zalvimo")
set(_zi_pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(_zi_gen ${CMAKE_CURRENT_BINARY_DIR}/packaging)

install(TARGETS Zalvimo RUNTIME DESTINATION ${_zi_libdir})
# The PDF module, which the program loads from its own directory.
install(TARGETS zalvimo_pdf LIBRARY DESTINATION ${_zi_libdir})
file(GLOB _zi_data CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*)
install(FILES ${_zi_data} DESTINATION ${_zi_libdir})

# A relative link keeps working in any prefix and in a staging directory.
file(MAKE_DIRECTORY ${_zi_gen})
file(CREATE_LINK ../${_zi_libdir}/Zalvimo ${_zi_gen}/zalvimo SYMBOLIC)
install(FILES ${_zi_gen}/zalvimo DESTINATION bin)

install(TARGETS skonto RUNTIME DESTINATION bin)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cli/skonto.1 DESTINATION share/man/man1)

install(FILES ${_zi_pkg}/${ZALVIMO_APP_ID}.desktop DESTINATION share/applications)
configure_file(${_zi_pkg}/${ZALVIMO_APP_ID}.metainfo.xml.in ${_zi_gen}/${ZALVIMO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_zi_gen}/${ZALVIMO_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(_n 16 32 48 256)
  install(FILES ${_zi_pkg}/icons/zalvimo-${_n}.png
          DESTINATION share/icons/hicolor/${_n}x${_n}/apps RENAME ${ZALVIMO_APP_ID}.png)
endforeach()

# The installed layout, checked in a scratch prefix.
if(ZALVIMO_TESTS)
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DPREFIX=${CMAKE_BINARY_DIR}/install-layout-test
                   -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
                   -P ${_zi_pkg}/check-layout.cmake)
  set_tests_properties(install_layout PROPERTIES TIMEOUT ${ZALVIMO_TEST_TIMEOUT})
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zalvimo")
set(CPACK_PACKAGE_VENDOR "Tennvik GmbH")
set(CPACK_PACKAGE_CONTACT "${ZALVIMO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "German cash discount (Skonto) calculator")
# The long description; CPack indents its lines and puts the summary above.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zalvimo works out what a cash discount on a supplier invoice is worth: the"
  "amount to pay, the discount, the net amount and the VAT, while you type."
  "It also turns a discount into the equivalent annual interest rate on a"
  "banking year of 360 days and tells whether drawing on the overdraft credit"
  "line to pay early pays off. The command skonto does the same for many"
  "e-invoices (XRechnung, ZUGFeRD) and CSV lists at once and lists which"
  "invoices to pay by which day. The user interface is in German.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZALVIMO_MAKER_URL}")
# The shared libraries' packages come from dpkg-shlibdeps; xdg-open opens the
# web addresses; on Wayland sessions Qt's Wayland plugin is the native way;
# Qt's translations make its own dialogs and buttons German (English without).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
