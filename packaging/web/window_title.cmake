# SPDX-License-Identifier: MIT
# cmake -DDATA=<exercise-data.json> -DTEMPLATE=<in> -DOUT=<out> -P window_title.cmake:
# writes OUT, the file TEMPLATE with @RELATIONS_WINDOW_TITLE@ replaced by the
# window's title, as the exercise's data has it.
file(READ ${DATA} data)
string(JSON RELATIONS_WINDOW_TITLE GET "${data}" texts title)
configure_file(${TEMPLATE} ${OUT} @ONLY)
