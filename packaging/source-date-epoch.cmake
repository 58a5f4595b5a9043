# SPDX-License-Identifier: MIT
# Sets RELATIONS_SOURCE_DATE_EPOCH, the one time that every release file
# holds wherever it holds a time (archive entries, the installer's data, the
# MSI's summary), in seconds since 1970: SOURCE_DATE_EPOCH from the
# environment when it is set, as Debian's reproducible builds have it;
# otherwise the time of the commit built. A source outside git without
# SOURCE_DATE_EPOCH stops the build: the clock would make every build differ.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(RELATIONS_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    if(NOT RELATIONS_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        message(FATAL_ERROR
            "SOURCE_DATE_EPOCH is \"${RELATIONS_SOURCE_DATE_EPOCH}\", not a count of seconds since 1970")
    endif()
    return()
endif()

# The commit of this source, not of a repository that happens to hold its folder.
find_program(RELATIONS_GIT git)
set(relations_commit_time "")
if(RELATIONS_GIT)
    execute_process(COMMAND ${RELATIONS_GIT} rev-parse --show-toplevel
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE relations_git_top OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE relations_git_status ERROR_QUIET)
    if(relations_git_status EQUAL 0 AND relations_git_top PATH_EQUAL PROJECT_SOURCE_DIR)
        execute_process(COMMAND ${RELATIONS_GIT} log -1 --format=%ct HEAD
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE relations_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
if(NOT relations_commit_time MATCHES "^[0-9]+$")
    # The command, indented, stays on one line of CMake's message.
    message(FATAL_ERROR "${PROJECT_SOURCE_DIR} is no git checkout with a commit, so the time to "
        "write into the release files is unknown: set SOURCE_DATE_EPOCH to it, the release "
        "date for instance:\n"
        "  SOURCE_DATE_EPOCH=$(date -u -d ${RELATIONS_RELEASE_DATE} +%s) scripts/bootstrap deb")
endif()
set(RELATIONS_SOURCE_DATE_EPOCH ${relations_commit_time})

# A new commit brings a new time: the build configures itself again.
foreach(relations_git_file HEAD logs/HEAD)
    execute_process(COMMAND ${RELATIONS_GIT} rev-parse --git-path ${relations_git_file}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE relations_git_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    cmake_path(ABSOLUTE_PATH relations_git_path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    if(EXISTS ${relations_git_path})
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
            ${relations_git_path})
    endif()
endforeach()
