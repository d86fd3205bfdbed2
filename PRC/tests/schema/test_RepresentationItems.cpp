/*
 * Writes representation items as bit streams, reads them back, resolves their links and walks the
 * result with a recording visitor. Nearly every stream starts with the content block from
 * ItemContent, followed by the fields of the item's own class. The block names a tessellation by
 * number, and the number turns into a handle only when ResolveLinks runs with a tessellation
 * section in the reader's model. The traversal tests therefore read first, add the section,
 * resolve, and visit last. Malformed streams, with unknown codes, huge counts or very deep
 * nesting, must end in a PRCBase_Exception.
 */
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_CoordinateSystem.hxx>
#include <PRCSchema_RI_Curve.hxx>
#include <PRCSchema_RI_Direction.hxx>
#include <PRCSchema_RI_Plane.hxx>
#include <PRCSchema_RI_PointSet.hxx>
#include <PRCSchema_RI_PolyBrepModel.hxx>
#include <PRCSchema_RI_PolyWire.hxx>
#include <PRCSchema_RI_Set.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_RepresentationItemContent.hxx>
#include <PRCSchema_TESS_3D.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>
#include <PRCSchema_TESS_3D_Wire.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// An item's content block: a base with graphics named `name` (repeating the current graphics),
// the local coordinate system and the tessellation number.
BitWriter& ItemContent(BitWriter& w, const std::string& name, std::uint32_t coordinateSystem = 0,
                       std::uint32_t tessellation = 0)
{
  w.RefContent(name).Boolean(true);
  // Appends to the caller's writer and returns it, so an item's own fields can be chained straight
  // after the block.
  return w.Unsigned(coordinateSystem).Unsigned(tessellation);
}

// Throws when the handle holds another class or nothing, so a test stops with a clear message
// instead of dereferencing null.
const PRCSchema_RepresentationItemContent& ContentOf(const PRCSchema_Handle& content)
{
  const auto* block = PRCSchema_As<PRCSchema_RepresentationItemContent>(content);
  if (!block) {
    throw std::logic_error("no content block");
  }
  return *block;
}

std::string NameOf(const PRCSchema_Handle& content)
{
  const auto* base = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(ContentOf(content).base);
  const auto* ref = base ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(base->content) : nullptr;
  return ref ? std::string(ref->name.begin(), ref->name.end()) : "<none>";
}

// Two file structures whose tessellation sections hold `counts[i]` triangle tessellations each.
std::vector<std::vector<PRCSchema_Handle>> AddTessellationSections(PRCBase_Model& model, const std::vector<int>& counts)
{
  // `made[i][k]` is the handle expected for number k + 1 in file structure i.
  std::vector<std::vector<PRCSchema_Handle>> made;
  model.file_structures.resize(counts.size());
  for (std::size_t i = 0; i < counts.size(); ++i) {
    auto section = PRCSchema_New<PRCSchema_ASM_FileStructureTessellation>();
    // Adds a row even when the count is 0, so rows and file structures keep the same index.
    made.emplace_back();
    for (int k = 0; k < counts[i]; ++k) {
      made.back().push_back(PRCSchema_New<PRCSchema_TESS_3D>());
      // The section gets the same handle that the caller receives, which lets tests compare links
      // by handle.
      PRCSchema_AsMutable<PRCSchema_ASM_FileStructureTessellation>(section)->tessellations.push_back(
          made.back().back());
    }
    model.file_structures[i].tessellation_section = section;
  }
  return made;
}

TEST(RepresentationItems, ContentKeepsItsCoordinateSystemAndLinksItsTessellationInItsOwnFileStructure)
{
  struct Case {
    std::uint32_t file_structure;
    std::uint32_t number;
    int expected; // position in that file structure's list, -1 for none
  };
  // With two tessellations in structure 0 and one in structure 1, number 2 gives position 1 in the
  // first but nothing in the second. Number 0 means none, and 3 is one past the end.
  const Case cases[] = {{0, 0, -1}, {0, 1, 0}, {0, 2, 1}, {0, 3, -1}, {1, 1, 0}, {1, 2, -1}, {0, 0x80000001u, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("file structure " + std::to_string(c.file_structure) + ", number " + std::to_string(c.number));
    BitWriter w;
    ItemContent(w, "item", 3, c.number);
    StreamReader r(w);
    // Set before the read, since it decides whose tessellation list the number refers to.
    r.context.file_structure_index = c.file_structure;
    const auto& content = r.ReadAs<PRCSchema_RepresentationItemContent>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(content.index_local_coordinate_system, 3u);
    // `r.last` is the handle of the entity just read, needed here because ReadAs returns a
    // reference and NameOf takes a handle.
    EXPECT_EQ(NameOf(r.last), "item");
    EXPECT_FALSE(content.tessellation);
    // The sections are made only after the read, which shows that the number is looked up at
    // resolve time.
    const auto tessellations = AddTessellationSections(*r.model, {2, 1});
    r.ResolveLinks();
    if (c.expected < 0) {
      EXPECT_FALSE(content.tessellation);
    } else {
      EXPECT_EQ(content.tessellation, tessellations[c.file_structure][static_cast<std::size_t>(c.expected)]);
    }
  }
}

TEST(RepresentationItems, BrepModelReadsItsNumbersOnlyWithBrepDataAndLinksNoBodyWithoutGeometry)
{
  for (bool brep : {false, true}) {
    SCOPED_TRACE(brep ? "with B-rep data" : "without B-rep data");
    BitWriter w;
    ItemContent(w, "solid");
    w.Boolean(brep);
    if (brep) {
      // The context and body numbers exist only after a true flag. The closed flag follows in both
      // cases, so reading them without need would shift it.
      w.Unsigned(1).Unsigned(1);
    }
    w.Boolean(true);
    StreamReader r(w);
    const auto& item = r.ReadAs<PRCSchema_RI_BrepModel>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_EQ(item.has_brep_data, brep);
    EXPECT_TRUE(item.is_closed);
    EXPECT_EQ(NameOf(item.content), "solid");
    // The base with graphics', the content's and the item's own.
    EXPECT_EQ(r.context.link_resolvers.size(), 3u);
    // One record with no geometry section: the first ResolveLinks must cope with that and leave
    // the body null.
    r.model->file_structures.resize(1);
    r.ResolveLinks();
    EXPECT_FALSE(item.body);
    // A geometry section whose context has no body named by the numbers leaves the body null.
    auto geometry = PRCSchema_New<PRCSchema_ASM_FileStructureGeometry>();
    // This context is of the right class but has no bodies.
    PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGeometry>(geometry)->contexts.push_back(
        PRCSchema_New<PRCSchema_TOPO_Context>());
    // A vector is not a topological context, so resolving must get past an entry of another class
    // in the list.
    PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGeometry>(geometry)->contexts.push_back(
        PRCSchema_New<PRCSchema_Vector3D>());
    r.model->file_structures[0].geometry_section = geometry;
    // Links are resolved again, this time with a geometry section in place.
    r.ResolveLinks();
    EXPECT_FALSE(item.body);
  }
}

TEST(RepresentationItems, CurveAndPlaneKeepTheirNumbersAsRead)
{
  for (std::uint32_t code : {PRCSchema_RI_Curve::TypeCode, PRCSchema_RI_Plane::TypeCode}) {
    for (bool brep : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (brep ? " with B-rep data" : " without"));
      BitWriter w;
      ItemContent(w, "exact").Boolean(brep);
      if (brep) {
        w.Unsigned(4).Unsigned(9);
      }
      StreamReader r(w);
      // Reads by code and returns a plain handle, so one loop serves both classes; the casts below
      // find out which one came back.
      const PRCSchema_Handle item = r.Read(code);
      EXPECT_EQ(r.Consumed(), w.BitCount());
      std::uint32_t context = 0, body = 0;
      if (const auto* curve = PRCSchema_As<PRCSchema_RI_Curve>(item)) {
        EXPECT_EQ(curve->has_brep_data, brep);
        context = curve->context_id;
        body = curve->body_id;
      } else if (const auto* plane = PRCSchema_As<PRCSchema_RI_Plane>(item)) {
        EXPECT_EQ(plane->has_brep_data, brep);
        context = plane->context_id;
        body = plane->body_id;
      } else {
        // Without this branch, an entity of a third class would leave both numbers at 0 and pass
        // the case without B-rep data.
        ADD_FAILURE() << "entity of another class";
      }
      // The numbers are 4 and 9 when written and stay 0 when the flag is false. No model is set
      // up, so this checks the raw values and not a link.
      EXPECT_EQ(context, brep ? 4u : 0u);
      EXPECT_EQ(body, brep ? 9u : 0u);
    }
  }
}

TEST(RepresentationItems, DirectionPointSetPolyWireAndCoordinateSystemReadTheirFields)
{
  {
    SCOPED_TRACE("direction without origin");
    BitWriter w;
    // The false flag means no origin, so the three numbers are the direction; read as an origin,
    // they would leave the direction without data.
    ItemContent(w, "d").Boolean(false).Double(0).Double(0).Double(1);
    StreamReader r(w);
    const auto& d = r.ReadAs<PRCSchema_RI_Direction>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_FALSE(d.has_origin);
    EXPECT_FALSE(d.origin);
    const auto* direction = PRCSchema_As<PRCSchema_Vector3D>(d.direction);
    ASSERT_TRUE(direction);
    EXPECT_EQ(direction->z, 1.0);
  }
  {
    SCOPED_TRACE("direction with origin");
    BitWriter w;
    // With an origin, its coordinates come before the direction: (2, 0, 0) and then (0, 1, 0).
    ItemContent(w, "d").Boolean(true).Double(2).Double(0).Double(0).Double(0).Double(1).Double(0);
    StreamReader r(w);
    const auto& d = r.ReadAs<PRCSchema_RI_Direction>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    const auto* origin = PRCSchema_As<PRCSchema_Vector3D>(d.origin);
    const auto* direction = PRCSchema_As<PRCSchema_Vector3D>(d.direction);
    ASSERT_TRUE(origin && direction);
    EXPECT_EQ(origin->x, 2.0);
    EXPECT_EQ(direction->y, 1.0);
  }
  {
    SCOPED_TRACE("point set");
    BitWriter w;
    // The count is in points, not coordinates: 2 means six numbers, and the last of them is the z
    // of the second point.
    ItemContent(w, "points").Unsigned(2).Double(1).Double(2).Double(3).Double(4).Double(5).Double(6);
    StreamReader r(w);
    const auto& set = r.ReadAs<PRCSchema_RI_PointSet>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    ASSERT_EQ(set.points.size(), 2u);
    const auto* second = PRCSchema_As<PRCSchema_Vector3D>(set.points[1]);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->z, 6.0);
  }
  {
    SCOPED_TRACE("poly wire: its content only");
    BitWriter w;
    // The eight extra bits do not belong to the wire and must be left unread, as the item has no
    // fields after its content block.
    ItemContent(w, "wire", 0, 1).Bits(0xFF, 8);
    StreamReader r(w);
    const auto& wire = r.ReadAs<PRCSchema_RI_PolyWire>();
    EXPECT_EQ(r.Consumed(), w.BitCount() - 8);
    EXPECT_EQ(NameOf(wire.content), "wire");
  }
  {
    SCOPED_TRACE("coordinate system: any typed entity is its axis set");
    BitWriter w;
    ItemContent(w, "axes", 1).Typed(PRCSchema_Vector3D::TypeCode).Double(1).Double(2).Double(3);
    StreamReader r(w);
    const auto& axes = r.ReadAs<PRCSchema_RI_CoordinateSystem>();
    EXPECT_EQ(r.Consumed(), w.BitCount());
    EXPECT_TRUE(PRCSchema_As<PRCSchema_Vector3D>(axes.axis_set));
    EXPECT_EQ(ContentOf(axes.content).index_local_coordinate_system, 1u);
  }
  {
    SCOPED_TRACE("coordinate system whose axis set has no driver");
    BitWriter w;
    // The unknown code fails the whole coordinate system; it does not give one with a null axis
    // set.
    ItemContent(w, "axes").Typed(99999);
    StreamReader r(w);
    EXPECT_THROW(r.Read(PRCSchema_RI_CoordinateSystem::TypeCode), PRCBase_Exception);
  }
}

// Records the items and tessellations a traversal meets; sets named in `closed` are not entered.
class Recorder : public PRCBase_VoidEntityVisitor<1>
{
public:
  bool VisitEnter(const PRCSchema_RI_Set& e) override { return Enter("set " + NameOf(e.content)); }
  // Only sets record leaving, so the trace shows where each nested set ends; the other items
  // appear once.
  void VisitLeave(const PRCSchema_RI_Set& e) override { trace.push_back("/set " + NameOf(e.content)); }
  bool VisitEnter(const PRCSchema_RI_BrepModel& e) override { return Enter("brep " + NameOf(e.content)); }
  bool VisitEnter(const PRCSchema_RI_PolyBrepModel& e) override { return Enter("poly " + NameOf(e.content)); }
  bool VisitEnter(const PRCSchema_RI_PolyWire& e) override { return Enter("polywire " + NameOf(e.content)); }
  // Present to catch a traversal that goes into content blocks: "content" would then turn up in a
  // trace that does not expect it.
  bool VisitEnter(const PRCSchema_RepresentationItemContent&) override { return Enter("content"); }
  bool VisitEnter(const PRCSchema_TESS_3D&) override { return Enter("tess"); }
  bool VisitEnter(const PRCSchema_TESS_3D_Compressed&) override { return Enter("compressed"); }
  bool VisitEnter(const PRCSchema_TESS_3D_Wire&) override { return Enter("wire"); }

  std::vector<std::string> trace;
  std::vector<std::string> closed;

private:
  // Matches the whole recorded text, kind included, so `closed` needs "set outer" and not just
  // "outer". The entry is recorded before the test, which is why a refused item still appears in
  // the trace.
  bool Enter(const std::string& what)
  {
    trace.push_back(what);
    return std::find(closed.begin(), closed.end(), what) == closed.end();
  }
};

// Content blocks name tessellations 1 (triangles), 2 (wire) and 3 (compressed) of the section.
void AddMixedTessellations(PRCBase_Model& model)
{
  model.file_structures.resize(1);
  auto section = PRCSchema_New<PRCSchema_ASM_FileStructureTessellation>();
  auto& list = PRCSchema_AsMutable<PRCSchema_ASM_FileStructureTessellation>(section)->tessellations;
  // The order of these three calls fixes the numbers, since content blocks count from 1.
  list.push_back(PRCSchema_New<PRCSchema_TESS_3D>());
  list.push_back(PRCSchema_New<PRCSchema_TESS_3D_Wire>());
  list.push_back(PRCSchema_New<PRCSchema_TESS_3D_Compressed>());
  model.file_structures[0].tessellation_section = section;
}

TEST(RepresentationItems, NestedSetsAreReadAndVisitedInStreamOrder)
{
  BitWriter w;
  // The outer set names the triangles and announces three children: the inner set, the empty set
  // and the last B-rep model.
  ItemContent(w, "outer", 0, 1).Unsigned(3);
  w.Typed(PRCSchema_RI_Set::TypeCode);
  // Names the wire, which a set does not reach, so no "wire" follows "set inner" in the trace.
  ItemContent(w, "inner", 0, 2).Unsigned(2);
  w.Typed(PRCSchema_RI_PolyBrepModel::TypeCode);
  // Names the same wire as the inner set, but a polygonal B-rep model does reach it. A single flag
  // follows the block, for closed.
  ItemContent(w, "p", 0, 2).Boolean(false);
  w.Typed(PRCSchema_RI_BrepModel::TypeCode);
  // Names the compressed tessellation, which a B-rep model reaches. The two flags say no B-rep
  // data and not closed.
  ItemContent(w, "b", 0, 3).Boolean(false).Boolean(false);
  w.Typed(PRCSchema_RI_Set::TypeCode);
  ItemContent(w, "empty").Unsigned(0);
  w.Typed(PRCSchema_RI_BrepModel::TypeCode);
  // A B-rep model that names the wire, so it is visited with nothing below it.
  ItemContent(w, "w", 0, 2).Boolean(false).Boolean(false);
  StreamReader r(w);
  const auto& outer = r.ReadAs<PRCSchema_RI_Set>();
  EXPECT_EQ(r.Consumed(), w.BitCount());
  ASSERT_EQ(outer.items.size(), 3u);
  AddMixedTessellations(*r.model);
  // Must come after the section is added and before any visit, or the items would have no
  // tessellation to reach.
  r.ResolveLinks();

  Recorder all;
  outer.Accept(all);
  // A set or B-rep model reaches triangle tessellations only (plain or compressed); a polygonal
  // B-rep model reaches whatever it names; content blocks are never visited.
  const std::vector<std::string> expected = {"set outer", "tess",       "set inner",  "poly p",
                                             "wire",      "brep b",     "compressed", "/set inner",
                                             "set empty", "/set empty", "brep w",     "/set outer"};
  EXPECT_EQ(all.trace, expected);

  Recorder pruned;
  // Refusing these two removes exactly the "wire" and "compressed" entries below them; the
  // siblings that follow are still visited.
  pruned.closed = {"poly p", "brep b"};
  outer.Accept(pruned);
  const std::vector<std::string> prunedExpected = {"set outer",  "tess",      "set inner",  "poly p", "brep b",
                                                   "/set inner", "set empty", "/set empty", "brep w", "/set outer"};
  EXPECT_EQ(pruned.trace, prunedExpected);

  Recorder shut;
  shut.closed = {"set outer"};
  outer.Accept(shut);
  // A refused set is still left: its content and children are skipped, but VisitLeave is called.
  EXPECT_EQ(shut.trace, (std::vector<std::string>{"set outer", "/set outer"}));
}

TEST(RepresentationItems, ItemsWithoutUsableContentVisitNothingBelowThem)
{
  // Unresolved tessellation numbers, and a set child whose code has no driver.
  BitWriter w;
  // The section added below has three tessellations, so number 7 resolves to nothing and the model
  // is visited alone.
  ItemContent(w, "lonely", 0, 7).Boolean(true);
  StreamReader r(w);
  const auto& poly = r.ReadAs<PRCSchema_RI_PolyBrepModel>();
  EXPECT_TRUE(poly.is_closed);
  AddMixedTessellations(*r.model);
  r.ResolveLinks();
  Recorder recorder;
  poly.Accept(recorder);
  EXPECT_EQ(recorder.trace, std::vector<std::string>{"poly lonely"});

  BitWriter bad;
  // Two children are announced: a good poly wire and then one whose code has no driver. The good
  // child does not save the set, and the read of the whole set fails.
  ItemContent(bad, "set").Unsigned(2).Typed(PRCSchema_RI_PolyWire::TypeCode);
  ItemContent(bad, "ok").Typed(4242);
  StreamReader b(bad);
  try {
    b.Read(PRCSchema_RI_Set::TypeCode);
    ADD_FAILURE() << "read a child without a driver";
  } catch (const PRCBase_Exception& e) {
    EXPECT_STREQ(e.what(), "Failed to read the entity");
  }
}

TEST(RepresentationItems, HostileSetCountIsRefusedBeforeAllocating)
{
  BitWriter w;
  // Over two billion children are announced, but the stream ends after the type code of the first.
  ItemContent(w, "set").Unsigned(0x7FFFFFFF).Typed(PRCSchema_RI_PolyWire::TypeCode);
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_RI_Set::TypeCode), PRCBase_Exception);
}

TEST(RepresentationItems, DeeplyNestedSetsEndWithAnError)
{
  BitWriter w;
  // Each round writes one set whose only child is the next set, a thousand levels deep. The last
  // announces a child with no content behind it, so the read cannot succeed; it has to end in an
  // exception and not in an exhausted stack.
  for (int i = 0; i < 1000; ++i) {
    ItemContent(w, "s").Unsigned(1).Typed(PRCSchema_RI_Set::TypeCode);
  }
  StreamReader r(w);
  EXPECT_THROW(r.Read(PRCSchema_RI_Set::TypeCode), PRCBase_Exception);
}

} // namespace
} // namespace quarn::internal::test
