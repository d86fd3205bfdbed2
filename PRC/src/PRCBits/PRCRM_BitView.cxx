/*
 * Moves, peeks and searches in a bit cursor whose state is the current byte, the bit position
 * inside it, the next byte to load and the count of data bits left. Methods that only look work on
 * a copy, so the view itself moves only in SkipBits and in the calls that use it. The count of
 * bits left, not the byte pointer, decides where the data ends.
 */
#include <PRCRM_BitView.hxx>

#include <PRCBase_Exception.hxx>

#include <iostream>
#include <string>

namespace quarn::internal {

PRCRM_BitView::PRCRM_BitView(const Base_ByteView& bytes, bool skipLeadingZeros, std::size_t paddingBytes)
    : myNext(bytes.begin), myEnd(bytes.end), myCurrent(0), myBitPosition(0), myBitsLeft(0), myDataBits(0)
{
  const std::size_t size = bytes.Size();
  const std::size_t dataBytes = paddingBytes < size ? size - paddingBytes : 0;
  myDataBits = static_cast<std::uint64_t>(dataBytes) * 8;
  myBitsLeft = myDataBits;
  LoadNext();
  // A zero byte must stay out of the loop, which ends only at a 1 bit. A first byte of 0x13 has
  // three leading zeros, so reading starts at bit position 3 and those bits count as consumed.
  if (skipLeadingZeros && myCurrent != 0 && myBitsLeft > 0) {
    std::uint32_t zeros = 0;
    while (!(myCurrent & (0x80u >> zeros))) {
      ++zeros;
    }
    myBitPosition = zeros;
    myBitsLeft -= zeros;
  }
}

std::uint64_t PRCRM_BitView::PeekBits(int count) const
{
  if (count <= 0) {
    return 0;
  }
  if (count > 64) {
    count = 64;
  }
  PRCRM_BitView copy(*this);
  if (static_cast<std::uint64_t>(count) <= myBitsLeft) {
    return copy.ReadBits(count);
  }
  // The bits present move to the top of the result: with 22 wanted and 10 left, they are shifted
  // up by 12.
  const int present = static_cast<int>(myBitsLeft);
  const std::uint64_t head = copy.ReadBits(present);
  return head << (count - present);
}

bool PRCRM_BitView::CheckBits(int count, std::uint64_t expected) const
{
  // Unlike PeekBits, this throws when fewer than `count` bits remain.
  PRCRM_BitView copy(*this);
  return copy.ReadBits(count) == expected;
}

void PRCRM_BitView::SkipBits(std::uint64_t count)
{
  if (count == 0) {
    return;
  }
  if (count > myBitsLeft) {
    ThrowPastEnd(count);
  }
  myBitsLeft -= count;
  const std::uint64_t total = myBitPosition + count;
  const std::uint64_t bytes = total / 8;
  myBitPosition = static_cast<std::uint32_t>(total % 8);
  if (bytes > 0) {
    // myNext already points past the current byte, hence the step of bytes - 1 before loading.
    // From bit position 5, skipping 14 makes 19: two bytes on, bit position 3.
    const std::uint64_t available = static_cast<std::uint64_t>(myEnd - myNext);
    if (bytes - 1 < available) {
      myNext += bytes - 1;
      myCurrent = *myNext++;
    } else {
      myNext = myEnd;
      myCurrent = 0;
    }
  }
}

PRCRM_BitView PRCRM_BitView::GetSubBitView(int count)
{
  PRCRM_BitView sub(*this);
  if (count > 0) {
    SkipBits(static_cast<std::uint64_t>(count));
  }
  return sub;
}

void PRCRM_BitView::PrintNextBits(std::uint64_t count) const
{
  PRCRM_BitView copy(*this);
  for (std::uint64_t i = 1; i <= count; ++i) {
    const bool bit = copy.myBitsLeft > 0 ? copy.ReadBits(1) != 0 : false;
    std::cout << bit;
    if (i % 8 == 0) {
      std::cout << ' ';
    }
  }
  std::cout << std::endl;
}

void PRCRM_BitView::Find(std::uint64_t pattern, std::uint64_t width, bool skip)
{
  if (width > 64) {
    width = 64;
  }
  PRCRM_BitView candidate(*this);
  std::uint64_t k = 0;
  // Bounded by the data: when the pattern is absent, nothing is printed and the view stays.
  while (candidate.myBitsLeft >= width) {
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
  // Spells the value as the stream stores it: a 1 bit before each byte, lowest byte first, then a
  // closing 0 bit. 300 (0x12C) becomes 1 00101100 1 00000001 0, 19 bits wide; four bytes take 37,
  // within the 64 that can be compared.
  while (rest != 0) {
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
                          std::to_string(BitOffset()) + " but only " + std::to_string(myBitsLeft) +
                          " bits of data remain");
}

void PRCRM_BitView::ThrowImplausibleCount(std::uint64_t count, std::uint64_t minBitsEach) const
{
  throw PRCBase_Exception("PRC bit stream: a count of " + std::to_string(count) + " at bit " +
                          std::to_string(BitOffset()) + " cannot fit in the " + std::to_string(myBitsLeft) +
                          " bits that remain (at least " + std::to_string(minBitsEach) + " bits each)");
}

} // namespace quarn::internal
