#pragma once
// A depth-first walk over a document model, with the world transformation of everything entered.
//
// Order: each root in turn; an instance is entered, then what it references, then left; an assembly is
// entered, then its instances in order, then left; a part is visited. Elements that stand more than once
// are walked every time, with `isFirstVisit` true only the first time in the walk, so that a walk can
// count distinct elements and still place every occurrence. An instance whose assembly is already being
// walked (a cycle) is skipped, with nothing below it.

#include "ModelData_Assembly.hxx"
#include "ModelData_Instance.hxx"
#include "ModelData_Part.hxx"
#include "ModelData_Transformation.hxx"

namespace quarn {

class QUARN_EXPORT ModelData_ModelVisitor
{
public:
  virtual ~ModelData_ModelVisitor();

  // `world` takes the coordinates of the entered element to those of the model: for an instance it
  // includes the instance's own transformation, so it is also the world transformation of what the
  // instance references. Returning false skips what is below; VisitLeave is called in either case.
  virtual bool VisitEnter(const Handle(ModelData_Instance) & instance, const ModelData_Transformation& world,
                          bool isFirstVisit);
  virtual void VisitLeave(const Handle(ModelData_Instance) & instance);
  virtual bool VisitEnter(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation& world,
                          bool isFirstVisit);
  virtual void VisitLeave(const Handle(ModelData_Assembly) & assembly);
  virtual void VisitPart(const Handle(ModelData_Part) & part, const ModelData_Transformation& world, bool isFirstVisit);
};

} // namespace quarn
