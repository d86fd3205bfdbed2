/*
 * Checks the table that finds a driver by entity type code, and how drivers are wrapped by schema
 * tokens and by user-data tails. The reading tests write one entity's bits, append kSentinel, read
 * the entity and compare the consumed bits with those written. Where both wrappings apply, the
 * schema goes first and AddUserDataTails second, which puts the user data last in the stream. The
 * last test parses a whole file with two file structures.
 */
#include <PRCBase_Exception.hxx>
#include <PRCRM_DriverDecorators.hxx>
#include <PRCRM_DriverTable.hxx>
#include <PRCRM_EntityDriver.hxx>
#include <PRCRM_Parser.hxx>
#include <PRCTest_EntityClasses.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace quarn::internal::test {
namespace {

// Reading this value back after an entity shows that the view stands exactly behind the entity's
// last bit.
constexpr std::uint32_t kSentinel = 0xC0DE;

void Apply(StreamReader& reader, std::uint32_t code, std::initializer_list<std::uint32_t> tokens)
{
  // The registers passed are those of the reader's own context, so a test can look there for what
  // the schema stored during Read.
  reader.context.driver_table.ApplySchema(code, Base_Vector<std::uint32_t>(tokens), reader.context.registers);
}

PRCSchema_Handle Created(const PRCRM_BaseDriver& driver)
{
  PRCSchema_Handle entity;
  driver.Create(entity);
  return entity;
}

// A user-data block whose bits are not all zero, so that reading it out of place shows.
BitWriter& MarkedUserData(BitWriter& w)
{
  // A size of 5, then that many bits.
  return w.Unsigned(5).Bits(0b10110, 5);
}

TEST(DriverTable, RegistersADriverForEveryEntityClass)
{
  const PRCRM_DriverTable table;
  for (const EntityClassCheck& c : kEntityClasses) {
    SCOPED_TRACE(c.name);
    const PRCRM_BaseDriver* driver = table.FindDriver(c.code);
    ASSERT_TRUE(driver);
    const PRCSchema_Handle entity = Created(*driver);
    ASSERT_TRUE(entity);
    EXPECT_TRUE(c.is_class(entity.get()));
    // The handle must be the sole owner; a higher count would mean that Create left an extra
    // reference behind.
    EXPECT_EQ(entity->RefCount(), 1u);
  }
  // The loop finds a driver for each listed class, so equal sizes rule out drivers for unlisted
  // codes, given that the list repeats no code.
  EXPECT_EQ(table.Size(), std::size(kEntityClasses));
  for (const std::uint32_t code : {0u, 1u, 3u, 2054u}) {
    EXPECT_FALSE(table.FindDriver(code)) << code;
  }
}

TEST(DriverTable, CodeWithoutDriverFailsToRead)
{
  BitWriter all;
  all.Unsigned(0);
  StreamReader reader(all);
  try {
    reader.Read(999);
    ADD_FAILURE() << "read an entity of code 999";
  } catch (const PRCBase_Exception& e) {
    EXPECT_STREQ(e.what(), "Failed to read the entity");
  }
}

TEST(DriverTable, InsertionNeverReplaces)
{
  PRCRM_DriverTable table;
  const PRCRM_BaseDriver* present = table.FindDriver(2022);
  // The refused driver creates another class than the one in place, and the pointer comparison
  // below shows that the entry was not swapped.
  EXPECT_FALSE(table.InsertDriver(2022, Base_MakeUnique<PRCRM_EntityDriver<PRCSchema_VoidEntity>>()));
  EXPECT_EQ(table.FindDriver(2022), present);

  table.EnsureDriver(2022);
  EXPECT_EQ(table.FindDriver(2022), present);
  // EnsureDriver only fills gaps: 2022 kept its driver above, while 5000, which had none, gets the
  // void one.
  table.EnsureDriver(5000);
  ASSERT_TRUE(table.FindDriver(5000));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_VoidEntity>(Created(*table.FindDriver(5000))));
}

TEST(DriverTable, UserDataCodes)
{
  const std::vector<std::uint32_t> expected = {301, 306, 303, 305, 304, 312, 320, 311, 310, 203, 204, 504, 506,
                                               505, 503, 502, 501, 232, 240, 233, 234, 235, 236, 237, 238, 239};
  // Vectors compare in order, so moving a code within PRCRM_UserDataCodes fails here as well as
  // adding or dropping one.
  EXPECT_EQ(std::vector<std::uint32_t>(std::begin(PRCRM_UserDataCodes), std::end(PRCRM_UserDataCodes)), expected);
}

TEST(DriverTable, UserDataTailsWrapEveryCodeOfTheList)
{
  PRCRM_DriverTable table;
  table.AddUserDataTails();
  for (const EntityClassCheck& c : kEntityClasses) {
    SCOPED_TRACE(c.name);
    const bool listed = std::count(std::begin(PRCRM_UserDataCodes), std::end(PRCRM_UserDataCodes), c.code) != 0;
    const auto* tail = dynamic_cast<const PRCRM_SchemaDriverDecorator*>(table.FindDriver(c.code));
    EXPECT_EQ(tail != nullptr, listed);
    if (tail) {
      EXPECT_EQ(tail->TypeCode(), 2051u);
      // A tail around another decorator would mean that the code was wrapped twice, and its user
      // data would then be read twice.
      EXPECT_FALSE(dynamic_cast<const PRCRM_DriverDecorator*>(&tail->Inner()));
    }
    // The decorated driver still creates the class of the driver it wraps.
    EXPECT_TRUE(c.is_class(Created(*table.FindDriver(c.code)).get()));
  }
}

// Own fields, then what the schema adds, then the user data.
TEST(DriverTable, UserDataTailIsReadLast)
{
  BitWriter stream;
  stream.Content("tess").Unsigned(0); // file-structure tessellation without tessellations
  stream.Unsigned(42);                // schema: a value into register 0
  MarkedUserData(stream);
  // The sentinel goes into a separate writer, so stream.BitCount() remains the length of the
  // entity alone.
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  Apply(reader, 305, {24, 0, 3});
  // Each wrapper reads after the driver it wraps. Adding the tails before the schema would put the
  // user data ahead of the value for register 0.
  reader.context.driver_table.AddUserDataTails();
  reader.Read(305);
  EXPECT_EQ(reader.Consumed(), stream.BitCount());
  EXPECT_EQ(reader.context.registers[0], 42u);
  EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
}

// The filter's own fields are read by its class; in this branch it reads none, so its stream here
// starts with what the schema adds.
TEST(DriverTable, FilterReadsSchemaAdditionsThenUserData)
{
  struct Case {
    std::initializer_list<std::uint32_t> tokens;
    void (*additions)(BitWriter&);
  };
  // Each case pairs tokens with the values they read: 0 takes a boolean, 1 a double and 3 an
  // unsigned.
  const Case cases[] = {
      {{0, 1}, [](BitWriter& w) { w.Boolean(true).Double(0.25); }},
      {{3}, [](BitWriter& w) { w.Unsigned(9); }},
  };
  for (const std::uint32_t code : {312u, 320u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(code);
      BitWriter stream;
      // The filter's own fields: content, active, layers inclusive, no layers, entities inclusive, no entities.
      stream.RefContent("filter").Boolean(true).Boolean(false).Unsigned(0).Boolean(true).Unsigned(0);
      c.additions(stream);
      MarkedUserData(stream);
      StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
      Apply(reader, code, c.tokens);
      reader.context.driver_table.AddUserDataTails();
      reader.Read(code);
      EXPECT_EQ(reader.Consumed(), stream.BitCount());
      EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
    }
  }
}

TEST(DriverTable, FileStructureReadsNoUserData)
{
  BitWriter stream;
  stream.Content("fs").Unsigned(3).Unsigned(0);
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  // Code 302 is not in PRCRM_UserDataCodes, so its driver stays unwrapped and the sentinel follows
  // the entity's own fields directly.
  reader.context.driver_table.AddUserDataTails();
  reader.Read(302);
  EXPECT_EQ(reader.Consumed(), stream.BitCount());
  EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
}

TEST(DriverTable, RegisterDriversRemovesDecorations)
{
  BitWriter stream;
  stream.Double(1).Double(2).Double(3);
  StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
  Apply(reader, 2022, {24, 0, 3});
  // Code 5000 is no entity class, so its entry exists only through the schema and has to vanish
  // when the drivers are registered again.
  Apply(reader, 5000, {3});
  reader.context.driver_table.AddUserDataTails();
  reader.context.driver_table.RegisterDrivers();
  for (const EntityClassCheck& c : kEntityClasses) {
    EXPECT_FALSE(dynamic_cast<const PRCRM_DriverDecorator*>(reader.context.driver_table.FindDriver(c.code))) << c.name;
  }
  EXPECT_FALSE(reader.context.driver_table.FindDriver(5000));
  // The registers outlive the schema that set them.
  EXPECT_EQ(reader.context.registers.size(), 1u);
  // Only the three doubles may be consumed. A schema wrapper left in place would go on to read the
  // sentinel into register 0.
  reader.Read(2022);
  EXPECT_EQ(reader.Consumed(), stream.BitCount());
}

TEST(DriverTable, EntriesThatBuildNothingKeepTheDriver)
{
  BitWriter none;
  StreamReader reader(none);
  const PRCRM_BaseDriver* present = reader.context.driver_table.FindDriver(2022);
  Apply(reader, 2022, {});
  Apply(reader, 2022, {39, 3, 18, 22, 0});
  // Comparing pointers is stricter than comparing created classes, since a wrapper would create
  // the same class as the driver inside it.
  EXPECT_EQ(reader.context.driver_table.FindDriver(2022), present);
  // A code without a driver gets the void one.
  Apply(reader, 5000, {});
  ASSERT_TRUE(reader.context.driver_table.FindDriver(5000));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_VoidEntity>(Created(*reader.context.driver_table.FindDriver(5000))));
}

// An entry for C whose tokens are 6, C leaves C with the void driver that the nested entity registered.
TEST(DriverTable, EntryNestingItsOwnCodeLeavesVoidDriver)
{
  {
    // Nothing is read, not even the vector's doubles.
    StreamReader reader(BitWriter().Unsigned(kSentinel));
    Apply(reader, 2022, {6, 2022});
    const PRCSchema_Handle entity = reader.Read(2022);
    EXPECT_TRUE(PRCSchema_As<PRCSchema_VoidEntity>(entity));
    EXPECT_EQ(reader.Consumed(), 0u);
  }
  {
    BitWriter stream;
    MarkedUserData(stream);
    StreamReader reader(BitWriter().Append(stream).Unsigned(kSentinel));
    Apply(reader, 305, {6, 305});
    // The tail wraps whatever driver 305 has by now. The void one reads no fields, so the stream
    // holds user data alone.
    reader.context.driver_table.AddUserDataTails();
    EXPECT_TRUE(PRCSchema_As<PRCSchema_VoidEntity>(reader.Read(305)));
    EXPECT_EQ(reader.Consumed(), stream.BitCount());
    EXPECT_EQ(PRCRM_ReadUnsigned(reader.view), kSentinel);
  }
}

BitWriter GlobalsSection(bool withSchema)
{
  BitWriter w;
  if (withSchema) {
    // One schema entry: code 303, then a token count of 3, then the tokens 24, 0, 3, which read
    // one unsigned into register 0.
    w.Unsigned(1).Unsigned(303).Unsigned(3).Unsigned(24).Unsigned(0).Unsigned(3);
  } else {
    w.Unsigned(0);
  }
  w.Typed(303).Content().Unsigned(0).Double(0).Double(0).NullString().Unsigned(0);
  // Eight empty lists, from colours to coordinate systems, each written as a count of 0.
  for (int i = 0; i < 8; ++i) {
    w.Unsigned(0);
  }
  if (withSchema) {
    // The value the schema entry asks for, placed after the entity's own fields and before the
    // user data.
    w.Unsigned(77);
  }
  return w.UserData();
}

// The schema of the first file structure decorates its globals only: the second reads plain drivers.
TEST(DriverTable, SchemaOfOneFileStructureDoesNotCarryOver)
{
  FileStructureLayout first;
  first.globals = GlobalsSection(true);
  FileStructureLayout second;
  // This section has no extra value, so a decoration kept from the first file structure would read
  // past the fields into the user data.
  second.globals = GlobalsSection(false);
  const std::vector<std::uint8_t> file = FileBuilder().Add(first).Add(second).Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 2u);
  for (const auto& record : model->file_structures) {
    const auto& globals = record.sections[0];
    EXPECT_TRUE(globals.read);
    // Fewer than 8 bits left, none of them a one, means that just the zero padding of the last
    // byte remains and the section was read to its end.
    EXPECT_LT(globals.bits_left, 8u);
    EXPECT_FALSE(globals.ones_left);
  }
}

} // namespace
} // namespace quarn::internal::test
