/*
 * Keeps one progress value, a cancel flag and a set of observers in a state shared by status
 * copies, and maps nested scopes onto that value. A scope turns its position into a status value
 * and publishes it through SetValue, which tells the observers. A child takes its share from its
 * parent's position when constructed and advances the parent when destroyed, so children should
 * run one after another and end before their parent.
 */
#include <Base_Progress.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace quarn {

struct Base_ProgressStatus::State {
  std::mutex mutex;
  double value = 0;
  // Atomic, so polling for cancellation does not take the mutex.
  std::atomic<bool> canceled{false};
  ObserverId nextId = 1;
  std::map<ObserverId, Observer> observers;
};

Base_ProgressStatus::Base_ProgressStatus() : myState(std::make_shared<State>()) {}

Base_ProgressStatus::~Base_ProgressStatus() = default;

double Base_ProgressStatus::Value() const
{
  std::lock_guard<std::mutex> lock(myState->mutex);
  return myState->value;
}

void Base_ProgressStatus::SetValue(double value)
{
  if (std::isnan(value)) {
    return;
  }
  value = std::clamp(value, 0.0, 100.0);
  std::map<ObserverId, Observer> observers;
  {
    std::lock_guard<std::mutex> lock(myState->mutex);
    if (value == myState->value) {
      return;
    }
    myState->value = value;
    // Observers are called from a copy, after the mutex is released, so one may call Value,
    // Register or Unregister without deadlock. One unregistered meanwhile by another thread may
    // still get this call.
    observers = myState->observers;
  }
  for (auto& entry : observers) {
    entry.second(value);
  }
}

void Base_ProgressStatus::Cancel()
{
  myState->canceled = true;
}

bool Base_ProgressStatus::WasCanceled() const
{
  return myState->canceled;
}

Base_ProgressStatus::ObserverId Base_ProgressStatus::Register(Observer observer)
{
  std::lock_guard<std::mutex> lock(myState->mutex);
  const ObserverId id = myState->nextId++;
  myState->observers.emplace(id, std::move(observer));
  return id;
}

void Base_ProgressStatus::Unregister(ObserverId id)
{
  std::lock_guard<std::mutex> lock(myState->mutex);
  myState->observers.erase(id);
}

Base_ProgressScope::Base_ProgressScope(Base_ProgressStatus& status, double weight)
    : myStatus(status), myParent(nullptr), myWeight(weight)
{
  if (weight < 0) {
    myStart = 0;
    myEnd = 100;
  } else {
    // With the status at 30, a weight of 20 covers 30 to 50.
    myStart = status.Value();
    myEnd = std::min(100.0, myStart + weight);
  }
}

Base_ProgressScope::Base_ProgressScope(Base_ProgressScope& parent, double weight)
    : myStatus(parent.myStatus), myParent(&parent), myWeight(std::max(0.0, weight))
{
  const double from = parent.myPosition;
  const double to = std::min(parent.myRangeMax - parent.myRangeMin, from + myWeight);
  // If the parent covers 0 to 50 and stands at 40 of 100, a weight of 20 gives this scope 20 to
  // 30.
  myStart = parent.StatusValueAt(from);
  myEnd = parent.StatusValueAt(std::max(from, to));
}

Base_ProgressScope::~Base_ProgressScope()
{
  // Scopes end during unwinding too: an observer that throws must not terminate the program.
  try {
    if (myParent) {
      // The whole weight is consumed even when this scope stopped early.
      myParent->Increment(myWeight);
    } else {
      myPosition = myRangeMax - myRangeMin;
      Publish();
    }
  } catch (...) {
  }
}

void Base_ProgressScope::SetRange(double minimum, double maximum)
{
  myRangeMin = minimum;
  myRangeMax = std::max(minimum, maximum);
  // Restarts the position without publishing, so set the range before the first Increment or child
  // scope.
  myPosition = 0;
}

void Base_ProgressScope::Increment(double units)
{
  myPosition = std::min(myRangeMax - myRangeMin, myPosition + std::max(0.0, units));
  Publish();
}

double Base_ProgressScope::StatusValueAt(double position) const
{
  const double span = myRangeMax - myRangeMin;
  // An empty range counts as complete, which also avoids dividing by zero.
  if (span <= 0) {
    return myEnd;
  }
  return myStart + (myEnd - myStart) * std::clamp(position / span, 0.0, 1.0);
}

void Base_ProgressScope::Publish()
{
  myStatus.SetValue(StatusValueAt(myPosition));
}

} // namespace quarn
