#include <PRCRM_HuffmanDecoder.hxx>

#include <PRCBase_Exception.hxx>

#include <boost/dynamic_bitset.hpp>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quarn::internal {

namespace {

struct HuffmanEntry {
  std::uint32_t code_length;
  std::uint64_t code; // the data carries it most significant bit first
  std::uint64_t symbol;
};

[[noreturn]] void Fail(const PRCRM_BitView& view, const PRCRM_HuffmanRules& rules, const std::string& what)
{
  std::string message = rules.owner;
  if (rules.field != nullptr) {
    message += std::string(": ") + rules.field + ":";
  }
  throw PRCBase_Exception(message + " Huffman block: " + what + " at bit " + std::to_string(view.BitOffset()));
}

// A field of the table must lie in the block.
void NeedTableBits(const PRCRM_BitView& view, const PRCRM_HuffmanRules& rules, std::uint64_t bits)
{
  if (bits > view.BitsLeft()) {
    Fail(view, rules, "the block ends inside its table");
  }
}

template <class T> T LowBits(std::uint64_t symbol)
{
  using Unsigned = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<Unsigned>(symbol));
}

// The table's entries in the order in which they win where codes overlap: strict rules put shorter
// codes first, lenient ones smaller codes first; equal keys keep the order of the stream.
Base_Vector<std::uint32_t> Precedence(const Base_Vector<HuffmanEntry>& table, bool strict)
{
  Base_Vector<std::uint32_t> order(table.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  const auto sort = [&order](auto less) {
    // Tables are small: an insertion sort, stable as the precedence needs, without the buffer that
    // std::stable_sort takes; large ones (hostile or not) keep the n log n sort.
    if (order.size() > 32) {
      std::stable_sort(order.begin(), order.end(), less);
      return;
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
      const std::uint32_t moved = order[i];
      std::size_t j = i;
      for (; j > 0 && less(moved, order[j - 1]); --j) {
        order[j] = order[j - 1];
      }
      order[j] = moved;
    }
  };
  if (strict) {
    sort([&](std::uint32_t a, std::uint32_t b) { return table[a].code_length < table[b].code_length; });
  } else {
    sort([&](std::uint32_t a, std::uint32_t b) { return table[a].code < table[b].code; });
  }
  return order;
}

// The entry that wins among those whose code matches the next bits, found without walking the table:
// for each code length present, its codes sorted (the one that wins among equal codes kept), so one
// peek and one binary search per length give every candidate. With strict rules the lengths are
// tried shortest first and the first match wins.
class CodeLookup
{
public:
  static constexpr std::uint32_t None = UINT32_MAX;

  CodeLookup(const Base_Vector<HuffmanEntry>& table, const Base_Vector<std::uint32_t>& order, bool strict)
      : myStrict(strict)
  {
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) {
      const HuffmanEntry& e = table[order[rank]];
      auto& codes = myByLength[e.code_length];
      if (codes.empty()) {
        myLengths.push_back(e.code_length);
      }
      codes.push_back(Code{e.code, rank, order[rank]});
    }
    std::sort(myLengths.begin(), myLengths.end());
    for (const std::uint32_t length : myLengths) {
      auto& codes = myByLength[length];
      // Stable: of equal codes, the one of lowest rank stays first and the others go.
      std::stable_sort(codes.begin(), codes.end(), [](const Code& a, const Code& b) { return a.code < b.code; });
      codes.erase(
          std::unique(codes.begin(), codes.end(), [](const Code& a, const Code& b) { return a.code == b.code; }),
          codes.end());
    }
  }

  // The index in the table of the entry that wins, or None.
  std::uint32_t Find(const PRCRM_BitView& view) const
  {
    std::uint32_t bestRank = None;
    std::uint32_t best = None;
    for (const std::uint32_t length : myLengths) {
      const std::uint64_t next = view.PeekBits(static_cast<int>(length));
      const auto& codes = myByLength[length];
      const auto it = std::lower_bound(codes.begin(), codes.end(), next,
                                       [](const Code& c, std::uint64_t value) { return c.code < value; });
      if (it != codes.end() && it->code == next && it->rank < bestRank) {
        bestRank = it->rank;
        best = it->index;
        if (myStrict) {
          break;
        }
      }
    }
    return best;
  }

private:
  struct Code {
    std::uint64_t code;
    std::uint32_t rank;
    std::uint32_t index;
  };
  std::array<Base_Vector<Code>, PRCRM_HuffmanDecoder::MaxCodeLength + 1> myByLength;
  Base_Vector<std::uint32_t> myLengths;
  bool myStrict;
};

// The coded values: one lookup over the next `longest` bits gives the entry that wins, when the table is
// small enough for that; the per-length search otherwise.
template <class T>
void DecodeValues(PRCRM_BitView& view, const PRCRM_HuffmanRules& rules, const Base_Vector<HuffmanEntry>& table,
                  Base_Vector<T>& values)
{
  const Base_Vector<std::uint32_t> order = Precedence(table, rules.strict);
  std::uint32_t longest = 0;
  for (const HuffmanEntry& e : table) {
    longest = std::max(longest, e.code_length);
  }
  // Filling the lookup costs 2^(longest - length) an entry: for a prefix code at most 2^longest in
  // all, for a hostile table possibly far more, which the per-length search avoids.
  std::uint64_t fill = 0;
  if (longest <= 16) {
    for (const HuffmanEntry& e : table) {
      fill += std::uint64_t(1) << (longest - e.code_length);
    }
  }
  if (longest <= 16 && fill <= (std::uint64_t(2) << longest) &&
      (std::uint64_t(1) << longest) <= std::max<std::uint64_t>(1024, 8 * static_cast<std::uint64_t>(values.size()))) {
    // A slot holds the code length above the low 16 bits of the symbol (all that any output keeps).
    constexpr std::uint32_t None = UINT32_MAX;
    Base_Vector<std::uint32_t> lookup(std::size_t(1) << longest, None);
    // Those that win last, so that they overwrite.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      const HuffmanEntry& e = table[*it];
      const std::uint32_t span = longest - e.code_length;
      const auto first = static_cast<std::size_t>(e.code << span);
      std::fill_n(lookup.begin() + static_cast<std::ptrdiff_t>(first), std::size_t(1) << span,
                  (e.code_length << 16) | static_cast<std::uint32_t>(e.symbol & 0xFFFF));
    }
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
      // While a whole window of data remains, the codes it holds are taken from one load of it: none
      // can run past the data, and the ones that need the checks below (no match, no bits) stop it.
      if (longest > 0 && view.BitsLeft() >= PRCRM_BitView::WindowBits) {
        std::uint64_t window = view.Window();
        std::uint32_t available = PRCRM_BitView::WindowBits;
        std::uint64_t used = 0;
        while (i < count && available >= longest) {
          const std::uint32_t hit = lookup[static_cast<std::size_t>(window >> (64 - longest))];
          const std::uint32_t length = hit >> 16;
          if (length - 1 >= longest) {
            break;
          }
          window <<= length;
          available -= length;
          used += length;
          values[i++] = LowBits<T>(hit & 0xFFFF);
        }
        view.Advance(used);
        if (i == count) {
          break;
        }
      }
      const std::uint32_t hit = lookup[static_cast<std::size_t>(view.PeekBits(static_cast<int>(longest)))];
      const std::uint32_t length = hit >> 16;
      if (length - 1 >= longest) { // no match (length 0xFFFF), or a code of length 0 (wraps)
        if (hit == None) {
          if (rules.strict) {
            Fail(view, rules, "data matches no code");
          }
          break; // the view does not move, so no later element can match either: they stay 0
        }
        // Consumes nothing, so it matches every later element too.
        std::fill(values.begin() + static_cast<std::ptrdiff_t>(i), values.end(), LowBits<T>(hit & 0xFFFF));
        break;
      }
      if (length > view.BitsLeft()) {
        Fail(view, rules, "the data ends inside a code");
      }
      view.Advance(length);
      values[i] = LowBits<T>(hit & 0xFFFF);
    }
    return;
  }
  const CodeLookup lookup(table, order, rules.strict);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::uint32_t found = lookup.Find(view);
    if (found == CodeLookup::None) {
      if (rules.strict) {
        Fail(view, rules, "data matches no code");
      }
      break; // as above: the rest stay 0
    }
    const HuffmanEntry& entry = table[found];
    values[i] = LowBits<T>(entry.symbol);
    if (entry.code_length == 0) {
      std::fill(values.begin() + static_cast<std::ptrdiff_t>(i), values.end(), values[i]);
      break;
    }
    if (entry.code_length > view.BitsLeft()) {
      Fail(view, rules, "the data ends inside a code");
    }
    view.Advance(entry.code_length);
  }
}

} // namespace

std::uint64_t PRCRM_HuffmanDecoder::ReadReversedBits(PRCRM_BitView& view, int width)
{
  if (width <= 0) {
    return 0;
  }
  if (width <= 32) {
    // The bits of a 32-bit word reversed, then shifted down to the field's width.
    auto x = static_cast<std::uint32_t>(view.ReadBits(width));
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
    return __builtin_bswap32(x) >> (32 - width);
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

template <class T>
void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView& view, int symbolWidth, const PRCRM_HuffmanRules& rules,
                                       Base_Vector<T>& values)
{
  if (symbolWidth > rules.max_symbol_width) {
    Fail(view, rules, "symbols of " + std::to_string(symbolWidth) + " bits");
  }
  const int width = std::max(symbolWidth, 0);
  const int countWidth = width < INT_MAX ? width + 1 : width;
  NeedTableBits(view, rules, static_cast<std::uint64_t>(countWidth));
  const std::uint64_t symbolCount = ReadReversedBits(view, countWidth);
  NeedTableBits(view, rules, 8);
  const std::uint64_t lengthWidth = ReadReversedBits(view, 8);
  if (lengthWidth > rules.max_length_width) {
    Fail(view, rules,
         "code-length width " + std::to_string(lengthWidth) + " above " + std::to_string(rules.max_length_width));
  }
  // Each entry takes its symbol and its length field at least; the output count follows the table,
  // so even entries of no bits at all (width 0, length width 0) leave a bit per entry to check.
  const std::uint64_t entryBits = std::max<std::uint64_t>(static_cast<std::uint64_t>(width) + lengthWidth, 1);
  if (symbolCount > view.BitsLeft() / entryBits) {
    Fail(view, rules,
         "symbol count " + std::to_string(symbolCount) + " cannot fit in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }

  Base_Vector<HuffmanEntry> table(static_cast<std::size_t>(symbolCount));
  std::uint32_t shortest = UINT32_MAX;
  for (HuffmanEntry& entry : table) {
    NeedTableBits(view, rules, static_cast<std::uint64_t>(width));
    entry.symbol = ReadReversedBits(view, width);
    NeedTableBits(view, rules, lengthWidth);
    const std::uint64_t length = ReadReversedBits(view, static_cast<int>(lengthWidth));
    if (length > rules.max_code_length) {
      Fail(view, rules, "code length " + std::to_string(length) + " above " + std::to_string(rules.max_code_length));
    }
    entry.code_length = static_cast<std::uint32_t>(length);
    NeedTableBits(view, rules, length);
    entry.code = ReadReversedBits(view, static_cast<int>(length));
    shortest = std::min(shortest, entry.code_length);
  }

  NeedTableBits(view, rules, 32);
  const std::uint64_t outputCount = ReadReversedBits(view, 32);
  if (outputCount == 0) {
    values.clear();
    return;
  }
  if (table.empty()) {
    if (rules.strict) {
      Fail(view, rules, "values coded without a table");
    }
    shortest = 0;
  }
  if (shortest == 0) {
    if (outputCount > rules.max_output_without_data) {
      Fail(view, rules,
           "output count " + std::to_string(outputCount) + " above " + std::to_string(rules.max_output_without_data) +
               " for a table with no data bits per value");
    }
  } else if (outputCount > view.BitsLeft() / shortest) {
    Fail(view, rules,
         "output count " + std::to_string(outputCount) + " cannot be coded in the " + std::to_string(view.BitsLeft()) +
             " bits that remain");
  }
  values.assign(static_cast<std::size_t>(outputCount), T(0));
  DecodeValues(view, rules, table, values);
}

template void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView&, int, const PRCRM_HuffmanRules&, Base_Vector<char>&);
template void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView&, int, const PRCRM_HuffmanRules&,
                                                Base_Vector<std::uint8_t>&);
template void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView&, int, const PRCRM_HuffmanRules&,
                                                Base_Vector<std::int16_t>&);
template void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView&, int, const PRCRM_HuffmanRules&,
                                                Base_Vector<std::uint16_t>&);

void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<char>& values)
{
  DecodeBlock(view, symbolWidth, ArrayRules, values);
}

void PRCRM_HuffmanDecoder::DecodeBlock(PRCRM_BitView& view, int symbolWidth, Base_Vector<std::int16_t>& values)
{
  DecodeBlock(view, symbolWidth, ArrayRules, values);
}

} // namespace quarn::internal
