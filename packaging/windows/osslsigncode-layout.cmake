# SPDX-License-Identifier: MIT
# Run by CPack after it makes each Windows package: writes setup.exe and the
# MSI as osslsigncode writes a file whose signature it removes (setup.exe
# padded to a multiple of 8 bytes and given its PE checksum, the MSI's
# streams laid out anew), by signing each with a key made for the moment and
# removing the signature again. Whoever removes the signature of a signed
# copy with "osslsigncode remove-signature" then gets back these very bytes,
# which SHA256SUMS lists. The layout does not depend on the key.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    return()
endif()
set(packages ${CPACK_PACKAGE_FILES})
list(FILTER packages INCLUDE REGEX "\\.(exe|msi)$")
if(NOT packages)
    return()
endif()

foreach(tool osslsigncode openssl)
    find_program(${tool}_program ${tool})
    if(NOT ${tool}_program)
        message(FATAL_ERROR "${tool} is missing: install the Debian package ${tool}")
    endif()
endforeach()

function(layout_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed:\n${output}")
    endif()
endfunction()

set(work ${CPACK_TOPLEVEL_DIRECTORY}/osslsigncode-layout)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
layout_run(${openssl_program} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes
    -days 1 -subj "/CN=layout only" -keyout ${work}/key.pem -out ${work}/certificate.pem)
foreach(package IN LISTS packages)
    cmake_path(GET package FILENAME name)
    layout_run(${osslsigncode_program} sign -certs ${work}/certificate.pem -key ${work}/key.pem
        -in ${package} -out ${work}/${name})
    file(REMOVE ${package})
    layout_run(${osslsigncode_program} remove-signature -in ${work}/${name} -out ${package})
endforeach()
file(REMOVE_RECURSE ${work})
