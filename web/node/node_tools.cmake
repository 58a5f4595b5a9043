# SPDX-License-Identifier: MIT
# The Node.js tools of the web build and its tests, exactly as package-lock.json
# pins them, installed from the npm registry by "npm ci" into the build folder:
# the build's own, which package.json names as dependencies, and where the
# tests are built the tests' too, its devDependencies. npm keeps its cache of
# the downloads in the project's own cache folder (RELATIONS_CACHE/npm,
# ~/.cache/relations-exercise/npm), not in ~/.npm. Sets RELATIONS_NODE_MODULES,
# the folder they land in, brought up to date by the target relations-node-tools.
find_program(RELATIONS_NPM npm NO_CMAKE_FIND_ROOT_PATH)
if(NOT RELATIONS_NPM)
    message(FATAL_ERROR "npm is missing: install nodejs and npm")
endif()

set(relations_npm_cache ${RELATIONS_CACHE}/npm)
set(relations_node_dir ${CMAKE_BINARY_DIR}/node-tools)
set(RELATIONS_NODE_MODULES ${relations_node_dir}/node_modules)
set(relations_node_sources ${CMAKE_CURRENT_LIST_DIR}/package.json
    ${CMAKE_CURRENT_LIST_DIR}/package-lock.json)
# npm writes its own record of what it installed last.
set(relations_node_stamp ${RELATIONS_NODE_MODULES}/.package-lock.json)
set(relations_node_omit)
if(NOT RELATIONS_BUILD_TESTS)
    set(relations_node_omit --omit=dev)
endif()
add_custom_command(
    OUTPUT ${relations_node_stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${relations_node_dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${relations_node_sources} ${relations_node_dir}
    COMMAND ${RELATIONS_NPM} ci ${relations_node_omit} --ignore-scripts --no-audit --no-fund
        --loglevel=error --cache ${relations_npm_cache}
    WORKING_DIRECTORY ${relations_node_dir}
    DEPENDS ${relations_node_sources}
    COMMENT "Installing the pinned Node.js tools (npm ci)"
    VERBATIM)
add_custom_target(relations-node-tools DEPENDS ${relations_node_stamp})
