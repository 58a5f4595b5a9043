# SPDX-License-Identifier: MIT
# Run by CPack before and after it makes each package, when the environment
# names a code-signing certificate (RELATIONS_SIGNING_CERTIFICATE, see
# scripts/sign-windows, which signs): before, it signs the program among the
# staged files, so that the zip, setup.exe and the MSI carry it signed; after,
# it signs setup.exe and the MSI themselves.
if("$ENV{RELATIONS_SIGNING_CERTIFICATE}" STREQUAL "")
    return()
endif()
if(DEFINED CPACK_PACKAGE_FILES)
    set(files ${CPACK_PACKAGE_FILES})
    list(FILTER files INCLUDE REGEX "\\.(exe|msi)$")
else()
    set(files ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_RELATIONS_EXECUTABLE}.exe)
endif()
if(files)
    execute_process(COMMAND ${CPACK_RELATIONS_SIGN_WINDOWS} -n ${CPACK_RELATIONS_TITLE} ${files}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "signing ${files} failed")
    endif()
endif()
