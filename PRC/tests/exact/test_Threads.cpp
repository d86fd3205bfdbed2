// Exact geometry on the host's pool: the bodies of a file are built and meshed in parallel, and the
// model is the same for every thread count (the same meshes, point for point, in the same order).

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Every triangle set of every part, in visit order, as one stream of its points and indices.
struct Meshes : ModelData_ModelVisitor {
  void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation&, bool first) override
  {
    if (!first) {
      return;
    }
    for (const ModelData_PolyRepresentation& representation : part->Representations()) {
      for (const ModelData_PolyVertexSet& shape : representation.Get()) {
        const ModelData_IndexedTriangleSet set(shape);
        if (set.IsNull()) {
          continue;
        }
        ++sets;
        triangles += set.NumberOfTriangles();
        const auto& xyz = set.Coordinates();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(xyz.data());
        data.insert(data.end(), bytes, bytes + xyz.size() * sizeof(double));
        const auto& indices = set.Indices();
        const auto* ib = reinterpret_cast<const std::uint8_t*>(indices.data());
        data.insert(data.end(), ib, ib + indices.size() * sizeof(std::int32_t));
      }
    }
  }
  std::size_t sets = 0;
  std::size_t triangles = 0;
  std::vector<std::uint8_t> data;
};

Meshes Read(const std::string& path, unsigned threads)
{
  PRC_Reader reader;
  reader.Parameters().SetThreads(threads);
  reader.Parameters().SetPreferExactGeometry(true);
  ModelData_Model model;
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str())));
  EXPECT_TRUE(reader.Transfer(model));
  Meshes meshes;
  model.Accept(meshes);
  return meshes;
}

TEST(ExactThreads, TheSameMeshesAtOneAndEightThreads)
{
  // Many small plain bodies; under ThreadSanitizer the larger file of compressed bodies is left out.
  std::vector<std::string> files = {"asyTUG3.stream-211.prc"};
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
  files.push_back("mower_carb.stream-23.prc");
#endif
  if (!std::filesystem::is_directory(SharedPath("corpus"))) {
    GTEST_SKIP() << "no corpus";
  }
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::string path = SharedPath("corpus/" + name);
    const Meshes one = Read(path, 1);
    const Meshes eight = Read(path, 8);
    EXPECT_GT(one.triangles, 1000u);
    EXPECT_EQ(one.sets, eight.sets);
    EXPECT_EQ(one.triangles, eight.triangles);
    EXPECT_TRUE(one.data == eight.data) << "meshes differ between 1 and 8 threads";
  }
}

} // namespace
} // namespace quarn::internal::test
