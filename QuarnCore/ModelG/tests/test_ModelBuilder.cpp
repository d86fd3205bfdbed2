/*
 * Exercises the model builder through hand-paired enter and leave calls and through a small
 * recursive driver that walks occurrence trees, then reads the resulting model back. The driver
 * keeps the handles it got from the builder in a map keyed by definition address, so a definition
 * met twice is entered again as the same element, with a false first-visit flag. The tests check
 * the tree, the builder's depth, and the cases where an element is refused or not attached. The
 * last test covers the end of an import, with and without cancellation.
 */
#include <Base_Exception.hxx>
#include <Base_Progress.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_ModelSummary.hxx>
#include <ModelG_ModelBuilder.hxx>
#include <ModelG_ReaderHelper.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// `element` must not be null, since it is dereferenced unchecked.
std::string NameOf(const Handle(ModelData_ElementTarget) & element)
{
  // The returned std::string copies the characters before the temporary TCollection_AsciiString
  // that owns them is destroyed.
  return TCollection_AsciiString(element->Name()).ToCString();
}

// Keeps the order and the repeats of the instance list, so one comparison checks both order and
// count.
std::vector<std::string> InstanceNames(const Handle(ModelData_Assembly) & assembly)
{
  std::vector<std::string> names;
  for (const auto& instance : assembly->Instances()) {
    names.push_back(NameOf(instance));
  }
  return names;
}

// A product structure as a reader meets it: occurrences with an optional part and sons, which may be
// shared or lead back to an ancestor.
struct PartDefinition {
  std::string name;
  // When false, the driver hands the builder a null handle in place of the part.
  bool hasMesh = true;
};

struct Occurrence {
  std::string name;
  const PartDefinition* part = nullptr;
  // Not owned. The driver uses these addresses as identities: the same pointer listed twice is one
  // shared son, while two equal occurrences at different addresses are two sons.
  std::vector<const Occurrence*> sons;
};

// Drives the builder as the PRC product structure conversion does: one instance per occurrence and one
// part per part definition, reused when met again; an occurrence met again is entered and left at once.
class Driver
{
public:
  explicit Driver(ModelG_ModelBuilder& builder) : myBuilder(builder) {}

  // Works depth first: the instance, its assembly, the part, then the sons. The part goes before
  // the sons, which is why it heads the assembly's instance list.
  void Visit(const Occurrence& occurrence)
  {
    auto found = myConverted.find(&occurrence);
    const bool isFirstVisit = found == myConverted.end();
    if (isFirstVisit) {
      // Recorded before the sons are visited, so a son that leads back to this occurrence finds
      // the entry and the recursion ends.
      found = myConverted.emplace(&occurrence, myBuilder.CreateInstance(occurrence.name.c_str())).first;
    }
    myBuilder.VisitEnterInstance(found->second, isFirstVisit);
    if (isFirstVisit) {
      myBuilder.VisitEnterAssembly(myBuilder.CreateAssembly(occurrence.name.c_str()), true);
      if (occurrence.part) {
        VisitPart(*occurrence.part);
      }
      for (const Occurrence* son : occurrence.sons) {
        Visit(*son);
      }
    }
    // On a first visit this leaves the assembly and the instance is current again, so the call
    // below leaves that too. On a repeat visit no assembly was entered: this already leaves the
    // instance, the parent's assembly is current, and the check keeps the instance call from
    // running.
    myBuilder.VisitLeave();
    if (!myBuilder.IsCurrentAssembly()) {
      myBuilder.VisitLeaveInstance();
    }
  }

private:
  void VisitPart(const PartDefinition& definition)
  {
    auto found = myConverted.find(&definition);
    const bool isFirstVisit = found == myConverted.end();
    if (isFirstVisit) {
      Handle(ModelData_ElementTarget) part = myBuilder.CreatePart(definition.name.c_str());
      if (definition.hasMesh) {
        ModelData_IndexedTriangleSet set;
        const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::int32_t indices[] = {0, 1, 2};
        // Three points and one index triple make one triangle per part, which the triangle count
        // in the first test relies on.
        set.AddCoordinates(points, 3, indices, 3);
        ModelData_PolyRepresentation representation;
        representation.Add(set);
        Handle(ModelData_Part)::DownCast(part)->AddRepresentation(representation);
      } else {
        part.Nullify(); // a part without shapes is dropped
      }
      // A dropped part is stored as a null handle, so its definition still counts as met and is
      // not created again.
      found = myConverted.emplace(&definition, part).first;
    }
    // Entered even when the handle is null, so that the leave below has its match.
    myBuilder.VisitEnterPart(found->second, isFirstVisit);
    myBuilder.VisitLeavePart();
  }

  ModelG_ModelBuilder& myBuilder;
  // Holds both occurrences and part definitions. Neither type contains the other, so their
  // addresses cannot coincide. The definitions must stay in place for as long as the driver is
  // used.
  std::map<const void*, Handle(ModelData_ElementTarget)> myConverted;
};

TEST(ModelGModelBuilder, BuildsTheTreeOfAWalkWithSharedPartsAndSons)
{
  const PartDefinition left{"left"};
  const PartDefinition right{"right"};
  Occurrence s1{"s1", &right, {}};
  Occurrence s2{"s2", &left, {}};
  // `s1` is listed twice and `left` is used by both root and s2, so a shared occurrence and a
  // shared part are both covered.
  Occurrence root{"root", &left, {&s1, &s2, &s1}};

  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  Driver(builder).Visit(root);
  // A depth of zero shows that each enter of the walk was matched by a leave.
  EXPECT_EQ(builder.Depth(), 0u);

  ASSERT_EQ(model.NumberOfRoots(), 1u);
  const auto rootInstance = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  ASSERT_FALSE(rootInstance.IsNull());
  EXPECT_EQ(NameOf(rootInstance), "root");
  EXPECT_TRUE(rootInstance->Transformation().IsIdentity());
  const auto rootAssembly = rootInstance->Assembly();
  ASSERT_FALSE(rootAssembly.IsNull());
  EXPECT_EQ(NameOf(rootAssembly), "root");
  // The part comes first, as an instance named after it; the shared son stands twice.
  EXPECT_EQ(InstanceNames(rootAssembly), (std::vector<std::string>{"left", "s1", "s2", "s1"}));
  const auto& children = rootAssembly->Instances();
  // Equal handles: the shared son is one instance object standing in two places, not a copy.
  EXPECT_EQ(children[1], children[3]);
  EXPECT_TRUE(children[0]->Transformation().IsIdentity());
  const auto leftPart = children[0]->Part();
  ASSERT_FALSE(leftPart.IsNull());
  EXPECT_EQ(NameOf(leftPart), "left");

  const auto s1Assembly = children[1]->Assembly();
  ASSERT_FALSE(s1Assembly.IsNull());
  EXPECT_EQ(InstanceNames(s1Assembly), (std::vector<std::string>{"right"}));
  const auto s2Assembly = children[2]->Assembly();
  ASSERT_FALSE(s2Assembly.IsNull());
  ASSERT_EQ(s2Assembly->NumberOfInstances(), 1u);
  // Both uses of the part definition "left" reference one part, through two instances.
  EXPECT_EQ(s2Assembly->Instances()[0]->Part(), leftPart);
  // Only the part is shared. Each use has an instance of its own, and with it its own
  // transformation.
  EXPECT_NE(s2Assembly->Instances()[0], children[0]);

  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  // Distinct instances are counted: s1 and the instance of `right` below it count once, though s1
  // stands twice. Counting places would give 8.
  EXPECT_EQ(summary.instances, 6u); // root, left, s1, right, s2, left in s2
  EXPECT_EQ(summary.assemblies, 3u);
  EXPECT_EQ(summary.parts, 2u);
  // One triangle for each of the two distinct parts. Counted by use it would be 4: `left` twice,
  // and `right` once under each place of s1.
  EXPECT_EQ(summary.triangles, 2u);
  ASSERT_EQ(summary.distinct_parts.size(), 2u);
  // `left` leads because the walk meets it before `right`.
  EXPECT_EQ(NameOf(summary.distinct_parts[0]), "left");
}

TEST(ModelGModelBuilder, DoesNotCloseACycleWhenASonIsAnAncestor)
{
  Occurrence root{"root", nullptr, {}};
  Occurrence child{"child", nullptr, {&root}};
  // The loop can only be closed here, since `child` needs the address of `root` first. The walk
  // then runs root, child, root again, and the third step is a repeat visit that enters and leaves
  // at once.
  root.sons = {&child};

  ModelData_Model model;
  {
    // This scope ends the builder before the result is examined, so the checks below rest on what
    // the model itself holds.
    ModelG_ModelBuilder builder(model);
    Driver(builder).Visit(root);
    EXPECT_EQ(builder.Depth(), 0u);
  }
  const auto rootInstance = Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
  ASSERT_FALSE(rootInstance.IsNull());
  const auto rootAssembly = rootInstance->Assembly();
  ASSERT_EQ(InstanceNames(rootAssembly), (std::vector<std::string>{"child"}));
  const auto childAssembly = rootAssembly->Instances()[0]->Assembly();
  ASSERT_FALSE(childAssembly.IsNull());
  // The reused "root" instance would lead back to the assembly being built: it is not attached, so the
  // elements form no reference cycle (the sanitizer build would report its leak) and a walk ends.
  EXPECT_EQ(childAssembly->NumberOfInstances(), 0u);
  const ModelData_ModelSummary summary = ModelData_ModelSummary::Of(model);
  EXPECT_EQ(summary.instances, 2u);
  EXPECT_EQ(summary.assemblies, 2u);
}

// The driver enters a null part inside the leaf's assembly. No instance may be made for it, yet it
// must take a level so that the leave calls still match.
TEST(ModelGModelBuilder, APartWithoutShapesAddsNothingAndKeepsTheWalkPaired)
{
  const PartDefinition empty{"empty", false};
  Occurrence leaf{"leaf", &empty, {}};
  Occurrence root{"root", nullptr, {&leaf}};
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  Driver(builder).Visit(root);
  EXPECT_EQ(builder.Depth(), 0u);
  const auto leafAssembly =
      Handle(ModelData_Instance)::DownCast(model.Roots()[0])->Assembly()->Instances()[0]->Assembly();
  ASSERT_FALSE(leafAssembly.IsNull());
  EXPECT_EQ(leafAssembly->NumberOfInstances(), 0u);
}

// Enters each kind of element at the three places where it can stand: at the root, in an assembly
// and in an instance. The expected lists at the end follow the order of the calls.
TEST(ModelGModelBuilder, AttachesEachKindByTheCurrentElement)
{
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  const Handle(ModelData_ElementTarget) instance = builder.CreateInstance("i");
  const Handle(ModelData_ElementTarget) assembly = builder.CreateAssembly("a");
  const Handle(ModelData_ElementTarget) part = builder.CreatePart("p");
  EXPECT_FALSE(Handle(ModelData_Instance)::DownCast(instance).IsNull());
  EXPECT_FALSE(Handle(ModelData_Assembly)::DownCast(assembly).IsNull());
  EXPECT_FALSE(Handle(ModelData_Part)::DownCast(part).IsNull());
  EXPECT_EQ(NameOf(part), "p");

  // At the root level every kind becomes a root; an instance entered again stands twice.
  builder.VisitEnterInstance(instance, true);
  builder.VisitLeaveInstance();
  builder.VisitEnterInstance(instance, false);
  // The general leave works for an instance as well; it leaves whatever is current.
  builder.VisitLeave();
  builder.VisitEnterPart(part, true);
  builder.VisitLeavePart();
  builder.VisitEnterAssembly(assembly, true);
  EXPECT_TRUE(builder.IsCurrentAssembly());
  EXPECT_EQ(builder.CurrentElement(), assembly);

  // Inside an assembly, an assembly and a part get new instances named after them.
  const Handle(ModelData_ElementTarget) inner = builder.CreateAssembly("inner");
  builder.VisitEnterAssembly(inner, true);
  // One leave returns to the outer assembly: the instance made to hold `inner` is not a level of
  // its own.
  builder.VisitLeave();
  builder.VisitEnterPart(part, false);
  EXPECT_FALSE(builder.IsCurrentAssembly());
  builder.VisitLeavePart();

  // Inside an instance, an assembly or a part becomes its reference, the last one winning.
  const Handle(ModelData_ElementTarget) holder = builder.CreateInstance("holder");
  builder.VisitEnterInstance(holder, true);
  builder.VisitEnterPart(part, true);
  builder.VisitLeavePart();
  EXPECT_EQ(Handle(ModelData_Instance)::DownCast(holder)->Reference(), part);
  // `inner` already stands in the outer assembly. Entering it here replaces the part as the
  // reference of `holder` and adds nothing to the outer list.
  builder.VisitEnterAssembly(inner, false);
  builder.VisitLeave();
  builder.VisitLeaveInstance();
  EXPECT_EQ(Handle(ModelData_Instance)::DownCast(holder)->Reference(), inner);
  // Leaves the outer assembly, the only level still open.
  builder.VisitLeave();
  EXPECT_EQ(builder.Depth(), 0u);

  // `instance` twice, then `part` and `assembly`. `inner` and `holder` were entered below the root
  // level, so they are not among the roots.
  ASSERT_EQ(model.NumberOfRoots(), 4u);
  EXPECT_EQ(model.Roots()[0], instance);
  EXPECT_EQ(model.Roots()[1], instance);
  EXPECT_EQ(model.Roots()[2], part);
  EXPECT_EQ(model.Roots()[3], assembly);
  const auto a = Handle(ModelData_Assembly)::DownCast(assembly);
  EXPECT_EQ(InstanceNames(a), (std::vector<std::string>{"inner", "p", "holder"}));
  EXPECT_EQ(a->Instances()[0]->Reference(), inner);
  EXPECT_EQ(a->Instances()[1]->Reference(), part);
  EXPECT_TRUE(a->Instances()[1]->Transformation().IsIdentity());
}

TEST(ModelGModelBuilder, LeaveOperationsLeaveOnlyWhatTheyName)
{
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  // With nothing entered, each of the three leave calls does nothing and the depth stays at zero.
  builder.VisitLeave();
  builder.VisitLeaveInstance();
  builder.VisitLeavePart();
  EXPECT_EQ(builder.Depth(), 0u);
  EXPECT_FALSE(builder.IsCurrentAssembly());

  builder.VisitEnterAssembly(builder.CreateAssembly("a"), true);
  // The current element is an assembly, so the leaves named after an instance and a part keep it;
  // only the general leave or one of the matching kind goes up a level.
  builder.VisitLeaveInstance();
  builder.VisitLeavePart();
  EXPECT_EQ(builder.Depth(), 1u);
  builder.VisitEnterInstance(builder.CreateInstance("i"), true);
  builder.VisitLeavePart();
  EXPECT_EQ(builder.Depth(), 2u);
  builder.VisitLeaveInstance();
  EXPECT_TRUE(builder.IsCurrentAssembly());
  builder.VisitLeave();
  EXPECT_EQ(builder.Depth(), 0u);
}

TEST(ModelGModelBuilder, NullAndMismatchedHandlesAreEnteredAsNothing)
{
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  const Handle(ModelData_ElementTarget) part = builder.CreatePart("p");
  // The wrong kind of element still opens a level, with a null current element, so a caller need
  // not check its handles to keep its calls paired.
  builder.VisitEnterInstance(part, true); // not an instance
  EXPECT_TRUE(builder.CurrentElement().IsNull());
  builder.VisitEnterAssembly(Handle(ModelData_ElementTarget)(), true);
  // The kind of a level comes from the enter call and not from the element, so this holds even for
  // a null assembly.
  EXPECT_TRUE(builder.IsCurrentAssembly());
  // There is no real assembly to hold this instance and it does not become a root either, which is
  // why the model ends up empty.
  builder.VisitEnterInstance(builder.CreateInstance("lost"), true);
  builder.VisitLeaveInstance();
  builder.VisitLeave();
  // Leaves the level opened with the part: it was entered as an instance, so the instance leave
  // matches it. The depth has gone 3, 2, 1, 0.
  builder.VisitLeaveInstance();
  EXPECT_EQ(builder.Depth(), 0u);
  EXPECT_TRUE(model.IsEmpty());
}

TEST(ModelGModelBuilder, RefusesElementsWhereNoneCanStand)
{
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  builder.VisitEnterInstance(builder.CreateInstance("i"), true);
  // An instance cannot stand directly inside another one; an assembly has to come between them.
  EXPECT_THROW(builder.VisitEnterInstance(builder.CreateInstance("j"), true), Base_Exception);
  builder.VisitEnterPart(builder.CreatePart("p"), true);
  // Nothing can be entered below a part: a part, an assembly and an instance are each refused.
  EXPECT_THROW(builder.VisitEnterPart(builder.CreatePart("q"), true), Base_Exception);
  EXPECT_THROW(builder.VisitEnterAssembly(builder.CreateAssembly("a"), true), Base_Exception);
  EXPECT_THROW(builder.VisitEnterInstance(builder.CreateInstance("k"), true), Base_Exception);
  // The instance and the part `p` remain; the four refused calls opened no level.
  EXPECT_EQ(builder.Depth(), 2u);
}

TEST(ModelGModelBuilder, MakesTheInstancesOfItsRulesThroughItsFactory)
{
  class CountingBuilder : public ModelG_ModelBuilder
  {
  public:
    using ModelG_ModelBuilder::ModelG_ModelBuilder;
    // Counts the calls and leaves the work to the base class, so the builder gets a real instance
    // back.
    Handle(ModelData_ElementTarget) CreateInstance(const TCollection_ExtendedString& name) override
    {
      ++instances;
      return ModelG_ModelBuilder::CreateInstance(name);
    }
    int instances = 0;
  };
  ModelData_Model model;
  CountingBuilder builder(model);
  builder.VisitEnterAssembly(builder.CreateAssembly("a"), true);
  // The test never calls CreateInstance itself, so the count of 1 comes from the builder making
  // the instance that holds the part. The assembly, entered as a root, needs none.
  builder.VisitEnterPart(builder.CreatePart("p"), true);
  EXPECT_EQ(builder.instances, 1);
}

TEST(ModelGReaderHelper, FinalizeImportMarksACompleteImportAndChangesNothingElse)
{
  ModelData_Model model;
  ModelG_ModelBuilder builder(model);
  builder.VisitEnterAssembly(builder.CreateAssembly("empty"), true);
  builder.VisitLeave();
  Base_ProgressStatus status;
  EXPECT_FALSE(model.IsComplete());
  EXPECT_TRUE(ModelG_ReaderHelper::FinalizeImport(model, nullptr, status));
  EXPECT_TRUE(model.IsComplete());
  // Empty assemblies stay: what the file holds is the reader's to drop.
  EXPECT_EQ(model.NumberOfRoots(), 1u);

  ModelData_Model cancelled;
  // The same status is now cancelled and used on a fresh model, which shows that the mark is
  // withheld and not merely left from the import above.
  status.Cancel();
  EXPECT_FALSE(ModelG_ReaderHelper::FinalizeImport(cancelled, nullptr, status));
  EXPECT_FALSE(cancelled.IsComplete());
}

} // namespace
} // namespace quarn::internal::test
