/*
 * Walks the product structure from each root and reports instances, assemblies and parts to a
 * visitor with their accumulated transformation. Accept runs one Walker over the roots in turn:
 * Start and StartInstance call the visitor's enter methods and push frames, and Walk resumes the
 * top frame until the stack is empty. The default visitor descends everywhere and does nothing
 * else, so a subclass overrides just the calls it needs.
 */
#include <ModelData_Model.hxx>

#include <ModelData_ModelVisitor.hxx>

#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace quarn {
namespace {

using ElementSet =
    std::unordered_set<const Standard_Transient*, std::hash<const Standard_Transient*>,
                       std::equal_to<const Standard_Transient*>, Base_Allocator<const Standard_Transient*>>;

// Depth first with an explicit stack, so that the depth of a product structure read from a file does not
// bound the walk by the size of the call stack.
class Walker
{
public:
  explicit Walker(ModelData_ModelVisitor& visitor) : myVisitor(visitor) {}

  void Walk(const Handle(ModelData_ElementTarget) & root)
  {
    Start(root, ModelData_Transformation());
    while (!myStack.empty()) {
      Frame& top = myStack.back();
      if (top.instance) {
        // An instance with a null reference passes here too: Start then matches no kind, and the
        // next pass leaves the instance.
        if (top.descend && top.next == 0) {
          top.next = 1;
          // Copied because Start may push a frame and reallocate the stack, which would leave
          // `top` dangling.
          const ModelData_Transformation world = top.world;
          Start(top.instance->Reference(), world);
          continue;
        }
        const Handle(ModelData_Instance) instance = top.instance;
        myStack.pop_back();
        myVisitor.VisitLeave(instance);
        continue;
      }
      const auto& children = top.assembly->Instances();
      // When VisitEnter returned false the children are skipped, but the frame still reaches
      // VisitLeave, so enters and leaves stay paired.
      if (top.descend && top.next < children.size()) {
        const Handle(ModelData_Instance) child = children[top.next++];
        const ModelData_Transformation world = top.world;
        StartInstance(child, world);
        continue;
      }
      const Handle(ModelData_Assembly) assembly = top.assembly;
      myStack.pop_back();
      // Taken off the path so that a later sibling can place the same assembly again; just nesting
      // inside itself is refused.
      myPath.erase(assembly.get());
      myVisitor.VisitLeave(assembly);
    }
  }

private:
  struct Frame {
    Handle(ModelData_Instance) instance; // either this
    Handle(ModelData_Assembly) assembly; // or this
    ModelData_Transformation world;
    bool descend = true;
    std::size_t next = 0; // next child (an instance's reference counts as child 0)
  };

  void Start(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& world)
  {
    if (const auto instance = Handle(ModelData_Instance)::DownCast(element)) {
      StartInstance(instance, world);
    } else if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
      if (!myPath.insert(assembly.get()).second) {
        return;
      }
      Frame frame;
      frame.assembly = assembly;
      frame.world = world;
      frame.descend = myVisitor.VisitEnter(assembly, world, myMet.insert(assembly.get()).second);
      myStack.push_back(std::move(frame));
    } else if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
      // The last argument is true at the first meeting: a part placed twice gets true, then false.
      myVisitor.VisitPart(part, world, myMet.insert(part.get()).second);
    }
  }

  void StartInstance(const Handle(ModelData_Instance) & instance, const ModelData_Transformation& parentWorld)
  {
    const Handle(ModelData_ElementTarget)& reference = instance->Reference();
    // Tested before VisitEnter, so the visitor gets neither enter nor leave: if A holds an
    // instance of A, that instance is passed over.
    if (!reference.IsNull() && myPath.count(reference.get()) != 0) {
      return; // closes a cycle
    }
    Frame frame;
    frame.instance = instance;
    // The instance's own transformation applies first: a part under instance T1 and, inside it, T2
    // gets T1 * T2.
    frame.world = parentWorld * instance->Transformation();
    frame.descend = myVisitor.VisitEnter(instance, frame.world, myMet.insert(instance.get()).second);
    myStack.push_back(std::move(frame));
  }

  ModelData_ModelVisitor& myVisitor;
  Base_Vector<Frame> myStack;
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
  myIsComplete = false;
}

void ModelData_Model::Accept(ModelData_ModelVisitor& visitor) const
{
  // Shared by the roots, so an element under two of them counts as already met at the second.
  Walker walker(visitor);
  for (const auto& root : myRoots) {
    walker.Walk(root);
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

void ModelData_Model::SetLengthUnit(double millimetresPerUnit)
{
  // NaN needs the isfinite test, since NaN <= 0 is false. A refused value leaves the old unit in
  // place.
  if (!std::isfinite(millimetresPerUnit) || millimetresPerUnit <= 0) {
    throw std::invalid_argument("ModelData_Model: the length unit must be a finite positive number of millimetres");
  }
  myLengthUnit = millimetresPerUnit;
}

} // namespace quarn
