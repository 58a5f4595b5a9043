# SPDX-License-Identifier: MIT
# relations_host_tools(<target> FOLDER <folder> TOOLS <tool>...): in a build
# for another platform (Windows, the web), the tools that run during the
# build, executable targets of this project, made for the build machine in
# one build of this project with the machine's own compiler and Qt, in
# <folder>, brought up to date by <target>. Each is an imported executable
# of its own name here, so that a build names a tool the same way whatever
# its platform: $<TARGET_FILE:tool> in a custom command's COMMAND and DEPENDS.
include(ExternalProject)

function(relations_host_tools target)
    cmake_parse_arguments(PARSE_ARGV 1 host "" FOLDER TOOLS)
    set(bin ${host_FOLDER}/bin)
    set(paths)
    foreach(tool IN LISTS host_TOOLS)
        add_executable(${tool} IMPORTED)
        set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${bin}/${tool})
        list(APPEND paths ${bin}/${tool})
    endforeach()
    ExternalProject_Add(${target}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${host_FOLDER}
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DRELATIONS_BUILD_TESTS=OFF
            -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${bin}
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_FOLDER} --target ${host_TOOLS}
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${paths}
        INSTALL_COMMAND "")
endfunction()
