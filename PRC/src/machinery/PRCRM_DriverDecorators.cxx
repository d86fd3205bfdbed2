/*
 * Runs the layers that a file's schema adds around an entity driver, to consume the bits its
 * tokens describe. Paste starts with the driver at the bottom of the chain and then calls PasteOwn
 * layer by layer outwards, all on one bit view, so the order of layers is the order of data in the
 * file. Loops, conditionals and version blocks hold separate body drivers, which run on the same
 * entity through PasteBody and its nesting bound. Layers pass values to one another through the
 * registers in the parser context: a value layer stores a count that a later loop or conditional
 * names as operand.
 */
#include <PRCRM_DriverDecorators.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_VoidEntity.hxx>

#include <string>

namespace quarn::internal {

namespace {

// Operand tokens: 3 and 4 read an UnsignedInteger at reading time, 25 names a register, 26 is a
// constant; any other operand is 0. A register that does not exist reads as 0.
std::uint32_t Evaluate(std::uint32_t operand, std::uint32_t argument, PRCRM_BitView& view,
                       const PRCRM_ParserContext& context)
{
  switch (operand) {
  case 3:
  case 4:
    return PRCRM_ReadUnsigned(view);
  case 25:
    return argument < context.registers.size() ? context.registers[argument] : 0;
  case 26:
    return argument;
  default:
    return 0;
  }
}

// Unsigned 32-bit arithmetic, as the stored counts wrap.
std::uint32_t LoopCount(std::uint32_t op, std::uint32_t a, std::uint32_t b)
{
  // Examples: operator 30 with 7 and 2 gives 3 passes, and operator 32 with 2 and 3 wraps to
  // 4294967295. Operator 40 ignores b, though the caller has already evaluated it.
  switch (op) {
  case 29:
    return a * b;
  case 30:
    return b == 0 ? 0 : a / b;
  case 31:
    return a + b;
  case 32:
    return a - b;
  case 40:
    return a;
  default:
    return 0;
  }
}

// The comparison is unsigned. An unknown operator counts as false, so a conditional then takes its
// else-body if it has one.
bool Holds(std::uint32_t op, std::uint32_t a, std::uint32_t b)
{
  switch (op) {
  case 33:
    return a < b;
  case 34:
    return a <= b;
  case 35:
    return a > b;
  case 36:
    return a >= b;
  case 37:
    return a == b;
  case 38:
    return a != b;
  default:
    return false;
  }
}

// Holds one nesting level for its lifetime. The check precedes the increment: when the constructor
// throws, no destructor runs and the depth is still right. The destructor also gives the level
// back when a body throws. Copying is barred because a copy would decrement a second time.
struct BodyNestingGuard {
  explicit BodyNestingGuard(PRCRM_ParserContext& c) : context(c)
  {
    if (context.nesting_depth >= PRCRM_MaxNestingDepth) {
      throw PRCBase_Exception("PRC schema: bodies and entities nested deeper than " +
                              std::to_string(PRCRM_MaxNestingDepth) + " levels");
    }
    ++context.nesting_depth;
  }
  ~BodyNestingGuard() { --context.nesting_depth; }
  BodyNestingGuard(const BodyNestingGuard&) = delete;
  BodyNestingGuard& operator=(const BodyNestingGuard&) = delete;
  PRCRM_ParserContext& context;
};

} // namespace

PRCRM_DriverDecorator::PRCRM_DriverDecorator(DriverPtr inner)
{
  // SetInner, not an initializer, takes the driver, so that the links between the layers are set
  // together with the ownership.
  SetInner(std::move(inner));
}

PRCRM_DriverDecorator::~PRCRM_DriverDecorator()
{
  // Unlink the chain layer by layer, so that each layer is deleted with nothing inside it.
  DriverPtr inner = std::move(myInner);
  PRCRM_DriverDecorator* decorator = myInnerDecorator;
  while (decorator) {
    DriverPtr next = std::move(decorator->myInner);
    // Read before the assignment to inner below, which deletes the layer held there on the
    // following round.
    PRCRM_DriverDecorator* nextDecorator = decorator->myInnerDecorator;
    // Without this, the layer's own destructor would follow the pointer into a layer it no longer
    // owns and start taking that one apart.
    decorator->myInnerDecorator = nullptr;
    inner = std::move(next);
    decorator = nextDecorator;
  }
}

// Keeps three things in step: the ownership, the typed pointer to the inner layer and that layer's
// link back to this one. The bottom driver is no decorator and gets no link back.
void PRCRM_DriverDecorator::SetInner(DriverPtr inner)
{
  myInner = std::move(inner);
  myInnerDecorator = dynamic_cast<PRCRM_DriverDecorator*>(myInner.get());
  if (myInnerDecorator) {
    myInnerDecorator->myOuter = this;
  }
}

const PRCRM_DriverDecorator& PRCRM_DriverDecorator::Innermost() const
{
  const PRCRM_DriverDecorator* layer = this;
  while (layer->myInnerDecorator) {
    layer = layer->myInnerDecorator;
  }
  return *layer;
}

void PRCRM_DriverDecorator::Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const
{
  const PRCRM_DriverDecorator& innermost = Innermost();
  innermost.myInner->Paste(view, entity, context);
  // Climbs by the outward links and stops at this layer, not at the outermost, so a call on an
  // inner layer leaves out those around it. With A around B around a driver, A.Paste runs the
  // driver, B, then A.
  for (const PRCRM_DriverDecorator* layer = &innermost;; layer = layer->myOuter) {
    layer->PasteOwn(view, entity, context);
    if (layer == this) {
      break;
    }
  }
}

void PRCRM_DriverDecorator::Create(PRCSchema_Handle& entity) const
{
  Innermost().myInner->Create(entity);
}

PRCRM_DriverDecorator::DriverPtr PRCRM_DriverDecorator::ReplaceBottom(DriverPtr bottom)
{
  PRCRM_DriverDecorator* layer = this;
  while (layer->myInnerDecorator) {
    layer = layer->myInnerDecorator;
  }
  // Moved out first, since SetInner overwrites myInner and would destroy the old driver.
  DriverPtr previous = std::move(layer->myInner);
  // A new bottom that is itself a decorator is linked in with its layers, which then run before
  // the existing ones.
  layer->SetInner(std::move(bottom));
  return previous;
}

void PRCRM_DriverDecorator::PasteOwn(PRCRM_BitView&, PRCSchema_Handle&, PRCRM_ParserContext&) const {}

void PRCRM_DriverDecorator::PasteBody(const PRCRM_BaseDriver& body, PRCRM_BitView& view, PRCSchema_Handle& entity,
                                      PRCRM_ParserContext& context)
{
  // The level is released after each body, so the passes of a loop do not add up; bodies inside
  // bodies do.
  BodyNestingGuard guard(context);
  body.Paste(view, entity, context);
}

void PRCRM_DriverDecorator::PasteLoop(const PRCRM_BaseDriver& body, std::uint32_t count, PRCRM_BitView& view,
                                      PRCSchema_Handle& entity, PRCRM_ParserContext& context)
{
  for (std::uint32_t pass = 0; pass < count; ++pass) {
    // The count can come straight from the file; with a body that reads nothing, a count of
    // 1000000 ends after one pass.
    const std::uint64_t before = view.BitOffset();
    PasteBody(body, view, entity, context);
    if (view.BitOffset() == before) {
      return;
    }
  }
}

void PRCRM_BodyDriver::Create(PRCSchema_Handle& entity) const
{
  entity = PRCSchema_New<PRCSchema_VoidEntity>();
}

PRCRM_SchemaDriverDecorator::PRCRM_SchemaDriverDecorator(DriverPtr inner, std::uint32_t typeCode)
    : PRCRM_DriverDecorator(std::move(inner)), myTypeCode(typeCode)
{
}

void PRCRM_SchemaDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext& context) const
{
  // Called to move the view past the entity; the result is not kept.
  PRCRM_ReadEntity(view, myTypeCode, context);
}

PRCRM_SimpleLoopDriverDecorator::PRCRM_SimpleLoopDriverDecorator(DriverPtr inner, DriverPtr body)
    : PRCRM_DriverDecorator(std::move(inner)), myBody(std::move(body))
{
}

void PRCRM_SimpleLoopDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity,
                                               PRCRM_ParserContext& context) const
{
  const std::uint32_t count = PRCRM_ReadUnsigned(view);
  PasteLoop(*myBody, count, view, entity, context);
}

PRCRM_ComplexLoopDriverDecorator::PRCRM_ComplexLoopDriverDecorator(DriverPtr inner, DriverPtr body, std::uint32_t op,
                                                                   std::uint32_t operandA, std::uint32_t argumentA,
                                                                   std::uint32_t operandB, std::uint32_t argumentB)
    : PRCRM_DriverDecorator(std::move(inner)), myBody(std::move(body)), myOperator(op), myOperandA(operandA),
      myArgumentA(argumentA), myOperandB(operandB), myArgumentB(argumentB)
{
}

void PRCRM_ComplexLoopDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity,
                                                PRCRM_ParserContext& context) const
{
  // Two statements fix the order: either operand may consume bits, and C++ leaves the order open
  // for arguments evaluated within one call.
  const std::uint32_t a = Evaluate(myOperandA, myArgumentA, view, context);
  const std::uint32_t b = Evaluate(myOperandB, myArgumentB, view, context);
  PasteLoop(*myBody, LoopCount(myOperator, a, b), view, entity, context);
}

// The members are initialized in the order of their declaration, so myHasElse tests elseBody
// before myElse moves it away. Declaring myElse first would break this.
PRCRM_ConditionalDriverDecorator::PRCRM_ConditionalDriverDecorator(DriverPtr inner, DriverPtr thenBody,
                                                                   DriverPtr elseBody, std::uint32_t op,
                                                                   std::uint32_t operandA, std::uint32_t argumentA,
                                                                   std::uint32_t operandB, std::uint32_t argumentB)
    : PRCRM_DriverDecorator(std::move(inner)), myThen(std::move(thenBody)), myHasElse(elseBody != nullptr),
      myElse(std::move(elseBody)), myOperator(op), myOperandA(operandA), myArgumentA(argumentA), myOperandB(operandB),
      myArgumentB(argumentB)
{
}

void PRCRM_ConditionalDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity,
                                                PRCRM_ParserContext& context) const
{
  // Both operands are evaluated before the operator is looked at, so the bits they take do not
  // depend on the outcome.
  const std::uint32_t a = Evaluate(myOperandA, myArgumentA, view, context);
  const std::uint32_t b = Evaluate(myOperandB, myArgumentB, view, context);
  if (Holds(myOperator, a, b)) {
    PasteBody(*myThen, view, entity, context);
  } else if (myHasElse) {
    PasteBody(*myElse, view, entity, context);
  }
}

PRCRM_ValueDriverDecorator::PRCRM_ValueDriverDecorator(DriverPtr inner, std::uint32_t kind, std::uint32_t registerIndex)
    : PRCRM_DriverDecorator(std::move(inner)), myKind(kind), myRegisterIndex(registerIndex)
{
}

void PRCRM_ValueDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext& context) const
{
  // Other kinds consume no bits and leave the register alone.
  if (myKind != 3 && myKind != 4) {
    return;
  }
  // Read before the register index is checked, so the view advances by the same bits whether or
  // not the register exists.
  const std::uint32_t value = PRCRM_ReadUnsigned(view);
  if (myRegisterIndex < context.registers.size()) {
    context.registers[myRegisterIndex] = value;
  }
}

PRCRM_VersionBlockDriverDecorator::PRCRM_VersionBlockDriverDecorator(DriverPtr inner, DriverPtr body,
                                                                     std::uint32_t version)
    : PRCRM_DriverDecorator(std::move(inner)), myBody(std::move(body)), myVersion(version)
{
}

void PRCRM_VersionBlockDriverDecorator::PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity,
                                                 PRCRM_ParserContext& context) const
{
  // With myVersion 5, a minimal version of 5 or 6 skips the body and 4 runs it. Skipping consumes
  // no bits. The three entity classes skip it whatever the version.
  if (context.minimal_version_for_read >= myVersion || PRCSchema_As<PRCSchema_MISC_GeneralTransformation>(entity) ||
      PRCSchema_As<PRCSchema_MKP_View>(entity) || PRCSchema_As<PRCSchema_GRAPH_SceneDisplayParameters>(entity)) {
    return;
  }
  PasteBody(*myBody, view, entity, context);
}

} // namespace quarn::internal
