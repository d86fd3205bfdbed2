#pragma once
// Cursor over a byte range that reads bits most significant first.
//
// The range may end in padding bytes (inflated sections carry four zero bytes): those are never
// consumed. Consuming a bit past the data throws PRCBase_Exception; PeekBits sees missing bits as 0.

#include <Base_ByteView.hxx>
#include <Base_Macros.hxx>

#include <algorithm>
#include <cstdint>
#include <cstring>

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
    if (static_cast<std::uint64_t>(count) > BitsLeft()) {
      ThrowPastEnd(static_cast<std::uint64_t>(count));
    }
    if (count > WindowBits) {
      if (count > 64) {
        // Wider than the result: the leading bits are consumed and dropped, the last 64 kept.
        myPosition += static_cast<std::uint64_t>(count - 64);
        count = 64;
      }
      return ReadLong(count);
    }
    const std::uint64_t r = Window() >> (64 - count);
    myPosition += static_cast<std::uint64_t>(count);
    return r;
  }

  // Decoders' fast path: the bits from the current position, the next one most significant. The
  // first WindowBits of them (all BitsLeft() of them when fewer remain) are the stream's; the rest
  // is unspecified. Advance moves on without a check: `count` must not exceed BitsLeft().
  static constexpr int WindowBits = 57;
  std::uint64_t Window() const
  {
    const std::uint64_t byte = myPosition >> 3;
    std::uint64_t word;
    if (byte + 8 <= static_cast<std::uint64_t>(myEnd - myData)) {
      std::memcpy(&word, myData + byte, 8);
      word = __builtin_bswap64(word);
    } else {
      word = TailWord(byte);
    }
    return word << (myPosition & 7);
  }
  void Advance(std::uint64_t count) { myPosition += count; }
  // For run decoders that keep the position in a local: the first byte and the readable bytes
  // (padding included) from it.
  const std::uint8_t* Bytes() const { return myData; }
  std::uint64_t ReadableBytes() const { return static_cast<std::uint64_t>(myEnd - myData); }

  // Decodes UnsignedIntegers (as PRCRM_AtomicDecompressor reads them) into `values` while a whole
  // window of data remains and each takes at most five groups; returns how many it decoded, at most
  // `count`. It never throws: what it leaves is for the general decoder, with its checks and messages.
  std::size_t ReadUnsignedRun(std::uint32_t* values, std::size_t count);

  // The next `count` bits (at most 64) without moving; bits past the data read as 0.
  std::uint64_t PeekBits(int count) const
  {
    if (count > 0 && count <= WindowBits && static_cast<std::uint64_t>(count) <= BitsLeft()) {
      return Window() >> (64 - count);
    }
    return PeekLong(count);
  }
  bool CheckBits(int count, std::uint64_t expected) const;
  void SkipBits(std::uint64_t count);
  // A copy at the current position (same end); this view then moves `count` bits on.
  PRCRM_BitView GetSubBitView(int count);

  void PrintNextBits(std::uint64_t count) const;
  void Find(std::uint64_t pattern, std::uint64_t width, bool skip);
  void Find(std::uint32_t value, bool skip);

  // Ends the data `bits` bits after its start, when it ended later and not before the current
  // position: the bytes after that stay readable as padding.
  void EndDataAt(std::uint64_t bits) { myDataBits = std::max(myPosition, std::min(myDataBits, bits)); }

  // Data bits not yet consumed.
  std::uint64_t BitsLeft() const { return myDataBits - myPosition; }
  // Bits consumed since the start of the data.
  std::uint64_t BitOffset() const { return myPosition; }
  std::uint32_t BitPosition() const { return static_cast<std::uint32_t>(myPosition & 7); }

  // Throws unless `count` elements of at least `minBitsEach` bits each can still follow.
  void CheckCount(std::uint64_t count, std::uint64_t minBitsEach = 1) const
  {
    if (minBitsEach != 0 && count > BitsLeft() / minBitsEach) {
      ThrowImplausibleCount(count, minBitsEach);
    }
  }

  [[noreturn]] void ThrowPastEnd(std::uint64_t wanted) const;
  [[noreturn]] void ThrowImplausibleCount(std::uint64_t count, std::uint64_t minBitsEach) const;

private:
  // The big-endian word at `byte` when fewer than eight bytes remain: missing bytes read as 0.
  std::uint64_t TailWord(std::uint64_t byte) const;
  std::uint64_t ReadLong(int count);
  // PeekBits beyond one window or past the data.
  std::uint64_t PeekLong(int count) const;

  const std::uint8_t* myData; // the first byte
  const std::uint8_t* myEnd;  // past the last readable byte (padding included)
  std::uint64_t myPosition;   // bits consumed from myData
  std::uint64_t myDataBits;   // bits of data (padding excluded)
};

} // namespace quarn::internal
