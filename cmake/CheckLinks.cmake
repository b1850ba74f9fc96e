# Run as: cmake -DEXE=<file> -DFORBID=<pattern|pattern...> -P CheckLinks.cmake
# Fails when the executable loads a shared library whose name matches one of
# the forbidden patterns (for example a GUI library in a headless program).
execute_process(COMMAND ldd "${EXE}" OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${EXE}")
endif()
string(REPLACE "|" ";" patterns "${FORBID}")
foreach(pattern ${patterns})
    if(libs MATCHES "${pattern}")
        message(FATAL_ERROR "${EXE} loads ${CMAKE_MATCH_0}, which it must not:\n${libs}")
    endif()
endforeach()
message(STATUS "${EXE}: none of ${FORBID}")
