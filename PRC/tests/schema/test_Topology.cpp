/*
 * Checks how topology entities are read from hand-written bit streams, numbered, shared by number
 * and visited. Small writer functions nest into one another, so a test composes a stream, reads it
 * through a StreamReader and compares the entities with what was written. The state behind it is
 * reader.context: a new pointer takes the next topology number when its reading starts, and its
 * finished target is kept in topology_table, where later references look it up. The numbers used
 * in the tests therefore depend on the order in which new pointers are written. The last tests
 * feed deep or oversized input and expect a PRCBase_Exception.
 */
#include <PRCBase_Exception.hxx>
#include <PRCBase_VoidEntityVisitor.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_BaseTopology.hxx>
#include <PRCSchema_CRV_NURBS.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_PtrTopology.hxx>
#include <PRCSchema_TOPO_BrepData.hxx>
#include <PRCSchema_TOPO_CoEdge.hxx>
#include <PRCSchema_TOPO_Connex.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_TOPO_Edge.hxx>
#include <PRCSchema_TOPO_Face.hxx>
#include <PRCSchema_TOPO_Loop.hxx>
#include <PRCSchema_TOPO_Shell.hxx>
#include <PRCSchema_TOPO_UniqueVertex.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// Writers of the topology layouts. Every item has an empty base block (base_information 0) and
// every pointer is written whole, flag included.

BitWriter Ref(std::uint32_t number)
{
  // After a true flag only the number follows, with neither a class code nor entity data.
  return BitWriter().Boolean(true).Unsigned(number);
}

BitWriter New(std::uint32_t code)
{
  // The last false is the empty base block of the target, so callers append just the fields of the
  // class itself. A target that needs a filled base block cannot be started with this function.
  return BitWriter().Boolean(false).Typed(code).Boolean(false);
}

BitWriter Vertex(double x)
{
  // The closing false announces nothing more, so a vertex ends right after its three coordinates.
  return New(144).Double(x).Double(0).Double(0).Boolean(false);
}

BitWriter Edge(const BitWriter& start, const BitWriter& end)
{
  // No 3D curve (flag 0, code 0), no trim interval; tolerance 0.5.
  return New(146).Boolean(false).Unsigned(0).Boolean(false).Append(start).Append(end).Boolean(true).Double(0.5);
}

BitWriter CoEdge(const BitWriter& edge, std::uint32_t extraIndex = 0)
{
  // The edge is a whole pointer, so either a new edge or a Ref fits here. The false flag with code
  // 0 is a null uv curve. The two orientations are written as 1 and 2, so a reader that swapped
  // them would be caught.
  return New(147).Append(edge).Boolean(false).Unsigned(0).Character(1).Character(2).Unsigned(extraIndex);
}

BitWriter Loop(const std::vector<BitWriter>& coedges)
{
  // The count comes from the vector, so it agrees with the pointers that follow. Items need not be
  // co-edges: some tests pass a Ref or even a Vertex, since the loop holds plain topology
  // pointers.
  BitWriter w = New(148).Character(1).Unsigned(static_cast<std::uint32_t>(coedges.size()));
  for (const BitWriter& c : coedges) {
    w.Append(c);
  }
  return w;
}

// The surface pointer is "already stored" (flag and a number), which reads no surface.
BitWriter Face(const std::vector<BitWriter>& loops, std::int32_t outerLoopIndex = 0)
{
  // The two false flags after the surface say that there is no trim domain and no tolerance.
  BitWriter w = New(149).Boolean(true).Unsigned(5).Boolean(false).Boolean(false);
  w.Unsigned(static_cast<std::uint32_t>(loops.size())).Integer(outerLoopIndex);
  for (const BitWriter& l : loops) {
    w.Append(l);
  }
  // The face orientation stands behind the loops, so it is read correctly only if each loop
  // consumed exactly its own bits.
  return w.Character(1);
}

BitWriter Shell(const std::vector<BitWriter>& faces)
{
  // The true flag is shell_is_closed, which comes before the face count.
  BitWriter w = New(150).Boolean(true).Unsigned(static_cast<std::uint32_t>(faces.size()));
  for (const BitWriter& f : faces) {
    w.Append(f);
  }
  return w;
}

// A pointer read on its own, as the embedded entity it is in its parents.
const PRCSchema_PtrTopology& ReadPointer(StreamReader& reader)
{
  // ReadAs starts directly at the pointer's flag, so the stream must not hold the type code of the
  // pointer class in front of it.
  return reader.ReadAs<PRCSchema_PtrTopology>();
}

template <class T> const T& TargetAs(const PRCSchema_Handle& pointer)
{
  // Two steps are checked apart: the handle must be a topology pointer, and its target must be a
  // T. Exceptions are used because gtest's ASSERT macros work only in functions returning void. A
  // reference that found no entity has a null target and ends in the second throw.
  const auto* p = PRCSchema_As<PRCSchema_PtrTopology>(pointer);
  if (!p) {
    throw std::logic_error("not a topology pointer");
  }
  const T* t = PRCSchema_As<T>(p->target);
  if (!t) {
    throw std::logic_error("pointer target of another class");
  }
  return *t;
}

const PRCSchema_BaseEntity* Stored(const StreamReader& reader, std::uint32_t number)
{
  // Looking up with find keeps the table unchanged, whereas operator[] would insert an entry and
  // spoil the size checks. Null is returned both for an absent number and for an entry holding
  // null.
  const auto it = reader.context.topology_table.find(number);
  return it == reader.context.topology_table.end() ? nullptr : it->second.get();
}

TEST(Topology, NumbersStoredEntitiesInTheOrderTheirReadingsStart)
{
  // One chain from the shell down to an edge with two vertices gives seven new pointers. The x
  // values 1 and 2 tell the start vertex from the end vertex.
  const BitWriter w = Shell({Face({Loop({CoEdge(Edge(Vertex(1), Vertex(2)), 77)})})});
  StreamReader reader(w);
  const auto& pointer = ReadPointer(reader);
  // Equal bit counts show that the reader neither stopped early nor ran into data beyond the
  // entity. The other tests repeat this check for the same reason.
  EXPECT_EQ(reader.Consumed(), w.BitCount());

  EXPECT_FALSE(pointer.is_already_stored);
  const auto& shell = TargetAs<PRCSchema_TOPO_Shell>(reader.last);
  EXPECT_TRUE(shell.shell_is_closed);
  ASSERT_EQ(shell.faces.size(), 1u);
  const auto& face = TargetAs<PRCSchema_TOPO_Face>(shell.faces[0]);
  ASSERT_EQ(face.loops.size(), 1u);
  const auto& loop = TargetAs<PRCSchema_TOPO_Loop>(face.loops[0]);
  ASSERT_EQ(loop.coedges.size(), 1u);
  const auto& coedge = TargetAs<PRCSchema_TOPO_CoEdge>(loop.coedges[0]);
  EXPECT_EQ(coedge.orientation_with_loop, 1u);
  EXPECT_EQ(coedge.orientation_uv_with_loop, 2u);
  EXPECT_EQ(coedge.extra_index, 77u);
  const auto& edge = TargetAs<PRCSchema_TOPO_Edge>(coedge.edge);
  EXPECT_TRUE(edge.have_tolerance);
  EXPECT_DOUBLE_EQ(edge.tolerance, 0.5);
  const auto& start = TargetAs<PRCSchema_TOPO_UniqueVertex>(edge.vertex_start);
  const auto& end = TargetAs<PRCSchema_TOPO_UniqueVertex>(edge.vertex_end);
  ASSERT_TRUE(PRCSchema_As<PRCSchema_Vector3D>(start.point));
  EXPECT_DOUBLE_EQ(PRCSchema_As<PRCSchema_Vector3D>(start.point)->x, 1);
  EXPECT_DOUBLE_EQ(PRCSchema_As<PRCSchema_Vector3D>(end.point)->x, 2);

  // Pre-order; curves and surfaces are numbered in tables of their own.
  EXPECT_EQ(reader.context.topology_counter, 7u);
  EXPECT_EQ(reader.context.topology_table.size(), 7u);
  // Entry n - 1 is the entity expected under number n, for example the edge at index 4 under
  // number 5. Comparing addresses shows that the table holds the very entities of the tree and no
  // copies.
  const PRCSchema_BaseEntity* expected[] = {&shell, &face, &loop, &coedge, &edge, &start, &end};
  for (std::uint32_t n = 1; n <= 7; ++n) {
    EXPECT_EQ(Stored(reader, n), expected[n - 1]) << "number " << n;
  }
}

TEST(Topology, SecondCoEdgeSharesTheStoredEdgeByNumber)
{
  // Numbers: the loop 1, the first co-edge 2, the edge 3, its vertices 4 and 5.
  const BitWriter w = Loop({CoEdge(Edge(Vertex(1), Vertex(2))), CoEdge(Ref(3))});
  StreamReader reader(w);
  // Read gives a handle to the pointer entity, which TargetAs can take directly.
  const PRCSchema_Handle pointer = reader.Read(PRCSchema_PtrTopology::TypeCode);
  const auto& loop = TargetAs<PRCSchema_TOPO_Loop>(pointer);
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  ASSERT_EQ(loop.coedges.size(), 2u);
  const auto& first = TargetAs<PRCSchema_TOPO_CoEdge>(loop.coedges[0]);
  const auto& second = TargetAs<PRCSchema_TOPO_CoEdge>(loop.coedges[1]);
  const auto& sharing = *PRCSchema_As<PRCSchema_PtrTopology>(second.edge);
  EXPECT_TRUE(sharing.is_already_stored);
  EXPECT_EQ(sharing.stored_number, 3u);
  // Equal targets mean that both co-edges hold one edge entity. The two pointers still differ, as
  // only the second is marked as already stored.
  EXPECT_EQ(sharing.target, PRCSchema_As<PRCSchema_PtrTopology>(first.edge)->target);
  EXPECT_FALSE(PRCSchema_As<PRCSchema_PtrTopology>(first.edge)->is_already_stored);
  // The reference took no number, so the second co-edge follows the end vertex: 5 + 1 = 6.
  EXPECT_EQ(reader.context.topology_counter, 6u);
  EXPECT_EQ(Stored(reader, 6), &second);
}

TEST(Topology, ReferencesToNumbersNeverStoredLeaveTheTargetNull)
{
  // Number 1 has an entry holding null, the other three have no entry. The largest 32-bit value is
  // included to show that a number is merely looked up and needs no table of that size.
  for (const std::uint32_t number : {0u, 1u, 99u, 0xFFFFFFFFu}) {
    const BitWriter w = Ref(number);
    StreamReader reader(w);
    reader.context.topology_table[1] = nullptr; // a hole left by someone else is no entity either
    const auto& pointer = ReadPointer(reader);
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(pointer.is_already_stored);
    EXPECT_EQ(pointer.stored_number, number);
    EXPECT_FALSE(pointer.target) << number;
    EXPECT_EQ(reader.context.topology_counter, 0u);
  }
  // A miss adds nothing to the table: a hostile run of references cannot grow it.
  const BitWriter w = Ref(42);
  StreamReader reader(w);
  ReadPointer(reader);
  EXPECT_TRUE(reader.context.topology_table.empty());
}

TEST(Topology, NewPointerWithCodeZeroIsNull)
{
  // With code 0 the pointer ends here, and no base block is read.
  const BitWriter w = BitWriter().Boolean(false).Unsigned(0);
  StreamReader reader(w);
  const auto& pointer = ReadPointer(reader);
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  EXPECT_FALSE(pointer.target);
  EXPECT_EQ(reader.context.topology_counter, 0u); // a null pointer takes no number
}

TEST(Topology, NewPointerWithoutADriverFails)
{
  // 19 (helix) and 94 (Blend04) are left unread on purpose.
  for (const std::uint32_t code : {19u, 94u, 99999u}) {
    // The 64 zero bits leave data behind the code, so the failure comes from the unreadable class
    // and not from the end of the stream.
    const BitWriter w = BitWriter().Boolean(false).Typed(code).Bits(0, 64);
    StreamReader reader(w);
    try {
      ReadPointer(reader);
      ADD_FAILURE() << "code " << code << " was read";
    } catch (const PRCBase_Exception& error) {
      EXPECT_STREQ(error.what(), "Failed to read the entity");
    }
    EXPECT_EQ(reader.context.topology_counter, 1u); // the number was taken as the reading started
    // Taking a number and entering the table are separate steps. An entity whose reading fails has
    // used up number 1 but cannot be found under it.
    EXPECT_TRUE(reader.context.topology_table.empty());
  }
}

TEST(Topology, NumberingRunsOnAcrossParsesOfOneContext)
{
  // Whatever was stored before (another context, an earlier file structure) keeps its number.
  const BitWriter w = Vertex(1);
  StreamReader reader(w);
  // The counter holds the last number given out, so the next new entity gets 41 + 1 = 42.
  reader.context.topology_counter = 41;
  const auto& pointer = ReadPointer(reader);
  EXPECT_EQ(reader.context.topology_counter, 42u);
  EXPECT_EQ(Stored(reader, 42), pointer.target.get());
}

TEST(Topology, SecondFileStructureRefersToTopologyOfTheFirst)
{
  // Tree sections that are topology pointers: the first stores a vertex (1), the second a loop (2)
  // whose co-edge pointers are a new vertex (3), then references to 1, to 3 and to the loop.
  FileStructureLayout first;
  // A tree is read as a typed entity, so the code of the pointer class has to precede the pointer
  // here, unlike in the streams given to ReadPointer.
  first.tree = BitWriter().Typed(PRCSchema_PtrTopology::TypeCode).Append(Vertex(1));
  FileStructureLayout second;
  second.tree = BitWriter().Typed(PRCSchema_PtrTopology::TypeCode).Append(Loop({Vertex(2), Ref(1), Ref(3), Ref(2)}));
  // The order of the Add calls matters: the references in the second structure resolve only if the
  // vertex of the first was numbered before.
  const std::vector<std::uint8_t> file = FileBuilder().Add(std::move(first)).Add(std::move(second)).Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 2u);
  const auto* firstTree = PRCSchema_As<PRCSchema_PtrTopology>(model->file_structures[0].tree);
  ASSERT_TRUE(firstTree);
  const auto& loop = TargetAs<PRCSchema_TOPO_Loop>(model->file_structures[1].tree);
  ASSERT_EQ(loop.coedges.size(), 4u);
  const auto target = [&](int i) { return PRCSchema_As<PRCSchema_PtrTopology>(loop.coedges[i])->target; };
  EXPECT_TRUE(PRCSchema_As<PRCSchema_TOPO_UniqueVertex>(target(0)));
  // Number 1 leads back to the entity held by the first tree, so both file structures share it.
  EXPECT_EQ(target(1), firstTree->target);
  EXPECT_EQ(target(2), target(0));
  EXPECT_FALSE(target(3)); // the loop is still being read: no cycle can be made
}

TEST(Topology, BrepDataReadsItsBoxWhenEitherLowBehaviourBitIsSet)
{
  // 4 and 0x82 test the mask: 0x82 & 3 is 2, so a box follows, while 4 & 3 is 0 and none does.
  for (const std::uint8_t behaviour : {0, 1, 2, 3, 4, 0x82}) {
    const bool hasBox = (behaviour & 3) != 0;
    BitWriter w =
        BitWriter().Boolean(false).Character(behaviour).Unsigned(1).Append(New(151).Unsigned(1).Append(Shell({})));
    if (hasBox) {
      // The minimum corner comes first, then the maximum. No flag precedes the box, so the
      // behaviour alone decides whether these six values are read; a wrong decision would show in
      // the consumed bit count.
      w.Double(-1).Double(-2).Double(-3).Double(1).Double(2).Double(3);
    }
    StreamReader reader(w);
    const auto& body = reader.ReadAs<PRCSchema_TOPO_BrepData>();
    EXPECT_EQ(reader.Consumed(), w.BitCount()) << int(behaviour);
    EXPECT_EQ(body.behaviour, behaviour);
    ASSERT_EQ(body.connexes.size(), 1u);
    EXPECT_EQ(TargetAs<PRCSchema_TOPO_Connex>(body.connexes[0]).shells.size(), 1u);
    const auto* box = PRCSchema_As<PRCSchema_BBox>(body.bounding_box);
    EXPECT_EQ(box != nullptr, hasBox) << int(behaviour);
    if (box) {
      EXPECT_DOUBLE_EQ(PRCSchema_As<PRCSchema_Vector3D>(box->min)->z, -3);
      EXPECT_DOUBLE_EQ(PRCSchema_As<PRCSchema_Vector3D>(box->max)->x, 1);
    }
  }
}

TEST(Topology, FaceReadsItsOuterLoopIndexBetweenTheCountAndTheLoops)
{
  // The index is signed, and -1 must come back unchanged. Had it been read after the loops
  // instead, their bits would have been misread.
  const BitWriter w = Face({Loop({}), Loop({})}, -1);
  StreamReader reader(w);
  const PRCSchema_Handle pointer = reader.Read(PRCSchema_PtrTopology::TypeCode);
  const auto& face = TargetAs<PRCSchema_TOPO_Face>(pointer);
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  EXPECT_EQ(face.outer_loop_index, -1);
  ASSERT_EQ(face.loops.size(), 2u);
  EXPECT_EQ(face.face_orientation, 1u);
  const auto* surface = PRCSchema_As<PRCSchema_PtrSurface>(face.base_surface);
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->is_already_stored);
  EXPECT_EQ(surface->stored_number, 5u);
  // Surface number 5 was never stored in this context, so the pointer keeps the number but has no
  // target.
  EXPECT_FALSE(surface->target);
}

TEST(Topology, FaceWithTrimDomainAndTolerance)
{
  // The face is read without a pointer around it, so the stream starts at its base block. Next
  // come the surface reference, the flagged trim domain of four Doubles, the flagged tolerance,
  // the loop count 0, the outer loop index and the orientation.
  const BitWriter w = BitWriter()
                          .Boolean(false)
                          .Boolean(true)
                          .Unsigned(0)
                          .Boolean(true)
                          .Double(0)
                          .Double(0)
                          .Double(1)
                          .Double(2)
                          .Boolean(true)
                          .Double(0.25)
                          .Unsigned(0)
                          .Integer(3)
                          .Character(0);
  StreamReader reader(w);
  const auto& face = reader.ReadAs<PRCSchema_TOPO_Face>();
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  EXPECT_TRUE(face.have_surface_trim_domain);
  EXPECT_TRUE(face.surface_trim_domain);
  EXPECT_DOUBLE_EQ(face.tolerance, 0.25);
  // Index 3 is kept although the face has no loops, as reading does not compare the index with the
  // count.
  EXPECT_EQ(face.outer_loop_index, 3);
  EXPECT_TRUE(face.loops.empty());
}

TEST(Topology, BaseBlockHoldsAttributesNameAndIdentifierOnlyWhenAnnounced)
{
  {
    // Behind the true flag stand the attribute count, here 0, then the name and the identifier.
    const BitWriter w = BitWriter().Boolean(true).Unsigned(0).Name("rim").Unsigned(12);
    StreamReader reader(w);
    const auto& base = reader.ReadAs<PRCSchema_BaseTopology>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_TRUE(base.base_information);
    EXPECT_EQ(base.name, "rim");
    EXPECT_EQ(base.identifier, 12u);
    // Reading a name also changes the context, which therefore carries it on to whatever is read
    // next.
    EXPECT_EQ(reader.context.current_name, "rim");
  }
  {
    const BitWriter w = BitWriter().Boolean(false);
    StreamReader reader(w);
    const auto& base = reader.ReadAs<PRCSchema_BaseTopology>();
    // An unannounced base block costs a single bit, the flag itself.
    EXPECT_EQ(reader.Consumed(), 1u);
    EXPECT_FALSE(base.base_information);
    EXPECT_TRUE(base.name.empty());
  }
}

TEST(Topology, ContextReadsOptionalThicknessAndScaleThenItsBodies)
{
  for (const bool haveScale : {false, true}) {
    BitWriter w = BitWriter().Content("ctx").Character(3).Double(0.001).Double(0.01).Boolean(true).Double(0.5);
    w.Boolean(haveScale);
    if (haveScale) {
      w.Double(1000);
    }
    // Bodies are typed entities and not topology pointers, so code 154 is written without a flag
    // before it. This body has an empty base block, behaviour 0 and thus no box, and no connexes.
    w.Unsigned(1).Typed(154).Boolean(false).Character(0).Unsigned(0);
    StreamReader reader(w);
    const auto& context = reader.ReadAs<PRCSchema_TOPO_Context>();
    EXPECT_EQ(reader.Consumed(), w.BitCount());
    EXPECT_EQ(context.behaviour, 3u);
    EXPECT_DOUBLE_EQ(context.granularity, 0.001);
    EXPECT_DOUBLE_EQ(context.tolerance, 0.01);
    EXPECT_TRUE(context.have_smallest_face_thickness);
    EXPECT_DOUBLE_EQ(context.smallest_thickness, 0.5);
    EXPECT_EQ(context.have_scale, haveScale);
    // Without the flag no Double is read and the scale stays 0.
    EXPECT_DOUBLE_EQ(context.scale, haveScale ? 1000 : 0);
    ASSERT_EQ(context.bodies.size(), 1u);
    EXPECT_TRUE(PRCSchema_As<PRCSchema_TOPO_BrepData>(context.bodies[0]));
  }
}

// Records the topology classes entered, in order.
class TopologyRecorder : public PRCBase_VoidEntityVisitor<1>
{
public:
  // Returning true lets the visit go on into the children. Curve pointers and curves are recorded
  // as well, so that an unexpected visit to one would appear in the log.
  bool VisitEnter(const PRCSchema_PtrTopology&) override { return Log("ptr"); }
  bool VisitEnter(const PRCSchema_TOPO_Face&) override { return Log("face"); }
  bool VisitEnter(const PRCSchema_TOPO_Loop&) override { return Log("loop"); }
  bool VisitEnter(const PRCSchema_TOPO_CoEdge&) override { return Log("coedge"); }
  bool VisitEnter(const PRCSchema_TOPO_Edge&) override { return Log("edge"); }
  bool VisitEnter(const PRCSchema_TOPO_UniqueVertex&) override { return Log("vertex"); }
  bool VisitEnter(const PRCSchema_TOPO_BrepData&) override { return Log("body"); }
  bool VisitEnter(const PRCSchema_TOPO_Context&) override { return Log("context"); }
  bool VisitEnter(const PRCSchema_PtrCurve&) override { return Log("curve ptr"); }
  bool VisitEnter(const PRCSchema_CRV_NURBS&) override { return Log("curve"); }

  std::string log;

private:
  bool Log(const char* what)
  {
    // The first word is added alone and later ones after a space, giving "ptr face" after two
    // calls.
    log += log.empty() ? what : std::string(" ") + what;
    return true;
  }
};

TEST(Topology, VisitorReachesSharedEntitiesOnceForEveryPointer)
{
  // The second co-edge shares the first one's edge; its uv curve (a NURBS line of two points) is
  // not visited; a reference to an unknown number is skipped.
  const BitWriter nurbs = BitWriter()
                              .Boolean(false)
                              .Typed(13)
                              .Boolean(false)
                              .Unsigned(0)
                              .Boolean(false)
                              .Boolean(false)
                              .Unsigned(1)
                              .Unsigned(1)
                              .Unsigned(1)
                              .Double(0)
                              .Double(0)
                              .Double(1)
                              .Double(1)
                              .Double(0)
                              .Double(1)
                              .Unsigned(0)
                              .Unsigned(0);
  // Ref(4) is the shared edge: the face is 1, the loop 2, the first co-edge 3 and its edge 4. This
  // co-edge is written by hand because CoEdge always gives a null uv curve, which could not show
  // that a present one is left out.
  BitWriter secondCoEdge = New(147).Append(Ref(4)).Append(nurbs).Character(0).Character(0).Unsigned(0);
  const BitWriter w = Face({Loop({CoEdge(Edge(Vertex(1), Vertex(2))), secondCoEdge, Ref(1000)})});
  StreamReader reader(w);
  const PRCSchema_Handle pointer = reader.Read(PRCSchema_PtrTopology::TypeCode);
  EXPECT_EQ(reader.Consumed(), w.BitCount());
  TopologyRecorder recorder;
  pointer->Accept(recorder);
  // The edge and its vertices appear twice, once under each co-edge. The final "ptr" is Ref(1000):
  // the pointer itself is entered, but there is no target to go into.
  EXPECT_EQ(recorder.log, "ptr face ptr loop ptr coedge ptr edge ptr vertex ptr vertex "
                          "ptr coedge ptr edge ptr vertex ptr vertex ptr");
}

TEST(Topology, ContextDoesNotVisitItsBodies)
{
  const BitWriter w = BitWriter()
                          .Content()
                          .Character(0)
                          .Double(0)
                          .Double(0)
                          .Boolean(false)
                          .Boolean(false)
                          .Unsigned(1)
                          .Typed(154)
                          .Boolean(false)
                          .Character(0)
                          .Unsigned(0);
  StreamReader reader(w);
  reader.ReadAs<PRCSchema_TOPO_Context>();
  TopologyRecorder recorder;
  // The body was read into the context, yet the log must hold only the context itself.
  reader.last->Accept(recorder);
  EXPECT_EQ(recorder.log, "context");
}

// A loop pointer whose only co-edge pointer refers to `previous` (none when 0).
BitWriter ChainedLoop(std::uint32_t previous)
{
  // Number 0 serves as "no previous loop", which works because the first new entity gets number 1.
  return previous == 0 ? Loop({}) : Loop({Ref(previous)});
}

// A loop pointer that hides its reference in an attribute of its base block.
BitWriter LoopWithHiddenReference(std::uint32_t previous)
{
  // New cannot be used here, as it writes an empty base block, and this loop needs the attribute
  // inside a filled one.
  BitWriter w = BitWriter().Boolean(false).Typed(148).Boolean(true);
  if (previous == 0) {
    w.Unsigned(0);
  } else {
    w.Unsigned(1).Typed(PRCSchema_PtrTopology::TypeCode).Append(Ref(previous));
  }
  // Name and identifier end the base block. The loop's own fields follow, with orientation 0 and
  // no co-edges, so the attribute is the sole link to the previous loop.
  return w.Name("").Unsigned(0).Character(0).Unsigned(0);
}

TEST(Topology, ChainsOfReferencesAreBoundedLikeNestedReads)
{
  // Loop k refers to loop k - 1: each read is shallow, but the structure (and any visitor or
  // destructor walking it) deepens by two levels per loop. Real bodies stay far from the bound.
  for (const auto& writeLoop : {ChainedLoop, LoopWithHiddenReference}) {
    // Loop k gets number k + 1, so writeLoop(k) refers to the loop just before it. All pointers
    // must be read with one reader, since the references resolve through its context.
    const auto readChain = [&](std::uint32_t length) {
      BitWriter w;
      for (std::uint32_t k = 0; k < length; ++k) {
        w.Append(writeLoop(k));
      }
      StreamReader reader(w);
      for (std::uint32_t k = 0; k < length; ++k) {
        ReadPointer(reader);
      }
      return reader.context.topology_counter;
    };
    // At two levels per loop, 40 loops make about 80 levels and must pass, while 400 make about
    // 800 and must fail. References take no numbers, so the counter equals the number of loops.
    EXPECT_EQ(readChain(40), 40u);
    try {
      readChain(400);
      ADD_FAILURE() << "a chain of 400 references was read";
    } catch (const PRCBase_Exception& error) {
      // Checking the message tells the depth bound apart from any other failure that throws the
      // same exception class.
      EXPECT_NE(std::string(error.what()).find("deeper than"), std::string::npos) << error.what();
    }
  }
}

TEST(Topology, DeeplyNestedNewPointersFailCleanly)
{
  // A pointer whose target is a pointer, and so on: the reading contract's bound ends it.
  BitWriter w;
  for (int i = 0; i < 5000; ++i) {
    w.Boolean(false).Typed(PRCSchema_PtrTopology::TypeCode);
  }
  // The innermost vertex completes the data, so the nesting depth is the only reason left to fail.
  w.Append(Vertex(0));
  StreamReader reader(w);
  EXPECT_THROW(reader.Read(PRCSchema_PtrTopology::TypeCode), PRCBase_Exception);
  // The depth count must return to 0 while the exception unwinds, or later reads in the same
  // context would start with part of the bound already used.
  EXPECT_EQ(reader.context.nesting_depth, 0u);
}

TEST(Topology, HugeLoopCountsFailBeforeAnythingIsSized)
{
  // No co-edge data follows the huge count. EXPECT_THROW demands a PRCBase_Exception, so an
  // allocation failure from sizing a container first would make the test fail.
  const BitWriter w = New(148).Character(0).Unsigned(0xFFFFFFF0u);
  StreamReader reader(w);
  EXPECT_THROW(reader.Read(PRCSchema_PtrTopology::TypeCode), PRCBase_Exception);
  const BitWriter face =
      New(149).Boolean(true).Unsigned(0).Boolean(false).Boolean(false).Unsigned(0xFFFFFFF0u).Integer(0);
  StreamReader faceReader(face);
  EXPECT_THROW(faceReader.Read(PRCSchema_PtrTopology::TypeCode), PRCBase_Exception);
}

} // namespace
} // namespace quarn::internal::test
