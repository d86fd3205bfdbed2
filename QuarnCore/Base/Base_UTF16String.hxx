#pragma once
// Host text: UTF-16 code units; built from UTF-8 narrow text and printed back as UTF-8.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"

#include <ostream>
#include <string>
#include <string_view>

namespace quarn {

// One UTF-8 sequence: its code point when well-formed; otherwise U+FFFD, and as length that of its
// maximal subpart (the lead byte and the continuation bytes that could still have completed it), so
// that a truncated character costs one replacement and never swallows the valid byte after it.
struct Base_UTF8Sequence {
  char32_t code_point = 0;
  std::size_t length = 0; // at least 1 unless `at` is the end of the text
  bool well_formed = false;
};

// The sequence that starts at byte `at` of `text`; the host's one UTF-8 decoder.
QUARN_EXPORT Base_UTF8Sequence Base_DecodeUTF8(std::string_view text, std::size_t at);

class QUARN_EXPORT Base_UTF16String
{
public:
  using Storage = std::basic_string<char16_t, std::char_traits<char16_t>, Base_Allocator<char16_t>>;

  Base_UTF16String() = default;
  // Invalid UTF-8 sequences become U+FFFD.
  Base_UTF16String(const char* utf8);
  Base_UTF16String(std::string_view utf8);
  explicit Base_UTF16String(const char16_t* text);
  explicit Base_UTF16String(Storage text);

  const Storage& Data() const { return myData; }
  std::size_t Length() const { return myData.size(); }
  bool IsEmpty() const { return myData.empty(); }

  std::string ToUTF8() const;

  Base_UTF16String& operator+=(const Base_UTF16String& other);
  friend Base_UTF16String operator+(Base_UTF16String left, const Base_UTF16String& right)
  {
    left += right;
    return left;
  }
  friend bool operator==(const Base_UTF16String& a, const Base_UTF16String& b) { return a.myData == b.myData; }
  friend bool operator!=(const Base_UTF16String& a, const Base_UTF16String& b) { return !(a == b); }
  friend bool operator<(const Base_UTF16String& a, const Base_UTF16String& b) { return a.myData < b.myData; }

private:
  Storage myData;
};

QUARN_EXPORT std::ostream& operator<<(std::ostream& out, const Base_UTF16String& text);

} // namespace quarn
