#include <PRCRM_HuffmanDecoder.hxx>

#include <PRCBase_Exception.hxx>

#include <boost/dynamic_bitset.hpp>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>
#include <string>

namespace quarn::internal {

namespace {

struct HuffmanEntry {
  std::uint32_t code_length;
  std::uint64_t code;
  std::uint64_t symbol;
};

[[noreturn]] void ThrowBadBlock(const PRCRM_BitView& view, const std::string& what)
{
  throw PRCBase_Exception("PRC Huffman block: " + what + " at bit " + std::to_string(view.BitOffset()));
}

template <class T> T LowBits(std::uint64_t symbol)
{
  using Unsigned = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<Unsigned>(symbol));
}

// The first entry of the sorted table whose code matches the next bits, found without walking the
// table: for each code length present, the entries of that length sorted by code (the first of
// equal codes kept), so one peek and one binary search per length give every candidate, and the
// one earliest in table order wins, as it would in the linear walk.
class CodeLookup
{
public:
  static constexpr std::uint32_t None = UINT32_MAX;

  explicit CodeLookup(const Base_Vector<HuffmanEntry>& sortedTable)
  {
    for (std::uint32_t p = 0; p < sortedTable.size(); ++p) {
      const HuffmanEntry& e = sortedTable[p];
      auto& codes = myByLength[e.code_length];
      if (codes.empty()) {
        myLengths.push_back(e.code_length);
      }
      if (codes.empty() || codes.back().code != e.code) {
        codes.push_back(Code{e.code, p});
      }
    }
  }

  std::uint32_t Find(const PRCRM_BitView& view) const
  {
    std::uint32_t best = None;
    for (const std::uint32_t length : myLengths) {
      const std::uint64_t next = view.PeekBits(static_cast<int>(length));
      const auto& codes = myByLength[length];
      const auto it = std::lower_bound(codes.begin(), codes.end(), next,
                                       [](const Code& c, std::uint64_t value) { return c.code < value; });
      if (it != codes.end() && it->code == next && it->position < best) {
        best = it->position;
      }
    }
    return best;
  }

private:
  struct Code {
    std::uint64_t code;
    std::uint32_t position;
  };
  std::array<Base_Vector<Code>, PRCRM_HuffmanDecoder::MaxCodeLength + 1> myByLength;
  Base_Vector<std::uint32_t> myLengths;
};

} // namespace

std::uint64_t PRCRM_HuffmanDecoder::ReadReversedBits(PRCRM_BitView& view, int width)
{
  if (width <= 0) {
    return 0;
  }
  if (width <= 32) {
    const std::uint64_t bits = view.ReadBits(width);
    std::uint64_t reversed = 0;
    for (int i = 0; i < width; ++i) {
      reversed |= ((bits >> (width - 1 - i)) & 1u) << i;
    }
    return reversed;
  }
  // Checked first so that a hostile width cannot size the bitset beyond the data.
  if (static_cast<std::uint64_t>(width) > view.BitsLeft()) {
    view.ThrowPastEnd(static_cast<std::uint64_t>(width));
  }
  boost::dynamic_bitset<unsigned long, Base_Allocator<unsigned long>> bits(static_cast<std::size_t>(width));
  for (int i = 0; i < width; ++i) {
    if (view.ReadBits(1) != 0) {
      bits.set(static_cast<std::size_t>(i));
    }
  }
  // The field holds at most 32 significant bits whatever the width of unsigned long, so the limit
  // is applied here rather than left to to_ulong (which would allow 64 on most platforms).
  if (bits.find_next(31) != decltype(bits)::npos) {
    BOOST_THROW_EXCEPTION(std::overflow_error("boost::dynamic_bitset::to_ulong overflow"));
  }
  return bits.to_ulong();
}

template <class T> void PRCRM_HuffmanDecoder::Decode(PRCRM_BitView& view, int symbolWidth, Base_Vector<T>& values)
{
  const int width = std::max(symbolWidth, 0);
  const std::uint64_t symbolCount = ReadReversedBits(view, width < INT_MAX ? width + 1 : width);
  const std::uint64_t lengthWidth = ReadReversedBits(view, 8);
  // Each entry takes its symbol and its length field at least; the output count follows the table,
  // so even entries of no bits at all (width 0, length width 0) leave a bit per entry to check.
  view.CheckCount(symbolCount, std::max<std::uint64_t>(static_cast<std::uint64_t>(width) + lengthWidth, 1));

  Base_Vector<HuffmanEntry> table;
  table.reserve(static_cast<std::size_t>(symbolCount));
  for (std::uint64_t i = 0; i < symbolCount; ++i) {
    HuffmanEntry entry{};
    entry.symbol = ReadReversedBits(view, width);
    const std::uint64_t length = ReadReversedBits(view, static_cast<int>(lengthWidth));
    if (length > MaxCodeLength) {
      ThrowBadBlock(view, "code length " + std::to_string(length) + " above " + std::to_string(MaxCodeLength));
    }
    entry.code_length = static_cast<std::uint32_t>(length);
    entry.code = ReadReversedBits(view, static_cast<int>(length));
    table.push_back(entry);
  }
  // Stable, so that entries with equal codes keep their order in the stream.
  std::stable_sort(table.begin(), table.end(),
                   [](const HuffmanEntry& a, const HuffmanEntry& b) { return a.code < b.code; });

  const std::uint64_t outputCount = ReadReversedBits(view, 32);
  std::uint32_t shortest = 0;
  if (!table.empty()) {
    shortest = std::min_element(table.begin(), table.end(), [](const HuffmanEntry& a, const HuffmanEntry& b) {
                 return a.code_length < b.code_length;
               })->code_length;
  }
  if (shortest == 0) {
    if (outputCount > MaxOutputWithoutData) {
      ThrowBadBlock(view, "output count " + std::to_string(outputCount) + " above " +
                              std::to_string(MaxOutputWithoutData) + " for a table with no data bits per value");
    }
  } else if (outputCount > view.BitsLeft() / shortest) {
    ThrowBadBlock(view, "output count " + std::to_string(outputCount) + " cannot be coded in the " +
                            std::to_string(view.BitsLeft()) + " bits that remain");
  }

  values.assign(static_cast<std::size_t>(outputCount), T(0));
  const CodeLookup lookup(table);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t found = lookup.Find(view);
    if (found == CodeLookup::None) {
      break; // the view does not move, so no later element can match either: they stay 0
    }
    const HuffmanEntry& entry = table[found];
    values[i] = LowBits<T>(entry.symbol);
    if (entry.code_length == 0) {
      // Consumes nothing, so it matches every later element too.
      std::fill(values.begin() + static_cast<std::ptrdiff_t>(i), values.end(), values[i]);
      break;
    }
    view.SkipBits(entry.code_length);
  }
}

void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<char>& values)
{
  Decode(view, symbolWidth, values);
}

void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::int16_t>& values)
{
  Decode(view, symbolWidth, values);
}

} // namespace quarn::internal
