/*
 * Packs values into a byte vector bit by bit, most significant bit first. Bits is the one method
 * here that changes the buffer, and the longer encodings are built from it, so byte vector and bit
 * count stay in step. The methods return the writer, so chained calls appear in stream order.
 */
#include <PRCTest_BitWriter.hxx>

#include <PRCRM_FrequentDoubles.hxx>

#include <cstring>
#include <stdexcept>

namespace quarn::internal::test {

BitWriter& BitWriter::Bits(std::uint64_t value, int count)
{
  for (int i = count - 1; i >= 0; --i) {
    const bool bit = (value >> i) & 1u;
    // A byte is added at counts 0, 8, 16, so unused low bits stay zero.
    if (myBits % 8 == 0) {
      myBytes.push_back(0);
    }
    if (bit) {
      myBytes.back() |= static_cast<std::uint8_t>(0x80u >> (myBits % 8));
    }
    ++myBits;
  }
  return *this;
}

BitWriter& BitWriter::Unsigned(std::uint32_t value)
{
  // Low byte first, each behind a 1 bit: 300 gives 1, 0x2C, 1, 0x01, 0. Zero is the lone 0 bit.
  while (value != 0) {
    Bits(1, 1);
    Bits(value & 0xFFu, 8);
    value >>= 8;
  }
  return Bits(0, 1);
}

BitWriter& BitWriter::Double(double value)
{
  std::uint64_t pattern = 0;
  std::memcpy(&pattern, &value, sizeof pattern);
  const std::uint64_t sign = pattern >> 63;
  const std::uint64_t magnitude = pattern & ~(std::uint64_t(1) << 63);
  // Only +0.0 matches; -0.0 has its sign bit set and goes on.
  if (pattern == 0) {
    const PRCRM_FrequentDouble& zero = PRCRM_FrequentDoubles[0];
    return Bits(zero.code, static_cast<int>(zero.code_length));
  }
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    if (e.kind == 1 && e.value == magnitude) {
      Bits(e.code, static_cast<int>(e.code_length));
      return Bits(sign, 1);
    }
  }
  const std::uint64_t exponent = (magnitude >> 52) & 0x7FFu;
  for (const PRCRM_FrequentDouble& e : PRCRM_FrequentDoubles) {
    if (e.kind == 2 && ((e.value >> 52) & 0x7FFu) == exponent) {
      Bits(e.code, static_cast<int>(e.code_length));
      Bits(sign, 1);
      const std::uint64_t mantissa = magnitude & ((std::uint64_t(1) << 52) - 1);
      // A power of two without an exact entry ends here.
      if (mantissa == 0 && exponent != 0x7FF) {
        return Bits(0, 1);
      }
      Bits(1, 1);
      // Four bits, then six bytes, make the 52 mantissa bits.
      Bits((magnitude >> 48) & 0xFu, 4);
      for (int i = 2; i < 8; ++i) {
        Bits(1, 1);
        Bits((magnitude >> (56 - 8 * i)) & 0xFFu, 8);
      }
      return *this;
    }
  }
  throw std::logic_error("no table entry for the exponent");
}

BitWriter& BitWriter::String(const std::string& value)
{
  Bits(1, 1);
  Unsigned(static_cast<std::uint32_t>(value.size()));
  for (char c : value) {
    Character(static_cast<std::uint8_t>(c));
  }
  return *this;
}

BitWriter& BitWriter::UserData(std::uint32_t bits)
{
  Unsigned(bits);
  for (std::uint32_t i = 0; i < bits; ++i) {
    Bits(0, 1);
  }
  return *this;
}

BitWriter& BitWriter::Append(const BitWriter& other)
{
  // Copying single bits lets the other stream start in mid-byte.
  for (std::uint64_t i = 0; i < other.myBits; ++i) {
    Bits((other.myBytes[i / 8] >> (7 - i % 8)) & 1u, 1);
  }
  return *this;
}

} // namespace quarn::internal::test
