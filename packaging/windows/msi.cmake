# SPDX-License-Identifier: MIT
# Run by CPack's External generator once it has staged the installed files:
# makes relations-exercise-VERSION-win64.msi from relations-exercise.wxs.in
# with Debian's wixl, as CPack's own WiX generator cannot without WiX, which
# Debian lacks. Then it mends in the database what wixl 0.101 gets wrong:
# - it empties every text outside ASCII and ignores the code page it is
#   given: the database is switched to the Cyrillic code page and the
#   Bulgarian texts are written in afterwards;
# - it makes no 8.3 names, which Windows Installer keeps beside the long
#   ones: this script writes them;
# - it writes the summary information as UTF-8 and with the language of
#   its own template: those fields stay ASCII and the language is set again;
# - it takes the package code from a random generator and the summary's
#   times from the clock: the code is made from the package's content and
#   the times are SOURCE_DATE_EPOCH (msi_summary_times.py), so that the same
#   staged files give the same MSI.
# Each version is its own product, with a code derived from the version, so
# that the same file installed twice is one product and a newer one upgrades
# (wixl knows no AllowSameVersionUpgrades, which this makes needless).

set(msi_tools "wixl|wixl" "msibuild|msitools" "msiinfo|msitools")
foreach(tool_and_package IN LISTS msi_tools)
    string(REPLACE "|" ";" tool_and_package "${tool_and_package}")
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    find_program(${tool}_program ${tool})
    if(NOT ${tool}_program)
        message(FATAL_ERROR "${tool} is missing: install the Debian package ${package}")
    endif()
endforeach()
# Debian's own Python, which has Debian's olefile.
find_program(msi_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(COMMAND ${msi_python} -c "import olefile" RESULT_VARIABLE status ERROR_QUIET)
if(NOT msi_python OR NOT status EQUAL 0)
    message(FATAL_ERROR "Python's olefile is missing: install the Debian package python3-olefile")
endif()

set(msi_upgrade_code "{${CPACK_RELATIONS_MSI_UPGRADE_CODE}}")
string(UUID msi_product_code NAMESPACE ${CPACK_RELATIONS_MSI_UPGRADE_CODE}
    NAME ${CPACK_PACKAGE_VERSION} TYPE SHA1 UPPER)
set(msi_product_code "{${msi_product_code}}")

# A name with its 8.3 form, "SHORT|long", as the MSI tables store it; a name
# that is 8.3 already stands alone. A shortened name keeps the first six
# characters of its stem and three of its extension, with ~N between them,
# N counting the names shortened in the same folder.
function(msi_name long out_var)
    if(long MATCHES "^[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)?$")
        string(REGEX REPLACE "\\..*" "" stem "${long}")
        string(REGEX MATCH "\\..*" extension "${long}")
        string(LENGTH "${stem}" stem_length)
        string(LENGTH "${extension}" extension_length)
        if(stem_length LESS_EQUAL 8 AND extension_length LESS_EQUAL 4)
            set(${out_var} "${long}" PARENT_SCOPE)
            return()
        endif()
    endif()
    math(EXPR shortened "${msi_shortened} + 1")
    if(shortened GREATER 9)
        message(FATAL_ERROR "more than nine names to shorten in one folder")
    endif()
    set(msi_shortened ${shortened} PARENT_SCOPE)
    string(REGEX MATCH "\\.[^.]*$" extension "${long}")
    string(REGEX REPLACE "\\.[^.]*$" "" stem "${long}")
    string(REGEX REPLACE "[^A-Za-z0-9_-]" "" stem "${stem}")
    string(SUBSTRING "${stem}" 0 6 stem)
    string(SUBSTRING "${extension}" 0 4 extension)
    string(TOUPPER "${stem}~${shortened}${extension}" short)
    set(${out_var} "${short}|${long}" PARENT_SCOPE)
endfunction()

set(msi_shortened 0)
msi_name(${CPACK_PACKAGE_INSTALL_DIRECTORY} msi_install_folder)

# One component for each file of the program's folder, the file its key; the
# program's carries the Start-menu entry.
set(program ${CPACK_RELATIONS_EXECUTABLE}.exe)
file(GLOB staged LIST_DIRECTORIES true RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
    ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT staged)
if(NOT program IN_LIST staged)
    message(FATAL_ERROR "${program} is not among the installed files")
endif()
set(msi_shortened 0)
set(msi_components "")
set(msi_component_refs "")
set(file_number 0)
set(indent "          ")
foreach(name IN LISTS staged)
    if(IS_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}/${name})
        message(FATAL_ERROR "the MSI holds one folder, and ${name} is a folder within it")
    endif()
    math(EXPR file_number "${file_number} + 1")
    set(id file${file_number})
    msi_name(${name} file_name)
    string(APPEND msi_components
        "${indent}<Component Id=\"${id}\" Guid=\"*\" Win64=\"yes\">\n"
        "${indent}  <File Id=\"${id}\" Name=\"${file_name}\" Source=\"${name}\" KeyPath=\"yes\"/>\n")
    if(name STREQUAL program)
        # Beside the file, not inside it, where wixl would make it an
        # advertised shortcut; named in Bulgarian below.
        string(APPEND msi_components
            "${indent}  <Shortcut Id=\"MenuEntry\" Directory=\"ProgramMenuFolder\" Target=\"[#${id}]\"\n"
            "${indent}            Name=\"${CPACK_PACKAGE_NAME}\" WorkingDirectory=\"INSTALLDIR\"/>\n")
    endif()
    string(APPEND msi_components "${indent}</Component>\n")
    string(APPEND msi_component_refs "      <ComponentRef Id=\"${id}\"/>\n")
endforeach()

# wixl takes no absolute paths: it runs in the staging folder, and every path
# it reads is relative to that. The icon is copied beside the package's
# source, so that its path there is the same wherever the build is.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/msi)
set(msi ${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi)
file(REMOVE_RECURSE ${work})
file(COPY ${CPACK_RELATIONS_ICON} DESTINATION ${work})
cmake_path(GET CPACK_RELATIONS_ICON FILENAME msi_icon)
file(RELATIVE_PATH msi_icon ${CPACK_TEMPORARY_DIRECTORY} ${work}/${msi_icon})
configure_file(${CMAKE_CURRENT_LIST_DIR}/${CPACK_RELATIONS_EXECUTABLE}.wxs.in ${work}/package.wxs
    @ONLY)

function(msi_run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed:\n${output}")
    endif()
endfunction()

# The package code names this very package, as Windows Installer wants:
# made from the version and from all that the package holds (the database's
# source, this script, which writes texts into it, and every file it
# installs), the same for the same package and another for any other.
set(content "${CPACK_PACKAGE_VERSION}")
foreach(path ${work}/package.wxs ${CMAKE_CURRENT_LIST_FILE})
    file(SHA256 ${path} hash)
    string(APPEND content " ${hash}")
endforeach()
foreach(name IN LISTS staged)
    file(SHA256 ${CPACK_TEMPORARY_DIRECTORY}/${name} hash)
    string(APPEND content " ${name} ${hash}")
endforeach()
string(UUID msi_package_code NAMESPACE ${CPACK_RELATIONS_MSI_UPGRADE_CODE} NAME "${content}"
    TYPE SHA1 UPPER)

msi_run(${wixl_program} --arch x64 --output ${msi} ${work}/package.wxs)
msi_run(${msibuild_program} ${msi} -s "${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}"
    "${CPACK_PACKAGE_VENDOR}" "x64\\;1026" "{${msi_package_code}}")

# The Bulgarian texts, in the Cyrillic code page: TABLE COLUMN KEY-COLUMN KEY TEXT.
file(WRITE ${work}/_ForceCodepage.idt "\n\n1251\t_ForceCodepage\n")
msi_run(${msibuild_program} ${msi} -i ${work}/_ForceCodepage.idt)
set(title ${CPACK_RELATIONS_TITLE})
set(bulgarian_texts
    Property Value Property ProductName "${title}"
    Shortcut Name Shortcut MenuEntry "RELATI~1|${title}"
    LaunchCondition Description Condition "NOT WIX_DOWNGRADE_DETECTED"
    "На компютъра вече е инсталирана по-нова версия на „${title}“."
    LaunchCondition Description Condition "Installed OR NOT SETUP_EXE_EDITION"
    "„${title}“ вече е инсталирана с инсталатора setup.exe. Премахнете я от „Приложения и функции“, преди да инсталирате MSI пакета.")
list(LENGTH bulgarian_texts count)
math(EXPR last "${count} - 1")
foreach(at RANGE 0 ${last} 5)
    list(SUBLIST bulgarian_texts ${at} 5 row)
    list(GET row 0 table)
    list(GET row 1 column)
    list(GET row 2 key_column)
    list(GET row 3 key)
    list(GET row 4 text)
    msi_run(${msibuild_program} ${msi} -q
        "UPDATE `${table}` SET `${column}` = '${text}' WHERE `${key_column}` = '${key}'")
    # A key that matches no row changes nothing: the text must be there.
    execute_process(COMMAND ${msiinfo_program} export ${msi} ${table} OUTPUT_VARIABLE rows)
    string(FIND "${rows}" "${text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "no row of ${table} has ${key_column} ${key}")
    endif()
endforeach()

msi_run(${msi_python} ${CMAKE_CURRENT_LIST_DIR}/msi_summary_times.py ${msi} $ENV{SOURCE_DATE_EPOCH})

set(CPACK_EXTERNAL_BUILT_PACKAGES ${msi})
