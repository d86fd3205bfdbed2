/*
 * Links a B-rep item to its body: the context number selects a topological context in the geometry
 * section, then the body number selects an entry of that context's bodies. A lookup that finds
 * nothing leaves the item's body unchanged.
 */
#include <PRCRM_RI_BrepModelLinkResolver.hxx>

#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_RI_BrepModel.hxx>
#include <PRCSchema_TOPO_Context.hxx>

#include <type_traits>

namespace quarn::internal {

namespace {

// The body list of a topological context; a context class that keeps none names no body.
template <class Context, class = void> struct ContextBodies {
  static PRCSchema_Handle Entry(const Context&, std::uint32_t) { return PRCSchema_Handle(); }
};
// Chosen only when the context class has a `bodies` member; otherwise substitution fails quietly
// and the primary template returns null.
template <class Context> struct ContextBodies<Context, std::void_t<decltype(std::declval<const Context&>().bodies)>> {
  static PRCSchema_Handle Entry(const Context& context, std::uint32_t number)
  {
    return PRCRM_BaseLinkResolver::EntryOneBased(context.bodies, number);
  }
};

} // namespace

void PRCRM_RI_BrepModelLinkResolver::Resolve()
{
  auto* item = PRCSchema_AsMutable<PRCSchema_RI_BrepModel>(entity);
  // Null unless geometry reading was switched on, as it is off by default.
  const auto* geometry = GeometrySection<PRCSchema_ASM_FileStructureGeometry>();
  if (!item || !geometry || !item->has_brep_data) {
    return;
  }
  const auto* topology = PRCSchema_As<PRCSchema_TOPO_Context>(EntryOneBased(geometry->contexts, context_number));
  if (!topology) {
    return;
  }
  if (PRCSchema_Handle body = ContextBodies<PRCSchema_TOPO_Context>::Entry(*topology, body_number)) {
    item->body = body;
  }
}

} // namespace quarn::internal
