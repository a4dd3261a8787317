# Runs a Qt Quick test program on the given input and checks its verdicts line by line: each name
# in FAILING must be reported failed, each in PASSING passed, and the program must exit with a
# failure. A program that crashes, finds no file or lets a warning pass fails this check.
#   cmake -DPROGRAM=<test program> -DINPUT=<file or folder> -DFAILING=<a;b> -DPASSING=<c;d> -P run_guard.cmake
execute_process(COMMAND "${PROGRAM}" -input "${INPUT}"
                RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(problems "")
if(exit_code EQUAL 0)
    string(APPEND problems "the run passed, though warnings were logged\n")
endif()
foreach(name IN LISTS FAILING)
    string(FIND "${out}" "FAIL!  : ${name} " at)
    if(at EQUAL -1)
        string(APPEND problems "not reported failed: ${name}\n")
    endif()
endforeach()
foreach(name IN LISTS PASSING)
    string(FIND "${out}" "PASS   : ${name}\n" at)
    if(at EQUAL -1)
        string(APPEND problems "not reported passed: ${name}\n")
    endif()
endforeach()
if(problems)
    message(FATAL_ERROR "${problems}--- output ---\n${out}\n--- errors ---\n${err}")
endif()
