# SPDX-License-Identifier: MIT
# Run by CPack before and after it makes each package, so that the same
# staged files give the same bytes whatever the umask, the user and the time
# zone (cpack-options.cmake sets the time). Before: every staged folder and
# program gets mode 755, every other file 644, and every file the time
# SOURCE_DATE_EPOCH, which setup.exe and the MSI's cabinet keep. After:
# Debian's strip-nondeterminism sets the zip's entries in order, with that
# time, those modes and no owner, and the .deb's outer members to that time,
# mode 644 and owner root, where CPack writes those of the build.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    foreach(command "chmod -R u=rwX,go=rX" "touch -h -d @$ENV{SOURCE_DATE_EPOCH}")
        separate_arguments(command)
        execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec ${command} {} +
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${command} failed on the staged files in ${CPACK_TEMPORARY_DIRECTORY}")
        endif()
    endforeach()
    # setup.exe lists its files in the order of their paths.
    if(CPACK_GENERATOR STREQUAL "NSIS")
        include(${CMAKE_CURRENT_LIST_DIR}/windows/nsis-file-list.cmake)
    endif()
    return()
endif()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.zip$")
        set(type zip)
    elseif(package MATCHES "\\.deb$")
        include(${CMAKE_CURRENT_LIST_DIR}/debian/installed-size.cmake)
        set(type ar)
    else()
        continue()
    endif()
    if(NOT CPACK_RELATIONS_STRIP_NONDETERMINISM)
        message(FATAL_ERROR "strip-nondeterminism is missing: install the Debian package strip-nondeterminism")
    endif()
    # The ar handler is one that strip-nondeterminism runs only when asked.
    execute_process(COMMAND ${CPACK_RELATIONS_STRIP_NONDETERMINISM} --normalizers +${type} --type ${type}
        --timestamp $ENV{SOURCE_DATE_EPOCH} ${package} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "strip-nondeterminism could not set ${package} in order")
    endif()
endforeach()
