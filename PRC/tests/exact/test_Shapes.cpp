// Exact geometry as Open CASCADE shapes: real bodies measured against the files' own tessellations.

#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCExact_ShapeBuilder.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_TriangleDecoder.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ContentBaseTessData.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TOPO_BrepDataCompress.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCTest_Support.hxx>
#include <PRC_Reader.hxx>
#include <QuarnTest_Helpers.hxx>

#include "../modelgen/ModelGenTest_Entities.hxx"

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

// Holds two separate tallies of one file. The body and face numbers come from walking the built
// shapes, while the counts are summed from what the builders report, so a test can hold one
// against the other.
struct FileShapes {
  std::uint32_t bodies = 0;
  std::uint32_t faces = 0; // faces of the built shapes
  PRCModelG_ShapeCounts counts;
};

// Parses the file with its geometry and builds every body of every topology context. A file that
// does not read adds a failure and returns zeros. ADD_FAILURE serves here because the ASSERT
// macros need a function that returns void.
FileShapes BuildFileShapes(const std::string& name)
{
  FileShapes result;
  const std::vector<std::uint8_t> file = ReadFileBytes(SharedPath("corpus/" + name));
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  parser.SetReadGeometry(true);
  const auto model = parser.Parse();
  if (!model) {
    ADD_FAILURE() << name << " does not read";
    return result;
  }
  for (const auto& record : model->file_structures) {
    const auto* geometry = PRCSchema_As<PRCSchema_ASM_FileStructureGeometry>(record.geometry_section);
    // A record without a geometry section of this type is passed over in silence. The exact body
    // count in the test is what would show that bodies were lost this way.
    if (!geometry) {
      continue;
    }
    for (const auto& c : geometry->contexts) {
      const auto* context = PRCSchema_As<PRCSchema_TOPO_Context>(c);
      if (!context) {
        continue;
      }
      // One builder serves all the bodies of a context, since the tolerance belongs to the
      // context. Its counts are therefore read once, after the last body; adding them inside the
      // body loop would count the earlier bodies again.
      PRCExact_ShapeBuilder builder(context->tolerance);
      for (const auto& body : context->bodies) {
        const TopoDS_Shape shape = builder.Build(body);
        // The body is counted whatever Build returns. The explorer finds nothing in a null shape,
        // so a body that gives no shape adds to the bodies and not to the faces.
        ++result.bodies;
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
  // The number of bodies must match exactly, while the number of faces is a lower limit. For the
  // last file that limit is 56 faces for 72 bodies, so a face from each body is not required.
  struct Case {
    const char* file;
    std::uint32_t bodies;
    std::uint32_t min_faces;
  };
  // Every face builds: Prendergast's 40 on Blend03 surfaces and asyTUG3's 12 on Blend01 ones among them.
  for (const Case& c :
       {Case{"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 9, 1185},
        Case{"Release-to-Manufacturing_Prendergast.stream-6.prc", 2, 262}, Case{"asyTUG3.stream-211.prc", 72, 56}}) {
    // GTEST_SKIP returns from the whole test, so the first file that is not there also ends the
    // run for those listed after it.
    if (!std::filesystem::exists(SharedPath(std::string("corpus/") + c.file))) {
      GTEST_SKIP() << "no corpus";
    }
    SCOPED_TRACE(c.file);
    const FileShapes shapes = BuildFileShapes(c.file);
    EXPECT_EQ(shapes.bodies, c.bodies);
    EXPECT_GE(shapes.counts.faces, c.min_faces);
    // The same limit is held against the shapes themselves, so a face the builder counts as built
    // but leaves out of the shape fails here.
    EXPECT_GE(shapes.faces, c.min_faces);
    EXPECT_EQ(shapes.counts.skipped_faces, 0u);
    std::cout << c.file << ": " << shapes.counts.faces << " faces built, " << shapes.counts.skipped_faces
              << " skipped (" << shapes.counts.unsupported_faces << " on surfaces without a counterpart)\n";
  }
}

// Area and box of triangles given as points (x, y, z, ...) and indices.
struct MeshFigures {
  double area = 0;
  Bnd_Box box;
  std::size_t triangles = 0;
};

// The points are a flat array of x, y, z and the indices number whole points from zero, so index 2
// starts at element 6. The indices must lie below pointCount, which itself only bounds the loop
// that fills the box.
MeshFigures Measure(const double* points, std::size_t pointCount, const std::int32_t* indices, std::size_t count)
{
  MeshFigures f;
  const auto at = [&](std::int32_t i) { return gp_Pnt(points[3 * i], points[3 * i + 1], points[3 * i + 2]); };
  // The box takes in every point, including points that no triangle uses. Stray points therefore
  // widen the box without changing the area.
  for (std::size_t i = 0; i < pointCount; ++i) {
    f.box.Add(at(static_cast<std::int32_t>(i)));
  }
  // Comparing t + 2 with count keeps the unsigned arithmetic from wrapping when there are no
  // indices, and leaves out an incomplete last triple: with 7 indices the triangles start at 0 and
  // 3 only.
  for (std::size_t t = 0; t + 2 < count; t += 3) {
    const gp_Pnt a = at(indices[t]), b = at(indices[t + 1]), c = at(indices[t + 2]);
    // Half the length of the cross product of two edges. For (0,0,0), (10,0,0), (0,5,0) the cross
    // product has length 50 and the area is 25. A degenerate triangle adds no area but is still
    // counted.
    f.area += 0.5 * gp_Vec(a, b).Crossed(gp_Vec(a, c)).Magnitude();
    ++f.triangles;
  }
  return f;
}

// Flattens the set into the same two arrays the other overload takes, so a mesh of exact geometry
// and a file's own tessellation are measured by the same arithmetic.
MeshFigures Measure(const ModelData_IndexedTriangleSet& set)
{
  Base_Vector<double> points;
  for (std::size_t i = 0; i < set.NumberOfPoints(); ++i) {
    const gp_XYZ p = set.Point(i);
    points.insert(points.end(), {p.X(), p.Y(), p.Z()});
  }
  Base_Vector<std::int32_t> indices;
  for (std::size_t t = 0; t < set.NumberOfTriangles(); ++t) {
    std::int32_t a = 0, b = 0, c = 0;
    set.Triangle(t, a, b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  return Measure(points.data(), set.NumberOfPoints(), indices.data(), indices.size());
}

class ItemCollector : public PRCBase_VoidEntityVisitor<1>
{
public:
  using PRCBase_VoidEntityVisitor<1>::VisitEnter;
  bool VisitEnter(const PRCSchema_RI_BrepModel& item) override
  {
    // The pointers are not owned: they lead into the model being visited, which has to outlive the
    // collector's list.
    items.push_back(&item);
    return false;
  }
  std::vector<const PRCSchema_RI_BrepModel*> items;
};

// The box of `a` lies within `fraction` of the size of `b` from the box of `b`.
void ExpectBoxesAgree(const Bnd_Box& a, const Bnd_Box& b, double fraction, const std::string& what)
{
  // The corners of a void box cannot be asked for, as Open CASCADE throws. A failed ASSERT leaves
  // only this helper, so the calling test goes on to its next check.
  ASSERT_FALSE(a.IsVoid()) << what;
  ASSERT_FALSE(b.IsVoid()) << what;
  // The diagonal of the second box sets one allowance for all three axes, so a body that is flat
  // along an axis still gets some there. With a diagonal of 200 and a fraction of 0.01, each
  // corner may be off by 2.
  const double size = std::sqrt(b.SquareExtent());
  const gp_Pnt amin = a.CornerMin(), amax = a.CornerMax(), bmin = b.CornerMin(), bmax = b.CornerMax();
  for (int axis = 1; axis <= 3; ++axis) {
    EXPECT_NEAR(amin.Coord(axis), bmin.Coord(axis), fraction * size) << what << ", axis " << axis;
    EXPECT_NEAR(amax.Coord(axis), bmax.Coord(axis), fraction * size) << what << ", axis " << axis;
  }
}

// The meshed exact geometry of each item agrees with the item's own tessellation: boxes within 1 %
// of the size, areas within a few per cent (items with faces left out are measured only for their box
// not to exceed the tessellation's).
TEST(Shapes, MeshedExactGeometryAgreesWithTheFilesOwnTessellation)
{
  // The loop below skips items that lack a body's context or a tessellation. These expected
  // numbers keep the test from passing when it has compared nothing or too little.
  struct Case {
    const char* name;
    std::size_t items;    // with both a body and a tessellation
    std::size_t complete; // of those, with every face built
  };
  for (const Case& c : {Case{"nist_ftc_assembly_7-8-9-10.stream-1158.prc", 9, 9},
                        Case{"Release-to-Manufacturing_Prendergast.stream-6.prc", 2, 2}}) {
    const char* name = c.name;
    const std::string path = SharedPath(std::string("corpus/") + name);
    if (!std::filesystem::exists(path)) {
      GTEST_SKIP() << "no corpus";
    }
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> file = ReadFileBytes(path);
    PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
    parser.SetReadGeometry(true);
    const auto model = parser.Parse();
    ASSERT_TRUE(model);
    ItemCollector collector;
    AcceptEveryPartDefinition(*model, collector);
    const PRCModelG_ExactGeometry geometry(*model, PRCModelG_ExactGeometryOptions());
    std::size_t compared = 0;
    std::size_t complete = 0;
    for (const PRCSchema_RI_BrepModel* item : collector.items) {
      const auto* tess = PRCSchema_As<PRCSchema_TESS_3D>(PRCSchema_ItemTriangleTessellation(item->content));
      const auto* content = tess ? PRCSchema_As<PRCSchema_ContentBaseTessData>(tess->content) : nullptr;
      const PRCSchema_TOPO_Context* context = geometry.ContextOf(item->body.get());
      if (!content || !context) {
        continue;
      }
      // The coordinates are a flat run of x, y, z, so a third of their number is the number of
      // points.
      const std::size_t pointCount = content->coordinates.size() / 3;
      const PRCModelG_DecodedTriangles triangles = PRCModelG_DecodeTriangles(*tess, pointCount);
      const MeshFigures own =
          Measure(content->coordinates.data(), pointCount, triangles.indices.data(), triangles.indices.size());

      PRCModelG_ExactBody body(item->body, *context, {1, 1, 1}, std::nullopt, PRCModelG_ExactGeometryOptions());
      ModelData_IndexedTriangleSet set;
      body.Mesh(set);
      const MeshFigures exact = Measure(set);
      ++compared;
      const std::string what = "item with " + std::to_string(own.triangles) + " triangles";
      if (body.Counts().skipped_faces == 0) {
        ++complete;
        ExpectBoxesAgree(exact.box, own.box, 0.01, what);
        EXPECT_NEAR(exact.area, own.area, 0.03 * own.area) << what;
      } else {
        // Missing faces can only make the area smaller, so just the upper limit is held and the
        // boxes are not compared. Both listed files expect every item to be complete, so an item
        // that comes here also makes one of the final counts fail.
        EXPECT_LE(exact.area, own.area * 1.03) << what;
      }
    }
    EXPECT_EQ(compared, c.items);
    EXPECT_EQ(complete, c.complete);
    std::cout << name << ": " << compared << " items compared, " << complete << " of them complete\n";
  }
}

// A B-rep model item named `name` whose body is one compressed 10 × 5 rectangle on the plane z = 0.
PRCSchema_Handle RectangleItem(const char* name)
{
  // Each call makes a body of its own, so a test can break or empty one item's body without
  // touching another's.
  PRCSchema_Handle body = PRCSchema_New<PRCSchema_TOPO_BrepDataCompress>();
  PRCRM_CompressedBrep& brep = PRCSchema_AsMutable<PRCSchema_TOPO_BrepDataCompress>(body)->body;
  brep.tolerance = 0.01;
  brep.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}};
  const auto line = [](std::int32_t a, std::int32_t b) {
    PRCRM_CompressedCurve c;
    c.start = a;
    c.end = b;
    return c;
  };
  const auto implicit = [](std::uint8_t side) {
    PRCRM_CompressedCurve c;
    c.kind = PRCRM_CompressedCurveKind::Implicit;
    c.face = 0;
    c.side = side;
    return c;
  };
  // Only the two sides that meet at vertex 0 are given by their end vertices. The other two name
  // face 0 and their side of it, 2 and 3, which are also their places in the face's iso_curves.
  // Neither line reaches vertex 3, the number given as the face's corner.
  brep.curves = {line(0, 1), line(0, 2), implicit(2), implicit(3)};
  PRCRM_CompressedFace& face = brep.faces.emplace_back();
  face.code = PRCRM_CFC_IsoPlane;
  face.orientation_with_shell = true;
  face.positive_z = true;
  face.iso_curves = {0, 1, 2, 3};
  face.corner = 3;
  brep.connexes.emplace_back().shells = {{0, 1}};

  // The name lies three levels below the item: its content, that content's base, and the content
  // of that base. The chain is built from the inside out, and the name at its end is the one the
  // log messages quote.
  PRCSchema_Handle names = PRCSchema_New<PRCSchema_ContentPRCRefBase>();
  PRCSchema_AsMutable<PRCSchema_ContentPRCRefBase>(names)->name = name;
  PRCSchema_Handle graphics = PRCSchema_New<PRCSchema_ROOT_PRCBaseWithGraphics>();
  PRCSchema_AsMutable<PRCSchema_ROOT_PRCBaseWithGraphics>(graphics)->content = names;
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_RepresentationItemContent>();
  PRCSchema_AsMutable<PRCSchema_RepresentationItemContent>(content)->base = graphics;
  PRCSchema_Handle item = PRCSchema_New<PRCSchema_RI_BrepModel>();
  auto* brepModel = PRCSchema_AsMutable<PRCSchema_RI_BrepModel>(item);
  brepModel->content = content;
  brepModel->has_brep_data = true;
  brepModel->body = body;
  return item;
}

// A mesh that cannot be added to its set leaves the set as it was and says so once, as a warning that
// names the item and what failed; a mesh that can be added says nothing.
TEST(Shapes, AMeshThatFailsIsReportedOnceWithItsItem)
{
  const PRCSchema_Handle handle = RectangleItem("Bracket");
  const auto& item = *PRCSchema_As<PRCSchema_RI_BrepModel>(handle);
  PRCSchema_Handle context = PRCSchema_New<PRCSchema_TOPO_Context>();
  PRCSchema_AsMutable<PRCSchema_TOPO_Context>(context)->tolerance = 0.01;
  const auto& topology = *PRCSchema_As<PRCSchema_TOPO_Context>(context);
  LogCapture log(3);

  PRCModelG_ExactBody good(item.body, topology, {1, 1, 1}, std::nullopt, PRCModelG_ExactGeometryOptions(), &item);
  ModelData_IndexedTriangleSet set;
  good.Mesh(set);
  // The rectangle is 10 by 5 and flat, so its mesh has no chord error and the area must be 50 to
  // within rounding.
  EXPECT_NEAR(Measure(set).area, 50, 1e-6);
  // Checked before the failing mesh is tried, so the one record found later can only come from
  // that second body.
  EXPECT_TRUE(log.Records().empty());

  PRCModelG_ExactBody failing(item.body, topology, {1, 1, 1}, std::nullopt, PRCModelG_ExactGeometryOptions(), &item);
  // The second body is made exactly like the first, so the failure comes from the set, which wraps
  // a null vertex set.
  ModelData_IndexedTriangleSet null{ModelData_PolyVertexSet()};
  failing.Mesh(null);
  const std::vector<Base_LogRecord> records = log.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 3);
  EXPECT_EQ(records[0].message.ToUTF8(),
            "PRC exact geometry: the mesh of B-rep model \"Bracket\" (compressed B-rep body) "
            "from its exact geometry failed: ModelData_PolyVertexSet: the vertex set is null");
}

// In exact mode an item shows its own tessellation when its body gives no face or not every face; an
// item without one shows what was built. The file's bodies are built together and what failed is said in
// one warning naming the file, each face at info level.
TEST(Shapes, ItemsWhoseBodiesLoseFacesFallBackToTheirTessellationWithOneWarning)
{
  PRCSchema_Handle contextHandle = PRCSchema_New<PRCSchema_TOPO_Context>();
  PRCSchema_AsMutable<PRCSchema_TOPO_Context>(contextHandle)->tolerance = 0.01;
  const auto& context = *PRCSchema_As<PRCSchema_TOPO_Context>(contextHandle);
  PRCModelG_ExactGeometryOptions options;
  // The same options go to the file and to each body; the file name set here is the one that opens
  // the expected messages.
  options.prefer_exact = true;
  options.file = "part.prc";
  options.threads = 2;
  const auto file = std::make_shared<PRCModelG_ExactFile>(options);

  const PRCSchema_Handle good = RectangleItem("Good");
  const PRCSchema_Handle broken = RectangleItem("Broken");
  PRCSchema_AsMutable<PRCSchema_TOPO_BrepDataCompress>(PRCSchema_As<PRCSchema_RI_BrepModel>(broken)->body)
      ->body.faces[0]
      .broken = true;
  const PRCSchema_Handle bare = RectangleItem("Bare"); // broken too, and without a tessellation
  PRCSchema_AsMutable<PRCSchema_TOPO_BrepDataCompress>(PRCSchema_As<PRCSchema_RI_BrepModel>(bare)->body)
      ->body.faces[0]
      .broken = true;
  const PRCSchema_Handle empty = RectangleItem("Empty");
  {
    PRCRM_CompressedBrep& body =
        PRCSchema_AsMutable<PRCSchema_TOPO_BrepDataCompress>(PRCSchema_As<PRCSchema_RI_BrepModel>(empty)->body)->body;
    // The connexes go with the faces, since their shell would otherwise still refer to a face that
    // is no longer there.
    body.faces.clear();
    body.connexes.clear();
  }
  struct Case {
    PRCSchema_Handle item;
    bool tessellated;
    std::size_t triangles; // what the item shows: its own single triangle, or the rectangle's two
  };
  // The two sources can be told apart by number: 2 triangles mean the exact rectangle, 1 the
  // item's own tessellation, and 0 that the item had neither to show.
  const Case cases[] = {{good, true, 2}, {broken, true, 1}, {bare, false, 0}, {empty, true, 1}};
  LogCapture log(2);
  ModelData_PolyRepresentation representation;
  for (const Case& c : cases) {
    const auto& item = *PRCSchema_As<PRCSchema_RI_BrepModel>(c.item);
    auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(std::array<double, 3>{1, 1, 1});
    if (c.tessellated) {
      provider->tessellation = Tess(FivePoints(), {0, 3, 6});
    }
    provider->exact = std::make_shared<PRCModelG_ExactBody>(item.body, context, std::array<double, 3>{1, 1, 1},
                                                            std::nullopt, options, &item);
    provider->prefer_exact = true;
    // Every body is added before the representation is asked for its shapes, so that all four are
    // built together and reported in one warning.
    file->Add(provider->exact, provider->MeshesExact(), c.tessellated);
    representation.AddProvider(provider);
  }
  const ModelData_PolyShapeList& shapes = representation.Get();
  ASSERT_EQ(shapes.Size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ModelData_IndexedTriangleSet(shapes[i]).NumberOfTriangles(), cases[i].triangles) << i;
  }
  std::vector<std::string> warnings;
  std::vector<std::string> details;
  for (const Base_LogRecord& r : log.Records()) {
    (r.level == 3 ? warnings : details).push_back(r.message.ToUTF8());
  }
  // Good, Broken and Bare have one face each and Empty has none, which makes 3 faces, 2 of them
  // not built. Broken and Empty fall back to their tessellations, Empty being the empty body, and
  // Bare has nothing to fall back on.
  EXPECT_EQ(warnings, std::vector<std::string>{"PRC exact geometry: part.prc: 2 of 3 faces could not be built; 2 "
                                               "items fell back to their own tessellation (1 of them empty bodies); "
                                               "1 item without a tessellation shows nothing"});
  const std::string reference = "PRC exact geometry: part.prc: B-rep model \"Broken\" (compressed B-rep body): face 0 "
                                "(iso plane) not built, reference: a vertex or curve number names nothing";
  // The message is searched for rather than expected at a fixed place, so the test does not depend
  // on the order in which two threads report.
  EXPECT_NE(std::find(details.begin(), details.end(), reference), details.end());
  EXPECT_EQ(details.size(), 4u) << "two faces, two items that fell back";
}

// Reads the file with a fresh reader and model. The checks are EXPECT because the function returns
// a value, so after a failed read the caller still gets a summary of whatever the model holds.
ModelData_ModelSummary ReadSummary(const std::string& path, bool exact, bool prefer)
{
  PRC_Reader reader;
  reader.Parameters().SetReadExactGeometry(exact);
  reader.Parameters().SetPreferExactGeometry(prefer);
  reader.Parameters().SetThreads(0);
  ModelData_Model model;
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(path.c_str()))) << path;
  EXPECT_TRUE(reader.Transfer(model)) << path;
  return ModelData_ModelSummary::Of(model);
}

// Meshes of exact geometry follow the reader's deflection and angle; the defaults are finer than a
// tenth of the body's size in chord and than 30 degrees.
TEST(Shapes, DeflectionAndAngleSetTheMeshOfExactGeometry)
{
  // Each call makes its own reader, so no setting carries over from one mesh to the next. A value
  // of 0 stands for the default.
  const auto triangles = [](double deflection, double angle) {
    PRC_Reader reader;
    reader.Parameters().SetMeshDeflection(deflection);
    reader.Parameters().SetMeshAngle(angle);
    ModelData_Model model;
    EXPECT_TRUE(reader.ReadFile(Base_UTF16String(DataPath("nurbs_sphere.prc").c_str())));
    EXPECT_TRUE(reader.Transfer(model));
    return ModelData_ModelSummary::Of(model).triangles;
  };
  const std::size_t defaults = triangles(0, 0);
  // At a radius of 15.5 a chord error of 3 would allow steps of about 72 degrees, so the 30
  // degrees are the tighter limit here. Steps of 30 degrees leave an error of about 0.53.
  EXPECT_GT(defaults, triangles(3, 30)); // chord 3 on a sphere of radius about 15.5
  // This line and the next tighten one limit and leave the other at its default, so each must
  // refine the mesh by itself.
  EXPECT_GT(triangles(0.01, 0), defaults);
  EXPECT_GT(triangles(0, 5), defaults);
}

// Every corpus file that shows geometry in auto mode shows some in exact mode; files whose bodies are all
// empty show their own tessellations whole.
TEST(Shapes, ExactModeShowsGeometryWhereAutoModeDoes)
{
  const std::filesystem::path corpus = SharedPath("corpus");
  if (!std::filesystem::is_directory(corpus)) {
    GTEST_SKIP() << "no corpus";
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".prc") {
      files.push_back(entry.path());
    }
  }
  // A directory is listed in no particular order; sorting makes the files run in the same order
  // each time.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string name = path.filename().string();
    const bool named = name == "2368559.stream-146.prc" || name == "3D_PDF_PROSTEP-Camera_Features-1.stream-134.prc";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    if (!named) {
      continue; // building every file's bodies twice takes minutes under the sanitizers
    }
#endif
    const ModelData_ModelSummary automatic = ReadSummary(path.string(), true, false);
    // A file that shows no triangles in auto mode gives nothing to compare, so exact mode is not
    // tried on it.
    if (automatic.triangles == 0) {
      continue;
    }
    const ModelData_ModelSummary exact = ReadSummary(path.string(), true, true);
    // The number of triangles need not match auto mode's, since a mesh of exact geometry is
    // divided in its own way. Only the number of parts has to stay the same.
    EXPECT_GT(exact.triangles, 0u);
    EXPECT_EQ(exact.parts, automatic.parts);
    if (named) {
      // The third read leaves exact geometry out, so its triangles are the tessellations alone. An
      // equal number means that every item fell back without losing any.
      EXPECT_EQ(exact.triangles, ReadSummary(path.string(), false, false).triangles);
    }
  }
}

} // namespace
} // namespace quarn::internal::test
