# kv_add_test(NAME <name> KIND unit|widget|e2e SOURCES ... LIBS ...)
# Every test is one GoogleTest executable run by CTest under its kind as label.
# The sanitizer build (KV_UNIT_ONLY) builds only the unit tests.
find_package(GTest REQUIRED)

function(kv_add_test)
    cmake_parse_arguments(T "" "NAME;KIND;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(KV_UNIT_ONLY AND NOT T_KIND STREQUAL "unit")
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock kv_testsupport)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS ${T_KIND} TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_PROGRAM_DIR=${KV_PROGRAM_DIR}")
endfunction()
