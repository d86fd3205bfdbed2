// Wire tessellations and point-set items transferred as polyline and point sets; every item's mesh named,
// planes and coordinate systems marked as construction geometry; closed tessellations that face inward
// turned outward; parts of lines and points alone.

#include "ModelGenTest_Entities.hxx"

#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolylineSet.hxx>
#include <ModelData_ShellOrientation.hxx>
#include <PRCModelG_GraphicsState.hxx>
#include <PRCModelG_LinesAndPoints.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCSchema_RI_Curve.hxx>
#include <PRCSchema_RI_Plane.hxx>
#include <PRCSchema_RI_PolyWire.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;

// Indexes count doubles, not points: 0, 3 and 6 name points 0, 1 and 2. Tests below add this
// triangle so that a part is not dropped for holding lines and points alone.
PRCSchema_Handle Triangle()
{
  return Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}})}, true);
}

// The index list is a run of wires, each a vertex count followed by that many offsets into the
// coordinates. Without cells has_vertex_colors stays off; perSegment goes into
// vertex_color_flag_2, which makes a cell stand for a segment instead of a vertex.
PRCSchema_Handle Wire(const std::vector<double>& coordinates, const std::vector<std::int32_t>& indexes,
                      const std::vector<PRCSchema_ColorCell>& colors = {}, bool rgba = false, bool perSegment = false)
{
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentBaseTessData>();
  Mut<PRCSchema_ContentBaseTessData>(content).coordinates.assign(coordinates.begin(), coordinates.end());
  PRCSchema_Handle w = PRCSchema_New<PRCSchema_TESS_3D_Wire>();
  auto& wire = Mut<PRCSchema_TESS_3D_Wire>(w);
  wire.content = content;
  wire.wire_indexes.assign(indexes.begin(), indexes.end());
  wire.has_vertex_colors = !colors.empty();
  wire.is_rgba = rgba;
  wire.vertex_color_flag_2 = perSegment;
  wire.vertex_colors.assign(colors.begin(), colors.end());
  return w;
}

template <class Item>
PRCSchema_Handle ItemOf(const std::string& name, const PRCSchema_Handle& tessellation,
                        const PRCSchema_Handle& style = {})
{
  PRCSchema_Handle item = PRCSchema_New<Item>();
  Mut<Item>(item).content = ItemContent(name, tessellation, style);
  return item;
}

// A point set keeps its points on the item, so its tessellation is a null handle. Null entries in
// `points` are allowed, and the transfer passes over them.
PRCSchema_Handle PointSetItem(const std::string& name, const std::vector<PRCSchema_Handle>& points,
                              const PRCSchema_Handle& style = {})
{
  PRCSchema_Handle item = ItemOf<PRCSchema_RI_PointSet>(name, {}, style);
  Mut<PRCSchema_RI_PointSet>(item).points.assign(points.begin(), points.end());
  return item;
}

// Point numbers of each polyline: the coordinates of its vertices, as the x of each (the fixtures' points
// stand on the x axis at 0, 1, 2, ...).
std::vector<std::vector<double>> Xs(const ModelData_PolylineSet& set)
{
  std::vector<std::vector<double>> polylines;
  for (std::size_t k = 0; k < set.NumberOfPolylines(); ++k) {
    std::size_t first = 0;
    std::size_t count = 0;
    // Gives where polyline k starts in Indices() and how many entries it takes. The entries are
    // point numbers, so polylines can share points and each entry still has to go through Point().
    set.Polyline(k, first, count);
    std::vector<double> xs;
    for (std::size_t i = first; i < first + count; ++i) {
      xs.push_back(set.Point(static_cast<std::size_t>(set.Indices()[i])).X());
    }
    polylines.push_back(xs);
  }
  return polylines;
}

// Four points on the x axis, at 0, 1, 2 and 3.
const std::vector<double> Line4 = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};

// Offsets divide by 3 to give point numbers: {2, 0, 3, 3, 3, 6, 9} is a wire of 2 at points 0 and
// 1, then a wire of 3 at points 1, 2 and 3. A wire with a bad offset is lost alone, because its
// count still leads to the next one; a count that runs past the list ends the reading, and the
// wires before it stay.
TEST(ModelGenLines, WiresBecomePolylinesOverTheirPoints)
{
  constexpr std::int32_t Closing = 0x10000000; // a flag bit: not part of the count
  struct Case {
    const char* what;
    std::vector<double> coordinates;
    std::vector<std::int32_t> indexes;
    std::vector<std::vector<double>> polylines;
    std::size_t points;
  };
  // The set keeps the points that no wire draws: offset 12 lies past the 12 doubles of Line4, so
  // {2, 0, 12, 2, 6, 9} draws points 2 and 3 alone, yet the set holds 4. The flag bit adds no
  // vertex that returns to the start.
  const Case cases[] = {
      {"no wire indices: one polyline through every point", Line4, {}, {{0, 1, 2, 3}}, 4},
      {"indices in doubles, points shared", Line4, {2, 0, 3, 3, 3, 6, 9}, {{0, 1}, {1, 2, 3}}, 4},
      {"flag bits over the count", Line4, {Closing | 2, 0, 9}, {{0, 3}}, 4},
      {"a wire naming a point past the end is left out", Line4, {2, 0, 12, 2, 6, 9}, {{2, 3}}, 4},
      {"a negative index too", Line4, {2, -3, 0, 2, 6, 9}, {{2, 3}}, 4},
      {"a count past the indices ends them", Line4, {2, 0, 3, 5, 6}, {{0, 1}}, 4},
      {"one vertex draws nothing", Line4, {1, 0, 2, 3, 6}, {{1, 2}}, 4},
      {"a partial point at the end is dropped", {0, 0, 0, 1, 0, 0, 7}, {}, {{0, 1}}, 2},
      {"no points", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PRCSchema_Handle wire = Wire(c.coordinates, c.indexes);
    const ModelData_PolylineSet set =
        PRCModelG_PolylinesOf(*PRCSchema_As<PRCSchema_TESS_3D_Wire>(wire), std::nullopt, {1, 1, 1});
    EXPECT_EQ(Xs(set), c.polylines);
    EXPECT_EQ(set.NumberOfPoints(), c.points);
    EXPECT_FALSE(set.HasColors());
  }
}

// A set holds one colour per point, so a point that two wires colour differently can't be shared.
// With cells the set gets a point for each vertex drawn, and its size is checked against the
// colours, not against Line4.
TEST(ModelGenLines, VertexColoursGiveEachWirePointsOfItsOwn)
{
  // Alpha 51 of 255 is 0.2. Cells made from three values carry alpha 0, which shows up as g0 when
  // the wire is RGBA; without that flag the alpha is ignored, and red and green come out as r and
  // g.
  const PRCSchema_ColorCell red = PRCSchema_MakeColorCell(255, 0, 0, 51);
  const PRCSchema_ColorCell green = PRCSchema_MakeColorCell(0, 255, 0);
  const PRCSchema_ColorCell blue = PRCSchema_MakeColorCell(0, 0, 255);
  struct Case {
    const char* what;
    std::vector<std::int32_t> indexes;
    std::vector<PRCSchema_ColorCell> cells;
    bool rgba;
    bool perSegment;
    std::vector<std::vector<double>> polylines;
    std::vector<ModelData_Color> colors; // per point of the set
  };
  const ModelData_Color r(1, 0, 0), g(0, 1, 0), b(0, 0, 1), g0(0, 1, 0, 0);
  // Per segment, 3 vertices make 2 segments: red goes to vertex 0, blue to vertex 1 and again to
  // vertex 2. In the left-out case offset 99 is out of range, but the wire still uses up its two
  // red cells; otherwise the colours of the wire after it would shift.
  const Case cases[] = {
      // Point 1 is coloured green by the first wire and blue by the second: it stands twice.
      {"one per vertex", {2, 0, 3, 2, 3, 6}, {red, green, blue, blue}, false, false, {{0, 1}, {1, 2}}, {r, g, b, b}},
      {"alpha kept with RGBA", {2, 0, 3}, {red, green}, true, false, {{0, 1}}, {ModelData_Color(1, 0, 0, 0.2f), g0}},
      // A segment colours the vertex it starts at; the last vertex takes the last segment's.
      {"one per segment", {3, 0, 3, 6}, {red, blue}, false, true, {{0, 1, 2}}, {r, b, b}},
      {"a left-out wire takes its share", {2, 0, 99, 2, 3, 6}, {red, red, green, blue}, false, false, {{1, 2}}, {g, b}},
      {"no wire indices: one per point", {}, {red, green, blue, red}, false, false, {{0, 1, 2, 3}}, {r, g, b, r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PRCSchema_Handle wire = Wire(Line4, c.indexes, c.cells, c.rgba, c.perSegment);
    const ModelData_PolylineSet set =
        PRCModelG_PolylinesOf(*PRCSchema_As<PRCSchema_TESS_3D_Wire>(wire), std::nullopt, {1, 1, 1});
    EXPECT_EQ(Xs(set), c.polylines);
    ASSERT_EQ(set.Colors().size(), c.colors.size());
    EXPECT_EQ(set.NumberOfPoints(), c.colors.size());
    for (std::size_t k = 0; k < c.colors.size(); ++k) {
      EXPECT_EQ(set.Colors()[k], c.colors[k]) << k;
    }
  }
}

ModelData_Model Transfer(const std::shared_ptr<PRCBase_Model>& prc, bool keepLineParts = false)
{
  ModelData_Model model;
  Base_ProgressStatus status;
  Base_ReaderParametersImpl parameters;
  // The ASSERT macros of GoogleTest return without a value, so a function that returns one has to
  // use EXPECT. After a failed transfer the test goes on with the model as it was left.
  EXPECT_TRUE(PRCModelG_Transfer(prc, model, status, parameters, {}, keepLineParts));
  return model;
}

// Looks one level below the first root, which has to be an instance of an assembly. A number of
// children other than one is reported, and none at all gives a null handle.
Handle(ModelData_Part) OnlyPart(const ModelData_Model& model)
{
  const auto root = Handle(ModelData_Instance)::DownCast(model.Roots().at(0));
  const auto& children = root->Assembly()->Instances();
  EXPECT_EQ(children.size(), 1u);
  return children.empty() ? Handle(ModelData_Part)() : children[0]->Part();
}

std::string NameOf(const ModelData_PolyVertexSet& set)
{
  // The characters belong to a temporary string, and are copied into the result before it goes
  // away at the end of the statement.
  return TCollection_AsciiString(set.Name()).ToCString();
}

// Seven items carry geometry and give seven shapes in the order listed; the Set adds its child's
// shape and none of its own. The indexes into `shapes` below depend on that order, so an item put
// in between shifts the checks after it.
TEST(ModelGenLines, ItemsGiveNamedPolylinePointAndConstructionSetsInItemOrder)
{
  const auto red = ColorStyle(Rgb(1, 0, 0));
  const auto green = ColorStyle(Rgb(0, 1, 0));
  const auto square =
      Tess({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 3, 6, 0, 6, 9}, {Face({Face_::KindTriangles, 0, {2}})}, true);
  const auto part = PartDefinition(
      "p", {PolyBrep(Triangle()), ItemOf<PRCSchema_RI_PolyWire>("sketch", Wire(Line4, {}), red),
            // An unnamed curve takes the name of its set; the set itself has no shape.
            Set(nullptr, {ItemOf<PRCSchema_RI_Curve>("", Wire(Line4, {2, 0, 3}))}),
            PointSetItem("B1-1(11)", {Vec(1, 2, 3), nullptr, Vec(4, 5, 6)}, green),
            ItemOf<PRCSchema_RI_Plane>("A(9)", square),
            ItemOf<PRCSchema_RI_CoordinateSystem>("DATUM_CSYS(0)", Wire(Line4, {2, 0, 3, 2, 0, 6, 2, 0, 9})),
            // A poly B-rep model's walk reaches its wire tessellation.
            PolyBrep(Wire(Line4, {}))});
  const ModelData_Model model = Transfer(ModelOf(Occurrence("r", part)));
  const Handle(ModelData_Part) host = OnlyPart(model);
  ASSERT_FALSE(host.IsNull());
  const ModelData_PolyShapeList& shapes = host->Representations().at(0).Get();
  ASSERT_EQ(shapes.Size(), 7u);

  EXPECT_FALSE(ModelData_IndexedTriangleSet(shapes[0]).IsNull());
  EXPECT_EQ(NameOf(shapes[0]), "poly");

  const ModelData_PolylineSet sketch(shapes[1]);
  ASSERT_FALSE(sketch.IsNull());
  EXPECT_EQ(NameOf(sketch), "sketch");
  EXPECT_EQ(sketch.NumberOfPolylines(), 1u);
  EXPECT_EQ(sketch.Appearance(), ModelData_Appearance(ModelData_Color(1, 0, 0)));
  EXPECT_FALSE(sketch.IsConstruction());

  const ModelData_PolylineSet curve(shapes[2]);
  ASSERT_FALSE(curve.IsNull());
  EXPECT_EQ(NameOf(curve), "set");
  EXPECT_FALSE(curve.HasAppearance());

  const ModelData_PointSet points(shapes[3]);
  ASSERT_FALSE(points.IsNull());
  EXPECT_EQ(NameOf(points), "B1-1(11)");
  // The null entry leaves no gap: the third entry of the item becomes point 1.
  ASSERT_EQ(points.NumberOfPoints(), 2u);
  EXPECT_TRUE(points.Point(1).IsEqual(gp_XYZ(4, 5, 6), 0));
  EXPECT_EQ(points.Appearance(), ModelData_Appearance(ModelData_Color(0, 1, 0)));

  const ModelData_IndexedTriangleSet plane(shapes[4]);
  ASSERT_FALSE(plane.IsNull());
  EXPECT_EQ(NameOf(plane), "A(9)");
  EXPECT_EQ(plane.NumberOfTriangles(), 2u);
  EXPECT_TRUE(plane.IsConstruction());

  const ModelData_PolylineSet axes(shapes[5]);
  ASSERT_FALSE(axes.IsNull());
  EXPECT_EQ(NameOf(axes), "DATUM_CSYS(0)");
  EXPECT_EQ(axes.NumberOfPolylines(), 3u);
  EXPECT_TRUE(axes.IsConstruction());

  EXPECT_FALSE(ModelData_PolylineSet(shapes[6]).IsNull());

  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  // Meshes are the triangle and the plane's square. Polyline sets are the sketch, the curve, the
  // axes and the wire in the poly B-rep, with 1 + 1 + 3 + 1 = 6 polylines. The two construction
  // sets, plane and axes, are counted among these as well.
  EXPECT_EQ(summary.meshes, 2u);
  EXPECT_EQ(summary.polyline_sets, 4u);
  EXPECT_EQ(summary.polylines, 6u);
  EXPECT_EQ(summary.point_sets, 1u);
  EXPECT_EQ(summary.point_set_points, 2u);
  EXPECT_EQ(summary.construction_sets, 2u);
}

TEST(ModelGenLines, LinesArePlacedAsTrianglesAre)
{
  // System 1 shifts x by 10; the scale then doubles everything.
  const auto wire = Wire(Line4, {2, 0, 9});
  const auto item = ItemOf<PRCSchema_RI_PolyWire>("w", wire);
  // The coordinate system of an item is set on its content, one handle further in. Its index
  // counts from 1 in the list given to ModelOf() below.
  Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_PolyWire>(item).content).index_local_coordinate_system = 1;
  const auto points = PointSetItem("p", {Vec(1, 0, 0)});
  Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_PointSet>(points).content).index_local_coordinate_system =
      1;
  const auto part = PartDefinition("p", {item, points, PolyBrep(Triangle())});
  const auto prc = ModelOf(Occurrence("r", part), {part}, {CoordinateSystem(Translation(10, 0, 0))});
  ModelData_Model model;
  Base_ProgressStatus status;
  Base_ReaderParametersImpl parameters;
  parameters.SetUnitScale(2);
  ASSERT_TRUE(PRCModelG_Transfer(prc, model, status, parameters));
  const ModelData_PolyShapeList& shapes = OnlyPart(model)->Representations().at(0).Get();
  ASSERT_EQ(shapes.Size(), 3u);
  const ModelData_PolylineSet lines(shapes[0]);
  // Shifting before scaling gives (0 + 10) * 2 = 20 and (3 + 10) * 2 = 26, and 22 for the point at
  // x = 1. Scaling first would give 10, 16 and 12.
  EXPECT_EQ(Xs(lines), (std::vector<std::vector<double>>{{20, 26}}));
  EXPECT_TRUE(ModelData_PointSet(shapes[1]).Point(0).IsEqual(gp_XYZ(22, 0, 0), 1e-12));
}

// The show bit is set on the triangle, the wire, the part and the occurrence, so that the point
// set is what lacks it. That way the run that skips hidden elements can differ from the other by
// this item alone.
TEST(ModelGenLines, HiddenLineItemsAreLeftOutWhenAsked)
{
  namespace B = PRCModelG_Behaviour;
  auto show = [](const PRCSchema_Handle& base) { Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).behaviour_1 = B::Show; };
  // The show bit lives on the graphics base of the content, not on the item itself, so the content
  // handle has to be followed first.
  auto contentBase = [](const PRCSchema_Handle& content) {
    return Mut<PRCSchema_RepresentationItemContent>(content).base;
  };
  const auto triangle = PolyBrep(Triangle());
  const auto shown = ItemOf<PRCSchema_RI_PolyWire>("shown", Wire(Line4, {}));
  const auto hidden = PointSetItem("hidden", {Vec(0, 0, 0)}); // no show bit
  show(contentBase(Mut<PRCSchema_RI_PolyBrepModel>(triangle).content));
  show(contentBase(Mut<PRCSchema_RI_PolyWire>(shown).content));
  const auto part = PartDefinition("p", {triangle, shown, hidden});
  show(Mut<PRCSchema_ASM_PartDefinition>(part).base);
  const auto root = Occurrence("r", part);
  show(Mut<PRCSchema_ASM_ProductOccurrence>(root).base);
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "hidden items skipped" : "everything read");
    ModelData_Model model;
    Base_ProgressStatus status;
    Base_ReaderParametersImpl parameters;
    parameters.SetReadHiddenElements(!skip);
    ASSERT_TRUE(PRCModelG_Transfer(ModelOf(root), model, status, parameters));
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    EXPECT_EQ(summary.meshes, 1u);
    EXPECT_EQ(summary.polyline_sets, 1u);
    EXPECT_EQ(summary.point_sets, skip ? 0u : 1u);
  }
}

// By default the mixed part alone survives, giving 1 part and 1 point set; keepLineParts adds the
// part with a wire and the part with a point. The mixed part's point set has no points and still
// counts as a set, hence 1 by default and 2 when kept.
TEST(ModelGenLines, PartsOfLinesAndPointsAloneAreKeptWhenAsked)
{
  const auto root =
      Occurrence("r", nullptr,
                 {Occurrence("lines", PartDefinition("l", {ItemOf<PRCSchema_RI_PolyWire>("w", Wire(Line4, {}))})),
                  Occurrence("points", PartDefinition("s", {PointSetItem("p", {Vec(0, 0, 0)})})),
                  Occurrence("mixed", PartDefinition("m", {PolyBrep(Triangle()), PointSetItem("p", {})}))});
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "by default");
    const ModelData_Model model = Transfer(ModelOf(root), keep);
    const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
    EXPECT_EQ(summary.parts, keep ? 3u : 1u);
    EXPECT_EQ(summary.polyline_sets, keep ? 1u : 0u);
    EXPECT_EQ(summary.point_sets, keep ? 2u : 1u);
    EXPECT_EQ(summary.meshes, 1u);
  }
}

// The unit cube as one tessellation of its first `triangles` triangles, wound to face in, its indices in
// doubles.
PRCSchema_Handle InwardCube(std::size_t triangles = 12)
{
  const std::vector<double> points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  // Two triangles a side, the side at x = 0 last, so that asking for 10 leaves off just that side.
  // `triangles` must not exceed 12, the length of this table.
  const std::vector<std::uint32_t> outward = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                              1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  std::vector<std::uint32_t> indexes;
  for (std::size_t t = 0; t < 3 * triangles; t += 3) {
    // Swapping the last two corners turns a triangle over, and the factor 3 makes point numbers
    // into offsets. The first triangle, 0, 2, 1, becomes 0, 1, 2, is stored as 0, 3, 6 and faces
    // up into the cube.
    for (const std::size_t k : {t, t + 2, t + 1}) {
      indexes.push_back(outward[k] * 3);
    }
  }
  return Tess(points, indexes, {Face({Face_::KindTriangles, 0, {static_cast<std::uint32_t>(triangles)}})}, true);
}

// Both bodies are wound inward and differ by one missing side, so the pair shows that turning
// depends on the shell being closed and not on the winding alone.
TEST(ModelGenShells, ClosedTessellationsFacingInwardAreTurnedAtTransfer)
{
  const auto root = Occurrence("r", PartDefinition("p", {PolyBrep(InwardCube()), PolyBrep(InwardCube(10))}));
  const ModelData_Model model = Transfer(ModelOf(root));
  const ModelData_PolyShapeList& shapes = OnlyPart(model)->Representations().at(0).Get();
  ASSERT_EQ(shapes.Size(), 2u);
  const ModelData_IndexedTriangleSet cube(shapes[0]);
  EXPECT_EQ(cube.NumberOfTriangles(), 12u);
  EXPECT_TRUE(cube.IsReversed());
  EXPECT_EQ(ModelData_ShellFacingOf(cube), ModelData_ShellFacing::Outward);
  // Normals computed from the stored winding are turned with it: the bottom faces down.
  gp_XYZ normal;
  // Corner 0 is in the triangle over points 0, 1 and 2, whose stored winding gives (0, 0, 1); the
  // reversed mark turns that into (0, 0, -1).
  ASSERT_TRUE(cube.CornerNormal(0, normal));
  EXPECT_TRUE(normal.IsEqual(gp_XYZ(0, 0, -1), 1e-12));
  // Without its left side the box is open, and stays as stored.
  const ModelData_IndexedTriangleSet box(shapes[1]);
  EXPECT_EQ(box.NumberOfTriangles(), 10u);
  EXPECT_FALSE(box.IsReversed());
  EXPECT_EQ(ModelData_ShellFacingOf(box), ModelData_ShellFacing::Open);
  EXPECT_EQ(ModelData_ModelSummary::Of(model).reversed_triangle_sets, 1u);
}

} // namespace
} // namespace quarn::internal::test
