/*
 * Keeps key-value parameters per event in one mutex-guarded map, keyed by the number each new
 * token draws from an atomic counter. Recording creates an event on first use and drops the
 * lowest-numbered ones beyond the limit; lookups leave the map unchanged and return copies.
 */
#include <Base_AnalyticsCollector.hxx>

#include <Base_ReaderParameters.hxx>
#include <Base_ReaderParametersImpl.hxx>

#include <atomic>

namespace quarn {

namespace {
std::atomic<std::uint64_t> nextTokenId{1};
}

// Relaxed order is enough: the atomic increment alone keeps the numbers unique.
Base_AnalyticsEventToken::Base_AnalyticsEventToken() : myId(nextTokenId.fetch_add(1, std::memory_order_relaxed)) {}

Base_AnalyticsCollector& Base_AnalyticsCollector::GlobalInstance()
{
  static Base_AnalyticsCollector collector;
  return collector;
}

void Base_AnalyticsCollector::AddParam(const Base_AnalyticsEventToken& token, const Base_UTF16String& key,
                                       const Base_UTF16String& value)
{
  std::lock_guard<std::mutex> lock(myMutex);
  ParamList& params = myEvents[token.Id()];
  for (Param& param : params) {
    if (param.first == key) {
      param.second = value;
      return;
    }
  }
  params.emplace_back(key, value);
  // The map is sorted by token number, so begin() is the oldest event. That can be the one just
  // recorded, when its token is older than the 1024 others, so params must not be used after this
  // loop.
  while (myEvents.size() > MaxEvents) {
    myEvents.erase(myEvents.begin());
  }
}

void Base_AnalyticsCollector::AddReaderParameters(const Base_AnalyticsEventToken& token,
                                                  const Base_ReaderParameters& parameters)
{
  // No lock is held here: AddParam takes the non-recursive mutex for each setting.
  for (const auto& setting : parameters.Impl().Settings()) {
    AddParam(token, Base_UTF16String("parameters.") + setting.first, setting.second);
  }
}

Base_AnalyticsCollector::ParamList Base_AnalyticsCollector::Params(const Base_AnalyticsEventToken& token) const
{
  std::lock_guard<std::mutex> lock(myMutex);
  const auto found = myEvents.find(token.Id());
  return found == myEvents.end() ? ParamList() : found->second;
}

std::optional<Base_UTF16String> Base_AnalyticsCollector::Value(const Base_AnalyticsEventToken& token,
                                                               const Base_UTF16String& key) const
{
  std::lock_guard<std::mutex> lock(myMutex);
  const auto found = myEvents.find(token.Id());
  if (found != myEvents.end()) {
    for (const Param& param : found->second) {
      if (param.first == key) {
        return param.second;
      }
    }
  }
  return std::nullopt;
}

std::size_t Base_AnalyticsCollector::EventCount() const
{
  std::lock_guard<std::mutex> lock(myMutex);
  return myEvents.size();
}

void Base_AnalyticsCollector::Clear()
{
  std::lock_guard<std::mutex> lock(myMutex);
  myEvents.clear();
}

} // namespace quarn
