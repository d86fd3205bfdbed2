#pragma once
// Test-only writer of PRC bit streams: MSB first, with every value encoding of the reader.

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::internal::test {

class BitWriter
{
public:
  BitWriter& Bits(std::uint64_t value, int count);
  BitWriter& Boolean(bool value) { return Bits(value ? 1 : 0, 1); }
  BitWriter& Character(std::uint8_t value) { return Bits(value, 8); }
  BitWriter& Unsigned(std::uint32_t value);
  BitWriter& Integer(std::int32_t value) { return Unsigned(static_cast<std::uint32_t>(value)); }
  // Exact table values where one exists, else exponent code, sign and a literal mantissa.
  BitWriter& Double(double value);
  BitWriter& String(const std::string& value);
  BitWriter& NullString() { return Boolean(false); }
  BitWriter& Typed(std::uint32_t code) { return Unsigned(code); }
  // An explicit name (not "same as current").
  BitWriter& Name(const std::string& name) { return Boolean(false).String(name); }
  BitWriter& SameName() { return Boolean(true); }
  // Empty attributes and an explicit name: a ContentPRCBase.
  BitWriter& Content(const std::string& name = "") { return Unsigned(0).Name(name); }
  // A ContentPRCRefBase with the given name and zero identifiers.
  BitWriter& RefContent(const std::string& name = "") { return Content(name).Unsigned(0).Unsigned(0).Unsigned(0); }
  // User data of `bits` zero bits.
  BitWriter& UserData(std::uint32_t bits = 0);
  BitWriter& Append(const BitWriter& other);

  std::uint64_t BitCount() const { return myBits; }
  // The stream, its last byte filled with zero bits.
  const std::vector<std::uint8_t>& Bytes() const { return myBytes; }

private:
  std::vector<std::uint8_t> myBytes;
  std::uint64_t myBits = 0;
};

} // namespace quarn::internal::test
