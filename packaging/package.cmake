# The Debian package (scripts/package): what `cmake --install` puts under
# /usr, with the libraries it needs found by dpkg-shlibdeps.
set(ZELKO_MAINTAINER "The Zelko developers <zelko@example.org>" CACHE STRING
    "Maintainer of the Debian package, name and address")

# Debian's documents of the package: its changelog and copyright.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nc changelog > changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_target(zelko_package_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZELKO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classic multiple-window IRC client")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZELKO_HOMEPAGE}")
# Wayland sessions need the toolkit's Wayland plug-in; X11 needs nothing more.
# The input line's marks for formatting codes (␂ …) are in no default font.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-symbola")
# CPack puts the summary first and indents each line of the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zelko Client is an IRC client in the classic multiple-document style: a
server window, one window for each channel and each private conversation,
a toolbar of the commands each window offers, a name list, and a status
line that explains every menu item and button. Typed commands have short
forms; aliases and a start-up script are kept beside the settings.
.
The desktop menu entry keeps the settings in ~/.config/zelko; irc:// and
ircs:// links open in the running client.")
include(CPack)
