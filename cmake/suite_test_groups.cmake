# Run after a test binary is built (cmake -P): lists its tests and writes the
# CTest entries for them into OUT.  A test process costs far more to start
# under the sanitizers than most tests take to run, so the tests share
# processes: whole suites are packed into groups of about GROUP tests, one
# CTest entry a group; the tests that LONG (a regular expression on
# "Suite.Test") names run alone, each under its own name and with a high
# cost, so that `ctest -j` starts them first.
#
# Variables: EXE, NAME, WORKDIR, OUT, GROUP, LONG, TIMEOUT, ENV, XMLDIR.

execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                TIMEOUT 120
                RESULT_VARIABLE _rc
                OUTPUT_VARIABLE _out
                ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_out}\n${_err}")
endif()

# Suites in their order, with their tests.
string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_suites)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #]+)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    string(MAKE_C_IDENTIFIER "${_suite}" _key)
    set(_tests_${_key})
  elseif(_line MATCHES "^  ([^ #]+)")
    list(APPEND _tests_${_key} "${_suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

set(_script "")
set(_group)
set(_count 0)
set(_index 0)

# _entry(<ctest name> <filter> <cost>), the extra properties in the variable
# _entry_extra: a macro argument is pasted into the body, where the
# backslashes of a regular expression would be read again as escapes.
macro(_entry _name _filter _cost)
  string(MAKE_C_IDENTIFIER "${_name}" _xml)
  string(APPEND _script
    "add_test([==[${_name}]==] [==[${EXE}]==] [==[--gtest_filter=${_filter}]==]"
    " [==[--gtest_output=xml:${XMLDIR}/${_xml}.xml]==])\n"
    "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT} COST ${_cost} LABELS [==[${NAME}]==]${_entry_extra}")
  if(ENV)
    string(APPEND _script " ENVIRONMENT [==[${ENV}]==]")
  endif()
  string(APPEND _script ")\n")
endmacro()

macro(_flush)
  if(_count GREATER 0)
    math(EXPR _index "${_index} + 1")
    list(GET _group 0 _first)
    string(REPLACE ";" ":" _filter "${_group}")
    set(_entry_extra "")
    _entry("${NAME}/${_index} (${_count} from ${_first})" "${_filter}" 1)
    set(_group)
    set(_count 0)
  endif()
endmacro()

foreach(_suite IN LISTS _suites)
  string(MAKE_C_IDENTIFIER "${_suite}" _key)
  set(_short)
  foreach(_test IN LISTS _tests_${_key})
    if(_test MATCHES "\\.DISABLED_|^DISABLED_")
      # gtest leaves it out of every run: nothing to register.
    elseif(LONG AND _test MATCHES "${LONG}")
      # A test alone: a skip in it shows as a skip.
      set(_entry_extra " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
      _entry("${_test}" "${_test}" 100)
    else()
      list(APPEND _short "${_test}")
    endif()
  endforeach()
  list(LENGTH _short _n)
  # A suite that does not fit the open group starts a new one.
  math(EXPR _total "${_count} + ${_n}")
  if(_total GREATER GROUP)
    _flush()
  endif()
  foreach(_test IN LISTS _short)
    list(APPEND _group "${_test}")
    math(EXPR _count "${_count} + 1")
    if(_count EQUAL GROUP)
      _flush()
    endif()
  endforeach()
endforeach()
_flush()

file(WRITE "${OUT}" "${_script}")
