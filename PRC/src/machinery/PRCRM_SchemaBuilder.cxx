#include <PRCRM_SchemaBuilder.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_DriverDecorators.hxx>
#include <PRCRM_DriverTable.hxx>
#include <PRCSchema_BBox.hxx>
#include <PRCSchema_ContentCurve.hxx>
#include <PRCSchema_ContentSurface.hxx>
#include <PRCSchema_Domain.hxx>
#include <PRCSchema_Interval.hxx>
#include <PRCSchema_PtrCurve.hxx>
#include <PRCSchema_PtrSurface.hxx>
#include <PRCSchema_Vector3D.hxx>

#include <string>

namespace quarn::internal {

namespace {

using DriverPtr = Base_UniquePtr<PRCRM_BaseDriver>;

enum Token : std::uint32_t {
  Boolean = 0,
  Double = 1,
  Character = 2,
  Unsigned = 3,
  Integer = 4,
  String = 5,
  NestedEntity = 6,
  TwoDoubles = 7,
  Vector3D = 8,
  Interval = 9,
  Domain = 10,
  BBox = 11,
  KnownEntity = 12,
  PtrSurface = 13,
  PtrCurve = 14,
  ComplexLoop = 15,
  SimpleLoop = 16,
  Conditional = 17,
  Else = 18,
  BlockStart = 19,
  VersionBlock = 20,
  BlockEnd = 21,
  AddRegister = 22,
  SetRegister = 23,
  AddAndSetRegister = 24,
  RegisterOperand = 25,
  ConstantOperand = 26,
  SkipNext = 39,
  AloneOperator = 40,
};

// Abstract curve and surface codes, read through their common content structures.
constexpr std::uint32_t AbstractCurveCode = 10;
constexpr std::uint32_t AbstractSurfaceCode = 75;

class SchemaBuilder
{
public:
  SchemaBuilder(PRCRM_DriverTable& table, Base_Vector<std::uint32_t>& registers,
                const Base_Vector<std::uint32_t>& tokens)
      : myTable(table), myRegisters(registers), myTokens(tokens)
  {
  }

  DriverPtr BuildChain(DriverPtr driver)
  {
    for (myCursor = 0; Inside(); ++myCursor) {
      driver = BuildLayer(std::move(driver), 0);
    }
    return driver;
  }

private:
  bool Inside() const { return myCursor < myTokens.size(); }
  // Past the end of the list every token reads as 0.
  std::uint32_t Token() const { return Inside() ? myTokens[myCursor] : 0; }
  std::uint32_t Next()
  {
    ++myCursor;
    return Token();
  }

  // One layer around `current` from the token under the cursor; the cursor is left on the last token
  // that the layer used. `depth` is the number of bodies around the chain being built.
  DriverPtr BuildLayer(DriverPtr current, std::uint32_t depth)
  {
    switch (Token()) {
    case Boolean:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<bool>>(std::move(current));
    case Double:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<double>>(std::move(current));
    case Character:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<char>>(std::move(current));
    case Unsigned:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<unsigned int>>(std::move(current));
    case Integer:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<int>>(std::move(current));
    case String:
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<Base_String>>(std::move(current));
    case NestedEntity: {
      std::uint32_t code = Next();
      if (code == AbstractCurveCode) {
        code = PRCSchema_ContentCurve::TypeCode;
      } else if (code == AbstractSurfaceCode) {
        code = PRCSchema_ContentSurface::TypeCode;
      } else {
        myTable.EnsureDriver(code);
      }
      return Entity(std::move(current), code);
    }
    case TwoDoubles: {
      DriverPtr first = Base_MakeUnique<PRCRM_AtomicDriverDecorator<double>>(std::move(current));
      return Base_MakeUnique<PRCRM_AtomicDriverDecorator<double>>(std::move(first));
    }
    case Vector3D:
      return Entity(std::move(current), PRCSchema_Vector3D::TypeCode);
    case Interval:
      return Entity(std::move(current), PRCSchema_Interval::TypeCode);
    case Domain:
      return Entity(std::move(current), PRCSchema_Domain::TypeCode);
    case BBox:
      return Entity(std::move(current), PRCSchema_BBox::TypeCode);
    case KnownEntity:
      return Entity(std::move(current), Next());
    case PtrSurface:
      return Entity(std::move(current), PRCSchema_PtrSurface::TypeCode);
    case PtrCurve:
      return Entity(std::move(current), PRCSchema_PtrCurve::TypeCode);
    case ComplexLoop:
      return BuildComplexLoop(std::move(current), depth);
    case SimpleLoop: {
      DriverPtr body = BuildBody(depth);
      return Base_MakeUnique<PRCRM_SimpleLoopDriverDecorator>(std::move(current), std::move(body));
    }
    case Conditional:
      return BuildConditional(std::move(current), depth);
    case VersionBlock:
      return BuildVersionBlock(std::move(current), depth);
    case AddRegister:
      Grow(Next());
      return current;
    case SetRegister:
    case AddAndSetRegister:
      return BuildValue(std::move(current));
    case SkipNext:
      ++myCursor;
      return current;
    default:
      // 18, 19, 21 outside the places that expect them, operand and operator tokens, unknown tokens.
      return current;
    }
  }

  DriverPtr Entity(DriverPtr current, std::uint32_t code)
  {
    return Base_MakeUnique<PRCRM_SchemaDriverDecorator>(std::move(current), code);
  }

  // An operand token under the cursor and, for registers and constants, its argument after it.
  void ReadOperand(std::uint32_t& operand, std::uint32_t& argument)
  {
    operand = Next();
    argument = 0;
    if (operand == RegisterOperand || operand == ConstantOperand) {
      argument = Next();
    }
  }

  DriverPtr BuildComplexLoop(DriverPtr current, std::uint32_t depth)
  {
    std::uint32_t op = Next();
    std::uint32_t a = 0, argumentA = 0, b = 0, argumentB = 0;
    if (op == ConstantOperand) {
      op = AloneOperator;
      a = ConstantOperand;
      argumentA = Next();
      b = AloneOperator;
    } else {
      ReadOperand(a, argumentA);
      ReadOperand(b, argumentB);
    }
    DriverPtr body = BuildBody(depth);
    return Base_MakeUnique<PRCRM_ComplexLoopDriverDecorator>(std::move(current), std::move(body), op, a, argumentA, b,
                                                             argumentB);
  }

  DriverPtr BuildConditional(DriverPtr current, std::uint32_t depth)
  {
    const std::uint32_t op = Next();
    std::uint32_t a = 0, argumentA = 0, b = 0, argumentB = 0;
    ReadOperand(a, argumentA);
    ReadOperand(b, argumentB);
    DriverPtr thenBody = BuildBody(depth);
    DriverPtr elseBody;
    if (Next() == Else) {
      elseBody = BuildBody(depth);
    } else {
      // The token belongs to the chain around the conditional.
      --myCursor;
    }
    return Base_MakeUnique<PRCRM_ConditionalDriverDecorator>(std::move(current), std::move(thenBody),
                                                             std::move(elseBody), op, a, argumentA, b, argumentB);
  }

  DriverPtr BuildVersionBlock(DriverPtr current, std::uint32_t depth)
  {
    const std::uint32_t version = Next();
    CheckDepth(depth + 1);
    Next();
    DriverPtr body = BuildBlock(depth + 1);
    return Base_MakeUnique<PRCRM_VersionBlockDriverDecorator>(std::move(current), std::move(body), version);
  }

  // The body after a loop's or conditional's header: a block between 19 and 21, or a single layer.
  DriverPtr BuildBody(std::uint32_t depth)
  {
    CheckDepth(depth + 1);
    if (Next() == BlockStart) {
      Next();
      return BuildBlock(depth + 1);
    }
    return BuildLayer(Base_MakeUnique<PRCRM_BodyDriver>(), depth + 1);
  }

  // Layers from the cursor up to the next 21, where the cursor is left. A list that ends inside the
  // block ends it: every token past the end would read as 0 and never close it.
  DriverPtr BuildBlock(std::uint32_t depth)
  {
    DriverPtr body = Base_MakeUnique<PRCRM_BodyDriver>();
    while (Inside() && Token() != BlockEnd) {
      body = BuildLayer(std::move(body), depth);
      Next();
    }
    return body;
  }

  // Tokens 23 and 24: register, kind, and for the kind 26 a constant stored at once. Token 23 needs
  // the register to exist; when it does not, the constant is dropped.
  DriverPtr BuildValue(DriverPtr current)
  {
    const bool grow = Token() == AddAndSetRegister;
    const std::uint32_t index = Next();
    if (grow) {
      Grow(index);
    }
    const std::uint32_t kind = Next();
    if (kind == ConstantOperand) {
      const std::uint32_t constant = Next();
      if (index < myRegisters.size()) {
        myRegisters[index] = constant;
      }
      return current;
    }
    if (kind != Unsigned && kind != Integer) {
      return current; // reads nothing
    }
    return Base_MakeUnique<PRCRM_ValueDriverDecorator>(std::move(current), kind, index);
  }

  void Grow(std::uint32_t index)
  {
    if (index >= PRCRM_MaxSchemaRegisters) {
      throw PRCBase_Exception("PRC schema: register " + std::to_string(index) + " beyond the limit of " +
                              std::to_string(PRCRM_MaxSchemaRegisters) + " registers");
    }
    if (index >= myRegisters.size()) {
      myRegisters.resize(std::size_t(index) + 1, 0);
    }
  }

  static void CheckDepth(std::uint32_t depth)
  {
    if (depth > PRCRM_MaxSchemaBodyDepth) {
      throw PRCBase_Exception("PRC schema: bodies nested deeper than " + std::to_string(PRCRM_MaxSchemaBodyDepth) +
                              " levels");
    }
  }

  PRCRM_DriverTable& myTable;
  Base_Vector<std::uint32_t>& myRegisters;
  const Base_Vector<std::uint32_t>& myTokens;
  std::size_t myCursor = 0;
};

} // namespace

Base_UniquePtr<PRCRM_BaseDriver> PRCRM_BuildSchemaLayers(PRCRM_DriverTable& table,
                                                         Base_Vector<std::uint32_t>& registers,
                                                         Base_UniquePtr<PRCRM_BaseDriver> driver,
                                                         const Base_Vector<std::uint32_t>& tokens)
{
  return SchemaBuilder(table, registers, tokens).BuildChain(std::move(driver));
}

} // namespace quarn::internal
