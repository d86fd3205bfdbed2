/*
 * Reads a compressed wire body: first its own header values, then one curve decoded into a B-rep
 * container.
 */
#include <PRCSchema_TOPO_SingleWireBodyCompress.hxx>

#include <PRCBase_EntityVisitor.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_BaseTopology.hxx>

namespace quarn::internal {

void PRCSchema_TOPO_SingleWireBodyCompress::Read(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  base = PRCRM_ReadEmbedded<PRCSchema_BaseTopology>(view, context);
  behaviour = PRCRM_ReadCharacter(view);
  tolerance = PRCRM_ReadDouble(view);
  flag = PRCRM_ReadBoolean(view);
  // The curve reader is given the container but not this object, so the behaviour and tolerance
  // are copied in before the call.
  body.behaviour = behaviour;
  body.tolerance = tolerance;
  curve = PRCRM_ReadCompressedWireCurve(view, context, body);
}

void PRCSchema_TOPO_SingleWireBodyCompress::Accept(PRCBase_EntityVisitor& visitor) const
{
  PRCBase_AcceptLeaf(*this, visitor);
}

} // namespace quarn::internal
