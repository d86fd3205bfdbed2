# Generates SWIG's managed proxies for QuarnPRC.i and compiles them with a test client; SWIG's C++
# wrapper is written aside and deleted: the natives the proxies call are QuarnPRC's own.
#   -DLANGUAGE=java|csharp -DSWIG=... -DINTERFACE=... -DCLIENT=... -DOUT=...
#   java: -DJAVAC=...     csharp: -DMCS=...
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/generated")
if(LANGUAGE STREQUAL "java")
  set(swig_language -java -package quarn)
  set(extension java)
else()
  set(swig_language -csharp -namespace quarn)
  set(extension cs)
endif()
execute_process(
  COMMAND "${SWIG}" -c++ ${swig_language} -outdir "${OUT}/generated" -o "${OUT}/unused_wrap.cxx" "${INTERFACE}"
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${OUT}/unused_wrap.cxx")
file(GLOB generated "${OUT}/generated/*.${extension}")
if(NOT generated)
  message(FATAL_ERROR "SWIG generated no ${extension} sources from ${INTERFACE}")
endif()
if(LANGUAGE STREQUAL "java")
  # The generated QuarnPRCJNI's header goes to headers/, where the build checks it against ours.
  execute_process(
    COMMAND "${JAVAC}" -Xlint:all,-removal,-deprecation -d "${OUT}/classes" -h "${OUT}/headers" ${generated} "${CLIENT}"
    COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND "${MCS}" -nologo "-out:${OUT}/ProxiesTest.exe" ${generated} "${CLIENT}"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
