# SPDX-License-Identifier: MIT
# Read by CPack once for each package it makes. Every time written into a
# package is the one of RELATIONS_SOURCE_DATE_EPOCH: CPack's own archives
# and the tools that it runs read it from SOURCE_DATE_EPOCH, and those that
# write local times write those of UTC.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_RELATIONS_SOURCE_DATE_EPOCH})
set(ENV{TZ} UTC)

# The installer's name says what it is, beside the zip of the same version.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
