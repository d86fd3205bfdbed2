/*
 * Checks the read-only file mapping against a plain read of the same file, on an empty file and on
 * paths that cannot be mapped.
 */
#include <Base_FileSystemHelper.hxx>

#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace quarn::internal::test {
namespace {

TEST(FileSystemHelper, MapsTheWholeFileReadOnly)
{
  const std::string path = DataPath("tess_cube.prc");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(path)));
  ASSERT_TRUE(mapping.is_open());
  // Must hold before the comparison, because memcmp reads that many bytes from both blocks.
  ASSERT_EQ(mapping.size(), bytes.size());
  EXPECT_EQ(std::memcmp(mapping.data(), bytes.data(), bytes.size()), 0);
}

TEST(FileSystemHelper, EmptyFileGivesAnEmptyMapping)
{
  const TempFile empty;
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(empty.Path())));
  // An empty file is not an error, but its data pointer is null.
  EXPECT_EQ(mapping.size(), 0u);
  EXPECT_EQ(mapping.data(), nullptr);
}

TEST(FileSystemHelper, FailuresNameTheFile)
{
  const std::string missing = ::testing::TempDir() + "/quarn-no-such-file.prc";
  const std::string directory = ::testing::TempDir();
  // Can be opened, yet is not a regular file, so a successful open is not enough to accept a path.
  const std::string notRegular = "/dev/null";
  // The empty path must show up in the message as a bare pair of quotes.
  for (const std::string& path : {missing, directory, notRegular, std::string()}) {
    try {
      Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(path)));
      ADD_FAILURE() << path << " was mapped";
    } catch (const std::exception& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("\"" + path + "\""), std::string::npos) << what;
    }
  }
}

} // namespace
} // namespace quarn::internal::test
