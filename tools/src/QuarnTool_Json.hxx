#pragma once
// A streaming JSON writer: values go out as they are given, so that a document of any depth is written
// without recursion. Commas and nesting are tracked; the caller pairs Begin and End.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::tool {

class QuarnTool_JsonWriter
{
public:
  explicit QuarnTool_JsonWriter(std::ostream& out) : myOut(out) {}

  QuarnTool_JsonWriter& BeginObject();
  QuarnTool_JsonWriter& EndObject();
  QuarnTool_JsonWriter& BeginArray();
  QuarnTool_JsonWriter& EndArray();
  // Inside an object: the key of the next value.
  QuarnTool_JsonWriter& Key(std::string_view key);

  QuarnTool_JsonWriter& Null();
  QuarnTool_JsonWriter& Bool(bool value);
  QuarnTool_JsonWriter& String(std::string_view value);
  QuarnTool_JsonWriter& Unsigned(unsigned long long value);
  // The shortest text that reads back as the same value; null when not finite.
  QuarnTool_JsonWriter& Number(double value);
  // The shortest text that reads back as the same single-precision value (colours are floats).
  QuarnTool_JsonWriter& Number(float value);

  std::size_t Depth() const { return myFirst.size(); }

  static std::string Escaped(std::string_view text);

private:
  void BeforeValue();

  std::ostream& myOut;
  std::vector<bool> myFirst; // per open container: nothing written in it yet
  bool myAfterKey = false;
};

} // namespace quarn::tool
