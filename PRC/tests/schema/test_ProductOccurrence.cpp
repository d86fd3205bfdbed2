/*
 * Builds PRC bit streams by hand, reads them back as product occurrences, part definitions,
 * filters and references, and compares both the fields and the number of bits consumed. A test
 * fills a BitWriter, hands it to a StreamReader, swaps in the markup probe if the stream reaches
 * markup data, and then reads. References to parts and sons are held back as numbers during the
 * read and become handles only in ResolveLinks, so the link tests need a tree in the reader's
 * model before that call. One reader's context carries state from read to read: the current
 * graphics, the file structure index and the list of link resolvers.
 */
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCRM_ASM_ProductOccurrenceLinkResolver.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_MISC_CartesianTransformation.hxx>
#include <PRCSchema_MISC_EntityReference.hxx>
#include <PRCSchema_MISC_MarkupLinkedItem.hxx>
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>
#include <PRCSchema_MISC_ReferenceOnTopology.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_ProductOccurrenceReference.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Markup data belongs to another reader; a probe in its place checks that it is read embedded, at
// its place in the layout, as one marker byte.
constexpr std::uint8_t kMarkupMarker = 0xA5;

class MarkupProbeDriver final : public PRCRM_BaseDriver
{
public:
  // Takes exactly one byte from the view and leaves the entity as Create made it. A field before
  // the markup that is read too short or too long shifts the bits, so the byte no longer matches
  // the marker.
  void Paste(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext&) const override
  {
    if (PRCRM_ReadCharacter(view) != kMarkupMarker) {
      throw std::logic_error("markup data read out of place");
    }
  }
  // The probe still makes a genuine PRCSchema_MarkupData, so tests can check the class of the
  // `markups` handle.
  void Create(PRCSchema_Handle& entity) const override { entity = PRCSchema_New<PRCSchema_MarkupData>(); }
};

// Call this before the read of any stream that contains kMarkupMarker. Streams meant to fail
// before the markup field do without it.
void UseMarkupProbe(PRCRM_ParserContext& context)
{
  // The driver already registered is taken out first, then the probe goes in under the same type
  // code.
  context.driver_table.TakeDriver(PRCSchema_MarkupData::TypeCode);
  context.driver_table.InsertDriver(PRCSchema_MarkupData::TypeCode, Base_MakeUnique<MarkupProbeDriver>());
}

// A base with graphics under `name` that repeats the current graphics.
BitWriter Graphics(const std::string& name)
{
  BitWriter w;
  // True means "same graphics": no layer, style or behaviour bytes follow the flag. The explicit
  // form, with false, is written out in SameGraphicsRepeatsTheCurrentStyleAndBehaviourBits.
  w.RefContent(name).Boolean(true);
  return w;
}

// Writes a filter with its type code in front, ready to be embedded where a typed entity is
// expected. Layers {1, 2} come out as the count 2, then 1, then 2, after the active flag and an
// inclusive flag fixed to true.
BitWriter Filter(std::uint32_t code, bool active, const std::vector<std::uint32_t>& layers)
{
  BitWriter w;
  w.Typed(code).RefContent("filter").Boolean(active).Boolean(true).Unsigned(static_cast<std::uint32_t>(layers.size()));
  for (std::uint32_t layer : layers) {
    w.Unsigned(layer);
  }
  // The entity half of the filter: its inclusive flag is false and its list has zero entries.
  w.Boolean(false).Unsigned(0);
  return w;
}

BitWriter Translation(double x, double y, double z)
{
  BitWriter w;
  // After the byte 0x01 only the three origin coordinates follow; the reader puts them in the
  // `origin` of a PRCSchema_Transformation3D.
  w.Typed(PRCSchema_MISC_CartesianTransformation::TypeCode).Character(0x01).Double(x).Double(y).Double(z);
  return w;
}

// The stream of one occurrence, each field at its place; typed parts are given as whole streams.
struct Occurrence {
  std::string name = "occurrence";
  // One-based when links are resolved, so the default 0 names no part.
  std::uint32_t part = 0;
  // A nonzero number is followed in the stream by a file identifier, so the optional below must be
  // set exactly when this is not 0. Write does not check the pair; a mismatch shifts every later
  // field. The same holds for `external`.
  std::uint32_t prototype = 0;
  std::optional<bool> prototype_same_file_structure; // the file identifier, written when set
  std::uint32_t external = 0;
  std::optional<bool> external_same_file_structure;
  // Zero-based, unlike `part`: 0 names the first occurrence of the tree.
  std::vector<std::uint32_t> sons;
  std::uint8_t behaviour = 0;
  bool unit_from_cad_file = false;
  double unit = 1;
  std::uint8_t information_flags = 0;
  std::int32_t load_status = 0;
  // Presence of the value also decides the flag that Write puts before it; `entity_filter` works
  // the same way.
  std::optional<BitWriter> location;
  // Each element must begin with its own type code, since Array adds nothing but the count.
  std::vector<BitWriter> references;
  std::vector<BitWriter> views;
  std::optional<BitWriter> entity_filter;
  std::vector<BitWriter> display_filters;
  std::vector<BitWriter> scene_display_parameters;
};

// Takes one bit for the same file structure, or that bit and four words for another one.
void FileIdentifier(BitWriter& w, bool sameFileStructure)
{
  w.Boolean(sameFileStructure);
  if (!sameFileStructure) {
    w.Unsigned(11).Unsigned(22).Unsigned(33).Unsigned(44);
  }
}

// Writes the count and then the items back to back, with no separator between them.
void Array(BitWriter& w, const std::vector<BitWriter>& items)
{
  w.Unsigned(static_cast<std::uint32_t>(items.size()));
  for (const BitWriter& item : items) {
    w.Append(item);
  }
}

// The order of the calls here is the stream layout itself. Moving one line changes the format that
// every occurrence test expects.
BitWriter Write(const Occurrence& o)
{
  BitWriter w;
  w.Append(Graphics(o.name)).Unsigned(o.part).Unsigned(o.prototype);
  // Tests whether the optional is set, not the Boolean inside it: a value of false still writes an
  // identifier, and in fact the longer one.
  if (o.prototype_same_file_structure) {
    FileIdentifier(w, *o.prototype_same_file_structure);
  }
  w.Unsigned(o.external);
  if (o.external_same_file_structure) {
    FileIdentifier(w, *o.external_same_file_structure);
  }
  w.Unsigned(static_cast<std::uint32_t>(o.sons.size()));
  for (std::uint32_t son : o.sons) {
    w.Unsigned(son);
  }
  w.Character(o.behaviour).Boolean(o.unit_from_cad_file).Double(o.unit).Character(o.information_flags);
  // The load status is the one signed number in the layout, hence Integer rather than Unsigned.
  w.Integer(o.load_status).Boolean(o.location.has_value());
  if (o.location) {
    w.Append(*o.location);
  }
  Array(w, o.references);
  // Markup data sits between the references and the views, and the probe expects its byte exactly
  // here.
  w.Character(kMarkupMarker);
  Array(w, o.views);
  w.Boolean(o.entity_filter.has_value());
  if (o.entity_filter) {
    w.Append(*o.entity_filter);
  }
  Array(w, o.display_filters);
  Array(w, o.scene_display_parameters);
  return w;
}

// Counts only the resolvers of product occurrences. Other entities in the same stream may register
// their own in the shared list, so its plain size would not tell.
std::size_t OccurrenceResolvers(const PRCRM_ParserContext& context)
{
  std::size_t n = 0;
  for (const auto& r : context.link_resolvers) {
    // The comparison adds 1 for a resolver of the wanted class and 0 for any other, because
    // dynamic_cast gives null on a mismatch.
    n += dynamic_cast<const PRCRM_ASM_ProductOccurrenceLinkResolver*>(r.get()) != nullptr;
  }
  return n;
}

// The parameter is the authoring version passed to the StreamReader.
class ProductOccurrenceByVersion : public ::testing::TestWithParam<std::uint32_t>
{
};

// The layout has no version-dependent field: files of every authoring version in use read alike.
TEST_P(ProductOccurrenceByVersion, ReadsEveryFieldInOrder)
{
  // Most fields get a value that differs from the default and from their neighbours, so a skipped
  // or swapped field shows up in the checks below.
  Occurrence o;
  o.name = "bolt";
  o.part = 2;
  o.sons = {1, 0};
  o.behaviour = 0x21;
  o.unit_from_cad_file = true;
  o.unit = 25.4;
  o.information_flags = 0x81;
  o.load_status = -3;
  o.location = Translation(1, 2, 3);
  BitWriter reference;
  // The fields are type 310, "in the same file structure", then identifier 77. Because the flag is
  // true, no file structure identifier stands between them.
  reference.Typed(PRCSchema_MISC_ReferenceOnPRCBase::TypeCode).Unsigned(310).Boolean(true).Unsigned(77);
  o.references.push_back(reference);
  o.entity_filter = Filter(PRCSchema_ASM_Filter::TypeCode, true, {});
  o.display_filters = {Filter(320, false, {4}), Filter(312, true, {1, 2})};
  const BitWriter w = Write(o);

  StreamReader r(w, GetParam());
  // Has to come before ReadAs, since the read looks up the driver for the markup data.
  UseMarkupProbe(r.context);
  const auto& occ = r.ReadAs<PRCSchema_ASM_ProductOccurrence>();
  // Right field values alone would not reveal bits left over at the end; equal counts do.
  EXPECT_EQ(r.Consumed(), w.BitCount());

  EXPECT_EQ(occ.Name(), "bolt");
  // The stream named part 2, but the handle stays null until links are resolved, which this test
  // never does.
  EXPECT_FALSE(occ.part);
  // The list already has its final length after the read, with a null handle in each place still
  // to be linked.
  ASSERT_EQ(occ.sons.size(), 2u);
  EXPECT_FALSE(occ.sons[0]);
  EXPECT_EQ(occ.product_behaviour, 0x21);
  EXPECT_TRUE(occ.unit_from_cad_file);
  EXPECT_DOUBLE_EQ(occ.unit, 25.4);
  EXPECT_EQ(occ.product_information_flags, 0x81);
  EXPECT_EQ(occ.product_load_status, -3);
  EXPECT_TRUE(occ.has_location);
  const auto* placement = PRCSchema_As<PRCSchema_MISC_CartesianTransformation>(occ.location);
  // ASSERT rather than EXPECT, because PRCSchema_As gives null for another class and the next line
  // dereferences the result.
  ASSERT_TRUE(placement);
  const auto* op = PRCSchema_As<PRCSchema_Transformation3D>(placement->operator_);
  ASSERT_TRUE(op);
  const auto* origin = PRCSchema_As<PRCSchema_Vector3D>(op->origin);
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->z, 3);
  ASSERT_EQ(occ.references.size(), 1u);
  const auto* ref = PRCSchema_As<PRCSchema_MISC_ReferenceOnPRCBase>(occ.references[0]);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->unique_identifier, 77u);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_MarkupData>(occ.markups));
  EXPECT_TRUE(occ.views.empty());
  EXPECT_TRUE(occ.has_entity_filter);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_Filter>(occ.entity_filter));
  // Stored files give the filter the code 320; both codes read the same class.
  ASSERT_EQ(occ.display_filters.size(), 2u);
  const auto* stored = PRCSchema_As<PRCSchema_ASM_Filter>(occ.display_filters[0]);
  const auto* standard = PRCSchema_As<PRCSchema_ASM_Filter>(occ.display_filters[1]);
  ASSERT_TRUE(stored && standard);
  EXPECT_EQ(stored->layer_indexes, (Base_Vector<std::uint32_t>{4}));
  EXPECT_EQ(standard->layer_indexes, (Base_Vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(occ.scene_display_parameters.empty());
  // One occurrence was read, so exactly one resolver waits for ResolveLinks.
  EXPECT_EQ(OccurrenceResolvers(r.context), 1u);
}

// Runs the test above once for each of the four values.
INSTANTIATE_TEST_SUITE_P(AuthoringVersions, ProductOccurrenceByVersion,
                         ::testing::Values(7094u, 8137u, 15216u, 18063u));

TEST(ProductOccurrence, ConsumesPrototypeAndExternalDataFileIdentifiers)
{
  // Each optional is set only where its number is nonzero, as the layout requires.
  struct Case {
    std::uint32_t prototype;
    std::optional<bool> prototype_same;
    std::uint32_t external;
    std::optional<bool> external_same;
  };
  const Case cases[] = {
      {0, std::nullopt, 0, std::nullopt}, // no file identifier at all
      {5, true, 0, std::nullopt},         // one Boolean
      {5, false, 0, std::nullopt},        // a Boolean and four words
      {0, std::nullopt, 3, false},        {7, false, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "prototype " << c.prototype << ", external " << c.external);
    Occurrence o;
    o.prototype = c.prototype;
    o.prototype_same_file_structure = c.prototype_same;
    o.external = c.external;
    o.external_same_file_structure = c.external_same;
    // The son list and the unit come after both identifiers. If an identifier were read with the
    // wrong length, these values and the consumed bits would be off.
    o.sons = {2};
    o.unit = 10;
    const BitWriter w = Write(o);
    StreamReader r(w);
    UseMarkupProbe(r.context);
    const auto& occ = r.ReadAs<PRCSchema_ASM_ProductOccurrence>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(occ.sons.size(), 1u);
    EXPECT_EQ(occ.unit, 10);
  }
}

TEST(ProductOccurrence, SameGraphicsRepeatsTheCurrentStyleAndBehaviourBits)
{
  BitWriter w;
  w.RefContent("first").Boolean(true);                                                           // nothing current yet
  // Layer 2, style 3, then the behaviour as two bytes with the low one first: 0x19 and 0x20 make
  // 0x2019.
  w.RefContent("second").Boolean(false).Unsigned(2).Unsigned(3).Character(0x19).Character(0x20); // explicit
  w.RefContent("third").Boolean(true);                                                           // repeats the second
  StreamReader r(w);
  const std::uint32_t code = PRCSchema_ROOT_PRCBaseWithGraphics::TypeCode;
  // The three reads share one reader and must keep this order, because each one starts from the
  // current graphics left by the one before.
  const PRCSchema_Handle first = r.Read(code);
  const PRCSchema_Handle second = r.Read(code);
  const PRCSchema_Handle third = r.Read(code);
  EXPECT_EQ(r.Consumed(), w.BitCount());
  // Before any graphics, the current behaviour is "shown".
  EXPECT_EQ(PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(first)->Behaviour(), 0x0001);
  EXPECT_EQ(PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(second)->Behaviour(), 0x2019);
  const auto* repeated = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(third);
  EXPECT_EQ(repeated->Behaviour(), 0x2019);
  EXPECT_EQ(repeated->layer_index, 0u); // the layer is not carried over
  // Style 3 was set by the second base and is still current after the third, which only repeated
  // it.
  EXPECT_EQ(r.context.current_line_style_index, 3u);
}

TEST(ProductOccurrence, UnitIsStoredWhateverItsSource)
{
  Occurrence o;
  // The unit is in the stream even when this flag is false, so the reader has to take the double
  // in both cases and keep 0.001 instead of falling back to a default.
  o.unit_from_cad_file = false;
  o.unit = 0.001;
  const BitWriter w = Write(o);
  StreamReader r(w);
  UseMarkupProbe(r.context);
  const auto& occ = r.ReadAs<PRCSchema_ASM_ProductOccurrence>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_FALSE(occ.unit_from_cad_file);
  EXPECT_DOUBLE_EQ(occ.unit, 0.001);
  // Without a location the flag is false and the handle null; a reader of the entity can test
  // either one.
  EXPECT_FALSE(occ.has_location);
  EXPECT_FALSE(occ.location);
}

TEST(ProductOccurrence, HostileSonCountFailsBeforeAllocating)
{
  BitWriter w;
  // Part, prototype and external are 0, so no identifiers follow and the last number is taken as
  // the son count. The stream ends right after it, with no son to back the roughly four billion
  // announced.
  w.Append(Graphics("x")).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0xFFFFFFF0u);
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_ASM_ProductOccurrence::TypeCode), PRCBase_Exception);
  // A reading that fails leaves no resolver behind.
  EXPECT_EQ(OccurrenceResolvers(r.context), 0u);
}

TEST(ProductOccurrence, UnknownTypedCodeFailsTheRead)
{
  Occurrence o;
  BitWriter bogus;
  // No driver is registered under 9999, and as the location it is the first typed entity the
  // occurrence meets.
  bogus.Typed(9999);
  o.location = bogus;
  StreamReader r(Write(o));
  UseMarkupProbe(r.context);
  try {
    r.Read(PRCSchema_ASM_ProductOccurrence::TypeCode);
    // Reached only if the read returns normally; without this line such a run would pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const PRCBase_Exception& e) {
    // The text is compared as well, because other failed reads throw the same exception type.
    EXPECT_STREQ(e.what(), "Failed to read the entity");
  }
  EXPECT_EQ(OccurrenceResolvers(r.context), 0u);
}

// A tree of three part definitions and three occurrences in record `index` of the reader's model.
const PRCSchema_ASM_FileStructureTree& AddTree(StreamReader& r, std::size_t index)
{
  // Grows the record list but never shrinks it, so adding a tree at index 1 keeps the one at index
  // 0.
  r.model->file_structures.resize(std::max(r.model->file_structures.size(), index + 1));
  PRCSchema_Handle tree = PRCSchema_New<PRCSchema_ASM_FileStructureTree>();
  auto* t = PRCSchema_AsMutable<PRCSchema_ASM_FileStructureTree>(tree);
  // Three entries in each list make 2 the last valid zero-based son and 3 the last valid one-based
  // part, which the edge cases rely on.
  for (int i = 0; i < 3; ++i) {
    t->part_definitions.push_back(PRCSchema_New<PRCSchema_ASM_PartDefinition>());
    t->product_occurrences.push_back(PRCSchema_New<PRCSchema_ASM_ProductOccurrence>());
  }
  r.model->file_structures[index].tree = tree;
  // The reference points into the tree held by the reader's model, so it must not be used after
  // the reader is gone.
  return *t;
}

TEST(ProductOccurrenceLinks, PartIsOneBasedSonsAreZeroBased)
{
  struct Case {
    std::uint32_t part;
    int expected_part; // index into the tree's part definitions, -1 for null
    std::vector<std::uint32_t> sons;
    std::vector<int> expected_sons;
  };
  // Part numbers lose one on the way to an index: part 3 becomes index 2, while 4 becomes 3, past
  // the three entries. Son numbers are used as they are, so 3 is already out of range.
  const Case cases[] = {
      {1, 0, {0}, {0}},                       // part 1 and son 0 both name the first entry
      {3, 2, {2, 1}, {2, 1}},                 // the last entries
      {0, -1, {5, 0}, {-1, 0}},               // part 0 names nothing; son 5 is out of range
      {4, -1, {3}, {-1}},                     // one past the end
      {0xFFFFFFFFu, -1, {0x80000000u}, {-1}}, // numbers of 2^31 or more name nothing
      {2, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "part " << c.part);
    Occurrence o;
    o.part = c.part;
    o.sons = c.sons;
    StreamReader r(Write(o));
    UseMarkupProbe(r.context);
    const auto& tree = AddTree(r, 0);
    const auto& occ = r.ReadAs<PRCSchema_ASM_ProductOccurrence>();
    // Even with the tree in place before the read, nothing is linked until ResolveLinks.
    EXPECT_FALSE(occ.part);
    r.ResolveLinks();
    // Compares handles, so the link must lead to the very entity in the tree and not to an equal
    // one.
    EXPECT_EQ(occ.part, c.expected_part < 0 ? PRCSchema_Handle() : tree.part_definitions[c.expected_part]);
    // A son that cannot be found keeps its place as a null handle: {5, 0} yields null and then the
    // first occurrence, not a list of one.
    ASSERT_EQ(occ.sons.size(), c.sons.size());
    for (std::size_t i = 0; i < c.sons.size(); ++i) {
      const int e = c.expected_sons[i];
      EXPECT_EQ(occ.sons[i], e < 0 ? PRCSchema_Handle() : tree.product_occurrences[e]) << "son " << i;
    }
  }
}

// Both occurrences have identical bits; only the file structure index at the time of the read
// tells them apart.
TEST(ProductOccurrenceLinks, ResolvedAgainstOwnFileStructure)
{
  Occurrence o;
  o.part = 1;
  o.sons = {0};
  BitWriter twice;
  twice.Append(Write(o)).Append(Write(o));
  StreamReader r(twice);
  UseMarkupProbe(r.context);
  const auto& first = AddTree(r, 0);
  const auto& second = AddTree(r, 1);
  // Must be set before the read it applies to. When ResolveLinks runs, the index is already 1 for
  // both, so the first occurrence links properly only if its own index was kept from the time it
  // was read.
  r.context.file_structure_index = 0;
  const PRCSchema_Handle a = r.Read(PRCSchema_ASM_ProductOccurrence::TypeCode);
  r.context.file_structure_index = 1;
  const PRCSchema_Handle b = r.Read(PRCSchema_ASM_ProductOccurrence::TypeCode);
  r.ResolveLinks();
  const auto& occA = *PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(a);
  const auto& occB = *PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(b);
  EXPECT_EQ(occA.part, first.part_definitions[0]);
  EXPECT_EQ(occA.sons[0], first.product_occurrences[0]);
  EXPECT_EQ(occB.part, second.part_definitions[0]);
  EXPECT_EQ(occB.sons[0], second.product_occurrences[0]);
}

TEST(ProductOccurrenceLinks, MissingTreeOrRecordLeavesLinksNull)
{
  // Part 1 and son 0 would both resolve if there were a tree, so the nulls below come from the
  // absent record alone.
  Occurrence o;
  o.part = 1;
  o.sons = {0};
  StreamReader r(Write(o));
  UseMarkupProbe(r.context);
  r.context.file_structure_index = 3; // no such record
  const auto& occ = r.ReadAs<PRCSchema_ASM_ProductOccurrence>();
  // Has to return normally although index 3 has no record; the links simply stay null.
  r.ResolveLinks();
  EXPECT_FALSE(occ.part);
  EXPECT_FALSE(occ.sons[0]);
}

// Records the visit as a list of "+name" / "-name" events.
class Recorder final : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  using PRCBase_VoidEntityVisitor<1>::VisitLeave;
  bool VisitEnter(const PRCSchema_ASM_ProductOccurrence& e) override
  {
    events.push_back("+" + std::string(e.Name().c_str()));
    // Refusing "closed" keeps the traversal out of its part and sons. VisitLeave is still called
    // for it, which is why the expected events hold "-closed".
    return e.Name() != "closed";
  }
  void VisitLeave(const PRCSchema_ASM_ProductOccurrence& e) override
  {
    events.push_back("-" + std::string(e.Name().c_str()));
  }
  bool VisitEnter(const PRCSchema_ASM_PartDefinition& e) override
  {
    events.push_back("+" + std::string(e.Name().c_str()));
    return true;
  }
  void VisitLeave(const PRCSchema_ASM_PartDefinition& e) override
  {
    events.push_back("-" + std::string(e.Name().c_str()));
  }
  // A bounding box serves as a simple representation item here; it has no name and records no
  // leave event.
  bool VisitEnter(const PRCSchema_BBox&) override
  {
    events.push_back("item");
    return true;
  }
  std::vector<std::string> events;
};

// Builds the chain that Name() reads, from the base with graphics through its content block to the
// name, and hangs it on the entity. An entity of any class but the two tested below is returned
// without a name.
PRCSchema_Handle Named(PRCSchema_Handle entity, const char* name)
{
  PRCSchema_Handle base = PRCSchema_New<PRCSchema_ROOT_PRCBaseWithGraphics>();
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentPRCRefBase>();
  PRCSchema_AsMutable<PRCSchema_ContentPRCRefBase>(content)->name = name;
  PRCSchema_AsMutable<PRCSchema_ROOT_PRCBaseWithGraphics>(base)->content = content;
  if (auto* o = PRCSchema_AsMutable<PRCSchema_ASM_ProductOccurrence>(entity)) {
    o->base = base;
  } else if (auto* p = PRCSchema_AsMutable<PRCSchema_ASM_PartDefinition>(entity)) {
    p->base = base;
  }
  return entity;
}

TEST(ProductOccurrence, AcceptVisitsPartThenSonsSkippingNulls)
{
  PRCSchema_Handle part = Named(PRCSchema_New<PRCSchema_ASM_PartDefinition>(), "part");
  // The null second item must be passed over without an event.
  PRCSchema_AsMutable<PRCSchema_ASM_PartDefinition>(part)->representation_items = {PRCSchema_New<PRCSchema_BBox>(),
                                                                                   PRCSchema_Handle()};
  PRCSchema_Handle closed = Named(PRCSchema_New<PRCSchema_ASM_ProductOccurrence>(), "closed");
  // Gives "closed" a part that would show up as a second "+part" if the refusal were ignored.
  PRCSchema_AsMutable<PRCSchema_ASM_ProductOccurrence>(closed)->part = part;
  PRCSchema_Handle leaf = Named(PRCSchema_New<PRCSchema_ASM_ProductOccurrence>(), "leaf");
  PRCSchema_Handle root = Named(PRCSchema_New<PRCSchema_ASM_ProductOccurrence>(), "root");
  auto* r = PRCSchema_AsMutable<PRCSchema_ASM_ProductOccurrence>(root);
  r->part = part;
  // The same leaf appears twice and is expected twice, since a traversal does not drop repeated
  // sons. The null between them leaves no trace.
  r->sons = {leaf, PRCSchema_Handle(), closed, leaf};

  Recorder visitor;
  root->Accept(visitor);
  const std::vector<std::string> expected = {"+root",   "+part",   "item",  "-part", "+leaf", "-leaf",
                                             "+closed", "-closed", "+leaf", "-leaf", "-root"};
  EXPECT_EQ(visitor.events, expected);
}

TEST(PartDefinition, ReadsFieldsAndKeepsItemsInOrder)
{
  BitWriter w;
  w.Append(Graphics("bracket"));
  // The minimum corner comes first and the maximum second, so the y of `max` is the fifth number,
  // 2.
  w.Double(-1).Double(-2).Double(-3).Double(1).Double(2).Double(3); // bounding box
  w.Unsigned(2);
  w.Append(Filter(312, true, {})); // items of any registered class are accepted
  w.Append(Translation(0, 0, 1));
  // The marker stands between the items and the view count, as it does between references and
  // views in an occurrence.
  w.Character(kMarkupMarker);
  w.Unsigned(0);
  StreamReader r(w);
  UseMarkupProbe(r.context);
  const auto& part = r.ReadAs<PRCSchema_ASM_PartDefinition>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_EQ(part.Name(), "bracket");
  const auto* box = PRCSchema_As<PRCSchema_BBox>(part.bounding_box);
  ASSERT_TRUE(box);
  EXPECT_EQ(PRCSchema_As<PRCSchema_Vector3D>(box->max)->y, 2);
  ASSERT_EQ(part.representation_items.size(), 2u);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_Filter>(part.representation_items[0]));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_MISC_CartesianTransformation>(part.representation_items[1]));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_MarkupData>(part.markups));
  EXPECT_TRUE(part.views.empty());
}

TEST(PartDefinition, UnknownItemCodeFailsTheRead)
{
  BitWriter w;
  // An empty box, a count of one item, and then a code without a driver. The read stops there,
  // before any markup, so no probe is installed.
  w.Append(Graphics("p")).Double(0).Double(0).Double(0).Double(0).Double(0).Double(0).Unsigned(1).Typed(4242);
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_ASM_PartDefinition::TypeCode), PRCBase_Exception);
}

TEST(Filter, ReadsUnderBothCodes)
{
  for (std::uint32_t code : {312u, 320u}) {
    SCOPED_TRACE(code);
    BitWriter w;
    // Active is true and inclusive false, so swapping the two flags would be noticed. The layers
    // 1, 0 and 300 cover a small number, zero, and one that needs more than a byte.
    w.Typed(code).RefContent("layers").Boolean(true).Boolean(false).Unsigned(3).Unsigned(1).Unsigned(0).Unsigned(300);
    w.Boolean(true).Unsigned(1);
    // The entity reference holds its graphics, local coordinate system 2 and a false flag, after
    // which no reference follows.
    w.Typed(PRCSchema_MISC_EntityReference::TypeCode).Append(Graphics("ref")).Unsigned(2).Boolean(false);
    StreamReader r(w);
    // ReadTyped takes the type code from the stream, so here the code itself selects the driver.
    // ReadAs and Read are told the class by the caller.
    const PRCSchema_Handle h = r.ReadTyped();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    const auto* f = PRCSchema_As<PRCSchema_ASM_Filter>(h);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->is_active);
    EXPECT_FALSE(f->layers_inclusive);
    EXPECT_EQ(f->layer_indexes, (Base_Vector<std::uint32_t>{1, 0, 300}));
    EXPECT_TRUE(f->entities_inclusive);
    ASSERT_EQ(f->entities.size(), 1u);
    const auto* e = PRCSchema_As<PRCSchema_MISC_EntityReference>(f->entities[0]);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->index_local_coordinate_system, 2u);
    EXPECT_FALSE(e->reference);
  }
}

TEST(Filter, NoLayersTakeOneBit)
{
  BitWriter head;
  // Kept in a writer of its own so that its length can be measured apart from the part under test.
  head.RefContent().Boolean(false).Boolean(false);
  BitWriter w = head;
  w.Unsigned(0).Boolean(false).Unsigned(0);
  StreamReader r(w);
  const auto& f = r.ReadAs<PRCSchema_ASM_Filter>();
  // The three bits are the zero layer count, the inclusive flag and the zero entity count, one bit
  // each.
  EXPECT_EQ(r.Consumed(), head.BitCount() + 3);
  EXPECT_TRUE(f.layer_indexes.empty());
  EXPECT_TRUE(f.entities.empty());
}

TEST(Filter, HostileLayerCountFails)
{
  BitWriter w;
  // The count is the largest positive 32-bit signed value and nothing follows it, so the read must
  // end in an exception.
  w.RefContent().Boolean(false).Boolean(false).Unsigned(0x7FFFFFFF);
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_ASM_Filter::TypeCode), PRCBase_Exception);
}

TEST(References, ReferenceOnTopologyWithoutTargetEndsAfterTheFlag)
{
  BitWriter w;
  w.Unsigned(510).Boolean(false).Unsigned(99); // the last value is not part of the entity
  StreamReader r(w);
  const auto& t = r.ReadAs<PRCSchema_MISC_ReferenceOnTopology>();
  // The number 99 takes ten bits: a continuation bit, eight bits of value and a closing zero bit.
  // They must still be unread.
  EXPECT_EQ(r.Consumed(), w.BitCount() - 10);
  EXPECT_EQ(t.type, 510u);
  EXPECT_FALSE(t.has_target);
  // Stays 0; a value of 99 would mean that the reader went on past the false flag.
  EXPECT_EQ(t.unique_identifier, 0u);
}

TEST(References, ReferenceOnTopologyWithTarget)
{
  BitWriter w;
  // Type, "has target" and "not in the same file structure", so the four words of the other
  // structure's identifier follow.
  w.Unsigned(510).Boolean(true).Boolean(false).Unsigned(1).Unsigned(2).Unsigned(3).Unsigned(4);
  // Identifier 8, body 5, then a count of two and the topology indexes 7 and 9.
  w.Unsigned(8).Unsigned(5).Unsigned(2).Unsigned(7).Unsigned(9);
  StreamReader r(w);
  const auto& t = r.ReadAs<PRCSchema_MISC_ReferenceOnTopology>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_TRUE(t.has_target);
  EXPECT_FALSE(t.in_same_file_structure);
  const auto* id = PRCSchema_As<PRCSchema_CompressedUniqueId>(t.file_structure);
  ASSERT_TRUE(id);
  EXPECT_EQ(id->id[3], 4u);
  EXPECT_EQ(t.unique_identifier, 8u);
  EXPECT_EQ(t.body_index, 5u);
  EXPECT_EQ(t.topology_indexes, (Base_Vector<std::uint32_t>{7, 9}));
}

TEST(References, ReferenceOnPRCBaseReadsFileStructureOnlyWhenElsewhere)
{
  for (bool same : {true, false}) {
    SCOPED_TRACE(same);
    BitWriter w;
    // When `same` is true the identifier follows the flag at once; when false, four words come
    // between them.
    w.Unsigned(311).Boolean(same);
    if (!same) {
      w.Unsigned(5).Unsigned(6).Unsigned(7).Unsigned(8);
    }
    w.Unsigned(1234);
    StreamReader r(w);
    const auto& ref = r.ReadAs<PRCSchema_MISC_ReferenceOnPRCBase>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(ref.type, 311u);
    EXPECT_EQ(ref.in_same_file_structure, same);
    EXPECT_EQ(static_cast<bool>(ref.file_structure), !same);
    EXPECT_EQ(ref.unique_identifier, 1234u);
  }
}

TEST(References, MarkupLinkedItemReadsBothReferencesAndFlags)
{
  BitWriter w;
  w.Append(Graphics("link")).Unsigned(3);
  w.Boolean(true).Typed(PRCSchema_MISC_ReferenceOnPRCBase::TypeCode).Unsigned(310).Boolean(true).Unsigned(1);
  // This reference has no target and so ends at its false flag. The next bit already belongs to
  // the four item flags.
  w.Boolean(true).Typed(PRCSchema_MISC_ReferenceOnTopology::TypeCode).Unsigned(0).Boolean(false);
  w.Boolean(true).Boolean(false).Boolean(false).Boolean(true);
  StreamReader r(w);
  const auto& item = r.ReadAs<PRCSchema_MISC_MarkupLinkedItem>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_EQ(item.index_local_coordinate_system, 3u);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_MISC_ReferenceOnPRCBase>(item.reference));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_MISC_ReferenceOnTopology>(item.second_reference));
  EXPECT_TRUE(item.linked_item_flags[0]);
  EXPECT_FALSE(item.linked_item_flags[1]);
  EXPECT_FALSE(item.linked_item_flags[2]);
  EXPECT_TRUE(item.linked_item_flags[3]);
}

TEST(References, MarkupLinkedItemWithoutReferences)
{
  BitWriter w;
  // Both references are absent, and the four flags are written in one go as set bits, which gives
  // the same bits as four Booleans of true.
  w.Append(Graphics("link")).Unsigned(0).Boolean(false).Boolean(false).Bits(0xF, 4);
  StreamReader r(w);
  const auto& item = r.ReadAs<PRCSchema_MISC_MarkupLinkedItem>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_FALSE(item.reference);
  EXPECT_FALSE(item.second_reference);
  EXPECT_TRUE(item.linked_item_flags[0] && item.linked_item_flags[3]);
}

TEST(References, ProductOccurrenceReference)
{
  BitWriter w;
  // Four words of the file structure's identifier, then occurrence number 6 and the flag.
  w.Unsigned(1).Unsigned(2).Unsigned(3).Unsigned(4).Unsigned(6).Boolean(true);
  StreamReader r(w);
  const auto& ref = r.ReadAs<PRCSchema_ProductOccurrenceReference>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  ASSERT_TRUE(PRCSchema_As<PRCSchema_CompressedUniqueId>(ref.file_structure));
  EXPECT_EQ(PRCSchema_As<PRCSchema_CompressedUniqueId>(ref.file_structure)->id[0], 1u);
  EXPECT_EQ(ref.product_occurrence_number, 6u);
  EXPECT_TRUE(ref.flag);
}

} // namespace
} // namespace quarn::internal::test
