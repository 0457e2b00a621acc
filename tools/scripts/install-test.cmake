# Installs the build tree BUILD into the prefix PREFIX, then generates a
# comparator with the installed host and the installed plug-in, from a
# working directory inside the prefix.  Run with cmake -P.
if(NOT BUILD OR NOT PREFIX)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build tree> -DPREFIX=<prefix> -P install-test.cmake")
endif()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

foreach(file bin/tzl_host lib/libtzl_nbl.so lib/libtzl_lpm_compare.so include/tzl_plugin.h)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB tests_installed ${PREFIX}/bin/*_tests ${PREFIX}/lib/libtzl_test_flat.so)
if(tests_installed)
  message(FATAL_ERROR "test binaries installed: ${tests_installed}")
endif()

# The installed host lists the installed plug-in ...
execute_process(COMMAND ${PREFIX}/bin/tzl_host --list
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result OR NOT output MATCHES "(^|\n)tzl_lpm_compare\n(  [^\n]*\n)*  tzl_lpm_compare [0-9]")
  message(FATAL_ERROR "tzl_host --list (${result}):\n${output}${errors}")
endif()

# ... and generates with it.
file(MAKE_DIRECTORY ${PREFIX}/work)
execute_process(COMMAND ${PREFIX}/bin/tzl_host tzl_lpm_compare "LPM_WIDTH=4,TZL_FILE=cmp.v" dataa datab aeb
                WORKING_DIRECTORY ${PREFIX}/work
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result OR NOT EXISTS ${PREFIX}/work/cmp.v)
  message(FATAL_ERROR "generation with the installed host failed (${result}):\n${output}${errors}")
endif()
file(READ ${PREFIX}/work/cmp.v text)
if(NOT text MATCHES "module +cmp")
  message(FATAL_ERROR "cmp.v holds no module cmp:\n${text}")
endif()

file(REMOVE_RECURSE ${PREFIX})
