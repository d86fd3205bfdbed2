/*
 * Turns a reader's enter and leave calls into a connected model. A stack of frames records the
 * path from the root to the current element, and each enter call checks that the position allows
 * it, attaches the element to the top frame and then pushes its own frame. Frames remember the
 * kind of the operation as well as the element, so a null element still occupies its place.
 * Because the frame is pushed last, a refused call leaves both the stack and the model unchanged.
 */
#include <ModelG_ModelBuilder.hxx>

#include <Base_Exception.hxx>

#include <string>
#include <unordered_set>

namespace quarn {

ModelG_ModelBuilder::ModelG_ModelBuilder(ModelData_Model& model) : myModel(model) {}

ModelG_ModelBuilder::~ModelG_ModelBuilder() = default;

Handle(ModelData_ElementTarget) ModelG_ModelBuilder::CreateAssembly(const TCollection_ExtendedString& name)
{
  return new ModelData_Assembly(name);
}

Handle(ModelData_ElementTarget) ModelG_ModelBuilder::CreateInstance(const TCollection_ExtendedString& name)
{
  return new ModelData_Instance(name);
}

Handle(ModelData_ElementTarget) ModelG_ModelBuilder::CreatePart(const TCollection_ExtendedString& name)
{
  return new ModelData_Part(name);
}

void ModelG_ModelBuilder::CheckEnterable(const char* operation, bool allowInsideInstance) const
{
  const Frame* current = Current();
  // The root level and an assembly accept everything; an instance accepts only operations that
  // pass true, and a part accepts nothing.
  if (!current || current->kind == Kind::Assembly || (allowInsideInstance && current->kind == Kind::Instance)) {
    return;
  }
  throw Base_Exception(Base_UTF16String(std::string("ModelG_ModelBuilder::") + operation + ": cannot enter it inside " +
                                        (current->kind == Kind::Part ? "a part" : "an instance")));
}

// Searches downward from `element` for an assembly still on the path. For example, with A open,
// entering B whose instance refers to A goes from B to the instance to A and returns true, so B is
// not attached.
bool ModelG_ModelBuilder::LeadsToOpenAssembly(const Handle(ModelData_ElementTarget) & element) const
{
  using ElementSet =
      std::unordered_set<const Standard_Transient*, std::hash<const Standard_Transient*>,
                         std::equal_to<const Standard_Transient*>, Base_Allocator<const Standard_Transient*>>;
  ElementSet open;
  for (const Frame& frame : myPath) {
    if (frame.kind == Kind::Assembly && !frame.element.IsNull()) {
      open.insert(frame.element.get());
    }
  }
  if (open.empty() || element.IsNull()) {
    return false;
  }
  // Depth first over everything `element` leads to, each element once.
  ElementSet seen;
  Base_Vector<const ModelData_ElementTarget*> pending{element.get()};
  while (!pending.empty()) {
    const ModelData_ElementTarget* next = pending.back();
    pending.pop_back();
    // Skips null references and elements already examined. The latter also ends the search if the
    // elements already contain a cycle.
    if (!next || !seen.insert(next).second) {
      continue;
    }
    // Also tests the starting element, so an assembly entered inside itself is found at once.
    if (open.count(next) != 0) {
      return true;
    }
    if (const auto* instance = dynamic_cast<const ModelData_Instance*>(next)) {
      pending.push_back(instance->Reference().get());
    } else if (const auto* assembly = dynamic_cast<const ModelData_Assembly*>(next)) {
      for (const auto& child : assembly->Instances()) {
        pending.push_back(child.get());
      }
    }
  }
  return false;
}

void ModelG_ModelBuilder::AppendInstanceOf(const Handle(ModelData_Assembly) & assembly,
                                           const Handle(ModelData_ElementTarget) & element)
{
  // CreateInstance is virtual and may return null or another kind of element; a plain instance is
  // then used, so the child is still attached.
  Handle(ModelData_Instance) instance = Handle(ModelData_Instance)::DownCast(CreateInstance(element->Name()));
  if (instance.IsNull()) {
    instance = new ModelData_Instance(element->Name());
  }
  // The casts give SetReference a handle of the concrete type, part or assembly, instead of the
  // general element.
  if (const auto part = Handle(ModelData_Part)::DownCast(element)) {
    instance->SetReference(part);
  } else {
    instance->SetReference(Handle(ModelData_Assembly)::DownCast(element));
  }
  assembly->AddInstance(instance);
}

void ModelG_ModelBuilder::VisitEnterInstance(const Handle(ModelData_ElementTarget) & element, bool)
{
  CheckEnterable("VisitEnterInstance", false);
  const Handle(ModelData_Instance) instance = Handle(ModelData_Instance)::DownCast(element);
  if (!instance.IsNull()) {
    const Frame* current = Current();
    if (!current) {
      myModel.AddRoot(instance);
    } else if (const auto assembly = Handle(ModelData_Assembly)::DownCast(current->element)) {
      // The instance may already have a reference from an earlier visit, so adding it can close a
      // cycle even before anything is entered inside it.
      if (!LeadsToOpenAssembly(instance)) {
        assembly->AddInstance(instance);
      }
    }
  }
  // Pushed even if the instance was null or was not attached, so the matching leave call removes
  // this frame and not its parent's.
  myPath.push_back({Kind::Instance, Handle(ModelData_ElementTarget)(instance)});
}

void ModelG_ModelBuilder::VisitEnterAssembly(const Handle(ModelData_ElementTarget) & element, bool)
{
  CheckEnterable("VisitEnterAssembly", true);
  const Handle(ModelData_Assembly) assembly = Handle(ModelData_Assembly)::DownCast(element);
  if (!assembly.IsNull()) {
    const Frame* current = Current();
    // At the root level no assembly is open, so the cycle search is not needed.
    if (!current) {
      myModel.AddRoot(assembly);
    } else if (!LeadsToOpenAssembly(assembly)) {
      // Only an instance or an assembly can be current here, since CheckEnterable has refused
      // parts. If the current element is null, both casts fail and nothing is attached.
      if (current->kind == Kind::Instance) {
        if (const auto instance = Handle(ModelData_Instance)::DownCast(current->element)) {
          instance->SetReference(assembly);
        }
      } else if (const auto parent = Handle(ModelData_Assembly)::DownCast(current->element)) {
        AppendInstanceOf(parent, assembly);
      }
    }
  }
  myPath.push_back({Kind::Assembly, Handle(ModelData_ElementTarget)(assembly)});
}

void ModelG_ModelBuilder::VisitEnterPart(const Handle(ModelData_ElementTarget) & element, bool)
{
  CheckEnterable("VisitEnterPart", true);
  const Handle(ModelData_Part) part = Handle(ModelData_Part)::DownCast(element);
  // No cycle search here: a part refers to no other element, so it cannot lead back to an open
  // assembly.
  if (!part.IsNull()) {
    const Frame* current = Current();
    if (!current) {
      myModel.AddRoot(part);
    } else if (current->kind == Kind::Instance) {
      if (const auto instance = Handle(ModelData_Instance)::DownCast(current->element)) {
        instance->SetReference(part);
      }
    } else if (const auto parent = Handle(ModelData_Assembly)::DownCast(current->element)) {
      AppendInstanceOf(parent, part);
    }
  }
  myPath.push_back({Kind::Part, Handle(ModelData_ElementTarget)(part)});
}

void ModelG_ModelBuilder::VisitLeave()
{
  if (!myPath.empty()) {
    myPath.pop_back();
  }
}

void ModelG_ModelBuilder::VisitLeaveInstance()
{
  // Tests the kind of the frame, not its element, so an instance entered as null is left too. If
  // another kind is current, the call changes nothing.
  if (!myPath.empty() && myPath.back().kind == Kind::Instance) {
    myPath.pop_back();
  }
}

void ModelG_ModelBuilder::VisitLeavePart()
{
  if (!myPath.empty() && myPath.back().kind == Kind::Part) {
    myPath.pop_back();
  }
}

bool ModelG_ModelBuilder::IsCurrentAssembly() const
{
  const Frame* current = Current();
  // Judged by the frame's kind, so this is true for an assembly entered as null, while
  // CurrentElement returns a null handle.
  return current && current->kind == Kind::Assembly;
}

Handle(ModelData_ElementTarget) ModelG_ModelBuilder::CurrentElement() const
{
  const Frame* current = Current();
  return current ? current->element : Handle(ModelData_ElementTarget)();
}

} // namespace quarn
