# Installs the build tree BUILD into the prefix PREFIX, builds the plug-in
# project SOURCE against that prefix alone (compiler CXX, flags CXX_FLAGS),
# and generates with it through the installed host.  Run with cmake -P.
if(NOT BUILD OR NOT PREFIX OR NOT SOURCE)
  message(FATAL_ERROR "usage: cmake -DBUILD=<build tree> -DPREFIX=<prefix> -DSOURCE=<plug-in project>"
                      " [-DCXX=<compiler>] [-DCXX_FLAGS=<flags>] -P plugin-install-test.cmake")
endif()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}/root
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# The plug-in is configured and built outside the suite's tree: only the
# installed headers and libraries are there to be found.
set(configure ${CMAKE_COMMAND} -S ${SOURCE} -B ${PREFIX}/plugin-build -DSUITE_PREFIX=${PREFIX}/root
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(CXX)
  list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
  message(FATAL_ERROR "configuring the plug-in failed (${result}):\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${PREFIX}/plugin-build
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
  message(FATAL_ERROR "building the plug-in against the installed headers failed (${result}):\n${output}")
endif()
set(plugin ${PREFIX}/plugin-build/libtzl_ext_invert.so)
if(NOT EXISTS ${plugin})
  message(FATAL_ERROR "no plug-in built at ${plugin}")
endif()

# The installed host lists its parameters and ports ...
execute_process(COMMAND ${PREFIX}/root/bin/tzl_host --parameters --ports ${plugin} "WIDTH=3"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result OR NOT output MATCHES "WIDTH" OR NOT output MATCHES "data" OR NOT output MATCHES "result")
  message(FATAL_ERROR "tzl_host --parameters --ports (${result}):\n${output}${errors}")
endif()

# ... and generates an inverter whose Verilog the simulator takes.
file(MAKE_DIRECTORY ${PREFIX}/work)
execute_process(COMMAND ${PREFIX}/root/bin/tzl_host ${plugin} "WIDTH=3,TZL_FILE=inv.v" data result
                WORKING_DIRECTORY ${PREFIX}/work
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(result OR NOT EXISTS ${PREFIX}/work/inv.v)
  message(FATAL_ERROR "generation with the out-of-tree plug-in failed (${result}):\n${output}${errors}")
endif()
file(WRITE ${PREFIX}/work/bench.v
"module bench;
  reg [2:0] d;
  wire [2:0] r;
  integer i;
  inv dut(.data(d), .result(r));
  initial begin
    for (i = 0; i < 8; i = i + 1) begin
      d = i;
      #1 if (r !== ~d) begin $display(\"FAIL %b -> %b\", d, r); $finish; end
    end
    $display(\"PASS\");
  end
endmodule
")
find_program(IVERILOG iverilog REQUIRED)
find_program(VVP vvp REQUIRED)
execute_process(COMMAND ${IVERILOG} -o ${PREFIX}/work/bench.vvp ${PREFIX}/work/bench.v ${PREFIX}/work/inv.v
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result)
  file(READ ${PREFIX}/work/inv.v text)
  message(FATAL_ERROR "iverilog rejected inv.v (${result}):\n${output}\n${text}")
endif()
execute_process(COMMAND ${VVP} -n ${PREFIX}/work/bench.vvp RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(result OR NOT output MATCHES "PASS")
  message(FATAL_ERROR "the generated inverter does not invert (${result}):\n${output}")
endif()

file(REMOVE_RECURSE ${PREFIX})
