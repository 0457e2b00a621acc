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
  set_target_properties(${name} PROPERTIES SUITE_TEST_ONLY ON)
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
  suite_mark_long_tests(${name})
endfunction()

# The tests known to run long (HDL simulations and device runs of one to
# several minutes), as "<test binary>=<regular expression on the test name>",
# optionally preceded by "<cost>:" for the longest, which should start
# before the others (SUITE_LONG_TEST_COST otherwise).  ctest -j starts the
# tests of the highest cost first, and after a run it costs each test by the
# time it took; a fresh build has no such times, so these tests get a cost
# here instead of starting wherever their binary stands in the tree and
# leaving a long tail.
set(SUITE_LONG_TESTS
  "tzl_mrvfp_atan_tests=."
  "300:tzl_mrvfp_atan_tests=^MrvfpAtanHdl\\.(Unit|VhdlUnit|ArctangentTable)"
  "tzl_mrvfp_exp_tests=^MrvfpExpHdl\\.(UnitBelow|UnitAbove)"
  "300:tzl_mrvfp_exp_tests=^MrvfpExpHdl\\.DoublePrecision"
  "tzl_mrvfp_sincos_tests=."
  "tzl_mrvfp_div_tests=^(Cases/MrvfpDivHdl|MrvfpDivSrt)\\."
  "tzl_mrvfpc_lib_tests=^MrvfpcLib(Sweep|[A-Za-z]*Datapaths)\\."
  "tzl_mrvfp_matrix_mult_tests=."
  "tzl_mrvfp_matrix_inv_tests=."
  "prog_engine_tests=^Kfd2Run\\.")
set(SUITE_LONG_TEST_COST 100)

# suite_mark_long_tests(<test binary>): the tests of the binary that
# SUITE_LONG_TESTS names get their cost (a later matching entry wins).  The
# tests are known only once the binary is built, so a file that CTest reads
# after the discovered tests sets the costs.
function(suite_mark_long_tests name)
  set(_body "")
  foreach(_entry IN LISTS SUITE_LONG_TESTS)
    set(_cost ${SUITE_LONG_TEST_COST})
    if(_entry MATCHES "^([0-9]+):(.*)$")
      set(_cost ${CMAKE_MATCH_1})
      set(_entry "${CMAKE_MATCH_2}")
    endif()
    if(NOT _entry MATCHES "^${name}=(.+)$")
      continue()
    endif()
    string(APPEND _body
      "set(_suite_long_pattern [==[${CMAKE_MATCH_1}]==])\n"
      "foreach(_suite_test IN LISTS ${name}_TESTS)\n"
      "  if(_suite_test MATCHES \"\${_suite_long_pattern}\")\n"
      "    set_tests_properties(\"\${_suite_test}\" PROPERTIES COST ${_cost})\n"
      "  endif()\n"
      "endforeach()\n")
  endforeach()
  if(_body STREQUAL "")
    return()
  endif()
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_long_tests.cmake)
  file(WRITE ${_file} "${_body}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()

# Environment of the tests of Qt widgets: leak reports from inside Qt and
# fontconfig suppressed by library name.  (The widget tests choose the
# offscreen platform themselves unless QT_QPA_PLATFORM is set.)
set(SUITE_QT_TEST_ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt.supp:print_suppressions=0")

# suite_install_targets(<dir>)
# Installs every program below <dir> to bin and every shared library and
# plug-in to lib; targets marked SUITE_TEST_ONLY (test binaries, plug-ins
# built for tests) and static helper libraries are not installed.
function(suite_install_targets dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_test_only ${_t} SUITE_TEST_ONLY)
    if(_test_only)
      continue()
    endif()
    if(_type STREQUAL "EXECUTABLE")
      install(TARGETS ${_t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    elseif(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
      install(TARGETS ${_t} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    suite_install_targets(${_sub})
  endforeach()
endfunction()

# suite_use_tbbmalloc(<program>): the program runs on the TBB allocator
# through its malloc proxy, which replaces malloc when the library is loaded;
# nothing calls it.  The sanitizer build keeps its own allocator.
function(suite_use_tbbmalloc target)
  if(SUITE_SANITIZE)
    return()
  endif()
  find_library(SUITE_TBBMALLOC_PROXY tbbmalloc_proxy)
  if(SUITE_TBBMALLOC_PROXY)
    target_link_libraries(${target} PRIVATE
      "-Wl,--push-state,--no-as-needed" ${SUITE_TBBMALLOC_PROXY} "-Wl,--pop-state")
  else()
    message(WARNING "tbbmalloc_proxy not found: ${target} is built without it")
  endif()
endfunction()
