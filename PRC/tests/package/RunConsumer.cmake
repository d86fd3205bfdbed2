# ctest driver: installs the build tree into a fresh prefix, configures and builds the consumer
# project against it with find_package(Quarn), runs it on SAMPLE (files separated by |) and checks the
# figures it prints.
# Arguments: BUILD_DIR WORK_DIR SOURCE_DIR GENERATOR BUILD_TYPE CXX_COMPILER CXX_FLAGS SAMPLE EXPECTED
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel 4)
string(REPLACE "|" ";" samples "${SAMPLE}")
run(${WORK_DIR}/build/quarn_consumer ${samples})
string(REPLACE "|" ";" expected "${EXPECTED}")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the consumer printed\n${output}\nwithout: ${line}")
  endif()
endforeach()
message(STATUS "${output}")
