# Precompiled headers of the test build.
#
# Every unit of the sanitizer build parses the same standard headers (and the
# test units GoogleTest's) before its own code: a few seconds a unit, hundreds
# of units.  Stand-in targets each compile those headers once, with the flags
# of the targets that use their result:
#   suite_pch_lib   libraries and plug-ins (position-independent, optimised),
#   suite_pch_prog  programs and the fuzz replay programs (PIE, optimised),
#   suite_pch_test  test binaries (PIE, unoptimised, GoogleTest's definitions),
# and suite_pch_nbl_lib / suite_pch_nbl_test the same with the framework's
# headers for the generators and their tests (below).
# The compiler refuses a precompiled header made with another optimisation or
# PIE setting, so a target takes the one of its own kind; test binaries that
# link Qt (which asks for -fPIC) take none.  Only headers that behave the same
# whatever a target defines are listed: a source that needs a macro before a
# header would not see it.  The list keeps to the headers most sources include
# anyway: one they do not would let argument-dependent lookup find its names
# beside a source's own.
#
# The release build (gcc) and the fuzz build are left as they are.
option(SUITE_PCH "Precompiled standard and test headers in the test build" ON)

set(SUITE_PCH_HEADERS
  <algorithm> <climits> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <fstream>
  <functional> <list> <map> <memory> <optional> <ostream> <set> <sstream> <string> <unordered_map>
  <utility> <vector>)
set(SUITE_PCH_TEST_HEADERS <random> <regex> <gtest/gtest.h>)

function(suite_pch_donors)
  if(NOT SUITE_PCH OR NOT SUITE_TESTS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(_stub ${CMAKE_BINARY_DIR}/suite_pch/stub.cpp)
  if(NOT EXISTS ${_stub})
    file(WRITE ${_stub} "int main() { return 0; }\n")
  endif()
  add_library(suite_pch_lib OBJECT ${_stub})
  target_precompile_headers(suite_pch_lib PRIVATE ${SUITE_PCH_HEADERS})
  add_executable(suite_pch_prog ${_stub})
  target_precompile_headers(suite_pch_prog PRIVATE ${SUITE_PCH_HEADERS})
  add_executable(suite_pch_test ${_stub})
  target_precompile_headers(suite_pch_test PRIVATE ${SUITE_PCH_HEADERS} ${SUITE_PCH_TEST_HEADERS})
  target_link_libraries(suite_pch_test PRIVATE GTest::gtest)
  # As suite_test compiles test sources.
  target_compile_options(suite_pch_test PRIVATE $<$<CONFIG:Debug>:-O0>)
  foreach(_t suite_pch_lib suite_pch_prog suite_pch_test)
    set_target_properties(${_t} PROPERTIES SUITE_TEST_ONLY ON SUITE_PCH_DONOR ON)
    # Without a time stamp inside, a compiler cache can take the header's
    # users from the cache (see CCACHE_SLOPPINESS in the Makefile).
    target_compile_options(${_t} PRIVATE -Xclang -fno-pch-timestamp)
  endforeach()
  set_target_properties(suite_pch_prog suite_pch_test PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/suite_pch)
endfunction()

# _suite_links(<target> <regex> <out>): whether <target> links a target whose
# name matches <regex>, directly or through the libraries it links.
function(_suite_links target regex out)
  set(_queue ${target})
  set(_seen "")
  set(${out} OFF PARENT_SCOPE)
  while(_queue)
    list(POP_FRONT _queue _t)
    if(_t IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_t})
    if(_t MATCHES "${regex}")
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${_t})
      continue()
    endif()
    get_target_property(_imported ${_t} IMPORTED)
    if(_imported)
      continue()
    endif()
    foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(_links ${_t} ${_prop})
      if(_links)
        foreach(_l IN LISTS _links)
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
          if(NOT _l MATCHES "^\\$<" AND NOT _l MATCHES "^-")
            list(APPEND _queue ${_l})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()

# The generators and their tests also share the framework's headers: two more
# stand-ins add them for the targets that link the framework (for the test
# binaries, those that link the generator-testing helpers; the helpers' own
# headers stay out, tests define helpers of the same names).  They take the
# include directories and definitions of what they stand in for without
# linking it, so that the framework itself can use them too.
set(SUITE_PCH_FRAMEWORK_HEADERS
  <nbl_generator.h> <nbl_logic.h> <nbl_range.h> <nbl_dffe.h> <nbl_port.h> <nbl_post_error.h>
  <nbl_concat.h> <nbl_msg.h> <nbl_device_info.h> <tzl_util.h>)

function(_suite_pch_usage donor target)
  target_include_directories(${donor} PRIVATE $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(${donor} PRIVATE $<TARGET_PROPERTY:${target},INTERFACE_COMPILE_DEFINITIONS>)
endfunction()

function(_suite_pch_framework_donors)
  if(TARGET suite_pch_nbl_lib OR NOT TARGET tzl_nbl)
    return()
  endif()
  set(_stub ${CMAKE_BINARY_DIR}/suite_pch/stub.cpp)
  add_library(suite_pch_nbl_lib OBJECT ${_stub})
  _suite_pch_usage(suite_pch_nbl_lib tzl_nbl)
  target_precompile_headers(suite_pch_nbl_lib PRIVATE ${SUITE_PCH_HEADERS} ${SUITE_PCH_FRAMEWORK_HEADERS})
  set(_donors suite_pch_nbl_lib)
  if(TARGET nbl_generator_testing)
    add_executable(suite_pch_nbl_test ${_stub})
    _suite_pch_usage(suite_pch_nbl_test nbl_generator_testing)
    target_link_libraries(suite_pch_nbl_test PRIVATE GTest::gtest)
    target_compile_options(suite_pch_nbl_test PRIVATE $<$<CONFIG:Debug>:-O0>)
    target_precompile_headers(suite_pch_nbl_test PRIVATE ${SUITE_PCH_HEADERS} ${SUITE_PCH_TEST_HEADERS}
                              ${SUITE_PCH_FRAMEWORK_HEADERS})
    set_target_properties(suite_pch_nbl_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/suite_pch)
    list(APPEND _donors suite_pch_nbl_test)
  endif()
  foreach(_t IN LISTS _donors)
    set_target_properties(${_t} PROPERTIES SUITE_TEST_ONLY ON SUITE_PCH_DONOR ON)
    target_compile_options(${_t} PRIVATE -Xclang -fno-pch-timestamp)
  endforeach()
endfunction()

# suite_precompile_headers(<top directory>): every target below takes the
# precompiled headers of its kind (see above).
function(suite_precompile_headers dir)
  if(NOT TARGET suite_pch_lib)
    return()
  endif()
  _suite_pch_framework_donors()
  suite_targets_below(${dir} _targets)
  foreach(_t IN LISTS _targets)
    get_target_property(_donor ${_t} SUITE_PCH_DONOR)
    get_target_property(_type ${_t} TYPE)
    if(_donor)
      continue()
    endif()
    # A source compiled at another optimisation level (the simulated targets
    # at -O2 in unoptimised test binaries) parses its headers itself.
    get_target_property(_sources ${_t} SOURCES)
    get_target_property(_source_dir ${_t} SOURCE_DIR)
    foreach(_src IN LISTS _sources)
      if(NOT IS_ABSOLUTE ${_src})
        set(_src ${_source_dir}/${_src})
      endif()
      get_source_file_property(_opts ${_src} TARGET_DIRECTORY ${_t} COMPILE_OPTIONS)
      if(_opts MATCHES "(^|;)-O")
        set_source_files_properties(${_src} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
    get_target_property(_gtest ${_t} SUITE_GTEST)
    if(_gtest)
      _suite_links(${_t} "^Qt[0-9]*::" _qt)
      _suite_links(${_t} "^nbl_generator_testing$" _framework)
      if(_qt)
      elseif(_framework AND TARGET suite_pch_nbl_test)
        target_precompile_headers(${_t} REUSE_FROM suite_pch_nbl_test)
      else()
        target_precompile_headers(${_t} REUSE_FROM suite_pch_test)
      endif()
    elseif(_type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      _suite_links(${_t} "^tzl_nbl$" _framework)
      if(_framework AND TARGET suite_pch_nbl_lib)
        target_precompile_headers(${_t} REUSE_FROM suite_pch_nbl_lib)
      else()
        target_precompile_headers(${_t} REUSE_FROM suite_pch_lib)
      endif()
    elseif(_type STREQUAL "EXECUTABLE")
      _suite_links(${_t} "^Qt[0-9]*::" _qt)
      if(NOT _qt)
        target_precompile_headers(${_t} REUSE_FROM suite_pch_prog)
      endif()
    endif()
  endforeach()
endfunction()
