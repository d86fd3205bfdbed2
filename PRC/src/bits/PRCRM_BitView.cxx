/*
 * Holds the slower paths of a bit cursor: setup, reads and peeks that one 64-bit window cannot
 * serve, bulk integer decoding, pattern search and the errors. The view keeps only pointers into
 * the caller's bytes, so those must outlive it and its copies. Operations that must not move the
 * cursor work on a copy, which is cheap because the bytes are shared. Moves are checked against
 * the remaining data beforehand, since BitsLeft is an unsigned subtraction that would wrap if the
 * position passed the end.
 */
#include <PRCRM_BitView.hxx>

#include <PRCBase_Exception.hxx>

#include <iostream>
#include <string>

namespace quarn::internal {

PRCRM_BitView::PRCRM_BitView(const Base_ByteView& bytes, bool skipLeadingZeros, std::size_t paddingBytes)
    : myData(bytes.begin), myEnd(bytes.end), myPosition(0), myDataBits(0)
{
  const std::size_t size = bytes.Size();
  // Padding larger than the range gives an empty view instead of a wrapped size.
  const std::size_t dataBytes = paddingBytes < size ? size - paddingBytes : 0;
  myDataBits = static_cast<std::uint64_t>(dataBytes) * 8;
  // The test for a nonzero first byte is what lets the loop end; a zero first byte leaves the
  // position at 0. For 0x13 (00010011) reading starts at bit 3.
  if (skipLeadingZeros && size > 0 && myData[0] != 0 && myDataBits > 0) {
    std::uint32_t zeros = 0;
    while (!(myData[0] & (0x80u >> zeros))) {
      ++zeros;
    }
    myPosition = zeros;
  }
}

std::uint64_t PRCRM_BitView::TailWord(std::uint64_t byte) const
{
  const auto size = static_cast<std::uint64_t>(myEnd - myData);
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i) {
    word <<= 8;
    // The size includes padding, so real padding bytes are used before zeros are made up. With 10
    // bytes and `byte` 5, bytes 5 to 9 fill the top 40 bits and the low 24 are 0.
    if (byte + static_cast<std::uint64_t>(i) < size) {
      word |= myData[byte + static_cast<std::uint64_t>(i)];
    }
  }
  return word;
}

// 58 to 64 bits, already known to be there: two reads from the window.
std::uint64_t PRCRM_BitView::ReadLong(int count)
{
  const std::uint64_t high = Window() >> 32;
  myPosition += 32;
  // Between 26 and 32, so both shifts below stay under 64 and each half fits in one window. A
  // count of 60 reads 32 bits, then 28.
  const int rest = count - 32;
  const std::uint64_t low = Window() >> (64 - rest);
  myPosition += static_cast<std::uint64_t>(rest);
  return (high << rest) | low;
}

std::uint64_t PRCRM_BitView::PeekLong(int count) const
{
  if (count <= 0) {
    return 0;
  }
  if (count > 64) {
    count = 64;
  }
  const std::uint64_t left = BitsLeft();
  if (static_cast<std::uint64_t>(count) <= left) {
    PRCRM_BitView copy(*this);
    return copy.ReadBits(count);
  }
  const int present = static_cast<int>(left);
  PRCRM_BitView copy(*this);
  const std::uint64_t head = copy.ReadBits(present);
  return head << (count - present);
}

// Reads instead of peeking, so too few remaining bits throw rather than return false.
bool PRCRM_BitView::CheckBits(int count, std::uint64_t expected) const
{
  PRCRM_BitView copy(*this);
  return copy.ReadBits(count) == expected;
}

void PRCRM_BitView::SkipBits(std::uint64_t count)
{
  // Comparing with the remaining bits, not adding to the position first, keeps a huge count from
  // overflowing.
  if (count > BitsLeft()) {
    ThrowPastEnd(count);
  }
  myPosition += count;
}

std::size_t PRCRM_BitView::ReadUnsignedRun(std::uint32_t* values, std::size_t count)
{
  // Locals: the stores to `values` cannot move the view, so the loop keeps it in registers.
  const std::uint8_t* const data = myData;
  const auto bytes = static_cast<std::uint64_t>(myEnd - myData);
  const std::uint64_t dataBits = myDataBits;
  std::uint64_t position = myPosition;
  std::size_t done = 0;
  // Groups of a continuation bit and a byte, least significant byte first; continuation bits at
  // window bits 63, 54, 45, 36, 27 and 18; a fifth byte is consumed but cannot change the value.
  while (done < count && position + WindowBits <= dataBits && (position >> 3) + 8 <= bytes) {
    std::uint64_t w;
    std::memcpy(&w, data + (position >> 3), 8);
    // The swap puts the first byte on top and the shift drops bits already consumed, leaving at
    // least 57 valid bits; five groups and their stop bit need 46.
    w = __builtin_bswap64(w) << (position & 7);
    if ((w >> 63) == 0) {
      values[done++] = 0;
      position += 1;
      continue;
    }
    // The bits 1 00000101 1 00000001 0 give 5 + (1 << 8) = 261 and take 19 bits.
    std::uint32_t value = static_cast<std::uint32_t>((w >> 55) & 0xFFu);
    if (((w >> 54) & 1u) == 0) {
      values[done++] = value;
      position += 10;
      continue;
    }
    value |= static_cast<std::uint32_t>((w >> 46) & 0xFFu) << 8;
    if (((w >> 45) & 1u) == 0) {
      values[done++] = value;
      position += 19;
      continue;
    }
    value |= static_cast<std::uint32_t>((w >> 37) & 0xFFu) << 16;
    if (((w >> 36) & 1u) == 0) {
      values[done++] = value;
      position += 28;
      continue;
    }
    value |= static_cast<std::uint32_t>((w >> 28) & 0xFFu) << 24;
    if (((w >> 27) & 1u) == 0) {
      values[done++] = value;
      position += 37;
      continue;
    }
    if (((w >> 18) & 1u) == 0) {
      values[done++] = value;
      position += 46;
      continue;
    }
    // The position still stands at the start of this value, so the general decoder can read it
    // whole.
    break; // six groups or more
  }
  myPosition = position;
  return done;
}

PRCRM_BitView PRCRM_BitView::GetSubBitView(int count)
{
  PRCRM_BitView sub(*this);
  // A count of zero or less leaves this view in place; one past the data throws.
  if (count > 0) {
    SkipBits(static_cast<std::uint64_t>(count));
  }
  return sub;
}

void PRCRM_BitView::PrintNextBits(std::uint64_t count) const
{
  PRCRM_BitView copy(*this);
  for (std::uint64_t i = 1; i <= count; ++i) {
    const bool bit = copy.BitsLeft() > 0 ? copy.ReadBits(1) != 0 : false;
    std::cout << bit;
    if (i % 8 == 0) {
      std::cout << ' ';
    }
  }
  std::cout << std::endl;
}

// Tries each bit offset in turn, not just byte boundaries. On a match it prints the bits before
// the pattern, and `skip` moves the view to the pattern's first bit, not past it.
void PRCRM_BitView::Find(std::uint64_t pattern, std::uint64_t width, bool skip)
{
  if (width > 64) {
    width = 64;
  }
  PRCRM_BitView candidate(*this);
  std::uint64_t k = 0;
  // Bounded by the data: when the pattern is absent, nothing is printed and the view stays.
  while (candidate.BitsLeft() >= width) {
    if (candidate.PeekBits(static_cast<int>(width)) == pattern) {
      PrintNextBits(k);
      if (skip) {
        SkipBits(k);
      }
      return;
    }
    candidate.SkipBits(1);
    ++k;
  }
}

void PRCRM_BitView::Find(std::uint32_t value, bool skip)
{
  if (value == 0) {
    Find(1, 1, skip);
    return;
  }
  std::uint64_t pattern = 0;
  std::uint64_t width = 0;
  std::uint32_t rest = value;
  while (rest != 0) {
    // Builds the coding that ReadUnsignedRun decodes, low byte first: 261 becomes 1 00000101 1
    // 00000001, and the closing 0 makes 19 bits. Four bytes give 37 bits, within the 64-bit
    // pattern.
    pattern = (pattern << 9) | 0x100u | (rest & 0xFFu);
    width += 9;
    rest >>= 8;
  }
  pattern <<= 1;
  width += 1;
  Find(pattern, width, skip);
}

void PRCRM_BitView::ThrowPastEnd(std::uint64_t wanted) const
{
  throw PRCBase_Exception("PRC bit stream: " + std::to_string(wanted) + " bits wanted at bit " +
                          std::to_string(BitOffset()) + " but only " + std::to_string(BitsLeft()) +
                          " bits of data remain");
}

void PRCRM_BitView::ThrowImplausibleCount(std::uint64_t count, std::uint64_t minBitsEach) const
{
  throw PRCBase_Exception("PRC bit stream: a count of " + std::to_string(count) + " at bit " +
                          std::to_string(BitOffset()) + " cannot fit in the " + std::to_string(BitsLeft()) +
                          " bits that remain (at least " + std::to_string(minBitsEach) + " bits each)");
}

} // namespace quarn::internal
