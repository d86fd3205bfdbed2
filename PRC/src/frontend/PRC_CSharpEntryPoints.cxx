/*
 * Lets a managed runtime create, use and delete PRC readers and their parameters through plain C
 * functions. The managed side first calls the three register functions, which fill process-wide
 * atomic slots. An entry point then turns its void pointer back into an object and calls it; a
 * null object or a caught C++ exception is reported through a slot, and a neutral value is
 * returned. Pointers from the new functions must pass through SWIGUpcast before the Base_
 * functions take them, while deletion takes the original pointer.
 */
#include <PRC_CSharpEntryPoints.hxx>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>

using quarn::Base_Reader;
using quarn::Base_ReaderParameters;
using quarn::PRC_Reader;
using quarn::PRC_ReaderParameters;

namespace {

// Indices into the callback tables, in the order the managed runtime registers them.
enum ExceptionIndex : std::size_t {
  // Each value is a position in the registration function's parameter list: outOfMemory is the
  // ninth parameter, hence 8. The gaps belong to callbacks that are stored but not raised from
  // here.
  ApplicationException = 0,
  InvalidOperationException = 5,
  NullReferenceException = 7,
  OutOfMemoryException = 8,
  ExceptionCount = 11
};
enum ArgumentExceptionIndex : std::size_t {
  ArgumentException = 0,
  ArgumentNullException = 1,
  ArgumentExceptionCount = 3
};

// Registered once by the managed side's static initialiser, possibly on another thread than later
// calls.
std::atomic<PRC_CSharpExceptionCallback> theExceptionCallbacks[ExceptionCount];
std::atomic<PRC_CSharpExceptionArgumentCallback> theArgumentCallbacks[ArgumentExceptionCount];
// Makes a managed string of UTF-8 text and hands it back in the form the runtime's marshalling of a
// returned string takes over (and frees).
std::atomic<PRC_CSharpStringCallback> theStringCallback;

// Before registration there is no channel to the managed side: the report is dropped rather than
// calling through a null pointer.
void Raise(ExceptionIndex index, const char* message) noexcept
{
  // Loaded once into a local, so the pointer tested is the one called even if a registration
  // stores another in between.
  if (PRC_CSharpExceptionCallback callback = theExceptionCallbacks[index].load()) {
    callback(message);
  }
}

void RaiseArgument(ArgumentExceptionIndex index, const char* message, const char* paramName) noexcept
{
  if (PRC_CSharpExceptionArgumentCallback callback = theArgumentCallbacks[index].load()) {
    callback(message, paramName);
  }
}

// Called from a catch-all: a C++ exception unwinding into the managed caller's frames would abort
// the process, so it becomes the matching pending managed exception instead.
void RaiseCurrentException() noexcept
{
  try {
    // Rethrows the exception being handled to sort it by type. Outside a handler there is nothing
    // to rethrow and the process would terminate.
    throw;
  } catch (const std::bad_alloc& error) {
    // The specific types come before std::exception, their base, which would otherwise catch them
    // first. The message belongs to the exception object, so it is valid only until this handler
    // ends.
    Raise(OutOfMemoryException, error.what());
  } catch (const std::invalid_argument& error) {
    RaiseArgument(ArgumentException, error.what(), nullptr);
  } catch (const std::exception& error) {
    Raise(ApplicationException, error.what());
  } catch (...) {
    Raise(ApplicationException, "unknown C++ exception");
  }
}

// A disposed managed proxy passes null as its object; SWIG's own wrappers would crash on it.
template <class T> T* Object(void* pointer, const char* nullMessage) noexcept
{
  // Raising does not leave the function: the caller still gets null and must return without
  // touching the object.
  if (!pointer) {
    Raise(NullReferenceException, nullMessage);
  }
  // A cast from void* adjusts no address, so T must be the very type the pointer had when it was
  // handed out.
  return static_cast<T*>(pointer);
}

constexpr const char* kNullReader = "quarn::PRC_Reader is null";
constexpr const char* kNullParameters = "quarn::PRC_ReaderParameters is null";

} // namespace

extern "C" {

void* CSharp_quarn_new_PRC_ReaderParameters()
{
  try {
    // Owned by the managed side from here on, until it passes the pointer to the matching delete
    // function.
    return quarn::Base_New<PRC_ReaderParameters>();
  } catch (...) {
    RaiseCurrentException();
  }
  return nullptr;
}

void CSharp_quarn_delete_PRC_ReaderParameters(void* parameters)
{
  quarn::Base_Delete(static_cast<PRC_ReaderParameters*>(parameters));
}

Base_ReaderParameters* CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(PRC_ReaderParameters* parameters)
{
  // The implicit conversion moves the address to the base part where the two differ, and keeps
  // null as null.
  return parameters;
}

void* CSharp_quarn_new_PRC_Reader()
{
  try {
    return quarn::Base_New<PRC_Reader>();
  } catch (...) {
    RaiseCurrentException();
  }
  return nullptr;
}

void CSharp_quarn_delete_PRC_Reader(void* reader)
{
  // Back to PRC_Reader first, the type that was handed out, and only then to the base, so that the
  // compiler can adjust the address.
  quarn::Base_Delete(static_cast<Base_Reader*>(static_cast<PRC_Reader*>(reader)));
}

Base_Reader* CSharp_quarn_PRC_Reader_SWIGUpcast(PRC_Reader* reader)
{
  return reader;
}

void* CSharp_quarn_PRC_Reader_Parameters(void* reader)
{
  PRC_Reader* self = Object<PRC_Reader>(reader, kNullReader);
  if (!self) {
    return nullptr;
  }
  try {
    return quarn::Base_New<PRC_ReaderParameters>(self->Parameters());
  } catch (...) {
    RaiseCurrentException();
  }
  return nullptr;
}

void CSharp_quarn_PRC_Reader_SetParameters(void* reader, void* parameters)
{
  // Tested before the reader, so when both are null only the null-argument report is made.
  if (!parameters) {
    RaiseArgument(ArgumentNullException, "quarn::PRC_ReaderParameters & is null", nullptr);
    return;
  }
  if (PRC_Reader* self = Object<PRC_Reader>(reader, kNullReader)) {
    self->Parameters() = *static_cast<const PRC_ReaderParameters*>(parameters);
  }
}

double CSharp_quarn_Base_ReaderParameters_UnitScale(void* parameters)
{
  // Expects the pointer returned by SWIGUpcast, not the one from the new function.
  const Base_ReaderParameters* self = Object<Base_ReaderParameters>(parameters, kNullParameters);
  // 0.0 only fills the return value here; the pending exception tells it from a real scale.
  return self ? self->UnitScale() : 0.0;
}

void CSharp_quarn_Base_ReaderParameters_SetUnitScale(void* parameters, double scale)
{
  Base_ReaderParameters* self = Object<Base_ReaderParameters>(parameters, kNullParameters);
  if (!self) {
    return;
  }
  try {
    // A std::invalid_argument thrown from here arrives as ArgumentException, other standard
    // exceptions except std::bad_alloc as ApplicationException.
    self->SetUnitScale(scale);
  } catch (...) {
    RaiseCurrentException();
  }
}

unsigned int CSharp_quarn_Base_Reader_ReadFile(void* reader, const char* fileName)
{
  Base_Reader* self = Object<Base_Reader>(reader, kNullReader);
  if (!self) {
    return 0;
  }
  if (!fileName) {
    RaiseArgument(ArgumentNullException, "fileName is null", "fileName");
    return 0;
  }
  try {
    // A read that returns false raises nothing: the caller sees 0 and asks LastError for the
    // reason.
    return self->ReadFile(quarn::Base_UTF16String(fileName)) ? 1 : 0;
  } catch (...) {
    RaiseCurrentException();
  }
  return 0;
}

char* CSharp_quarn_Base_Reader_LastError(void* reader)
{
  const Base_Reader* self = Object<const Base_Reader>(reader, kNullReader);
  if (!self) {
    return nullptr;
  }
  try {
    // Kept in a local because the callback reads the characters through c_str(), which must stay
    // valid until it returns.
    const std::string text = self->LastError().ToUTF8();
    if (PRC_CSharpStringCallback callback = theStringCallback.load()) {
      return callback(text.c_str());
    }
    Raise(InvalidOperationException, "the managed runtime registered no string callback");
  } catch (...) {
    RaiseCurrentException();
  }
  return nullptr;
}

void SWIGRegisterExceptionCallbacks_QuarnPRC(
    PRC_CSharpExceptionCallback application, PRC_CSharpExceptionCallback arithmetic,
    PRC_CSharpExceptionCallback divideByZero, PRC_CSharpExceptionCallback indexOutOfRange,
    PRC_CSharpExceptionCallback invalidCast, PRC_CSharpExceptionCallback invalidOperation,
    PRC_CSharpExceptionCallback io, PRC_CSharpExceptionCallback nullReference, PRC_CSharpExceptionCallback outOfMemory,
    PRC_CSharpExceptionCallback overflow, PRC_CSharpExceptionCallback system)
{
  // The order must match ExceptionIndex: invalidOperation is the sixth element, found at index 5.
  // A swap here would raise the wrong exception type without any compile error.
  const PRC_CSharpExceptionCallback callbacks[ExceptionCount] = {
      application, arithmetic,    divideByZero, indexOutOfRange, invalidCast, invalidOperation,
      io,          nullReference, outOfMemory,  overflow,        system};
  for (std::size_t i = 0; i < ExceptionCount; ++i) {
    theExceptionCallbacks[i].store(callbacks[i]);
  }
}

void SWIGRegisterExceptionArgumentCallbacks_QuarnPRC(PRC_CSharpExceptionArgumentCallback argument,
                                                     PRC_CSharpExceptionArgumentCallback argumentNull,
                                                     PRC_CSharpExceptionArgumentCallback argumentOutOfRange)
{
  // Slots 0 and 1 are the ones ArgumentExceptionIndex names; a null callback stored here silences
  // its reports.
  theArgumentCallbacks[0].store(argument);
  theArgumentCallbacks[1].store(argumentNull);
  theArgumentCallbacks[2].store(argumentOutOfRange);
}

void SWIGRegisterStringCallback_QuarnPRC(PRC_CSharpStringCallback callback)
{
  theStringCallback.store(callback);
}

} // extern "C"
