#include <QuarnTool_Json.hxx>

#include <charconv>
#include <cmath>

namespace quarn::tool {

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
    return Null();
  }
  BeforeValue();
  char text[32];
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
  const auto result = std::to_chars(text, text + sizeof text, value == 0.0f ? 0.0f : value);
  myOut.write(text, result.ptr - text);
  return *this;
}

namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (at + length > text.size()) {
    return 0;
  }
  if (byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

} // namespace

// Control characters are escaped, and bytes that are not UTF-8 (error texts may carry anything) become
// U+FFFD, so that the document is always valid.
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
      const std::size_t length = SequenceLength(text, i);
      if (length == 0) {
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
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
