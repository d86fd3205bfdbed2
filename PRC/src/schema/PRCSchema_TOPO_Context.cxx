/*
 * Reads a topological context in two stages: ReadHead takes the values that precede the bodies,
 * then Read adds the bodies. After ReadHead alone, the view stands at the start of the bodies
 * array.
 */
#include <PRCSchema_TOPO_Context.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_TopologyReading.hxx>
#include <PRCSchema_ContentPRCBase.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_Context::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  ReadHead(view, context);
  PRCRM_ReadTypedArray(view, context, bodies);
}

void PRCSchema_TOPO_Context::ReadHead(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // Comes before any entity of this context is read, so that their numbers start afresh.
  PRCRM_RestartStoredNumbering(context);
  base = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
  behaviour = PRCRM_ReadCharacter(view);
  granularity = PRCRM_ReadDouble(view);
  tolerance = PRCRM_ReadDouble(view);
  have_smallest_face_thickness = PRCRM_ReadBoolean(view);
  // The thickness is in the stream only when its flag is set; reading it regardless would shift
  // the fields after it.
  if (have_smallest_face_thickness) {
    smallest_thickness = PRCRM_ReadDouble(view);
  }
  have_scale = PRCRM_ReadBoolean(view);
  if (have_scale) {
    scale = PRCRM_ReadDouble(view);
  }
}

// The bodies are reached through the B-rep items that name them, not through their context.
void PRCSchema_TOPO_Context::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
