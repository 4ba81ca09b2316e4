# Installation under the usual prefix folders and the Debian package (CPack).
include(GNUInstallDirs)

set(VANDRIA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(VANDRIA_APP_ID org.vandria.Vandria)

install(TARGETS vandria vandria-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The command line ships with the program: building the one builds the other.
add_dependencies(vandria vandria-admin)

install(FILES ${VANDRIA_PACKAGING_DIR}/icons/vandria.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${VANDRIA_PACKAGING_DIR}/icons/hicolor/${size}x${size}/apps/vandria.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(FILES ${VANDRIA_PACKAGING_DIR}/${VANDRIA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${VANDRIA_PACKAGING_DIR}/${VANDRIA_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${VANDRIA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VANDRIA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages go compressed, as Debian keeps them.
foreach(page vandria.1 vandria-admin.1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANDRIA_PACKAGING_DIR}/${page})
    configure_file(${VANDRIA_PACKAGING_DIR}/${page} ${CMAKE_BINARY_DIR}/packaging/${page} @ONLY)
    execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/${page} RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "the manual page ${page} could not be compressed")
    endif()
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vandria)
set(CPACK_PACKAGE_VENDOR "Vandria")
set(CPACK_PACKAGE_CONTACT "Vandria developers <dev@vandria.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration of the task authorizations of a business-management suite")
set(CPACK_PACKAGE_DESCRIPTION
    "Vandria decides, user by user and group by group, which menu tasks each user of the\n"
    "suite may run and which operating attributes apply; it manages groups, keeps the\n"
    "workstation's registry of database connections and copies every change to the\n"
    "company's point-of-sale and company-group databases. It runs on an embedded SQLite\n"
    "company out of the box and on SQL Server through ODBC.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The drivers through which it reaches SQL Server, and SQLite databases over ODBC.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "unixodbc, tdsodbc, libsqliteodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
