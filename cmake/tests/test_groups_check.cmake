# cmake -D SCRIPT=<suite_test_groups.cmake> -D WORK=<scratch dir> -P test_groups_check.cmake
# Runs the entry writer on a stand-in test binary whose listing holds short
# suites, a long suite and a disabled test, then reads the entries back through
# ctest and checks each entry's filter and properties.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/lister.sh" [=[#!/bin/sh
cat <<'LIST'
Running main() from gtest_main.cc
Short.
  One
  Two
  DISABLED_Three
Params/Table.
  Row/0  # GetParam() = 0
  Row/1  # GetParam() = 1
Slow.
  Wide
  Narrow
LIST
]=])
file(CHMOD "${WORK}/lister.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND}
  -D EXE=${WORK}/lister.sh -D NAME=fake_tests -D WORKDIR=${WORK} -D OUT=${WORK}/entries.cmake
  -D GROUP=3 "-D LONG=^Slow\\.W" -D TIMEOUT=321 -D LONG_TIMEOUT=654 -D ENV=SOME_VAR=1 -D XMLDIR=${WORK}/times
  -P ${SCRIPT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the entry writer failed or warned (${rc}):\n${out}\n${err}")
endif()
file(MAKE_DIRECTORY "${WORK}/ctest")
file(WRITE "${WORK}/ctest/CTestTestfile.cmake" "include([==[${WORK}/entries.cmake]==])\n")
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --show-only=json-v1
  WORKING_DIRECTORY "${WORK}/ctest" RESULT_VARIABLE rc OUTPUT_VARIABLE json)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest could not read the entries:\n${json}")
endif()

# name -> "filter|timeout|cost|skip|labels|environment"
string(JSON count LENGTH "${json}" tests)
set(seen "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON cmd GET "${json}" tests ${i} command 1)
  foreach(v timeout cost skip labels env)
    set(${v} "")
  endforeach()
  string(JSON np LENGTH "${json}" tests ${i} properties)
  math(EXPR plast "${np} - 1")
  foreach(p RANGE ${plast})
    string(JSON pname GET "${json}" tests ${i} properties ${p} name)
    string(JSON pvalue GET "${json}" tests ${i} properties ${p} value)
    if(pname STREQUAL "TIMEOUT")
      set(timeout "${pvalue}")
    elseif(pname STREQUAL "COST")
      set(cost "${pvalue}")
    elseif(pname STREQUAL "SKIP_REGULAR_EXPRESSION")
      string(JSON skip GET "${pvalue}" 0)
    elseif(pname STREQUAL "LABELS")
      string(JSON labels GET "${pvalue}" 0)
    elseif(pname STREQUAL "ENVIRONMENT")
      string(JSON env GET "${pvalue}" 0)
    endif()
  endforeach()
  string(REGEX REPLACE "\\.0$" "" timeout "${timeout}")
  string(REGEX REPLACE "\\.0$" "" cost "${cost}")
  list(APPEND seen "${name}")
  set(got_${i} "${name} ${cmd} timeout=${timeout} cost=${cost} skip=${skip} labels=${labels} env=${env}")
endforeach()

set(want
  "fake_tests/1 (2 from Short.One) --gtest_filter=Short.One:Short.Two timeout=321 cost=1 skip= labels=fake_tests env=SOME_VAR=1"
  "fake_tests/2 (3 from Params/Table.Row/0) --gtest_filter=Params/Table.Row/0:Params/Table.Row/1:Slow.Narrow timeout=321 cost=1 skip= labels=fake_tests env=SOME_VAR=1"
  "Slow.Wide --gtest_filter=Slow.Wide timeout=654 cost=100 skip=\\[  SKIPPED \\] labels=fake_tests env=SOME_VAR=1")
list(LENGTH want nwant)
if(NOT count EQUAL nwant)
  message(FATAL_ERROR "expected ${nwant} entries, got ${count}: ${seen}")
endif()
set(bad "")
foreach(line IN LISTS want)
  set(found OFF)
  foreach(i RANGE ${last})
    if("${got_${i}}" STREQUAL "${line}")
      set(found ON)
    endif()
  endforeach()
  if(NOT found)
    string(APPEND bad "missing: ${line}\n")
  endif()
endforeach()
if(bad)
  set(all "")
  foreach(i RANGE ${last})
    string(APPEND all "  ${got_${i}}\n")
  endforeach()
  message(FATAL_ERROR "${bad}entries written:\n${all}")
endif()
