/*
 * Converts text between UTF-8 and UTF-16. The constructors from narrow text go through AppendUTF8,
 * which copies ASCII directly and hands other bytes to Base_DecodeUTF8; ToUTF8 makes the way back.
 * Malformed input never fails in either direction: it turns into U+FFFD and the conversion goes
 * on.
 */
#include <Base_UTF16String.hxx>

namespace quarn {

Base_UTF8Sequence Base_DecodeUTF8(std::string_view text, std::size_t at)
{
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (at >= n) {
    return {};
  }
  std::size_t i = at;
  const unsigned char c = s[i++];
  if (c < 0x80) {
    return {c, 1, true};
  }
  std::size_t need = 0;
  char32_t cp = 0;
  unsigned char low = 0x80;  // bounds of the first continuation byte: they exclude overlong
  unsigned char high = 0xBF; // forms, surrogates and values above U+10FFFF
  // C0 and C1 could only start overlong forms and F5 upwards exceeds U+10FFFF. Those bytes and
  // stray continuation bytes leave need at 0 and count as one bad byte.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2, cp = c & 0x0F;
    low = c == 0xE0 ? 0xA0 : 0x80;
    high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3, cp = c & 0x07;
    low = c == 0xF0 ? 0x90 : 0x80;
    high = c == 0xF4 ? 0x8F : 0xBF;
  }
  bool complete = need > 0;
  for (std::size_t k = 0; k < need; ++k) {
    // The offending byte is not consumed: E2 82 41 gives one replacement of length 2, and 41 is
    // decoded next as "A".
    if (i >= n || s[i] < low || s[i] > high) {
      complete = false;
      break;
    }
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC. The narrowed bounds apply to the first continuation
    // byte alone.
    cp = (cp << 6) | (s[i++] & 0x3F);
    low = 0x80, high = 0xBF;
  }
  if (!complete) {
    return {U'\uFFFD', i - at, false};
  }
  return {cp, i - at, true};
}

namespace {

void AppendUTF8(Base_UTF16String::Storage& out, std::string_view in)
{
  const std::size_t n = in.size();
  // Enough for the whole input, as no sequence yields more units than it has bytes: four bytes
  // give two units, a bad byte one.
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    const Base_UTF8Sequence sequence = Base_DecodeUTF8(in, i);
    i += sequence.length;
    char32_t cp = sequence.code_point;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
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
  out.reserve(myData.size());
  for (std::size_t i = 0; i < myData.size(); ++i) {
    char32_t cp = myData[i];
    // A high surrogate counts only with a low one right after it; D83D DE00 joins back into
    // U+1F600, and the second unit is skipped.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < myData.size() && myData[i + 1] >= 0xDC00 && myData[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (myData[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired surrogate has no valid UTF-8 form, so it is written as EF BF BD.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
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
  // Units are joined unchecked, so a high surrogate ending one string and a low one starting the
  // other become one character.
  myData += other.myData;
  return *this;
}

std::ostream& operator<<(std::ostream& out, const Base_UTF16String& text)
{
  return out << text.ToUTF8();
}

} // namespace quarn
