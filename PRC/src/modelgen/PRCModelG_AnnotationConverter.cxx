/*
 * Turns the markups, leaders and views that PRC occurrences and part definitions hold into
 * annotations and views, and attaches them to the host elements. ConvertOccurrence and
 * ConvertPartDefinition convert a holder once, keep the result in myHolders and note which element
 * or annotation came from which entity. References are kept by type, identifier and file structure
 * at that stage, because they may name something converted later. Finish must therefore come after
 * those calls: it converts what only prototypes hold, then resolves links, views and filters. Data
 * that cannot be used is counted along the way and reported by Finish in a few warnings.
 */
#include <PRCModelG_AnnotationConverter.hxx>

#include <Base_Exception.hxx>
#include <Base_Logger.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_Appearance.hxx>
#include <PRCModelG_Attributes.hxx>
#include <PRCModelG_GraphicsState.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_Filter.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_CompressedUniqueId.hxx>
#include <PRCSchema_ContentPRCRefBase.hxx>
#include <PRCSchema_GRAPH_Camera.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_GRAPH_Style.hxx>
#include <PRCSchema_MISC_EntityReference.hxx>
#include <PRCSchema_MISC_MarkupLinkedItem.hxx>
#include <PRCSchema_MISC_ReferenceOnPRCBase.hxx>
#include <PRCSchema_MISC_ReferenceOnTopology.hxx>
#include <PRCSchema_MKP_AnnotationItem.hxx>
#include <PRCSchema_MKP_AnnotationReference.hxx>
#include <PRCSchema_MKP_AnnotationSet.hxx>
#include <PRCSchema_MKP_Leader.hxx>
#include <PRCSchema_MKP_Markup.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_MarkupData.hxx>
#include <PRCSchema_RI_CoordinateSystem.hxx>
#include <PRCSchema_ROOT_PRCBaseWithGraphics.hxx>
#include <PRCSchema_ReferenceUniqueIdentifier.hxx>
#include <PRCSchema_TESS_Markup.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <cmath>
#include <unordered_set>

namespace quarn::internal {

namespace {

using Reference = ModelData_AnnotationReference;
using PointerSet =
    std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>, Base_Allocator<const void*>>;

// These codes form the type half of the index keys: MarkupBase and Find must use the same code for
// a class, or its entities are indexed under keys that no lookup asks for.
constexpr std::uint32_t OccurrenceCode = 310;
constexpr std::uint32_t PartCode = 311;
constexpr std::uint32_t LinkedItemCode = 204;
constexpr std::uint32_t MarkupCode = 502;
constexpr std::uint32_t LeaderCode = 503;
constexpr std::uint32_t AnnotationItemCode = 504;
constexpr std::uint32_t AnnotationSetCode = 505;
constexpr std::uint32_t AnnotationReferenceCode = 506;

// The type fills the high 32 bits and the identifier the low 32, so equal identifiers of two types
// stay apart: type 502 with identifier 7 gives 502 * 2^32 + 7. The cast comes before the shift
// because shifting a 32-bit value by 32 is undefined.
std::uint64_t Key(std::uint32_t type, std::uint32_t uniqueIdentifier)
{
  return (static_cast<std::uint64_t>(type) << 32) | uniqueIdentifier;
}

// Null when the base is not one with graphics or its content is of another class. Such an entity
// gets an empty name and is left out of the index that Find builds, so no reference reaches it.
const PRCSchema_ContentPRCRefBase* ContentOf(const PRCSchema_Handle& base)
{
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  return graphics ? PRCSchema_As<PRCSchema_ContentPRCRefBase>(graphics->content) : nullptr;
}

TCollection_ExtendedString NameOf(const PRCSchema_Handle& base)
{
  const auto* content = ContentOf(base);
  return content ? PRCModelG_HostText(content->name) : TCollection_ExtendedString();
}

// The base with graphics of a markup entity and its type code; null for anything else.
const PRCSchema_Handle* MarkupBase(const PRCSchema_BaseEntity* entity, std::uint32_t& code)
{
  // A null entity fails all the casts and ends at the null return, with `code` untouched, so the
  // index walk can push list entries without testing them.
  if (const auto* markup = dynamic_cast<const PRCSchema_MKP_Markup*>(entity)) {
    code = MarkupCode;
    return &markup->base;
  }
  if (const auto* leader = dynamic_cast<const PRCSchema_MKP_Leader*>(entity)) {
    code = LeaderCode;
    return &leader->base;
  }
  if (const auto* item = dynamic_cast<const PRCSchema_MISC_MarkupLinkedItem*>(entity)) {
    code = LinkedItemCode;
    return &item->base;
  }
  if (const auto* annotation = dynamic_cast<const PRCSchema_MKP_AnnotationItem*>(entity)) {
    code = AnnotationItemCode;
    return &annotation->base;
  }
  if (const auto* set = dynamic_cast<const PRCSchema_MKP_AnnotationSet*>(entity)) {
    code = AnnotationSetCode;
    return &set->base;
  }
  if (const auto* reference = dynamic_cast<const PRCSchema_MKP_AnnotationReference*>(entity)) {
    code = AnnotationReferenceCode;
    return &reference->base;
  }
  return nullptr;
}

// Linked items, annotation items, annotation sets and annotation references come out as Unknown.
// They can still be looked up, since ReferenceOf keeps the raw type in source_type and Find goes
// by that.
Reference::Kind KindOf(std::uint32_t type)
{
  if (type == OccurrenceCode) {
    return Reference::Kind::Occurrence;
  }
  if (type == PartCode) {
    return Reference::Kind::Part;
  }
  if (type >= 232 && type <= 240) {
    return Reference::Kind::Item;
  }
  if (type == MarkupCode) {
    return Reference::Kind::Annotation;
  }
  if (type == LeaderCode) {
    return Reference::Kind::Leader;
  }
  return Reference::Kind::Unknown;
}

// Writes the identifier only for a reference into another file structure. Otherwise the field
// keeps its value, and RecordOf reads four zero words as the file structure of whatever holds the
// reference.
void SetFileStructure(Reference& reference, bool inSameFileStructure, const PRCSchema_Handle& id)
{
  if (inSameFileStructure) {
    return;
  }
  if (const auto* unique = PRCSchema_As<PRCSchema_CompressedUniqueId>(id)) {
    for (int i = 0; i < 4; ++i) {
      reference.file_structure[i] = unique->id[i];
    }
  }
}

// A reference as the source gives it: a reference by unique identifier, a reference on a PRC base or
// on topology, or an entity reference (of a filter) around one of them. Anything else names nothing.
Reference ReferenceOf(const PRCSchema_Handle& handle)
{
  Reference reference;
  if (const auto* unique = PRCSchema_As<PRCSchema_ReferenceUniqueIdentifier>(handle)) {
    reference.kind = KindOf(unique->type);
    reference.source_type = unique->type;
    reference.unique_identifier = unique->unique_identifier;
    SetFileStructure(reference, unique->in_same_file_structure, unique->file_structure);
  } else if (const auto* base = PRCSchema_As<PRCSchema_MISC_ReferenceOnPRCBase>(handle)) {
    reference.kind = KindOf(base->type);
    reference.source_type = base->type;
    reference.unique_identifier = base->unique_identifier;
    SetFileStructure(reference, base->in_same_file_structure, base->file_structure);
  } else if (const auto* topology = PRCSchema_As<PRCSchema_MISC_ReferenceOnTopology>(handle)) {
    // A topology reference without a target is returned as a default reference, as is a handle of
    // any class not tested here.
    if (topology->has_target) {
      reference.kind = Reference::Kind::Topology;
      reference.source_type = topology->type;
      reference.unique_identifier = topology->unique_identifier;
      SetFileStructure(reference, topology->in_same_file_structure, topology->file_structure);
      reference.body_index = topology->body_index;
      reference.topology_indexes.assign(topology->topology_indexes.begin(), topology->topology_indexes.end());
    }
  } else if (const auto* entity = PRCSchema_As<PRCSchema_MISC_EntityReference>(handle)) {
    if (entity->has_reference) {
      // The entity reference adds nothing of its own to the result: what it wraps is returned in
      // its place.
      return ReferenceOf(entity->reference);
    }
  }
  return reference;
}

// The colour a tessellation starts with: that of its entity's style, else black.
ModelData_Color StartColor(const PRCSchema_Handle& base)
{
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  const auto* style = graphics ? PRCSchema_As<PRCSchema_GRAPH_Style>(graphics->style) : nullptr;
  if (style) {
    if (const std::optional<ModelData_Color> color = PRCModelG_ColorOfStyle(*style)) {
      return *color;
    }
  }
  return ModelData_Color(0, 0, 0);
}

// The show bit as markups use it: one that takes its visibility from its holder (the father-inherit
// bit) is shown with it, since its holder is converted; behaviour bits all 0 (every markup of one writer,
// in a file with no view to show them) are read as shown. Removed is hidden.
bool IsShown(const PRCSchema_Handle& base)
{
  namespace B = PRCModelG_Behaviour;
  const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base);
  // A base without graphics carries no bits to judge by and counts as shown.
  const std::uint16_t bits = graphics ? graphics->Behaviour() : std::uint16_t(B::Show);
  // Tested before the show bits, so an entity with both Removed and Show set is hidden.
  if ((bits & B::Removed) != 0) {
    return false;
  }
  return bits == 0 || (bits & (B::Show | B::FatherHeritShow)) != 0;
}

// Returns false and leaves `vector` as it was when the handle holds no Vector3D, which lets
// ConvertView chain several calls and stop at the first that is absent.
bool Vector(const PRCSchema_Handle& handle, gp_XYZ& vector)
{
  const auto* v = PRCSchema_As<PRCSchema_Vector3D>(handle);
  if (!v) {
    return false;
  }
  vector.SetCoord(v->x, v->y, v->z);
  return true;
}

// Linked items and annotation entities alone do not count as content: Convert makes nothing from
// them, and Find reaches them through its own index whether or not their holder is converted.
bool HasContent(const PRCSchema_Handle& markups, const PRCSchema_HandleList& views)
{
  const auto* data = PRCSchema_As<PRCSchema_MarkupData>(markups);
  return !views.empty() || (data && (!data->markups.empty() || !data->leaders.empty()));
}

std::string Text(const TCollection_ExtendedString& text)
{
  return Base_UTF16String(text.ToExtString()).ToUTF8();
}

} // namespace

// Maps the address of each occurrence and part definition to the index of the file structure whose
// tree lists it; Convert needs that to know where a holder's identifiers and tessellation numbers
// count. Keys are addresses inside the model, so the model's entities must stay alive as long as
// the converter. Resources and indexes get one empty slot per file structure here and are filled
// on first use.
PRCModelG_AnnotationConverter::PRCModelG_AnnotationConverter(const PRCBase_Model& model, double lengthFactor)
    : myModel(model), myLengthFactor(lengthFactor)
{
  myResources.resize(model.file_structures.size());
  myIndexes.resize(model.file_structures.size());
  for (std::size_t record = 0; record < model.file_structures.size(); ++record) {
    const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(model.file_structures[record].tree);
    if (!tree) {
      continue;
    }
    for (const PRCSchema_Handle& occurrence : tree->product_occurrences) {
      if (occurrence) {
        myRecordOf.emplace(occurrence.get(), record);
      }
    }
    for (const PRCSchema_Handle& part : tree->part_definitions) {
      if (part) {
        myRecordOf.emplace(part.get(), record);
      }
    }
  }
}

PRCModelG_AnnotationConverter::~PRCModelG_AnnotationConverter() = default;

void PRCModelG_AnnotationConverter::Warn(const std::string& message) const
{
  Base_LogIfAccepted(3, Base_UTF16String(message.c_str()),
                     Base_LoggerLocationInfo(__FILE__, "PRCModelG_AnnotationConverter", __LINE__));
}

// Built from the file structure's globals at the first markup drawn from it, then shared by the
// later ones. `record` must be a valid index into the model's file structures.
const PRCModelG_MarkupResources& PRCModelG_AnnotationConverter::Resources(std::size_t record)
{
  if (!myResources[record]) {
    myResources[record] = Base_MakeUnique<PRCModelG_MarkupResources>(
        PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(myModel.file_structures[record].globals));
  }
  return *myResources[record];
}

// Looks an entity up by type and identifier within one file structure, and returns null when there
// is none. The first lookup in a file structure walks its whole tree to build the index; later
// ones only search it. Because the index covers all occurrences and parts, an entity can be found
// before, or without, its holder being converted. `record` must be valid, which holds for a result
// of RecordOf.
const PRCSchema_BaseEntity* PRCModelG_AnnotationConverter::Find(std::size_t record, std::uint32_t type,
                                                                std::uint32_t uniqueIdentifier)
{
  if (!myIndexes[record]) {
    auto index = Base_MakeUnique<UidMap>();
    // The first entity added under a key keeps it: emplace does not replace an entry, so a later
    // entity with the same type and identifier cannot be reached by reference.
    auto add = [&](std::uint32_t code, const PRCSchema_Handle& base, const PRCSchema_BaseEntity* entity) {
      if (const auto* content = ContentOf(base)) {
        index->emplace(Key(code, content->prc_unique_identifier), entity);
      }
    };
    // Annotation sets hold their members embedded: walked with a stack of their own, not by recursion.
    Base_Vector<const PRCSchema_BaseEntity*> pending;
    // The four lists go onto the shared stack, which the loop below empties before returning, so
    // the next holder starts with an empty one.
    auto addMarkups = [&](const PRCSchema_Handle& markups) {
      const auto* data = PRCSchema_As<PRCSchema_MarkupData>(markups);
      if (!data) {
        return;
      }
      for (const PRCSchema_HandleList* list :
           {&data->linked_items, &data->leaders, &data->markups, &data->annotation_entities}) {
        for (const PRCSchema_Handle& entry : *list) {
          pending.push_back(entry.get());
        }
      }
      while (!pending.empty()) {
        const PRCSchema_BaseEntity* entity = pending.back();
        pending.pop_back();
        std::uint32_t code = 0;
        if (const PRCSchema_Handle* base = MarkupBase(entity, code)) {
          add(code, *base, entity);
        }
        // A set is indexed itself, just above, and its members follow through the stack. A set
        // inside a set is therefore indexed with its own members too.
        if (const auto* set = dynamic_cast<const PRCSchema_MKP_AnnotationSet*>(entity)) {
          for (const PRCSchema_Handle& member : set->entities) {
            pending.push_back(member.get());
          }
        }
      }
    };
    const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(myModel.file_structures[record].tree);
    if (tree) {
      for (const PRCSchema_Handle& handle : tree->product_occurrences) {
        if (const auto* occurrence = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(handle)) {
          add(OccurrenceCode, occurrence->base, occurrence);
          addMarkups(occurrence->markups);
        }
      }
      for (const PRCSchema_Handle& handle : tree->part_definitions) {
        if (const auto* part = PRCSchema_As<PRCSchema_ASM_PartDefinition>(handle)) {
          add(PartCode, part->base, part);
          addMarkups(part->markups);
        }
      }
    }
    // Stored even when the file structure has no tree: the empty index then answers later lookups
    // with null and is not built again.
    myIndexes[record] = std::move(index);
  }
  const auto found = myIndexes[record]->find(Key(type, uniqueIdentifier));
  return found == myIndexes[record]->end() ? nullptr : found->second;
}

// Gives the index of the file structure a reference points into. `fallback` is the one holding the
// reference and is returned when the reference names no other.
std::optional<std::size_t> PRCModelG_AnnotationConverter::RecordOf(const Reference& reference,
                                                                   std::size_t fallback) const
{
  if (reference.file_structure == std::array<std::uint32_t, 4>{}) {
    return fallback;
  }
  for (std::size_t record = 0; record < myModel.file_structures.size(); ++record) {
    const std::uint32_t* id = myModel.file_structures[record].file_structure_id;
    if (std::equal(id, id + 4, reference.file_structure.begin())) {
      return record;
    }
  }
  // The reference names a file structure that the model does not hold. Callers treat this as
  // unresolved and do not try `fallback`, where the same identifier could belong to another
  // entity.
  return std::nullopt;
}

// Points the reference at the converted annotation or element, so it gives a result only for what
// has been converted by the time of the call. A reference that finds nothing keeps its type and
// identifier, and its element stays as it was. Leaders pass the test on the kind, yet neither map
// holds them, so a reference to a leader gets no element.
void PRCModelG_AnnotationConverter::Resolve(Reference& reference, std::size_t record)
{
  if (reference.kind == Reference::Kind::Unknown || reference.kind == Reference::Kind::Topology ||
      reference.kind == Reference::Kind::Item) {
    return; // items became parts of meshes, and topology is not kept: nothing to point at
  }
  const std::optional<std::size_t> at = RecordOf(reference, record);
  const PRCSchema_BaseEntity* entity = at ? Find(*at, reference.source_type, reference.unique_identifier) : nullptr;
  if (!entity) {
    return;
  }
  if (const auto annotation = myAnnotationOf.find(entity); annotation != myAnnotationOf.end()) {
    reference.element = annotation->second.get();
  } else if (const auto element = myElementOf.find(entity); element != myElementOf.end()) {
    reference.element = element->second;
  }
}

// Decodes the markup tessellation of one markup or leader into `drawing`. `record` must be the
// file structure of the entity drawn, not of the one that named it, since the index counts in that
// structure's tessellation section. `name` serves only the failure message.
void PRCModelG_AnnotationConverter::Draw(std::uint32_t index, std::size_t record, const PRCSchema_Handle& base,
                                         const TCollection_ExtendedString& name, ModelData_AnnotationDrawing& drawing)
{
  if (index == 0) {
    return; // draws nothing
  }
  const auto* section =
      PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(myModel.file_structures[record].tessellation_section);
  // The index is 1-based: with 3 tessellations, 1 reads element 0, 3 reads element 2, and 4 is
  // counted as missing. A tessellation of another class counts as missing as well.
  const auto* tessellation = section && index <= section->tessellations.size()
                                 ? PRCSchema_As<PRCSchema_TESS_Markup>(section->tessellations[index - 1])
                                 : nullptr;
  if (!tessellation) {
    ++myFigures.missing_tessellations;
    return;
  }
  // Decoding goes into local objects, so a tessellation that fails halfway leaves the caller's
  // drawing unchanged and adds nothing to the notes.
  ModelData_AnnotationDrawing decoded;
  PRCModelG_MarkupNotes notes;
  try {
    PRCModelG_DecodeMarkupTessellation(*tessellation, Resources(record), StartColor(base), myLengthFactor, decoded,
                                       notes, myBudget);
  } catch (const Base_Exception& error) {
    // PRCBase_Exception from the walk, or the drawing refusing more points than it can index.
    ++myFigures.failed_tessellations;
    // Only the first failure is kept in words. Finish reports it beside the total, so a file with
    // many bad tessellations gives one warning, and the markup itself is still converted, without
    // a drawing.
    if (myFirstFailure.empty()) {
      myFirstFailure = "\"" + Text(name) + "\": " + error.what();
    }
    return;
  }
  ++myFigures.tessellations;
  myNotes.Add(notes);
  drawing = std::move(decoded);
}

// Both ends are recorded as the source names them, without a lookup here. Convert reads the
// leader's ends itself to follow a chain.
ModelData_AnnotationLeader PRCModelG_AnnotationConverter::ConvertLeader(const PRCSchema_MKP_Leader& leader,
                                                                        std::size_t record)
{
  ModelData_AnnotationLeader result;
  result.name = NameOf(leader.base);
  Draw(leader.index_tessellation, record, leader.base, result.name, result.drawing);
  if (leader.has_first_reference) {
    result.start = ReferenceOf(leader.first_reference);
  }
  if (leader.has_second_reference) {
    result.end = ReferenceOf(leader.second_reference);
  }
  ++myFigures.leaders;
  return result;
}

// Builds the annotation with its attributes, drawing and links, but without leaders: Convert adds
// those, since it has to know which leaders were already taken. Link targets stay unresolved until
// Finish, as they may lie in a part or occurrence not yet converted.
Handle(ModelData_Annotation) PRCModelG_AnnotationConverter::ConvertMarkup(const PRCSchema_MKP_Markup& markup,
                                                                          std::size_t record)
{
  Handle(ModelData_Annotation) annotation = new ModelData_Annotation(NameOf(markup.base));
  annotation->SetType(markup.type, markup.sub_type);
  annotation->SetShown(IsShown(markup.base));
  PRCModelG_AddBaseAttributes(markup.base, annotation->ChangeAttributes());
  Draw(markup.index_tessellation, record, markup.base, annotation->Name(), annotation->ChangeDrawing());
  for (const PRCSchema_Handle& handle : markup.linked_items) {
    const Reference named = ReferenceOf(handle);
    // The type given by the reference is not consulted: its identifier is looked up among linked
    // items only. An item that is not found is counted and skipped, and the markup keeps its other
    // links.
    const std::optional<std::size_t> at = RecordOf(named, record);
    const auto* item =
        at ? dynamic_cast<const PRCSchema_MISC_MarkupLinkedItem*>(Find(*at, LinkedItemCode, named.unique_identifier))
           : nullptr;
    if (!item) {
      ++myFigures.unresolved_references;
      continue;
    }
    ModelData_AnnotationLink link;
    if (item->has_reference) {
      link.target = ReferenceOf(item->reference);
    }
    if (item->has_second_reference) {
      link.occurrence = ReferenceOf(item->second_reference);
    }
    annotation->ChangeLinks().push_back(std::move(link));
  }
  ++myFigures.markups;
  // Lets a view, link or filter that finds this markup through Find be led to its annotation. The
  // markup's address is the key, the same pointer that the index returns.
  myAnnotationOf.emplace(&markup, annotation);
  return annotation;
}

// Converts what the view holds by itself: flags, attributes, camera and active filters. The
// annotations and linked items it names are left to ResolveView, because their markups may not be
// converted yet.
Handle(ModelData_View) PRCModelG_AnnotationConverter::ConvertView(const PRCSchema_MKP_View& source)
{
  Handle(ModelData_View) view = new ModelData_View(NameOf(source.base));
  view->SetDefault(source.view_flag_2);
  view->SetAnnotationView(source.view_flag_1);
  // Taken from the source's list and not from what ResolveView manages to add, so a view whose
  // named annotations are all missing still restricts what is shown.
  view->SetRestrictsAnnotations(!source.annotations.empty());
  PRCModelG_AddBaseAttributes(source.base, view->ChangeAttributes());
  const auto* scene = source.has_scene_display_parameters
                          ? PRCSchema_As<PRCSchema_GRAPH_SceneDisplayParameters>(source.scene_display_parameters)
                          : nullptr;
  const auto* camera = scene && scene->has_camera ? PRCSchema_As<PRCSchema_GRAPH_Camera>(scene->camera) : nullptr;
  if (camera) {
    ModelData_Camera host;
    host.orthographic = camera->orthographic;
    // The first vector missing ends the chain and leaves the later ones at their defaults. The
    // camera is then dropped by the test below.
    const bool vectors =
        Vector(camera->position, host.position) && Vector(camera->look_at, host.target) && Vector(camera->up, host.up);
    // Position and target are points and take the length factor. The up vector is a direction and
    // does not.
    host.position *= myLengthFactor;
    host.target *= myLengthFactor;
    // An orthographic view's sizes are lengths; a perspective view's angles are not.
    const double sizes = camera->orthographic ? myLengthFactor : 1.0;
    // With a length factor of 10, an orthographic field of 5 becomes 50, while a perspective one
    // stays 5. Aspect ratio and zoom are left unscaled in both cases.
    host.x_field_of_view = camera->x_field_of_view * sizes;
    host.y_field_of_view = camera->y_field_of_view * sizes;
    host.aspect_ratio = camera->aspect_ratio;
    host.z_near = camera->z_near * myLengthFactor;
    host.z_far = camera->z_far * myLengthFactor;
    host.zoom = camera->zoom_factor;
    gp_XYZ right, up, forward;
    const bool finite = std::isfinite(host.x_field_of_view) && std::isfinite(host.y_field_of_view) &&
                        std::isfinite(host.aspect_ratio) && std::isfinite(host.z_near) && std::isfinite(host.z_far) &&
                        std::isfinite(host.zoom);
    // Frame is called only to learn whether the camera yields usable axes; the three vectors are
    // not used afterwards. A camera that fails is counted and left out, and the view is kept
    // without it.
    if (vectors && finite && host.Frame(right, up, forward)) {
      view->SetCamera(host);
      ++myFigures.cameras;
    } else {
      ++myFigures.invalid_cameras;
    }
  }
  for (const PRCSchema_Handle& handle : source.filters) {
    const auto* filter = PRCSchema_As<PRCSchema_ASM_Filter>(handle);
    if (!filter || !filter->is_active) {
      continue;
    }
    ModelData_ViewFilter host;
    host.layers_inclusive = filter->layers_inclusive;
    host.layers.assign(filter->layer_indexes.begin(), filter->layer_indexes.end());
    host.entities_inclusive = filter->entities_inclusive;
    // Kept as references for now. ResolveView points them at annotations and elements once
    // everything is converted.
    for (const PRCSchema_Handle& entity : filter->entities) {
      host.entities.push_back(ReferenceOf(entity));
    }
    view->ChangeFilters().push_back(std::move(host));
  }
  ++myFigures.views;
  return view;
}

// Converts the markups, leaders and views of one occurrence or part definition, once: a second
// call with the same entity returns the stored holder, so several elements can share its
// annotations. Nothing called from here adds to myHolders, so `holder` stays valid throughout.
PRCModelG_AnnotationConverter::Holder& PRCModelG_AnnotationConverter::Convert(const PRCSchema_BaseEntity& entity,
                                                                              const PRCSchema_Handle& markups,
                                                                              const PRCSchema_HandleList& views)
{
  if (const auto found = myHolders.find(&entity); found != myHolders.end()) {
    return found->second;
  }
  Holder& holder = myHolders[&entity];
  // Finish walks the holders in this order of first conversion, which does not depend on how the
  // map arranges its address keys.
  myHolderOrder.push_back(&entity);
  const auto record = myRecordOf.find(&entity);
  if (record == myRecordOf.end()) {
    return holder; // in no tree: nothing it names can be found
  }
  holder.record = record->second;
  if (const auto* data = PRCSchema_As<PRCSchema_MarkupData>(markups)) {
    // Leaders reached so far, with the annotation they belong to: a markup names its leaders, and a
    // leader may name the next one of a chain, which then belongs to the same markup.
    PointerSet reached;
    Base_Vector<std::pair<const PRCSchema_MKP_Leader*, ModelData_Annotation*>> chain;
    auto addLeader = [&](const Reference& named, ModelData_Annotation& annotation) {
      const std::optional<std::size_t> at = RecordOf(named, holder.record);
      const auto* leader =
          at ? dynamic_cast<const PRCSchema_MKP_Leader*>(Find(*at, LeaderCode, named.unique_identifier)) : nullptr;
      if (!leader) {
        ++myFigures.unresolved_references;
        return;
      }
      // A leader goes to the first annotation that claims it, and later claims are ignored. This
      // also ends chains that loop: when A names B and B names A, the second visit to A stops
      // here.
      if (!reached.insert(leader).second) {
        return;
      }
      // The leader is drawn with its own file structure, which can differ from the holder's when
      // the reference names another one.
      annotation.AddLeader(ConvertLeader(*leader, *at));
      chain.emplace_back(leader, &annotation);
    };
    for (const PRCSchema_Handle& handle : data->markups) {
      const auto* markup = PRCSchema_As<PRCSchema_MKP_Markup>(handle);
      if (!markup) {
        continue;
      }
      Handle(ModelData_Annotation) annotation = ConvertMarkup(*markup, holder.record);
      for (const PRCSchema_Handle& reference : markup->leaders) {
        addLeader(ReferenceOf(reference), *annotation);
      }
      holder.annotations.push_back(annotation);
    }
    // Chains are followed after all markups have claimed the leaders they name directly. If markup
    // M1 names L1, M2 names L2, and L1 also names L2, then L2 belongs to M2. The loop goes by
    // index because addLeader appends to `chain` while it runs, so a chain of any length is
    // followed to its end.
    for (std::size_t next = 0; next < chain.size(); ++next) {
      // Copied, not bound by reference: addLeader may make `chain` grow and move its elements
      // while the pair is still in use.
      const auto [leader, annotation] = chain[next];
      for (const PRCSchema_Handle* end : {&leader->first_reference, &leader->second_reference}) {
        const Reference named = ReferenceOf(*end);
        // An end may also name the thing the leader points at; only an end that names another
        // leader continues the chain.
        if (named.source_type == LeaderCode) {
          addLeader(named, *annotation);
        }
      }
    }
    // A leader that neither a markup nor a leader names is drawn all the same, as an annotation of its own.
    for (const PRCSchema_Handle& handle : data->leaders) {
      const auto* leader = PRCSchema_As<PRCSchema_MKP_Leader>(handle);
      if (!leader || reached.count(leader) != 0) {
        continue;
      }
      ++myFigures.loose_leaders;
      Handle(ModelData_Annotation) annotation = new ModelData_Annotation(NameOf(leader->base));
      annotation->AddLeader(ConvertLeader(*leader, holder.record));
      holder.annotations.push_back(annotation);
    }
  }
  for (const PRCSchema_Handle& handle : views) {
    if (const auto* view = PRCSchema_As<PRCSchema_MKP_View>(handle)) {
      // `views` and `sources` grow together, so the same position in both gives a view and the
      // entity it came from. Finish relies on this to call ResolveView.
      holder.views.push_back(ConvertView(*view));
      holder.sources.push_back(view);
    }
  }
  return holder;
}

// Hands the holder's own annotation and view objects to the element. Finish fills in links, view
// annotations and overrides after this, which works only because the elements refer to those same
// objects. A null element is accepted and gets nothing.
void PRCModelG_AnnotationConverter::Attach(const Holder& holder, const Handle(ModelData_ElementTarget) & element) const
{
  if (element.IsNull()) {
    return;
  }
  for (const Handle(ModelData_Annotation) & annotation : holder.annotations) {
    element->AddAnnotation(annotation);
  }
  for (const Handle(ModelData_View) & view : holder.views) {
    element->AddView(view);
  }
}

// The instance receives the attributes and becomes what references to the occurrence point at; the
// assembly receives the markups and views. Either may be null. Without an assembly, the
// occurrence's own content is not converted here, and Finish does not walk its prototypes for it.
void PRCModelG_AnnotationConverter::ConvertOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence,
                                                      const Handle(ModelData_ElementTarget) & instance,
                                                      const Handle(ModelData_ElementTarget) & assembly)
{
  if (!instance.IsNull()) {
    PRCModelG_AddBaseAttributes(occurrence.base, instance->ChangeAttributes());
    myElementOf.emplace(&occurrence, instance.get());
  }
  if (assembly.IsNull()) {
    return;
  }
  // Recorded even when the occurrence has no content of its own, as one of its prototypes may have
  // some for Finish to attach to the same assembly.
  myOccurrences.emplace_back(&occurrence, assembly);
  if (HasContent(occurrence.markups, occurrence.views)) {
    Attach(Convert(occurrence, occurrence.markups, occurrence.views), assembly);
  }
}

void PRCModelG_AnnotationConverter::ConvertPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                                                          const Handle(ModelData_ElementTarget) & part)
{
  if (!part.IsNull()) {
    PRCModelG_AddBaseAttributes(partDefinition.base, part->ChangeAttributes());
    myElementOf.emplace(&partDefinition, part.get());
  }
  // Converted even when `part` is null: the markups then become known to references, and
  // AttachPartDefinition can still give them to another element.
  if (HasContent(partDefinition.markups, partDefinition.views)) {
    Attach(Convert(partDefinition, partDefinition.markups, partDefinition.views), part);
  }
}

// Gives a further element the content of a part definition that was converted earlier. Before
// ConvertPartDefinition, or for a part definition without content, there is no holder and the call
// does nothing.
void PRCModelG_AnnotationConverter::AttachPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                                                         const Handle(ModelData_ElementTarget) & element)
{
  if (const auto found = myHolders.find(&partDefinition); found != myHolders.end()) {
    Attach(found->second, element);
  }
}

// Fills in what a view names: its annotations, its overrides and the targets of its filters. All
// markups must have been converted before, since one that is found but has no annotation yet is
// passed over without a count. `record` is the file structure of the view's holder.
void PRCModelG_AnnotationConverter::ResolveView(ModelData_View& view, const PRCSchema_MKP_View& source,
                                                std::size_t record)
{
  // The annotations named, expanded: a set gives its members, an item its markup, a reference what it
  // names. Sets can name sets: every entity is expanded once.
  PointerSet expanded;
  PointerSet shown;
  Base_Vector<const PRCSchema_BaseEntity*> pending;
  auto named = [&](const PRCSchema_Handle& handle) {
    const Reference reference = ReferenceOf(handle);
    const std::optional<std::size_t> at = RecordOf(reference, record);
    const PRCSchema_BaseEntity* entity = at ? Find(*at, reference.source_type, reference.unique_identifier) : nullptr;
    if (!entity) {
      ++myFigures.unresolved_references;
      return;
    }
    pending.push_back(entity);
  };
  for (const PRCSchema_Handle& handle : source.annotations) {
    named(handle);
    // The stack is emptied after each name, so annotations join the view in the order of the
    // source's list. Pushing all names first would take the last one first.
    while (!pending.empty()) {
      const PRCSchema_BaseEntity* entity = pending.back();
      pending.pop_back();
      // Besides dropping repeats, this ends the walk when sets or references name each other in a
      // circle.
      if (!expanded.insert(entity).second) {
        continue;
      }
      // A markup is replaced by its annotation. The other branches only put more entities on the
      // stack, and an entity of any other class adds nothing.
      if (const auto annotation = myAnnotationOf.find(entity); annotation != myAnnotationOf.end()) {
        if (shown.insert(annotation->second.get()).second) {
          view.AddAnnotation(annotation->second);
        }
      } else if (const auto* set = dynamic_cast<const PRCSchema_MKP_AnnotationSet*>(entity)) {
        // Members in order: the stack takes them last first.
        for (auto member = set->entities.rbegin(); member != set->entities.rend(); ++member) {
          pending.push_back(member->get());
        }
      } else if (const auto* item = dynamic_cast<const PRCSchema_MKP_AnnotationItem*>(entity)) {
        named(item->markup);
      } else if (const auto* reference = dynamic_cast<const PRCSchema_MKP_AnnotationReference*>(entity)) {
        // Pushed last first, as for a set: targets a, b, c go on as c, b, a, and a is taken off
        // first.
        for (auto target = reference->references.rbegin(); target != reference->references.rend(); ++target) {
          named(*target);
        }
      }
    }
  }
  const auto* globals = PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(myModel.file_structures[record].globals);
  for (const PRCSchema_Handle& handle : source.linked_references) {
    const Reference reference = ReferenceOf(handle);
    if (reference.source_type != LinkedItemCode) {
      continue; // annotation sets named here change nothing this model keeps
    }
    const std::optional<std::size_t> at = RecordOf(reference, record);
    const auto* item = at ? dynamic_cast<const PRCSchema_MISC_MarkupLinkedItem*>(
                                Find(*at, LinkedItemCode, reference.unique_identifier))
                          : nullptr;
    if (!item) {
      ++myFigures.unresolved_references;
      continue;
    }
    ModelData_ViewOverride override_;
    if (item->has_reference) {
      override_.target = ReferenceOf(item->reference);
      // Resolved at once, unlike the links of a markup, because ResolveView runs when the
      // conversions are over. The fallback is the file structure of the linked item, which is
      // where its own references count.
      Resolve(override_.target, *at);
    }
    if (item->has_second_reference) {
      override_.occurrence = ReferenceOf(item->second_reference);
      Resolve(override_.occurrence, *at);
    }
    // An item with graphics of its own says, by its show bit, whether the view shows its target.
    const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(item->base);
    if (graphics && !graphics->same_graphics) {
      override_.shown = (graphics->Behaviour() & PRCModelG_Behaviour::Show) != 0;
    }
    // A local coordinate system moves the target's occurrence: 1-based into the globals' systems, as
    // items name theirs.
    const std::uint32_t system = item->index_local_coordinate_system;
    // The system number counts in the globals of the item's file structure. Those of the view,
    // fetched before the loop, serve only when both are the same.
    const auto* globalsOfItem =
        *at == record ? globals
                      : PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(myModel.file_structures[*at].globals);
    if (system != 0 && globalsOfItem && system <= globalsOfItem->reference_coordinate_systems.size()) {
      if (const auto* cs =
              PRCSchema_As<PRCSchema_RI_CoordinateSystem>(globalsOfItem->reference_coordinate_systems[system - 1])) {
        ModelData_Transformation placement = PRCModelG_ProductStructureConverter::ConvertPlacement(cs->axis_set);
        // Only the translation is a length. With a factor of 10, a shift of (1, 2, 3) becomes (10,
        // 20, 30), and the rest of the placement is left as converted.
        placement.SetTranslationPart(placement.TranslationPart() * myLengthFactor);
        override_.placement = placement;
      }
    }
    // Kept even when the target led to no element; the override then still carries the type and
    // identifier the source gave.
    view.ChangeOverrides().push_back(std::move(override_));
  }
  for (ModelData_ViewFilter& filter : view.ChangeFilters()) {
    for (Reference& entity : filter.entities) {
      Resolve(entity, record);
    }
  }
}

// To be called after the last occurrence and part definition is converted. The prototype pass
// comes first because it can add holders, annotations and views, and the pass after it has to
// resolve those too. The warnings come last, when the counts are complete.
void PRCModelG_AnnotationConverter::Finish()
{
  // Occurrences that are only prototypes: their markups and views go to the occurrences whose chain
  // reaches them, as their part and sons do.
  for (const auto& [occurrence, assembly] : myOccurrences) {
    // The array bounds the walk: at most MaxPrototypeChain prototypes are visited for one
    // occurrence, whatever the file says.
    const PRCSchema_ASM_ProductOccurrence* seen[MaxPrototypeChain];
    std::size_t seenCount = 0;
    for (const auto* at = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(occurrence->prototype);
         at != nullptr && seenCount < MaxPrototypeChain;
         at = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(at->prototype)) {
      // Ends a chain that returns to a prototype already visited or to the starting occurrence, so
      // its content is not attached to the same assembly twice.
      if (std::find(seen, seen + seenCount, at) != seen + seenCount || at == occurrence) {
        break;
      }
      seen[seenCount++] = at;
      // A prototype with an instance of its own keeps its content there. The walk still goes on to
      // the next prototype, which may have content to pass on.
      if (myElementOf.count(at) != 0 || !HasContent(at->markups, at->views)) {
        continue;
      }
      // Read before Convert, which creates the holder. A prototype shared by three occurrences is
      // attached three times but counted once.
      const bool first = myHolders.count(at) == 0;
      Attach(Convert(*at, at->markups, at->views), assembly);
      myFigures.prototype_holders += first ? 1 : 0;
    }
  }
  for (const PRCSchema_BaseEntity* entity : myHolderOrder) {
    // The search cannot fail: Convert creates the map entry just before it adds the entity to
    // myHolderOrder.
    Holder& holder = myHolders.find(entity)->second;
    for (const Handle(ModelData_Annotation) & annotation : holder.annotations) {
      for (ModelData_AnnotationLink& link : annotation->ChangeLinks()) {
        Resolve(link.target, holder.record);
        Resolve(link.occurrence, holder.record);
      }
    }
    for (std::size_t i = 0; i < holder.views.size(); ++i) {
      ResolveView(*holder.views[i], *holder.sources[i], holder.record);
    }
  }

  if (myFigures.failed_tessellations != 0) {
    Warn("PRC markups: " + std::to_string(myFigures.failed_tessellations) +
         " markup tessellations cannot be decoded and are not drawn; the first, of " + myFirstFailure);
  }
  if (myFigures.missing_tessellations != 0) {
    Warn("PRC markups: " + std::to_string(myFigures.missing_tessellations) +
         " markups or leaders name no markup tessellation and are not drawn");
  }
  if (myFigures.invalid_cameras != 0) {
    Warn("PRC views: " + std::to_string(myFigures.invalid_cameras) +
         " cameras have no view direction or up vector, or fields that are not numbers, and are left out");
  }
  if (myNotes.Any()) {
    // One warning gathers all the oddities. Zero counts are left out, so the text lists just what
    // occurred in this model.
    std::string text = "PRC markup tessellations unlike those writers write, drawn as far as they go:";
    auto note = [&](std::size_t count, const char* what) {
      if (count != 0) {
        text += " " + std::to_string(count) + " " + what + ";";
      }
    };
    note(myNotes.leftover_doubles, "with doubles left over");
    note(myNotes.unused_texts, "with strings no text uses");
    note(myNotes.open_blocks, "with blocks left open");
    note(myNotes.block_sizes, "blocks whose size is neither their own nor their total");
    note(myNotes.inner_counts, "entries with other than one inner code");
    note(myNotes.projective_rows, "matrices whose fourth row is not (0, 0, 0, 1)");
    note(myNotes.bad_indexes, "colour, font, text or symbol numbers naming nothing");
    note(myNotes.odd_counts, "counts of doubles that are not whole points or shapes");
    note(myNotes.nested_symbols, "symbols inside symbols, not drawn");
    note(myNotes.unfilled_polygons, "long concave polygons filled as fans");
    note(myNotes.unknown_primitives, "patterns, pictures or stipples");
    // Each note ends in a semicolon; this removes the one after the last note.
    text.pop_back();
    Warn(text);
  }
}

} // namespace quarn::internal
