# SPDX-License-Identifier: MIT
# Included by reproducible-package.cmake once CPack has made the .deb
# ${package}. CPack counts in Installed-Size the size that the file system
# gives each folder (4 KiB on ext4, a few bytes on tmpfs, the /tmp of Debian
# 13), so that the same files gave another package in another folder. The
# field is counted again here as dpkg-gencontrol counts it: each file by its
# size in KiB, rounded up, each folder and link as 1; and the control member
# is written anew, in the same order, owner, modes and time.
set(control_work ${package}.control)
file(REMOVE_RECURSE ${control_work})
file(MAKE_DIRECTORY ${control_work})

execute_process(COMMAND dpkg-deb --fsys-tarfile ${package} COMMAND tar -tv -f -
    OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the files of ${package} cannot be listed")
endif()
set(installed_size 0)
string(REGEX MATCHALL "[^\n]+" entries "${listing}")
foreach(entry ${entries})
    if(entry MATCHES "^-[^ ]* +[^ ]+ +([0-9]+) ")
        math(EXPR installed_size "${installed_size} + (${CMAKE_MATCH_1} + 1023) / 1024")
    else()
        math(EXPR installed_size "${installed_size} + 1")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb --ctrl-tarfile ${package} COMMAND tar -t -f -
    OUTPUT_VARIABLE members OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
execute_process(COMMAND dpkg-deb --control ${package} ${control_work} RESULT_VARIABLE extracted)
if(NOT status EQUAL 0 OR NOT extracted EQUAL 0)
    message(FATAL_ERROR "the control files of ${package} cannot be read")
endif()
string(REPLACE "\n" ";" members "${members}")
file(READ ${control_work}/control control)
string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_size}\n"
    control "${control}")
file(WRITE ${control_work}/control "${control}")

execute_process(
    COMMAND tar --format=gnu --owner=root:0 --group=root:0 --mode=0644
        --mtime=@$ENV{SOURCE_DATE_EPOCH} -C ${control_work} -cf - ${members}
    COMMAND gzip -9n
    OUTPUT_FILE ${control_work}/control.tar.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the control member of ${package} cannot be written")
endif()
execute_process(COMMAND ar r ${package} control.tar.gz WORKING_DIRECTORY ${control_work}
    RESULT_VARIABLE status)
file(REMOVE_RECURSE ${control_work})
if(NOT status EQUAL 0)
    message(FATAL_ERROR "ar could not put the new control member into ${package}")
endif()
