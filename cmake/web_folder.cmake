# SPDX-License-Identifier: MIT
# relations_add_web_folder(<target> FOLDER <folder> VERSION <version>
#     TEMPLATES <dir> PROGRAM <name> MADE <path>... KEPT <name>... NAMES <var>):
# makes <folder> the page folder of <version>, brought up to date by
# <target>: the page and its service worker, written from the templates in
# <dir> for the program <name>.js, which alone name the version, and copies
# of the files <path>... that the build made once for every folder. The
# worker keeps the files <name>... for use without a network. Sets <var> in
# the caller to the names of the folder's files.
function(relations_add_web_folder target)
    cmake_parse_arguments(PARSE_ARGV 1 web "" "FOLDER;VERSION;TEMPLATES;PROGRAM;NAMES" "MADE;KEPT")
    set(RELATIONS_WEB_VERSION ${web_VERSION})
    set(RELATIONS_WEB_PROGRAM ${web_PROGRAM})
    set(RELATIONS_WEB_NEEDS "За упражнението е нужен браузър с включени JavaScript и WebAssembly.")
    set(quoted ${web_KEPT})
    list(TRANSFORM quoted REPLACE ".+" "\"\\0\"")
    list(JOIN quoted ", " RELATIONS_WEB_CACHED)
    configure_file(${web_TEMPLATES}/index.html.in ${web_FOLDER}/index.html @ONLY)
    configure_file(${web_TEMPLATES}/sw.js.in ${web_FOLDER}/sw.js @ONLY)

    set(names index.html sw.js)
    set(copies)
    foreach(made IN LISTS web_MADE)
        cmake_path(GET made FILENAME name)
        list(APPEND names ${name})
        list(APPEND copies ${web_FOLDER}/${name})
    endforeach()
    add_custom_command(
        OUTPUT ${copies}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_MADE} ${web_FOLDER}
        DEPENDS ${web_MADE}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${copies})
    # A folder that an earlier build of another edition left behind keeps
    # none of its files, which the page would neither use nor update.
    file(GLOB present RELATIVE ${web_FOLDER} ${web_FOLDER}/*)
    list(REMOVE_ITEM present ${names})
    if(present)
        list(TRANSFORM present PREPEND ${web_FOLDER}/)
        file(REMOVE_RECURSE ${present})
    endif()
    set(${web_NAMES} ${names} PARENT_SCOPE)
endfunction()
