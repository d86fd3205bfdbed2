/*
 * Checks the UTF-16 string class and the exceptions that carry its text. One table drives UTF-8
 * decoding from well-formed text to malformed bytes, which turn into U+FFFD, and compares code
 * units, so a surrogate pair shows as two. The other tests go back through ToUTF8 and the stream
 * operator, join and compare strings, and catch a thrown exception to read its text as UTF-8 from
 * what() and as UTF-16 from What().
 */
#include <Base_Exception.hxx>
#include <Base_UTF16String.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quarn::internal::test {
namespace {

std::u16string Units(const Base_UTF16String& text)
{
  return std::u16string(text.Data().begin(), text.Data().end());
}

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(UTF16String, DecodesUTF8)
{
  // The embedded-zero row gives both strings an explicit count of 3, since a plain literal would
  // end at the zero and leave only "a".
  const Utf8Case cases[] = {
      {"ascii", "PRC file", u"PRC file"},
      {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"three bytes", "\xE2\x82\xAC 5", u"\u20AC 5"},
      {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"largest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"truncated sequence costs one replacement", "\xE2\x82z", u"\uFFFDz"},
      {"truncated at the end", "ab\xF0\x9F\x98", u"ab\uFFFD"},
      {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes never used", "\xF5\xFF", u"\uFFFD\uFFFD"},
  };
  for (const Utf8Case& c : cases) {
    // The view carries the length of utf8, so bytes after an embedded zero are decoded too.
    EXPECT_EQ(Units(Base_UTF16String(std::string_view(c.utf8))), c.utf16) << c.name;
  }
}

TEST(UTF16String, RoundTripsValidTextAndPrintsReplacementsForBrokenText)
{
  const std::string texts[] = {"", "plain",
                               "Gr\xC3\xBC\xC3\x9F"
                               "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE4\xB8\xAD"};
  for (const std::string& text : texts) {
    EXPECT_EQ(Base_UTF16String(std::string_view(text)).ToUTF8(), text);
  }
  // The literal is split because a hex escape takes in all the hex digits that follow it, and 'b'
  // is one.
  EXPECT_EQ(Base_UTF16String("a\xFF"
                             "b")
                .ToUTF8(),
            "a\xEF\xBF\xBD"
            "b");
  // A lone surrogate unit cannot be printed as itself.
  const char16_t lone[] = {u'x', 0xD800, u'y', 0};
  // 0xD800 is followed by 'y' rather than a low surrogate, so it prints as U+FFFD (EF BF BD) and
  // the 'y' is kept.
  EXPECT_EQ(Base_UTF16String(lone).ToUTF8(), "x\xEF\xBF\xBDy");
}

TEST(UTF16String, ConcatenatesComparesAndPrints)
{
  const Base_UTF16String name("caf\xC3\xA9.prc");
  const Base_UTF16String message = "failed to read " + name + " due to: " + Base_UTF16String("x");
  EXPECT_EQ(message.ToUTF8(), "failed to read caf\xC3\xA9.prc due to: x");
  // Nine UTF-8 bytes make eight units: the accented letter takes two bytes but one unit.
  EXPECT_EQ(name.Length(), 8u);
  EXPECT_EQ(name, Base_UTF16String(u"caf\u00E9.prc"));
  EXPECT_NE(name, Base_UTF16String("cafe.prc"));
  EXPECT_TRUE(Base_UTF16String().IsEmpty());
  // The cast picks the const char* constructor; a bare nullptr would be ambiguous with the const
  // char16_t* one.
  EXPECT_TRUE(Base_UTF16String(static_cast<const char*>(nullptr)).IsEmpty());
  std::ostringstream out;
  out << name;
  EXPECT_EQ(out.str(), "caf\xC3\xA9.prc");
}

TEST(Exception, CarriesItsTextInBothForms)
{
  try {
    throw Base_Exception(Base_UTF16String("bad \xE2\x82\xAC"));
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "bad \xE2\x82\xAC");
    // A cast to a reference throws std::bad_cast if the caught object is of another type, which
    // fails the test.
    EXPECT_EQ(dynamic_cast<const Base_Exception&>(error).What(), Base_UTF16String(u"bad \u20AC"));
  }
  const BaseError_UnsupportedFileVariant variant("uncompressed tessellation", "compressed tessellation");
  EXPECT_EQ(variant.SupportedVariant().ToUTF8(), "uncompressed tessellation");
  EXPECT_EQ(variant.FileVariant().ToUTF8(), "compressed tessellation");
  const std::string what = variant.what();
  EXPECT_NE(what.find("compressed tessellation"), std::string::npos);
  EXPECT_NE(what.find("uncompressed tessellation"), std::string::npos);
}

} // namespace
} // namespace quarn::internal::test
