/*
 * Checks how the analytics collector stores parameters under event tokens: their order, the
 * overwriting of values, the recording of reader settings and the dropping of old events. The
 * tests share the process-wide collector, so each makes fresh tokens and looks up its own events
 * through them.
 */
#include <Base_AnalyticsCollector.hxx>
#include <Base_Memory.hxx>
#include <PRC_ReaderParameters.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

TEST(Analytics, RecordsParametersPerEventInFirstRecordedOrder)
{
  Base_AnalyticsCollector& analytics = Base_AnalyticsCollector::GlobalInstance();
  const Base_AnalyticsEventToken first;
  const Base_AnalyticsEventToken second;
  // A copied token stands for the same event, so what is added through it below shows up under the
  // first token.
  const Base_AnalyticsEventToken copy = first;
  EXPECT_NE(first, second);
  EXPECT_EQ(copy, first);

  analytics.AddParam(first, "format", "prc");
  analytics.AddParam(second, "format", "step");
  analytics.AddParam(copy, "size", "small");
  // Recording a key again replaces its value but keeps its place, hence "format" is still ahead of
  // "size".
  analytics.AddParam(first, "format", "PRC");

  const auto params = analytics.Params(first);
  // Asserted, not just expected, because the lines below index into the result.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].first.ToUTF8(), "format");
  EXPECT_EQ(params[0].second.ToUTF8(), "PRC");
  EXPECT_EQ(params[1].first.ToUTF8(), "size");
  EXPECT_EQ(analytics.Value(second, "format"), Base_UTF16String("step"));
  // "size" was recorded for the first event alone; a missing key tests as false.
  EXPECT_FALSE(analytics.Value(second, "size"));
  // A token with nothing recorded yields an empty list.
  EXPECT_TRUE(analytics.Params(Base_AnalyticsEventToken()).empty());
}

TEST(Analytics, ReaderParametersAreRecordedSettingBySetting)
{
  const Base_AnalyticsEventToken token;
  PRC_ReaderParameters parameters;
  parameters.SetUnitScale(0.001);
  parameters.SetReadHiddenElements(false);
  Base_AnalyticsCollector::GlobalInstance().AddReaderParameters(token, parameters);
  const auto params = Base_AnalyticsCollector::GlobalInstance().Params(token);
  // The checks below go by position, so a setting added or moved in the recording order shifts
  // them.
  ASSERT_EQ(params.size(), 10u) << "the host's four settings, then the PRC reader's six";
  EXPECT_EQ(params[0].first.ToUTF8(), "parameters.unit_scale");
  EXPECT_EQ(params[0].second.ToUTF8(), "0.001");
  EXPECT_EQ(params[1].first.ToUTF8(), "parameters.read_hidden_elements");
  EXPECT_EQ(params[1].second.ToUTF8(), "false");
  EXPECT_EQ(params[2].first.ToUTF8(), "parameters.threads");
  // The thread count was not set here, so its default of 0 is recorded as it stands and not
  // resolved to a number of cores.
  EXPECT_EQ(params[2].second.ToUTF8(), "0");
  EXPECT_EQ(params[3].first.ToUTF8(), "parameters.max_memory");
  // Taken from the budget class, so the test follows a change of the default.
  EXPECT_EQ(params[3].second.ToUTF8(), std::to_string(Base_MemoryBudget::DefaultLimit()));
  EXPECT_EQ(params[4].first.ToUTF8(), "parameters.read_compressed_tessellations");
  EXPECT_EQ(params[4].second.ToUTF8(), "true");
  EXPECT_EQ(params[5].first.ToUTF8(), "parameters.mesh_deflection");
  EXPECT_EQ(params[6].first.ToUTF8(), "parameters.prefer_exact_geometry");
  EXPECT_EQ(params[7].first.ToUTF8(), "parameters.read_exact_geometry");
  EXPECT_EQ(params[7].second.ToUTF8(), "true");
  EXPECT_EQ(params[8].first.ToUTF8(), "parameters.keep_line_and_point_parts");
  EXPECT_EQ(params[8].second.ToUTF8(), "false");
  EXPECT_EQ(params[9].first.ToUTF8(), "parameters.mesh_angle");
}

TEST(Analytics, ForgetsTheOldestEventsBeyondItsBound)
{
  Base_AnalyticsCollector& analytics = Base_AnalyticsCollector::GlobalInstance();
  const Base_AnalyticsEventToken oldest;
  analytics.AddParam(oldest, "k", "v");
  // Each element is default-constructed and so is an event of its own. With the oldest one that
  // makes MaxEvents + 1, one more than the collector keeps.
  std::vector<Base_AnalyticsEventToken> tokens(Base_AnalyticsCollector::MaxEvents);
  for (const auto& token : tokens) {
    analytics.AddParam(token, "k", "v");
  }
  // Exactly the bound, even if earlier tests left events behind, since those are older and go
  // first.
  EXPECT_EQ(analytics.EventCount(), Base_AnalyticsCollector::MaxEvents);
  EXPECT_TRUE(analytics.Params(oldest).empty());
  // The second oldest of this test's events survives, which shows that no more were dropped than
  // needed.
  EXPECT_EQ(analytics.Value(tokens.front(), "k"), Base_UTF16String("v"));
}

} // namespace
} // namespace quarn::internal::test
