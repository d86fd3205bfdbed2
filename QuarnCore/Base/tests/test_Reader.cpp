/*
 * Checks the part of a reader that all formats share: whatever the source, the format's private
 * class is handed a file name. A recording private class stands in for a format and keeps the
 * names and bytes it receives, so the tests can compare them with the source. Streams and stream
 * providers take a detour through a temporary file, and a source that cannot be opened or read
 * must not reach the private class at all.
 */
#include <Base_Helper.hxx>
#include <Base_Reader.hxx>
#include <Base_Reader_Private.hxx>
#include <Base_StreamProviderFactory.hxx>

#include <PRCTest_Support.hxx>
#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <filesystem>
#include <ios>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

namespace quarn::internal::test {
namespace {

// Reads a file by name by keeping its bytes; "fails" on files that begin with 'X'.
class RecordingPrivate : public Base_Reader_Private
{
public:
  using Base_Reader_Private::ReadFile;
  // The bytes are read during the call because a temporary file is gone once the reader returns.
  bool ReadFile(const Base_UTF16String& fileName) override
  {
    names.push_back(fileName.ToUTF8());
    content = ReadFileBytes(names.back());
    return content.empty() || content[0] != 'X';
  }
  std::vector<std::string> names;
  std::vector<std::uint8_t> content;
};

class RecordingReader : public Base_Reader
{
public:
  RecordingReader() : Base_Reader(Base_MakeUnique<RecordingPrivate>()) {}
  // The cast holds because the constructor installs a RecordingPrivate.
  RecordingPrivate& Recorder() { return static_cast<RecordingPrivate&>(Private()); }
};

TEST(ReaderFrame, ForwardsFileNamesAndKeepsHostDefaults)
{
  RecordingReader reader;
  const TempFile file({'P', 'R', 'C'});
  EXPECT_TRUE(reader.ReadFile(Base_UTF16String(std::string_view(file.Path()))));
  ASSERT_EQ(reader.Recorder().names.size(), 1u);
  EXPECT_EQ(reader.Recorder().names[0], file.Path());
  EXPECT_EQ(reader.ReadPhaseWeight(), 50.0f);
  EXPECT_TRUE(reader.FormatIdentifiers().empty());

  Base_ProgressStatus outside;
  // Assignment makes the reader share the state of the outside status, so a cancellation made
  // later is seen through the reader.
  reader.ProgressStatus() = outside;
  outside.Cancel();
  EXPECT_TRUE(reader.ProgressStatus().WasCanceled());
}

TEST(ReaderFrame, StreamIsReadThroughATemporaryFileThatIsRemovedAfterwards)
{
  RecordingReader reader;
  std::string bytes(200000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The pattern runs through all 256 byte values, zeros and line ends included, so a copy that
    // treats the data as text would differ.
    bytes[i] = static_cast<char>(i * 7);
  }
  bytes[0] = 'P';
  std::istringstream stream(bytes);
  EXPECT_TRUE(reader.ReadFile(stream));
  const RecordingPrivate& recorder = reader.Recorder();
  ASSERT_EQ(recorder.names.size(), 1u);
  EXPECT_EQ(std::string(recorder.content.begin(), recorder.content.end()), bytes);
  EXPECT_FALSE(std::filesystem::exists(recorder.names[0]));

  std::istringstream refused("X...");
  // A refusal by the private class comes back through the stream overload as false, not as an
  // exception.
  EXPECT_FALSE(reader.ReadFile(refused));
}

// A stream whose device fails after some bytes.
class FailingBuffer : public std::streambuf
{
protected:
  // Hands out one byte per call, so three bytes arrive before the device fails.
  int_type underflow() override
  {
    if (myGiven++ < 3) {
      myByte = 'a';
      setg(&myByte, &myByte, &myByte + 1);
      return traits_type::to_int_type(myByte);
    }
    throw std::runtime_error("device error");
  }

private:
  char myByte = 0;
  int myGiven = 0;
};

TEST(ReaderFrame, FailingStreamRaisesAndReadsNothing)
{
  RecordingReader reader;
  FailingBuffer buffer;
  std::istream stream(&buffer);
  EXPECT_THROW(reader.ReadFile(stream), std::ios_base::failure);
  // The bytes read before the error must not be passed on as if they were a complete file.
  EXPECT_TRUE(reader.Recorder().names.empty());
}

TEST(ReaderFrame, StreamProviderFactoryOpensNamesBelowItsDirectory)
{
  RecordingReader reader;
  const Base_FileStreamProviderFactory factory(Base_UTF16String(std::string_view(std::string(QUARN_TEST_DATA_DIR))));
  EXPECT_TRUE(reader.ReadFile(factory, "triangles.prc"));
  EXPECT_EQ(reader.Recorder().content, ReadFileBytes(DataPath("triangles.prc")));
  // A name that cannot be opened gives false, and the count stays at the one name from the
  // successful read.
  EXPECT_FALSE(reader.ReadFile(factory, "no-such-file.prc"));
  EXPECT_EQ(reader.Recorder().names.size(), 1u);
}

TEST(ReaderFrame, InitStaticIsIdempotentAcrossThreads)
{
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // Eight threads may enter the initialization at once, and the call after the joins repeats it
    // once more.
    threads.emplace_back([] { Base_Helper::InitStatic(); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  Base_Helper::InitStatic();
  EXPECT_TRUE(Base_Helper::IsStaticInitialized());
}

} // namespace
} // namespace quarn::internal::test
