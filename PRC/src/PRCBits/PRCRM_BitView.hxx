#pragma once
// Cursor over a byte range that reads bits most significant first.
//
// The range may end in padding bytes (inflated sections carry four zero bytes): those are never
// consumed. Consuming a bit past the data throws PRCBase_Exception; PeekBits sees missing bits as 0.

#include <Base_ByteView.hxx>
#include <Base_Macros.hxx>

#include <cstdint>

namespace quarn::internal {

class QUARN_EXPORT PRCRM_BitView
{
public:
  // `skipLeadingZeros` starts at the first 1 bit of the first byte; `paddingBytes` at the end of
  // `bytes` are not data.
  explicit PRCRM_BitView(const Base_ByteView& bytes, bool skipLeadingZeros = false, std::size_t paddingBytes = 0);

  std::uint64_t ReadBits(int count)
  {
    if (count <= 0) {
      return 0;
    }
    if (static_cast<std::uint64_t>(count) > myBitsLeft) {
      ThrowPastEnd(static_cast<std::uint64_t>(count));
    }
    myBitsLeft -= static_cast<std::uint64_t>(count);
    const std::uint32_t available = 8 - myBitPosition;
    if (static_cast<std::uint32_t>(count) < available) {
      const std::uint64_t r = static_cast<std::uint8_t>(myCurrent << myBitPosition) >> (8 - count);
      myBitPosition += static_cast<std::uint32_t>(count);
      return r;
    }
    std::uint64_t r = myCurrent & (0xFFu >> myBitPosition);
    int rest = count - static_cast<int>(available);
    LoadNext();
    while (rest >= 8) {
      r = (r << 8) | myCurrent;
      LoadNext();
      rest -= 8;
    }
    if (rest > 0) {
      r = (r << rest) | (myCurrent >> (8 - rest));
    }
    myBitPosition = static_cast<std::uint32_t>(rest);
    return r;
  }

  // The next `count` bits (at most 64) without moving; bits past the data read as 0.
  std::uint64_t PeekBits(int count) const;
  bool CheckBits(int count, std::uint64_t expected) const;
  void SkipBits(std::uint64_t count);
  // A copy at the current position (same end); this view then moves `count` bits on.
  PRCRM_BitView GetSubBitView(int count);

  void PrintNextBits(std::uint64_t count) const;
  void Find(std::uint64_t pattern, std::uint64_t width, bool skip);
  void Find(std::uint32_t value, bool skip);

  // Data bits not yet consumed.
  std::uint64_t BitsLeft() const { return myBitsLeft; }
  // Bits consumed since the start of the data.
  std::uint64_t BitOffset() const { return myDataBits - myBitsLeft; }
  std::uint32_t BitPosition() const { return myBitPosition; }

  // Throws unless `count` elements of at least `minBitsEach` bits each can still follow.
  void CheckCount(std::uint64_t count, std::uint64_t minBitsEach = 1) const
  {
    if (minBitsEach != 0 && count > myBitsLeft / minBitsEach) {
      ThrowImplausibleCount(count, minBitsEach);
    }
  }

  [[noreturn]] void ThrowPastEnd(std::uint64_t wanted) const;
  [[noreturn]] void ThrowImplausibleCount(std::uint64_t count, std::uint64_t minBitsEach) const;

private:
  void LoadNext()
  {
    if (myNext < myEnd) {
      myCurrent = *myNext++;
    } else {
      myCurrent = 0;
    }
  }

  const std::uint8_t* myNext;
  const std::uint8_t* myEnd;
  std::uint8_t myCurrent;
  std::uint32_t myBitPosition;
  std::uint64_t myBitsLeft;
  std::uint64_t myDataBits;
};

} // namespace quarn::internal
