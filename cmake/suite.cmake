# Small helpers shared by every component directory.
set(SUITE_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# suite_test(<name> SOURCES ... LINKS ... [ENVIRONMENT VAR=value])
# One GoogleTest binary.  Once it is built, its tests are listed and become
# CTest entries (suite_test_groups.cmake): whole suites share a process in
# groups of about SUITE_TEST_GROUP_SIZE tests, and the long tests that
# SUITE_LONG_TESTS names run alone under their own names, so that `ctest -j`
# runs them in parallel and starts them first.  Tests run in their binary
# directory, with the given variable added to their environment (one: the
# test listing passes no lists).  Each entry leaves gtest's XML report, with
# the time of every test, in test-times/ of the build.
set(SUITE_TEST_GROUP_SIZE 12)
set(SUITE_UNITY_TESTS 8 CACHE STRING "Test sources compiled together in one unit (0 or 1: each alone)")
set(SUITE_UNITY_SOURCES 8 CACHE STRING
    "Sources of a library or program compiled together in one unit (0 or 1: each alone)")
# suite_targets_below(<dir> <out> [TARGETS_FIRST])
# The build-system targets of <dir> and of every directory below it: those
# of the subdirectories first (each in the same order), or with
# TARGETS_FIRST a directory's own before its subdirectories'.
function(suite_targets_below dir out)
  get_property(_own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(_below)
  foreach(_sub IN LISTS _subdirs)
    suite_targets_below(${_sub} _sub_targets ${ARGN})
    list(APPEND _below ${_sub_targets})
  endforeach()
  if("TARGETS_FIRST" IN_LIST ARGN)
    set(${out} ${_own} ${_below} PARENT_SCOPE)
  else()
    set(${out} ${_below} ${_own} PARENT_SCOPE)
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/suite_unity_alone.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/suite_pch.cmake)
set(SUITE_TEST_TIMEOUT 600)
# A long test runs alone but may share a two-core machine with another: the
# widest units simulate for several minutes.
set(SUITE_LONG_TEST_TIMEOUT 1500)
function(suite_test name)
  if(NOT SUITE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LINKS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(SUITE_UNITY_TESTS GREATER 1)
    # The test sources of one binary compile together, SUITE_UNITY_TESTS to a
    # unit: each test file parses the same large headers, so this is most of
    # the test build.  Sources that share a helper's name with a neighbour
    # compile alone (SUITE_UNITY_ALONE).  An anonymous-namespace fixture is
    # fine in a unit, though the compiler sees the included file as a header.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_TESTS})
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    foreach(_src IN LISTS T_SOURCES)
      get_filename_component(_abs ${_src} ABSOLUTE)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
      if(_rel IN_LIST SUITE_UNITY_ALONE)
        set_source_files_properties(${_src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gtest_main)
  # Test sources compile fastest unoptimised, whatever the build's level.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  set_target_properties(${name} PROPERTIES SUITE_TEST_ONLY ON SUITE_GTEST ON)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(_long "")
  foreach(_entry IN LISTS SUITE_LONG_TESTS)
    if(_entry MATCHES "^${name}=(.+)$")
      set(_long "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(_ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  # The entries are written when the binary is linked: relink when the
  # script that writes them changes.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${SUITE_CMAKE_DIR}/suite_test_groups.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D EXE=$<TARGET_FILE:${name}>
      -D NAME=${name}
      -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
      -D OUT=${_ctest_file}
      -D GROUP=${SUITE_TEST_GROUP_SIZE}
      -D LONG=${_long}
      -D TIMEOUT=${SUITE_TEST_TIMEOUT}
      -D LONG_TIMEOUT=${SUITE_LONG_TEST_TIMEOUT}
      -D ENV=${T_ENVIRONMENT}
      -D XMLDIR=${CMAKE_BINARY_DIR}/test-times
      -P ${SUITE_CMAKE_DIR}/suite_test_groups.cmake
    BYPRODUCTS ${_ctest_file}
    VERBATIM)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${_include}
    "if(EXISTS [==[${_ctest_file}]==])\n"
    "  include([==[${_ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# The tests known to run long (HDL simulations and device runs of a minute
# or more), as "<test binary>=<regular expression on Suite.Test>": each runs
# alone with a high cost, so that ctest -j starts it first instead of
# leaving a long tail.
set(SUITE_LONG_TESTS
  "tzl_mrvfp_atan_tests=^MrvfpAtanHdl\\."
  "tzl_mrvfp_sincos_tests=."
  "tzl_mrvfpc_lib_tests=^MrvfpcLib(Sweep|AgainstTheHost|WholePrograms|[A-Za-z]*Datapaths)\\."
  "tzl_mrvfp_matrix_mult_tests=."
  "tzl_mrvfp_matrix_inv_tests=."
  "prog_engine_tests=^(Kfd2Run|Galdrim|DmwGaldrim|SflProgram|JbiFuzz|ActiveSerial|NandFlash|ParallelFlash)\\."
  "tzl_host_limit_tests=."
  "tzl_nbl_tests=^Languages/GateChainLong\\."
  "tzl_host_random_tests=."
  "tzl_host_fp_tests=."
  "tzl_mrvfp_add_sub_tests=^MrvfpAddSub(Hdl|Column)\\."
  "tzl_mrvecc_decoder_tests=^SecdedReference\\."
  "tzl_mrvfp_div_tests=^Cases/MrvfpDiv(Hdl|SrtExt)\\."
  "tzl_mrvfp_log_tests=^[A-Za-z]+/MrvfpLog(Unit|RangeReduction)\\."
  "tzl_mrvfp_exp_tests=^MrvfpExp(Hdl|Tables|Model)\\."
  "tzl_sld_ela_trigger_flow_mgr_tests=^FlowMgrHdl\\."
  "tzl_mrv_p3gxb_tests=^P3gxbSweep\\."
  "tzl_mrvufm_i2c_tests=^Configurations/I2cHdl\\."
  "tzl_mrvufm_spi_tests=^Configurations/SpiHdl\\."
  "devset_ui_tests=WALK_TEST\\.")

# Environment of the tests of Qt widgets: leak reports from inside Qt and
# fontconfig suppressed by library name.  (The widget tests choose the
# offscreen platform themselves unless QT_QPA_PLATFORM is set.)
set(SUITE_QT_TEST_ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-qt.supp:print_suppressions=0")
# The windows on a real (virtual) X server draw without OpenGL: the GL
# integration would load the machine's GL driver, which leaves its own
# allocations behind when it is unloaded, where no suppression can name it.
set(SUITE_X11_TEST_ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_XCB_GL_INTEGRATION=none;${SUITE_QT_TEST_ENVIRONMENT}")

# suite_install_targets(<dir>)
# Installs every program below <dir> to bin and every shared library and
# plug-in to lib; targets marked SUITE_TEST_ONLY (test binaries, plug-ins
# built for tests), targets left out of the default build and static helper
# libraries are not installed.
function(suite_install_targets dir)
  suite_targets_below(${dir} _targets TARGETS_FIRST)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_test_only ${_t} SUITE_TEST_ONLY)
    # A target left out of the default build (the benchmarks in the
    # sanitizer builds) is not there to install.
    get_target_property(_excluded ${_t} EXCLUDE_FROM_ALL)
    if(_test_only OR _excluded)
      continue()
    endif()
    if(_type STREQUAL "EXECUTABLE")
      install(TARGETS ${_t} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    elseif(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "MODULE_LIBRARY")
      install(TARGETS ${_t} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    endif()
  endforeach()
endfunction()

# suite_install_interface_headers(<target>...)
# Installs to include/ the headers a code built against <target> includes:
# those of its public include directories and of the public include
# directories of every library it links publicly, without their tests.
function(suite_install_interface_headers)
  set(_queue ${ARGN})
  set(_seen "")
  set(_dirs "")
  while(_queue)
    list(POP_FRONT _queue _t)
    if(NOT TARGET ${_t} OR _t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_inc ${_t} INTERFACE_INCLUDE_DIRECTORIES)
    if(_inc)
      list(APPEND _dirs ${_inc})
    endif()
    get_target_property(_links ${_t} INTERFACE_LINK_LIBRARIES)
    if(_links)
      list(APPEND _queue ${_links})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_d IN LISTS _dirs)
    if(_d MATCHES "\\$<" OR NOT _d MATCHES "^${CMAKE_SOURCE_DIR}/")
      continue()
    endif()
    file(GLOB _headers ${_d}/*.h)
    if(_headers)
      install(FILES ${_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    endif()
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

# suite_unity_sources(<top directory>)
# The libraries and programs of every directory below compile their sources
# SUITE_UNITY_SOURCES to a unit: they include the same framework headers, which
# is most of the time of compiling them one by one.  Test binaries have their
# own setting (suite_test); a source named in SUITE_UNITY_ALONE compiles alone
# (it shares a file-local name with a neighbour).
function(suite_unity_sources dir)
  if(NOT SUITE_UNITY_SOURCES GREATER 1)
    return()
  endif()
  suite_targets_below(${dir} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    get_target_property(_test ${_t} SUITE_TEST_ONLY)
    if(_test OR NOT _type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    set_target_properties(${_t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SUITE_UNITY_SOURCES})
    target_compile_options(${_t} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(_sources ${_t} SOURCES)
    get_target_property(_source_dir ${_t} SOURCE_DIR)
    foreach(_src IN LISTS _sources)
      if(IS_ABSOLUTE ${_src})
        set(_abs ${_src})
      else()
        set(_abs ${_source_dir}/${_src})
      endif()
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
      if(_rel IN_LIST SUITE_UNITY_ALONE)
        set_source_files_properties(${_abs} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# suite_generated_sources_may_warn(<top directory>)
# With SUITE_WERROR, a warning stops the build; in what the build generates
# rather than what we wrote (a source marked GENERATED, such as bison's parser,
# and the moc output of a target with AUTOMOC) it is only a warning. Such a
# source compiles on its own, outside the unity units of its target, so that
# the exception does not reach our sources.
function(suite_generated_sources_may_warn dir)
  if(NOT SUITE_WERROR)
    return()
  endif()
  suite_targets_below(${dir} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY" OR _type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(_sources ${_t} SOURCES)
    get_target_property(_source_dir ${_t} SOURCE_DIR)
    get_target_property(_binary_dir ${_t} BINARY_DIR)
    foreach(_src IN LISTS _sources)
      if(_src MATCHES "^\\$<")
        continue()
      endif()
      if(IS_ABSOLUTE ${_src})
        set(_abs ${_src})
      else()
        set(_abs ${_source_dir}/${_src})
      endif()
      get_source_file_property(_generated ${_abs} TARGET_DIRECTORY ${_t} GENERATED)
      if(_generated AND _abs MATCHES "\\.(c|cc|cpp|cxx)$")
        set_source_files_properties(${_abs} TARGET_DIRECTORY ${_t} PROPERTIES
                                    SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -Wno-error)
      endif()
    endforeach()
    get_target_property(_automoc ${_t} AUTOMOC)
    if(_automoc)
      set_source_files_properties(${_binary_dir}/${_t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${_t}
                                  PROPERTIES COMPILE_OPTIONS -Wno-error)
    endif()
  endforeach()
endfunction()
