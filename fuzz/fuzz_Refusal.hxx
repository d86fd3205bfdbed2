#pragma once
// What a fuzz target accepts as the end of a run: success, a false return, or the parser's error
// (PRCBase_Exception). Anything else that escapes (another exception type too: a raw zlib_error once went unseen so) is
// a finding: the run aborts with the exception's type and text, so that libFuzzer saves the input and the replay under
// ctest fails.

#include <Base_Exception.hxx>
#include <PRCBase_Exception.hxx>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace quarn::fuzz {

[[noreturn]] inline void Unexpected(const char* stage, const char* type, const char* what)
{
  std::fprintf(stderr, "fuzz finding: %s: %s escaped: %s\n", stage, type, what);
  std::fflush(stderr);
  std::abort();
}

// Runs `step`; true when it ran to its end, false when it ended in PRCBase_Exception or in one of the
// further refusals `Accepted...` that the caller names (the tool's own error, for the tool's stages).
template <class... Accepted, class Step> bool RunStep(const char* stage, Step&& step)
{
  try {
    step();
    return true;
  } catch (const quarn::internal::PRCBase_Exception&) {
    return false;
  } catch (const std::exception& error) {
    if ((dynamic_cast<const Accepted*>(&error) || ...)) {
      return false;
    }
    Unexpected(stage, typeid(error).name(), error.what());
  } catch (...) {
    Unexpected(stage, "an exception of unknown type", "");
  }
}

} // namespace quarn::fuzz
