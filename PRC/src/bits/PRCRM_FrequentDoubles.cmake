# Writes the frequent-doubles table as C++ source: the build runs it whenever the table file changes,
#   cmake -DTABLE=PRCRM_FrequentDoubles.tsv -DOUTPUT=PRCRM_FrequentDoubles.cxx -P PRCRM_FrequentDoubles.cmake
# The table file holds a header line, then one line a code, ordered by code length, of tab-separated
# fields: kind (0 exact value; 1 exact value and a sign bit; 2 exponent field, then a sign bit and a
# mantissa), code length, code (its bits as a number, the first bit most significant) and the value's
# IEEE 754 pattern in 16 upper-case hexadecimal digits.

if(NOT TABLE OR NOT OUTPUT)
  message(FATAL_ERROR "PRCRM_FrequentDoubles.cmake: give -DTABLE=<table file> and -DOUTPUT=<source file>")
endif()
file(STRINGS ${TABLE} lines)
list(POP_FRONT lines header)
if(NOT header STREQUAL "kind\tcode_length\tcode\tvalue_hex")
  message(FATAL_ERROR "${TABLE}: the first line is not the header kind, code_length, code, value_hex")
endif()
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  math(EXPR count "${count} + 1")
  if(NOT line MATCHES "^([012])\t([0-9]+)\t([0-9]+)\t([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F])$")
    math(EXPR number "${count} + 1")
    message(FATAL_ERROR "${TABLE}:${number}: malformed line: ${line}")
  endif()
  string(APPEND rows "  {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, 0x${CMAKE_MATCH_4}ULL},\n")
endforeach()

file(WRITE ${OUTPUT} "\
// Generated from PRCRM_FrequentDoubles.tsv by PRCRM_FrequentDoubles.cmake: the prefix-code table of
// frequent doubles and exponents, ordered by code length. Edit the table, not this file.

#include <PRCRM_FrequentDoubles.hxx>

namespace quarn::internal {

static_assert(PRCRM_FrequentDoubleCount == ${count}, \"PRCRM_FrequentDoubles.tsv has ${count} codes\");

// clang-format off
const PRCRM_FrequentDouble PRCRM_FrequentDoubles[PRCRM_FrequentDoubleCount] = {
${rows}};
// clang-format on

} // namespace quarn::internal
")
