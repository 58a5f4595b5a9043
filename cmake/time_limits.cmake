# SPDX-License-Identifier: MIT
# Every test has a time limit, so that none can hang the test command:
# relations_time_limits(SECONDS), called last in each folder of tests, gives
# each test of the folder that has no TIMEOUT of its own one of SECONDS, well
# above its usual time. Within four fifths of it, the test's own wrappers
# stop it (tests/harness/time_limit.py under an X server of its own, which
# names the windows left open there, a message box that nobody answers among
# them; Qt Test, which names the test function), and what is left ends with
# its guest's namespaces, before CTest would end it.
function(relations_time_limits seconds)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test ${tests})
        get_test_property(${test} TIMEOUT timeout)
        if(NOT timeout)
            set(timeout ${seconds})
            set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
        endif()
        math(EXPR inner "${timeout} * 4 / 5")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            RELATIONS_TIME_LIMIT=${inner} QTEST_FUNCTION_TIMEOUT=${inner}000)
    endforeach()
endfunction()
