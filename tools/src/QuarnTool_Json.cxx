/*
 * Writes JSON straight to a stream, keeping only a stack of flags, one per open container, and
 * whether a key was just written. Values and keys pass through BeforeValue, which puts in the
 * commas. Begin and End calls must pair up, and inside an object a Key must precede each value.
 */
#include <QuarnTool_Json.hxx>

#include <Base_UTF16String.hxx>

#include <charconv>
#include <cmath>

namespace quarn::tool {

// Decides on the comma. In {"a": 1, "b": 2} the first key finds the flag true and clears it, the
// value 1 only uses up myAfterKey, and the second key finds the flag false and writes ", ". At top
// level there is no flag, hence no separator.
void QuarnTool_JsonWriter::BeforeValue()
{
  if (myAfterKey) {
    myAfterKey = false;
    return;
  }
  if (!myFirst.empty()) {
    if (!myFirst.back()) {
      myOut << ", ";
    }
    myFirst.back() = false;
  }
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::BeginObject()
{
  BeforeValue();
  myOut << '{';
  // Pushed after BeforeValue, which must still see the flag of the enclosing container.
  myFirst.push_back(true);
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::EndObject()
{
  myFirst.pop_back();
  myOut << '}';
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::BeginArray()
{
  BeforeValue();
  myOut << '[';
  myFirst.push_back(true);
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::EndArray()
{
  myFirst.pop_back();
  myOut << ']';
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Key(std::string_view key)
{
  BeforeValue();
  myOut << Escaped(key) << ": ";
  myAfterKey = true;
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Null()
{
  BeforeValue();
  myOut << "null";
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Bool(bool value)
{
  BeforeValue();
  myOut << (value ? "true" : "false");
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::String(std::string_view value)
{
  BeforeValue();
  myOut << Escaped(value);
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Unsigned(unsigned long long value)
{
  BeforeValue();
  myOut << value;
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Number(double value)
{
  if (!std::isfinite(value)) {
    // Null makes its own BeforeValue call; making one here first would add a stray comma.
    return Null();
  }
  BeforeValue();
  char text[32];
  // Negative zero equals 0.0 and so goes out as 0. to_chars adds no terminator, so the length
  // comes from result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value == 0.0 ? 0.0 : value);
  myOut.write(text, result.ptr - text);
  return *this;
}

QuarnTool_JsonWriter& QuarnTool_JsonWriter::Number(float value)
{
  if (!std::isfinite(value)) {
    return Null();
  }
  BeforeValue();
  char text[32];
  // Kept apart from the double overload: 0.1f gives 0.1 here, but widened to double it would give
  // 0.10000000149011612.
  const auto result = std::to_chars(text, text + sizeof text, value == 0.0f ? 0.0f : value);
  myOut.write(text, result.ptr - text);
  return *this;
}

// Control characters are escaped, and bytes that are not UTF-8 (error texts may carry anything) become
// U+FFFD, one per maximal subpart as the host decodes them, so that the document is always valid.
std::string QuarnTool_JsonWriter::Escaped(std::string_view text)
{
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      const Base_UTF8Sequence sequence = Base_DecodeUTF8(text, i);
      if (sequence.well_formed) {
        out.append(text.substr(i, sequence.length));
      } else {
        out += "\\ufffd";
      }
      i += sequence.length;
      continue;
    }
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (u < 0x20 || u == 0x7F) {
        out += "\\u00";
        out += hex[u >> 4];
        out += hex[u & 15];
      } else {
        out += c;
      }
    }
    ++i;
  }
  out += '"';
  return out;
}

} // namespace quarn::tool
