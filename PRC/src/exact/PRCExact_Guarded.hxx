#pragma once
// Open CASCADE reports bad geometry by throwing; the conversions turn any failure into a null result.

#include <Standard_Failure.hxx>

#include <exception>

namespace quarn::internal {

// f(), or a value-initialised result (a null handle or shape) when it throws.
template <class F> auto PRCExact_Guarded(F&& f) -> decltype(f())
{
  try {
    return f();
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
  return decltype(f())();
}

} // namespace quarn::internal
