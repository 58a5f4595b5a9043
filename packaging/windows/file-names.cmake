# SPDX-License-Identifier: MIT
# Read by CPack once for each package it makes: the installer's name says what
# it is, beside the zip of the same version.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
