/*
 * Holds the root elements of a document and walks them depth first for a visitor. Each Accept call
 * makes one Walker for all roots, so first visits are counted across the whole model and start
 * afresh in the next call. The walk passes the accumulated transformation down to the parts. The
 * visitor's default methods descend everywhere and do nothing else.
 */
#include <ModelData_Model.hxx>
#include <ModelData_ModelVisitor.hxx>

#include <unordered_set>

namespace quarn {
namespace {

using ElementSet = std::unordered_set<const Standard_Transient*, std::hash<const Standard_Transient*>,
                                      std::equal_to<const Standard_Transient*>, Base_Allocator<const Standard_Transient*>>;

class Walker
{
public:
  explicit Walker(ModelData_ModelVisitor& visitor) : myVisitor(visitor) {}

  void Walk(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& world)
  {
    // A null element fails all three casts, so an instance without a reference is entered and left
    // with nothing between.
    if (const auto instance = Handle(ModelData_Instance)::DownCast(element)) {
      WalkInstance(instance, world);
    } else if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
      WalkAssembly(assembly, world);
    } else if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      myVisitor.VisitPart(part, world, myMet.insert(part.get()).second);
    }
  }

private:
  void WalkInstance(const Handle(ModelData_Instance) & instance, const ModelData_Transformation& parentWorld)
  {
    const Handle(ModelData_ElementTarget)& reference = instance->Reference();
    // Skips an instance that refers back to an assembly on the current path, without any visitor
    // call; following it would never end.
    if (!reference.IsNull() && myPath.count(reference.get()) != 0) {
      return;
    }
    const ModelData_Transformation world = parentWorld * instance->Transformation();
    if (myVisitor.VisitEnter(instance, world, myMet.insert(instance.get()).second)) {
      Walk(reference, world);
    }
    // The leave call is made even when VisitEnter returned false, which only skips the content.
    myVisitor.VisitLeave(instance);
  }

  void WalkAssembly(const Handle(ModelData_Assembly) & assembly, const ModelData_Transformation& world)
  {
    if (!myPath.insert(assembly.get()).second) {
      return;
    }
    if (myVisitor.VisitEnter(assembly, world, myMet.insert(assembly.get()).second)) {
      for (const auto& instance : assembly->Instances()) {
        WalkInstance(instance, world);
      }
    }
    myVisitor.VisitLeave(assembly);
    // Removing the assembly lets a sibling instance walk it again, then with isFirstVisit false
    // because myMet keeps it.
    myPath.erase(assembly.get());
  }

  ModelData_ModelVisitor& myVisitor;
  ElementSet myMet;  // every element entered so far
  ElementSet myPath; // the assemblies being walked
};

} // namespace

ModelData_Model::ModelData_Model() = default;
ModelData_Model::~ModelData_Model() = default;
ModelData_Model::ModelData_Model(const ModelData_Model&) = default;
ModelData_Model& ModelData_Model::operator=(const ModelData_Model&) = default;

void ModelData_Model::AddRoot(const Handle(ModelData_ElementTarget) & element)
{
  if (!element.IsNull()) {
    myRoots.push_back(element);
  }
}

void ModelData_Model::Clear()
{
  myRoots.clear();
  // An emptied model must not keep the completeness flag of its former content.
  myIsComplete = false;
}

void ModelData_Model::Accept(ModelData_ModelVisitor& visitor) const
{
  Walker walker(visitor);
  for (const auto& root : myRoots) {
    walker.Walk(root, ModelData_Transformation());
  }
}

ModelData_ModelVisitor::~ModelData_ModelVisitor() = default;

bool ModelData_ModelVisitor::VisitEnter(const Handle(ModelData_Instance) &, const ModelData_Transformation&, bool)
{
  return true;
}

void ModelData_ModelVisitor::VisitLeave(const Handle(ModelData_Instance) &) {}

bool ModelData_ModelVisitor::VisitEnter(const Handle(ModelData_Assembly) &, const ModelData_Transformation&, bool)
{
  return true;
}

void ModelData_ModelVisitor::VisitLeave(const Handle(ModelData_Assembly) &) {}

void ModelData_ModelVisitor::VisitPart(const Handle(ModelData_Part) &, const ModelData_Transformation&, bool) {}

} // namespace quarn
