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
# The same staged files give the same package, whenever and by whomever made.
set(CPACK_RELATIONS_SOURCE_DATE_EPOCH ${RELATIONS_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack-options.cmake)
find_program(RELATIONS_STRIP_NONDETERMINISM strip-nondeterminism NO_CMAKE_FIND_ROOT_PATH)
set(CPACK_RELATIONS_STRIP_NONDETERMINISM ${RELATIONS_STRIP_NONDETERMINISM})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible-package.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible-package.cmake)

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

# "cpack" in a Windows build makes the three files of the Windows edition:
# relations-exercise-1.00-win64.zip, to unpack anywhere;
# relations-exercise-1.00-win64-setup.exe, the installer for one machine
# (windows/NSIS.template.in); relations-exercise-1.00-win64.msi, the package
# for Group Policy, Intune and SCCM (windows/msi.cmake). Both install for
# every user into Program Files, one at a time, with one Start-menu entry
# and an entry in Apps & features.
if(WIN32)
    set(CPACK_GENERATOR ZIP NSIS External)
    set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${PROJECT_NAME})
    set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
    set(CPACK_NSIS_PACKAGE_NAME ${RELATIONS_TITLE})
    set(CPACK_NSIS_INSTALLED_ICON_NAME ${RELATIONS_EXECUTABLE}.exe)
    set(CPACK_NSIS_MUI_ICON ${RELATIONS_ICON_ICO})
    set(CPACK_NSIS_MUI_UNIICON ${RELATIONS_ICON_ICO})
    # The script is UTF-8, for the Bulgarian texts.
    set(CPACK_NSIS_EXECUTABLE_PRE_ARGUMENTS -INPUTCHARSET UTF8)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/windows/msi.cmake)
    # Values that the installer's script and the MSI's read. The upgrade
    # code names the program for Windows Installer across all its versions:
    # it never changes.
    set(CPACK_RELATIONS_MSI_UPGRADE_CODE 9149FD5A-C36D-4015-A9C4-E4CE85FB402C)
    set(CPACK_RELATIONS_TITLE ${RELATIONS_TITLE})
    set(CPACK_RELATIONS_EXECUTABLE ${RELATIONS_EXECUTABLE})
    set(CPACK_RELATIONS_ICON ${RELATIONS_ICON_ICO})
    set(CPACK_RELATIONS_COPYRIGHT ${RELATIONS_COPYRIGHT})
    set(CPACK_RELATIONS_UNINSTALL_EXE ${RELATIONS_UNINSTALL_EXE})
    set(CPACK_RELATIONS_NSIS_UNINSTALLER ${RELATIONS_NSIS_UNINSTALLER})
    set(CPACK_RELATIONS_FILE_VERSION ${RELATIONS_FILE_VERSION})
    # Signed when the environment names a certificate: the program before
    # the staged files get their time, setup.exe and the MSI last, once they
    # are in the layout that removing a signature gives back.
    set(CPACK_RELATIONS_SIGN_WINDOWS ${PROJECT_SOURCE_DIR}/scripts/sign-windows)
    list(PREPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/sign.cmake)
    list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/osslsigncode-layout.cmake
        ${CMAKE_CURRENT_LIST_DIR}/windows/sign.cmake)
endif()

include(CPack)
