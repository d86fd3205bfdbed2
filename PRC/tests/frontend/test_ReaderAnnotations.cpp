// End to end through the reader: small files written bit by bit, one per kind of product manufacturing
// information (a polyline markup, a text, a leader, a view with a camera, attributes), read and
// transferred into the host model.

#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTest_Helpers.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Codes of a markup tessellation. Those with a kind from bit 21 up keep in their low bits how many
// integers follow the count of doubles: Colour, 0, 3 takes no doubles and the single integer 3.
// Matrix is followed by a count of doubles only.
constexpr std::uint32_t Matrix = 0x08000000u;
constexpr std::uint32_t Colour = 0x04000000u | (11u << 21) | 1;
constexpr std::uint32_t Font = 0x04000000u | (13u << 21) | 1;
constexpr std::uint32_t Text = 0x04000000u | (14u << 21) | 1;

// A content block with identifiers: its attributes, its name and its unique identifier.
void Content(BitWriter& w, const std::string& name, std::uint32_t uid, const std::vector<BitWriter>& attributes = {})
{
  w.Unsigned(static_cast<std::uint32_t>(attributes.size()));
  for (const BitWriter& attribute : attributes) {
    w.Typed(201).Append(attribute);
  }
  w.Name(name).Unsigned(0).Unsigned(0).Unsigned(uid);
}

// A base with graphics of its own, shown, with no style.
void Base(BitWriter& w, const std::string& name, std::uint32_t uid, const std::vector<BitWriter>& attributes = {})
{
  Content(w, name, uid, attributes);
  w.Boolean(false).Unsigned(0).Unsigned(0).Character(0x01).Character(0);
}

// Names an entity by type and unique identifier. Both must match what was written for it: leader
// 20 goes out as type 503 with uid 20 and is referred to by the same pair.
void Reference(BitWriter& w, std::uint32_t type, std::uint32_t uid)
{
  w.Unsigned(0).Unsigned(type).Boolean(true).Unsigned(uid);
}

// Gives the body without its type, which Content puts in front. The callback must write the number
// of values first, then a flag, a key, a value type and the value for each.
BitWriter Attribute(const std::string& title, const std::function<void(BitWriter&)>& values)
{
  BitWriter w;
  w.Boolean(false).String(title);
  values(w);
  return w;
}

struct Markup {
  std::string name;
  std::uint32_t uid = 0;
  std::vector<std::uint32_t> leaders; // unique identifiers
  // One-based position in Fixture::tessellations, with 0 for none: ALeader gives its markup 0 and
  // its leader 1.
  std::uint32_t tessellation = 0;
};

struct Leader {
  std::uint32_t uid = 0;
  std::uint32_t tessellation = 0;
};

// A code's count tells how many doubles it takes. A matrix counts its own 16 and those of what it
// encloses, which makes 18 for the text in AText.
struct Tessellation {
  std::vector<std::uint32_t> codes;
  std::vector<double> doubles;
  std::vector<std::string> texts;
};

struct Camera {
  bool orthographic = true;
  double position[3] = {0, 0, 100};
  double target[3] = {0, 0, 0};
  double up[3] = {0, 1, 0};
  double fields[6] = {50, 40, 1, 1, 1000, 0}; // fields of view, aspect, near, far, zoom
};

struct View {
  std::string name;
  bool is_default = false;
  std::vector<std::uint32_t> markups; // shown, by unique identifier
  bool has_camera = true;
  Camera camera;
};

// One root occurrence holding everything.
struct Fixture {
  std::vector<BitWriter> attributes;
  std::vector<Markup> markups;
  std::vector<Leader> leaders;
  std::vector<View> views;
  std::vector<Tessellation> tessellations;
};

// The same for each fixture. AText relies on its numbers: blue is the second colour, and the font
// key gives the size 10.
BitWriter Globals()
{
  BitWriter w;
  w.Unsigned(0).Typed(303).Content().Unsigned(0).Double(0).Double(0);
  w.NullString().Unsigned(1).String("Verdana").Unsigned(0).Unsigned(1).Unsigned(10).Character(0); // one font key
  w.Unsigned(2).Double(1).Double(0).Double(0).Double(0).Double(0).Double(1);                      // red, blue
  // An empty list still needs its count. The reader takes fields in order, so with a zero left out
  // it would read the next field in its place.
  for (int i = 0; i < 7; ++i) {
    w.Unsigned(0); // pictures, textures, materials, line patterns, styles, fill patterns, coordinate systems
  }
  return w.UserData();
}

void WriteCamera(BitWriter& w, const Camera& camera)
{
  w.Typed(741).RefContent().Boolean(true).Unsigned(0).Boolean(true);
  w.Typed(742).RefContent().Boolean(camera.orthographic);
  for (const double* v : {camera.position, camera.target, camera.up}) {
    w.Double(v[0]).Double(v[1]).Double(v[2]);
  }
  for (double field : camera.fields) {
    w.Double(field);
  }
  w.Boolean(false).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0); // no rotation centre, planes or styles
  w.Boolean(false);                                                 // the last flag of 8137
}

// Writes one root occurrence with its markup data inside, then the data that names it as the root.
// Leaders come before markups and markups before views, so a reference points back at an entity
// already written.
BitWriter Tree(const Fixture& f)
{
  BitWriter w;
  w.Typed(304).Content().Unsigned(0).Unsigned(1);
  w.Typed(310);
  Base(w, "root", 1, f.attributes);
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);                              // part, prototype, external, sons
  w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false); // no location
  w.Unsigned(0);                                                                  // references
  // Markup data: linked items, leaders, markups, annotation entities.
  w.Unsigned(0).Unsigned(static_cast<std::uint32_t>(f.leaders.size()));
  for (const Leader& leader : f.leaders) {
    w.Typed(503);
    Base(w, "leader", leader.uid);
    w.Boolean(false).Boolean(false).Unsigned(leader.tessellation).UserData();
  }
  w.Unsigned(static_cast<std::uint32_t>(f.markups.size()));
  for (const Markup& markup : f.markups) {
    w.Typed(502);
    Base(w, markup.name, markup.uid);
    // The 1 is the markup's type, which APolylineMarkup reads back; the last number says how many
    // leader references follow.
    w.Unsigned(1).Unsigned(0).Unsigned(0).Unsigned(static_cast<std::uint32_t>(markup.leaders.size()));
    for (std::uint32_t leader : markup.leaders) {
      Reference(w, 503, leader);
    }
    w.Unsigned(markup.tessellation).UserData();
  }
  w.Unsigned(0);
  w.Unsigned(static_cast<std::uint32_t>(f.views.size()));
  for (const View& view : f.views) {
    w.Typed(501);
    // Uid 0 serves for each view because nothing in the tree refers to a view.
    Base(w, view.name, 0);
    w.Unsigned(static_cast<std::uint32_t>(view.markups.size()));
    for (std::uint32_t markup : view.markups) {
      Reference(w, 502, markup);
    }
    w.Typed(2022).Double(0).Double(0).Double(1); // the annotation plane: any entity reads
    // The flag tells the reader whether a camera block follows, so it and the branch must test the
    // same field.
    w.Boolean(view.has_camera);
    if (view.has_camera) {
      WriteCamera(w, view.camera);
    }
    w.Boolean(true).Boolean(view.is_default).Boolean(false).Unsigned(0).Unsigned(0).UserData();
  }
  w.Boolean(false).Unsigned(0).Unsigned(0).UserData(); // no filters or scenes
  w.Typed(302).Content().Unsigned(0).Unsigned(1);      // internal data: the root is occurrence 1
  return w.UserData();
}

// Keeps the order of the fixture, which is the order markups and leaders count by, from 1. The
// type 176 is written as a plain number here, not with Typed as in the tree.
BitWriter TessellationSection(const Fixture& f)
{
  BitWriter w;
  w.Typed(305).Content().Unsigned(static_cast<std::uint32_t>(f.tessellations.size()));
  for (const Tessellation& t : f.tessellations) {
    w.Unsigned(176).Boolean(false).Unsigned(static_cast<std::uint32_t>(t.doubles.size()));
    for (double d : t.doubles) {
      w.Double(d);
    }
    w.Unsigned(static_cast<std::uint32_t>(t.codes.size()));
    for (std::uint32_t code : t.codes) {
      w.Unsigned(code);
    }
    w.Unsigned(static_cast<std::uint32_t>(t.texts.size()));
    for (const std::string& text : t.texts) {
      w.String(text);
    }
    w.NullString().Character(0);
  }
  return w.UserData();
}

// The checks are EXPECT because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns a model. After a failure the model is still returned, so callers check it
// before they index into it.
ModelData_Model Read(const Fixture& f)
{
  FileStructureLayout layout;
  layout.globals = Globals();
  layout.tree = Tree(f);
  layout.tessellation = TessellationSection(f);
  const TempFile file(FileBuilder().Add(std::move(layout)).Build());
  PRC_Reader reader;
  ModelData_Model model;
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(file.Path().c_str())));
  EXPECT_TRUE(reader.Transfer(model));
  return model;
}

// Gives the assembly under the first root. An empty model, or a root that is not an instance, for
// which DownCast gives a null handle, yields a null result; the tests assert on that before they
// use it.
Handle(ModelData_Assembly) Holder(const ModelData_Model& model)
{
  const auto root =
      model.IsEmpty() ? Handle(ModelData_Instance)() : Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  return root.IsNull() ? Handle(ModelData_Assembly)() : root->Assembly();
}

// Characters outside ASCII become '?', so two different names could compare equal. AText therefore
// checks such characters by their code.
std::string Narrow(const TCollection_ExtendedString& text)
{
  return TCollection_AsciiString(text, '?').ToCString();
}

// Code 0 with 6 doubles is one polyline of two points, (0, 0, 0) and (10, 0, 0).
const Tessellation kLine = {{0, 6}, {0, 0, 0, 10, 0, 0}, {}};

TEST(ReaderAnnotations, APolylineMarkup)
{
  Fixture f;
  f.markups = {{"Note.1", 10, {}, 1}};
  f.tessellations = {kLine};
  const ModelData_Model model = Read(f);
  const Handle(ModelData_Assembly) holder = Holder(model);
  ASSERT_FALSE(holder.IsNull());
  ASSERT_EQ(holder->Annotations().size(), 1u);
  const ModelData_Annotation& note = *holder->Annotations()[0];
  EXPECT_EQ(Narrow(note.Name()), "Note.1");
  EXPECT_EQ(note.Type(), 1u);
  ASSERT_EQ(note.Drawing().NumberOfPolylines(), 1u);
  EXPECT_EQ(note.Drawing().Point(1).X(), 10);
  EXPECT_EQ(note.Drawing().Primitives()[0].color, ModelData_Color(0, 0, 0)); // no colour entry, no style
}

// The 18 doubles under the matrix are its 16 numbers and the text's 2. The first column (2, 0, 0)
// becomes the x axis and the last (7, 8, 9) the origin. Width and height stay 24 and 5 as stored,
// although the matrix scales by 2.
TEST(ReaderAnnotations, AText)
{
  Fixture f;
  f.markups = {{"Dimension.1", 10, {}, 1}};
  // Colour entry 3 (the second colour), font key 1, a text in a box of 24 by 5 at (7, 8, 9).
  f.tessellations = {{{Colour, 0, 3, Font, 0, 1, Matrix, 18, Text, 2, 0, Matrix, 0},
                      {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1, 24, 5},
                      {"\xC3\x98"
                       "12 \xC2\xB1"
                       "0.1"}}};
  const ModelData_Model model = Read(f);
  const Handle(ModelData_Assembly) holder = Holder(model);
  ASSERT_FALSE(holder.IsNull());
  ASSERT_EQ(holder->Annotations().size(), 1u);
  const ModelData_AnnotationDrawing& drawing = holder->Annotations()[0]->Drawing();
  ASSERT_EQ(drawing.Texts().size(), 1u);
  const ModelData_AnnotationText& text = drawing.Texts()[0];
  // Ten UTF-8 bytes make eight characters, as each of the two symbols takes two. Value counts from
  // 1, so they stand at 1 and 5. The literal is split after each symbol because a hex escape would
  // swallow the digits that follow.
  ASSERT_EQ(text.text.Length(), 8);
  EXPECT_EQ(text.text.Value(1), u'\u00D8');
  EXPECT_EQ(text.text.Value(5), u'\u00B1');
  EXPECT_EQ(Narrow(text.font_name), "Verdana");
  EXPECT_EQ(text.font_size, 10u);
  EXPECT_EQ(text.origin.Y(), 8);
  EXPECT_EQ(text.x_axis.X(), 2);
  EXPECT_EQ(text.width, 24);
  EXPECT_EQ(text.height, 5);
  // Colour index 3 counts components, not colours: it skips the three of red and starts at blue.
  EXPECT_EQ(drawing.Primitives()[0].color, ModelData_Color(0, 0, 1));
  EXPECT_EQ(ModelData_AnnotationSummary::Of(model).texts, 1u);
}

TEST(ReaderAnnotations, ALeader)
{
  Fixture f;
  f.markups = {{"Datum.1", 10, {20}, 0}};
  f.leaders = {{20, 1}};
  f.tessellations = {kLine};
  const ModelData_Model model = Read(f);
  const Handle(ModelData_Assembly) holder = Holder(model);
  ASSERT_FALSE(holder.IsNull());
  ASSERT_EQ(holder->Annotations().size(), 1u);
  const ModelData_Annotation& datum = *holder->Annotations()[0];
  // The line belongs to leader 20 and must stay there, not be merged into the markup's own
  // drawing, which has tessellation 0.
  EXPECT_TRUE(datum.Drawing().IsEmpty());
  ASSERT_EQ(datum.Leaders().size(), 1u);
  EXPECT_EQ(datum.Leaders()[0].drawing.NumberOfPolylines(), 1u);
  const ModelData_AnnotationSummary summary = ModelData_AnnotationSummary::Of(model);
  EXPECT_EQ(summary.annotations, 1u);
  EXPECT_EQ(summary.leaders, 1u);
}

TEST(ReaderAnnotations, AViewWithACamera)
{
  Fixture f;
  f.markups = {{"Note.1", 10, {}, 1}, {"Note.2", 11, {}, 1}};
  f.tessellations = {kLine};
  View front;
  front.name = "Front";
  front.is_default = true;
  // Picks the second markup. Both share one tessellation, so the name check below tells whether
  // the reference was resolved by identifier.
  front.markups = {11};
  View plain;
  plain.name = "No camera";
  plain.has_camera = false;
  f.views = {front, plain};
  const ModelData_Model model = Read(f);
  const Handle(ModelData_Assembly) holder = Holder(model);
  ASSERT_FALSE(holder.IsNull());
  ASSERT_EQ(holder->Views().size(), 2u);
  const ModelData_View& view = *holder->Views()[0];
  EXPECT_EQ(Narrow(view.Name()), "Front");
  EXPECT_TRUE(view.IsDefault());
  EXPECT_TRUE(view.IsAnnotationView());
  // Asserted, not expected: the lines below dereference the optional.
  ASSERT_TRUE(view.Camera().has_value());
  EXPECT_TRUE(view.Camera()->orthographic);
  EXPECT_EQ(view.Camera()->position.Z(), 100);
  EXPECT_EQ(view.Camera()->x_field_of_view, 50);
  EXPECT_EQ(view.Camera()->z_far, 1000);
  ASSERT_EQ(view.Annotations().size(), 1u);
  EXPECT_EQ(Narrow(view.Annotations()[0]->Name()), "Note.2");
  EXPECT_FALSE(holder->Views()[1]->Camera().has_value());
  const ModelData_AnnotationSummary summary = ModelData_AnnotationSummary::Of(model);
  EXPECT_EQ(summary.views, 2u);
  EXPECT_EQ(summary.views_with_camera, 1u);
  EXPECT_EQ(summary.default_views, 1u);
}

TEST(ReaderAnnotations, AnAttributeSet)
{
  Fixture f;
  f.attributes.push_back(Attribute("Material", [](BitWriter& w) {
    w.Unsigned(1).Boolean(false).NullString().Unsigned(4).String("Steel"); // no key: the title names it
  }));
  // The value types used here are 1 for a signed integer, 2 for a real, 3 for an unsigned integer
  // and 4 for a text, as the getters below confirm.
  f.attributes.push_back(Attribute("Dimensions", [](BitWriter& w) {
    w.Unsigned(3);
    w.Boolean(false).String("Height").Unsigned(2).Double(8);
    w.Boolean(false).String("Count").Unsigned(1).Integer(-3);
    w.Boolean(false).String("Sheets").Unsigned(3).Unsigned(12);
  }));
  const ModelData_Model model = Read(f);
  ASSERT_FALSE(model.IsEmpty());
  const ModelData_Attributes& attributes = model.Roots()[0]->Attributes();
  // Values lie flat in file order, one from the first attribute and three from the second: 1 + 3 =
  // 4. The second title is kept as the group of its entries.
  ASSERT_EQ(attributes.Size(), 4u);
  EXPECT_EQ(Narrow(attributes.Entries()[0].name), "Material");
  EXPECT_EQ(Narrow(attributes.Entries()[0].value.TextValue()), "Steel");
  EXPECT_EQ(Narrow(attributes.Entries()[1].group), "Dimensions");
  EXPECT_EQ(attributes.Entries()[1].value.RealValue(), 8);
  EXPECT_EQ(attributes.Entries()[2].value.IntegerValue(), -3);
  EXPECT_EQ(attributes.Entries()[3].value.UnsignedValue(), 12u);
  EXPECT_EQ(Narrow(attributes.Find("Sheets")->value.ToText()), "12");
  EXPECT_EQ(ModelData_AnnotationSummary::Of(model).attributes, 4u);
}

} // namespace
} // namespace quarn::internal::test
