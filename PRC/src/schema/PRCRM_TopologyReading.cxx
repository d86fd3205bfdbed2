#include <PRCRM_TopologyReading.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCSchema_SharedTopology.hxx>

#include <algorithm>
#include <string>

namespace quarn::internal {

namespace {

// Heights are counted in entity levels, a pointer and everything beneath it included. A stored
// entity can be referred to from any later pointer, so a chain of references grows a structure
// (and the recursion of visitors and destructors over it) without deepening any single read; the
// height of every pointer is therefore bounded like the nesting of reads.
constexpr std::uint32_t MaxTopologyHeight = PRCRM_MaxNestingDepth;
// Heights alone let a few bytes describe a structure whose walk never ends (each level referring
// twice to the one below doubles it), so the bits that references make walks pass over again are
// bounded too: 256 MiB, far beyond what real sharing of vertices and edges adds.
constexpr std::uint64_t MaxSharedTopologyBits = std::uint64_t(1) << 31;

struct TargetScope;

// Scopes nest exactly as the reads do and a read never leaves its thread, so the innermost open
// scope is kept per thread.
thread_local TargetScope* innermost = nullptr;

// Open while the target of one new pointer is read: gathers the heights of the pointers read inside it.
struct TargetScope {
  explicit TargetScope(const PRCRM_ParserContext& c) : context(&c), level(c.nesting_depth), outer(innermost)
  {
    innermost = this;
  }
  ~TargetScope() { innermost = outer; }
  TargetScope(const TargetScope&) = delete;
  TargetScope& operator=(const TargetScope&) = delete;

  const PRCRM_ParserContext* context;
  std::uint32_t level;      // nesting depth of the pointer whose target is read
  std::uint32_t height = 2; // the pointer and its target, at least
  TargetScope* outer;
};

// Called by every pointer once its target is known, with its own height.
void Report(const PRCRM_ParserContext& context, std::uint32_t height)
{
  if (height > MaxTopologyHeight) {
    throw PRCBase_Exception("PRC bit stream: shared topology reaches deeper than " + std::to_string(MaxTopologyHeight) +
                            " levels");
  }
  TargetScope* scope = innermost;
  if (scope && scope->context == &context && context.nesting_depth > scope->level) {
    scope->height = std::max(scope->height, context.nesting_depth - scope->level + height);
  }
}

} // namespace

PRCSchema_Handle PRCRM_ReadNewStored(PRCRM_BitView& view, std::uint32_t code, PRCRM_ParserContext& context,
                                     PRCRM_StoredTable& table, std::uint32_t& counter)
{
  // The number is taken before the entity's own fields are read (pre-order), but the entity is
  // entered only once complete: a reference from inside it to itself or to an entity still being
  // read names nothing, so stored references can never close a cycle.
  const std::uint32_t number = ++counter;
  PRCSchema_Handle target;
  std::uint32_t height = 0;
  const std::uint64_t firstBit = view.BitOffset();
  const std::uint64_t sharedBefore = context.topology_shared_bits;
  {
    TargetScope scope(context);
    target = PRCRM_ReadEntity(view, code, context);
    height = scope.height;
  }
  Report(context, height);
  if (auto* shared = dynamic_cast<PRCSchema_SharedTopology*>(target.get())) {
    shared->shared_height = height - 1;
    shared->shared_bits = (view.BitOffset() - firstBit) + (context.topology_shared_bits - sharedBefore);
    table[number] = target;
  }
  return target;
}

PRCSchema_Handle PRCRM_ReferStored(PRCRM_ParserContext& context, const PRCRM_StoredTable& table, std::uint32_t number)
{
  const auto it = table.find(number);
  PRCSchema_Handle target = it == table.end() ? PRCSchema_Handle() : it->second;
  std::uint32_t height = 1;
  if (const auto* shared = dynamic_cast<const PRCSchema_SharedTopology*>(target.get())) {
    height += shared->shared_height;
    // Neither term comes near 2^63: the total stops at the bound, a stored walk at the section size plus it.
    context.topology_shared_bits += shared->shared_bits;
    if (context.topology_shared_bits > MaxSharedTopologyBits) {
      throw PRCBase_Exception("PRC bit stream: shared topology makes a walk pass over more than " +
                              std::to_string(MaxSharedTopologyBits) + " bits");
    }
  }
  Report(context, height);
  return target;
}

PRCSchema_Handle PRCRM_ReadNewTopology(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  const std::uint32_t code = PRCRM_ReadUnsigned(view);
  if (code == 0) {
    return {}; // a null pointer, which takes no number
  }
  return PRCRM_ReadNewStored(view, code, context, context.topology_table, context.topology_counter);
}

PRCSchema_Handle PRCRM_ReferStoredTopology(PRCRM_ParserContext& context, std::uint32_t number)
{
  return PRCRM_ReferStored(context, context.topology_table, number);
}

void PRCRM_RestartStoredNumbering(PRCRM_ParserContext& context)
{
  context.topology_table.clear();
  context.topology_counter = 0;
  context.surface_table.clear();
  context.surface_counter = 0;
  context.curve_table.clear();
  context.curve_counter = 0;
}

} // namespace quarn::internal
