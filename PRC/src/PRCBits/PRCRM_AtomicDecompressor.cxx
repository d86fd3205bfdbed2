#include <PRCRM_AtomicDecompressor.hxx>

#include <PRCRM_FrequentDoubles.hxx>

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
  }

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
};

const DoubleCodeTable& CodeTable()
{
  static const DoubleCodeTable table; // thread-safe one-time initialisation
  return table;
}

// The mantissa of a kind-2 double takes at most 4 + 5 * 9 + 12 bits.
constexpr std::uint64_t MantissaBitsMax = 61;

// The mantissa decoded from a register refilled from the view's window, the same steps as the
// bit-by-bit path below with the bytes kept in an integer: byte i - c is found c - 1 bytes up from
// the last one, and a distance reaching before byte 0 finds the zeros above it. `bits` holds the
// `available` bits that follow the view's position; the view must hold MantissaBitsMax + WindowBits.
std::uint64_t ReadMantissaFast(PRCRM_BitView& view, std::uint64_t pattern, std::uint64_t bits, int available)
{
  int used = 0;
  const auto take = [&](int count) {
    if (count > available) {
      view.Advance(static_cast<std::uint64_t>(used));
      used = 0;
      bits = view.Window();
      available = PRCRM_BitView::WindowBits;
    }
    const auto r = bits >> (64 - count);
    bits <<= count;
    available -= count;
    used += count;
    return r;
  };
  // Copies of the last byte, 0 to 6 of them.
  static constexpr std::uint64_t Repeat[7] = {0, 0x01, 0x0101, 0x010101, 0x01010101, 0x0101010101, 0x010101010101};
  std::uint64_t r = ((pattern >> 48) & ~std::uint64_t(0xF)) | take(4); // bytes 0 and 1
  // Most mantissas of real coordinates are six literal bytes: 54 bits whose flags are all 1.
  if (available < 54) {
    view.Advance(static_cast<std::uint64_t>(used));
    used = 0;
    bits = view.Window();
    available = PRCRM_BitView::WindowBits;
  }
  constexpr std::uint64_t LiteralFlags = (std::uint64_t(1) << 63) | (std::uint64_t(1) << 54) |
                                         (std::uint64_t(1) << 45) | (std::uint64_t(1) << 36) |
                                         (std::uint64_t(1) << 27) | (std::uint64_t(1) << 18);
  if ((bits & LiteralFlags) == LiteralFlags) {
    for (int k = 0; k < 6; ++k) {
      r = (r << 8) | ((bits >> (55 - 9 * k)) & 0xFF);
    }
    view.Advance(static_cast<std::uint64_t>(used) + 54);
    return r;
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
  view.Advance(static_cast<std::uint64_t>(used));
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
      pattern = ReadMantissaFast(view, pattern, w << consumed, PRCRM_BitView::WindowBits - static_cast<int>(consumed));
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

void PRCRM_AtomicDecompressor::Read(PRCRM_BitView& view, std::int32_t& value, int width)
{
  if (width < 2) {
    value = 0;
    return;
  }
  const bool negative = view.ReadBits(1) != 0;
  const auto magnitude = static_cast<std::uint32_t>(view.ReadBits(width - 1));
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

} // namespace quarn::internal
