#include <Base_FileSystemHelper.hxx>
#include <Base_Memory.hxx>

#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quarn::internal::test {
namespace {

TEST(FileSystemHelper, MapsTheWholeFileReadOnly)
{
  const std::string path = DataPath("tess_cube.prc");
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(path)));
  ASSERT_TRUE(mapping.is_open());
  ASSERT_EQ(mapping.size(), bytes.size());
  EXPECT_EQ(std::memcmp(mapping.data(), bytes.data(), bytes.size()), 0);
}

TEST(FileSystemHelper, EmptyFileGivesAnEmptyMapping)
{
  const TempFile empty;
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(empty.Path())));
  EXPECT_EQ(mapping.size(), 0u);
  EXPECT_EQ(mapping.data(), nullptr);
}

TEST(FileSystemHelper, FailuresNameTheFile)
{
  const std::string missing = ::testing::TempDir() + "/quarn-no-such-file.prc";
  const std::string directory = ::testing::TempDir();
  for (const std::string& path : {missing, directory, std::string()}) {
    try {
      Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(path)));
      ADD_FAILURE() << path << " was mapped";
    } catch (const std::exception& error) {
      const std::string what = error.what();
      EXPECT_NE(what.find("\"" + path + "\""), std::string::npos) << what;
    }
  }
}

// A file that is not a regular one is read once, to its end, and mapped from memory: a named pipe
// whose writer comes and goes, a character device. Its bytes count against the memory budget.
TEST(FileSystemHelper, PipesAndDevicesAreReadOnceIntoMemory)
{
  // The reading that stops at the budget closes the pipe on its writer.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string fifo = ::testing::TempDir() + "/quarn-fifo-" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  std::vector<std::uint8_t> bytes(300000);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 999);
  }
  const auto feed = [&] {
    return std::thread([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      if (fd >= 0) {
        for (std::size_t done = 0; done < bytes.size();) {
          const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
          if (n <= 0) {
            break;
          }
          done += static_cast<std::size_t>(n);
        }
        ::close(fd);
      }
    });
  };
  std::thread writer = feed();
  {
    const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(fifo)));
    writer.join();
    ASSERT_EQ(mapping.size(), bytes.size());
    EXPECT_EQ(std::memcmp(mapping.data(), bytes.data(), bytes.size()), 0);
    // Released pages of the memory file read back its bytes too.
    Base_FileSystemHelper::ReleaseMappedPages(mapping, mapping.data(), mapping.size());
    EXPECT_EQ(std::memcmp(mapping.data(), bytes.data(), bytes.size()), 0);
  }
  writer = feed();
  {
    const Base_MemoryBudget::Scope budget(Base_MemoryBudget::Used() + 100000);
    EXPECT_THROW(Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(fifo))),
                 Base_MemoryBudgetExceeded);
  }
  writer.join();
  ::unlink(fifo.c_str());

  const auto empty = Base_FileSystemHelper::MapFileForRead("/dev/null");
  EXPECT_EQ(empty.size(), 0u);
}

// Released pages read back with the file's bytes; only whole pages inside both the range and the
// mapping are released.
TEST(FileSystemHelper, ReleasedPagesReadBackTheFile)
{
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<std::uint8_t> bytes(5 * page + 100);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  }
  const TempFile file(bytes);
  const auto mapping = Base_FileSystemHelper::MapFileForRead(Base_UTF16String(std::string_view(file.Path())));
  ASSERT_EQ(mapping.size(), bytes.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(mapping.data());
  ASSERT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0); // every page touched first
  struct Case {
    std::ptrdiff_t from;
    std::size_t size;
    std::size_t released;
  };
  const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(page);
  const Case cases[] = {
      {1, page, 0},                  // inside two pages, neither whole
      {1, 2 * page, page},           // the second page only
      {0, 5 * page + 100, 5 * page}, // the last, partial page stays
      {3 * p, 10 * page, 2 * page},  // clipped at the end of the mapping
      {-2 * p, 3 * page, page},      // clipped at its start
      {-8 * p, 4 * page, 0},         // wholly before it
      {6 * p, 4 * page, 0},          // wholly after it
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    // An address as an integer: the range may lie outside the mapping.
    const auto* at =
        reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(c.from));
    EXPECT_EQ(Base_FileSystemHelper::ReleaseMappedPages(mapping, at, c.size), c.released) << c.from << " " << c.size;
    EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0) << c.from << " " << c.size;
  }
  EXPECT_EQ(Base_FileSystemHelper::ReleaseMappedPages(boost::iostreams::mapped_file_source(), data, page), 0u);
}

} // namespace
} // namespace quarn::internal::test
