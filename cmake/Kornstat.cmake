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

# kornstat_library(<name> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One static library from the listed sources; the folder is its public
# include directory. Sources are listed, never globbed: a file added or
# removed shows in review, and a listed file that is gone stops the build.
function(kornstat_library name)
    cmake_parse_arguments(KL "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT KL_SOURCES)
        message(FATAL_ERROR "kornstat_library(${name}): no SOURCES given")
    endif()
    add_library(${name} STATIC ${KL_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${KL_DEPS} PRIVATE ${KL_PRIVATE_DEPS})
endfunction()

# kornstat_tests(LIBS <targets...>)
# Every tst_*.cpp of the current folder becomes one test linked to LIBS;
# the folder's testsupport_*.cpp/.h files are compiled into each of them.
# A library in LIBS that is not a target stops the configure step: a folder
# must not drop its tests silently.
function(kornstat_tests)
    cmake_parse_arguments(KT "" "" "LIBS" ${ARGN})
    foreach(lib ${KT_LIBS})
        if(NOT TARGET ${lib})
            message(FATAL_ERROR "kornstat_tests in ${CMAKE_CURRENT_SOURCE_DIR}: ${lib} is not a target")
        endif()
    endforeach()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testsupport_*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/testsupport_*.h)
    foreach(src ${tests})
        get_filename_component(tname ${src} NAME_WE)
        kornstat_add_test(${tname} SOURCES ${src} ${support} LIBS ${KT_LIBS})
        target_include_directories(${tname} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    endforeach()
endfunction()

# kornstat_check_links(<executable target> FORBID <regex...>)
# A test that fails when the executable loads a shared library matching one
# of the patterns, so a headless program cannot start to need a display.
function(kornstat_check_links target)
    cmake_parse_arguments(KC "" "" "FORBID" ${ARGN})
    string(REPLACE ";" "|" forbid "${KC_FORBID}")
    add_test(NAME links_${target}
        COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> "-DFORBID=${forbid}"
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLinks.cmake)
endfunction()
