#pragma once
// Usage analytics: named parameters recorded per event (one event per reader), kept in memory for
// the host to read back.

#include "Base_Macros.hxx"
#include "Base_Memory.hxx"
#include "Base_UTF16String.hxx"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace quarn {

class Base_ReaderParameters;

// Names one analytics event. Every default-constructed token is new; copies name the same event.
class QUARN_EXPORT Base_AnalyticsEventToken
{
public:
  Base_AnalyticsEventToken();
  std::uint64_t Id() const noexcept { return myId; }
  friend bool operator==(const Base_AnalyticsEventToken& a, const Base_AnalyticsEventToken& b)
  {
    return a.myId == b.myId;
  }
  friend bool operator!=(const Base_AnalyticsEventToken& a, const Base_AnalyticsEventToken& b)
  {
    return a.myId != b.myId;
  }

private:
  std::uint64_t myId;
};

class QUARN_EXPORT Base_AnalyticsCollector
{
public:
  using Param = std::pair<Base_UTF16String, Base_UTF16String>;
  using ParamList = Base_Vector<Param>;

  // Events beyond this many are forgotten oldest first, so that a long-running host does not grow.
  static constexpr std::size_t MaxEvents = 1024;

  static Base_AnalyticsCollector& GlobalInstance();

  // Records key = value for the event; a key given again replaces its value and keeps its place.
  void AddParam(const Base_AnalyticsEventToken& token, const Base_UTF16String& key, const Base_UTF16String& value);
  // Records every setting of the parameters as "parameters.<setting>".
  void AddReaderParameters(const Base_AnalyticsEventToken& token, const Base_ReaderParameters& parameters);

  // The event's parameters in the order they were first recorded; empty for an unknown event.
  ParamList Params(const Base_AnalyticsEventToken& token) const;
  std::optional<Base_UTF16String> Value(const Base_AnalyticsEventToken& token, const Base_UTF16String& key) const;
  std::size_t EventCount() const;
  void Clear();

private:
  Base_AnalyticsCollector() = default;

  mutable std::mutex myMutex;
  // Tokens are numbered in creation order, so the first entry is the oldest event.
  std::map<std::uint64_t, ParamList, std::less<std::uint64_t>,
           Base_Allocator<std::pair<const std::uint64_t, ParamList>>>
      myEvents;
};

} // namespace quarn
