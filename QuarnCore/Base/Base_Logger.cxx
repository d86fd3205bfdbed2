/*
 * Carries log records from callers to the sinks registered on one process-wide logger.
 * Base_LogIfAccepted applies the threshold, then hands the text to ForcedLog, which passes one
 * record to each sink in the order they were added. The logger and the two sinks here each guard
 * their own state with their own mutex.
 */
#include <Base_Logger.hxx>

#include <algorithm>
#include <iostream>

namespace quarn {

Base_LoggerSink::~Base_LoggerSink() = default;

Base_Logger::Base_Logger() : myLevel(3) {}

Base_Logger& Base_Logger::GlobalInstance()
{
  static Base_Logger logger;
  return logger;
}

void Base_Logger::SetLevel(int threshold)
{
  std::lock_guard<std::mutex> lock(myMutex);
  myLevel = threshold;
}

int Base_Logger::Level() const
{
  std::lock_guard<std::mutex> lock(myMutex);
  return myLevel;
}

bool Base_Logger::CanAccept(int level) const
{
  std::lock_guard<std::mutex> lock(myMutex);
  // Higher is more severe: a threshold of 3 accepts 3 and 4 but not 2.
  return level >= myLevel;
}

void Base_Logger::ForcedLog(int level, const Base_UTF16String& message, const Base_LoggerLocationInfo& location)
{
  std::vector<std::shared_ptr<Base_LoggerSink>> sinks;
  {
    std::lock_guard<std::mutex> lock(myMutex);
    // Sinks are copied under the lock and written to outside it, so a sink may call the logger
    // without deadlock. The shared pointers keep a sink alive if it is removed meanwhile; it may
    // still receive this record.
    sinks = mySinks;
  }
  const Base_LogRecord record{level, message, location};
  for (const auto& sink : sinks) {
    sink->Write(record);
  }
}

void Base_Logger::AddSink(std::shared_ptr<Base_LoggerSink> sink)
{
  std::lock_guard<std::mutex> lock(myMutex);
  mySinks.push_back(std::move(sink));
}

void Base_Logger::RemoveSink(const std::shared_ptr<Base_LoggerSink>& sink)
{
  std::lock_guard<std::mutex> lock(myMutex);
  // Drops every registration of the sink, if it was added twice.
  mySinks.erase(std::remove(mySinks.begin(), mySinks.end(), sink), mySinks.end());
}

void Base_LoggerCollectingSink::Write(const Base_LogRecord& record)
{
  std::lock_guard<std::mutex> lock(myMutex);
  myRecords.push_back(record);
}

std::vector<Base_LogRecord> Base_LoggerCollectingSink::Records() const
{
  std::lock_guard<std::mutex> lock(myMutex);
  return myRecords;
}

void Base_LoggerCollectingSink::Clear()
{
  std::lock_guard<std::mutex> lock(myMutex);
  myRecords.clear();
}

// Only a reference is kept: the stream must outlive the sink.
Base_LoggerStreamSink::Base_LoggerStreamSink(std::ostream& out) : myOut(out) {}

void Base_LoggerStreamSink::Write(const Base_LogRecord& record)
{
  static const char* const names[] = {"trace", "debug", "info", "warning", "error", "fatal"};
  // Levels outside 0 to 5 would index past the table.
  const char* name = record.level >= 0 && record.level <= 5 ? names[record.level] : "log";
  std::lock_guard<std::mutex> lock(myMutex);
  myOut << "[" << name << "] " << record.message.ToUTF8() << std::endl;
}

void Base_LogIfAccepted(int level, const Base_UTF16String& message, const Base_LoggerLocationInfo& location)
{
  Base_Logger& logger = Base_Logger::GlobalInstance();
  if (logger.CanAccept(level)) {
    Base_LoggerMessageBuffer buffer(message);
    logger.ForcedLog(level, Base_LoggerMessageConverter()(buffer), location);
  }
}

} // namespace quarn
