#pragma once
// A document model: the root elements of a product structure (instances, assemblies or parts), in order.
// Copies share the elements.

#include "ModelData_ElementTarget.hxx"

#include <cstddef>

namespace quarn {

class ModelData_ModelVisitor;

class QUARN_EXPORT ModelData_Model
{
public:
  ModelData_Model();
  ~ModelData_Model();
  ModelData_Model(const ModelData_Model&);
  ModelData_Model& operator=(const ModelData_Model&);

  // A null element is ignored; an element added twice stands twice.
  void AddRoot(const Handle(ModelData_ElementTarget) & element);
  const Base_Vector<Handle(ModelData_ElementTarget)>& Roots() const { return myRoots; }
  std::size_t NumberOfRoots() const { return myRoots.size(); }
  bool IsEmpty() const { return myRoots.empty(); }
  // Removes the roots and the completeness mark.
  void Clear();

  // Set by an import that ran to its end (ModelG_ReaderHelper::FinalizeImport).
  bool IsComplete() const { return myIsComplete; }
  void SetComplete(bool isComplete) { myIsComplete = isComplete; }

  // The length unit of the model's coordinates, as millimetres per unit (1: millimetres, 25.4: inches).
  // Finite and positive; anything else raises std::invalid_argument. Clear keeps it.
  double LengthUnit() const { return myLengthUnit; }
  void SetLengthUnit(double millimetresPerUnit);

  // Walks the roots depth first (see ModelData_ModelVisitor).
  void Accept(ModelData_ModelVisitor& visitor) const;

private:
  Base_Vector<Handle(ModelData_ElementTarget)> myRoots;
  bool myIsComplete = false;
  double myLengthUnit = 1.0;
};

} // namespace quarn
