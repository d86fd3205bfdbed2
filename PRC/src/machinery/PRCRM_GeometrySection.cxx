/*
 * Reads one inflated geometry section, entity by entity, and turns the exceptions it expects into
 * a filled `stop` instead of passing them on. The outer function reads the content and the list of
 * contexts, and hands each topological context to a helper that reads its bodies. Both attach
 * results to the tree before reading further, and share one `code` variable so that a handler can
 * tell which entity was under way.
 */
#include <PRCRM_GeometrySection.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ContentPRCBase.hxx>
#include <PRCSchema_TOPO_Context.hxx>
#include <PRCSchema_UserData.hxx>

namespace quarn::internal {

namespace {

constexpr std::uint32_t CompressedBrepData = 156;
constexpr std::uint32_t CompressedSingleWireBody = 155;

// Thrown inside the reading to stop at an entity we cannot read on purpose; caught below.
struct StopAt {
  std::uint32_t code;
  std::string reason;
};

// `code` belongs to the caller: it is set before each body is read, so it still names the failing
// body once the exception has left this function.
void ReadContext(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_TOPO_Context& topology,
                 std::uint32_t& code)
{
  topology.ReadHead(view, context);
  // A body takes at least its type code.
  const std::uint32_t count = PRCRM_ReadCount(view);
  topology.bodies.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    code = PRCRM_ReadUnsigned(view);
    // Checked before the body is read, and only when the table has no driver: a schema entry for
    // 156 registers one, and the body is then read like the others.
    if ((code == CompressedBrepData || code == CompressedSingleWireBody) && !context.driver_table.FindDriver(code)) {
      throw StopAt{code, "compressed B-rep body"};
    }
    topology.bodies.push_back(PRCRM_ReadEntity(view, code, context));
  }
}

} // namespace

void PRCRM_ReadGeometrySection(PRCRM_BitView& view, PRCRM_ParserContext& context, PRCSchema_Handle& target,
                               PRCRM_GeometryStop& stop)
{
  stop = PRCRM_GeometryStop();
  target.reset();
  std::uint32_t code = 0;
  const auto stopHere = [&](std::uint32_t at, std::string reason) {
    stop.stopped = true;
    // A failure recorded in the context is preferred, as it may name an entity nested inside the
    // one `code` holds.
    stop.entity_code = context.failure_recorded ? context.failed_entity_code : at;
    stop.bit_offset = view.BitOffset();
    stop.reason = std::move(reason);
  };
  // Cleared so that a failure recorded by an earlier section is not reported as this one's.
  context.failure_recorded = false;
  context.failed_entity_code = 0;
  try {
    code = PRCRM_ReadUnsigned(view);
    if (code != PRCSchema_ASM_FileStructureGeometry::TypeCode) {
      throw PRCBase_Exception("not a geometry section");
    }
    PRCSchema_Handle handle = PRCSchema_New<PRCSchema_ASM_FileStructureGeometry>();
    auto& section = *PRCSchema_AsMutable<PRCSchema_ASM_FileStructureGeometry>(handle);
    section.content = PRCRM_ReadEmbedded<PRCSchema_ContentPRCBase>(view, context);
    // Published before the contexts are read; a wrong type code or unreadable content throws
    // earlier and leaves `target` null.
    target = handle;
    const std::uint32_t count = PRCRM_ReadCount(view);
    section.contexts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      code = PRCRM_ReadUnsigned(view);
      if (code != PRCSchema_TOPO_Context::TypeCode) {
        section.contexts.push_back(PRCRM_ReadEntity(view, code, context));
        continue;
      }
      PRCSchema_Handle topology = PRCSchema_New<PRCSchema_TOPO_Context>();
      // Listed before its bodies are read, so that a failure keeps the bodies read before it.
      section.contexts.push_back(topology);
      ReadContext(view, context, *PRCSchema_AsMutable<PRCSchema_TOPO_Context>(topology), code);
    }
    section.user_data = PRCRM_ReadEmbedded<PRCSchema_UserData>(view, context);
  } catch (const StopAt& at) {
    stopHere(at.code, at.reason);
    stop.unsupported = true;
  } catch (const PRCBase_Exception& error) {
    stopHere(code, error.what());
  } catch (const Base_MemoryBudgetExceeded& error) {
    stopHere(code, error.what());
    stop.memory_budget = true;
  }
}

} // namespace quarn::internal
