/*
 * Drives the one process-wide logger through sinks attached to it: a threshold decides which
 * messages are recorded, a forced message skips that threshold, and a stream sink turns records
 * into lines of text. LogCapture sets the threshold and collects records, so each test creates it
 * before logging. Sinks a test adds itself are removed again, because the logger outlives the
 * test.
 */
#include <Base_Logger.hxx>

#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <sstream>

namespace quarn::internal::test {
namespace {

TEST(Logger, ThresholdDecidesWhatIsAccepted)
{
  LogCapture capture(4);
  Base_Logger& logger = Base_Logger::GlobalInstance();
  EXPECT_EQ(logger.Level(), 4);
  EXPECT_FALSE(logger.CanAccept(3));
  EXPECT_TRUE(logger.CanAccept(4));
  EXPECT_TRUE(logger.CanAccept(5));

  // The threshold is inclusive: 3 is dropped and 4 is kept, so exactly one record remains.
  Base_LogIfAccepted(3, "dropped", Base_LoggerLocationInfo());
  Base_LogIfAccepted(4, "kept", Base_LoggerLocationInfo("f.cxx", "F", 7));
  const auto records = capture.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, 4);
  EXPECT_EQ(records[0].message.ToUTF8(), "kept");
  EXPECT_EQ(records[0].location.function, "F");
  EXPECT_EQ(records[0].location.file, "f.cxx");
  EXPECT_EQ(records[0].location.line, 7);
}

TEST(Logger, ForcedLogIgnoresTheThresholdAndReachesEverySink)
{
  LogCapture capture(5);
  auto second = std::make_shared<Base_LoggerCollectingSink>();
  Base_Logger::GlobalInstance().AddSink(second);

  Base_LoggerMessageBuffer buffer;
  buffer << "PRC_Reader: " << Base_UTF16String("caf\xC3\xA9");
  Base_Logger::GlobalInstance().ForcedLog(1, Base_LoggerMessageConverter()(buffer), Base_LoggerLocationInfo());
  Base_Logger::GlobalInstance().RemoveSink(second);
  // The capture still listens and ends with two records, while the removed sink stays at one.
  Base_Logger::GlobalInstance().ForcedLog(1, "after removal", Base_LoggerLocationInfo());

  ASSERT_EQ(capture.Records().size(), 2u);
  EXPECT_EQ(capture.Records()[0].message.ToUTF8(), "PRC_Reader: caf\xC3\xA9");
  ASSERT_EQ(second->Records().size(), 1u);
}

TEST(Logger, StreamSinkPrintsLevelAndText)
{
  LogCapture capture(0);
  std::ostringstream out;
  auto sink = std::make_shared<Base_LoggerStreamSink>(out);
  Base_Logger::GlobalInstance().AddSink(sink);
  Base_LogIfAccepted(4, "failed", Base_LoggerLocationInfo());
  // Level 9 has no name of its own in the expected output and prints as [log].
  Base_LogIfAccepted(9, "odd", Base_LoggerLocationInfo());
  Base_Logger::GlobalInstance().RemoveSink(sink);
  EXPECT_EQ(out.str(), "[error] failed\n[log] odd\n");
}

} // namespace
} // namespace quarn::internal::test
