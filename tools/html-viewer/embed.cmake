# Writes OUTPUT, a C++ source holding the SCRIPTS one after the other as one text (each followed by a
# new line) and the STYLE sheet, each with the SHA-256 of its bytes in hexadecimal: the page's
# Content-Security-Policy allows exactly these two by hash. They stand verbatim inside <script> and
# <style>, so neither may hold "</" (which could close the element) or "<!--" (which changes how a script
# element ends). SCRIPTS is separated by ",".
string(REPLACE "," ";" SCRIPTS "${SCRIPTS}")
set(text "")
foreach(script ${SCRIPTS})
  file(READ ${script} content)
  string(APPEND text "${content}\n")
endforeach()
file(READ ${STYLE} style)

function(check what content)
  string(TOLOWER "${content}" lower)
  foreach(needle "</" "<!--" "\r")
    string(FIND "${lower}" "${needle}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the viewer's ${what} holds \"${needle}\" (at byte ${at}), which cannot stand in the page")
    endif()
  endforeach()
endfunction()
check(scripts "${text}")
check(style "${style}")

# C++ bytes of a file, 32 a line, and its hash.
function(embed name file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
  string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){32})" "\\1\n" body "${body}")
  file(SHA256 ${file} hash)
  set(source "${source}extern const char ${name}[] = {\n${body}'\\0'};\n")
  string(APPEND source "extern const std::size_t ${name}Size = ${size};\n")
  string(APPEND source "extern const char ${name}Sha256[] = \"${hash}\";\n")
  set(source "${source}" PARENT_SCOPE)
endfunction()
file(WRITE ${OUTPUT}.js "${text}")
file(WRITE ${OUTPUT}.css "${style}")
set(source "#include <cstddef>\n// Generated from the viewer's scripts and style; do not edit.\n")
embed(QuarnTool_ViewerScript ${OUTPUT}.js)
embed(QuarnTool_ViewerStyle ${OUTPUT}.css)
file(WRITE ${OUTPUT} "${source}")
