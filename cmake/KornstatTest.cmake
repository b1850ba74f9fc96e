# kornstat_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable registered with CTest, run headless with a fixed
# locale so that texts and numbers do not depend on the machine.
function(kornstat_add_test name)
    cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${KT_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${KT_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=UTC"
        TIMEOUT 300)
endfunction()
