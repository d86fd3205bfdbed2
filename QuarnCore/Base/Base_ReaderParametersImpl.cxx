/*
 * Checks and stores the settings readers share, and tracks the object an archive makes while it
 * loads. The setters here throw on a bad value where ApplySetting returns false, and both test
 * before they store. For loading, a thread-local pointer to the innermost LoadScope links three
 * steps: operator new records the memory, the constructor marks it as built, and operator delete
 * forgets it. FreeUnclaimed relies on that record to choose between destroying an object and only
 * freeing its memory.
 */
#include <Base_ReaderParametersImpl.hxx>

#include <Base_TaskPool.hxx>

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace quarn {

namespace {

// Shortest text that reads back as the same value, whatever the C locale.
std::string DoubleText(double value)
{
  char text[32];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
  // to_chars writes no terminating zero; the length comes from result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

thread_local Base_ReaderParametersImpl::LoadScope* CurrentLoadScope = nullptr;

} // namespace

// The object an archive makes starts at the memory operator new gave: the class is the first base of
// every parameters class.
Base_ReaderParametersImpl::Base_ReaderParametersImpl() noexcept
{
  // The address test leaves out objects made on the stack or inside others, which did not come
  // from the recorded allocation.
  if (CurrentLoadScope && CurrentLoadScope->myMade == this) {
    CurrentLoadScope->myConstructed = true;
  }
}

Base_ReaderParametersImpl::~Base_ReaderParametersImpl() = default;

void* Base_ReaderParametersImpl::operator new(std::size_t size)
{
  void* const memory = Base_AllocateOrThrow(size);
  if (CurrentLoadScope) {
    CurrentLoadScope->myMade = memory;
    CurrentLoadScope->myConstructed = false;
  }
  return memory;
}

void Base_ReaderParametersImpl::operator delete(void* pointer) noexcept
{
  // Also runs when a constructor throws inside a new expression. Without forgetting the address
  // here, FreeUnclaimed would free the same memory again.
  if (CurrentLoadScope && CurrentLoadScope->myMade == pointer) {
    CurrentLoadScope->myMade = nullptr;
  }
  quarn_free(pointer);
}

Base_ReaderParametersImpl::LoadScope::LoadScope() noexcept : myOuter(CurrentLoadScope)
{
  CurrentLoadScope = this;
}

Base_ReaderParametersImpl::LoadScope::~LoadScope()
{
  // Scopes nest like a stack on their thread, so they must end in the reverse order of their
  // creation.
  CurrentLoadScope = myOuter;
}

void Base_ReaderParametersImpl::LoadScope::FreeUnclaimed() noexcept
{
  void* const made = myMade;
  if (!made) {
    return;
  }
  // Cleared before the release, so that a second call finds nothing to free.
  myMade = nullptr;
  // Memory on which no constructor ran has no virtual table yet, so delete may be used only on a
  // built object.
  if (myConstructed) {
    delete static_cast<Base_ReaderParametersImpl*>(made); // the virtual destructor frees the whole object
  } else {
    quarn_free(made);
  }
}

bool Base_ReaderParametersImpl::IsValidUnitScale(double scale) noexcept
{
  // isfinite turns away NaN and both infinities, the comparison zero and negative numbers. Loading
  // from an archive applies the same test.
  return std::isfinite(scale) && scale > 0;
}

void Base_ReaderParametersImpl::SetUnitScale(double scale)
{
  if (!IsValidUnitScale(scale)) {
    throw std::invalid_argument("reader parameters: the unit scale must be a finite positive number, not " +
                                DoubleText(scale));
  }
  myUnitScale = scale;
}

bool Base_ReaderParametersImpl::IsValidThreads(std::uint32_t threads) noexcept
{
  return threads <= Base_TaskPool::MaxThreads;
}

void Base_ReaderParametersImpl::SetThreads(unsigned threads)
{
  if (!IsValidThreads(threads)) {
    throw std::invalid_argument("reader parameters: at most " + std::to_string(Base_TaskPool::MaxThreads) +
                                " threads, not " + std::to_string(threads));
  }
  myThreads = threads;
}

std::uint64_t Base_ReaderParametersImpl::DefaultMaxMemory() noexcept
{
  return Base_MemoryBudget::DefaultLimit();
}

void Base_ReaderParametersImpl::SetMaxMemory(std::uint64_t bytes)
{
  if (bytes == 0) {
    throw std::invalid_argument("reader parameters: a memory budget of 0 bytes leaves nothing to read with");
  }
  myMaxMemory = bytes;
}

Base_Vector<Base_ReaderParametersImpl::Setting> Base_ReaderParametersImpl::Settings() const
{
  Base_Vector<Setting> settings;
  settings.emplace_back("unit_scale", DoubleText(myUnitScale));
  settings.emplace_back("read_hidden_elements", myReadHiddenElements ? "true" : "false");
  settings.emplace_back("threads", std::to_string(myThreads));
  settings.emplace_back("max_memory", std::to_string(myMaxMemory));
  return settings;
}

namespace {

// A decimal number and nothing else.
template <class T> bool ParseWhole(const Base_UTF16String& value, T& number)
{
  const std::string text = value.ToUTF8();
  // from_chars skips no blanks and takes no plus sign. For "8 " it stops before the blank, so the
  // end test refuses the text; a number too large for T sets result.ec.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

bool Base_ReaderParametersImpl::ApplySetting(const Base_UTF16String& name, const Base_UTF16String& value)
{
  if (name == Base_UTF16String("threads")) {
    unsigned threads = 0;
    if (!ParseWhole(value, threads) || !IsValidThreads(threads)) {
      return false;
    }
    myThreads = threads;
    return true;
  }
  if (name == Base_UTF16String("max_memory")) {
    std::uint64_t bytes = 0;
    if (!ParseWhole(value, bytes) || bytes == 0) {
      return false;
    }
    myMaxMemory = bytes;
    return true;
  }
  // The last name known here: any other name, or a text other than the two exact lower-case words,
  // ends in false with nothing changed.
  if (name != Base_UTF16String("read_hidden_elements") ||
      (value != Base_UTF16String("true") && value != Base_UTF16String("false"))) {
    return false;
  }
  myReadHiddenElements = value == Base_UTF16String("true");
  return true;
}

bool Base_ReaderParametersImpl::IsEqual(const Base_ReaderParametersImpl& other) const
{
  // Comparing the dynamic types keeps the result the same in both directions: a base object never
  // equals a derived one with the same settings.
  return typeid(*this) == typeid(other) && myUnitScale == other.myUnitScale &&
         myReadHiddenElements == other.myReadHiddenElements && myThreads == other.myThreads &&
         myMaxMemory == other.myMaxMemory;
}

} // namespace quarn
