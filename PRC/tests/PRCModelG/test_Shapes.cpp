// Exact geometry as Open CASCADE shapes: real bodies measured against the files' own tessellations.

#include <PRCModelG_ShapeBuilder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCTest_Support.hxx>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace quarn::internal::test {
namespace {

// The faces are counted twice on purpose: `faces` by walking the finished shapes, `counts` from
// the builder's own tally. The test holds both against the same minimum.
struct FileShapes {
  std::uint32_t bodies = 0;
  std::uint32_t faces = 0; // faces of the built shapes
  PRCModelG_ShapeCounts counts;
};

// A file that does not parse is recorded as a failure and returns zero counts, so the caller's
// checks on bodies and faces fail as well.
FileShapes BuildFileShapes(const std::string& name)
{
  FileShapes result;
  const std::vector<std::uint8_t> file = ReadFileBytes(SharedPath("corpus/" + name));
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  // Set before Parse, which is where the geometry sections are read.
  parser.SetReadGeometry(true);
  const auto model = parser.Parse();
  if (!model) {
    ADD_FAILURE() << name << " does not read";
    return result;
  }
  for (const auto& record : model->file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    if (!geometry) {
      continue;
    }
    for (const auto& c : geometry->contexts) {
      const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c);
      if (!context) {
        continue;
      }
      // The tolerance belongs to the context, so each context gets its own builder. Its tally
      // covers the bodies it has built and is added once, after the body loop; adding it inside
      // the loop would count earlier bodies again.
      PRCModelG_ShapeBuilder builder(context->tolerance);
      for (const auto& body : context->bodies) {
        const TopoDS_Shape shape = builder.Build(body);
        // Counted even if the shape has no faces, which is how a file can expect 72 bodies but
        // only 30 faces.
        ++result.bodies;
        // The explorer visits a face once for each place it is used, so a face shared within a
        // shape counts more than once.
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) {
          ++result.faces;
        }
      }
      result.counts.faces += builder.Counts().faces;
      result.counts.skipped_faces += builder.Counts().skipped_faces;
      result.counts.unsupported_faces += builder.Counts().unsupported_faces;
    }
  }
  return result;
}

TEST(Shapes, MostFacesOfRealBodiesBuild)
{
  struct Case {
    const char* file;
    std::uint32_t bodies;
    std::uint32_t min_faces;
  };
  // Faces skipped are those on blend surfaces and those whose repair fails.
  for (const Case& c :
       {Case{"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 9, 1100},
        Case{"Release-to-Manufacturing_Prendergast.stream-6.prc", 2, 200}, Case{"asyTUG3.stream-211.prc", 72, 30}}) {
    if (!std::filesystem::exists(SharedPath(std::string("corpus/") + c.file))) {
      // GTEST_SKIP returns from the test, so the first absent file ends the loop.
      GTEST_SKIP() << "no corpus";
    }
    SCOPED_TRACE(c.file);
    const FileShapes shapes = BuildFileShapes(c.file);
    // The body count is fixed by the file and must match exactly; the face count depends on how
    // many repairs succeed, so it has only a lower bound.
    EXPECT_EQ(shapes.bodies, c.bodies);
    EXPECT_GE(shapes.counts.faces, c.min_faces);
    EXPECT_GE(shapes.faces, c.min_faces);
    std::cout << c.file << ": " << shapes.counts.faces << " faces built, " << shapes.counts.skipped_faces
              << " skipped (" << shapes.counts.unsupported_faces << " on surfaces without a counterpart)\n";
  }
}

} // namespace
} // namespace quarn::internal::test
