/*
 * These GoogleTest cases check how the PRC schema reader handles tessellation entities: 3D, wire,
 * face and compressed ones. Most build a bit stream by hand with a BitWriter, read it back through
 * a StreamReader, and compare both the fields and the number of bits consumed, so a field read at
 * the wrong width shows up even when its value looks right. Small helpers write the shared front
 * part of an entity and each test appends the flags and colours it is about. The later tests cut
 * the tessellation sections out of real files, inflate them, and read them both directly and
 * through the parser.
 */
#include <Base_Exception.hxx>
#include <Base_Logger.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCRM_EntityDriver.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_TESS_Face.hxx>
#include <PRCSchema_TESS_Markup.hxx>
#include <PRCSchema_UserData.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace quarn::internal::test {
namespace {

using Cells = std::vector<PRCSchema_ColorCell>;

// Copies into a std::vector so that the reader's own container can be compared by EXPECT_EQ with
// the list that WriteCells returns.
Cells CellsOf(const Base_Vector<PRCSchema_ColorCell>& cells)
{
  return Cells(cells.begin(), cells.end());
}

// Colour cells as a writer stores them: the first new, each later one either a copy (1 bit) or a
// 0 bit and new values. Returns the cells a reader must end with.
Cells WriteCells(BitWriter& w, std::size_t count, bool rgba)
{
  Cells cells;
  for (std::size_t i = 0; i < count; ++i) {
    // Cells 2, 5, 8 and so on are written as copies, so a count of 3 or more covers both forms.
    // With count 4 the stream holds new values, 0 and new values, 1, 0 and new values; cell 2 then
    // equals cell 1, which is (11, 101, 201). The first cell has no leading bit because nothing
    // precedes it to copy.
    if (i > 0 && i % 3 == 2) {
      w.Boolean(true);
      cells.push_back(cells.back());
      continue;
    }
    if (i > 0) {
      w.Boolean(false);
    }
    const auto red = static_cast<std::uint8_t>(10 + i), green = static_cast<std::uint8_t>(100 + i),
               blue = static_cast<std::uint8_t>(200 + i), alpha = static_cast<std::uint8_t>(i == 0 ? 255 : i);
    w.Character(red).Character(green).Character(blue);
    if (rgba) {
      w.Character(alpha);
    }
    // Without alpha in the stream the expected cell has 0 in its alpha byte, not 255, so an RGB
    // face and an opaque RGBA face give different cells.
    cells.push_back(PRCSchema_MakeColorCell(red, green, blue, rgba ? alpha : 0));
  }
  return cells;
}

// A face up to its vertex-colour flag.
BitWriter FaceHead(std::uint32_t kinds, const std::vector<std::uint32_t>& sizes,
                   const std::vector<std::uint32_t>& styles = {})
{
  BitWriter w;
  // Passing styles changes what must follow: the caller then has to append a behaviour number
  // after the colour flag, because the reader expects one when this count is not 0.
  w.Unsigned(static_cast<std::uint32_t>(styles.size()));
  for (std::uint32_t s : styles) {
    w.Unsigned(s);
  }
  // The numbers written from here on (7, 9, 3, 2) differ from one another so that two fields read
  // in the wrong order fail the checks on them.
  w.Unsigned(7);             // start_wire
  w.Unsigned(1).Unsigned(9); // sizes_wire
  w.Unsigned(kinds);
  w.Unsigned(3); // start_triangulated
  w.Unsigned(static_cast<std::uint32_t>(sizes.size()));
  // The meaning of these entries depends on the kinds: plain triangles take one entry, their
  // count, while fans and strips take a count followed by one vertex count each.
  for (std::uint32_t s : sizes) {
    w.Unsigned(s);
  }
  w.Unsigned(2); // number_of_texture_coordinate_indexes
  return w;
}

// A triangle tessellation holding the given faces (written as typed entities by the caller).
BitWriter Tess3D(const std::vector<BitWriter>& faces, std::size_t points = 3)
{
  BitWriter w;
  // The count is in doubles, not points: the default 3 points give 9 coordinates with the values 0
  // to 8.
  w.Boolean(false).Unsigned(static_cast<std::uint32_t>(3 * points));
  for (std::size_t i = 0; i < 3 * points; ++i) {
    w.Double(static_cast<double>(i));
  }
  w.Boolean(true).Boolean(false).Boolean(false); // faces, no loops, normals stored
  w.Unsigned(0).Unsigned(0);                     // normals, wire indexes
  w.Unsigned(3).Unsigned(0).Unsigned(1).Unsigned(2);
  w.Unsigned(static_cast<std::uint32_t>(faces.size()));
  for (const BitWriter& f : faces) {
    // Each face goes in with its type code in front, since the list holds typed entities. The
    // caller must have finished the face, colour flag included, or the reader would take the
    // following bits as the rest of it.
    w.Typed(PRCSchema_TESS_Face::TypeCode).Append(f);
  }
  w.Unsigned(0);
  return w;
}

TEST(Tessellations, Tess3DReadsEveryListAndTheNormalsBlockOnlyWhenRecalculated)
{
  BitWriter w;
  w.Boolean(true).Unsigned(6);
  for (double v : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0}) {
    w.Double(v);
  }
  w.Boolean(true).Boolean(true).Boolean(true); // faces, loops, recalculate normals
  // These two values are present because the third flag above is true. The second half of the test
  // writes that flag as false and leaves them out, and the fields must then stay 0.
  w.Character(0x5A).Double(0.5);
  w.Unsigned(3).Double(0).Double(0).Double(1);
  w.Unsigned(2).Unsigned(4).Unsigned(5);
  w.Unsigned(3).Unsigned(0).Unsigned(1).Unsigned(2);
  w.Unsigned(1)
      .Typed(PRCSchema_TESS_Face::TypeCode)
      .Append(FaceHead(PRCSchema_TESS_Face::KindTriangles, {1}))
      .Boolean(false);
  w.Unsigned(2).Double(0.25).Double(0.75);
  StreamReader r(w);
  const auto& t = r.ReadAs<PRCSchema_TESS_3D>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(t.content);
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->is_calculated);
  EXPECT_EQ(content->coordinates.size(), 6u);
  EXPECT_EQ(content->coordinates[5], 5.0);
  EXPECT_TRUE(t.has_faces && t.has_loops && t.must_recalculate_normals);
  EXPECT_EQ(t.normals_recalculation_flags, 0x5A);
  EXPECT_EQ(t.crease_angle, 0.5);
  EXPECT_EQ(t.normal_coordinates.size(), 3u);
  EXPECT_EQ(std::vector<std::uint32_t>(t.wire_indexes.begin(), t.wire_indexes.end()),
            (std::vector<std::uint32_t>{4, 5}));
  EXPECT_EQ(std::vector<std::uint32_t>(t.triangulated_indexes.begin(), t.triangulated_indexes.end()),
            (std::vector<std::uint32_t>{0, 1, 2}));
  ASSERT_EQ(t.face_tessellations.size(), 1u);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_TESS_Face>(t.face_tessellations[0]));
  EXPECT_EQ(t.texture_coordinates.size(), 2u);

  // Without recalculation there is no flags byte and no crease angle: with every count 0 the rest
  // is one bit per count.
  BitWriter empty;
  empty.Boolean(false).Unsigned(0).Boolean(false).Boolean(false).Boolean(false);
  const std::uint64_t head = empty.BitCount();
  // The five zeros are the counts of normals, wire indexes, triangulated indexes, faces and
  // texture coordinates. Each takes a single bit, hence the expected total of head + 5.
  empty.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);
  StreamReader e(empty);
  const auto& bare = e.ReadAs<PRCSchema_TESS_3D>();
  EXPECT_EQ(e.Consumed(), head + 5);
  EXPECT_EQ(bare.normals_recalculation_flags, 0);
  EXPECT_EQ(bare.crease_angle, 0.0);
  EXPECT_TRUE(bare.face_tessellations.empty());
}

TEST(Tessellations, FaceReadsBehaviourOnlyWithLineAttributesAndResolvesOneSlotPerNumber)
{
  {
    BitWriter w = FaceHead(PRCSchema_TESS_Face::KindTriangles, {1});
    w.Boolean(false);
    StreamReader r(w);
    const auto& face = r.ReadAs<PRCSchema_TESS_Face>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(face.start_wire, 7u);
    EXPECT_EQ(face.sizes_wire.size(), 1u);
    EXPECT_EQ(face.used_entities_flag, PRCSchema_TESS_Face::KindTriangles);
    EXPECT_EQ(face.start_triangulated, 3u);
    EXPECT_EQ(face.number_of_texture_coordinate_indexes, 2u);
    EXPECT_EQ(face.behaviour, 0u);
    r.ResolveLinks();
    EXPECT_TRUE(face.line_attribute_styles.empty());
  }
  BitWriter w = FaceHead(PRCSchema_TESS_Face::KindTriangles, {1}, {0, 1, 0, 3});
  // The face names four styles, so 42 follows the colour flag as its behaviour. In the block above
  // the style list is empty, no such number is written, and the field stays 0.
  w.Boolean(false).Unsigned(42);
  StreamReader r(w);
  const auto& face = r.ReadAs<PRCSchema_TESS_Face>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  EXPECT_EQ(face.behaviour, 42u);
  EXPECT_TRUE(face.line_attribute_styles.empty()) << "slots are made when the links are resolved";

  // One style in the globals of the face's file structure; another file structure has two.
  r.model->file_structures.resize(2);
  auto globals = PRCSchema_New<PRCSchema_ASM_FileStructureGlobals>();
  auto style = PRCSchema_New<PRCSchema_GRAPH_Style>();
  PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGlobals>(globals)->styles.push_back(style);
  r.model->file_structures[0].globals = globals;
  auto other = PRCSchema_New<PRCSchema_ASM_FileStructureGlobals>();
  // Three styles here make the last check meaningful: if number 3 were looked up in this file
  // structure it would find one. In the face's own structure, with a single style, it must give an
  // empty handle.
  for (int i = 0; i < 3; ++i) {
    PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGlobals>(other)->styles.push_back(
        PRCSchema_New<PRCSchema_GRAPH_Style>());
  }
  r.model->file_structures[1].globals = other;
  // Linking comes after the globals are in place, because the style numbers are looked up at this
  // moment. Numbers count from 1 and 0 means no style, so {0, 1, 0, 3} gives empty, the first
  // style, empty, empty. Empty slots are kept so that positions still match the stored numbers.
  r.ResolveLinks();
  ASSERT_EQ(face.line_attribute_styles.size(), 4u);
  EXPECT_FALSE(face.line_attribute_styles[0]);
  EXPECT_EQ(face.line_attribute_styles[1], style);
  EXPECT_FALSE(face.line_attribute_styles[2]);
  EXPECT_FALSE(face.line_attribute_styles[3]) << "number 3 names nothing in its own file structure";
}

// Stored faces: two flags after has_vertex_colors, then one colour per vertex of their triangle data.
struct FaceColorCase {
  const char* what;
  std::uint32_t kinds;
  // Entries are consumed kind by kind in stream order. In {2, 2, 5, 4} with triangles and strips,
  // the first 2 is the triangle count, the next 2 the number of strips, and 5 and 4 their vertex
  // counts.
  std::vector<std::uint32_t> sizes;
  // The expected colour count, worked out by hand. Triangles give three each and a fan or strip
  // gives its vertex count, so {2, 2, 5, 4} yields 2 * 3 + 5 + 4 = 15. A texture on the triangles
  // does not change the number.
  std::size_t colors;
};

TEST(Tessellations, FaceVertexColoursFollowTheVerticesOfItsTriangleData)
{
  using F = PRCSchema_TESS_Face;
  const FaceColorCase cases[] = {
      {"4 triangles", F::KindTriangles, {4}, 12},
      {"2 textured triangles", F::KindTrianglesTextured, {2}, 6},
      {"fans of 5 and 3 vertices", F::KindFans, {2, 5, 3}, 8},
      {"a strip of 4 vertices", F::KindStrips, {1, 4}, 4},
      {"a textured strip of 6", F::KindStripsTextured, {1, 6}, 6},
      {"2 triangles, then strips of 5 and 4", F::KindTriangles | F::KindStrips, {2, 2, 5, 4}, 15},
      {"triangles then a textured fan", F::KindTriangles | F::KindFansTextured, {1, 1, 4}, 7},
      {"no triangle", F::KindTriangles, {0}, 0},
      {"a wire-only face", 0, {}, 0},
  };
  for (const FaceColorCase& c : cases) {
    for (bool rgba : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (rgba ? ", rgba" : ", rgb"));
      BitWriter w = FaceHead(c.kinds, c.sizes);
      w.Boolean(true).Boolean(rgba).Boolean(false);
      const Cells expected = WriteCells(w, c.colors, rgba);
      StreamReader r(w);
      const auto& face = r.ReadAs<PRCSchema_TESS_Face>();
      // The stream does not store the number of colours, so this is the main check: one vertex too
      // many or too few would leave the reader on a different bit.
      EXPECT_EQ(r.Consumed(), w.BitCount());
      EXPECT_TRUE(face.has_vertex_colors);
      EXPECT_EQ(face.is_rgba, rgba);
      EXPECT_FALSE(face.vertex_color_flag_2);
      EXPECT_FALSE(face.vertex_color_flag_3);
      EXPECT_EQ(CellsOf(face.vertex_colors), expected);
    }
  }
}

TEST(Tessellations, FaceVertexColoursWhoseLayoutIsUnknownEndTheRead)
{
  using F = PRCSchema_TESS_Face;
  struct Refused {
    const char* what;
    std::uint32_t kinds;
    std::vector<std::uint32_t> sizes;
    bool optimised;
  };
  // The optimised case has sizes {1} and would need exactly the 3 colours written below, so its
  // flag is the one reason to refuse it. In the missing-sizes case the triangles use up the single
  // entry and no fan count is left. The last case claims 0xFFFFFFFF fans with one size behind it,
  // so the walk over the sizes has to stop at the end of the list.
  const Refused cases[] = {
      {"optimised form", F::KindTriangles, {1}, true},
      {"polyface", F::KindPolyface, {3}, false},
      {"textured polyface", F::KindPolyfaceTextured, {3}, false},
      {"one-normal triangles", 0x0020, {1}, false},
      {"one-normal textured strips", 0x8000, {1, 3}, false},
      {"sizes missing", F::KindTriangles | F::KindFans, {1}, false},
      {"fan count beyond the sizes", F::KindFans, {0xFFFFFFFFu, 3}, false},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    BitWriter w = FaceHead(c.kinds, c.sizes);
    w.Boolean(true).Boolean(false).Boolean(c.optimised);
    WriteCells(w, 3, false);
    StreamReader r(w);
    EXPECT_THROW(r.Read(F::TypeCode), PRCBase_Exception);
    // A face that fails halfway must not leave a link resolver behind, as that would later run for
    // an entity whose reading was abandoned.
    EXPECT_TRUE(r.context.link_resolvers.empty());
  }
  // Without colours, the same kinds read: only the colours need the vertex count.
  BitWriter w = FaceHead(F::KindPolyface | 0x0020, {3, 1});
  w.Boolean(false);
  StreamReader r(w);
  r.ReadAs<F>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
}

TEST(Tessellations, FaceColourCountThatCannotFitIsRefusedBeforeAllocating)
{
  // 0x40000000 triangles ask for 3 * 0x40000000 = 0xC0000000 colours, over three billion, which
  // still fits in 32 bits and so is not caught by overflow. Even at one bit per copied colour the
  // stream is far too short. The test wants a PRCBase_Exception; a std::bad_alloc from trying to
  // reserve the space would fail it.
  BitWriter w = FaceHead(PRCSchema_TESS_Face::KindTriangles, {0x40000000u});
  w.Boolean(true).Boolean(true).Boolean(false);
  WriteCells(w, 2, true);
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_TESS_Face::TypeCode), PRCBase_Exception);
}

// Writes a wire tessellation up to its colour flag, which the caller appends. Indexes are written
// as signed integers, unlike the unsigned lists of a triangle tessellation.
BitWriter WireHead(std::size_t points, const std::vector<std::int32_t>& indexes)
{
  BitWriter w;
  w.Boolean(false).Unsigned(static_cast<std::uint32_t>(3 * points));
  for (std::size_t i = 0; i < 3 * points; ++i) {
    w.Double(1.0);
  }
  w.Unsigned(static_cast<std::uint32_t>(indexes.size()));
  for (std::int32_t i : indexes) {
    w.Integer(i);
  }
  return w;
}

TEST(Tessellations, WireIndexesAreSignedAndColoursFollowItsVerticesOrSegments)
{
  constexpr std::int32_t closing = 0x10000000; // a flag in the top four bits of a wire's count
  // As a signed number this is negative, yet with the top four bits masked off it is a wire of 3
  // vertices. A reader that used the raw value as a count would run off the list.
  const std::int32_t flagged = static_cast<std::int32_t>(0x80000000u | 3u);
  struct WireCase {
    const char* what;
    std::size_t points;
    std::vector<std::int32_t> indexes;
    bool segments;
    std::size_t colors;
  };
  // The index list is a run of wires, each a count followed by that many indexes. {2, 0, 1, 3 |
  // closing, 0, 1, 2} is a wire of 2 and one of 3: 5 vertices, or 1 + 2 = 3 segments, the closing
  // flag adding none. With no indexes the points form one line, so 4 points give 4 colours or 3.
  // With no points the segment count must be 0, not 0 - 1 wrapped round.
  const WireCase cases[] = {
      {"every point, no wire indexes", 4, {}, false, 4},
      {"every segment, no wire indexes", 4, {}, true, 3},
      {"two wires", 3, {2, 0, 1, 3 | closing, 0, 1, 2}, false, 5},
      {"segments of two wires", 3, {2, 0, 1, 3 | closing, 0, 1, 2}, true, 3},
      {"a wire whose count has the top bit set", 3, {flagged, 2, 1, 0}, false, 3},
      {"no points", 0, {}, true, 0},
  };
  for (const WireCase& c : cases) {
    for (bool rgba : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (rgba ? ", rgba" : ", rgb"));
      BitWriter w = WireHead(c.points, c.indexes);
      // A wire has one flag more than a face: after the RGBA flag comes the choice between
      // segments and vertices, and then the optimised form.
      w.Boolean(true).Boolean(rgba).Boolean(c.segments).Boolean(false);
      const Cells expected = WriteCells(w, c.colors, rgba);
      StreamReader r(w);
      const auto& wire = r.ReadAs<PRCSchema_TESS_3D_Wire>();
      EXPECT_EQ(r.Consumed(), w.BitCount());
      EXPECT_EQ(std::vector<std::int32_t>(wire.wire_indexes.begin(), wire.wire_indexes.end()), c.indexes);
      EXPECT_EQ(wire.vertex_color_flag_2, c.segments);
      EXPECT_EQ(CellsOf(wire.vertex_colors), expected);
    }
  }
  // Without colours the wire ends after its flag; a negative index stays negative.
  BitWriter w = WireHead(1, {-5});
  w.Boolean(false);
  StreamReader r(w);
  const auto& wire = r.ReadAs<PRCSchema_TESS_3D_Wire>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  ASSERT_EQ(wire.wire_indexes.size(), 1u);
  EXPECT_EQ(wire.wire_indexes[0], -5);
  EXPECT_FALSE(wire.has_vertex_colors);
}

TEST(Tessellations, WireColoursThatCannotBeCountedEndTheRead)
{
  {
    SCOPED_TRACE("optimised form");
    BitWriter w = WireHead(2, {});
    w.Boolean(true).Boolean(false).Boolean(false).Boolean(true);
    WriteCells(w, 2, false);
    StreamReader r(w);
    EXPECT_THROW(r.Read(PRCSchema_TESS_3D_Wire::TypeCode), PRCBase_Exception);
  }
  {
    SCOPED_TRACE("a wire running past its indexes");
    // The leading 2 takes indexes 0 and 5, then the 1 announces another vertex with no index left
    // to supply it.
    BitWriter w = WireHead(2, {2, 0, 5, 1});
    w.Boolean(true).Boolean(false).Boolean(false).Boolean(false);
    WriteCells(w, 4, false);
    StreamReader r(w);
    EXPECT_THROW(r.Read(PRCSchema_TESS_3D_Wire::TypeCode), PRCBase_Exception);
  }
}

// Counts the faces reached during a visit and the times the tessellation is left. The constructor
// argument becomes the answer of VisitEnter, which decides whether Accept goes down into the
// faces.
class FaceCounter : public PRCBase_VoidEntityVisitor<1>
{
public:
  explicit FaceCounter(bool descend) : myDescend(descend) {}
  bool VisitEnter(const PRCSchema_TESS_3D&) override { return myDescend; }
  void VisitLeave(const PRCSchema_TESS_3D&) override { ++leaves; }
  bool VisitEnter(const PRCSchema_TESS_Face&) override
  {
    ++faces;
    return true;
  }
  int faces = 0;
  int leaves = 0;

private:
  bool myDescend;
};

TEST(Tessellations, Tess3DVisitsItsFacesOnlyWhenEntered)
{
  BitWriter face = FaceHead(PRCSchema_TESS_Face::KindTriangles, {1});
  face.Boolean(false);
  const BitWriter w = Tess3D({face, face});
  StreamReader r(w);
  const auto& t = r.ReadAs<PRCSchema_TESS_3D>();
  for (bool descend : {true, false}) {
    FaceCounter counter(descend);
    t.Accept(counter);
    EXPECT_EQ(counter.faces, descend ? 2 : 0);
    // Leaving is reported once in both rounds, so a visitor can pair its enter and leave calls
    // even when it declines to go down.
    EXPECT_EQ(counter.leaves, 1);
  }
}

// Passes only if the callable throws BaseError_UnsupportedFileVariant with exactly these two
// texts, spelling included. Returning normally or throwing the parser's own exception is recorded
// as a failure, and any other exception goes on to the caller. The expected error is swallowed
// here, so the calling test continues and can check the state left behind.
void ExpectCompressedRefusal(const std::function<void()>& read)
{
  try {
    read();
    ADD_FAILURE() << "the compressed tessellation was read";
  } catch (const PRCBase_Exception& e) {
    ADD_FAILURE() << "a parser exception instead of the host's error: " << e.what();
  } catch (const BaseError_UnsupportedFileVariant& e) {
    EXPECT_EQ(e.SupportedVariant(), Base_UTF16String("Uncompressed PRC tesselations"));
    EXPECT_EQ(e.FileVariant(), Base_UTF16String("Compressed PRC tesselations"));
  }
}

// A tessellation section whose first entry is a valid tessellation and whose second is compressed.
BitWriter SectionWithCompressedSecond()
{
  BitWriter w;
  w.Typed(PRCSchema_ASM_FileStructureTessellation::TypeCode).Content().Unsigned(3);
  BitWriter face = FaceHead(PRCSchema_TESS_Face::KindTriangles, {1});
  face.Boolean(false);
  w.Typed(PRCSchema_TESS_3D::TypeCode).Append(Tess3D({face}));
  // Only the type code is written, with no body. That is enough when compressed entities are
  // refused, since the reader has to stop before it needs any of their content. The valid entry
  // after it would add a second link resolver if the reader carried on.
  w.Typed(PRCSchema_TESS_3D_Compressed::TypeCode);
  w.Typed(PRCSchema_TESS_3D::TypeCode).Append(Tess3D({face}));
  w.UserData();
  return w;
}

TEST(Tessellations, CompressedTessellationIsRefusedWithTheHostErrorWhenNotRead)
{
  {
    SCOPED_TRACE("alone");
    BitWriter w;
    // The sixteen set bits are there to be left alone: the refusal has to come before a single one
    // is consumed.
    w.Bits(0xFFFF, 16);
    StreamReader r(w);
    r.context.read_compressed_tessellations = false;
    ExpectCompressedRefusal([&] { r.Read(PRCSchema_TESS_3D_Compressed::TypeCode); });
    EXPECT_EQ(r.Consumed(), 0u);
  }
  {
    SCOPED_TRACE("second entry of a section");
    auto sink = std::make_shared<Base_LoggerCollectingSink>();
    Base_Logger::GlobalInstance().AddSink(sink);
    const BitWriter w = SectionWithCompressedSecond();
    StreamReader r(w);
    r.context.read_compressed_tessellations = false;
    ExpectCompressedRefusal([&] { r.ReadTyped(); });
    // Reached after the expected refusal because the helper catches it. The sink is registered
    // with the global logger, so leaving it there would let it collect records from later tests.
    Base_Logger::GlobalInstance().RemoveSink(sink);
    int logged = 0;
    for (const Base_LogRecord& record : sink->Records()) {
      logged += record.message == Base_UTF16String("PRC Parser: unsupported entity TESS_3D_Compressed");
    }
    EXPECT_EQ(logged, 1);
    // The first tessellation's face was read (its resolver is there); nothing after the code 173.
    EXPECT_EQ(r.context.link_resolvers.size(), 1u);
  }
  {
    SCOPED_TRACE("through the parser");
    FileStructureLayout layout;
    layout.tessellation = SectionWithCompressedSecond();
    FileBuilder builder;
    builder.Add(layout);
    const std::vector<std::uint8_t> file = builder.Build();
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    // The switch has to be set on the parser's context before Parse. The host's error must then
    // come out of Parse with its type unchanged.
    parser.Context().read_compressed_tessellations = false;
    ExpectCompressedRefusal([&] { parser.Parse(); });
  }
}

// The tessellation sections of a PRC file, inflated, located as the parser locates them.
struct Section {
  std::uint32_t authoring_version = 0;
  Base_Vector<std::uint8_t> bytes;
};

std::uint32_t WordAt(const std::vector<std::uint8_t>& file, std::size_t at)
{
  // Testing the position first keeps the subtraction from wrapping, and comparing what remains
  // avoids an overflow in at + 4. The four bytes are then combined with the lowest first, so 01 02
  // 00 00 gives 513.
  if (at > file.size() || file.size() - at < 4) {
    throw std::runtime_error("the file ends inside its header");
  }
  return std::uint32_t(file[at]) | (std::uint32_t(file[at + 1]) << 8) | (std::uint32_t(file[at + 2]) << 16) |
         (std::uint32_t(file[at + 3]) << 24);
}

std::vector<Section> TessellationSections(const std::vector<std::uint8_t>& file)
{
  // The count of file structures stands at byte 43 and the first record at byte 47. Each record is
  // 20 bytes, a number n and then n offsets.
  std::size_t at = 3 + 8 + 32;
  const std::uint32_t count = WordAt(file, at);
  at += 4;
  std::vector<std::vector<std::uint32_t>> offsets(count);
  for (auto& o : offsets) {
    at += 20; // identifier and reserved word
    const std::uint32_t n = WordAt(file, at);
    for (std::uint32_t k = 0; k < n; ++k) {
      // The position moves before each read, so after the loop it stands on the last offset, and
      // the step below passes it. With n = 0 it still stands on the count and the same step passes
      // that.
      o.push_back(WordAt(file, at += 4));
    }
    at += 4;
  }
  // This is where the first section of the first structure starts. Section positions are taken as
  // distances from the first offset, so with offsets 200 and 900 the latter lies at base + 700,
  // whatever origin the stored offsets use.
  const std::size_t base = at + 12;
  std::vector<Section> sections;
  for (const auto& o : offsets) {
    // Five offsets are needed because the tessellation section starts at the fourth and ends where
    // the next one starts. The check also protects offsets[0][0], since the first structure is
    // tested before that entry is used.
    if (o.size() < 5) {
      throw std::runtime_error("a file structure without a tessellation section");
    }
    Section s;
    s.authoring_version = WordAt(file, base + (o[0] - offsets[0][0]) + 7);
    const std::size_t begin = base + (o[3] - offsets[0][0]), end = base + (o[4] - offsets[0][0]);
    // An offset smaller than the first wraps to a number near four billion, which fails one of
    // these two tests in a file of ordinary size. What passes lies within the file, so the view
    // handed to the decompressor stays in bounds.
    if (begin > end || end > file.size()) {
      throw std::runtime_error("a tessellation section outside the file");
    }
    PRCRM_ZLibDecompressor::Decompress(Base_ByteView(file.data() + begin, end - begin), s.bytes);
    sections.push_back(std::move(s));
  }
  return sections;
}

// Markup tessellations read through their own driver; the reader only notes that one was met.
class MarkupNoticingDriver final : public PRCRM_BaseDriver
{
public:
  MarkupNoticingDriver(PRCRM_DriverTable::DriverPtr inner, bool& met) : myInner(std::move(inner)), myMet(met) {}
  void Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override
  {
    // Set before the inner driver runs, so the flag stands even when that driver throws. The
    // corpus test relies on this to accept a parser error in a section that holds markup.
    myMet = true;
    myInner->Paste(view, entity, context);
  }
  void Create(PRCSchema_Handle& entity) const override { myInner->Create(entity); }

private:
  PRCRM_DriverTable::DriverPtr myInner;
  // A reference to the caller's flag, so that flag must outlive the driver table holding this
  // driver.
  bool& myMet;
};

// One tessellation section read as the parser reads it, with its user-data tail (the entity tests
// read with a table without tails). `metMarkup` tells whether a markup tessellation was met.
struct SectionResult {
  PRCSchema_Handle entity;
  std::uint64_t bits_left = 0;
  bool ones_left = false;
};

SectionResult ReadTessellationSection(const Section& section, bool& metMarkup, bool readCompressed = true)
{
  Base_Vector<std::uint8_t> bytes = section.bytes;
  // The four zero bytes match the 4 passed to the view below. They go on a copy, which leaves
  // section.bytes at its true length for the check for leftover bits and for a second read of the
  // same section.
  bytes.insert(bytes.end(), 4, 0);
  PRCRM_BitView view(Base_ByteView(bytes.data(), bytes.size()), false, 4);
  PRCRM_ParserContext context(std::make_shared<PRCBase_Model>());
  context.authoring_version = section.authoring_version;
  context.current_name.clear();
  context.read_compressed_tessellations = readCompressed;
  // The standard driver is taken out of the table and put back inside the noticing one, so markup
  // is still decoded as usual. This must happen before the read starts.
  auto markup = context.driver_table.TakeDriver(PRCSchema_TESS_Markup::TypeCode);
  context.driver_table.InsertDriver(PRCSchema_TESS_Markup::TypeCode,
                                    Base_MakeUnique<MarkupNoticingDriver>(std::move(markup), metMarkup));
  SectionResult result;
  result.entity = PRCRM_ReadTyped(view, context);
  PRCRM_DropEmbedded<PRCSchema_UserData>(view, context);
  result.bits_left = view.BitsLeft();
  // Looks for set bits between the reading position and the end of the real data, the added zeros
  // excluded. Bits count from the high end of a byte: at bit offset 13 the first byte looked at is
  // byte 1 with mask 0xFF >> 5 = 0x07, its three unread bits. Later bytes are tested whole.
  for (std::size_t b = view.BitOffset() / 8; b < section.bytes.size(); ++b) {
    const unsigned mask = b == view.BitOffset() / 8 ? 0xFFu >> (view.BitOffset() % 8) : 0xFFu;
    result.ones_left = result.ones_left || (section.bytes[b] & mask) != 0;
  }
  return result;
}

TEST(Tessellations, VertexColoursFixtureGivesTwelveColoursAndConsumesItsSection)
{
  std::vector<Section> sections = TessellationSections(ReadFileBytes(DataPath("vertex_colors.prc")));
  ASSERT_EQ(sections.size(), 1u);
  bool metMarkup = false;
  const SectionResult read = ReadTessellationSection(sections[0], metMarkup);
  EXPECT_LT(read.bits_left, 8u);
  EXPECT_FALSE(read.ones_left);
  const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(read.entity);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->tessellations.size(), 1u);
  const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(section->tessellations[0]);
  ASSERT_TRUE(tess);
  const auto* content = PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content);
  ASSERT_TRUE(content);
  // Five points with three coordinates each; the four triangles over them account for the twelve
  // colours checked below.
  EXPECT_EQ(content->coordinates.size(), 15u);
  ASSERT_EQ(tess->face_tessellations.size(), 1u);
  const auto* face = PRCSchema_As<PRCSchema_TESS_Face>(tess->face_tessellations[0]);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->used_entities_flag, PRCSchema_TESS_Face::KindTriangles);
  ASSERT_EQ(face->sizes_triangulated.size(), 1u);
  EXPECT_EQ(face->sizes_triangulated[0], 4u);
  EXPECT_TRUE(face->has_vertex_colors);
  // The pyramid's triangles (0,1,4), (1,2,4), (2,3,4), (3,0,4) over red, green, blue, yellow and white.
  const PRCSchema_ColorCell red = PRCSchema_MakeColorCell(255, 0, 0), green = PRCSchema_MakeColorCell(0, 255, 0),
                            blue = PRCSchema_MakeColorCell(0, 0, 255), yellow = PRCSchema_MakeColorCell(255, 255, 0),
                            white = PRCSchema_MakeColorCell(255, 255, 255);
  // The alpha byte is the top one of a cell. The expectation follows the face's own flag, using 0
  // for RGB as WriteCells does.
  const std::uint8_t alpha = face->is_rgba ? 255 : 0;
  Cells expected;
  for (PRCSchema_ColorCell c : {red, green, white, green, blue, white, blue, yellow, white, yellow, red, white}) {
    expected.push_back(c | (PRCSchema_ColorCell(alpha) << 24));
  }
  EXPECT_EQ(CellsOf(face->vertex_colors), expected);
}

TEST(Tessellations, VertexColoursFixtureReadsThroughTheParser)
{
  const std::vector<std::uint8_t> file = ReadFileBytes(DataPath("vertex_colors.prc"));
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 1u);
  const PRCBase_FileStructureRecord& record = model->file_structures[0];
  for (const PRCBase_SectionReport& report : record.sections) {
    EXPECT_TRUE(report.read);
    EXPECT_FALSE(report.ones_left);
    EXPECT_LT(report.bits_left, 8u);
  }
  const auto* section = PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->tessellations.size(), 1u);
  const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(section->tessellations[0]);
  ASSERT_TRUE(tess);
  ASSERT_EQ(tess->face_tessellations.size(), 1u);
  const auto* face = PRCSchema_As<PRCSchema_TESS_Face>(tess->face_tessellations[0]);
  ASSERT_TRUE(face);
  ASSERT_EQ(face->vertex_colors.size(), 12u);
  // Masking off the top byte compares colour alone, so the check holds whether or not the face
  // stores alpha.
  EXPECT_EQ(face->vertex_colors[0] & 0xFFFFFFu, PRCSchema_MakeColorCell(255, 0, 0));
  EXPECT_EQ(face->vertex_colors[11] & 0xFFFFFFu, PRCSchema_MakeColorCell(255, 255, 255));
}

// The manifest's "expect" column per file name.
std::map<std::string, std::string> ManifestExpectations(const std::string& path)
{
  std::map<std::string, std::string> expect;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string bar, name, bytes, what;
    // A table row splits at blanks into bar, name, bar, size, bar, expectation, and the first word
    // of the last cell is kept. Requiring a name that ends in .prc drops the heading and the
    // dashes below it. A repeated name keeps its last row, and a file that cannot be opened gives
    // an empty map.
    if (cells >> bar >> name >> bar >> bytes >> bar >> what && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".prc") == 0) {
      expect[name] = what;
    }
  }
  return expect;
}

// Every tessellation section of the fixtures and the corpus reads to its end (only zero padding
// after it), or is refused for a compressed tessellation in exactly the files the manifest names.
// Sections holding markup tessellations are only required not to crash.
TEST(Tessellations, FixtureAndCorpusTessellationSectionsReadInStep)
{
  namespace fs = std::filesystem;
  const std::string corpus = SharedPath("corpus");
  // Without the corpus the whole test is skipped, the local fixtures included.
  if (!fs::exists(corpus)) {
    GTEST_SKIP() << "no corpus at " << corpus;
  }
  std::map<std::string, std::string> expect = ManifestExpectations(corpus + "/MANIFEST.md");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(corpus)) {
    if (e.path().extension() == ".prc") {
      files.push_back(e.path());
    }
  }
  for (const auto& e : fs::directory_iterator(DataPath(""))) {
    if (e.path().extension() == ".prc") {
      files.push_back(e.path());
      // Local fixtures are not in the manifest, so they are entered here as readable; a corpus
      // file of the same name would have its expectation replaced.
      expect[e.path().filename().string()] = "reads";
    }
  }
  // Directory iteration has no fixed order, so sorting makes the order of the run, and of its
  // failure messages, repeatable.
  std::sort(files.begin(), files.end());
  int sectionsInStep = 0;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    // Tested before the lookup at the end of the loop, because operator[] would silently insert an
    // empty expectation for an unknown name.
    ASSERT_TRUE(expect.count(name)) << "not in the manifest";
    std::vector<Section> sections = TessellationSections(ReadFileBytes(file.string()));
    // Every section reads in step, compressed tessellations included; the files that hold them
    // (`refused` in the manifest: what the reader did before it decoded them) are refused when they
    // are not to be read.
    bool refused = false;
    for (std::size_t i = 0; i < sections.size(); ++i) {
      SCOPED_TRACE("file structure " + std::to_string(i));
      bool metMarkup = false;
      try {
        const SectionResult read = ReadTessellationSection(sections[i], metMarkup);
        if (!metMarkup) {
          EXPECT_FALSE(read.ones_left);
          ++sectionsInStep;
        }
      } catch (const PRCBase_Exception& error) {
        // With compressed tessellations enabled, a parser error is tolerated only once markup has
        // been met. An unsupported-variant error is not caught here at all and fails the test.
        EXPECT_TRUE(metMarkup) << error.what();
      }
      try {
        ReadTessellationSection(sections[i], metMarkup, false);
      } catch (const BaseError_UnsupportedFileVariant&) {
        // Kept per file: one section with a compressed tessellation is enough to mark the file as
        // refused.
        refused = true;
      } catch (const PRCBase_Exception&) {
      }
    }
    EXPECT_EQ(refused, expect[name] == "refused");
  }
  // Guards against passing without having tested anything, for example if the folders held no
  // files or each section contained markup.
  EXPECT_GT(sectionsInStep, 0);
}

} // namespace
} // namespace quarn::internal::test
