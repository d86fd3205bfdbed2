#include <PRCRM_AtomicDecompressor.hxx>

#include <PRCRM_FrequentDoubles.hxx>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace quarn::internal {

namespace {

// Two-level lookup over the next 22 bits: the first 11 bits pick either the entry itself (codes of
// up to 11 bits) or a second-level table indexed by the following 11 bits. Yields the same entry as
// the linear walk because the code is complete and prefix-free.
class DoubleCodeTable
{
public:
  static constexpr int FirstBits = 11;
  static constexpr int TotalBits = 22;
  static constexpr std::uint16_t NoEntry = 0xFFFF;
  static constexpr std::uint64_t SignAndExponent = 0xFFF0000000000000u;

  DoubleCodeTable()
  {
    myFirst.fill(Slot{NoEntry, NoEntry});
    for (int i = 0; i < PRCRM_FrequentDoubleCount; ++i) {
      const PRCRM_FrequentDouble& e = PRCRM_FrequentDoubles[i];
      const int length = static_cast<int>(e.code_length);
      if (length <= FirstBits) {
        const std::uint32_t first = e.code << (FirstBits - length);
        const std::uint32_t span = 1u << (FirstBits - length);
        for (std::uint32_t k = 0; k < span; ++k) {
          if (myFirst[first + k].entry == NoEntry && myFirst[first + k].sub == NoEntry) {
            myFirst[first + k].entry = static_cast<std::uint16_t>(i);
          }
        }
      } else {
        const std::uint32_t prefix = e.code >> (length - FirstBits);
        Slot& slot = myFirst[prefix];
        if (slot.entry != NoEntry) {
          continue; // shadowed by a shorter code: never reached by the linear walk either
        }
        if (slot.sub == NoEntry) {
          slot.sub = static_cast<std::uint16_t>(mySecond.size());
          mySecond.emplace_back();
          mySecond.back().fill(NoEntry);
        }
        auto& second = mySecond[slot.sub];
        const int low = length - FirstBits;
        const std::uint32_t start = (e.code & ((1u << low) - 1)) << (TotalBits - length);
        const std::uint32_t span = 1u << (TotalBits - length);
        for (std::uint32_t k = 0; k < span; ++k) {
          if (second[start + k] == NoEntry) {
            second[start + k] = static_cast<std::uint16_t>(i);
          }
        }
      }
    }
    for (std::size_t k = 0; k < myRun.size(); ++k) {
      myRun[k] = RunEntry{0, 0, 0, 0};
      if (myFirst[k].entry != NoEntry && PRCRM_FrequentDoubles[myFirst[k].entry].kind == 2) {
        const PRCRM_FrequentDouble& e = PRCRM_FrequentDoubles[myFirst[k].entry];
        myRun[k] = RunEntry{e.value & SignAndExponent, std::uint64_t(1) << 62, e.code_length, e.code_length + 2};
      }
    }
  }

  // The first level flattened for the run decoder's common case, a kind-2 code of at most FirstBits
  // bits: `high` is the pattern's sign and exponent (the bits a mantissa keeps), `flag` the
  // mantissa flag in the window shifted by `length` (0 for every other code, which takes the full
  // lookup), `header` the code, the sign and the flag.
  struct RunEntry {
    std::uint64_t high;
    std::uint64_t flag;
    std::uint32_t length;
    std::uint32_t header;
  };
  const RunEntry* RunEntries() const { return myRun.data(); }

  const PRCRM_FrequentDouble& Lookup(std::uint32_t next22) const
  {
    const Slot& slot = myFirst[next22 >> (TotalBits - FirstBits)];
    if (slot.entry != NoEntry) {
      return PRCRM_FrequentDoubles[slot.entry];
    }
    return PRCRM_FrequentDoubles[mySecond[slot.sub][next22 & ((1u << (TotalBits - FirstBits)) - 1)]];
  }

private:
  struct Slot {
    std::uint16_t entry;
    std::uint16_t sub;
  };
  std::array<Slot, 1u << FirstBits> myFirst;
  std::vector<std::array<std::uint16_t, 1u << (TotalBits - FirstBits)>> mySecond;
  std::array<RunEntry, 1u << FirstBits> myRun;
};

const DoubleCodeTable& CodeTable()
{
  static const DoubleCodeTable table; // thread-safe one-time initialisation
  return table;
}

constexpr std::uint64_t SignBit = std::uint64_t(1) << 63;

// The mantissa of a kind-2 double takes at most 4 + 5 * 9 + 12 bits.
constexpr std::uint64_t MantissaBitsMax = 61;

// The 64 bits from bit `position` of `data`, the first most significant; the last seven may be
// zeros instead of the stream's. The eight bytes from position / 8 must be readable.
inline std::uint64_t WindowAt(const std::uint8_t* data, std::uint64_t position)
{
  std::uint64_t word;
  std::memcpy(&word, data + (position >> 3), 8);
  return __builtin_bswap64(word) << (position & 7);
}

// Flags of six literal mantissa bytes in a window: 54 bits, each byte after its flag.
constexpr std::uint64_t LiteralFlags = (std::uint64_t(1) << 63) | (std::uint64_t(1) << 54) | (std::uint64_t(1) << 45) |
                                       (std::uint64_t(1) << 36) | (std::uint64_t(1) << 27) | (std::uint64_t(1) << 18);

// The six bytes after the flags of LiteralFlags, first most significant, in the low 48 bits.
inline std::uint64_t LiteralBytes(std::uint64_t bits)
{
  // Byte j (0 last) at bits 9j to 9j + 7: pairs joined into 16 bits at 0, 18 and 36, then packed.
  const std::uint64_t x = bits >> 10;
  constexpr std::uint64_t Low = 0xFFull | (0xFFull << 18) | (0xFFull << 36);
  const std::uint64_t y = (x & Low) | ((x >> 1) & (Low << 8));
  return (y & 0xFFFFull) | ((y >> 2) & (0xFFFFull << 16)) | ((y >> 4) & (0xFFFFull << 32));
}

// The mantissa decoded from a register refilled from the data, the same steps as the bit-by-bit
// path in ReadValue with the bytes kept in an integer: byte i - c is found c - 1 bytes up from the
// last one, and a distance reaching before byte 0 finds the zeros above it. `bits` holds the
// `available` bits from `position`, which moves past the mantissa; the windows loaded on the way
// (at most MantissaBitsMax on) must be readable and the mantissa must lie in the data.
std::uint64_t ReadMantissaAt(const std::uint8_t* data, std::uint64_t& position, std::uint64_t pattern,
                             std::uint64_t bits, int available)
{
  const auto take = [&](int count) {
    if (count > available) {
      bits = WindowAt(data, position);
      available = PRCRM_BitView::WindowBits;
    }
    const auto r = bits >> (64 - count);
    bits <<= count;
    available -= count;
    position += static_cast<std::uint64_t>(count);
    return r;
  };
  // Copies of the last byte, 0 to 6 of them.
  static constexpr std::uint64_t Repeat[7] = {0, 0x01, 0x0101, 0x010101, 0x01010101, 0x0101010101, 0x010101010101};
  std::uint64_t r = ((pattern >> 48) & ~std::uint64_t(0xF)) | take(4); // bytes 0 and 1
  // Most mantissas of real coordinates are six literal bytes: 54 bits whose flags are all 1.
  if (available < 54) {
    bits = WindowAt(data, position);
    available = PRCRM_BitView::WindowBits;
  }
  if ((bits & LiteralFlags) == LiteralFlags) {
    position += 54;
    return (r << 48) | LiteralBytes(bits);
  }
  int i = 2;
  for (; i < 8; ++i) {
    const std::uint64_t head = take(4); // the literal flag and three bits of either form
    if (head & 8u) {
      r = (r << 8) | ((head & 7u) << 5) | take(5);
    } else if (head == 0) {
      const int n = 8 - i;
      r = (r << (8 * n)) | ((r & 0xFF) * Repeat[n]);
      break;
    } else if (head == 6) {
      const int n = 7 - i;
      r = (r << (8 * n)) | ((r & 0xFF) * Repeat[n]);
      r = (r << 8) | take(8);
      break;
    } else if (head == 7) {
      r <<= 8;
    } else {
      r = (r << 8) | ((r >> (8 * (head - 1))) & 0xFF);
    }
  }
  return r;
}

} // namespace

void PRCRM_AtomicDecompressor::ReadValue(PRCRM_BitView& view, double& value)
{
  static const DoubleCodeTable& table = CodeTable();
  std::uint64_t pattern;
  bool mantissa;
  if (view.BitsLeft() >= PRCRM_BitView::WindowBits) {
    // The code, the sign and the mantissa flag (at most 24 bits) from one window.
    const std::uint64_t w = view.Window();
    const PRCRM_FrequentDouble& entry =
        table.Lookup(static_cast<std::uint32_t>(w >> (64 - DoubleCodeTable::TotalBits)));
    const std::uint32_t length = entry.code_length;
    pattern = entry.value;
    if (entry.kind == 0) {
      view.Advance(length);
      std::memcpy(&value, &pattern, sizeof value);
      return;
    }
    const std::uint64_t rest = w << length;
    pattern |= rest & (std::uint64_t(1) << 63);
    mantissa = entry.kind == 2 && ((rest << 1) >> 63) != 0;
    const std::uint32_t consumed = length + (entry.kind == 2 ? 2 : 1);
    view.Advance(consumed);
    if (mantissa && view.BitsLeft() >= MantissaBitsMax + PRCRM_BitView::WindowBits) {
      std::uint64_t position = view.BitOffset();
      pattern = ReadMantissaAt(view.Bytes(), position, pattern, w << consumed,
                               PRCRM_BitView::WindowBits - static_cast<int>(consumed));
      view.Advance(position - view.BitOffset());
      std::memcpy(&value, &pattern, sizeof value);
      return;
    }
  } else {
    const auto next = static_cast<std::uint32_t>(view.PeekBits(DoubleCodeTable::TotalBits));
    const PRCRM_FrequentDouble& entry = table.Lookup(next);
    view.SkipBits(entry.code_length);
    pattern = entry.value;
    mantissa = false;
    if (entry.kind != 0) {
      if (view.ReadBits(1) != 0) {
        pattern |= std::uint64_t(1) << 63;
      }
      mantissa = entry.kind == 2 && view.ReadBits(1) != 0;
    }
  }
  if (mantissa) {
    // Byte i of the pattern (0 most significant) occupies bits 56 - 8i upward.
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
      bytes[i] = static_cast<std::uint8_t>(pattern >> (56 - 8 * i));
    }
    bytes[1] = static_cast<std::uint8_t>((bytes[1] & 0xF0u) | view.ReadBits(4));
    for (int i = 2; i < 8; ++i) {
      if (view.ReadBits(1) != 0) {
        bytes[i] = static_cast<std::uint8_t>(view.ReadBits(8));
        continue;
      }
      const auto c = static_cast<int>(view.ReadBits(3));
      if (c == 0) {
        for (int k = i; k < 8; ++k) {
          bytes[k] = bytes[i - 1];
        }
        break;
      }
      if (c == 6) {
        for (int k = i; k < 7; ++k) {
          bytes[k] = bytes[i - 1];
        }
        bytes[7] = static_cast<std::uint8_t>(view.ReadBits(8));
        break;
      }
      if (c == 7) {
        bytes[i] = 0;
      } else {
        // c from 1 to 5: a copy of an earlier byte; a distance reaching before byte 0 gives 0.
        bytes[i] = c <= i ? bytes[i - c] : 0;
      }
    }
    pattern = 0;
    for (int i = 0; i < 8; ++i) {
      pattern = (pattern << 8) | bytes[i];
    }
  }
  std::memcpy(&value, &pattern, sizeof value);
}

std::size_t PRCRM_AtomicDecompressor::ReadDoubleRun(PRCRM_BitView& view, double* values, std::size_t count)
{
  static const DoubleCodeTable& table = CodeTable();
  // The code, the sign, the mantissa flag and the longest mantissa.
  constexpr std::uint64_t DoubleBitsMax = DoubleCodeTable::TotalBits + 2 + MantissaBitsMax;
  const std::uint64_t dataBits = view.BitOffset() + view.BitsLeft();
  const std::uint64_t readableBits = view.ReadableBytes() * 8;
  if (dataBits < DoubleBitsMax || readableBits < DoubleBitsMax + 64) {
    return 0;
  }
  // From a position up to `last`, the next double lies in the data and every window it loads (at
  // most DoubleBitsMax on) in the readable bytes.
  const std::uint64_t last = std::min(dataBits - DoubleBitsMax, readableBits - 64 - DoubleBitsMax);
  // Locals: the stores to `values` cannot move the view, so the loop keeps it in registers.
  const std::uint8_t* const data = view.Bytes();
  const DoubleCodeTable::RunEntry* const first = table.RunEntries();
  const std::uint64_t start = view.BitOffset();
  std::uint64_t position = start;
  std::size_t done = 0;
  for (; done < count && position <= last; ++done) {
    const std::uint64_t w = WindowAt(data, position);
    const DoubleCodeTable::RunEntry& e = first[w >> (64 - DoubleCodeTable::FirstBits)];
    std::uint64_t rest = w << e.length;
    std::uint64_t pattern;
    if ((rest & e.flag) != 0) {
      // Bytes 0 and 1: the sign, the exponent and four bits; then most often six literal bytes.
      const std::uint64_t high = e.high | (rest & SignBit) | ((rest >> 10) & (std::uint64_t(0xF) << 48));
      const std::uint64_t bits = WindowAt(data, position + e.header + 4);
      if ((bits & LiteralFlags) == LiteralFlags) {
        pattern = high | LiteralBytes(bits);
        position += e.header + 58;
      } else {
        std::uint64_t at = position + e.header;
        pattern = ReadMantissaAt(data, at, high, rest << 2, PRCRM_BitView::WindowBits - static_cast<int>(e.header));
        position = at;
      }
    } else {
      // Any other code, or a longer one: the full lookup.
      const PRCRM_FrequentDouble& entry =
          table.Lookup(static_cast<std::uint32_t>(w >> (64 - DoubleCodeTable::TotalBits)));
      pattern = entry.value;
      rest = w << entry.code_length;
      if (entry.kind == 0) {
        position += entry.code_length;
      } else if (entry.kind == 1 || (rest & (std::uint64_t(1) << 62)) == 0) {
        pattern |= rest & SignBit;
        position += entry.code_length + entry.kind;
      } else {
        std::uint64_t at = position + entry.code_length + 2;
        pattern = ReadMantissaAt(data, at, pattern | (rest & SignBit), rest << 2,
                                 PRCRM_BitView::WindowBits - static_cast<int>(entry.code_length + 2));
        position = at;
      }
    }
    std::memcpy(values + done, &pattern, sizeof pattern);
  }
  view.Advance(position - start);
  return done;
}

void PRCRM_AtomicDecompressor::ReadValue(PRCRM_BitView& view, float& value)
{
  value = static_cast<float>(static_cast<std::uint32_t>(view.ReadBits(32)));
}

void PRCRM_AtomicDecompressor::ReadValue(PRCRM_BitView& view, Base_String& value)
{
  if (view.ReadBits(1) == 0) {
    value.clear();
    return;
  }
  std::uint32_t length = 0;
  ReadValue(view, length);
  view.CheckCount(length, 8);
  value.resize(length);
  for (std::uint32_t i = 0; i < length; ++i) {
    value[i] = static_cast<char>(view.ReadBits(8));
  }
}

void PRCRM_AtomicDecompressor::Read(PRCRM_BitView& view, std::uint32_t& value, int width)
{
  value = width <= 0 ? 0 : static_cast<std::uint32_t>(view.ReadBits(width));
}

} // namespace quarn::internal
