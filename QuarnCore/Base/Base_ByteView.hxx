/*
 * Passes bytes around as two pointers without copying them, so the memory must outlive the view.
 */
#pragma once
// A non-owning range of bytes: [begin, end).

#include <cstddef>
#include <cstdint>

namespace quarn {

struct Base_ByteView {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;

  // Both pointers stay null, which counts as empty with size 0.
  Base_ByteView() = default;
  Base_ByteView(const std::uint8_t* first, const std::uint8_t* last) : begin(first), end(last) {}
  Base_ByteView(const void* data, std::size_t size)
      : begin(static_cast<const std::uint8_t*>(data)), end(static_cast<const std::uint8_t*>(data) + size)
  {
  }

  std::size_t Size() const { return static_cast<std::size_t>(end - begin); }
  bool IsEmpty() const { return begin == end; }
};

} // namespace quarn
