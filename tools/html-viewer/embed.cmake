# Writes OUTPUT, a C++ source holding the SCRIPTS one after the other as one byte array (with a new line
# between them), for the pages quarn writes. SCRIPTS is separated by ",".
string(REPLACE "," ";" SCRIPTS "${SCRIPTS}")
set(bytes "")
foreach(script ${SCRIPTS})
  file(READ ${script} hex HEX)
  string(APPEND bytes "${hex}0a")
endforeach()
string(LENGTH "${bytes}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${bytes}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){32})" "\\1\n" body "${body}")
file(WRITE ${OUTPUT} "#include <cstddef>\n// Generated from the viewer's scripts; do not edit.\nextern const char QuarnTool_ViewerScript[] = {\n${body}'\\0'};\nextern const std::size_t QuarnTool_ViewerScriptSize = ${size};\n")
