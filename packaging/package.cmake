# SPDX-License-Identifier: MIT
# CPack settings; "cpack -G DEB" in the build tree makes the package that a
# teacher installs with apt. Included last, after every install rule.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${RELATIONS_DEVELOPERS})
set(CPACK_PACKAGE_CONTACT ${RELATIONS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exercise on the kinds of relationship between database tables")
set(CPACK_PACKAGE_DESCRIPTION
    "A school exercise that links information technology with informatics.
One window teaches the three kinds of relationship between the records of
two tables in a relational database: one-to-one, one-to-many and
many-to-many. The pupil picks a kind and ticks an everyday example; the
program answers at once with the definition of the kind or with a message
that the choice is wrong. The texts of the window are in Bulgarian.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The values reach CPack as written here, quotes and backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)

if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RELATIONS_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the links of the executable; what it loads at run
# time without linking is named here: the platform plugins that open a window,
# and the font that the window asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")

# "cpack" in a Windows build makes the portable zip and the installer:
# relations-exercise-1.00-win64.zip and relations-exercise-1.00-win64-setup.exe.
# The installer installs for every user of the machine into Program Files,
# with a Start-menu entry, an entry in Apps & features and an uninstaller.
if(WIN32)
    set(CPACK_GENERATOR ZIP NSIS)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
    set(CPACK_PACKAGE_EXECUTABLES ${RELATIONS_EXECUTABLE} ${RELATIONS_TITLE})
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_PACKAGE_NAME ${RELATIONS_TITLE})
    set(CPACK_NSIS_DISPLAY_NAME ${RELATIONS_TITLE})
    set(CPACK_NSIS_INSTALLED_ICON_NAME ${RELATIONS_EXECUTABLE}.exe)
    set(CPACK_NSIS_MUI_ICON ${RELATIONS_ICON_ICO})
    set(CPACK_NSIS_MUI_UNIICON ${RELATIONS_ICON_ICO})
    set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
    set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
    # A 64-bit installer for the 64-bit program, and a Unicode one for the
    # Bulgarian names.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    # CPack's uninstaller removes the program's own registry key but leaves
    # the maker's key around it; these lines run after that removal.
    set(CPACK_NSIS_DELETE_ICONS_EXTRA
        "DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
    set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows/file-names.cmake)
endif()

include(CPack)
