// Textured files end to end through the reader: a file built in the test holds one part whose plain
// tessellation carries texture coordinates, styled with a texture application whose picture is an
// uncompressed file of the file-structure header; and the textured files of the corpus.

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Png.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TexturedFile {
  std::uint32_t picture_format = 0; // PNG
  std::uint32_t width = 0, height = 0;
  Bytes picture;     // the header's one uncompressed file
  Bytes header_tail; // instead of it, when not empty
  std::uint32_t texture_function = 2;
  std::vector<std::uint32_t> texture_indexes = {0, 2, 4, 0, 4, 6};
};

// Globals: one black colour, the picture, a texture definition of it, a black material and a texture
// application of both, and a style naming the application.
BitWriter Globals(const TexturedFile& f)
{
  BitWriter w;
  w.Unsigned(0).Typed(303).Content().Unsigned(0).Double(0).Double(0).NullString().Unsigned(0);
  w.Unsigned(1).Double(0).Double(0).Double(0);
  w.Unsigned(1).Typed(703).Content().Unsigned(f.picture_format).Unsigned(1).Unsigned(f.width).Unsigned(f.height);
  w.Unsigned(1).Typed(712).RefContent().Unsigned(1).Character(2).Integer(1).Unsigned(0).Unsigned(0).Unsigned(0);
  w.Integer(static_cast<std::int32_t>(f.texture_function)).Integer(0).Integer(0).Character(0);
  w.Integer(1).Integer(1).Boolean(false); // repeat, repeat, no transformation
  w.Unsigned(2);
  w.Typed(702).RefContent().Unsigned(1).Unsigned(1).Unsigned(1).Unsigned(1);
  w.Double(0).Double(0).Double(0).Double(0).Double(0);
  w.Typed(711).RefContent().Unsigned(1).Unsigned(1).Unsigned(0).Unsigned(1);
  w.Unsigned(0); // line patterns
  w.Unsigned(1).Typed(701).RefContent().Double(1).Boolean(false).Unsigned(0).Boolean(true).Unsigned(2);
  w.Boolean(false).Boolean(false).Boolean(false).Boolean(false);
  w.Unsigned(0).Unsigned(0); // fill patterns, coordinate systems
  return w.UserData();
}

// A graphics base: a name, layer 0, line style `style` (1-based, 0: none), shown.
BitWriter& Graphics(BitWriter& w, const std::string& name, std::uint32_t style = 0)
{
  return w.RefContent(name).Boolean(false).Unsigned(0).Unsigned(style).Character(0x01).Character(0);
}

// One part with one polygonal B-rep item, styled with style 1, showing tessellation 1; one occurrence.
BitWriter Tree()
{
  BitWriter w;
  w.Typed(304).Content().Unsigned(1).Typed(311);
  Graphics(w, "part");
  w.Double(0).Double(0).Double(0).Double(1).Double(1).Double(0); // box
  w.Unsigned(1).Typed(237);
  Graphics(w, "item", 1);
  w.Unsigned(0).Unsigned(1).Boolean(false).UserData();
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0); // markups, views
  w.UserData();
  w.Unsigned(1).Typed(310);
  Graphics(w, "root");
  w.Unsigned(1).Unsigned(0).Unsigned(0).Unsigned(0); // part 1, no prototype, external data or sons
  w.Character(0).Boolean(false).Double(1).Character(0).Integer(0).Boolean(false);
  w.Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0).Unsigned(0);
  w.Unsigned(0).Boolean(false).Unsigned(0).Unsigned(0);
  w.UserData();
  w.Typed(302).Content().Unsigned(0).Unsigned(1);
  return w.UserData();
}

// The unit square in two triangles, its corners given (texture index, point) without normals; the
// coordinates put u along x and v along y.
BitWriter Tessellation(const TexturedFile& f)
{
  BitWriter w;
  w.Typed(305).Content().Unsigned(1).Typed(172);
  const double points[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  w.Boolean(false).Unsigned(12);
  for (const double p : points) {
    w.Double(p);
  }
  w.Boolean(true).Boolean(false).Boolean(true).Character(0).Double(0); // faces, recalculated normals
  w.Unsigned(0).Unsigned(0);                                           // normals, wire indexes
  const std::uint32_t corners[] = {0, 3, 6, 0, 6, 9};
  w.Unsigned(12);
  for (std::size_t k = 0; k < 6; ++k) {
    w.Unsigned(f.texture_indexes[k]).Unsigned(corners[k]);
  }
  w.Unsigned(1).Typed(174).Unsigned(0).Unsigned(0).Unsigned(0); // no line styles, no wire
  w.Unsigned(0x0200).Unsigned(0).Unsigned(1).Unsigned(2).Unsigned(1).Boolean(false);
  w.Unsigned(8);
  for (const double t : {0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0}) {
    w.Double(t);
  }
  return w.UserData();
}

Bytes Build(const TexturedFile& f)
{
  FileStructureLayout layout;
  layout.globals = Globals(f);
  layout.tree = Tree();
  layout.tessellation = Tessellation(f);
  layout.header_tail = f.header_tail;
  if (f.header_tail.empty()) {
    layout.uncompressed_files = {f.picture};
  }
  return FileBuilder().Add(layout).Build();
}

struct Meshes : ModelData_ModelVisitor {
  std::vector<ModelData_IndexedTriangleSet> sets;
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    for (const ModelData_PolyRepresentation& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& set : representation.Get()) {
        if (first) {
          sets.emplace_back(set);
        }
      }
    }
  }
};

std::vector<ModelData_IndexedTriangleSet> Read(const Bytes& file)
{
  const TempFile temp(file);
  PRC_Reader reader;
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(temp.Path().c_str())));
  ModelData_Model model;
  EXPECT_TRUE(reader.Transfer(model));
  Meshes meshes;
  model.Accept(meshes);
  return meshes.sets;
}

// Warnings and errors.
std::vector<std::string> Warnings(const LogCapture& log)
{
  std::vector<std::string> texts;
  for (const Base_LogRecord& record : log.Records()) {
    if (record.level >= 3) {
      texts.push_back(record.message.ToUTF8());
    }
  }
  return texts;
}

TEST(ReaderTextures, APlainTessellationWithCoordinatesAndAPngIsTextured)
{
  LogCapture log(3);
  TexturedFile f;
  f.picture = PngOf(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  const std::vector<ModelData_IndexedTriangleSet> sets = Read(Build(f));
  ASSERT_EQ(sets.size(), 1u);
  const ModelData_IndexedTriangleSet& set = sets[0];
  EXPECT_EQ(set.NumberOfTriangles(), 2u);
  ASSERT_TRUE(set.HasTextureCoordinates());
  for (std::size_t corner = 0; corner < set.NumberOfCorners(); ++corner) {
    double u = -1, v = -1;
    ASSERT_TRUE(set.CornerTextureCoordinate(corner, u, v));
    const gp_XYZ p = set.Point(static_cast<std::size_t>(set.Indices()[corner]));
    EXPECT_EQ(u, p.X());
    EXPECT_EQ(v, p.Y());
  }
  const ModelData_Appearance appearance = set.Appearance();
  ASSERT_TRUE(appearance.HasTexture());
  const ModelData_Texture& texture = appearance.Texture();
  EXPECT_EQ(texture.GetFunction(), ModelData_Texture::Function::Replace);
  EXPECT_EQ(texture.WrapS(), ModelData_Texture::Wrap::Repeat);
  EXPECT_EQ(texture.Picture().GetFormat(), ModelData_Picture::Format::PNG);
  EXPECT_EQ(Bytes(texture.Picture().Bytes().begin(), texture.Picture().Bytes().end()), f.picture);
  ModelData_Color base;
  ASSERT_TRUE(appearance.ToBaseColor(base));
  EXPECT_EQ(base, ModelData_Color(1, 1, 1, 1));
  EXPECT_TRUE(Warnings(log).empty());
}

TEST(ReaderTextures, ARawBitmapBecomesAPngOfItsDeclaredSize)
{
  TexturedFile f;
  f.picture_format = 2; // RGB bytes, zlib-compressed as writers store them
  f.width = 2;
  f.height = 2;
  f.picture = Compress({255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
  f.texture_function = 1;
  const std::vector<ModelData_IndexedTriangleSet> sets = Read(Build(f));
  ASSERT_EQ(sets.size(), 1u);
  const ModelData_Appearance appearance = sets[0].Appearance();
  ASSERT_TRUE(appearance.HasTexture());
  const ModelData_Picture& picture = appearance.Texture().Picture();
  EXPECT_EQ(picture.GetFormat(), ModelData_Picture::Format::PNG);
  EXPECT_EQ(picture.Width(), 2u);
  EXPECT_EQ(picture.Height(), 2u);
  // Modulating: the base colour is the material's.
  ModelData_Color base;
  ASSERT_TRUE(appearance.ToBaseColor(base));
  EXPECT_EQ(base, ModelData_Color(0, 0, 0, 1));
}

TEST(ReaderTextures, ABadPictureOrIndexWarnsOnceAndLeavesTheGeometryUntextured)
{
  const Bytes png = PngOf(1, 1, {1, 2, 3, 4});
  struct Case {
    const char* what;
    TexturedFile file;
    const char* warning;
  };
  TexturedFile badIndex;
  badIndex.picture = png;
  badIndex.texture_indexes = {0, 2, 4, 0, 4, 8};
  TexturedFile cutShort;
  cutShort.header_tail = {1, 0, 0, 0, 200, 0, 0, 0, 0x89, 'P', 'N', 'G'};
  TexturedFile damaged;
  damaged.picture = Bytes(png.begin(), png.begin() + 12);
  TexturedFile larger;
  larger.picture = png;
  larger.picture_format = 3; // RGBA bytes of 1 x 1: the PNG is taken for 4 bytes and is longer
  larger.width = larger.height = 1;
  const Case cases[] = {
      {"a bad index", badIndex,
       "PRC tessellation: 1 texture indices of a textured mesh name no coordinate of its 4; the mesh is left "
       "untextured"},
      {"a picture cut short", cutShort,
       "PRC picture 1 (file structure 0): its uncompressed file 1 is cut short in the file-structure header; no "
       "texture from it"},
      {"a damaged PNG", damaged,
       "PRC picture 1 (file structure 0): its bytes are not a whole image header: the PNG ends inside its header; "
       "no texture from it"},
      {"raw bytes past the declared size", larger, "PRC picture 1 (file structure 0): its "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log(3);
    const std::vector<ModelData_IndexedTriangleSet> sets = Read(Build(c.file));
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].NumberOfTriangles(), 2u);
    EXPECT_FALSE(sets[0].HasTextureCoordinates());
    EXPECT_FALSE(sets[0].Appearance().HasTexture());
    EXPECT_TRUE(sets[0].Appearance().HasMaterial());
    const std::vector<std::string> warnings = Warnings(log);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].substr(0, std::strlen(c.warning)), c.warning);
  }
}

// The dev corpus's textured files: pictures found and textured meshes, by format and size.
TEST(ReaderTextures, CorpusFilesWithPictures)
{
  struct Expected {
    const char* file;
    std::size_t textured_meshes;
    std::map<std::string, std::size_t> pictures; // "image/jpeg 500x700" → textured meshes showing it
  };
  const Expected files[] = {
      {"3D_Schreibtisch_2010.stream-954.prc",
       24,
       {{"image/jpeg 500x700", 20},
        {"image/jpeg 1504x1018", 1},
        {"image/jpeg 1276x567", 1},
        {"image/jpeg 567x1276", 2}}},
      {"welding_robot_kinematics_animation.stream-45.prc", 3, {{"image/jpeg 1024x1024", 2}, {"image/jpeg 163x109", 1}}},
      // Compressed tessellations, all over a 1024 x 1 colour map.
      {"3D-PDF-Example_FEA_Flange.stream-14.prc", 10, {{"image/png 1024x1", 10}}},
  };
  for (const Expected& e : files) {
    SCOPED_TRACE(e.file);
    const std::string path = SharedPath(std::string("corpus/") + e.file);
    if (!std::filesystem::exists(path)) {
      GTEST_SKIP() << "no corpus at " << path;
    }
    LogCapture log(3);
    PRC_Reader reader;
    ASSERT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
    ModelData_Model model;
    ASSERT_TRUE(reader.Transfer(model));
    Meshes meshes;
    model.Accept(meshes);
    std::size_t textured = 0;
    std::map<std::string, std::size_t> pictures;
    for (const ModelData_IndexedTriangleSet& set : meshes.sets) {
      const ModelData_Appearance appearance = set.Appearance();
      EXPECT_EQ(appearance.HasTexture(), set.HasTextureCoordinates());
      if (!appearance.HasTexture()) {
        continue;
      }
      ++textured;
      const ModelData_Picture& picture = appearance.Texture().Picture();
      ++pictures[std::string(picture.MimeType()) + " " + std::to_string(picture.Width()) + "x" +
                 std::to_string(picture.Height())];
    }
    EXPECT_EQ(textured, e.textured_meshes);
    EXPECT_EQ(pictures, e.pictures);
    EXPECT_TRUE(Warnings(log).empty());
  }
}

} // namespace
} // namespace quarn::internal::test
