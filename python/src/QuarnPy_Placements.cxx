/*
 * Unrolls a recursive tree walk into an iterator: Next resumes from an explicit stack of
 * assemblies, and Start decides whether one element is given out, pushed or passed over. World
 * transformations build up on the way down, the parent's on the left. The set of assemblies on the
 * path mirrors the stack and stops cycles.
 */
#include <QuarnPy_Placements.hxx>

namespace quarn::python {

bool QuarnPy_Placements::Start(const Handle(ModelData_ElementTarget) & element, const ModelData_Transformation& world,
                               Handle(ModelData_Part) & part, ModelData_Transformation& partWorld)
{
  if (const auto instance = Handle(ModelData_Instance)::DownCast(element)) {
    const Handle(ModelData_ElementTarget)& reference = instance->Reference();
    if (reference.IsNull() || myPath.count(reference.get()) != 0) {
      return false; // places nothing, or closes a cycle
    }
    // An instance references an assembly or a part, never another instance: this goes one level down.
    return Start(reference, world * instance->Transformation(), part, partWorld);
  }
  if (const auto assembly = Handle(ModelData_Assembly)::DownCast(element)) {
    // Next takes the assembly off the path when its frame is popped, so another instance can place
    // the same assembly again.
    if (myPath.insert(assembly.get()).second) {
      myStack.push_back({assembly, 0, world});
    }
    return false;
  }
  if (const auto placed = Handle(ModelData_Part)::DownCast(element)) {
    part = placed;
    partWorld = world;
    return true;
  }
  return false;
}

bool QuarnPy_Placements::Next(Handle(ModelData_Part) & part, ModelData_Transformation& world)
{
  for (;;) {
    if (!myStack.empty()) {
      Frame& top = myStack.back();
      const auto& instances = top.assembly->Instances();
      if (top.next < instances.size()) {
        // The index moves on before Start, so that the walk comes back to the following instance.
        const Handle(ModelData_Instance) instance = instances[top.next++];
        const ModelData_Transformation parent = top.world; // `top` may move when Start pushes
        if (Start(instance, parent, part, world)) {
          return true;
        }
        continue;
      }
      myPath.erase(top.assembly.get());
      myStack.pop_back();
      continue;
    }
    if (myRoot >= myModel.Roots().size()) {
      return false;
    }
    if (Start(myModel.Roots()[myRoot++], ModelData_Transformation(), part, world)) {
      return true;
    }
  }
}

} // namespace quarn::python
