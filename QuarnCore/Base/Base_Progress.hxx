#pragma once
// Progress reporting and cancellation.
//
// A status holds a value from 0 to 100 shared by all its copies. Scopes divide it: a scope maps
// its own range (0 to 100 unless SetRange says otherwise) onto a share of its parent, and when it is
// destroyed it has consumed its weight of the parent's range. A scope of weight -1 on a status spans
// the status's whole range.

#include "Base_Macros.hxx"

#include <cstdint>
#include <functional>
#include <memory>

namespace quarn {

class QUARN_EXPORT Base_ProgressStatus
{
public:
  using Observer = std::function<void(double value)>;
  using ObserverId = std::uint64_t;

  Base_ProgressStatus();
  // Copies and assignments share one state: observers of either see every change.
  Base_ProgressStatus(const Base_ProgressStatus&) = default;
  Base_ProgressStatus& operator=(const Base_ProgressStatus&) = default;
  ~Base_ProgressStatus();

  double Value() const;
  // Clamped to 0..100; observers are told of every change of value.
  void SetValue(double value);

  void Cancel();
  bool WasCanceled() const;

  ObserverId Register(Observer observer);
  void Unregister(ObserverId id);

  bool SharesStateWith(const Base_ProgressStatus& other) const { return myState == other.myState; }

private:
  struct State;
  std::shared_ptr<State> myState;
};

class QUARN_EXPORT Base_ProgressScope
{
public:
  explicit Base_ProgressScope(Base_ProgressStatus& status, double weight = -1);
  explicit Base_ProgressScope(Base_ProgressScope& parent, double weight = 1);
  ~Base_ProgressScope();
  Base_ProgressScope(const Base_ProgressScope&) = delete;
  Base_ProgressScope& operator=(const Base_ProgressScope&) = delete;

  void SetRange(double minimum, double maximum);
  // Advances this scope by `units` of its range.
  void Increment(double units = 1);
  bool WasCanceled() const { return myStatus.WasCanceled(); }
  Base_ProgressStatus& Status() { return myStatus; }

private:
  double StatusValueAt(double position) const;
  void Publish();

  Base_ProgressStatus myStatus;
  Base_ProgressScope* myParent;
  double myWeight;
  double myStart; // share of the status, 0..100
  double myEnd;
  double myRangeMin = 0;
  double myRangeMax = 100;
  double myPosition = 0; // in range units, from myRangeMin
};

} // namespace quarn
