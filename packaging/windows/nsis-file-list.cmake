# SPDX-License-Identifier: MIT
# Included by reproducible-package.cmake before CPack makes setup.exe. CPack
# writes the installer's files, and its uninstaller's deletions, in the order
# in which the file system lists them, which differs from one file system to
# another (tmpfs, the /tmp of Debian 13, lists the newest first): here they
# are named in the order of their paths, each folder after those it is in,
# and removed before them.
file(GLOB_RECURSE staged LIST_DIRECTORIES true RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
    ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT staged)
set(installs "")
set(deletions "")
set(folders "")
set(folder "")
foreach(path ${staged})
    string(REPLACE / \\ windows_path ${path})
    if(IS_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}/${path})
        list(PREPEND folders "RMDir \"$INSTDIR\\${windows_path}\"")
        continue()
    endif()
    cmake_path(GET path PARENT_PATH parent)
    if(NOT parent STREQUAL folder)
        set(folder ${parent})
        string(REPLACE / \\ windows_folder "\\${folder}")
        if(NOT folder)
            set(windows_folder "")
        endif()
        list(APPEND installs "SetOutPath \"$INSTDIR${windows_folder}\"")
    endif()
    list(APPEND installs "File \"\${INST_DIR}\\${windows_path}\"")
    list(APPEND deletions "Delete \"$INSTDIR\\${windows_path}\"")
endforeach()
if(folder)
    list(APPEND installs "SetOutPath \"$INSTDIR\"")
endif()
list(JOIN installs "\n  " CPACK_NSIS_FULL_INSTALL)
list(TRANSFORM deletions PREPEND "  ")
list(JOIN deletions "\n" CPACK_NSIS_DELETE_FILES)
list(TRANSFORM folders PREPEND "  ")
list(JOIN folders "\n" CPACK_NSIS_DELETE_DIRECTORIES)
