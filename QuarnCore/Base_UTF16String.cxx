/*
 * Stores text as UTF-16 units and converts it from and to UTF-8. Narrow input is decoded once, on
 * construction, with U+FFFD standing in for what is malformed; UTF-16 input is stored unchecked.
 * Unpaired surrogates are therefore dealt with only in ToUTF8, which the stream operator uses as
 * well.
 */
#include <Base_UTF16String.hxx>

namespace quarn {

namespace {

void AppendUTF8(Base_UTF16String::Storage& out, std::string_view in)
{
  const auto* s = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else {
      std::size_t need = 0;
      // The smallest code point that needs this many bytes; a lower result means an overlong
      // encoding.
      char32_t min = 0;
      if ((c & 0xE0) == 0xC0) {
        need = 1, cp = c & 0x1F, min = 0x80;
      } else if ((c & 0xF0) == 0xE0) {
        need = 2, cp = c & 0x0F, min = 0x800;
      } else if ((c & 0xF8) == 0xF0) {
        need = 3, cp = c & 0x07, min = 0x10000;
      }
      // A continuation byte (80 to BF) or F8 to FF in lead position matches no pattern above,
      // leaves need at 0 and is rejected.
      bool ok = need > 0;
      if (ok) {
        for (std::size_t k = 1; k <= need; ++k) {
          // The bounds test comes first, so a sequence cut off by the end of the input is not read
          // past it.
          if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
            ok = false;
            break;
          }
          cp = (cp << 6) | (s[i + k] & 0x3F);
        }
      }
      // Well-shaped bytes can still be invalid: C0 AF gives 2F, below 0x80; ED A0 80 gives the
      // surrogate D800; F4 90 80 80 gives 0x110000, past the last code point.
      if (ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
        len = need + 1;
      } else {
        cp = 0xFFFD;
      }
    }
    // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves 0xF600, whose
    // upper bits 0x3D give D83D and lower bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
}

} // namespace

Base_UTF16String::Base_UTF16String(const char* utf8)
{
  // A null pointer gives an empty string.
  if (utf8) {
    AppendUTF8(myData, std::string_view(utf8));
  }
}

Base_UTF16String::Base_UTF16String(std::string_view utf8)
{
  AppendUTF8(myData, utf8);
}

Base_UTF16String::Base_UTF16String(const char16_t* text)
{
  if (text) {
    myData = text;
  }
}

Base_UTF16String::Base_UTF16String(Storage text) : myData(std::move(text)) {}

std::string Base_UTF16String::ToUTF8() const
{
  std::string out;
  // Only a lower bound, as one unit can take up to three bytes.
  out.reserve(myData.size());
  for (std::size_t i = 0; i < myData.size(); ++i) {
    char32_t cp = myData[i];
    // A high surrogate counts only with a low one right after it; both are then consumed as one
    // code point.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < myData.size() && myData[i + 1] >= 0xDC00 && myData[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (myData[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // For U+20AC the three parts are 2, 2 and 0x2C, giving E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

Base_UTF16String& Base_UTF16String::operator+=(const Base_UTF16String& other)
{
  // Units are joined without decoding, so a high surrogate at the end and a low one at the start
  // of the other become a pair.
  myData += other.myData;
  return *this;
}

std::ostream& operator<<(std::ostream& out, const Base_UTF16String& text)
{
  return out << text.ToUTF8();
}

} // namespace quarn
