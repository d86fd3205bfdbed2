// The host's product manufacturing information: attribute values and their text, annotation drawings
// and their invariants, camera frames, what elements and vertex sets hold, and the annotation summary.

#include <Base_Exception.hxx>
#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PolyRepresentation.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quarn::internal::test {
namespace {

using Kind = ModelData_AnnotationPrimitive::Kind;

// Makes names and texts comparable with plain literals. The std::string copies the characters
// before the temporary that owns them is destroyed.
std::string Narrow(const TCollection_ExtendedString& text)
{
  return TCollection_AsciiString(text).ToCString();
}

TEST(ModelDataAttributes, ValuesPrintAsWritersWriteThem)
{
  struct Case {
    ModelData_AttributeValue value;
    const char* text;
  };
  // Times are seconds from the start of 1970 in UTC. The cases include the leap day of 2000 and a
  // second before the epoch, where rounding towards zero would pick the wrong day. The unsigned
  // case is the largest 32-bit value, which would print as -1 if it passed through a signed 32-bit
  // integer.
  const Case cases[] = {
      {ModelData_AttributeValue(), ""},
      {ModelData_AttributeValue::Integer(-42), "-42"},
      {ModelData_AttributeValue::Unsigned(4294967295u), "4294967295"},
      // The shortest digits that read back to the same double.
      {ModelData_AttributeValue::Real(7.87), "7.87"},
      {ModelData_AttributeValue::Real(0.1 + 0.2), "0.30000000000000004"},
      {ModelData_AttributeValue::Real(std::numeric_limits<double>::quiet_NaN()), "nan"},
      {ModelData_AttributeValue::Text("Steel"), "Steel"},
      {ModelData_AttributeValue::Time(0), "1970-01-01T00:00:00Z"},
      {ModelData_AttributeValue::Time(1435014549), "2015-06-22T23:09:09Z"},
      {ModelData_AttributeValue::Time(951782400), "2000-02-29T00:00:00Z"},
      {ModelData_AttributeValue::Time(-1), "1969-12-31T23:59:59Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(c.value.ToText()), c.text);
  }
  // Equality takes in the kind of value as well as the number: a 3 stored as Integer, Unsigned or
  // Time makes three different values.
  EXPECT_EQ(ModelData_AttributeValue::Integer(3), ModelData_AttributeValue::Integer(3));
  EXPECT_NE(ModelData_AttributeValue::Integer(3), ModelData_AttributeValue::Unsigned(3));
  EXPECT_NE(ModelData_AttributeValue::Time(3), ModelData_AttributeValue::Integer(3));
}

TEST(ModelDataAttributes, KeepTheSourceOrderAndRepeatedNames)
{
  ModelData_Attributes attributes;
  attributes.Add("Category", ModelData_AttributeValue::Text("Planting"), "Other");
  attributes.Add("Family", ModelData_AttributeValue::Text("Tree"), "Other");
  attributes.Add("Category", ModelData_AttributeValue::Text("Again"), "Other");
  // The second "Category" is a further entry and does not replace the first, so three calls leave
  // three entries.
  ASSERT_EQ(attributes.Size(), 3u);
  EXPECT_EQ(Narrow(attributes.Entries()[1].name), "Family");
  EXPECT_EQ(Narrow(attributes.Entries()[1].group), "Other");
  // With a repeated name, Find gives the entry added first; a name that is not there gives a null
  // pointer, so callers have to test the result.
  const ModelData_Attribute* first = attributes.Find("Category");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Narrow(first->value.TextValue()), "Planting");
  EXPECT_EQ(attributes.Find("Material"), nullptr);
}

// Separates two kinds of refusal: too few points to draw is an ordinary false, while a bad block,
// kind or index throws. Both must leave the drawing as it was.
TEST(ModelDataAnnotationDrawing, StoresWhatDrawsAndDropsWhatCannot)
{
  ModelData_AnnotationDrawing drawing;
  ModelData_AnnotationDrawing::Style red;
  red.color = ModelData_Color(1, 0, 0);
  red.line_width = 0.176;
  const double line[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  const double seven[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5, 9, 9, 9};

  EXPECT_FALSE(drawing.AddPoints(Kind::Polyline, line, 1, red)); // one point draws no line
  EXPECT_TRUE(drawing.AddPoints(Kind::Polyline, line, 3, red));
  EXPECT_FALSE(drawing.AddPoints(Kind::Triangles, line, 2, red));
  EXPECT_TRUE(drawing.AddPoints(Kind::Triangles, seven, 7, red)); // the seventh point makes no triangle
  EXPECT_FALSE(drawing.AddPoints(Kind::Points, nullptr, 0, red));
  EXPECT_TRUE(drawing.AddPoints(Kind::Points, line, 1, red));

  const std::uint32_t anchor = drawing.AddBlock(ModelData_AnnotationBlock::Kind::ScreenPlane, gp_XYZ(1, 2, 3));
  // The inner block names the anchor as its parent, so the anchor has to be added first and its
  // returned index passed on.
  const std::uint32_t inner = drawing.AddBlock(ModelData_AnnotationBlock::Kind::FixedSize, gp_XYZ(4, 5, 6), anchor);
  ModelData_AnnotationDrawing::Style screen = red;
  screen.block = inner;
  ModelData_AnnotationText text;
  text.text = "A";
  text.width = 6.12;
  text.height = 6.74;
  drawing.AddText(text, screen);

  EXPECT_EQ(drawing.NumberOfPolylines(), 1u);
  EXPECT_EQ(drawing.NumberOfTriangles(), 2u);
  // Three points from the polyline, six of the seven given for triangles, and one single point.
  // The refused calls have left none behind.
  EXPECT_EQ(drawing.NumberOfPoints(), 3u + 6u + 1u);
  ASSERT_EQ(drawing.Primitives().size(), 4u);
  const ModelData_AnnotationPrimitive& triangles = drawing.Primitives()[1];
  EXPECT_EQ(triangles.kind, Kind::Triangles);
  // A primitive addresses its points as a run in one shared array: the triangles start at 3, after
  // the polyline's points, and their count is in points, six for two triangles.
  EXPECT_EQ(triangles.first, 3u);
  EXPECT_EQ(triangles.count, 6u);
  EXPECT_EQ(triangles.color, ModelData_Color(1, 0, 0));
  EXPECT_DOUBLE_EQ(triangles.line_width, 0.176);
  EXPECT_EQ(triangles.block, ModelData_AnnotationBlock::None);
  // Index 7 is the run's start, 3, plus 4, which is (6, 5, 5) in the input.
  EXPECT_EQ(drawing.Point(7).X(), 6); // the fifth point of the triangles
  const ModelData_AnnotationPrimitive& label = drawing.Primitives()[3];
  EXPECT_EQ(label.kind, Kind::Text);
  // For a text, `first` indexes Texts() and not the points, so it is 0 although ten points were
  // stored before it.
  EXPECT_EQ(label.first, 0u);
  EXPECT_EQ(label.block, inner);
  EXPECT_EQ(drawing.Blocks()[inner].parent, anchor);
  EXPECT_EQ(Narrow(drawing.Texts()[0].text), "A");

  // What would break the invariants is refused, and changes nothing.
  ModelData_AnnotationDrawing::Style unknown = red;
  // Two blocks exist by now, so 7 names none of them.
  unknown.block = 7;
  EXPECT_THROW(drawing.AddPoints(Kind::Polyline, line, 3, unknown), Base_Exception);
  EXPECT_THROW(drawing.AddText(text, unknown), Base_Exception);
  EXPECT_THROW(drawing.AddPoints(Kind::Text, line, 3, red), Base_Exception);
  // Index 2 is the one this block would itself receive. A parent must already be stored, which
  // keeps the parent chain free of cycles.
  EXPECT_THROW(drawing.AddBlock(ModelData_AnnotationBlock::Kind::Symbol, gp_XYZ(), 2), Base_Exception);
  // Ten points are stored, so 9 is the last valid index.
  EXPECT_THROW(drawing.Point(10), Base_Exception);
  EXPECT_EQ(drawing.Primitives().size(), 4u);
  EXPECT_EQ(drawing.Blocks().size(), 2u);
}

// Runs the camera frame over usable and degenerate inputs. In the leaning case forward is (0, 1,
// 0) and up is (0, 3, 4); their cross product (4, 0, 0) gives right = (1, 0, 0), and right ×
// forward gives the up vector (0, 0, 1).
TEST(ModelDataCamera, FrameIsOrthonormalOrThereIsNone)
{
  struct Case {
    const char* what;
    gp_XYZ position, target, up;
    bool has_frame;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"square", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true},
      {"leaning up, made perpendicular", {0, -10, 0}, {0, 0, 0}, {0, 3, 4}, true},
      {"position on the target", {1, 2, 3}, {1, 2, 3}, {0, 0, 1}, false},
      {"up along the view", {0, 0, 10}, {0, 0, 0}, {0, 0, -2}, false},
      {"no up", {0, 0, 10}, {0, 0, 0}, {0, 0, 0}, false},
      {"not a number", {nan, 0, 10}, {0, 0, 0}, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    ModelData_Camera camera;
    camera.position = c.position;
    camera.target = c.target;
    camera.up = c.up;
    // No component of a unit vector can be 9, so a write to these outputs would show in the cases
    // that have no frame.
    gp_XYZ right(9, 9, 9), up(9, 9, 9), forward(9, 9, 9);
    ASSERT_EQ(camera.Frame(right, up, forward), c.has_frame) << c.what;
    if (!c.has_frame) {
      EXPECT_EQ(right.X(), 9) << c.what; // unchanged
      continue;
    }
    EXPECT_NEAR(forward.Modulus(), 1, 1e-12) << c.what;
    EXPECT_NEAR(right.Modulus(), 1, 1e-12) << c.what;
    EXPECT_NEAR(up.Modulus(), 1, 1e-12) << c.what;
    EXPECT_NEAR(right.Dot(up), 0, 1e-12) << c.what;
    EXPECT_NEAR(forward.Dot(up), 0, 1e-12) << c.what;
    EXPECT_GT(up.Dot(c.up), 0) << c.what;                                     // on the side the source's up points to
    // Also covers right against forward, which has no check of its own: a cross product is
    // perpendicular to both of its factors.
    EXPECT_NEAR((right.Crossed(up) + forward).Modulus(), 0, 1e-12) << c.what; // right, up, -forward: right-handed
  }
}

// Adds two empty sets and does nothing about attributes, so any found on those sets must have been
// put there from the provider's own list by the representation.
class TaggedProvider : public ModelData_PolyRepresentationImpl::Provider
{
public:
  void FeedMeshes(ModelData_PolyRepresentation& representation, const Base_ProgressStatus&) override
  {
    representation.Add(ModelData_IndexedTriangleSet());
    representation.Add(ModelData_IndexedTriangleSet());
  }
};

TEST(ModelDataAnnotations, ElementsAndVertexSetsHoldWhatTheSourceGivesThem)
{
  Handle(ModelData_Part) part = new ModelData_Part("bracket");
  EXPECT_TRUE(part->Attributes().IsEmpty());
  EXPECT_TRUE(part->Annotations().empty());
  EXPECT_TRUE(part->Views().empty());
  part->ChangeAttributes().Add("Material", ModelData_AttributeValue::Text("Steel"));
  part->AddAnnotation(new ModelData_Annotation("Datum A"));
  // A null handle is ignored without an error, here and for views below, so the counts stay at
  // one.
  part->AddAnnotation(Handle(ModelData_Annotation)());
  part->AddView(new ModelData_View("Front"));
  part->AddView(Handle(ModelData_View)());
  EXPECT_EQ(part->Attributes().Size(), 1u);
  ASSERT_EQ(part->Annotations().size(), 1u);
  EXPECT_EQ(Narrow(part->Annotations()[0]->Name()), "Datum A");
  EXPECT_EQ(part->Views().size(), 1u);

  // A provider's attributes reach every set it adds, and only those.
  ModelData_PolyRepresentation representation;
  representation.Add(ModelData_IndexedTriangleSet());
  auto provider = std::make_shared<TaggedProvider>();
  provider->attributes.Add("LAYER", ModelData_AttributeValue::Integer(2));
  representation.AddProvider(provider);
  const ModelData_PolyShapeList& shapes = representation.Get();
  // One set added directly and two fed by the provider. The direct one comes first, which is why
  // index 0 is the set expected to have no attributes.
  ASSERT_EQ(shapes.Size(), 3u);
  EXPECT_TRUE(shapes[0].Attributes().IsEmpty());
  EXPECT_EQ(shapes[1].Attributes().Size(), 1u);
  EXPECT_EQ(shapes[2].Attributes().Entries()[0].value.IntegerValue(), 2);
  // A default-constructed vertex set has no data behind it, so asking for its attributes throws
  // instead of giving an empty list.
  EXPECT_THROW(ModelData_PolyVertexSet().Attributes(), Base_Exception);
}

// Builds a model in which the same annotation is reached by several routes, then checks that the
// totals count distinct objects and not visits.
TEST(ModelDataAnnotationSummary, CountsWhatStandsSeveralTimesOnce)
{
  // One annotation with a leader, held by a part placed twice and by an assembly too.
  Handle(ModelData_Annotation) note = new ModelData_Annotation("Note");
  ModelData_AnnotationDrawing::Style style;
  const double points[] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  note->ChangeDrawing().AddPoints(Kind::Polyline, points, 3, style);
  note->ChangeDrawing().AddPoints(Kind::Triangles, points, 3, style);
  note->ChangeDrawing().AddText(ModelData_AnnotationText(), style);
  ModelData_AnnotationLeader leader;
  leader.drawing.AddPoints(Kind::Polyline, points, 2, style);
  note->AddLeader(leader);

  Handle(ModelData_Part) part = new ModelData_Part("part");
  part->AddAnnotation(note);
  part->ChangeAttributes().Add("Material", ModelData_AttributeValue::Text("Steel"));
  Handle(ModelData_Assembly) assembly = new ModelData_Assembly("assembly");
  assembly->AddAnnotation(note);
  Handle(ModelData_View) front = new ModelData_View("Front");
  ModelData_Camera camera;
  camera.position.SetCoord(0, 0, 10);
  front->SetCamera(camera);
  front->SetDefault(true);
  assembly->AddView(front);
  assembly->AddView(new ModelData_View("No camera"));
  // Both instances refer to the same part, but each carries an attribute of its own.
  for (int i = 0; i < 2; ++i) {
    Handle(ModelData_Instance) instance = new ModelData_Instance("placed");
    instance->SetReference(part);
    instance->ChangeAttributes().Add("Instance", ModelData_AttributeValue::Integer(i));
    assembly->AddInstance(instance);
  }
  ModelData_Model model;
  model.AddRoot(assembly);

  const ModelData_AnnotationSummary summary = ModelData_AnnotationSummary::Of(model);
  // The note is reached through the assembly and through the part's two placements, yet it counts
  // once.
  EXPECT_EQ(summary.annotations, 1u);
  EXPECT_EQ(summary.leaders, 1u);
  // One polyline from the note's own drawing and one from its leader: leader drawings are part of
  // the totals.
  EXPECT_EQ(summary.polylines, 2u);
  EXPECT_EQ(summary.triangles, 1u);
  EXPECT_EQ(summary.texts, 1u);
  EXPECT_EQ(summary.views, 2u);
  // Two views are held, but only "Front" was given a camera.
  EXPECT_EQ(summary.views_with_camera, 1u);
  EXPECT_EQ(summary.default_views, 1u);
  // "Material" counts once for the part placed twice, and the two instances add one "Instance"
  // each: 1 + 2 = 3.
  EXPECT_EQ(summary.attributes, 3u);
}

} // namespace
} // namespace quarn::internal::test
