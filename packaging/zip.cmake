# SPDX-License-Identifier: MIT
# relations_zip(<target> <zip> BASE <folder> FILES <name>... [DEPENDS <dependency>...]):
# builds <zip> as part of "all" from the files <name>... (paths relative to
# <folder>), the same bytes from the same files whenever and wherever it is
# built: the entries in sorted order, each with the time
# RELATIONS_SOURCE_DATE_EPOCH, mode 644 (755 for programs) and no owner.
# CMake writes the zip and Debian's strip-nondeterminism, made for this,
# sets those fields; the zip's dates are in UTC, whatever the time zone.
find_program(RELATIONS_STRIP_NONDETERMINISM strip-nondeterminism NO_CMAKE_FIND_ROOT_PATH)
if(NOT RELATIONS_STRIP_NONDETERMINISM)
    message(FATAL_ERROR "strip-nondeterminism is missing: install the Debian package strip-nondeterminism")
endif()

function(relations_zip target zip)
    cmake_parse_arguments(PARSE_ARGV 2 zip "" BASE "FILES;DEPENDS")
    set(names ${zip_FILES})
    list(SORT names)
    list(TRANSFORM names PREPEND ${zip_BASE}/ OUTPUT_VARIABLE paths)
    cmake_path(GET zip FILENAME zip_name)
    add_custom_command(
        OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
        COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${names}
        COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${RELATIONS_STRIP_NONDETERMINISM}
            --type zip --timestamp ${RELATIONS_SOURCE_DATE_EPOCH} ${zip}
        WORKING_DIRECTORY ${zip_BASE}
        DEPENDS ${paths} ${zip_DEPENDS}
        COMMENT "Packing ${zip_name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${zip})
endfunction()
