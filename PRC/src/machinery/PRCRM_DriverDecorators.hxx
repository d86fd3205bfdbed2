#pragma once
// Drivers that a file structure's schema wraps around entity drivers: each layer reads, after what
// the driver inside it reads, the part of the entity that its schema tokens describe.

#include <Base_Memory.hxx>
#include <PRCRM_BaseDriver.hxx>
#include <PRCRM_Reading.hxx>

#include <cstdint>
#include <type_traits>

namespace quarn::internal {

// Owns the driver it wraps and forwards to it. A chain of layers is walked in a loop, innermost layer
// first, and deleted in a loop: a schema of any length costs no stack per layer.
class PRCRM_DriverDecorator : public PRCRM_BaseDriver
{
public:
  using DriverPtr = Base_UniquePtr<PRCRM_BaseDriver>;

  explicit PRCRM_DriverDecorator(DriverPtr inner);
  ~PRCRM_DriverDecorator() override;
  PRCRM_DriverDecorator(const PRCRM_DriverDecorator&) = delete;
  PRCRM_DriverDecorator& operator=(const PRCRM_DriverDecorator&) = delete;

  // The driver at the bottom of the chain reads the entity's known fields, then every layer from the
  // innermost out to this one reads its own part.
  void Paste(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const final;
  // The entity of the driver at the bottom of the chain.
  void Create(PRCSchema_Handle& entity) const final;

  const PRCRM_BaseDriver& Inner() const { return *myInner; }
  // Puts `bottom` at the bottom of the chain in place of the driver there, which is returned.
  DriverPtr ReplaceBottom(DriverPtr bottom);

protected:
  // This layer's own part, read after every layer inside it.
  virtual void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const;
  // Runs a body on the entity being read. Bodies count towards the context's nesting bound, as
  // nested entities do.
  static void PasteBody(const PRCRM_BaseDriver& body, PRCRM_BitView& view, PRCSchema_Handle& entity,
                        PRCRM_ParserContext& context);
  // Runs `body` `count` times, and stops early after a pass that consumed no bits: nothing that pass
  // read could change, so every later pass would consume none either.
  static void PasteLoop(const PRCRM_BaseDriver& body, std::uint32_t count, PRCRM_BitView& view,
                        PRCSchema_Handle& entity, PRCRM_ParserContext& context);

private:
  void SetInner(DriverPtr inner);
  const PRCRM_DriverDecorator& Innermost() const;

  DriverPtr myInner;
  // myInner when it is a decorator, else null.
  PRCRM_DriverDecorator* myInnerDecorator = nullptr;
  // The layer that wraps this one (null for the outermost).
  const PRCRM_DriverDecorator* myOuter = nullptr;
};

// The bottom of a schema body: reads nothing. Unlike the void entity's driver it makes no assumption
// about the class of the entity, since a body runs on the entity being read.
class PRCRM_BodyDriver final : public PRCRM_BaseDriver
{
public:
  void Paste(PRCRM_BitView&, PRCSchema_Handle&, PRCRM_ParserContext&) const override {}
  void Create(PRCSchema_Handle& entity) const override;
};

// Reads one value of type T and discards it; unsigned int and int both read an UnsignedInteger.
template <class T> class PRCRM_AtomicDriverDecorator final : public PRCRM_DriverDecorator
{
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, char> ||
                    std::is_same_v<T, unsigned int> || std::is_same_v<T, int> || std::is_same_v<T, Base_String>,
                "no schema value of this type");

public:
  using PRCRM_DriverDecorator::PRCRM_DriverDecorator;

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle&, PRCRM_ParserContext&) const override
  {
    if constexpr (std::is_same_v<T, bool>) {
      PRCRM_ReadBoolean(view);
    } else if constexpr (std::is_same_v<T, double>) {
      PRCRM_ReadDouble(view);
    } else if constexpr (std::is_same_v<T, char>) {
      PRCRM_ReadCharacter(view);
    } else if constexpr (std::is_same_v<T, Base_String>) {
      Base_String value;
      PRCRM_ReadString(view, value);
    } else {
      PRCRM_ReadUnsigned(view);
    }
  }
};

// Reads one entity of a fixed type code (none registered: "Failed to read the entity") and drops it.
class PRCRM_SchemaDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  PRCRM_SchemaDriverDecorator(DriverPtr inner, std::uint32_t typeCode);
  std::uint32_t TypeCode() const { return myTypeCode; }

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  std::uint32_t myTypeCode;
};

// An UnsignedInteger n, then n passes of the body.
class PRCRM_SimpleLoopDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  PRCRM_SimpleLoopDriverDecorator(DriverPtr inner, DriverPtr body);

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  DriverPtr myBody;
};

// Operands A and B, then as many passes of the body as the operator makes of them. A division by 0
// and an unknown operator give no pass.
class PRCRM_ComplexLoopDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  PRCRM_ComplexLoopDriverDecorator(DriverPtr inner, DriverPtr body, std::uint32_t op, std::uint32_t operandA,
                                   std::uint32_t argumentA, std::uint32_t operandB, std::uint32_t argumentB);

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  DriverPtr myBody;
  std::uint32_t myOperator;
  std::uint32_t myOperandA;
  std::uint32_t myArgumentA;
  std::uint32_t myOperandB;
  std::uint32_t myArgumentB;
};

// Operands A and B, then the then-body when the comparison holds, else the else-body if there is one.
class PRCRM_ConditionalDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  // A null `elseBody` makes a conditional without else.
  PRCRM_ConditionalDriverDecorator(DriverPtr inner, DriverPtr thenBody, DriverPtr elseBody, std::uint32_t op,
                                   std::uint32_t operandA, std::uint32_t argumentA, std::uint32_t operandB,
                                   std::uint32_t argumentB);

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  DriverPtr myThen;
  bool myHasElse;
  DriverPtr myElse;
  std::uint32_t myOperator;
  std::uint32_t myOperandA;
  std::uint32_t myArgumentA;
  std::uint32_t myOperandB;
  std::uint32_t myArgumentB;
};

// For the kinds 3 and 4, an UnsignedInteger stored in a value register; into a register that does
// not exist when the entity is read it is read and discarded.
class PRCRM_ValueDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  PRCRM_ValueDriverDecorator(DriverPtr inner, std::uint32_t kind, std::uint32_t registerIndex);

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  std::uint32_t myKind;
  std::uint32_t myRegisterIndex;
};

// The body, unless the file's minimal version for reading is at least the block's version or the
// entity is a general transformation, a view or scene display parameters.
class PRCRM_VersionBlockDriverDecorator final : public PRCRM_DriverDecorator
{
public:
  PRCRM_VersionBlockDriverDecorator(DriverPtr inner, DriverPtr body, std::uint32_t version);

protected:
  void PasteOwn(PRCRM_BitView& view, PRCSchema_Handle& entity, PRCRM_ParserContext& context) const override;

private:
  DriverPtr myBody;
  std::uint32_t myVersion;
};

} // namespace quarn::internal
