// Product structure conversion: instances, assemblies and parts from occurrences and part definitions,
// reuse of shared elements, cycles, placements, the scale stack, part conversion and local coordinate
// systems, on entity trees built in the test.

#include "ModelGenTest_Entities.hxx"

#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCModelG_GraphicsState.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCModelG_ProductStructureVisitorWithConverter.hxx>
#include <PRCModelG_Transfer.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace quarn::internal::test {
namespace {

using Face_ = PRCSchema_TESS_Face;

// Each UTF-16 unit is cut to one char, so the result is exact only for ASCII names. The UTF-8 test
// below therefore compares the extended string itself instead of going through this helper.
std::string Name(const Handle(ModelData_ElementTarget) & element)
{
  std::string name;
  const TCollection_ExtendedString& text = element->Name();
  // TCollection_ExtendedString counts its characters from 1 to Length() inclusive.
  for (int i = 1; i <= text.Length(); ++i) {
    name += static_cast<char>(text.Value(i));
  }
  return name;
}

// Runs a conversion that must succeed, with default reader parameters. The checks are EXPECT
// because gtest's ASSERT macros need a void function; after a failure the caller still gets the
// model. Tests that expect false, an exception or other parameters call PRCModelG_Transfer
// directly.
ModelData_Model Transfer(const std::shared_ptr<PRCBase_Model>& prc, Base_ProgressStatus status = Base_ProgressStatus())
{
  ModelData_Model model;
  Base_ReaderParametersImpl parameters;
  EXPECT_TRUE(PRCModelG_Transfer(prc, model, status, parameters));
  EXPECT_TRUE(model.IsComplete());
  return model;
}

// A root count other than one is recorded as a failure but does not stop the test. An empty model
// gives a null handle, and so does a first root that is not an instance, through DownCast;
// Children reports either case.
Handle(ModelData_Instance) Root(const ModelData_Model& model)
{
  EXPECT_EQ(model.NumberOfRoots(), 1u);
  return model.IsEmpty() ? Handle(ModelData_Instance)() : Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
}

// The instances of the assembly an occurrence's instance references.
const Base_Vector<Handle(ModelData_Instance)>& Children(const Handle(ModelData_Instance) & instance)
{
  // Static because the function returns a reference, which has to outlive the call on the failure
  // path too.
  static const Base_Vector<Handle(ModelData_Instance)> none;
  if (instance.IsNull() || instance->Assembly().IsNull()) {
    ADD_FAILURE() << "not an instance of an assembly";
    return none;
  }
  // The reference leads into the assembly, so callers keep the model in a local variable while
  // they use the list.
  return instance->Assembly()->Instances();
}

// Reads a shape of the part's first representation. An index past the end is recorded as a failure
// and yields a default-constructed set, so nothing is read out of range.
ModelData_IndexedTriangleSet Mesh(const Handle(ModelData_Part) & part, std::size_t index = 0)
{
  const auto& shapes = part->Representations().at(0).Get();
  EXPECT_LT(index, shapes.Size());
  return index < shapes.Size() ? ModelData_IndexedTriangleSet(shapes[index]) : ModelData_IndexedTriangleSet();
}

// One triangle on a list of five points. The indexes 0, 3, 6 are offsets into the flat coordinate
// list, one x-y-z triple apart, so they name points 0, 1 and 2. The tests often look at point 4,
// (2, 2, 2), which the triangle does not use: the converted mesh keeps all five points.
PRCSchema_Handle Triangle()
{
  return Tess(FivePoints(), {0, 3, 6}, {Face({Face_::KindTriangles, 0, {1}})}, true);
}

PRCSchema_Handle MeshPart(const std::string& name)
{
  return PartDefinition(name, {PolyBrep(Triangle())});
}

TEST(ModelGenPlacement, GeneralMatrixTakesItsFirstThreeRows)
{
  // Column-major; the fourth row (0.5, 0.5, 0.5, 2) converts as if it were (0, 0, 0, 1).
  const auto rotated = General({0, 1, 0, 0.5, -1, 0, 0, 0.5, 0, 0, 1, 0.5, 5, 6, 7, 2});
  // Row r, column c of the result comes from stored element 4c + r. The first row is thus elements
  // 0, 4, 8 and 12, which are 0, -1, 0 and 5. The last stored element, 2, divides nothing: the
  // translation stays (5, 6, 7) and does not become (2.5, 3, 3.5).
  const std::array<double, 12> expected = {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 1, 7};
  const std::array<double, 12> matrix = PRCModelG_ProductStructureConverter::ConvertPlacement(rotated).Matrix();
  for (int i = 0; i < 12; ++i) {
    EXPECT_NEAR(matrix[i], expected[i], 1e-12) << i;
  }
  // A shear or a matrix without inverse places points as it says (no orthogonalization, no failure).
  const auto sheared = General({1, 0, 0, 0, 0.5, 1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1});
  // Stored element 4, the 0.5, is row 0 of column 1 and so lands at index 1 of the row-major
  // result. The comparison is exact because the values are only rearranged.
  EXPECT_EQ(PRCModelG_ProductStructureConverter::ConvertPlacement(sheared).Matrix(),
            (std::array<double, 12>{1, 0.5, 0, 0, 0, 1, 0, 0, 0, 0, 4, 0}));
  // A matrix of zeros stays a matrix of zeros; it is not replaced by the identity, which is kept
  // for input that is no transformation at all.
  const auto flat = General({});
  EXPECT_EQ(PRCModelG_ProductStructureConverter::ConvertPlacement(flat).Matrix(), (std::array<double, 12>{}));
  // Anything else is the identity.
  EXPECT_TRUE(PRCModelG_ProductStructureConverter::ConvertPlacement(nullptr).IsIdentity());
  // A vector is a valid entity of the wrong type and is treated like null.
  EXPECT_TRUE(PRCModelG_ProductStructureConverter::ConvertPlacement(Vec(1, 2, 3)).IsIdentity());
}

// Builds a placement whose behaviour bits and fields are set independently, so a case can fill a
// field without asking for it, or ask for a step whose vectors stay null.
PRCSchema_Handle Cartesian(std::uint8_t behaviour, const std::function<void(PRCSchema_Transformation3D&)>& fill)
{
  PRCSchema_Handle op = PRCSchema_New<PRCSchema_Transformation3D>();
  Mut<PRCSchema_Transformation3D>(op).behaviour = behaviour;
  fill(Mut<PRCSchema_Transformation3D>(op));
  PRCSchema_Handle t = PRCSchema_New<PRCSchema_MISC_CartesianTransformation>();
  Mut<PRCSchema_MISC_CartesianTransformation>(t).operator_ = op;
  return t;
}

TEST(ModelGenPlacement, CartesianRules)
{
  struct Case {
    const char* what;
    std::uint8_t behaviour;
    // A std::function, because the lambdas in the table have different types and some of them
    // capture xy.
    std::function<void(PRCSchema_Transformation3D&)> fill;
    std::array<double, 12> expected;
  };
  // Gives X and Y only. The converter has to supply Z itself, as the cross product of the two.
  const auto xy = [](PRCSchema_Transformation3D& op) {
    op.rotation_axes[0] = Vec(1, 0, 0);
    op.rotation_axes[1] = Vec(0, 1, 0);
  };
  // Read across the rows, the bits are 0x01 for the origin, 0x02 for the rotation axes, 0x04 for
  // the mirror, 0x08 for the uniform scale and 0x20 for the explicit axes. 0x23 therefore asks for
  // origin, rotation and explicit axes at once. The expected values are three rows of four, with
  // the translation at indexes 3, 7 and 11.
  const Case cases[] = {
      {"rotate with X and Y: identity", 0x02, xy, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
      {"rotate with mirror: Z reversed",
       0x06,
       [&](PRCSchema_Transformation3D& op) {
         xy(op);
         // X × Y is (0, 0, 1); the mirror turns it into (0, 0, -1), while X and Y stay as they
         // are.
         op.mirror = true;
       },
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0}},
      {"rotate about Z",
       0x03,
       [](PRCSchema_Transformation3D& op) {
         // The axes become columns: X = (0, 1, 0), Y = (-1, 0, 0) and X × Y = (0, 0, 1), followed
         // by the origin. The point (1, 0, 0) goes to (0, 1, 0) + (1, 2, 3) = (1, 3, 3).
         op.origin = Vec(1, 2, 3);
         op.rotation_axes[0] = Vec(0, 1, 0);
         op.rotation_axes[1] = Vec(-1, 0, 0);
       },
       {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3}},
      {"explicit axes as columns",
       0x20,
       [](PRCSchema_Transformation3D& op) {
         // The axes are neither orthogonalized nor normalized: the slanted second axis fills
         // column 1 as (1, 1, 0), and the length 2 of the third stays in the matrix.
         op.axes[0] = Vec(1, 0, 0);
         op.axes[1] = Vec(1, 1, 0);
         op.axes[2] = Vec(0, 0, 2);
       },
       {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0}},
      {"rotation axes replace explicit axes",
       0x22,
       [&](PRCSchema_Transformation3D& op) {
         xy(op);
         // With both bits set, the fives leave no trace in the result. Had the two steps been
         // multiplied, the diagonal would read 5, 5, 5.
         op.axes[0] = Vec(5, 0, 0);
         op.axes[1] = Vec(0, 5, 0);
         op.axes[2] = Vec(0, 0, 5);
       },
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
      {"uniform scale; non-uniform scale unused",
       0x09,
       [](PRCSchema_Transformation3D& op) {
         // The scale acts on the axes and not on the origin, so the translation stays 1 and does
         // not become 2.
         op.origin = Vec(1, 0, 0);
         op.scale = 2;
         op.non_uniform_scale = Vec(7, 7, 7);
       },
       {2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0}},
      {"missing vectors leave their step out",
       0x23,
       [](PRCSchema_Transformation3D&) {},
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<double, 12> matrix =
        PRCModelG_ProductStructureConverter::ConvertPlacement(Cartesian(c.behaviour, c.fill)).Matrix();
    for (int i = 0; i < 12; ++i) {
      EXPECT_NEAR(matrix[i], c.expected[i], 1e-12) << i;
    }
  }
}

TEST(ModelGenProductStructure, OccurrencesBecomeInstancesOfNamedAssemblies)
{
  const auto left = Occurrence("left", MeshPart("cube"), {}, Translation(-2, 0, 0));
  // The root has a part of its own and two sons, which makes 1 + 2 = 3 instances in its assembly.
  const auto root = Occurrence("assembly", MeshPart("base"), {left, Occurrence("empty")});
  const ModelData_Model model = Transfer(ModelOf(root));
  const auto instance = Root(model);
  ASSERT_FALSE(instance.IsNull());
  EXPECT_EQ(Name(instance), "assembly");
  EXPECT_TRUE(instance->Transformation().IsIdentity());
  // The occurrence's name goes to both the instance and the assembly it references.
  EXPECT_EQ(Name(instance->Assembly()), "assembly");
  const auto& children = Children(instance);
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(children.size(), 3u);
  // The part first, named after it, then the sons in order.
  EXPECT_EQ(Name(children[0]), "base");
  ASSERT_FALSE(children[0]->Part().IsNull());
  EXPECT_EQ(Name(children[0]->Part()), "base");
  EXPECT_EQ(Name(children[1]), "left");
  EXPECT_EQ(children[1]->Transformation().TranslationPart().X(), -2);
  // An occurrence becomes an instance of an assembly even when a part is all it holds; the part
  // then sits one level further down, under an instance of its own.
  ASSERT_EQ(Children(children[1]).size(), 1u);
  EXPECT_EQ(Name(Children(children[1])[0]->Part()), "cube");
  // A son with no part and no sons is an empty assembly.
  EXPECT_EQ(Name(children[2]), "empty");
  EXPECT_EQ(Children(children[2]).size(), 0u);
}

// The definition "bolt" is reached through "a" and through "shared", and "shared" is itself a son
// of both "a" and "b". This gives one case of reuse for parts and one for whole subtrees.
TEST(ModelGenProductStructure, SharedPartsAndSonsAreConvertedOnce)
{
  const auto part = MeshPart("bolt");
  const auto shared = Occurrence("shared", part);
  const auto a = Occurrence("a", part, {shared});
  const auto b = Occurrence("b", nullptr, {shared});
  const ModelData_Model model = Transfer(ModelOf(Occurrence("root", nullptr, {a, b})));
  const auto& sons = Children(Root(model));
  ASSERT_EQ(sons.size(), 2u);
  const auto& ofA = Children(sons[0]);
  const auto& ofB = Children(sons[1]);
  // "a" holds its own bolt and then the shared son. "b" has no part, so the shared son is its only
  // entry.
  ASSERT_EQ(ofA.size(), 2u);
  ASSERT_EQ(ofB.size(), 1u);
  // One part for the definition met twice, and one instance of the son linked from two parents.
  const Handle(ModelData_Part) bolt = ofA[0]->Part();
  ASSERT_FALSE(bolt.IsNull());
  EXPECT_EQ(Children(ofA[1])[0]->Part(), bolt);
  // Handles compare by the object they point to, so this demands the same instance and not merely
  // an equal one.
  EXPECT_EQ(ofA[1], ofB[0]);
  // The second visit, through "b", must not fill the shared assembly again; that would leave two
  // bolts in it.
  EXPECT_EQ(Children(ofB[0]).size(), 1u);
}

TEST(ModelGenProductStructure, ACycleEndsAtTheAncestorMetAgain)
{
  const auto child = Occurrence("child", MeshPart("p"));
  const auto root = Occurrence("root", nullptr, {child});
  // The link back can only be added once both occurrences exist, since Occurrence takes its sons
  // when it is built.
  Mut<PRCSchema_ASM_ProductOccurrence>(child).sons.push_back(root);
  const ModelData_Model model = Transfer(ModelOf(root));
  const auto& sons = Children(Root(model));
  ASSERT_EQ(sons.size(), 1u);
  // The ancestor is not attached below itself; the child keeps its part.
  const auto& below = Children(sons[0]);
  // Only the part's instance is below the child. Attaching the root again would make this 2 and
  // leave the model's tree without an end.
  ASSERT_EQ(below.size(), 1u);
  EXPECT_FALSE(below[0]->Part().IsNull());
  Mut<PRCSchema_ASM_ProductOccurrence>(child).sons.clear(); // break the reference cycle of the entities
}

// A depth limit turns a very deep tree into an exception instead of letting the recursion use up
// the call stack. The first half checks that ordinary depths stay under that limit.
TEST(ModelGenProductStructure, DeepChainsEndInAnOrderlyError)
{
  PRCSchema_Handle chain = Occurrence("leaf", MeshPart("p"));
  for (int i = 0; i < 100; ++i) {
    chain = Occurrence("level", nullptr, {chain});
  }
  // 101 levels, the leaf included, have to convert, so MaxOccurrenceDepth cannot be lowered
  // beneath that without failing here.
  EXPECT_EQ(Transfer(ModelOf(chain)).NumberOfRoots(), 1u);
  // Adding the limit itself to a chain that is already 101 deep exceeds it whatever its value is.
  for (std::size_t i = 0; i < PRCModelG_ProductStructureVisitorWithConverter::MaxOccurrenceDepth; ++i) {
    chain = Occurrence("level", nullptr, {chain});
  }
  ModelData_Model model;
  Base_ProgressStatus status;
  EXPECT_THROW(PRCModelG_Transfer(ModelOf(chain), model, status, Base_ReaderParametersImpl()), PRCBase_Exception);
}

// The one part of the tree, depth first.
Handle(ModelData_Part) OnlyPart(const ModelData_Model& model)
{
  // An explicit stack, taken from the back, so the last instance of an assembly is visited first.
  // The order does not matter as long as the tree holds a single part.
  Base_Vector<Handle(ModelData_Instance)> pending{Root(model)};
  while (!pending.empty()) {
    // Copied, because pop_back destroys the element in the vector.
    const auto next = pending.back();
    pending.pop_back();
    if (!next->Part().IsNull()) {
      return next->Part();
    }
    if (!next->Assembly().IsNull()) {
      pending.insert(pending.end(), next->Assembly()->Instances().begin(), next->Assembly()->Instances().end());
    }
  }
  // No part in the tree gives a null handle, which the caller checks.
  return {};
}

TEST(ModelGenProductStructure, OccurrenceUnitsScaleNothingAndStayOnTheirInstances)
{
  // Writers store the unit of each occurrence's source CAD file on every level while the placements are
  // already in the parent's numbers: an inch subassembly in a millimetre assembly keeps its size.
  struct Case {
    const char* what;
    PRCSchema_Handle root;
  };
  const Case cases[] = {
      {"no location, unit 10", Occurrence("o", MeshPart("p"), {}, nullptr, 10)},
      {"location, unit 10", Occurrence("o", MeshPart("p"), {}, Translation(0, 0, 0), 10)},
      {"location, unit 0", Occurrence("o", MeshPart("p"), {}, Translation(0, 0, 0), 0)},
      {"inches inside millimetres",
       Occurrence("mm", nullptr, {Occurrence("in", MeshPart("p"), {}, Translation(0, 0, 0), 25.4)},
                  Translation(0, 0, 0), 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ModelData_Model model = Transfer(ModelOf(c.root));
    const Handle(ModelData_Part) part = OnlyPart(model);
    ASSERT_FALSE(part.IsNull());
    // Each wrong use of the unit would show in this point: a factor of 10 gives (20, 20, 20), 25.4
    // gives (50.8, 50.8, 50.8), and a unit of 0 would collapse the mesh to the origin.
    EXPECT_TRUE(Mesh(part).Point(4).IsEqual(gp_XYZ(2, 2, 2), 1e-12));
  }

  // The placement's translation is taken as stored, and each instance keeps its occurrence's unit.
  const auto root = Occurrence("mm", nullptr, {Occurrence("in", MeshPart("p"), {}, Translation(100, 0, 0), 25.4)},
                               Translation(0, 0, 0), 1);
  const ModelData_Model model = Transfer(ModelOf(root));
  EXPECT_EQ(Root(model)->SourceUnit(), 1.0);
  const auto& sons = Children(Root(model));
  ASSERT_EQ(sons.size(), 1u);
  EXPECT_EQ(sons[0]->SourceUnit(), 25.4);
  // 100 stays 100; multiplied by the occurrence's unit it would be 2540.
  EXPECT_TRUE(sons[0]->Transformation().TranslationPart().IsEqual(gp_XYZ(100, 0, 0), 1e-12));
  const ModelData_Model unstated = Transfer(ModelOf(Occurrence("o", MeshPart("p"))));
  // Without a stated unit the instance reports 0, which keeps it apart from an occurrence that
  // states 1.
  EXPECT_EQ(Root(unstated)->SourceUnit(), 0.0);
}

TEST(ModelGenParts, OneProviderPerItemWithAShape)
{
  const auto wire = PRCSchema_New<PRCSchema_TESS_3D_Wire>();
  // Three points and no faces. The different point count, 3 against 5, is what tells the set's own
  // shape from those of its items below.
  const auto setTess = Tess({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 3, 6}, {}, true);
  const auto part =
      PartDefinition("p", {PolyBrep(Triangle()), Set(setTess, {Brep(Triangle()), Brep(wire), PolyBrep(nullptr)}),
                           PRCSchema_New<PRCSchema_RI_PointSet>(), nullptr});
  const ModelData_Model model = Transfer(ModelOf(Occurrence("r", part)));
  const Handle(ModelData_Part) host = Children(Root(model))[0]->Part();
  ASSERT_FALSE(host.IsNull());
  // Providers are registered as their items are left: the poly B-rep model's, the B-rep model's inside
  // the set, the set's own, then the point set's (empty); items without a tessellation feed nothing, and
  // a B-rep model's walk reaches no wire tessellation.
  const auto& shapes = host->Representations().at(0).Get();
  // Counted by item: one for the poly B-rep model, one for the B-rep model with the triangle, none
  // for the wire and the null tessellation, one for the set itself, one for the point set and none
  // for the null item.
  ASSERT_EQ(shapes.Size(), 4u);
  EXPECT_EQ(ModelData_IndexedTriangleSet(shapes[0]).NumberOfPoints(), 5u);
  EXPECT_EQ(ModelData_IndexedTriangleSet(shapes[1]).NumberOfPoints(), 5u);
  EXPECT_EQ(ModelData_IndexedTriangleSet(shapes[2]).NumberOfPoints(), 3u);
  // The null check comes first: it shows that the shape is a point set, and the next line that
  // this set has no points.
  ASSERT_FALSE(ModelData_PointSet(shapes[3]).IsNull());
  EXPECT_TRUE(ModelData_PointSet(shapes[3]).IsEmpty());
}

// An empty point set counts as a shape beside others in the previous test, but a part that holds
// nothing else is dropped. The occurrence remains in either case, as an assembly without
// instances.
TEST(ModelGenParts, PartsWithoutShapesAreDropped)
{
  const auto wire = PRCSchema_New<PRCSchema_TESS_3D_Wire>();
  const auto noContent = PRCSchema_New<PRCSchema_RI_PolyBrepModel>();
  const auto noBase = PolyBrep(Triangle());
  // The base holds an item's name and graphics. Without it the geometry still converts, and the
  // mesh just has no appearance.
  Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_PolyBrepModel>(noBase).content).base = nullptr;
  const auto root = Occurrence("r", nullptr,
                               {Occurrence("wire", PartDefinition("w", {Brep(wire)})),
                                Occurrence("points", PartDefinition("s", {PRCSchema_New<PRCSchema_RI_PointSet>()})),
                                Occurrence("nothing", PartDefinition("n", {noContent})),
                                Occurrence("unstyled", PartDefinition("u", {noBase}))});
  const ModelData_Model model = Transfer(ModelOf(root));
  const auto& sons = Children(Root(model));
  ASSERT_EQ(sons.size(), 4u);
  EXPECT_EQ(Children(sons[0]).size(), 0u);
  EXPECT_EQ(Children(sons[1]).size(), 0u);
  EXPECT_EQ(Children(sons[2]).size(), 0u);
  ASSERT_EQ(Children(sons[3]).size(), 1u);
  const ModelData_IndexedTriangleSet set = Mesh(Children(sons[3])[0]->Part());
  EXPECT_EQ(set.NumberOfTriangles(), 1u);
  EXPECT_FALSE(set.HasAppearance());
}

// Occurrence placements end up on instances, but local coordinate systems are applied to the
// points of the mesh itself, so the test reads them back from point 4.
TEST(ModelGenParts, LocalCoordinateSystemsPlaceItems)
{
  // Systems 1 (shift x by 10) and 2 (shift y by 100) of the globals; 3 is not a coordinate system.
  const std::vector<PRCSchema_Handle> systems = {
      CoordinateSystem(Translation(10, 0, 0)),
      CoordinateSystem(Cartesian(0x08, [](PRCSchema_Transformation3D& op) { op.scale = 2; })), Vec(1, 1, 1)};
  struct Case {
    const char* what;
    // The item's last argument picks a system counting from 1, and 0 means none. With three
    // entries in the list, 4 is out of range and 3 names a vector; both leave the points where
    // they are.
    PRCSchema_Handle item;
    gp_XYZ point4; // (2, 2, 2) placed; the occurrence's unit of 3 scales nothing
  };
  // The second system scales by 2. For the set with system 2 and its item with system 1, the
  // item's shift comes first: (2, 2, 2) becomes (12, 2, 2), then (24, 4, 4). In the opposite order
  // the result would be (14, 4, 4).
  const Case cases[] = {
      {"none", PolyBrep(Triangle(), {}, 0), gp_XYZ(2, 2, 2)},
      {"first system", PolyBrep(Triangle(), {}, 1), gp_XYZ(12, 2, 2)},
      {"past the list", PolyBrep(Triangle(), {}, 4), gp_XYZ(2, 2, 2)},
      {"not a coordinate system", PolyBrep(Triangle(), {}, 3), gp_XYZ(2, 2, 2)},
      {"set and item compose as L_set · L_item", Set(nullptr, {Brep(Triangle(), {}, 1)}, 2), gp_XYZ(24, 4, 4)},
      {"set's system alone", Set(nullptr, {Brep(Triangle())}, 1), gp_XYZ(12, 2, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto part = PartDefinition("p", {c.item});
    const ModelData_Model model =
        Transfer(ModelOf(Occurrence("r", part, {}, Translation(0, 0, 0), 3), {part}, systems));
    EXPECT_TRUE(Mesh(Children(Root(model))[0]->Part()).Point(4).IsEqual(c.point4, 1e-12))
        << Mesh(Children(Root(model))[0]->Part()).Point(4).X();
  }
}

// Both items ask for system 1, but the two file structures define it differently. Looking it up in
// the wrong structure would put both meshes at the same place.
TEST(ModelGenParts, SystemsAreThoseOfThePartsOwnFileStructure)
{
  const auto first = PartDefinition("first", {PolyBrep(Triangle(), {}, 1)});
  const auto second = PartDefinition("second", {PolyBrep(Triangle(), {}, 1)});
  auto prc = ModelOf(Occurrence("a", first), {first}, {CoordinateSystem(Translation(10, 0, 0))});
  const auto other = ModelOf(Occurrence("b", second), {second}, {CoordinateSystem(Translation(0, 10, 0))});
  // One model with two file structures: each contributes a root, in the order of the structures.
  prc->file_structures.push_back(other->file_structures[0]);
  const ModelData_Model model = Transfer(prc);
  ASSERT_EQ(model.NumberOfRoots(), 2u);
  const auto a = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  const auto b = Handle(ModelData_Instance)::DownCast(model.Roots()[1]);
  EXPECT_TRUE(Mesh(Children(a)[0]->Part()).Point(0).IsEqual(gp_XYZ(10, 0, 0), 1e-12));
  EXPECT_TRUE(Mesh(Children(b)[0]->Part()).Point(0).IsEqual(gp_XYZ(0, 10, 0), 1e-12));
}

TEST(ModelGenPrototypes, WhatAnOccurrenceLacksComesFromTheFirstPrototypeThatHasIt)
{
  const auto part = MeshPart("bolt");
  const auto leaf = Occurrence("leaf");
  // The far prototype has everything; the near one only a location, which replaces the far one's.
  const auto far = Occurrence("far", part, {leaf}, Translation(5, 0, 0), 10);
  const auto near = Occurrence("near", nullptr, {}, Translation(0, 3, 0));
  Mut<PRCSchema_ASM_ProductOccurrence>(near).prototype = far;
  const auto placed = Occurrence("placed");
  Mut<PRCSchema_ASM_ProductOccurrence>(placed).prototype = near;

  // Resolved along placed, near, far. "placed" has nothing of its own, "near" supplies the
  // location, and part and sons are found only at "far".
  const PRCModelG_OccurrenceContent content =
      PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(placed));
  EXPECT_EQ(content.part, part);
  ASSERT_TRUE(content.sons);
  EXPECT_EQ(content.sons->front(), leaf);
  // placed_by points to the occurrence whose location is used, which need not be the one being
  // resolved.
  EXPECT_EQ(content.placed_by, PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(near));

  const ModelData_Model model = Transfer(ModelOf(Occurrence("root", nullptr, {placed})));
  const auto& sons = Children(Root(model));
  ASSERT_EQ(sons.size(), 1u);
  // The name is not taken from the prototype.
  EXPECT_EQ(Name(sons[0]), "placed");
  // The nearest location replaces the farther one; composing the two would give (5, 3, 0).
  EXPECT_TRUE(sons[0]->Transformation().TranslationPart().IsEqual(gp_XYZ(0, 3, 0), 0));
  const auto& below = Children(sons[0]);
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(Name(below[0]->Part()), "bolt");
  EXPECT_EQ(Name(below[1]), "leaf");

  // An occurrence's own part, sons and location win over its prototype's.
  const auto own = Occurrence("own", MeshPart("nut"), {Occurrence("x")}, Translation(1, 1, 1));
  Mut<PRCSchema_ASM_ProductOccurrence>(own).prototype = far;
  const PRCModelG_OccurrenceContent mine =
      PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(own));
  EXPECT_NE(mine.part, part);
  EXPECT_NE(mine.sons->front(), leaf);
  EXPECT_EQ(mine.placed_by, PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(own));

  for (const auto& o : {near, placed, own}) {
    Mut<PRCSchema_ASM_ProductOccurrence>(o).prototype.reset();
  }
}

TEST(ModelGenPrototypes, ExternalDataGivesPartAndSonsButNeverItsLocation)
{
  const auto part = MeshPart("pump");
  const auto external = Occurrence("external", part, {Occurrence("inner")}, Translation(9, 9, 9));
  const auto user = Occurrence("user");
  Mut<PRCSchema_ASM_ProductOccurrence>(user).external_data = external;
  const PRCModelG_OccurrenceContent content =
      PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(user));
  EXPECT_EQ(content.part, part);
  ASSERT_TRUE(content.sons);
  // Null means that no location applies. The external occurrence does have one, (9, 9, 9), and it
  // must not show up here.
  EXPECT_EQ(content.placed_by, nullptr);

  // A prototype's part comes before the external data's; the sons the chain lacks still come from it.
  const auto prototype = Occurrence("prototype", MeshPart("valve"));
  Mut<PRCSchema_ASM_ProductOccurrence>(user).prototype = prototype;
  const PRCModelG_OccurrenceContent both =
      PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(user));
  EXPECT_NE(both.part, part);
  // Compares addresses: the result points at the external occurrence's own list of sons and holds
  // no copy, so it is valid only as long as that occurrence is.
  EXPECT_EQ(both.sons, &PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(external)->sons);

  // A chain that loops, or longer than the bound, ends without finding anything more.
  const auto a = Occurrence("a");
  const auto b = Occurrence("b");
  Mut<PRCSchema_ASM_ProductOccurrence>(a).prototype = b;
  Mut<PRCSchema_ASM_ProductOccurrence>(b).prototype = a;
  const PRCModelG_OccurrenceContent loop =
      PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(a));
  EXPECT_FALSE(loop.part);
  EXPECT_FALSE(loop.sons);
  std::vector<PRCSchema_Handle> chain{Occurrence("0")};
  // Only the last occurrence of the chain has the part. From chain[0] it is MaxPrototypeChain
  // links away and out of reach; from chain[1] it is one link nearer and found. The bound
  // therefore counts the occurrences looked at, including the starting one.
  for (std::size_t i = 1; i <= MaxPrototypeChain; ++i) {
    chain.push_back(Occurrence(std::to_string(i), i == MaxPrototypeChain ? part : PRCSchema_Handle()));
    Mut<PRCSchema_ASM_ProductOccurrence>(chain[i - 1]).prototype = chain[i];
  }
  EXPECT_FALSE(PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(chain[0])).part);
  EXPECT_TRUE(PRCModelG_ResolveOccurrence(*PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(chain[1])).part);

  // "a" and "b" hold each other, and dropping one of the two links is enough to let both go.
  Mut<PRCSchema_ASM_ProductOccurrence>(a).prototype.reset();
  Mut<PRCSchema_ASM_ProductOccurrence>(user).prototype.reset();
  Mut<PRCSchema_ASM_ProductOccurrence>(user).external_data.reset();
}

TEST(ModelGenNames, NamesAreUtf8AndIllFormedBytesBecomeReplacementCharacters)
{
  // "Gehäuse", then a lone continuation byte, then a truncated three-byte sequence before "x".
  const ModelData_Model model = Transfer(ModelOf(Occurrence("Geh\xC3\xA4use\x80 \xE2\x82x")));
  const TCollection_ExtendedString& name = Root(model)->Name();
  // Each ill-formed sequence gives one replacement character, not one per byte: E2 82 becomes a
  // single U+FFFD, and the "x" that cut it short is kept. The 13 bytes of input give 11
  // characters.
  const std::u16string expected = u"Geh\u00E4use\uFFFD \uFFFDx";
  ASSERT_EQ(name.Length(), static_cast<int>(expected.size()));
  for (int i = 0; i < name.Length(); ++i) {
    EXPECT_EQ(static_cast<char16_t>(name.Value(i + 1)), expected[static_cast<std::size_t>(i)]) << i;
  }
}

// Graphics behaviour bits of an entity's base.
void SetBehaviour(const PRCSchema_Handle& base, std::uint16_t bits)
{
  // The 16-bit mask is stored in two bytes, the low one in behaviour_1 and the high one in
  // behaviour_2; 0x0102 would be stored as 0x02 and 0x01.
  Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).behaviour_1 = static_cast<std::uint8_t>(bits & 0xFF);
  Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).behaviour_2 = static_cast<std::uint8_t>(bits >> 8);
}

// Works for poly B-rep items only, because of the cast. The reference leads into the item's
// content, so the item has to stay alive.
const PRCSchema_Handle& ItemBase(const PRCSchema_Handle& item)
{
  return Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_PolyBrepModel>(item).content).base;
}

TEST(ModelGenHidden, HiddenAndRemovedElementsAreLeftOutOnlyWhenAsked)
{
  namespace B = PRCModelG_Behaviour;
  const auto shownItem = PolyBrep(Triangle());
  const auto hiddenItem = PolyBrep(Triangle());
  const auto part = PartDefinition("part", {shownItem, hiddenItem});
  const auto shown = Occurrence("shown", part);
  const auto hidden = Occurrence("hidden", MeshPart("h"));
  const auto removed = Occurrence("removed", MeshPart("r"));
  // A father that hides imposes it on a son that has no show-inheritance bit of its own.
  const auto hiddenSon = Occurrence("son of hiding", MeshPart("s"));
  const auto ownShow = Occurrence("keeps its show", MeshPart("k"));
  const auto hiding = Occurrence("hiding", nullptr, {hiddenSon, ownShow});
  const auto root = Occurrence("root", nullptr, {shown, hidden, removed, hiding});
  for (const auto& o : {root, shown, hiddenSon}) {
    SetBehaviour(Mut<PRCSchema_ASM_ProductOccurrence>(o).base, B::Show);
  }
  // This son's own bits would show it in spite of its father. It is still absent from the filtered
  // model, because its father's whole branch is left out.
  SetBehaviour(Mut<PRCSchema_ASM_ProductOccurrence>(ownShow).base, B::Show | B::SonHeritShow);
  SetBehaviour(Mut<PRCSchema_ASM_ProductOccurrence>(hidden).base, 0);
  // The Show bit is set here, so it is the Removed bit alone that takes this occurrence out.
  SetBehaviour(Mut<PRCSchema_ASM_ProductOccurrence>(removed).base, B::Show | B::Removed);
  SetBehaviour(Mut<PRCSchema_ASM_ProductOccurrence>(hiding).base, B::FatherHeritShow);
  SetBehaviour(Mut<PRCSchema_ASM_PartDefinition>(part).base, B::Show);
  SetBehaviour(ItemBase(shownItem), B::Show);
  SetBehaviour(ItemBase(hiddenItem), 0);

  auto names = [](const Base_Vector<Handle(ModelData_Instance)>& instances) {
    std::vector<std::string> out;
    for (const auto& i : instances) {
      out.push_back(Name(i));
    }
    return out;
  };
  {
    // By default everything is read.
    const ModelData_Model model = Transfer(ModelOf(root));
    EXPECT_EQ(names(Children(Root(model))), (std::vector<std::string>{"shown", "hidden", "removed", "hiding"}));
    EXPECT_EQ(Children(Children(Root(model))[0])[0]->Part()->Representations().at(0).Get().Size(), 2u);
  }
  ModelData_Model model;
  Base_ReaderParametersImpl parameters;
  // The helper Transfer always uses default parameters, under which hidden elements are read, so
  // this run calls the converter directly.
  parameters.SetReadHiddenElements(false);
  Base_ProgressStatus status;
  ASSERT_TRUE(PRCModelG_Transfer(ModelOf(root), model, status, parameters));
  ASSERT_TRUE(model.IsComplete());
  // "hiding" is hidden itself, and so is all below it.
  EXPECT_EQ(names(Children(Root(model))), std::vector<std::string>{"shown"});
  // Filtering reaches down to single items: the part stays, with one of its two shapes.
  EXPECT_EQ(Children(Children(Root(model))[0])[0]->Part()->Representations().at(0).Get().Size(), 1u);
}

// A node's own Show bit counts unless the state above carries one of the inheritance bits and the
// node has no SonHeritShow of its own; then the father's state is taken, whether shown or hidden.
TEST(ModelGenHidden, ShowBitsAreImposedThroughTheInheritanceBits)
{
  namespace B = PRCModelG_Behaviour;
  struct Case {
    std::uint16_t above;
    std::uint16_t node;
    bool shown;
  };
  const Case cases[] = {
      {B::Show, B::Show, true},
      {B::Show, 0, false},
      {B::FatherHeritShow, B::Show, false},                  // a hidden father imposes
      {B::SonHeritShow | B::Show, 0, true},                  // either inheritance bit imposes
      {B::FatherHeritShow, B::Show | B::SonHeritShow, true}, // a son bit keeps the son's own show
      {B::Show | B::FatherHeritShow, 0, true},               // a shown father imposes "shown"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "above " << c.above << ", node " << c.node);
    const auto above = Graphics("above");
    const auto node = Graphics("node");
    SetBehaviour(above, c.above);
    SetBehaviour(node, c.node);
    // Entering twice repeats the walk down the tree: the state after "above" is the one "node"
    // inherits from.
    const PRCModelG_GraphicsState state =
        PRCModelG_GraphicsState::Enter(PRCModelG_GraphicsState::Enter(PRCModelG_GraphicsState(), above), node);
    EXPECT_EQ(state.shown, c.shown);
  }
}

TEST(ModelGenTransfer, ModelsWithoutTreesAndProgressOverParts)
{
  ModelData_Model model;
  Base_ProgressStatus status;
  // A null model is refused with false, without an exception, and the target is not marked
  // complete.
  EXPECT_FALSE(PRCModelG_Transfer(nullptr, model, status, Base_ReaderParametersImpl()));
  EXPECT_FALSE(model.IsComplete());

  auto empty = std::make_shared<PRCBase_Model>();
  // Two default-constructed file structures hold no tree. The transfer still succeeds and
  // completes, only without roots.
  empty->file_structures.resize(2);
  EXPECT_TRUE(Transfer(empty).IsEmpty());

  // One unit per part definition of the first file structure's tree.
  const auto a = MeshPart("a");
  const auto b = MeshPart("b");
  std::vector<double> values;
  Base_ProgressStatus observed;
  // The status is handed to Transfer by value, so the values arrive only because a copy reports to
  // the callback registered on the original.
  observed.Register([&](double value) { values.push_back(value); });
  Transfer(ModelOf(Occurrence("r", nullptr, {Occurrence("x", a), Occurrence("y", b)}), {a, b}), observed);
  ASSERT_FALSE(values.empty());
  // With two part definitions the first one done is 1/2, or 50 percent. Both 50 and 100 are exact
  // as doubles, so plain equality is enough.
  EXPECT_NE(std::find(values.begin(), values.end(), 50.0), values.end());
  EXPECT_EQ(values.back(), 100.0);
}

} // namespace
} // namespace quarn::internal::test
