/*
 * Runs schema token lists through the driver table of a parser context and compares the bits the
 * resulting drivers consume with a hand-written bit stream. Apply turns a list into layers on the
 * driver of one entity code, and a later Read of that code runs the known fields first and the
 * layers after them. Both steps share the context's registers: constants are stored while a list
 * is applied, values from the stream only during a read. The table-driven cases cover each
 * construct by itself, and the tests after them cover stacking, registers, nested entities, and
 * the limits on depth, register count and loop passes.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_DriverDecorators.hxx>
#include <PRCRM_EntityDriver.hxx>
#include <PRCRM_SchemaBuilder.hxx>
#include <PRCSchema_GRAPH_SceneDisplayParameters.hxx>
#include <PRCSchema_MISC_GeneralTransformation.hxx>
#include <PRCSchema_MKP_Markup.hxx>
#include <PRCSchema_MKP_View.hxx>
#include <PRCSchema_Vector3D.hxx>
#include <PRCSchema_VoidEntity.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

// No entity class has this code: its entities read exactly what their schema says.
constexpr std::uint32_t kFree = 5000;
// Written straight after the bits under test, so a driver that stops early or runs on makes the
// next read start at the wrong bit and miss this value.
constexpr std::uint32_t kSentinel = 0xC0DE;

using Tokens = std::vector<std::uint32_t>;

Base_Vector<std::uint32_t> ToList(const Tokens& tokens)
{
  return Base_Vector<std::uint32_t>(tokens.begin(), tokens.end());
}

// The context's own registers are handed in, so a test can look at them right after this call as
// well as after a read.
void Apply(StreamReader& reader, std::uint32_t code, const Tokens& tokens)
{
  reader.context.driver_table.ApplySchema(code, ToList(tokens), reader.context.registers);
}

// Reads one entity of `code` from `stream` followed by a sentinel, and checks that the entity took
// exactly the bits of `stream`.
void ExpectReadsExactly(StreamReader& reader, const BitWriter& stream, std::uint32_t code = kFree)
{
  reader.Read(code);
  // The position has to be compared before the sentinel is read, because that read goes through
  // the same view and moves it on.
  EXPECT_EQ(reader.Consumed(), stream.BitCount());
  EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
}

// One token list with the stream it should consume. The stream is a function rather than a value,
// so each run writes its bits into a fresh writer.
struct TokenCase {
  const char* name;
  Tokens tokens;
  std::function<void(BitWriter&)> stream; // the bits that the tokens read
  // A block opened by token 20 is read when this version lies below the number after the token:
  // 7999 reads a block marked 8000, and 8000 skips it. The default lies above every mark used in
  // the table.
  std::uint32_t minimal_version = 8137;
};

// Loop counts and conditions stand in prefix order: operator, two operands, then the body. Token
// 26 takes the next token as a constant, and token 3 reads an operand from the stream. In {15, 30,
// 26, 7, 26, 2, 0} operator 30 divides 7 by 2, the quotient truncates to 3, and body token 0 reads
// three booleans. In {17, 37, 3, 26, 1, 2, 18, 5} the read value is compared with 1: a 1 leads to
// the character of token 2, a 2 to the string after token 18.
const TokenCase kTokenCases[] = {
    {"EmptyList", {}, [](BitWriter&) {}},
    {"Boolean", {0}, [](BitWriter& w) { w.Boolean(true); }},
    {"Double", {1}, [](BitWriter& w) { w.Double(2.5); }},
    {"Character", {2}, [](BitWriter& w) { w.Character('x'); }},
    {"Unsigned", {3}, [](BitWriter& w) { w.Unsigned(300); }},
    {"IntegerReadsUnsignedEncoding", {4}, [](BitWriter& w) { w.Integer(-5); }},
    {"String", {5}, [](BitWriter& w) { w.String("abc"); }},
    {"TwoDoubles", {7}, [](BitWriter& w) { w.Double(1.5).Double(-3); }},
    {"Vector3D", {8}, [](BitWriter& w) { w.Double(1).Double(2).Double(3); }},
    {"Interval", {9}, [](BitWriter& w) { w.Double(1).Double(2); }},
    {"Domain", {10}, [](BitWriter& w) { w.Double(1).Double(2).Double(3).Double(4); }},
    {"BBox", {11}, [](BitWriter& w) { w.Double(1).Double(2).Double(3).Double(4).Double(5).Double(6); }},
    {"KnownEntity", {12, 2022}, [](BitWriter& w) { w.Double(1).Double(2).Double(3); }},
    {"NestedEntityKeepsExistingDriver", {6, 2022}, [](BitWriter& w) { w.Double(1).Double(2).Double(3); }},
    {"NestedEntityWithoutClassReadsNothing", {6, 5001}, [](BitWriter&) {}},
    {"LayersInTokenOrder", {0, 1, 5}, [](BitWriter& w) { w.Boolean(true).Double(0.5).String("z"); }},
    {"SimpleLoop", {16, 3}, [](BitWriter& w) { w.Unsigned(3).Unsigned(10).Unsigned(20).Unsigned(30); }},
    {"SimpleLoopOfBlock",
     {16, 19, 0, 2, 21},
     [](BitWriter& w) { w.Unsigned(2).Boolean(true).Character('a').Boolean(false).Character('b'); }},
    {"SimpleLoopOfEmptyBlock", {16, 19, 21, 3}, [](BitWriter& w) { w.Unsigned(5).Unsigned(7); }},
    {"SimpleLoopZeroPasses", {16, 1}, [](BitWriter& w) { w.Unsigned(0); }},
    {"SimpleLoopCutShortHasBooleanBody", {16}, [](BitWriter& w) { w.Unsigned(2).Boolean(true).Boolean(true); }},
    {"BlockCutShortEndsAtListEnd", {16, 19, 3}, [](BitWriter& w) { w.Unsigned(2).Unsigned(8).Unsigned(9); }},
    {"NestedLoops", {16, 16, 2}, [](BitWriter& w) { w.Unsigned(2).Unsigned(1).Character('a').Unsigned(0); }},
    {"ComplexLoopConstant",
     {15, 26, 4, 0},
     [](BitWriter& w) { w.Boolean(true).Boolean(false).Boolean(true).Boolean(true); }},
    {"ComplexLoopTimes",
     {15, 29, 3, 26, 2, 5},
     [](BitWriter& w) { w.Unsigned(2).String("a").String("b").String("c").String("d"); }},
    {"ComplexLoopOperandsInOrder",
     {15, 32, 3, 4, 1},
     [](BitWriter& w) { w.Unsigned(3).Unsigned(1).Double(1).Double(2); }},
    {"ComplexLoopPlus", {15, 31, 26, 2, 26, 1, 0}, [](BitWriter& w) { w.Boolean(1).Boolean(1).Boolean(1); }},
    {"ComplexLoopMinus", {15, 32, 26, 5, 26, 2, 0}, [](BitWriter& w) { w.Boolean(1).Boolean(1).Boolean(1); }},
    {"ComplexLoopDivisionTruncates",
     {15, 30, 26, 7, 26, 2, 0},
     [](BitWriter& w) { w.Boolean(1).Boolean(1).Boolean(1); }},
    {"ComplexLoopDivisionByZeroNoLoop", {15, 30, 26, 7, 26, 0, 0}, [](BitWriter&) {}},
    {"ComplexLoopDivisionByReadZero", {15, 30, 26, 7, 3, 0}, [](BitWriter& w) { w.Unsigned(0); }},
    {"ComplexLoopUnknownOperatorNoLoop", {15, 41, 26, 7, 26, 2, 0}, [](BitWriter&) {}},
    {"ComplexLoopOtherOperandIsZero", {15, 31, 27, 26, 2, 0}, [](BitWriter& w) { w.Boolean(1).Boolean(1); }},
    {"ComplexLoopMissingRegisterNoLoop", {15, 40, 25, 60000, 40, 0}, [](BitWriter&) {}},
    {"ComplexLoopOfBlock",
     {15, 26, 2, 19, 3, 2, 21},
     [](BitWriter& w) { w.Unsigned(1).Character('a').Unsigned(2).Character('b'); }},
    {"ConditionalThen", {17, 37, 3, 26, 1, 2, 18, 5}, [](BitWriter& w) { w.Unsigned(1).Character('c'); }},
    {"ConditionalElse", {17, 37, 3, 26, 1, 2, 18, 5}, [](BitWriter& w) { w.Unsigned(2).String("else"); }},
    {"ConditionalWithoutElseHolds", {17, 33, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(8).Character('c'); }},
    {"ConditionalWithoutElseFails", {17, 33, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(9); }},
    {"TokenAfterConditionalBelongsToChain", {17, 33, 3, 26, 9, 2, 3}, [](BitWriter& w) { w.Unsigned(9).Unsigned(4); }},
    {"ConditionalAtMost", {17, 34, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(9).Character('c'); }},
    {"ConditionalAbove", {17, 35, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(10).Character('c'); }},
    {"ConditionalAtLeastFails", {17, 36, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(8); }},
    {"ConditionalDifferent", {17, 38, 3, 26, 9, 2}, [](BitWriter& w) { w.Unsigned(1).Character('c'); }},
    {"ConditionalUnknownOperatorTakesElse", {17, 41, 26, 0, 26, 0, 2, 18, 3}, [](BitWriter& w) { w.Unsigned(6); }},
    {"ConditionalBlocks",
     {17, 37, 3, 26, 1, 19, 0, 0, 21, 18, 19, 21, 2},
     [](BitWriter& w) { w.Unsigned(1).Boolean(1).Boolean(0).Character('t'); }},
    {"ConditionalMissingRegisterIsZero", {17, 37, 25, 99, 26, 0, 3}, [](BitWriter& w) { w.Unsigned(5); }},
    {"VersionBlockRead", {20, 8000, 3, 21}, [](BitWriter& w) { w.Unsigned(1); }, 7999},
    {"VersionBlockSkipped", {20, 8000, 3, 21}, [](BitWriter&) {}, 8000},
    {"VersionBlockEmptyThenChain", {20, 8000, 21, 3}, [](BitWriter& w) { w.Unsigned(1); }, 7000},
    {"VersionBlockCutShort", {20, 8000, 3, 0}, [](BitWriter& w) { w.Unsigned(1).Boolean(1); }, 7000},
    {"SkipNext", {39, 3}, [](BitWriter&) {}},
    {"SkipNextThenLayer", {39, 3, 0}, [](BitWriter& w) { w.Boolean(1); }},
    {"TokensThatBuildNothing", {18, 19, 21, 25, 26, 29, 33, 38, 40, 41, 1000}, [](BitWriter&) {}},
    {"AddRegisterReadsNothing", {22, 3}, [](BitWriter&) {}},
    {"RegisterReadThenLoop",
     {24, 5, 3, 15, 40, 25, 5, 40, 1},
     [](BitWriter& w) { w.Unsigned(3).Double(1).Double(2).Double(3); }},
    {"RegisterConstantThenLoop", {24, 0, 26, 2, 15, 40, 25, 0, 40, 0}, [](BitWriter& w) { w.Boolean(1).Boolean(1); }},
    {"SetMissingRegisterChangesNothing", {23, 7, 26, 3, 15, 40, 25, 7, 40, 0}, [](BitWriter&) {}},
    {"ReadIntoMissingRegisterIsDiscarded", {23, 7, 3, 15, 40, 25, 7, 40, 0}, [](BitWriter& w) { w.Unsigned(4); }},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os)
{
  *os << c.name;
}

class SchemaTokens : public testing::TestWithParam<TokenCase>
{
};

// The case's bits are written once by themselves, to know their count, and once with the sentinel
// behind them, to be read.
TEST_P(SchemaTokens, ReadExactlyTheirBits)
{
  const TokenCase& c = GetParam();
  BitWriter stream;
  c.stream(stream);
  // Appending works on bits, not bytes: after a single boolean the sentinel begins at bit 1, and
  // for an empty case at bit 0.
  BitWriter all = BitWriter().Append(stream).Unsigned(kSentinel);
  StreamReader reader(all, c.minimal_version);
  Apply(reader, kFree, c.tokens);
  ExpectReadsExactly(reader, stream);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which binds the
// names in the table too.
INSTANTIATE_TEST_SUITE_P(Cases, SchemaTokens, testing::ValuesIn(kTokenCases),
                         [](const testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// The vector's own three doubles come first in the stream, and the 77 behind them goes to register
// 0 through the layer. A layer that ran before the known fields would take its value from the bits
// of x.
TEST(SchemaDecorators, LayersReadAfterTheKnownFields)
{
  BitWriter all;
  all.Double(1).Double(2).Double(3).Unsigned(77).Unsigned(kSentinel);
  StreamReader reader(all);
  Apply(reader, 2022, {24, 0, 3});
  const auto& v = reader.ReadAs<PRCSchema_Vector3D>();
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  // Index 0 is the only register the entry names, so the list grows to exactly one element.
  ASSERT_EQ(reader.context.registers.size(), 1u);
  EXPECT_EQ(reader.context.registers[0], 77u);
  EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
}

// After the vector's doubles, the 4 belongs to the first entry. The 1 is the loop count of the
// second entry, whose body reads the string once.
TEST(SchemaDecorators, SecondEntryForACodeRunsAfterTheFirst)
{
  BitWriter stream;
  stream.Double(1).Double(2).Double(3).Unsigned(4).Unsigned(1).String("second");
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  Apply(reader, 2022, {3});
  // A body runs on the entity being read, here a vector.
  Apply(reader, 2022, {16, 5});
  ExpectReadsExactly(reader, stream, 2022);
}

// The decorator is built by hand around a driver, without the table. It adds no reading of its
// own, so the three doubles are the whole stream.
TEST(SchemaDecorators, DecoratorForwardsCreateAndPaste)
{
  BitWriter all;
  all.Double(4).Double(5).Double(6);
  StreamReader reader(all);
  PRCRM_DriverDecorator decorator(Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_Vector3D>>());
  PRCSchema_Handle entity;
  decorator.Create(entity);
  ASSERT_TRUE(PRCSchema_As<PRCSchema_Vector3D>(entity));
  // Paste fills the entity that Create made, so the two calls must come in this order.
  decorator.Paste(reader.view, entity, reader.context);
  EXPECT_EQ(PRCSchema_As<PRCSchema_Vector3D>(entity)->z, 6);
  EXPECT_EQ(reader.Consumed(), all.BitCount());
}

// Stacks a plain read, a loop over a block, a version block and a conditional on the vector
// driver. Only Create is called, which is why an empty stream is enough.
TEST(SchemaDecorators, DecoratedDriverCreatesTheClassAtTheBottom)
{
  BitWriter none;
  StreamReader reader(none);
  Apply(reader, 2022, {3, 16, 19, 0, 21, 20, 1, 8, 21, 17, 37, 3, 3, 0, 18, 1});
  PRCSchema_Handle entity;
  reader.context.driver_table.FindDriver(2022)->Create(entity);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_Vector3D>(entity));
}

// Nothing is read in this test: registers are created, and constants stored, at the moment a list
// is applied.
TEST(SchemaDecorators, ValueRegisters)
{
  BitWriter none;
  StreamReader reader(none);
  auto& registers = reader.context.registers;
  // Token 22 names the highest index wanted, not a count, so 3 gives the four registers 0 to 3.
  Apply(reader, kFree, {22, 3});
  EXPECT_EQ(registers, (Base_Vector<std::uint32_t>{0, 0, 0, 0}));
  // Register 1 exists already, so token 22 changes nothing. Token 23 puts 9 in register 2, and
  // token 24 grows the list to six before it puts 11 in register 5, which leaves the new register
  // 4 at zero.
  Apply(reader, kFree, {22, 1, 23, 2, 26, 9, 24, 5, 26, 11});
  EXPECT_EQ(registers, (Base_Vector<std::uint32_t>{0, 0, 9, 0, 0, 11}));
  // Token 23 on a register that does not exist neither grows nor sets anything.
  Apply(reader, kFree, {23, 6, 26, 1, 23, 0xFFFFFFFFu, 26, 1});
  // The index 6 is the first one past the end, and 0xFFFFFFFF is the one whose successor wraps to
  // 0 in 32 bits.
  EXPECT_EQ(registers.size(), 6u);
}

TEST(SchemaDecorators, RegisterWrittenWhenReadLastWins)
{
  BitWriter all;
  all.Unsigned(3).Unsigned(8);
  StreamReader reader(all);
  Apply(reader, kFree, {24, 0, 3, 24, 0, 26, 5});
  // The constant was stored while the schema was applied; the read value then replaces it.
  EXPECT_EQ(reader.context.registers[0], 5u);
  // Each read runs the layer that fills the register again, taking 3 and then 8. The constant is
  // not stored a second time, although its tokens stand last in the list; otherwise both checks
  // would find 5.
  reader.Read(kFree);
  EXPECT_EQ(reader.context.registers[0], 3u);
  reader.Read(kFree);
  EXPECT_EQ(reader.context.registers[0], 8u);
}

// The highest index allowed is one below PRCRM_MaxSchemaRegisters and fills the list to its limit.
// The first index past it and the largest 32-bit index are refused, for token 22 as well as for
// token 24.
TEST(SchemaDecorators, GiantRegisterIndexIsRefused)
{
  BitWriter none;
  StreamReader reader(none);
  Apply(reader, kFree, {22, PRCRM_MaxSchemaRegisters - 1});
  EXPECT_EQ(reader.context.registers.size(), PRCRM_MaxSchemaRegisters);
  for (const Tokens& tokens : {Tokens{22, PRCRM_MaxSchemaRegisters}, Tokens{24, 0xFFFFFFFFu, 3}}) {
    EXPECT_THROW(Apply(reader, kFree, tokens), PRCBase_Exception);
  }
  // A refused list must leave the registers as they were, neither grown nor cut.
  EXPECT_EQ(reader.context.registers.size(), PRCRM_MaxSchemaRegisters);
}

// Nested-entity tokens name the code that is read; the code's driver is taken away to see which.
TEST(SchemaDecorators, NestedEntityCodes)
{
  struct Case {
    Tokens tokens;
    std::uint32_t read_code;
  };
  // Token 6 turns the codes 10 and 75 into 2038 and 2039, while token 12 reads its operand's code
  // unchanged. The lists of a single token have a fixed code built in.
  const Case cases[] = {{{6, 10}, 2038},    {{6, 75}, 2039}, {{12, 10}, 10}, {{12, 75}, 75},
                        {{12, 5002}, 5002}, {{8}, 2022},     {{9}, 2024},    {{10}, 2025},
                        {{11}, 2023},       {{13}, 2042},    {{14}, 2041}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read_code);
    BitWriter none;
    StreamReader reader(none);
    // The driver goes before the schema is applied, so the nested read has nothing to run and must
    // report the code it looked for.
    reader.context.driver_table.TakeDriver(c.read_code);
    Apply(reader, kFree, c.tokens);
    // Only lists with an operand name a code that might have been registered by mistake.
    if (c.tokens.size() == 2) {
      // Mapped codes and token 12 register nothing.
      EXPECT_FALSE(reader.context.driver_table.FindDriver(c.tokens[1]));
    }
    try {
      reader.Read(kFree);
      ADD_FAILURE() << "read an entity of a code without a driver";
    } catch (const PRCBase_Exception& e) {
      EXPECT_STREQ(e.what(), "Failed to read the entity");
      // The context names the nested code that failed, not the outer kFree whose read was started.
      EXPECT_EQ(reader.context.failed_entity_code, c.read_code);
    }
  }
}

// Token 6 gives the unknown code 5001 a driver that makes void entities. The entry for 5001 is
// applied after the one that refers to it, and the outer read must still run its layer and take
// the 12.
TEST(SchemaDecorators, NestedEntityRegistersVoidDriverThatItsOwnEntryExtends)
{
  BitWriter stream;
  stream.Unsigned(12);
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  Apply(reader, kFree, {6, 5001});
  const PRCRM_BaseDriver* driver = reader.context.driver_table.FindDriver(5001);
  ASSERT_TRUE(driver);
  PRCSchema_Handle entity;
  driver->Create(entity);
  EXPECT_TRUE(PRCSchema_As<PRCSchema_VoidEntity>(entity));
  Apply(reader, 5001, {3});
  ExpectReadsExactly(reader, stream);
}

// A test driver that makes an entity of class T and reads nothing, so that the skip rule can be
// seen apart from what T's own reader reads.
template <class T> class CreateOnlyDriver final : public PRCRM_BaseDriver
{
public:
  void Paste(PRCRM_BitView&, PRCSchema_Handle&, PRCRM_ParserContext&) const override {}
  void Create(PRCSchema_Handle& entity) const override { entity = PRCSchema_New<T>(); }
};

// Returns the bits consumed by a version block on class T. The stream version is 0, below the
// block's 8000, so a class without an exception reads the one unsigned and a class with an
// exception gives 0.
template <class T> std::uint64_t VersionBlockBits()
{
  BitWriter all;
  all.Unsigned(1000);
  StreamReader reader(all, 0);
  reader.context.driver_table.TakeDriver(T::TypeCode);
  // This has to happen before the schema is applied, because the layers are put on the driver that
  // the code has at that time.
  reader.context.driver_table.InsertDriver(T::TypeCode, Base_MakeUnique<CreateOnlyDriver<T>>());
  Apply(reader, T::TypeCode, {20, 8000, 3, 21});
  reader.Read(T::TypeCode);
  return reader.Consumed();
}

// The markup is the counterpart: the same block is read there, which shows that the three zeros
// come from the class and not from the version or the tokens.
TEST(SchemaDecorators, VersionBlockNeverReadForViewsTransformationsAndSceneParameters)
{
  EXPECT_EQ(VersionBlockBits<PRCSchema_MKP_View>(), 0u);
  EXPECT_EQ(VersionBlockBits<PRCSchema_MISC_GeneralTransformation>(), 0u);
  EXPECT_EQ(VersionBlockBits<PRCSchema_GRAPH_SceneDisplayParameters>(), 0u);
  EXPECT_EQ(VersionBlockBits<PRCSchema_MKP_Markup>(), BitWriter().Unsigned(1000).BitCount());
}

// Hostile counts: a pass that consumed no bits ends the loop.
TEST(SchemaDecorators, LoopStopsAfterPassThatConsumedNothing)
{
  struct Case {
    const char* name;
    Tokens tokens;
    std::function<void(BitWriter&)> stream;
  };
  // The counts ask for about four billion passes, either read from the stream or, in the third
  // case, from 0 - 1 wrapping to 0xFFFFFFFF. In the last case the first pass finds register 0
  // equal to 0 and reads 7 into it. The second finds 7, reads nothing and ends the loop, so the
  // stream holds just the count and the 7.
  const Case cases[] = {
      {"SimpleLoopOverVoidEntities", {16, 6, 5001}, [](BitWriter& w) { w.Unsigned(0xFFFFFFFFu); }},
      {"ComplexLoopOverEmptyBlock",
       {15, 29, 3, 3, 19, 21},
       [](BitWriter& w) { w.Unsigned(0xFFFFFFFFu).Unsigned(0xFFFFFFFFu); }},
      {"WrappedMinusOverBuildNothing", {15, 32, 26, 0, 26, 1, 22, 0}, [](BitWriter&) {}},
      // The first pass reads a value into register 0, after which the condition no longer holds.
      {"LaterPassReadsNothing",
       {22, 0, 16, 17, 37, 25, 0, 26, 0, 23, 0, 3},
       [](BitWriter& w) { w.Unsigned(0xFFFFFFFFu).Unsigned(7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitWriter stream;
    c.stream(stream);
    StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
    Apply(reader, kFree, c.tokens);
    ExpectReadsExactly(reader, stream);
  }
}

// Every token opens a loop inside the previous one, and each loop reads a count of 1. The
// innermost has no body token left and falls back to a boolean, hence the single boolean at the
// end of the stream.
TEST(SchemaDecorators, BodiesNestedToTheLimitAreRead)
{
  const Tokens tokens(PRCRM_MaxSchemaBodyDepth, 16);
  BitWriter stream;
  for (std::uint32_t i = 0; i < PRCRM_MaxSchemaBodyDepth; ++i) {
    stream.Unsigned(1);
  }
  stream.Boolean(true);
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  Apply(reader, kFree, tokens);
  ExpectReadsExactly(reader, stream);
  // Each level that was entered must be left again, or later reads in this context would start
  // with part of the depth used up.
  EXPECT_EQ(reader.context.nesting_depth, 0u);
}

TEST(SchemaDecorators, DeeperBodiesAreRefusedWhenApplied)
{
  // Each pattern opens at least one further body per repeat: loops with and without a block, both
  // branches of a conditional, and version blocks that are not closed.
  const Tokens patterns[] = {{16},      {16, 19}, {15, 26, 1}, {17, 37, 26, 0, 26, 0}, {17, 37, 26, 0, 26, 0, 0, 18},
                             {20, 9999}};
  for (const Tokens& pattern : patterns) {
    // One repeat past the limit tests the boundary. The 100000 repeats show that the depth is
    // checked on the way down, not after the whole list has been turned into nested bodies.
    for (const std::size_t repeat : {std::size_t(PRCRM_MaxSchemaBodyDepth) + 1, std::size_t(100000)}) {
      Tokens tokens;
      for (std::size_t i = 0; i < repeat; ++i) {
        tokens.insert(tokens.end(), pattern.begin(), pattern.end());
      }
      BitWriter none;
      StreamReader reader(none);
      const PRCRM_BaseDriver* before = reader.context.driver_table.FindDriver(2022);
      EXPECT_THROW(Apply(reader, 2022, tokens), PRCBase_Exception);
      // A refused entry leaves the code with the driver it had.
      EXPECT_EQ(reader.context.driver_table.FindDriver(2022), before);
    }
  }
}

// Each entry is only one body deep, so both pass the check made when they are applied. The nesting
// arises during the read, where every count of 1 leads from one code into the other.
TEST(SchemaDecorators, MutuallyNestedEntitiesEndInException)
{
  BitWriter all;
  for (int i = 0; i < 1000; ++i) {
    all.Unsigned(1);
  }
  StreamReader reader(all);
  Apply(reader, kFree, {16, 6, 5001});
  Apply(reader, 5001, {16, 6, kFree});
  EXPECT_THROW(reader.Read(kFree), PRCBase_Exception);
  // The depth must also return to zero when an exception leaves the nested reads.
  EXPECT_EQ(reader.context.nesting_depth, 0u);
}

// The layers form one chain instead of nested bodies, so the depth limit does not apply. With
// 300000 of them, a call per layer could exhaust the stack, in reading as well as in deletion.
TEST(SchemaDecorators, LongChainsReadAndDeleteWithoutRecursion)
{
  constexpr std::size_t kLayers = 300000;
  BitWriter stream;
  for (std::size_t i = 0; i < kLayers; ++i) {
    stream.Boolean(i % 3 == 0);
  }
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  // The parentheses matter: they make kLayers tokens of value 0, while braces would make a list of
  // two tokens.
  Apply(reader, kFree, Tokens(kLayers, 0));
  ExpectReadsExactly(reader, stream);
  // Registering the drivers anew drops the entry for kFree, and with it the whole chain is
  // deleted.
  reader.context.driver_table.RegisterDrivers();
  EXPECT_FALSE(reader.context.driver_table.FindDriver(kFree));
}

} // namespace
} // namespace quarn::internal::test
