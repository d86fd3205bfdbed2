#pragma once
// Host logging: a global logger with a level threshold and pluggable sinks.
// Levels: 0 trace, 1 debug, 2 info, 3 warning, 4 error, 5 fatal.

#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace quarn {

struct QUARN_EXPORT Base_LoggerLocationInfo {
  Base_LoggerLocationInfo() = default;
  Base_LoggerLocationInfo(std::string theFile, std::string theFunction, int theLine)
      : file(std::move(theFile)), function(std::move(theFunction)), line(theLine)
  {
  }
  std::string file;
  std::string function;
  int line = 0;
};

struct Base_LogRecord {
  int level = 0;
  Base_UTF16String message;
  Base_LoggerLocationInfo location;
};

class QUARN_EXPORT Base_LoggerSink
{
public:
  virtual ~Base_LoggerSink();
  virtual void Write(const Base_LogRecord& record) = 0;
};

class QUARN_EXPORT Base_Logger
{
public:
  static Base_Logger& GlobalInstance();

  // Records below the threshold are not accepted (default: 3, warnings and above).
  void SetLevel(int threshold);
  int Level() const;
  bool CanAccept(int level) const;
  // Writes the record to every sink, whatever the threshold.
  void ForcedLog(int level, const Base_UTF16String& message, const Base_LoggerLocationInfo& location);

  void AddSink(std::shared_ptr<Base_LoggerSink> sink);
  void RemoveSink(const std::shared_ptr<Base_LoggerSink>& sink);

private:
  Base_Logger();
  mutable std::mutex myMutex;
  int myLevel;
  std::vector<std::shared_ptr<Base_LoggerSink>> mySinks;
};

// Keeps every record it is given; for tests.
class QUARN_EXPORT Base_LoggerCollectingSink : public Base_LoggerSink
{
public:
  void Write(const Base_LogRecord& record) override;
  std::vector<Base_LogRecord> Records() const;
  void Clear();

private:
  mutable std::mutex myMutex;
  std::vector<Base_LogRecord> myRecords;
};

// Prints "[level] message" lines to a stream (standard error by default).
class QUARN_EXPORT Base_LoggerStreamSink : public Base_LoggerSink
{
public:
  explicit Base_LoggerStreamSink(std::ostream& out = std::cerr);
  void Write(const Base_LogRecord& record) override;

private:
  std::mutex myMutex;
  std::ostream& myOut;
};

// Gathers a message from pieces of text.
class QUARN_EXPORT Base_LoggerMessageBuffer
{
public:
  Base_LoggerMessageBuffer() = default;
  explicit Base_LoggerMessageBuffer(const Base_UTF16String& text) : myText(text) {}
  Base_LoggerMessageBuffer& operator<<(const Base_UTF16String& text)
  {
    myText += text;
    return *this;
  }
  Base_LoggerMessageBuffer& operator<<(const char* text)
  {
    myText += Base_UTF16String(text);
    return *this;
  }
  const Base_UTF16String& Text() const { return myText; }

private:
  Base_UTF16String myText;
};

// Turns a message buffer into the text given to ForcedLog.
class QUARN_EXPORT Base_LoggerMessageConverter
{
public:
  Base_UTF16String operator()(const Base_LoggerMessageBuffer& buffer) const { return buffer.Text(); }
};

// Logs `message` at `level` when the global logger accepts that level.
QUARN_EXPORT void Base_LogIfAccepted(int level, const Base_UTF16String& message,
                                     const Base_LoggerLocationInfo& location);

} // namespace quarn
