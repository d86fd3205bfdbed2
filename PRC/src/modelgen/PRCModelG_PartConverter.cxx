/*
 * Collects the meshes of a part while a visitor walks its representation items. Entering an item
 * pushes an entry on a stack, with a provider that already holds the style, attributes, placement
 * and name resolved against the enclosing entry; tessellations met next are attached to the
 * provider on top. Leaving the item counts the mesh it will feed, hands over its exact body if it
 * has one, and registers the provider. Enters and leaves must therefore pair up, and nested items
 * are registered before the set around them. Nothing is meshed here: providers keep handles that
 * they read when they build.
 */
#include <PRCModelG_PartConverter.hxx>

#include <PRCModelG_Attributes.hxx>
#include <PRCModelG_ExactGeometry.hxx>
#include <PRCModelG_LinesAndPoints.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>
#include <PRCModelG_ProductStructureConverter.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_RI_CoordinateSystem.hxx>
#include <PRCSchema_RI_Curve.hxx>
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

namespace quarn::internal {

// The representation is held by reference and the scale by address, while the graphics state is
// copied.
PartConverter::PartConverter(ModelData_PolyRepresentation& representation, const std::array<double, 3>& scale,
                             const PRCSchema_Handle& partDefinition, const PRCSchema_ASM_FileStructureGlobals* globals,
                             const PRCModelG_GraphicsState& graphics, bool skipHidden)
    : myRepresentation(representation), myScale(&scale), myPartDefinition(partDefinition), myGlobals(globals),
      myPartGraphics(graphics), mySkipHidden(skipHidden)
{
}

PartConverter::~PartConverter() = default;

bool PartConverter::VisitEnter(const PRCSchema_TESS_3D_Compressed& entity)
{
  // A tessellation met while no item is open has no provider to go to and is passed over. A second
  // one of the same kind within an item would replace the first.
  if (current_provider) {
    current_provider->compressed_tessellation = PRCSchema_Handle(const_cast<PRCSchema_TESS_3D_Compressed*>(&entity));
  }
  return false;
}

bool PartConverter::VisitEnter(const PRCSchema_TESS_3D& entity)
{
  if (current_provider) {
    current_provider->tessellation = PRCSchema_Handle(const_cast<PRCSchema_TESS_3D*>(&entity));
  }
  return false;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_Set& entity)
{
  StartItem(entity.content);
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_PolyBrepModel& entity)
{
  StartItem(entity.content);
  return true;
}

// Call this before the walk: the body of a B-rep item is looked up when the item is entered, so
// items entered earlier get none.
void PartConverter::SetExactGeometry(const PRCModelG_ExactGeometry* exact, ModelData_BRepRepresentation* brep)
{
  myExact = exact;
  myBRep = brep;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_BrepModel& entity)
{
  StartItem(entity.content);
  // Without exact geometry, a body or a context for it, the item stays an ordinary one that shows
  // the tessellation found below it.
  const PRCSchema_TOPO_Context* context = myExact && entity.body ? myExact->ContextOf(entity.body.get()) : nullptr;
  if (context) {
    // StartItem has to run first, because the body takes the placement it resolved, enclosing sets
    // included.
    auto body = std::make_shared<PRCModelG_ExactBody>(entity.body, *context, *myScale, current_provider->placement,
                                                      myExact->Options(), &entity);
    current_provider->exact = body;
    current_provider->prefer_exact = myExact->Options().prefer_exact;
    // StartItem has just pushed this item, so back() is the item itself; a hidden one adds no
    // B-rep provider.
    if (myBRep && !myOpenItems.empty() && !myOpenItems.back().hidden) {
      auto brep = std::make_shared<PRCModelG_BRepProvider>(body, current_provider);
      myBRep->AddProvider(brep);
      // Kept on the stack entry because the mesh index is not known until FinishItem, which writes
      // it into this provider.
      myOpenItems.back().brep = brep;
    }
  }
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_TESS_3D_Wire& entity)
{
  if (current_provider) {
    current_provider->wire_tessellation = PRCSchema_Handle(const_cast<PRCSchema_TESS_3D_Wire*>(&entity));
  }
  return false;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_PolyWire& entity)
{
  StartLeafItem(entity.content, false);
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_Curve& entity)
{
  StartLeafItem(entity.content, false);
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_PointSet& entity)
{
  StartItem(entity.content);
  // The points come from the item itself and not from a tessellation, so the provider gets a
  // handle to the entity.
  current_provider->point_set = PRCSchema_Handle(const_cast<PRCSchema_RI_PointSet*>(&entity));
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_Plane& entity)
{
  StartLeafItem(entity.content, true);
  return true;
}

bool PartConverter::VisitEnter(const PRCSchema_RI_CoordinateSystem& entity)
{
  StartLeafItem(entity.content, true);
  return true;
}

// Sorts the content's tessellation into the slot of its type, since the provider's Build reads one
// slot per type. With none of the three types the slots stay empty.
void PartConverter::StartLeafItem(const PRCSchema_Handle& content, bool construction)
{
  StartItem(content);
  current_provider->construction = construction;
  const PRCSchema_Handle tessellation = PRCSchema_ItemTessellation(content);
  if (PRCSchema_As<PRCSchema_TESS_3D_Wire>(tessellation)) {
    current_provider->wire_tessellation = tessellation;
  } else if (PRCSchema_As<PRCSchema_TESS_3D>(tessellation)) {
    current_provider->tessellation = tessellation;
  } else if (PRCSchema_As<PRCSchema_TESS_3D_Compressed>(tessellation)) {
    current_provider->compressed_tessellation = tessellation;
  }
}

// This and the leaves below close the innermost open item, whatever its type, which is right as
// long as items are left in the reverse order of entry. Tessellations open no item, so they need
// no leave.
void PartConverter::VisitLeave(const PRCSchema_RI_Set&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_PolyWire&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_Curve&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_PointSet&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_Plane&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_CoordinateSystem&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_PolyBrepModel&)
{
  FinishItem();
}

void PartConverter::VisitLeave(const PRCSchema_RI_BrepModel&)
{
  FinishItem();
}

std::optional<ModelData_Transformation> PartConverter::LocalCoordinateSystem(const PRCSchema_Handle& content) const
{
  const auto* block = PRCSchema_As<PRCSchema_RepresentationItemContent>(content);
  if (!block || block->index_local_coordinate_system == 0 || !myGlobals) {
    return std::nullopt;
  }
  // The stored index is 1-based with 0 for none: index 3 reads entry 2. An index past the list, or
  // an entry of another type, counts as no system.
  const std::size_t entry = block->index_local_coordinate_system - 1;
  if (entry >= myGlobals->reference_coordinate_systems.size()) {
    return std::nullopt;
  }
  const auto* system = PRCSchema_As<PRCSchema_RI_CoordinateSystem>(myGlobals->reference_coordinate_systems[entry]);
  if (!system) {
    return std::nullopt;
  }
  return PRCModelG_ProductStructureConverter::ConvertPlacement(system->axis_set);
}

void PartConverter::StartItem(const PRCSchema_Handle& content)
{
  auto provider = Base_MakeShared<PRCModelG_PolyRepresentationProvider>(*myScale);
  provider->textures = myTextures;
  const auto* block = PRCSchema_As<PRCSchema_RepresentationItemContent>(content);
  const PRCSchema_Handle base = block ? block->base : PRCSchema_Handle();
  if (const auto* graphics = PRCSchema_As<PRCSchema_ROOT_PRCBaseWithGraphics>(base)) {
    provider->style = graphics->style;
  }
  // An item's sets give it their attributes too, after its own: a set makes no mesh to hold them.
  PRCModelG_AddBaseAttributes(base, provider->attributes);
  // Reading the innermost set is enough, as its provider already took over the attributes of the
  // sets around it.
  if (!myOpenItems.empty()) {
    for (const ModelData_Attribute& attribute : myOpenItems.back().provider->attributes.Entries()) {
      provider->attributes.Add(attribute);
    }
  }
  // This may refer into myOpenItems, so it must not be used after the push_back below, which can
  // move the entries.
  const PRCModelG_GraphicsState& above = myOpenItems.empty() ? myPartGraphics : myOpenItems.back().graphics;
  PRCModelG_GraphicsState graphics = PRCModelG_GraphicsState::Enter(above, base);
  if (graphics.style_imposed) {
    provider->imposed_style = graphics.style;
  }
  // The style from above the item, without its own; the provider falls back on it when there is no
  // imposed, item or face style.
  provider->inherited_style = above.nearest;
  // Hiding passes down, so a shown item in a hidden set is hidden too. Hidden items are still
  // pushed, which keeps enters and leaves paired.
  const bool hidden =
      mySkipHidden && ((!myOpenItems.empty() && myOpenItems.back().hidden) || !graphics.shown || graphics.removed);
  // A set's system places everything inside it: L_set · L_item.
  const std::optional<ModelData_Transformation> outer =
      myOpenItems.empty() ? std::nullopt : myOpenItems.back().placement;
  // The enclosing placement is already a full product, so one multiplication suffices at any
  // depth: sets A and B around an item with system C give (A · B) · C.
  const std::optional<ModelData_Transformation> own = LocalCoordinateSystem(content);
  if (outer && own) {
    provider->placement = outer->Multiplied(*own);
  } else {
    provider->placement = outer ? outer : own;
  }
  const Base_String& itemName = PRCModelG_ItemName(content);
  provider->name = !itemName.empty() || myOpenItems.empty() ? itemName : myOpenItems.back().name;
  myOpenItems.push_back({provider, nullptr, provider->placement, std::move(graphics), hidden, provider->name});
  current_provider = std::move(provider);
}

// Registers the item on leaving, not on entering, because its tessellations are attached in
// between.
void PartConverter::FinishItem()
{
  if (myOpenItems.empty()) {
    return;
  }
  const OpenItem& item = myOpenItems.back();
  if (!item.hidden) {
    const auto& provider = item.provider;
    // This comes before Kind(), which answers Triangles for as long as the item meshes its body.
    if (provider->MeshesExact() && myExact && !myExact->CanBuild()) {
      // Without the modeling module the item keeps its own tessellation, as when exact geometry is not read.
      provider->exact.reset();
      provider->prefer_exact = false;
    }
    const PRCModelG_PolyRepresentationProvider::MeshKind kind = provider->Kind();
    if (kind != PRCModelG_PolyRepresentationProvider::MeshKind::None) {
      if (item.brep) {
        // The index is taken before the count goes up, so the first mesh gets 0. Items without a
        // mesh and hidden ones use no number: a mesh, an empty set and another mesh give 0, none
        // and 1.
        item.brep->mesh_index = myMeshes;
      }
      ++myMeshes;
    }
    if (kind == PRCModelG_PolyRepresentationProvider::MeshKind::Triangles) {
      ++myTriangleSets;
    }
    if (provider->MeshesExact()) {
      ++myExactItems;
    }
    if (provider->exact && myExact) {
      // Built (and meshed, when its mesh comes from it) with the other bodies of the file.
      myExact->File()->Add(provider->exact, provider->MeshesExact(),
                           provider->tessellation || provider->compressed_tessellation);
    }
    myRepresentation.AddProvider(provider);
  }
  // The reference `item` is dead after this. The enclosing item becomes current again, so a
  // tessellation met later in the walk goes to it.
  myOpenItems.pop_back();
  current_provider = myOpenItems.empty() ? nullptr : myOpenItems.back().provider;
}

} // namespace quarn::internal
