# SPDX-License-Identifier: MIT
# relations_gzip(<target> <file>): builds <file>.gz as part of "all", the way
# Debian wants documents packed: best compression, and with -n no name or time
# stamp, so that the package builds the same each time.
find_program(GZIP_EXECUTABLE gzip REQUIRED)

function(relations_gzip target file)
    add_custom_command(
        OUTPUT ${file}.gz
        COMMAND ${GZIP_EXECUTABLE} -9 -n -k -f ${file}
        DEPENDS ${file}
        COMMENT "Compressing ${file}"
        VERBATIM
    )
    add_custom_target(${target} ALL DEPENDS ${file}.gz)
endfunction()
