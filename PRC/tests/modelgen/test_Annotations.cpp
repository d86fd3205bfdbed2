// Markups, leaders, views and attributes of occurrences, parts and items into the host model, on
// entity trees built in the test: where each lands, what references resolve to, what views show,
// and what a broken tessellation costs.

#include "ModelGenTest_Entities.hxx"

#include <Base_ReaderParametersImpl.hxx>
#include <ModelData_AnnotationSummary.hxx>
#include <ModelData_Assembly.hxx>
#include <ModelData_IndexedTriangleSet.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Model.hxx>
#include <ModelData_Part.hxx>
#include <PRCModelG_Transfer.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_AttributeEntry.hxx>
#include <PRCSchema_AttributeKeyValue.hxx>
#include <PRCSchema_GRAPH_Camera.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_MISC_Attribute.hxx>
#include <PRCSchema_MISC_MarkupLinkedItem.hxx>
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>
#include <PRCSchema_MISC_ReferenceOnTopology.hxx>
#include <PRCSchema_MKP_AnnotationItem.hxx>
#include <PRCSchema_MKP_AnnotationSet.hxx>
#include <PRCSchema_MKP_Leader.hxx>
#include <PRCSchema_MKP_Markup.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>
#include <PRCSchema_TESS_Markup.hxx>
#include <QuarnTest_Helpers.hxx>

#include <TCollection_AsciiString.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

using Reference = ModelData_AnnotationReference;

// With '?' given as the replacement, each character outside ASCII becomes a question mark, so two
// names that differ only in such characters would compare equal. The returned std::string copies
// the buffer before the temporary that owns it goes away.
std::string Narrow(const TCollection_ExtendedString& text)
{
  return TCollection_AsciiString(text, '?').ToCString();
}

// A base with graphics named `name` whose entity has unique identifier `uid`.
PRCSchema_Handle Base(const std::string& name, std::uint32_t uid, std::uint16_t behaviour = 1)
{
  PRCSchema_Handle base = Graphics(name);
  auto& graphics = Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  // The identifier sits in the content that the base points to, not in the base itself. It is what
  // references built by Ref are matched against, so entities that a test refers to need distinct
  // values.
  Mut<PRCSchema_ContentPRCRefBase>(graphics.content).prc_unique_identifier = uid;
  // The 16 behaviour bits are stored as two bytes, low byte first: the default 1 gives behaviour_1
  // = 1 and behaviour_2 = 0. The lowest bit is the show bit, so passing 0 makes a hidden entity.
  graphics.behaviour_1 = static_cast<std::uint8_t>(behaviour & 0xFF);
  graphics.behaviour_2 = static_cast<std::uint8_t>(behaviour >> 8);
  return base;
}

// Names an entity of the same file structure by type and identifier. The tests pair 502 with
// markups, 503 with leaders, 204 with linked items and 505 with annotation sets. Nothing here
// checks that the target exists, which lets a test name a missing one on purpose.
PRCSchema_Handle Ref(std::uint32_t type, std::uint32_t uid)
{
  PRCSchema_Handle r = PRCSchema_New<PRCSchema_ReferenceUniqueIdentifier>();
  Mut<PRCSchema_ReferenceUniqueIdentifier>(r).type = type;
  Mut<PRCSchema_ReferenceUniqueIdentifier>(r).in_same_file_structure = true;
  Mut<PRCSchema_ReferenceUniqueIdentifier>(r).unique_identifier = uid;
  return r;
}

// Here `leaders` and `links` take references made by Ref, not the entities. The entities go into
// the lists of Markups, and a reference resolves only if its target is there. The tessellation
// index counts from 1 in the list given to Model, and 0 means no drawing.
PRCSchema_Handle Markup(const std::string& name, std::uint32_t uid, std::uint32_t tessellation,
                        std::vector<PRCSchema_Handle> leaders = {}, std::vector<PRCSchema_Handle> links = {})
{
  PRCSchema_Handle m = PRCSchema_New<PRCSchema_MKP_Markup>();
  auto& markup = Mut<PRCSchema_MKP_Markup>(m);
  markup.base = Base(name, uid);
  // Type 7 and sub-type 2 are fixed so that a test can check that both numbers arrive unchanged
  // and are not swapped.
  markup.type = 7;
  markup.sub_type = 2;
  markup.index_tessellation = tessellation;
  markup.leaders.assign(leaders.begin(), leaders.end());
  markup.linked_items.assign(links.begin(), links.end());
  return m;
}

// Leaders chain through the second reference: `next` names the following leader, and an empty
// handle ends the chain because the flag is taken from the handle itself. The tessellation index
// follows the same rule as in Markup.
PRCSchema_Handle Leader(const std::string& name, std::uint32_t uid, std::uint32_t tessellation,
                        const PRCSchema_Handle& next = {})
{
  PRCSchema_Handle l = PRCSchema_New<PRCSchema_MKP_Leader>();
  auto& leader = Mut<PRCSchema_MKP_Leader>(l);
  leader.base = Base(name, uid);
  leader.index_tessellation = tessellation;
  leader.has_second_reference = static_cast<bool>(next);
  leader.second_reference = next;
  return l;
}

// Builds the block that goes into the `markups` field of an occurrence or a part definition.
// Unlike the parameters of Markup, these lists hold the entities themselves, and the references in
// markups, leaders, views and annotation items are looked up among them.
PRCSchema_Handle Markups(std::vector<PRCSchema_Handle> markups, std::vector<PRCSchema_Handle> leaders = {},
                         std::vector<PRCSchema_Handle> linkedItems = {}, std::vector<PRCSchema_Handle> annotations = {})
{
  PRCSchema_Handle d = PRCSchema_New<PRCSchema_MarkupData>();
  auto& data = Mut<PRCSchema_MarkupData>(d);
  data.markups.assign(markups.begin(), markups.end());
  data.leaders.assign(leaders.begin(), leaders.end());
  data.linked_items.assign(linkedItems.begin(), linkedItems.end());
  data.annotation_entities.assign(annotations.begin(), annotations.end());
  return d;
}

// A markup tessellation drawing one line from (0, 0, 0) to (x, 0, 0).
PRCSchema_Handle Line(double x)
{
  PRCSchema_Handle content = PRCSchema_New<PRCSchema_ContentBaseTessData>();
  Mut<PRCSchema_ContentBaseTessData>(content).coordinates = {0, 0, 0, x, 0, 0};
  PRCSchema_Handle t = PRCSchema_New<PRCSchema_TESS_Markup>();
  Mut<PRCSchema_TESS_Markup>(t).content = content;
  // The 6 matches the six coordinates set above, two points of three numbers each. Changing the
  // number of points means changing both.
  Mut<PRCSchema_TESS_Markup>(t).codes = {0, 6};
  return t;
}

// A markup tessellation whose stream cannot be walked: a count with nothing to count.
PRCSchema_Handle Broken()
{
  PRCSchema_Handle t = Line(1);
  // The coordinates are still the six of Line(1), so a count of 60 runs past their end and the
  // decoder has to give up on the whole tessellation.
  Mut<PRCSchema_TESS_Markup>(t).codes = {0, 60};
  return t;
}

// Builds one titled attribute with a value per pair. With no pairs it is a title alone, which the
// transfer still turns into an entry, one without a value.
PRCSchema_Handle Attribute(const std::string& title, std::vector<std::pair<std::string, PRCSchema_Handle>> pairs)
{
  auto entry = [](const std::string& text) {
    PRCSchema_Handle e = PRCSchema_New<PRCSchema_AttributeEntry>();
    Mut<PRCSchema_AttributeEntry>(e).title = text.c_str();
    return e;
  };
  PRCSchema_Handle a = PRCSchema_New<PRCSchema_MISC_Attribute>();
  Mut<PRCSchema_MISC_Attribute>(a).title = entry(title);
  for (auto& [key, value] : pairs) {
    // The key is written into the value entity that the handle names, so each pair needs a value
    // of its own: one shared by two pairs would end up with the later key in both.
    Mut<PRCSchema_AttributeKeyValue>(value).key = entry(key);
    Mut<PRCSchema_MISC_Attribute>(a).values.push_back(value);
  }
  return a;
}

// The value type selects which field of the entity counts: 4 goes with the string, 2 with the
// double and 1 with the integer. It must agree with the field that is set. The key stays empty
// here because Attribute fills it in.
PRCSchema_Handle TextValue(const std::string& text)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_AttributeKeyValue>();
  Mut<PRCSchema_AttributeKeyValue>(v).value_type = 4;
  Mut<PRCSchema_AttributeKeyValue>(v).string_value = text.c_str();
  return v;
}

PRCSchema_Handle RealValue(double value)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_AttributeKeyValue>();
  Mut<PRCSchema_AttributeKeyValue>(v).value_type = 2;
  Mut<PRCSchema_AttributeKeyValue>(v).double_value = value;
  return v;
}

PRCSchema_Handle IntegerValue(std::int32_t value)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_AttributeKeyValue>();
  Mut<PRCSchema_AttributeKeyValue>(v).value_type = 1;
  Mut<PRCSchema_AttributeKeyValue>(v).integer_value = value;
  return v;
}

// Replaces the whole attribute list, so a second call on the same base drops what the first one
// added. The attributes live in the base, so a test that also swaps the base must do that first.
void AddAttributes(const PRCSchema_Handle& base, std::vector<PRCSchema_Handle> attributes)
{
  auto& content = Mut<PRCSchema_ContentPRCRefBase>(Mut<PRCSchema_ROOT_PRCBaseWithGraphics>(base).content);
  content.attributes.assign(attributes.begin(), attributes.end());
}

// A model whose tree lists `occurrences` and `parts`, whose root is the first occurrence, with the given
// markup tessellations and colours.
std::shared_ptr<PRCBase_Model> Model(std::vector<PRCSchema_Handle> occurrences, std::vector<PRCSchema_Handle> parts,
                                     std::vector<PRCSchema_Handle> tessellations,
                                     std::vector<PRCSchema_Handle> coordinateSystems = {})
{
  // The first occurrence is read without a check, so the list must not be empty. The tree is then
  // given the full list, which is how a test can include an occurrence, such as a prototype, that
  // is not below the root.
  auto model = ModelOf(occurrences.front(), parts, coordinateSystems);
  PRCBase_FileStructureRecord& record = model->file_structures.front();
  Mut<PRCSchema_ASM_FileStructureTree>(record.tree).product_occurrences.assign(occurrences.begin(), occurrences.end());
  record.tessellation_section = PRCSchema_New<PRCSchema_ASM_FileStructureTessellation>();
  // The order matters: a markup or leader names its tessellation by position in this list,
  // starting at 1.
  Mut<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section)
      .tessellations.assign(tessellations.begin(), tessellations.end());
  return model;
}

ModelData_Model Transfer(const std::shared_ptr<PRCBase_Model>& prc, double unitScale = 1)
{
  ModelData_Model model;
  Base_ReaderParametersImpl parameters;
  parameters.SetUnitScale(unitScale);
  Base_ProgressStatus status;
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns one. After a failed transfer the caller still gets the model
  // and must cope with what is in it.
  EXPECT_TRUE(PRCModelG_Transfer(prc, model, status, parameters));
  return model;
}

// Gives a null handle for an empty model, and also when the first root is not an instance, since
// DownCast yields null on a type mismatch. Only the first test checks for this; the others
// dereference the result directly.
Handle(ModelData_Instance) Root(const ModelData_Model& model)
{
  return model.IsEmpty() ? Handle(ModelData_Instance)() : Handle(ModelData_Instance)::DownCast(model.Roots()[0]);
}

// A small mesh item with a single triangulated face. The tests use it mainly to give a part a
// shape, because a definition without items does not become a part in the model.
PRCSchema_Handle MeshItem(std::vector<PRCSchema_Handle> attributes)
{
  PRCSchema_Handle item =
      PolyBrep(Tess(FivePoints(), {0, 3, 6}, {Face({PRCSchema_TESS_Face::KindTriangles, 0, {1}})}, true));
  AddAttributes(Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_PolyBrepModel>(item).content).base,
                attributes);
  return item;
}

// One occurrence carries everything, and the checks follow each thing to its place: attributes of
// the occurrence to the instance, its markups to the instance's assembly, attributes of the
// definition to the part, and those of the item and its set to the shape.
TEST(ModelGenAnnotations, OccurrenceMarkupsWithTheirLeadersAndLinksAndAttributesOfEveryKind)
{
  // The item the markup annotates, by its faces 3 and 4; its set gives it a material too.
  PRCSchema_Handle item = MeshItem({Attribute("LAYER", {{"", IntegerValue(2)}})});
  PRCSchema_Handle set = Set({}, {item});
  AddAttributes(Mut<PRCSchema_RepresentationItemContent>(Mut<PRCSchema_RI_Set>(set).content).base,
                {Attribute("Material", {{"", TextValue("Steel")}})});
  PRCSchema_Handle part = PartDefinition("bracket", {set});
  AddAttributes(Mut<PRCSchema_ASM_PartDefinition>(part).base, {Attribute("PartNo", {{"", TextValue("TT-3341")}})});

  PRCSchema_Handle root = Occurrence("root", part);
  // The base is replaced before the attributes are added, since they would be lost with the old
  // base. Identifier 1 is what the link's second reference names further down.
  Mut<PRCSchema_ASM_ProductOccurrence>(root).base = Base("root", 1);
  // Two attributes give three entries: Dimensions gives one per pair, each with the title as its
  // group, and Configuration, which has no pairs, gives one under its own title.
  AddAttributes(Mut<PRCSchema_ASM_ProductOccurrence>(root).base,
                {Attribute("Dimensions", {{"Height", RealValue(8)}, {"Count", IntegerValue(3)}}),
                 Attribute("Configuration", {})});

  PRCSchema_Handle topology = PRCSchema_New<PRCSchema_MISC_ReferenceOnTopology>();
  {
    auto& faces = Mut<PRCSchema_MISC_ReferenceOnTopology>(topology);
    faces.type = 256;
    faces.has_target = true;
    faces.in_same_file_structure = true;
    // The link is expected to keep this number and the face indexes as they are, so the checks
    // below compare 40 and {3, 4} rather than a resolved element.
    faces.unique_identifier = 40;
    faces.topology_indexes = {3, 4};
  }
  PRCSchema_Handle inOccurrence = PRCSchema_New<PRCSchema_MISC_ReferenceOnPRCBase>();
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(inOccurrence).type = 310;
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(inOccurrence).in_same_file_structure = true;
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(inOccurrence).unique_identifier = 1;
  PRCSchema_Handle linked = PRCSchema_New<PRCSchema_MISC_MarkupLinkedItem>();
  {
    // The first reference says what is annotated and the second in which occurrence. They come out
    // as the target and the occurrence of the transferred link.
    auto& link = Mut<PRCSchema_MISC_MarkupLinkedItem>(linked);
    link.base = Base("", 30);
    link.has_reference = true;
    link.reference = topology;
    link.has_second_reference = true;
    link.second_reference = inOccurrence;
  }
  // The markup names the first leader, which names the second: both are its leaders.
  PRCSchema_Handle markup = Markup("Datum A", 10, 1, {Ref(503, 20)}, {Ref(204, 30)});
  AddAttributes(Mut<PRCSchema_MKP_Markup>(markup).base, {Attribute("Type", {{"", TextValue("Datum")}})});
  // The markup names only leader 20. Leader 21 must be found by following the second reference of
  // 20, and its tessellation index 0 leaves it without a drawing.
  Mut<PRCSchema_ASM_ProductOccurrence>(root).markups =
      Markups({markup}, {Leader("first", 20, 2, Ref(503, 21)), Leader("second", 21, 0)}, {linked});

  const ModelData_Model model = Transfer(Model({root}, {part}, {Line(1), Line(2)}), 2.0);
  const Handle(ModelData_Instance) instance = Root(model);
  ASSERT_FALSE(instance.IsNull());
  const ModelData_Attributes& occurrence = instance->Attributes();
  ASSERT_EQ(occurrence.Size(), 3u);
  EXPECT_EQ(Narrow(occurrence.Entries()[0].name), "Height");
  EXPECT_EQ(Narrow(occurrence.Entries()[0].group), "Dimensions");
  EXPECT_EQ(occurrence.Entries()[0].value.RealValue(), 8);
  EXPECT_EQ(occurrence.Entries()[1].value.IntegerValue(), 3);
  EXPECT_EQ(Narrow(occurrence.Entries()[2].name), "Configuration"); // a title alone
  EXPECT_TRUE(occurrence.Entries()[2].value.IsNone());

  const Handle(ModelData_Assembly) assembly = instance->Assembly();
  ASSERT_EQ(assembly->Annotations().size(), 1u);
  // Attributes of an occurrence stay on the instance while its markups go to the assembly, so a
  // markup listed in both places would fail here.
  EXPECT_TRUE(instance->Annotations().empty());
  const Handle(ModelData_Annotation)& annotation = assembly->Annotations()[0];
  EXPECT_EQ(Narrow(annotation->Name()), "Datum A");
  EXPECT_EQ(annotation->Type(), 7u);
  EXPECT_EQ(annotation->SubType(), 2u);
  EXPECT_TRUE(annotation->IsShown());
  EXPECT_EQ(Narrow(annotation->Attributes().Entries()[0].value.TextValue()), "Datum");
  ASSERT_EQ(annotation->Drawing().NumberOfPolylines(), 1u);
  EXPECT_EQ(annotation->Drawing().Point(1).X(), 2); // the unit scale applies
  ASSERT_EQ(annotation->Leaders().size(), 2u);
  EXPECT_EQ(Narrow(annotation->Leaders()[0].name), "first");
  // Leader "first" uses tessellation 2, which is Line(2), so its end lies at 2 * 2 = 4.
  EXPECT_EQ(annotation->Leaders()[0].drawing.Point(1).X(), 4);
  EXPECT_EQ(annotation->Leaders()[0].end.kind, Reference::Kind::Leader);
  EXPECT_EQ(Narrow(annotation->Leaders()[1].name), "second");
  EXPECT_TRUE(annotation->Leaders()[1].drawing.IsEmpty());

  ASSERT_EQ(annotation->Links().size(), 1u);
  const ModelData_AnnotationLink& link = annotation->Links()[0];
  EXPECT_EQ(link.target.kind, Reference::Kind::Topology);
  EXPECT_EQ(link.target.unique_identifier, 40u);
  EXPECT_EQ(link.target.topology_indexes, (Base_Vector<std::uint32_t>{3, 4}));
  EXPECT_EQ(link.occurrence.kind, Reference::Kind::Occurrence);
  // Comparing pointers shows that identifier 1 was resolved to this very instance and not to a
  // copy of it.
  EXPECT_EQ(link.occurrence.element, instance.get());

  const Handle(ModelData_Part) bracket = assembly->Instances().at(0)->Part();
  ASSERT_FALSE(bracket.IsNull());
  EXPECT_EQ(Narrow(bracket->Attributes().Entries().at(0).value.TextValue()), "TT-3341");
  const ModelData_PolyShapeList& shapes = bracket->Representations().at(0).Get();
  ASSERT_EQ(shapes.Size(), 1u);
  const ModelData_Attributes& shape = shapes[0].Attributes();
  ASSERT_EQ(shape.Size(), 2u); // the item's own, then its set's
  EXPECT_EQ(Narrow(shape.Entries()[0].name), "LAYER");
  EXPECT_EQ(Narrow(shape.Entries()[1].value.TextValue()), "Steel");

  const ModelData_AnnotationSummary summary = ModelData_AnnotationSummary::Of(model);
  EXPECT_EQ(summary.annotations, 1u);
  EXPECT_EQ(summary.leaders, 2u);
  // One polyline comes from the markup and one from leader "first"; leader "second" draws nothing.
  EXPECT_EQ(summary.polylines, 2u);
  // The annotation's own attribute and the two on the shape are left out of this total.
  EXPECT_EQ(summary.attributes, 4u); // the instance's 3 and the part's 1
}

// Returns the scene display parameters that wrap the camera, which is what a view takes, and not
// the camera entity. Field of view and clipping distances are fixed, so the scaled values expected
// in the tests follow from 40, 30, -100 and 100.
PRCSchema_Handle Camera(const gp_XYZ& position, const gp_XYZ& target, const gp_XYZ& up, bool orthographic)
{
  PRCSchema_Handle c = PRCSchema_New<PRCSchema_GRAPH_Camera>();
  auto& camera = Mut<PRCSchema_GRAPH_Camera>(c);
  camera.orthographic = orthographic;
  camera.position = Vec(position.X(), position.Y(), position.Z());
  camera.look_at = Vec(target.X(), target.Y(), target.Z());
  camera.up = Vec(up.X(), up.Y(), up.Z());
  camera.x_field_of_view = 40;
  camera.y_field_of_view = 30;
  camera.z_near = -100;
  camera.z_far = 100;
  PRCSchema_Handle s = PRCSchema_New<PRCSchema_GRAPH_SceneDisplayParameters>();
  Mut<PRCSchema_GRAPH_SceneDisplayParameters>(s).has_camera = true;
  Mut<PRCSchema_GRAPH_SceneDisplayParameters>(s).camera = c;
  return s;
}

// An empty `scene` makes a view without a camera. Annotations and linked items are given as
// references. All views share identifier 0, which is harmless here because no reference in these
// tests names a view.
PRCSchema_Handle View(const std::string& name, const PRCSchema_Handle& scene, std::vector<PRCSchema_Handle> annotations,
                      std::vector<PRCSchema_Handle> linked = {}, bool isDefault = false)
{
  PRCSchema_Handle v = PRCSchema_New<PRCSchema_MKP_View>();
  auto& view = Mut<PRCSchema_MKP_View>(v);
  view.base = Base(name, 0);
  view.has_scene_display_parameters = static_cast<bool>(scene);
  view.scene_display_parameters = scene;
  view.annotations.assign(annotations.begin(), annotations.end());
  view.linked_references.assign(linked.begin(), linked.end());
  view.view_flag_2 = isDefault;
  return v;
}

// Four views of one part cover the cases: nested annotation sets with a usable camera, a camera
// that gives no frame, a view with overrides and no annotation list, and a view whose only
// reference resolves to nothing.
TEST(ModelGenAnnotations, ViewsGiveCamerasAndWhatTheyShow)
{
  // A set holding an item that names the second markup, and a set in it naming the first through an item
  // too; a view of the outer set shows both, one of the inner set only the first.
  auto item = [](std::uint32_t uid, std::uint32_t markup) {
    PRCSchema_Handle i = PRCSchema_New<PRCSchema_MKP_AnnotationItem>();
    Mut<PRCSchema_MKP_AnnotationItem>(i).base = Base("", uid);
    Mut<PRCSchema_MKP_AnnotationItem>(i).markup = Ref(502, markup);
    return i;
  };
  auto set = [](std::uint32_t uid, std::vector<PRCSchema_Handle> entities) {
    PRCSchema_Handle s = PRCSchema_New<PRCSchema_MKP_AnnotationSet>();
    Mut<PRCSchema_MKP_AnnotationSet>(s).base = Base("", uid);
    Mut<PRCSchema_MKP_AnnotationSet>(s).entities.assign(entities.begin(), entities.end());
    return s;
  };
  PRCSchema_Handle inner = set(51, {item(52, 10)});
  // The item for markup 11 stands before the inner set, which leads to markup 10. Walking the set
  // in order therefore gives the second markup first, and the checks on the outer view rely on
  // that.
  PRCSchema_Handle outer = set(50, {item(53, 11), inner});

  // An exploded view's linked item: hidden in the view (its own graphics, show bit clear) and moved by
  // coordinate system 1.
  PRCSchema_Handle target = PRCSchema_New<PRCSchema_MISC_ReferenceOnPRCBase>();
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(target).type = 310;
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(target).in_same_file_structure = true;
  Mut<PRCSchema_MISC_ReferenceOnPRCBase>(target).unique_identifier = 1;
  PRCSchema_Handle moved = PRCSchema_New<PRCSchema_MISC_MarkupLinkedItem>();
  Mut<PRCSchema_MISC_MarkupLinkedItem>(moved).base = Base("", 60, 0);
  // Coordinate systems are counted from 1 like tessellations, so this is the single one passed to
  // Model. Its translation of 4 along X becomes 8 at unit scale 2.
  Mut<PRCSchema_MISC_MarkupLinkedItem>(moved).index_local_coordinate_system = 1;
  Mut<PRCSchema_MISC_MarkupLinkedItem>(moved).has_reference = true;
  Mut<PRCSchema_MISC_MarkupLinkedItem>(moved).reference = target;

  PRCSchema_Handle part = PartDefinition("part", {MeshItem({})});
  // Only the outer set is listed, and the inner one is held inside it. The view "Inner" names set
  // 51 directly, so nested sets must be found by identifier too.
  Mut<PRCSchema_ASM_PartDefinition>(part).markups =
      Markups({Markup("first", 10, 1), Markup("second", 11, 1)}, {}, {moved}, {outer});
  Mut<PRCSchema_ASM_PartDefinition>(part).views = {
      View("Outer", Camera({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, true), {Ref(505, 50)}, {}, true),
      View("Inner", Camera({0, 0, 10}, {0, 0, 0}, {0, 0, 1}, false), {Ref(505, 51)}),
      View("Exploded", {}, {}, {Ref(204, 60)}), View("Unknown", {}, {Ref(505, 99)})};
  PRCSchema_Handle filter = PRCSchema_New<PRCSchema_ASM_Filter>();
  Mut<PRCSchema_ASM_Filter>(filter).is_active = true;
  Mut<PRCSchema_ASM_Filter>(filter).layers_inclusive = true;
  Mut<PRCSchema_ASM_Filter>(filter).layer_indexes = {2, 5};
  PRCSchema_Handle inactive = PRCSchema_New<PRCSchema_ASM_Filter>();
  // Has to follow the assignment of the views, as it changes the first of them in place. The
  // second filter is never activated, and only the active one should reach the model.
  Mut<PRCSchema_MKP_View>(Mut<PRCSchema_ASM_PartDefinition>(part).views[0]).filters = {filter, inactive};

  PRCSchema_Handle root = Occurrence("root", part);
  // Gives the root the identifier 1 that the exploded view's linked item refers to; without it the
  // override would have no element.
  Mut<PRCSchema_ASM_ProductOccurrence>(root).base = Base("root", 1);
  const auto system = CoordinateSystem(Translation(4, 5, 6));
  // Created before the transfer so that the warnings it logs are captured.
  LogCapture log(3);
  const ModelData_Model model = Transfer(Model({root}, {part}, {Line(1)}, {system}), 2.0);

  const Handle(ModelData_Part) holder = Root(model)->Assembly()->Instances().at(0)->Part();
  ASSERT_EQ(holder->Annotations().size(), 2u);
  const auto& views = holder->Views();
  ASSERT_EQ(views.size(), 4u);

  const ModelData_View& outerView = *views[0];
  EXPECT_EQ(Narrow(outerView.Name()), "Outer");
  EXPECT_TRUE(outerView.IsDefault());
  EXPECT_TRUE(outerView.RestrictsAnnotations());
  ASSERT_EQ(outerView.Annotations().size(), 2u);
  EXPECT_EQ(outerView.Annotations()[0], holder->Annotations()[1]); // the set's members in order
  EXPECT_EQ(outerView.Annotations()[1], holder->Annotations()[0]);
  ASSERT_TRUE(outerView.Camera().has_value());
  const ModelData_Camera& camera = *outerView.Camera();
  EXPECT_TRUE(camera.orthographic);
  EXPECT_EQ(camera.position.Z(), 20); // lengths take the unit scale, orthographic sizes too
  // The camera is orthographic, so its field of view is a length and scales with the units: 30 * 2
  // = 60. The near distance likewise goes from -100 to -200.
  EXPECT_EQ(camera.y_field_of_view, 60);
  EXPECT_EQ(camera.z_near, -200);
  ASSERT_EQ(outerView.Filters().size(), 1u);
  EXPECT_EQ(outerView.Filters()[0].layers, (Base_Vector<std::uint32_t>{2, 5}));

  const ModelData_View& innerView = *views[1];
  ASSERT_EQ(innerView.Annotations().size(), 1u);
  EXPECT_EQ(innerView.Annotations()[0], holder->Annotations()[0]);
  EXPECT_FALSE(innerView.Camera().has_value()); // up along the view direction: no frame

  const ModelData_View& exploded = *views[2];
  // A view that lists no annotations puts no limit on them. That differs from the view "Unknown",
  // which has a list whose one reference finds nothing and so does limit them, to none.
  EXPECT_FALSE(exploded.RestrictsAnnotations());
  ASSERT_EQ(exploded.Overrides().size(), 1u);
  const ModelData_ViewOverride& override_ = exploded.Overrides()[0];
  EXPECT_EQ(override_.target.element, Root(model).get());
  // Both parts of an override are optional. Here the cleared show bit gives a value of false,
  // which is distinct from no value at all, and the coordinate system gives the placement.
  ASSERT_TRUE(override_.shown.has_value());
  EXPECT_FALSE(*override_.shown);
  ASSERT_TRUE(override_.placement.has_value());
  EXPECT_EQ(override_.placement->TranslationPart().X(), 8);

  // A view naming what does not exist shows nothing, as its list says.
  EXPECT_TRUE(views[3]->RestrictsAnnotations());
  EXPECT_TRUE(views[3]->Annotations().empty());

  bool warned = false;
  for (const Base_LogRecord& record : log.Records()) {
    // The one camera counted is that of the view "Inner". All records are searched, so the test
    // does not depend on the order of the messages or on how many others there are.
    warned = warned || record.message.ToUTF8().find("1 cameras") != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

TEST(ModelGenAnnotations, WhatAPartWithoutShapeOrAPrototypeHoldsIsDrawnWhereTheyStand)
{
  // A definition with markups and no item makes no part: its markups go to each assembly it stands
  // in. A prototype no occurrence of the tree is gives its markups to the occurrences of it.
  PRCSchema_Handle bare = PartDefinition("bare", {});
  Mut<PRCSchema_ASM_PartDefinition>(bare).markups = Markups({Markup("note", 10, 1)});
  // The prototype is listed in the tree but is not a child of the root, so it is not placed
  // itself. Its markup can only appear through "copy", which has no part or markups of its own.
  PRCSchema_Handle prototype = Occurrence("prototype", PartDefinition("meshed", {MeshItem({})}));
  Mut<PRCSchema_ASM_ProductOccurrence>(prototype).markups = Markups({Markup("callout", 11, 1)});
  PRCSchema_Handle copy = Occurrence("copy");
  Mut<PRCSchema_ASM_ProductOccurrence>(copy).prototype = prototype;
  PRCSchema_Handle a = Occurrence("a", bare);
  PRCSchema_Handle b = Occurrence("b", bare);
  PRCSchema_Handle root = Occurrence("root", {}, {a, b, copy});

  const ModelData_Model model = Transfer(Model({root, a, b, prototype, copy}, {bare}, {Line(1)}));
  const auto& children = Root(model)->Assembly()->Instances();
  ASSERT_EQ(children.size(), 3u);
  const Handle(ModelData_Assembly) first = children[0]->Assembly();
  const Handle(ModelData_Assembly) second = children[1]->Assembly();
  ASSERT_EQ(first->Annotations().size(), 1u);
  ASSERT_EQ(second->Annotations().size(), 1u);
  // The handles are equal, so the two assemblies share one object and a change to it would show in
  // both places.
  EXPECT_EQ(first->Annotations()[0], second->Annotations()[0]); // one annotation, drawn twice
  EXPECT_EQ(Narrow(first->Annotations()[0]->Name()), "note");
  const Handle(ModelData_Assembly) copied = children[2]->Assembly();
  ASSERT_EQ(copied->Annotations().size(), 1u);
  EXPECT_EQ(Narrow(copied->Annotations()[0]->Name()), "callout");
  // Distinct annotations are counted, not places: "note" stands in two assemblies but counts once,
  // and "callout" makes the second.
  EXPECT_EQ(ModelData_AnnotationSummary::Of(model).annotations, 2u);
}

// One good markup is followed by two kinds of failure, each occurring twice. Every markup must
// still give an annotation, and each kind must give a single warning that carries a count.
TEST(ModelGenAnnotations, AMarkupThatCannotBeDrawnKeepsItsAnnotationAndWarnsOnce)
{
  PRCSchema_Handle root = Occurrence("root", PartDefinition("part", {MeshItem({})}));
  // Two markups share the broken tessellation 2. Index 9 lies beyond the three tessellations in
  // the list, and index 3 exists but is a mesh, so these last two count as naming no markup
  // tessellation.
  Mut<PRCSchema_ASM_ProductOccurrence>(root).markups =
      Markups({Markup("fine", 10, 1), Markup("broken", 11, 2), Markup("also broken", 12, 2), Markup("elsewhere", 13, 9),
               Markup("a mesh", 14, 3)});
  LogCapture log(3);
  const ModelData_Model model = Transfer(Model({root}, {}, {Line(1), Broken(), Tess(FivePoints(), {0, 3, 6})}));

  const auto& annotations = Root(model)->Assembly()->Annotations();
  ASSERT_EQ(annotations.size(), 5u);
  EXPECT_FALSE(annotations[0]->Drawing().IsEmpty());
  // Starts at 1 because the first markup is the good one. The index is printed so that a failure
  // tells which case drew something.
  for (std::size_t i = 1; i < annotations.size(); ++i) {
    EXPECT_TRUE(annotations[i]->Drawing().IsEmpty()) << i;
  }
  std::vector<std::string> warnings;
  for (const Base_LogRecord& record : log.Records()) {
    warnings.push_back(record.message.ToUTF8());
  }
  // Fatal, because the lines below index into the list. The exact size also shows that nothing
  // else was captured during the transfer.
  ASSERT_EQ(warnings.size(), 2u);
  // The count is of markups affected: one broken tessellation named by two markups gives 2.
  EXPECT_NE(warnings[0].find("2 markup tessellations cannot be decoded"), std::string::npos) << warnings[0];
  // The quotes are part of the search text. They make it match the first failing markup only,
  // since in "also broken" a space and not a quote stands before the word.
  EXPECT_NE(warnings[0].find("\"broken\""), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("2 markups or leaders name no markup tessellation"), std::string::npos) << warnings[1];
}

} // namespace
} // namespace quarn::internal::test
