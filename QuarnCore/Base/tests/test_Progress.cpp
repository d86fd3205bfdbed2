/*
 * Checks how a progress status moves from 0 to 100 and tells its observers. Scopes divide it up:
 * each takes a weighted share of its parent's range, or of the status itself, and completes that
 * share when it is destroyed. The order in which scopes close therefore drives the values, which
 * is why the tests nest blocks and read the status between them. Copies of a status share one
 * state, including its cancellation.
 */
#include <Base_Progress.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace quarn::internal::test {
namespace {

// Every value the status announces.
struct Recorder {
  explicit Recorder(Base_ProgressStatus& status) : myStatus(status)
  {
    myId = status.Register([this](double value) { values.push_back(value); });
  }
  // The callback captures this object, so it has to be unregistered before the recorder goes; the
  // status must outlive the recorder.
  ~Recorder() { myStatus.Unregister(myId); }
  Base_ProgressStatus& myStatus;
  Base_ProgressStatus::ObserverId myId;
  std::vector<double> values;
};

TEST(Progress, CopiesShareValueObserversAndCancellation)
{
  Base_ProgressStatus status;
  Base_ProgressStatus other;
  Recorder recorder(status);
  other = status;
  EXPECT_TRUE(other.SharesStateWith(status));
  other.SetValue(40);
  other.SetValue(40); // no change, no notice
  // 250 is cut to 100 and announced as such; the NaN after it changes nothing and is not
  // announced.
  other.SetValue(250);
  other.SetValue(std::nan(""));
  EXPECT_EQ(status.Value(), 100);
  EXPECT_EQ(recorder.values, (std::vector<double>{40, 100}));

  EXPECT_FALSE(status.WasCanceled());
  Base_ProgressStatus copy(status);
  copy.Cancel();
  EXPECT_TRUE(status.WasCanceled());
  EXPECT_TRUE(Base_ProgressScope(other).WasCanceled());
  EXPECT_FALSE(Base_ProgressStatus().WasCanceled());
}

// The shape of a parse: 90 for the file structures (20/20/60 for the three sections of each), then
// 10 for link resolution.
TEST(Progress, NestedWeightedScopesRunFromZeroToOneHundred)
{
  Base_ProgressStatus status;
  Recorder recorder(status);
  std::vector<double> afterStructure;
  {
    Base_ProgressScope top(status, -1);
    {
      Base_ProgressScope structures(top, 90);
      // Each structure takes 1 of 3 steps, which is 30 of the 90 given to all of them.
      structures.SetRange(0, 3);
      for (int i = 0; i < 3; ++i) {
        Base_ProgressScope structure(structures, 1);
        for (double weight : {20.0, 20.0, 60.0}) {
          Base_ProgressScope section(structure, weight);
        }
        // Read while the structure is still open: its sections have already used up its whole
        // share.
        afterStructure.push_back(status.Value());
      }
    }
    EXPECT_DOUBLE_EQ(status.Value(), 90);
    Base_ProgressScope resolution(top, 10);
  }
  EXPECT_DOUBLE_EQ(status.Value(), 100);
  ASSERT_EQ(afterStructure.size(), 3u);
  EXPECT_DOUBLE_EQ(afterStructure[0], 30);
  EXPECT_DOUBLE_EQ(afterStructure[1], 60);
  ASSERT_FALSE(recorder.values.empty());
  EXPECT_DOUBLE_EQ(recorder.values.front(), 6); // the first section: 20% of a third of 90
  // Strictly greater: a parent that closes where its last child ended must not announce the same
  // value again.
  for (std::size_t i = 1; i < recorder.values.size(); ++i) {
    EXPECT_GT(recorder.values[i], recorder.values[i - 1]);
  }
}

TEST(Progress, RangesIncrementsAndWeightedTopScopes)
{
  Base_ProgressStatus status;
  {
    Base_ProgressScope top(status, 40); // 0..40 of the status
    top.SetRange(10, 20);
    // 5 of the 10 steps is half of the 40, so the status shows 20.
    top.Increment(5);
    EXPECT_DOUBLE_EQ(status.Value(), 20);
    top.Increment(100); // stops at the end of the range
    EXPECT_DOUBLE_EQ(status.Value(), 40);
    {
      Base_ProgressScope past(top, 3); // nothing of the range is left
    }
    EXPECT_DOUBLE_EQ(status.Value(), 40);
  }
  EXPECT_DOUBLE_EQ(status.Value(), 40);
  {
    Base_ProgressScope next(status, 30); // continues from where the status stands
    // Ends at 55, the middle of 40..70; closing the outer scope then brings the status to 70.
    Base_ProgressScope half(next, 50);
  }
  EXPECT_DOUBLE_EQ(status.Value(), 70);
}

TEST(Progress, ObserverThatThrowsDoesNotEndTheProgramInAScopeDestructor)
{
  Base_ProgressStatus status;
  status.Register([](double) { throw std::runtime_error("observer"); });
  EXPECT_THROW(status.SetValue(1), std::runtime_error);
  {
    Base_ProgressScope top(status, -1);
    // Both scopes move the status as they close, so the observer throws during destructors, where
    // an escaping exception would terminate the program.
    Base_ProgressScope child(top, 50);
  }
  SUCCEED();
}

} // namespace
} // namespace quarn::internal::test
