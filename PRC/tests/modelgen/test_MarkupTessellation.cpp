// The code stream of markup tessellations: entries, placements, blocks, filled geometry, texts and
// symbols into drawing primitives; what a stream that is not what writers write notes; what one that
// cannot be walked refuses; and how markup strings are read.

#include "ModelGenTest_Entities.hxx"

#include <PRCBase_Exception.hxx>
#include <PRCModelG_MarkupTessellation.hxx>
#include <PRCSchema_GRAPH_VpicturePattern.hxx>
#include <PRCSchema_TESS_Markup.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Kind = ModelData_AnnotationPrimitive::Kind;
using BlockKind = ModelData_AnnotationBlock::Kind;

// Code words: an extra-data entry of `kind` with `inner` inner codes.
constexpr std::uint32_t Extra(std::uint32_t kind, std::uint32_t inner = 0)
{
  // Bit 26 marks extra data, the kind takes bits 21 to 25 and the inner count the bits below, so a
  // kind above 31 would spill over. Extra(11, 1) is 0x04000000 | 0x01600000 | 1 = 0x05600001.
  return 0x04000000u | (kind << 21) | inner;
}
// Opens a block when its entry has doubles and closes it when their count is 0; FrameDraw and
// FixedSize work the same way. An inner count is put in with |, as in Matrix | 5.
constexpr std::uint32_t Matrix = 0x08000000u;
// The one inner code of the next four is, in turn, the colour's offset in steps of 3, the font's
// key counted from 1, and the number of the string and of the fill pattern, both counted from 0.
constexpr std::uint32_t Colour = Extra(11, 1);
constexpr std::uint32_t Font = Extra(13, 1);
constexpr std::uint32_t Text = Extra(14, 1);
constexpr std::uint32_t Symbol = Extra(9, 1);
constexpr std::uint32_t FrameDraw = Extra(7);
constexpr std::uint32_t FixedSize = Extra(8);

// An entry is its code word, the number of doubles it takes, then its inner codes; the doubles
// stand in one list and are used up in order. {Colour, 0, 3, 0, 6} is a colour entry with no
// doubles and inner code 3, then a polyline of 6 doubles, which is two points.
PRCSchema_Handle Stream(const std::vector<std::uint32_t>& codes, const std::vector<double>& doubles,
                        const std::vector<std::string>& texts = {})
{
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentBaseTessData>();
  Mut<PRCSchema_ContentBaseTessData>(content).coordinates.assign(doubles.begin(), doubles.end());
  PRCSchema_Handle t = PRCSchema_New<PRCSchema_TESS_Markup>();
  auto& tessellation = Mut<PRCSchema_TESS_Markup>(t);
  tessellation.content = content;
  tessellation.codes.assign(codes.begin(), codes.end());
  for (const std::string& text : texts) {
    tessellation.texts.emplace_back(text.data(), text.size());
  }
  return t;
}

std::vector<double> Translation16(double x, double y, double z)
{
  // Written column by column: three axes, each followed by a 0, then the shift at elements 12 to
  // 14. The projective terms are therefore elements 3, 7, 11 and 15; the test of unusual streams
  // sets element 3 to 0.5.
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

std::vector<double> Join(std::initializer_list<std::vector<double>> parts)
{
  std::vector<double> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

struct Decoded {
  ModelData_AnnotationDrawing drawing;
  PRCModelG_MarkupNotes notes;
};

// Each call starts from black and a fresh budget, so one can't use up what the next may draw.
// Oddities come back as notes beside the drawing, while a stream that is refused throws through to
// the caller.
Decoded Decode(const PRCSchema_Handle& stream, const PRCModelG_MarkupResources& resources = {}, double factor = 1)
{
  Decoded result;
  PRCModelG_MarkupBudget budget;
  PRCModelG_DecodeMarkupTessellation(Mut<PRCSchema_TESS_Markup>(stream), resources, ModelData_Color(0, 0, 0), factor,
                                     result.drawing, result.notes, budget);
  return result;
}

std::string Narrow(const TCollection_ExtendedString& text)
{
  // Characters outside ASCII become '?', so the test of string reading compares the degree sign by
  // its code unit instead.
  return TCollection_AsciiString(text, '?').ToCString();
}

void ExpectPoint(const gp_XYZ& actual, double x, double y, double z)
{
  EXPECT_NEAR(actual.X(), x, 1e-12);
  EXPECT_NEAR(actual.Y(), y, 1e-12);
  EXPECT_NEAR(actual.Z(), z, 1e-12);
}

// The doubles go in turn to the frame (15, five points with the first repeated), the matrix (16)
// and the text's width and height (2). The matrix has a third axis of zero length, and this must
// not raise a note. Font key 3 picks the third font, Verdana, and colour offset 0 the first
// colour.
TEST(MarkupTessellation, DatumLabelDrawsItsFrameAndItsTextInTheTextsOwnBox)
{
  // A real writer's datum label: colour 0, a closed square, font key 3, a text in a matrix block whose
  // count takes in the text's two doubles.
  const std::vector<double> doubles = {-2.99,  6.01,   -14.14, -32.01, 6.01, -14.14, -32.01, -23.02, -14.14,
                                       -2.99,  -23.02, -14.14, -2.99,  6.01, -14.14, -1.98,  0,      0,
                                       0,      0,      -2.08,  0,      0,    0,      0,      0,      0,
                                       -11.44, -1.17,  -14.14, 1,      6.12, 6.74};
  const auto stream = Stream({Colour, 0, 0, 0, 15, Font, 0, 3, Matrix | 5, 18, Text, 2, 0, Matrix, 0}, doubles, {"A"});
  PRCModelG_MarkupResources resources;
  PRCSchema_HandleList colors = {Rgb(0.2, 0.4, 0.6)};
  // The resources keep a pointer to the list, which therefore has to outlive the decoding.
  resources.colors = &colors;
  resources.fonts = {{"Arial", 10, 0}, {"Arial", 11, 0}, {"Verdana", 12, 1}};

  const Decoded decoded = Decode(stream, resources);
  EXPECT_FALSE(decoded.notes.Any());
  const ModelData_AnnotationDrawing& drawing = decoded.drawing;
  ASSERT_EQ(drawing.Primitives().size(), 2u);
  const ModelData_AnnotationPrimitive& frame = drawing.Primitives()[0];
  EXPECT_EQ(frame.kind, Kind::Polyline);
  EXPECT_EQ(frame.count, 5u);
  EXPECT_EQ(frame.color, ModelData_Color(0.2f, 0.4f, 0.6f));
  ExpectPoint(drawing.Point(2), -32.01, -23.02, -14.14);
  const ModelData_AnnotationPrimitive& label = drawing.Primitives()[1];
  ASSERT_EQ(label.kind, Kind::Text);
  EXPECT_EQ(label.color, frame.color);
  // What `first` counts depends on the kind: for a text it is a place in Texts(), for a polyline a
  // place among the points.
  const ModelData_AnnotationText& text = drawing.Texts()[label.first];
  EXPECT_EQ(Narrow(text.text), "A");
  EXPECT_EQ(Narrow(text.font_name), "Verdana");
  EXPECT_EQ(text.font_size, 12u);
  EXPECT_EQ(text.font_attributes, 1u);
  ExpectPoint(text.origin, -11.44, -1.17, -14.14);
  ExpectPoint(text.x_axis, -1.98, 0, 0);
  ExpectPoint(text.y_axis, 0, -2.08, 0);
  EXPECT_DOUBLE_EQ(text.width, 6.12);
  EXPECT_DOUBLE_EQ(text.height, 6.74);
  // The box's centre is the frame's, to about a hundredth of the frame's 29 units.
  const gp_XYZ centre = text.origin + text.x_axis * (text.width / 2) + text.y_axis * (text.height / 2);
  // The text's axes point along -x and -y: -11.44 - 1.98 * 3.06 = -17.50 and -1.17 - 2.08 * 3.37 =
  // -8.18. The frame's centre is (-17.5, -8.505), so the tolerance has to take in about 0.32 in y.
  EXPECT_NEAR(centre.X(), -17.5, 0.35);
  EXPECT_NEAR(centre.Y(), -8.5, 0.35);
}

// Kind 2 takes 9 doubles a triangle, kind 3 takes 12 a quadrilateral, and kind 16 makes n points
// into n - 2 triangles. A last point that repeats the first is dropped without a note: 15 doubles
// are 5 points, 4 without the copy, hence 2 triangles. Of 13 doubles 9 make a triangle, and the 4
// left over are noted as an odd count.
TEST(MarkupTessellation, FilledGeometryBecomesTriangles)
{
  struct Case {
    const char* what;
    std::vector<std::uint32_t> codes;
    std::vector<double> doubles;
    std::size_t triangles;
    std::size_t odd_counts;
  };
  const std::vector<double> triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::vector<double> square = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
  // An L of area 3: concave at (1, 1).
  const std::vector<double> ell = {0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0};
  // Kind 10 takes the radius at the base, the radius at the top and the height. The round has 32
  // segments: with a top radius of 0 each gives one triangle, 32 together, and in a frustum two,
  // 64 together.
  const Case cases[] = {
      {"triangles", {Extra(2), 18}, Join({triangle, triangle}), 2, 0},
      {"triangles and a copy of the first point", {Extra(2), 21}, Join({triangle, triangle, {0, 0, 0}}), 2, 0},
      {"triangles and a stray point and a half", {Extra(2), 13}, Join({triangle, {1, 1, 1, 2}}), 1, 1},
      {"a quadrilateral", {Extra(3), 12}, square, 2, 0},
      {"a square closed by its first point", {Extra(16), 15}, Join({square, {0, 0, 0}}), 2, 0},
      {"a concave polygon", {Extra(16), 18}, ell, 4, 0},
      {"a polygon of two points", {Extra(16), 6}, {0, 0, 0, 1, 1, 1}, 0, 0},
      {"an arrowhead cone", {Extra(10), 3}, {0.2588, 0, 1}, 32, 0},
      {"a frustum", {Extra(10), 3}, {2, 1, 3}, 64, 0},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(Stream(c.codes, c.doubles));
    EXPECT_EQ(decoded.drawing.NumberOfTriangles(), c.triangles) << c.what;
    EXPECT_EQ(decoded.notes.odd_counts, c.odd_counts) << c.what;
    EXPECT_EQ(decoded.notes.leftover_doubles, 0u) << c.what;
  }

  // The concave polygon is covered exactly: its triangles' areas add up to its own, all on one side.
  const ModelData_AnnotationDrawing ellDrawing = Decode(Stream({Extra(16), 18}, ell)).drawing;
  double area = 0;
  for (std::size_t t = 0; t < ellDrawing.NumberOfTriangles(); ++t) {
    const gp_XYZ a = ellDrawing.Point(3 * t), b = ellDrawing.Point(3 * t + 1), c = ellDrawing.Point(3 * t + 2);
    // Half the z of the cross product is the area, positive when the triangle turns the same way
    // as the outline. A triangle turned over fails the sign check, a missing or doubled one the
    // sum, which is 2 * 1 + 1 * 1 = 3 for the L.
    const double signedArea = (b - a).Crossed(c - a).Z() / 2;
    EXPECT_GT(signedArea, 0) << t;
    area += signedArea;
  }
  EXPECT_NEAR(area, 3, 1e-12);

  // The cone's tip stands at its height on the axis, its base on the plane z = 0 at its radius.
  const ModelData_AnnotationDrawing cone = Decode(Stream({Extra(10), 3}, {0.5, 0, 2})).drawing;
  double top = 0, widest = 0;
  for (std::size_t i = 0; i < cone.NumberOfPoints(); ++i) {
    top = std::max(top, cone.Point(i).Z());
    widest = std::max(widest, std::hypot(cone.Point(i).X(), cone.Point(i).Y()));
  }
  EXPECT_NEAR(top, 2, 1e-12);
  EXPECT_NEAR(widest, 0.5, 1e-12);
}

// Kind 17 sets the width of the polylines after it, and without doubles resets it to 0. The 19
// doubles divide into 1, 6, 6 and 6, so a width entry that took the wrong share would shift the
// points that follow.
TEST(MarkupTessellation, PointsAndLineWidthsTakeTheirDoubles)
{
  const auto stream = Stream({Extra(17), 1, 0, 6, Extra(17), 0, 0, 6, Extra(15), 6},
                             {0.176, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 5, 5, 5, 6, 6, 6});
  const Decoded decoded = Decode(stream);
  ASSERT_EQ(decoded.drawing.Primitives().size(), 3u);
  EXPECT_DOUBLE_EQ(decoded.drawing.Primitives()[0].line_width, 0.176);
  EXPECT_EQ(decoded.drawing.Primitives()[1].line_width, 0); // reset: the writer's default
  EXPECT_EQ(decoded.drawing.Primitives()[2].kind, Kind::Points);
  EXPECT_EQ(decoded.drawing.Primitives()[2].count, 2u);
  EXPECT_FALSE(decoded.notes.Any());
}

TEST(MarkupTessellation, BlocksKeepTheirContentAboutTheirAnchorInTheirOwnUnits)
{
  // A matrix moves the model-space content and the anchor; inside the frame-draw block the
  // placement starts again, and neither the content nor the text is scaled to the host's lengths.
  const auto stream = Stream({Matrix, 16, 0,         6, FrameDraw | 12, 27, 0, 6, Matrix,    18, Text,   2, 0,
                              Matrix, 0,  FrameDraw, 0, FixedSize,      3,  0, 6, FixedSize, 0,  Matrix, 0},
                             Join({Translation16(10, 0, 0),
                                   {0, 0, 0, 1, 0, 0},
                                   {1, 2, 3},
                                   {-36, 0, 0, 36, 0, 0},
                                   Translation16(5, 0, 0),
                                   {72, 12},
                                   {0, 0, 0},
                                   {0, 0, 0, 0, 0, 1}}),
                             {"25.4"});
  // With factor 2, x = 1 outside the mode blocks becomes (1 + 10) * 2 = 22, and the anchor (1, 2,
  // 3) becomes (11, 2, 3) * 2 = (22, 4, 6). Inside, the line keeps -36 and 36 and the text its
  // origin at 5. A block may count its own doubles or those within it too: the first matrix says
  // 16, the frame-draw block 3 + 6 + 18 = 27.
  const Decoded decoded = Decode(stream, {}, 2.0);
  EXPECT_FALSE(decoded.notes.Any());
  const ModelData_AnnotationDrawing& drawing = decoded.drawing;
  // Matrix blocks work on the coordinates and are not listed; the two blocks are the frame-draw
  // and the fixed-size one.
  ASSERT_EQ(drawing.Blocks().size(), 2u);
  ASSERT_EQ(drawing.Primitives().size(), 4u);

  const ModelData_AnnotationPrimitive& model = drawing.Primitives()[0];
  EXPECT_EQ(model.block, ModelData_AnnotationBlock::None);
  ExpectPoint(drawing.Point(model.first), 20, 0, 0);
  ExpectPoint(drawing.Point(model.first + 1), 22, 0, 0);

  const ModelData_AnnotationBlock& screen = drawing.Blocks()[0];
  EXPECT_EQ(screen.kind, BlockKind::ScreenPlane);
  EXPECT_EQ(screen.parent, ModelData_AnnotationBlock::None);
  ExpectPoint(screen.anchor, 22, 4, 6);
  const ModelData_AnnotationPrimitive& line = drawing.Primitives()[1];
  EXPECT_EQ(line.block, 0u);
  ExpectPoint(drawing.Point(line.first), -36, 0, 0);
  const ModelData_AnnotationPrimitive& label = drawing.Primitives()[2];
  EXPECT_EQ(label.block, 0u);
  const ModelData_AnnotationText& text = drawing.Texts()[label.first];
  ExpectPoint(text.origin, 5, 0, 0);
  ExpectPoint(text.x_axis, 1, 0, 0);
  EXPECT_EQ(text.width, 72);

  // After the frame-draw block, the outer matrix places again: the fixed-size anchor is moved by it.
  const ModelData_AnnotationBlock& fixed = drawing.Blocks()[1];
  EXPECT_EQ(fixed.kind, BlockKind::FixedSize);
  ExpectPoint(fixed.anchor, 20, 0, 0);
  EXPECT_EQ(drawing.Primitives()[3].block, 1u);
  ExpectPoint(drawing.Point(drawing.Primitives()[3].first + 1), 0, 0, 1);
}

// The symbol inside the picture names pattern 0, the picture itself, so drawing nested symbols
// would never end; it is counted in nested_symbols instead. In the stream the first symbol's
// anchor (1, 1, 1) is moved by 1 in x, and the second, whose pattern is missing, gives neither
// block nor primitive.
TEST(MarkupTessellation, SymbolsDrawTheirPictureInABlockAndPicturesDrawNoSymbols)
{
  // The picture: a filled triangle, then a symbol of its own, which is not drawn.
  PRCSchema_Handle pattern = PRCSchema_New<PRCSchema_GRAPH_VpicturePattern>();
  Mut<PRCSchema_GRAPH_VpicturePattern>(pattern).picture =
      Stream({Extra(16), 9, Symbol, 3, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 7, 7, 7});
  PRCSchema_HandleList patterns = {pattern};
  PRCModelG_MarkupResources resources;
  resources.fill_patterns = &patterns;

  const auto stream =
      Stream({Matrix, 16, Symbol, 3, 0, Symbol, 3, 1, Matrix, 0}, Join({Translation16(1, 0, 0), {1, 1, 1}, {2, 2, 2}}));
  const Decoded decoded = Decode(stream, resources);
  ASSERT_EQ(decoded.drawing.Blocks().size(), 1u);
  EXPECT_EQ(decoded.drawing.Blocks()[0].kind, BlockKind::Symbol);
  ExpectPoint(decoded.drawing.Blocks()[0].anchor, 2, 1, 1);
  ASSERT_EQ(decoded.drawing.Primitives().size(), 1u);
  EXPECT_EQ(decoded.drawing.Primitives()[0].kind, Kind::Triangles);
  EXPECT_EQ(decoded.drawing.Primitives()[0].block, 0u);
  ExpectPoint(decoded.drawing.Point(1), 1, 0, 0); // in the picture's own units
  EXPECT_EQ(decoded.notes.nested_symbols, 1u);
  EXPECT_EQ(decoded.notes.bad_indexes, 1u); // pattern 1 does not exist
}

// These streams can still be walked, so decoding goes on and counts a note. The matrix whose count
// is 17, neither its own 16 nor the total 16 + 6 = 22, still uses 16 doubles, and the line after
// it is drawn.
TEST(MarkupTessellation, UnusualStreamsAreDrawnAsFarAsTheyGoAndNoted)
{
  PRCModelG_MarkupResources resources;
  PRCSchema_HandleList colors = {Rgb(1, 0, 0), Rgb(0, 1, 0)};
  resources.colors = &colors;
  resources.fonts = {{"Arial", 10, 0}};
  struct Case {
    const char* what;
    std::vector<std::uint32_t> codes;
    std::vector<double> doubles;
    std::vector<std::string> texts;
    // Points to the counter a case is about; the loop checks that counter and leaves the others
    // alone.
    std::size_t PRCModelG_MarkupNotes::*note;
    std::size_t primitives;
  };
  const std::vector<double> line = {0, 0, 0, 1, 1, 1};
  // With two colours the offsets 0 and 3 are good, 4 falls between them and 6 is past the end. One
  // font allows key 1 alone. After a bad colour or font the line is still drawn, while a text
  // without its string draws nothing.
  const Case cases[] = {
      {"doubles left over", {0, 6}, Join({line, {9}}), {}, &PRCModelG_MarkupNotes::leftover_doubles, 1},
      {"a string no text uses", {0, 6}, line, {"unused"}, &PRCModelG_MarkupNotes::unused_texts, 1},
      {"a block left open", {FrameDraw, 3, 0, 6}, Join({{0, 0, 0}, line}), {}, &PRCModelG_MarkupNotes::open_blocks, 1},
      {"a block whose count is neither its own nor its total",
       {Matrix, 17, 0, 6, Matrix, 0},
       Join({Translation16(0, 0, 0), line}),
       {},
       &PRCModelG_MarkupNotes::block_sizes,
       1},
      {"a colour entry with two inner codes",
       {Extra(11, 2), 0, 3, 99, 0, 6},
       line,
       {},
       &PRCModelG_MarkupNotes::inner_counts,
       1},
      {"a colour number that is not a multiple of 3",
       {Colour, 0, 4, 0, 6},
       line,
       {},
       &PRCModelG_MarkupNotes::bad_indexes,
       1},
      {"a colour past the colours", {Colour, 0, 6, 0, 6}, line, {}, &PRCModelG_MarkupNotes::bad_indexes, 1},
      {"a font past the keys", {Font, 0, 2, 0, 6}, line, {}, &PRCModelG_MarkupNotes::bad_indexes, 1},
      {"a text past the strings", {Text, 2, 1}, {5, 5}, {"A"}, &PRCModelG_MarkupNotes::bad_indexes, 0},
      {"a projective matrix",
       {Matrix, 16, 0, 6, Matrix, 0},
       Join({{1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, line}),
       {},
       &PRCModelG_MarkupNotes::projective_rows,
       1},
      {"a line stipple", {Extra(12), 2, 0, 6}, Join({{1, 2}, line}), {}, &PRCModelG_MarkupNotes::unknown_primitives, 1},
      {"a polyline of a point and a half", {0, 5}, {0, 0, 0, 1, 1}, {}, &PRCModelG_MarkupNotes::odd_counts, 0},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(Stream(c.codes, c.doubles, c.texts), resources);
    EXPECT_EQ(decoded.notes.*c.note, 1u) << c.what;
    EXPECT_EQ(decoded.drawing.Primitives().size(), c.primitives) << c.what;
  }
  // A colour that names nothing keeps the one in force; the entry after two inner codes is still read.
  const Decoded kept = Decode(Stream({Colour, 0, 3, Colour, 0, 4, 0, 6}, line), resources);
  EXPECT_EQ(kept.drawing.Primitives()[0].color, ModelData_Color(0, 1, 0));
  const Decoded skipped = Decode(Stream({Extra(11, 2), 0, 3, 99, 0, 6}, line), resources);
  EXPECT_EQ(skipped.drawing.Primitives()[0].color, ModelData_Color(0, 1, 0));
}

// A closing entry must match the kind of the innermost open block: matrix, frame-draw and
// fixed-size don't close one another. Kinds 4 and 31 are refused, unlike the line stipple, kind
// 12, which is passed over with a note.
TEST(MarkupTessellation, StreamsThatCannotBeWalkedAreRefused)
{
  struct Case {
    const char* what;
    std::vector<std::uint32_t> codes;
    std::vector<double> doubles;
  };
  std::vector<std::uint32_t> deep;
  std::vector<double> deepDoubles;
  // Opens one block more than MaxBlockDepth, each with its 16 doubles at hand, so that depth and
  // not a lack of doubles is what stops the walk.
  for (std::size_t i = 0; i <= MaxBlockDepth; ++i) {
    deep.insert(deep.end(), {Matrix, 16});
    const std::vector<double> identity = Translation16(0, 0, 0);
    deepDoubles.insert(deepDoubles.end(), identity.begin(), identity.end());
  }
  std::vector<double> notFinite = Translation16(0, 0, 0);
  notFinite[13] = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"an entry without its count", {0, 6, 0}, {0, 0, 0, 1, 1, 1}},
      {"inner codes past the end", {Extra(11, 5), 0, 0}, {}},
      {"more doubles than there are", {0, 6}, {0, 0, 0}},
      {"a count far past the doubles", {0, 0xFFFFFFFFu}, {0, 0, 0}},
      {"a kind that means nothing", {Extra(4), 0}, {}},
      {"another one", {Extra(31), 0}, {}},
      {"a matrix closing with nothing open", {Matrix, 0}, {}},
      {"a mode closing a matrix", {Matrix, 16, FrameDraw, 0}, Translation16(0, 0, 0)},
      {"a mode closing another mode", {FrameDraw, 3, FixedSize, 0}, {0, 0, 0}},
      {"a matrix closing a mode", {FrameDraw, 3, Matrix, 0}, {0, 0, 0}},
      {"blocks nested too deep", deep, deepDoubles},
      {"a matrix that is not finite", {Matrix, 16, Matrix, 0}, notFinite},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(Decode(Stream(c.codes, c.doubles)), PRCBase_Exception) << c.what;
  }
  // EXPECT_THROW sees the type alone, so the message is caught by hand. The first polyline uses
  // codes 0 and 1 and 6 of the 8 doubles; the second starts at code 2 and asks for 9 where 2 are
  // left.
  try {
    Decode(Stream({0, 6, 0, 9}, {0, 0, 0, 1, 1, 1, 2, 2}));
    ADD_FAILURE() << "no exception";
  } catch (const PRCBase_Exception& error) {
    EXPECT_NE(std::string(error.what()).find("asks for 9 doubles where 2 remain (code 2)"), std::string::npos)
        << error.what();
  }
}

TEST(MarkupTessellation, ConesAndSymbolsDrawNoMoreThanTheBudgetOfTheTransfer)
{
  // Three doubles draw a cone of up to 192 points, a symbol its whole picture: what one transfer draws
  // that way is bounded, across its tessellations.
  PRCSchema_Handle pattern = PRCSchema_New<PRCSchema_GRAPH_VpicturePattern>();
  Mut<PRCSchema_GRAPH_VpicturePattern>(pattern).picture = Stream({Extra(16), 9}, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  PRCSchema_HandleList patterns = {pattern};
  PRCModelG_MarkupResources resources;
  resources.fill_patterns = &patterns;
  const auto cones = Stream({Extra(10), 3, Extra(10), 3}, {1, 0, 1, 1, 0, 1});
  const auto symbols = Stream({Symbol, 3, 0, Symbol, 3, 0}, {0, 0, 0, 5, 5, 5});

  PRCModelG_MarkupBudget budget;
  // Each cone is charged 192 points, 32 segments of two triangles, even though a top radius of 0
  // draws half of that. The 3 points left pay for one picture of a triangle: the first symbol
  // takes them, the second throws, and so does a cone after that.
  budget.generated_points = 2 * 192 + 3;
  ModelData_AnnotationDrawing drawing;
  PRCModelG_MarkupNotes notes;
  // The calls share one budget here, where Decode() would start each with a new one.
  const auto decode = [&](const PRCSchema_Handle& stream) {
    PRCModelG_DecodeMarkupTessellation(Mut<PRCSchema_TESS_Markup>(stream), resources, ModelData_Color(), 1, drawing,
                                       notes, budget);
  };
  decode(cones);
  EXPECT_EQ(budget.generated_points, 3u);
  EXPECT_THROW(decode(symbols), PRCBase_Exception); // the second picture's points are past the budget
  EXPECT_THROW(decode(cones), PRCBase_Exception);
}

TEST(MarkupTessellation, StringsAreUtf8OrElseLatin1)
{
  // C2 B0 is the degree sign in UTF-8, so 4 bytes give 3 characters. Value() counts from 1.
  const TCollection_ExtendedString degrees = PRCModelG_MarkupString("90\xC2\xB0");
  ASSERT_EQ(degrees.Length(), 3);
  EXPECT_EQ(degrees.Value(3), u'\u00B0');
  // A lone B0 can't begin a UTF-8 character, so the bytes are read as Latin-1, one character each,
  // where B0 is again the degree sign.
  const TCollection_ExtendedString latin = PRCModelG_MarkupString("90\xB0");
  ASSERT_EQ(latin.Length(), 3);
  EXPECT_EQ(latin.Value(3), u'\u00B0');
  // The length is given because the literal alone would end at its zero byte; the text is expected
  // to read as what stands before that byte.
  EXPECT_EQ(Narrow(PRCModelG_MarkupString(std::string("ab\0cd", 5))), "ab");
  EXPECT_EQ(PRCModelG_MarkupString("").Length(), 0);
}

} // namespace
} // namespace quarn::internal::test
