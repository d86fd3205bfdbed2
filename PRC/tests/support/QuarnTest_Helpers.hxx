/*
 * Scoped helpers that change something outside the test, such as a file, the global logger or the
 * allocator, and undo it in their destructors, even when a test leaves early. Each of these
 * classes forbids copying, because a second object would undo the same change twice. Two small
 * string checks complete them.
 */
#pragma once
// Helpers of the host-layer and reader tests: temporary files, log capture, allocation failure.

#include <Base_Logger.hxx>
#include <Base_Memory.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace quarn::internal::test {

// A file in the test's temporary directory with the given bytes; removed with the object.
class TempFile
{
public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes = {}, const std::string& suffix = ".prc")
  {
    static std::atomic<int> counter{0};
    // The process id keeps test programs running in parallel apart, and the atomic counter keeps
    // objects and threads within one process apart.
    myPath = std::filesystem::path(::testing::TempDir()) /
             ("quarn-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix);
    Write(bytes);
  }
  ~TempFile()
  {
    // The error_code form reports failure without throwing a filesystem error from the destructor,
    // and a file already gone does no harm.
    std::error_code ignored;
    std::filesystem::remove(myPath, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(const std::vector<std::uint8_t>& bytes) const
  {
    std::ofstream out(myPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      throw std::runtime_error("cannot write " + myPath.string());
    }
  }
  std::string Path() const { return myPath.string(); }

private:
  std::filesystem::path myPath;
};

// Captures the global logger's records at a threshold, and restores the logger afterwards.
class LogCapture
{
public:
  // The old level is read in the initializer list, before the body changes it. Captures that
  // overlap must end in reverse order, or the level left behind is that of an inner capture.
  explicit LogCapture(int threshold = 4)
      : mySink(std::make_shared<Base_LoggerCollectingSink>()), myLevel(Base_Logger::GlobalInstance().Level())
  {
    Base_Logger::GlobalInstance().SetLevel(threshold);
    Base_Logger::GlobalInstance().AddSink(mySink);
  }
  ~LogCapture()
  {
    Base_Logger::GlobalInstance().RemoveSink(mySink);
    Base_Logger::GlobalInstance().SetLevel(myLevel);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Base_LogRecord> Records() const { return mySink->Records(); }
  void Clear() { mySink->Clear(); }

private:
  std::shared_ptr<Base_LoggerCollectingSink> mySink;
  int myLevel;
};

// quarn_malloc fails after `successes` allocations while the object lives.
class AllocationFailure
{
public:
  explicit AllocationFailure(long successes) { quarn_SetAllocationFailureAfter(successes); }
  // This sets -1 and not the previous limit, so the end of a nested object also ends the outer
  // one's effect.
  ~AllocationFailure() { quarn_SetAllocationFailureAfter(-1); }
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
};

inline bool StartsWith(const std::string& text, const std::string& prefix)
{
  return text.compare(0, prefix.size(), prefix) == 0;
}
inline bool EndsWith(const std::string& text, const std::string& suffix)
{
  // The size check comes first because the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace quarn::internal::test
