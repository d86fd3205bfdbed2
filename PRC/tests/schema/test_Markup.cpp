/*
 * Checks how the PRC markup entities are read from a bit stream: views, leaders, markups,
 * annotation items, references and sets, markup data and markup tessellation. A test writes fields
 * by hand with BitWriter, hands the bits to a StreamReader, and compares both the resulting entity
 * and the number of bits consumed. Where a nested entity is only a bystander, a marker driver
 * takes its place in the reader's driver table, so it has to be installed before the read starts.
 * The last test works on a view built in memory and looks at visitor traversal instead.
 */
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_MKP_AnnotationItem.hxx>
#include <PRCSchema_MKP_AnnotationReference.hxx>
#include <PRCSchema_MKP_AnnotationSet.hxx>
#include <PRCSchema_MKP_Leader.hxx>
#include <PRCSchema_MKP_Markup.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>
#include <PRCSchema_TESS_Markup.hxx>
#include <PRCSchema_VoidEntity.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quarn::internal::test {
namespace {

// Stands in for an entity whose own layout is not under test: reads a fixed number of bits and
// records them, so that a test sees which reads happened, in which order and where.
template <class T> class MarkerDriver final : public PRCRM_BaseDriver
{
public:
  MarkerDriver(int bits, std::vector<std::uint64_t>& seen) : myBits(bits), mySeen(seen) {}
  // The entity itself is left untouched; the only trace of a read is the value appended to the
  // record. Appending is possible in a const method because the member is a reference to a vector
  // owned by the test.
  void Paste(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext&) const override
  {
    mySeen.push_back(view.ReadBits(myBits));
  }
  // Creating a real T lets the parent's member pass the typed checks that tests make with
  // PRCSchema_As.
  void Create(PRCSchema_Handle& entity) const override { entity = PRCSchema_New<T>(); }

private:
  // Must equal the width the test writes for each marker, or the fields after it are read from
  // shifted positions.
  int myBits;
  // Owned by the test and held by reference, so it has to stay alive for as long as the reader may
  // call this driver.
  std::vector<std::uint64_t>& mySeen;
};

// Puts a marker in place of whatever the table holds for the code. Taking the old driver out first
// lets the same helper serve unused codes and codes of real entities, such as that of
// PRCSchema_ASM_Filter.
template <class T> void UseMarker(StreamReader& reader, std::uint32_t code, int bits, std::vector<std::uint64_t>& seen)
{
  reader.context.driver_table.TakeDriver(code);
  reader.context.driver_table.InsertDriver(code, Base_MakeUnique<MarkerDriver<T>>(bits, seen));
}

// Codes free in the driver table, used for typed members of the entities under test.
constexpr std::uint32_t kMarkerCode = 90001;
// No test installs a driver for this code, so it stands for a type the reader cannot create.
constexpr std::uint32_t kUnknownCode = 90002;

// ROOT_PRCBaseWithGraphics with "same graphics": the shortest base block.
BitWriter& Base(BitWriter& w, const std::string& name = "")
{
  return w.RefContent(name).Boolean(true);
}

// A reference in the same file structure.
BitWriter& Reference(BitWriter& w, std::uint32_t type, std::uint32_t id)
{
  return w.Unsigned(0).Unsigned(type).Boolean(true).Unsigned(id);
}

// Gives 0 when the handle does not hold a unique identifier, so tests write nonzero ids to tell a
// reference that was read from an absent one.
std::uint32_t IdOf(const PRCSchema_Handle& reference)
{
  const auto* r = PRCSchema_As<PRCSchema_ReferenceUniqueIdentifier>(reference);
  return r ? r->unique_identifier : 0;
}

// Expected layout of a view for one file version. The cases sit on both sides of each change: flag
// 1 appears between 7308 and 7309, the other two flags, linked references and filters between 8015
// and 8016.
struct ViewVersionCase {
  std::uint32_t version;
  bool reads_flag_1;
  bool reads_filters;
};

class MarkupViewByVersion : public ::testing::TestWithParam<ViewVersionCase>
{
};

// Writes exactly the fields the version should have, then requires the reader to stop at that bit.
// A field read too early or skipped would move the end position or change a marker value.
TEST_P(MarkupViewByVersion, ReadsTheFieldsOfItsVersionOnly)
{
  const ViewVersionCase c = GetParam();
  BitWriter w;
  Base(w, "view");
  w.Unsigned(1);
  Reference(w, 502, 7);
  w.Typed(kMarkerCode).Bits(0xA, 4); // plane
  // The flag announces the display parameters, which follow as a typed member. Their marker 0x5
  // differs from the plane's 0xA, so the record shows which came first.
  w.Boolean(true).Typed(kMarkerCode).Bits(0x5, 4);
  if (c.reads_flag_1) {
    w.Boolean(true);
  }
  if (c.reads_filters) {
    // Flags 2 and 3 get opposite values, so that swapping them would be noticed.
    w.Boolean(false).Boolean(true);
    w.Unsigned(1);
    Reference(w, 504, 9);
    // Each filter follows a value that is dropped whatever it says, even a code without a driver.
    w.Unsigned(2).Unsigned(312).Bits(0x2A, 6).Unsigned(kUnknownCode).Bits(0x15, 6);
  }
  const std::uint64_t written = w.BitCount();
  w.Bits(0xFF, 8); // what follows the view must stay unread

  StreamReader r(w, c.version);
  std::vector<std::uint64_t> markers;
  // Filters are recorded apart from the plane and the display parameters, and with 6 bits instead
  // of 4, so each record can be compared on its own.
  std::vector<std::uint64_t> filters;
  UseMarker<PRCSchema_VoidEntity>(r, kMarkerCode, 4, markers);
  UseMarker<PRCSchema_ASM_Filter>(r, PRCSchema_ASM_Filter::TypeCode, 6, filters);
  const auto& view = r.ReadAs<PRCSchema_MKP_View>();

  EXPECT_EQ(r.Consumed(), written);
  ASSERT_TRUE(PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(view.base));
  // An ASSERT ends the test here on a wrong size, which keeps the indexing below from touching an
  // empty list.
  ASSERT_EQ(view.annotations.size(), 1u);
  EXPECT_EQ(IdOf(view.annotations[0]), 7u);
  EXPECT_TRUE(view.plane);
  EXPECT_TRUE(view.has_scene_display_parameters);
  EXPECT_TRUE(view.scene_display_parameters);
  EXPECT_EQ(markers, (std::vector<std::uint64_t>{0xA, 0x5}));
  // For versions without the field, the flag has to keep its false default.
  EXPECT_EQ(view.view_flag_1, c.reads_flag_1);
  EXPECT_FALSE(view.view_flag_2);
  EXPECT_EQ(view.view_flag_3, c.reads_filters);
  if (c.reads_filters) {
    ASSERT_EQ(view.linked_references.size(), 1u);
    EXPECT_EQ(IdOf(view.linked_references[0]), 9u);
    ASSERT_EQ(view.filters.size(), 2u);
    EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_Filter>(view.filters[0]));
    EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_Filter>(view.filters[1]));
    EXPECT_EQ(filters, (std::vector<std::uint64_t>{0x2A, 0x15}));
  } else {
    EXPECT_TRUE(view.linked_references.empty());
    EXPECT_TRUE(view.filters.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Markup, MarkupViewByVersion,
                         ::testing::Values(ViewVersionCase{7308, false, false}, ViewVersionCase{7309, true, false},
                                           ViewVersionCase{8015, true, false}, ViewVersionCase{8016, true, true}),
                         [](const auto& info) { return std::to_string(info.param.version); });

TEST(Markup, ViewWithoutDisplayParametersOrFiltersEndsAfterTheFilterCount)
{
  BitWriter w;
  Base(w);
  w.Unsigned(0).Typed(kMarkerCode).Bits(0x3, 4).Boolean(false);
  // Three flags, then a zero count of linked references and a zero count of filters.
  w.Boolean(false).Boolean(false).Boolean(false).Unsigned(0).Unsigned(0);
  const std::uint64_t written = w.BitCount();
  w.Bits(0xFF, 8);

  StreamReader r(w, 8137);
  std::vector<std::uint64_t> markers;
  UseMarker<PRCSchema_VoidEntity>(r, kMarkerCode, 4, markers);
  const auto& view = r.ReadAs<PRCSchema_MKP_View>();
  EXPECT_EQ(r.Consumed(), written);
  EXPECT_FALSE(view.has_scene_display_parameters);
  EXPECT_FALSE(view.scene_display_parameters);
  EXPECT_TRUE(view.filters.empty());
}

TEST(Markup, LeaderReadsOnlyTheReferencesItsFlagsAnnounce)
{
  // With neither reference, only the first or only the second, the ids 3 and 4 show that a
  // reference lands in the member its own flag belongs to.
  for (const auto& flags : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    BitWriter w;
    Base(w);
    const std::uint64_t afterBase = w.BitCount();
    w.Boolean(flags.first);
    if (flags.first) {
      Reference(w, 502, 3);
    }
    w.Boolean(flags.second);
    if (flags.second) {
      Reference(w, 502, 4);
    }
    w.Unsigned(17);
    const std::uint64_t written = w.BitCount();
    w.Bits(0xFF, 8);

    StreamReader r(w);
    const auto& leader = r.ReadAs<PRCSchema_MKP_Leader>();
    EXPECT_EQ(r.Consumed(), written);
    EXPECT_EQ(leader.has_first_reference, flags.first);
    EXPECT_EQ(IdOf(leader.first_reference), flags.first ? 3u : 0u);
    EXPECT_EQ(leader.has_second_reference, flags.second);
    EXPECT_EQ(IdOf(leader.second_reference), flags.second ? 4u : 0u);
    EXPECT_EQ(leader.index_tessellation, 17u);
    if (!flags.first && !flags.second) {
      EXPECT_FALSE(leader.first_reference);
      EXPECT_FALSE(leader.second_reference);
      // The index 17 fits in one group: a leading bit, eight value bits and a closing bit make 10.
      EXPECT_EQ(written - afterBase, 2u + 10u); // two flags and the index 17 (one group)
    }
  }
}

// Three entities lie back to back in one stream, and each read starts where the one before ended.
// A wrong length in the markup would therefore also spoil the item and the reference after it.
TEST(Markup, MarkupItemAndReferenceKeepTheirReferencesAsRead)
{
  BitWriter w;
  Base(w, "m");
  // Type 3, sub-type 1, then a count of one linked item.
  w.Unsigned(3).Unsigned(1).Unsigned(1);
  Reference(w, 504, 11);
  w.Unsigned(2);
  Reference(w, 503, 12);
  Reference(w, 503, 13);
  w.Unsigned(5);
  Base(w, "item");
  Reference(w, 502, 21);
  Base(w, "ref");
  w.Unsigned(1);
  Reference(w, 504, 31);
  const std::uint64_t written = w.BitCount();

  StreamReader r(w);
  const auto& markup = r.ReadAs<PRCSchema_MKP_Markup>();
  EXPECT_EQ(markup.type, 3u);
  EXPECT_EQ(markup.sub_type, 1u);
  ASSERT_EQ(markup.linked_items.size(), 1u);
  EXPECT_EQ(IdOf(markup.linked_items[0]), 11u);
  ASSERT_EQ(markup.leaders.size(), 2u);
  EXPECT_EQ(IdOf(markup.leaders[1]), 13u);
  EXPECT_EQ(markup.index_tessellation, 5u);

  const auto& item = r.ReadAs<PRCSchema_MKP_AnnotationItem>();
  EXPECT_EQ(IdOf(item.markup), 21u);

  const auto& reference = r.ReadAs<PRCSchema_MKP_AnnotationReference>();
  ASSERT_EQ(reference.references.size(), 1u);
  EXPECT_EQ(IdOf(reference.references[0]), 31u);
  EXPECT_EQ(r.Consumed(), written);
}

TEST(Markup, AnnotationSetReadsTypedMembersAndRefusesUnknownCodes)
{
  {
    BitWriter w;
    Base(w);
    const std::uint64_t afterBase = w.BitCount();
    w.Unsigned(0);
    StreamReader r(w);
    const auto& set = r.ReadAs<PRCSchema_MKP_AnnotationSet>();
    EXPECT_TRUE(set.entities.empty());
    // A zero count has no value groups, so it costs a single bit after the base.
    EXPECT_EQ(r.Consumed(), afterBase + 1);
  }
  {
    BitWriter w;
    Base(w);
    w.Unsigned(2).Typed(PRCSchema_MKP_AnnotationItem::TypeCode);
    Base(w);
    Reference(w, 502, 8);
    w.Typed(PRCSchema_MKP_AnnotationReference::TypeCode);
    Base(w);
    w.Unsigned(0);
    StreamReader r(w);
    const auto& set = r.ReadAs<PRCSchema_MKP_AnnotationSet>();
    ASSERT_EQ(set.entities.size(), 2u);
    EXPECT_TRUE(PRCSchema_As<PRCSchema_MKP_AnnotationItem>(set.entities[0]));
    EXPECT_TRUE(PRCSchema_As<PRCSchema_MKP_AnnotationReference>(set.entities[1]));
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
  {
    BitWriter w;
    Base(w);
    // The bits after the code keep the stream from ending there, so the failure comes from the
    // missing driver.
    w.Unsigned(1).Typed(kUnknownCode).Bits(0, 16);
    StreamReader r(w);
    try {
      r.Read(PRCSchema_MKP_AnnotationSet::TypeCode);
      // FAIL records the failure and returns from the test, so reaching it means the read did not
      // throw.
      FAIL() << "a member without a driver was accepted";
    } catch (const PRCBase_Exception& e) {
      EXPECT_STREQ(e.what(), "Failed to read the entity");
    }
  }
}

// List sizes 1, 0, 2 and 1 with markers rising from 1 to 4 show the order of reading, and that an
// empty list does not disturb the next one.
TEST(Markup, MarkupDataReadsFourTypedListsInOrder)
{
  BitWriter w;
  w.Unsigned(1).Typed(kMarkerCode).Bits(1, 4);
  w.Unsigned(0);
  w.Unsigned(2).Typed(kMarkerCode).Bits(2, 4).Typed(kMarkerCode).Bits(3, 4);
  w.Unsigned(1).Typed(kMarkerCode).Bits(4, 4);
  StreamReader r(w);
  std::vector<std::uint64_t> markers;
  UseMarker<PRCSchema_VoidEntity>(r, kMarkerCode, 4, markers);
  const auto& data = r.ReadAs<PRCSchema_MarkupData>();
  EXPECT_EQ(data.linked_items.size(), 1u);
  EXPECT_TRUE(data.leaders.empty());
  EXPECT_EQ(data.markups.size(), 2u);
  EXPECT_EQ(data.annotation_entities.size(), 1u);
  EXPECT_EQ(markers, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.Consumed(), w.BitCount());
}

TEST(Markup, MarkupTessellationReadsCodesTextsLabelAndBehaviour)
{
  {
    // No codes and no texts: the label and the behaviour byte still follow.
    BitWriter w;
    // The content is written without a type code in front, unlike the typed members elsewhere; its
    // driver is found under the fixed code of PRCSchema_ContentBaseTessData.
    w.Bits(0x9, 4).Unsigned(0).Unsigned(0).String("label").Character(0x42);
    StreamReader r(w);
    std::vector<std::uint64_t> contents;
    UseMarker<PRCSchema_ContentBaseTessData>(r, PRCSchema_ContentBaseTessData::TypeCode, 4, contents);
    const auto& tess = r.ReadAs<PRCSchema_TESS_Markup>();
    EXPECT_TRUE(PRCSchema_As<PRCSchema_ContentBaseTessData>(tess.content));
    EXPECT_EQ(contents, (std::vector<std::uint64_t>{0x9}));
    EXPECT_TRUE(tess.codes.empty());
    EXPECT_TRUE(tess.texts.empty());
    EXPECT_EQ(tess.label, "label");
    EXPECT_EQ(tess.behaviour, 0x42);
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
  {
    BitWriter w;
    // The codes cover a value with the top bit set, a zero, and 300, which needs more than one
    // byte.
    w.Bits(0, 4).Unsigned(3).Unsigned(0x80000001u).Unsigned(0).Unsigned(300);
    // One of the two texts and the label are null strings, which must come back as empty strings;
    // the null text still counts as an entry.
    w.Unsigned(2).String("abc").NullString().NullString().Character(0xFF);
    StreamReader r(w);
    std::vector<std::uint64_t> contents;
    UseMarker<PRCSchema_ContentBaseTessData>(r, PRCSchema_ContentBaseTessData::TypeCode, 4, contents);
    const auto& tess = r.ReadAs<PRCSchema_TESS_Markup>();
    EXPECT_EQ(tess.codes, (Base_Vector<std::uint32_t>{0x80000001u, 0, 300}));
    ASSERT_EQ(tess.texts.size(), 2u);
    EXPECT_EQ(tess.texts[0], "abc");
    EXPECT_EQ(tess.texts[1], "");
    EXPECT_EQ(tess.label, "");
    // A signed byte would compare as -1 here, so this also checks that the value stays unsigned.
    EXPECT_EQ(tess.behaviour, 0xFF);
    EXPECT_EQ(r.Consumed(), w.BitCount());
  }
}

// Counts that cannot fit in the bits that remain end the read before anything is sized.
TEST(Markup, HostileCountsFailCleanly)
{
  // Writes a view up to and including its three flags, so the next number is taken as the count of
  // linked references.
  const auto view8016 = [](BitWriter& w) {
    Base(w);
    w.Unsigned(0).Typed(kMarkerCode).Bits(0, 4).Boolean(false).Boolean(false).Boolean(false).Boolean(false);
  };
  struct Case {
    const char* what;
    std::uint32_t code;
    // A std::function rather than a plain function pointer, since two of the writers capture
    // view8016. They capture it by reference, so it must outlive the table.
    std::function<void(BitWriter&)> write;
  };
  const Case cases[] = {
      {"view annotations", PRCSchema_MKP_View::TypeCode, [](BitWriter& w) { Base(w).Unsigned(0xFFFFFFFFu); }},
      {"view linked references", PRCSchema_MKP_View::TypeCode,
       [&](BitWriter& w) {
         view8016(w);
         w.Unsigned(0x7FFFFFFFu);
       }},
      {"view filters", PRCSchema_MKP_View::TypeCode,
       [&](BitWriter& w) {
         view8016(w);
         w.Unsigned(0).Unsigned(0xFFFFFFFFu);
       }},
      {"markup leaders", PRCSchema_MKP_Markup::TypeCode,
       [](BitWriter& w) { Base(w).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0xFFFFFFFFu); }},
      {"annotation set", PRCSchema_MKP_AnnotationSet::TypeCode, [](BitWriter& w) { Base(w).Unsigned(0x10000000u); }},
      {"markup data", PRCSchema_MarkupData::TypeCode, [](BitWriter& w) { w.Unsigned(0xFFFFFFFFu); }},
      {"tessellation codes", PRCSchema_TESS_Markup::TypeCode, [](BitWriter& w) { w.Bits(0, 4).Unsigned(0xFFFFFFFFu); }},
      {"tessellation texts", PRCSchema_TESS_Markup::TypeCode,
       [](BitWriter& w) { w.Bits(0, 4).Unsigned(0).Unsigned(0xFFFFFFFFu); }},
  };
  for (const Case& c : cases) {
    BitWriter w;
    c.write(w);
    // Leaves a few bits behind the count, so the count is set against a small remainder rather
    // than an exhausted stream.
    w.Bits(0, 32);
    StreamReader r(w);
    std::vector<std::uint64_t> seen;
    UseMarker<PRCSchema_VoidEntity>(r, kMarkerCode, 4, seen);
    UseMarker<PRCSchema_ContentBaseTessData>(r, PRCSchema_ContentBaseTessData::TypeCode, 4, seen);
    // Only the exception type is checked; the case name is printed to tell which count got
    // through.
    EXPECT_THROW(r.Read(c.code), PRCBase_Exception) << c.what;
  }
}

// Counts the entities it is shown. Each VisitEnter returns true, which permits descent, so a zero
// count for the children is due to the view's Accept and not to a refusal by the visitor.
class CountingVisitor : public PRCBase_VoidEntityVisitor<1>
{
public:
  bool VisitEnter(const PRCSchema_MKP_View&) override
  {
    ++views;
    return true;
  }
  bool VisitEnter(const PRCSchema_ASM_Filter&) override
  {
    ++filters;
    return true;
  }
  bool VisitEnter(const PRCSchema_ReferenceUniqueIdentifier&) override
  {
    ++references;
    return true;
  }
  int views = 0;
  int filters = 0;
  int references = 0;
};

// The view is given one annotation and one filter, so zero counts mean the members were passed
// over, not that there were none.
TEST(Markup, VisitorsSeeTheViewButNothingBeneathIt)
{
  const PRCSchema_Handle handle = PRCSchema_New<PRCSchema_MKP_View>();
  auto* view = PRCSchema_AsMutable<PRCSchema_MKP_View>(handle);
  ASSERT_TRUE(view);
  view->annotations.push_back(PRCSchema_New<PRCSchema_ReferenceUniqueIdentifier>());
  view->filters.push_back(PRCSchema_New<PRCSchema_ASM_Filter>());
  CountingVisitor visitor;
  view->Accept(visitor);
  EXPECT_EQ(visitor.views, 1);
  EXPECT_EQ(visitor.filters, 0);
  EXPECT_EQ(visitor.references, 0);
}

} // namespace
} // namespace quarn::internal::test
