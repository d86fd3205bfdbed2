#include <PRCModelG_ProductStructureConverter.hxx>

#include <Base_TaskPool.hxx>
#include <PRCModelG_PolyRepresentationProvider.hxx>

#include <Base_UTF16String.hxx>
#include <ModelData_Instance.hxx>
#include <ModelData_Part.hxx>
#include <ModelData_PointSet.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_PolylineSet.hxx>
#include <PRCBase_Model.hxx>
#include <PRCModelG_AnnotationConverter.hxx>
#include <PRCModelG_PartConverter.hxx>
#include <PRCModelG_Texture.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCSchema_ASM_PartDefinition.hxx>
#include <PRCSchema_ASM_ProductOccurrence.hxx>
#include <PRCSchema_MISC_CartesianTransformation.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_Transformation3D.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <TCollection_ExtendedString.hxx>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quarn::internal {

namespace {

TCollection_ExtendedString HostName(const Base_String& name)
{
  // Names are stored as UTF-8; an ill-formed sequence becomes U+FFFD. The name ends at a NUL, as
  // the host's strings do.
  const Base_UTF16String text(std::string_view(name.data(), name.size()));
  return TCollection_ExtendedString(text.Data().c_str());
}

double PartDefinitionCount(const PRCBase_Model& model)
{
  if (model.file_structures.empty()) {
    return 0;
  }
  const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(model.file_structures.front().tree);
  return tree ? static_cast<double>(tree->part_definitions.size()) : 0;
}

bool Vector(const PRCSchema_Handle& handle, gp_XYZ& vector)
{
  const auto* v = PRCSchema_As<PRCSchema_Vector3D>(handle);
  if (!v) {
    return false;
  }
  vector.SetCoord(v->x, v->y, v->z);
  return true;
}

// X, Y and Z as the columns of the rotation part, given row by row.
void SetColumns(ModelData_Transformation& t, const gp_XYZ& x, const gp_XYZ& y, const gp_XYZ& z)
{
  t.SetRotationPart(x.X(), y.X(), z.X(), x.Y(), y.Y(), z.Y(), x.Z(), y.Z(), z.Z());
}

ModelData_Transformation CartesianPlacement(const PRCSchema_Transformation3D& op)
{
  namespace B = PRCSchema_TransformationBehaviour;
  ModelData_Transformation t;
  gp_XYZ x, y, z;
  if ((op.behaviour & B::Translate) != 0 && Vector(op.origin, x)) {
    t.SetTranslationPart(x);
  }
  if ((op.behaviour & B::NonOrthogonal) != 0 && Vector(op.axes[0], x) && Vector(op.axes[1], y) &&
      Vector(op.axes[2], z)) {
    SetColumns(t, x, y, z);
  }
  if ((op.behaviour & B::Rotate) != 0 && Vector(op.rotation_axes[0], x) && Vector(op.rotation_axes[1], y)) {
    z = x.Crossed(y);
    if (op.mirror) {
      z.Reverse();
    }
    SetColumns(t, x, y, z);
  }
  if (op.scale != 0) {
    t.SetScaleFactor(op.scale);
  }
  return t;
}

// Rows 0 to 2 of the column-major matrix; the fourth row is ignored. The 3×3 part is kept as stored:
// a matrix with a shear, a non-uniform scale or no inverse places its points exactly as it says.
ModelData_Transformation GeneralPlacement(const PRCSchema_MISC_GeneralTransformation& general)
{
  const double* m = general.matrix;
  ModelData_Transformation t;
  t.SetRotationPart(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
  t.SetTranslationPart(m[12], m[13], m[14]);
  return t;
}

bool HasSons(const PRCSchema_ASM_ProductOccurrence& occurrence)
{
  for (const PRCSchema_Handle& son : occurrence.sons) {
    if (son) {
      return true;
    }
  }
  return false;
}

} // namespace

PRCModelG_OccurrenceContent PRCModelG_ResolveOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence)
{
  PRCModelG_OccurrenceContent content;
  const PRCSchema_ASM_ProductOccurrence* seen[MaxPrototypeChain];
  std::size_t seenCount = 0;
  const PRCSchema_ASM_ProductOccurrence* externalData = nullptr;
  auto walk = [&](const PRCSchema_ASM_ProductOccurrence* at, bool withLocation) {
    for (; at != nullptr && seenCount < MaxPrototypeChain;
         at = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(at->prototype)) {
      for (std::size_t i = 0; i < seenCount; ++i) {
        if (seen[i] == at) {
          return;
        }
      }
      seen[seenCount++] = at;
      if (!content.part && at->part) {
        content.part = at->part;
      }
      if (!content.sons && HasSons(*at)) {
        content.sons = &at->sons;
      }
      if (withLocation && !content.placed_by && at->has_location) {
        content.placed_by = at;
      }
      if (!externalData) {
        externalData = PRCSchema_As<PRCSchema_ASM_ProductOccurrence>(at->external_data);
      }
    }
  };
  walk(&occurrence, true);
  if ((!content.part || !content.sons) && externalData) {
    walk(externalData, false);
  }
  return content;
}

PRCModelG_ProductStructureConverter::PRCModelG_ProductStructureConverter(ModelData_Model& model,
                                                                         Base_ProgressStatus& status,
                                                                         PRCBase_Model& prcModel)
    : ModelG_ModelBuilder(model), myScope(status, -1), myPRCModel(prcModel),
      myTextures(Base_MakeShared<PRCModelG_Textures>())
{
  myScope.SetRange(0, PartDefinitionCount(prcModel));
}

PRCModelG_ProductStructureConverter::~PRCModelG_ProductStructureConverter() = default;

ModelData_Transformation PRCModelG_ProductStructureConverter::ConvertPlacement(const PRCSchema_Handle& location)
{
  if (const auto* general = PRCSchema_As<PRCSchema_MISC_GeneralTransformation>(location)) {
    return GeneralPlacement(*general);
  }
  if (const auto* cartesian = PRCSchema_As<PRCSchema_MISC_CartesianTransformation>(location)) {
    if (const auto* op = PRCSchema_As<PRCSchema_Transformation3D>(cartesian->operator_)) {
      return CartesianPlacement(*op);
    }
  }
  return ModelData_Transformation();
}

std::array<double, 3> PRCModelG_ProductStructureConverter::CurrentScale() const
{
  return {myLengthFactor, myLengthFactor, myLengthFactor};
}

Handle(ModelData_ElementTarget) PRCModelG_ProductStructureConverter::CreateOccurrenceInstance(
    const PRCSchema_ASM_ProductOccurrence& occurrence, const PRCSchema_ASM_ProductOccurrence* placedBy)
{
  Handle(ModelData_ElementTarget) element = CreateInstance(HostName(occurrence.Name()));
  const auto instance = Handle(ModelData_Instance)::DownCast(element);
  // The unit is that of the CAD file the occurrence came from, stored on every level; placements are
  // already in the parent's numbers, so it scales nothing and is kept as metadata only.
  if (instance && std::isfinite(occurrence.unit) && occurrence.unit > 0) {
    instance->SetSourceUnit(occurrence.unit);
  }
  if (!placedBy) {
    return element;
  }
  if (instance) {
    ModelData_Transformation placement = ConvertPlacement(placedBy->location);
    // L(f p) + f t = f (L p + t): scaling every translation and every point by f scales the world.
    placement.SetTranslationPart(placement.TranslationPart() * myLengthFactor);
    instance->SetTransformation(placement);
  }
  return element;
}

bool PRCModelG_ProductStructureConverter::EnterOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence,
                                                          const Handle(ModelData_ElementTarget) & instance,
                                                          bool isFirstVisit)
{
  VisitEnterInstance(instance, isFirstVisit);
  if (!isFirstVisit) {
    return false;
  }
  const Handle(ModelData_ElementTarget) assembly = CreateAssembly(HostName(occurrence.Name()));
  if (myAnnotations) {
    myAnnotations->ConvertOccurrence(occurrence, instance, assembly);
  }
  VisitEnterAssembly(assembly, true);
  return true;
}

void PRCModelG_ProductStructureConverter::LeaveOccurrence()
{
  VisitLeave();
  if (!IsCurrentAssembly()) {
    VisitLeaveInstance();
  }
}

void PRCModelG_ProductStructureConverter::AnnotatePartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                                                                 const Handle(ModelData_ElementTarget) & part,
                                                                 bool isFirstVisit)
{
  if (!myAnnotations) {
    return;
  }
  if (isFirstVisit) {
    myAnnotations->ConvertPartDefinition(partDefinition, part);
  }
  if (part.IsNull() && IsCurrentAssembly()) {
    myAnnotations->AttachPartDefinition(partDefinition, CurrentElement());
  }
}

const PRCSchema_ASM_FileStructureGlobals*
PRCModelG_ProductStructureConverter::GlobalsOf(const PRCSchema_ASM_PartDefinition& partDefinition)
{
  if (!myGlobalsIndexed) {
    myGlobalsIndexed = true;
    for (const PRCBase_FileStructureRecord& record : myPRCModel.file_structures) {
      const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree);
      const auto* globals = PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(record.globals);
      if (!tree || !globals) {
        continue;
      }
      for (const PRCSchema_Handle& part : tree->part_definitions) {
        if (part) {
          myGlobalsOfParts.emplace(part.get(), globals);
        }
      }
    }
  }
  const auto found = myGlobalsOfParts.find(&partDefinition);
  return found == myGlobalsOfParts.end() ? nullptr : found->second;
}

Handle(ModelData_ElementTarget)
    PRCModelG_ProductStructureConverter::ConvertPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition)
{
  Handle(ModelData_ElementTarget) element = CreatePart(HostName(partDefinition.Name()));
  const std::array<double, 3> scale = CurrentScale();
  ModelData_PolyRepresentation representation;
  ModelData_BRepRepresentation brep;
  std::size_t exactItems = 0;
  std::size_t sets = 0;
  std::size_t triangleSets = 0;
  {
    // The walk holds the definition through a handle; the count lives in the entity, not in its constness.
    PartConverter converter(representation, scale,
                            PRCSchema_Handle(const_cast<PRCSchema_ASM_PartDefinition*>(&partDefinition)),
                            GlobalsOf(partDefinition),
                            PRCModelG_GraphicsState::Enter(CurrentGraphics(), partDefinition.base), mySkipHidden);
    converter.SetExactGeometry(myExact, &brep);
    converter.SetTextures(myTextures);
    partDefinition.Accept(converter);
    exactItems = converter.ExactItems();
    sets = converter.Sets();
    triangleSets = converter.TriangleSets();
  }
  const auto part = Handle(ModelData_Part)::DownCast(element);
  if (!part.IsNull()) {
    part->AddRepresentation(representation);
    if (brep.NumberOfPendingProviders() > 0) {
      part->SetBRepRepresentation(brep);
    }
  }
  {
    Base_ProgressScope partScope(myScope, 1);
  }
  // Meshes of exact geometry are made when first asked for, not here.
  if (part.IsNull() || representation.IsNull()) {
    return Handle(ModelData_ElementTarget)();
  }
  if (exactItems == 0) {
    // Its meshes are fed at the end of the transfer (FeedMeshes); what they will be is known now.
    myFedRepresentations.push_back(representation);
    const bool linesAndPointsOnly = triangleSets == 0;
    if (sets == 0 || (linesAndPointsOnly && !myKeepLineAndPointParts)) {
      return Handle(ModelData_ElementTarget)();
    }
  }
  return element;
}

void PRCModelG_ProductStructureConverter::FeedMeshes(unsigned threads)
{
  if (Base_TaskPool::Resolve(threads) > 1) {
    // The sets are built side by side first; each provider keeps its own (or its failure) for the
    // feeding below. A provider only reads the entities it was given.
    Base_Vector<PRCModelG_PolyRepresentationProvider*> providers;
    for (const ModelData_PolyRepresentation& representation : myFedRepresentations) {
      const auto& impl = representation.Impl();
      for (std::size_t k = impl->next_provider; k < impl->providers.size(); ++k) {
        if (auto* provider = dynamic_cast<PRCModelG_PolyRepresentationProvider*>(impl->providers[k].get())) {
          providers.push_back(provider);
        }
      }
    }
    Base_ParallelFor(threads, providers.size(), [&](std::size_t i) { providers[i]->Prepare(); });
  }
  // In the order of the walk, so that the first failure is the one a walk feeding each part as it
  // goes would meet.
  for (const ModelData_PolyRepresentation& representation : myFedRepresentations) {
    representation.Get();
  }
  myFedRepresentations.clear();
}

} // namespace quarn::internal
