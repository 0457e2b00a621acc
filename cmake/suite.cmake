# Small helpers shared by every component directory.

# suite_test(<name> SOURCES ... LINKS ... [LABELS ...] [ENVIRONMENT VAR=value])
# One GoogleTest binary; each test case becomes its own CTest entry so that
# `ctest -j` runs them in parallel.  Tests run in their binary directory,
# with the given variable added to their environment (one: the test
# discovery passes no lists).
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LINKS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(_props TIMEOUT 600)
  if(T_LABELS)
    list(APPEND _props LABELS "${T_LABELS}")
  endif()
  if(T_ENVIRONMENT)
    list(APPEND _props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${_props})
endfunction()

# Environment of the tests of Qt widgets: leak reports from inside Qt and
# fontconfig suppressed by library name.  (The widget tests choose the
# offscreen platform themselves unless QT_QPA_PLATFORM is set.)
set(SUITE_QT_TEST_ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt.supp:print_suppressions=0")
