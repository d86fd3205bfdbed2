/*
 * Checks what PRCRM_Parser returns for a minimal valid file and for foreign bytes. FileBuilder
 * lays out one file structure with default sections, and Parse must give a model whose sections
 * have the expected entity types. A wrong signature gives a null model instead.
 */
#include <PRCRM_Parser.hxx>
#include <PRCSchema_ASM_FileStructureGlobals.hxx>
#include <PRCSchema_ASM_FileStructureTessellation.hxx>
#include <PRCSchema_ASM_FileStructureTree.hxx>
#include <PRCBase_Exception.hxx>
#include <PRCTest_FileBuilder.hxx>
#include <PRCTest_Support.hxx>

#include <gtest/gtest.h>

namespace quarn::internal::test {
namespace {

TEST(Parser, ReadsSyntheticFileWithEmptySections)
{
  FileBuilder builder;
  builder.Add({});
  const std::vector<std::uint8_t> file = builder.Build();
  PRCRM_Parser parser(Base_ByteView(file.data(), file.size()));
  const auto model = parser.Parse();
  ASSERT_TRUE(model);
  ASSERT_EQ(model->file_structures.size(), 1u);
  const auto& record = model->file_structures[0];
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureGlobals>(record.globals));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree));
  EXPECT_TRUE(PRCSchema_As<PRCSchema_ASM_FileStructureTessellation>(record.tessellation_section));
  for (const auto& section : record.sections) {
    EXPECT_TRUE(section.read);
    // Fewer than 8 bits left means that reading ended within the last byte, and no ones among them
    // means that only zero padding was passed over.
    EXPECT_LT(section.bits_left, 8u);
    EXPECT_FALSE(section.ones_left);
  }
}

TEST(Parser, RefusesWrongSignatureWithoutReading)
{
  const std::uint8_t bytes[] = {'P', 'D', 'F', 0, 0};
  PRCRM_Parser parser(Base_ByteView(bytes, sizeof bytes));
  EXPECT_FALSE(parser.Parse());
}

} // namespace
} // namespace quarn::internal::test
