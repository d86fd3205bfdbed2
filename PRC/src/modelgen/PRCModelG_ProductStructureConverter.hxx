#pragma once
// Builds the host assembly tree from PRC product occurrences and part definitions: occurrences become
// instances of assemblies named after them, placed by their locations; part definitions become parts
// whose poly representations feed on the parts' tessellations.

#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <ModelData_PolyRepresentation.hxx>
#include <ModelData_Transformation.hxx>
#include <ModelG_ModelBuilder.hxx>
#include <PRCModelG_GraphicsState.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

namespace quarn::internal {

class PRCBase_Model;
class PRCModelG_AnnotationConverter;
class PRCSchema_ASM_FileStructureGlobals;
class PRCModelG_ExactGeometry;
class PRCModelG_Textures;
class PRCSchema_ASM_PartDefinition;
class PRCSchema_ASM_ProductOccurrence;

// What an occurrence shows once its prototype chain and external data have filled what it lacks.
struct PRCModelG_OccurrenceContent {
  PRCSchema_Handle part;                      // null: none
  const PRCSchema_HandleList* sons = nullptr; // null: none
  // The occurrence whose location places this one (itself or a prototype), or null: no location.
  const PRCSchema_ASM_ProductOccurrence* placed_by = nullptr;
};

// Each of part, sons and location is taken from the first occurrence of the prototype chain that has
// it: locations are replaced along the chain, never composed. What the chain lacks of part and sons
// comes from the first external-data occurrence met on it (and that one's prototypes). A cycle, or a
// chain longer than MaxPrototypeChain, ends the search.
PRCModelG_OccurrenceContent PRCModelG_ResolveOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence);
constexpr std::size_t MaxPrototypeChain = 64;

class QUARN_EXPORT PRCModelG_ProductStructureConverter : public ModelG_ModelBuilder
{
public:
  // Progress runs over the part definitions of the first file structure's tree.
  PRCModelG_ProductStructureConverter(ModelData_Model& model, Base_ProgressStatus& status, PRCBase_Model& prcModel);
  ~PRCModelG_ProductStructureConverter() override;

  // A new instance named after `occurrence`, placed by the location of `placedBy` (the occurrence
  // itself or one of its prototypes; null: no location). The occurrence's unit is kept on the instance
  // as the unit of its source file; it scales nothing.
  Handle(ModelData_ElementTarget) CreateOccurrenceInstance(const PRCSchema_ASM_ProductOccurrence& occurrence,
                                                           const PRCSchema_ASM_ProductOccurrence* placedBy);
  // Enters the instance and, on the first visit, a new assembly named after the occurrence. True when
  // the occurrence's part and sons are to be visited.
  bool EnterOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence,
                       const Handle(ModelData_ElementTarget) & instance, bool isFirstVisit);
  // Leaves what EnterOccurrence entered.
  void LeaveOccurrence();
  // A part with a poly representation of the definition's meshes, or null when it has no shape (nor exact
  // geometry to mesh), or holds only polyline and point sets while such parts are not kept.
  Handle(ModelData_ElementTarget) ConvertPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition);

  // Converts the file's lengths into the host model's (the reader parameters' unit scale): points
  // and placement translations are multiplied by it. 1 keeps the file's unit.
  void SetLengthFactor(double factor) { myLengthFactor = factor; }
  // The exact geometry to give parts (must outlive the converter); none by default.
  void SetExactGeometry(const PRCModelG_ExactGeometry* exact) { myExact = exact; }

  // Keeps parts whose items give only polyline and point sets. Off by default: the tool's summaries and
  // writers show triangle sets alone, and would list such parts as empty ones.
  void SetKeepLineAndPointParts(bool keep) { myKeepLineAndPointParts = keep; }

  // Leaves out occurrences and items that are hidden or removed (the reader parameters' hidden elements).
  void SetSkipHidden(bool skip) { mySkipHidden = skip; }
  // Feeds the meshes of the parts converted so far that have no exact geometry to mesh, in the order
  // they were converted, building them on up to `threads` threads (0: every core); a provider's
  // failure passes through. Called once the walk is over.
  void FeedMeshes(unsigned threads);
  bool SkipHidden() const { return mySkipHidden; }
  // The graphics in force at the occurrence being converted, innermost last; parts met below it
  // start from the top one.
  void PushGraphics(PRCModelG_GraphicsState state) { myGraphics.push_back(std::move(state)); }
  void PopGraphics()
  {
    if (!myGraphics.empty()) {
      myGraphics.pop_back();
    }
  }
  const PRCModelG_GraphicsState& CurrentGraphics() const
  {
    static const PRCModelG_GraphicsState none;
    return myGraphics.empty() ? none : myGraphics.back();
  }

  // The scale handed to part conversion: the length factor on every axis.
  std::array<double, 3> CurrentScale() const;

  // Where occurrences and part definitions give their attributes, annotations and views (must outlive the
  // converter); none by default.
  void SetAnnotations(PRCModelG_AnnotationConverter* annotations) { myAnnotations = annotations; }
  // Gives the annotations what a part definition holds, on its first visit (`part` is what
  // ConvertPartDefinition made of it); a definition made into no part stands in the current assembly,
  // which takes its annotations and views at every visit.
  void AnnotatePartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition,
                              const Handle(ModelData_ElementTarget) & part, bool isFirstVisit);

  // A general or Cartesian transformation as a host placement; the identity for anything else.
  static ModelData_Transformation ConvertPlacement(const PRCSchema_Handle& location);

private:
  using GlobalsMap = std::unordered_map<
      const PRCSchema_BaseEntity*, const PRCSchema_ASM_FileStructureGlobals*, std::hash<const PRCSchema_BaseEntity*>,
      std::equal_to<const PRCSchema_BaseEntity*>,
      Base_Allocator<std::pair<const PRCSchema_BaseEntity* const, const PRCSchema_ASM_FileStructureGlobals*>>>;

  // The globals of the file structure whose tree lists `partDefinition`, or null.
  const PRCSchema_ASM_FileStructureGlobals* GlobalsOf(const PRCSchema_ASM_PartDefinition& partDefinition);

  Base_ProgressScope myScope;
  PRCBase_Model& myPRCModel;
  GlobalsMap myGlobalsOfParts; // filled on first use
  PRCModelG_AnnotationConverter* myAnnotations = nullptr;
  Base_Vector<PRCModelG_GraphicsState> myGraphics;
  double myLengthFactor = 1;
  bool mySkipHidden = false;
  bool myKeepLineAndPointParts = false;
  const PRCModelG_ExactGeometry* myExact = nullptr;
  // Shared by every mesh of the transfer, so that each picture is converted and warned about once.
  std::shared_ptr<PRCModelG_Textures> myTextures;
  bool myGlobalsIndexed = false;
  // Representations of the parts without exact items, fed by FeedMeshes.
  Base_Vector<ModelData_PolyRepresentation> myFedRepresentations;
};

} // namespace quarn::internal
