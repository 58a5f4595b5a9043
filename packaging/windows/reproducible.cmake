# SPDX-License-Identifier: MIT
# Run by CPack before and after it makes each package, so that the same
# staged files give the same bytes (cpack-options.cmake sets the time):
# before, every staged file gets the time SOURCE_DATE_EPOCH, which setup.exe
# and the MSI's cabinet keep for each file; after, the zip's entries are put
# in order, with that time, modes 644 and 755 and no owner, by Debian's
# strip-nondeterminism, where CPack writes the build's time zone, umask and
# user.
if(DEFINED CPACK_PACKAGE_FILES)
    set(zips ${CPACK_PACKAGE_FILES})
    list(FILTER zips INCLUDE REGEX "\\.zip$")
    foreach(zip IN LISTS zips)
        execute_process(COMMAND ${CPACK_RELATIONS_STRIP_NONDETERMINISM} --type zip
            --timestamp $ENV{SOURCE_DATE_EPOCH} ${zip} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "strip-nondeterminism could not set ${zip} in order")
        endif()
    endforeach()
else()
    execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY}
        -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the staged files in ${CPACK_TEMPORARY_DIRECTORY} keep their times")
    endif()
endif()
