# SPDX-License-Identifier: MIT
# relations_add_web_page(<target> <folder> [FILES <file>...]): makes <folder> a
# page of static files that runs the WebAssembly executable <target>: its
# index.html, the target's .js and .wasm, and the FILES beside them, all
# brought up to date by the target <target>-page. The canvas has the main
# window's size.
set(relations_web_page_template ${CMAKE_CURRENT_LIST_DIR}/index.html.in)

function(relations_add_web_page target folder)
    cmake_parse_arguments(PARSE_ARGV 2 page "" "" "FILES")
    set(RELATIONS_WEB_PROGRAM ${target})
    set(RELATIONS_WEB_NEEDS "За упражнението е нужен браузър с включени JavaScript и WebAssembly.")
    set(RELATIONS_WEB_WIDTH 467)
    set(RELATIONS_WEB_HEIGHT 345)
    configure_file(${relations_web_page_template} ${folder}/index.html @ONLY)
    # Only a browser loads it, so Emscripten's code for other hosts is left out.
    target_link_options(${target} PRIVATE "SHELL:-s ENVIRONMENT=web")

    set(copies ${folder}/${target}.js ${folder}/${target}.wasm)
    foreach(file IN LISTS page_FILES)
        cmake_path(GET file FILENAME name)
        list(APPEND copies ${folder}/${name})
    endforeach()
    add_custom_command(
        OUTPUT ${copies}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:${target}> $<TARGET_FILE_DIR:${target}>/${target}.wasm ${page_FILES}
            ${folder}
        DEPENDS ${target} $<TARGET_FILE:${target}> ${page_FILES}
        VERBATIM)
    add_custom_target(${target}-page ALL DEPENDS ${copies})
endfunction()
