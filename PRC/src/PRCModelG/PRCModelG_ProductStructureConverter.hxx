#pragma once
// Builds the host assembly tree from PRC product occurrences and part definitions: occurrences become
// instances of assemblies named after them, placed by their locations; part definitions become parts
// whose poly representations feed on the parts' tessellations.

#include <Base_Memory.hxx>
#include <Base_Progress.hxx>
#include <ModelData_Transformation.hxx>
#include <ModelG_ModelBuilder.hxx>
#include <PRCSchema_BaseEntity.hxx>

#include <array>
#include <functional>
#include <unordered_map>

namespace quarn::internal {

class PRCBase_Model;
class PRCSchema_ASM_FileStructureGlobals;
class PRCModelG_ExactGeometry;
class PRCSchema_ASM_PartDefinition;
class PRCSchema_ASM_ProductOccurrence;

class QUARN_EXPORT PRCModelG_ProductStructureConverter : public ModelG_ModelBuilder
{
public:
  // Progress runs over the part definitions of the first file structure's tree.
  PRCModelG_ProductStructureConverter(ModelData_Model& model, Base_ProgressStatus& status, PRCBase_Model& prcModel);
  ~PRCModelG_ProductStructureConverter() override;

  // A new instance named after `occurrence`, placed by its location. An occurrence with a location
  // also pushes its unit as the scale of what lies below it; `pushedScale` tells whether it did.
  Handle(ModelData_ElementTarget)
      CreateOccurrenceInstance(const PRCSchema_ASM_ProductOccurrence& occurrence, bool& pushedScale);
  // Enters the instance and, on the first visit, a new assembly named after the occurrence. True when
  // the occurrence's part and sons are to be visited.
  bool EnterOccurrence(const PRCSchema_ASM_ProductOccurrence& occurrence,
                       const Handle(ModelData_ElementTarget) & instance, bool isFirstVisit);
  // Leaves what EnterOccurrence entered, and pops the scale the occurrence pushed.
  void LeaveOccurrence(bool pushedScale);
  // A part with a poly representation of the definition's meshes, or null when it has no shape.
  Handle(ModelData_ElementTarget) ConvertPartDefinition(const PRCSchema_ASM_PartDefinition& partDefinition);

  // Converts the file's lengths into the host model's (the reader parameters' unit scale): points
  // and placement translations are multiplied by it. 1 keeps the file's unit.
  void SetLengthFactor(double factor) { myLengthFactor = factor; }
  // The exact geometry to give parts (must outlive the converter); none by default.
  void SetExactGeometry(const PRCModelG_ExactGeometry* exact) { myExact = exact; }

  // The length factor times the component-wise product of the scale stack: (1, 1, 1) when both are
  // neutral.
  std::array<double, 3> CurrentScale() const;
  std::size_t ScaleDepth() const { return scale_stack.size(); }

  // A general or Cartesian transformation as a host placement; the identity for anything else.
  static ModelData_Transformation ConvertPlacement(const PRCSchema_Handle& location);

private:
  using GlobalsMap = std::unordered_map<
      const PRCSchema_BaseEntity*, const PRCSchema_ASM_FileStructureGlobals*, std::hash<const PRCSchema_BaseEntity*>,
      std::equal_to<const PRCSchema_BaseEntity*>,
      Base_Allocator<std::pair<const PRCSchema_BaseEntity* const, const PRCSchema_ASM_FileStructureGlobals*>>>;

  // The globals of the file structure whose tree lists `partDefinition`, or null.
  const PRCSchema_ASM_FileStructureGlobals* GlobalsOf(const PRCSchema_ASM_PartDefinition& partDefinition);

  Base_Vector<std::array<double, 3>> scale_stack;
  Base_ProgressScope myScope;
  PRCBase_Model& myPRCModel;
  GlobalsMap myGlobalsOfParts; // filled on first use
  double myLengthFactor = 1;
  const PRCModelG_ExactGeometry* myExact = nullptr;
  bool myGlobalsIndexed = false;
};

} // namespace quarn::internal
