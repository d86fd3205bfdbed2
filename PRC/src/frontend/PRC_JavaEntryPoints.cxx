/*
 * Implements the native methods through which Java creates, uses and deletes PRC readers and their
 * parameters. A native turns its 64-bit handle back into a pointer, calls the object and converts
 * the result; a zero handle where an object is needed, or a caught C++ exception, leaves a Java
 * exception pending and returns a neutral value. Handles from the new functions must pass through
 * SWIGUpcast before the Base_ natives take them, while deletion takes the original handle. No
 * state is shared between calls apart from the objects themselves.
 */
#ifdef QUARN_HAVE_JNI

#include <PRC_JavaEntryPoints.hxx>

#include <Base_UTF16String.hxx>
#include <PRC_Reader.hxx>
#include <PRC_ReaderParameters.hxx>

#include <cstdint>
#include <new>
#include <stdexcept>

using quarn::Base_Reader;
using quarn::Base_ReaderParameters;
using quarn::PRC_Reader;
using quarn::PRC_ReaderParameters;

namespace {

// Codes of the wrapper runtime's exceptions.
enum JavaExceptionCode : int {
  // Keys into kJavaExceptions, not positions: the lookup compares them with each entry's code, so
  // a value changed here must be changed there too.
  OutOfMemoryError = 1,
  RuntimeException = 3,
  IllegalArgumentException = 6,
  NullPointerException = 7,
  UnknownError = 9
};

struct JavaExceptionClass {
  int code;
  const char* name;
};

// Looked up in order; the entry with code 0 ends the table and stands for unknown codes.
constexpr JavaExceptionClass kJavaExceptions[] = {
    {1, "java/lang/OutOfMemoryError"},     {2, "java/io/IOException"},
    {3, "java/lang/RuntimeException"},     {4, "java/lang/IndexOutOfBoundsException"},
    {5, "java/lang/ArithmeticException"},  {6, "java/lang/IllegalArgumentException"},
    {7, "java/lang/NullPointerException"}, {8, "java/lang/RuntimeException"},
    {9, "java/lang/UnknownError"},         {10, "java/lang/IllegalStateException"},
    {0, "java/lang/UnknownError"}};

void ThrowJava(JNIEnv* env, int code, const char* message) noexcept
{
  const JavaExceptionClass* entry = kJavaExceptions;
  // Code 7 stops at NullPointerException; a code not in the table, such as 42, runs on to the
  // entry with code 0 and throws UnknownError. Without that last entry the loop would run past the
  // array.
  while (entry->code != code && entry->code != 0) {
    ++entry;
  }
  // FindClass and ThrowNew must not be called while an exception is pending, so an earlier one is
  // dropped in favour of this one.
  env->ExceptionClear();
  // A class that cannot be found leaves FindClass's own NoClassDefFoundError pending.
  if (jclass type = env->FindClass(entry->name)) {
    // Only marks the exception as pending: native code runs on, and Java sees the exception once
    // the native method returns. Callers therefore have to return straight after.
    env->ThrowNew(type, message);
    env->DeleteLocalRef(type);
  }
}

// Called from a catch-all: a C++ exception unwinding through the JVM's frames would abort the
// process, so it is thrown as the matching Java exception instead.
void ThrowCurrentException(JNIEnv* env) noexcept
{
  try {
    // Valid only while an exception is being handled; with none, the rethrow terminates the
    // process.
    throw;
  } catch (const std::bad_alloc& error) {
    // Derived types are caught before std::exception, which would otherwise take them all as
    // RuntimeException.
    ThrowJava(env, OutOfMemoryError, error.what());
  } catch (const std::invalid_argument& error) {
    ThrowJava(env, IllegalArgumentException, error.what());
  } catch (const std::exception& error) {
    ThrowJava(env, RuntimeException, error.what());
  } catch (...) {
    ThrowJava(env, UnknownError, "unknown C++ exception");
  }
}

template <class T> T* FromHandle(jlong handle) noexcept
{
  // Adjusts no address, so T must be the type whose pointer went into ToHandle. Zero becomes a
  // null pointer.
  return reinterpret_cast<T*>(static_cast<std::intptr_t>(handle));
}

jlong ToHandle(const void* object) noexcept
{
  // Going through intptr_t keeps the round trip exact where pointers are narrower than the 64-bit
  // jlong. The address is stored as given, so an upcast has to happen before the call.
  return static_cast<jlong>(reinterpret_cast<std::intptr_t>(object));
}

// A deleted Java proxy passes a zero handle; SWIG's own wrappers would crash on it.
template <class T> T* Object(JNIEnv* env, jlong handle, const char* nullMessage) noexcept
{
  // On a zero handle the caller gets null with a NullPointerException pending, and must return
  // without using the object.
  T* object = FromHandle<T>(handle);
  if (!object) {
    ThrowJava(env, NullPointerException, nullMessage);
  }
  return object;
}

constexpr const char* kNullReader = "quarn::PRC_Reader is null";
constexpr const char* kNullParameters = "quarn::PRC_ReaderParameters is null";

// The characters of a Java string, held for the lifetime of this object.
class JavaChars
{
public:
  // The string must not be null, which callers check beforehand. Members are initialised in the
  // order they are declared, not in the order of this list.
  JavaChars(JNIEnv* env, jstring text) noexcept
      : myEnv(env), myText(text), myLength(env->GetStringLength(text)), myChars(env->GetStringChars(text, nullptr))
  {
  }
  ~JavaChars()
  {
    // Characters that were never obtained must not be released.
    if (myChars) {
      myEnv->ReleaseStringChars(myText, myChars);
    }
  }
  // A copy would release the same characters a second time.
  JavaChars(const JavaChars&) = delete;
  JavaChars& operator=(const JavaChars&) = delete;

  // Null when the JVM could not provide them (an OutOfMemoryError is then pending).
  const jchar* Chars() const noexcept { return myChars; }
  quarn::Base_UTF16String Text() const
  {
    static_assert(sizeof(jchar) == sizeof(char16_t), "Java characters are UTF-16 code units");
    // Needs Chars() to be non-null. The length is passed because the JVM does not promise a
    // terminating zero, and a Java string may itself contain zeros.
    return quarn::Base_UTF16String(quarn::Base_UTF16String::Storage(reinterpret_cast<const char16_t*>(myChars),
                                                                    static_cast<std::size_t>(myLength)));
  }

private:
  // A JNIEnv belongs to one thread, so the object must be destroyed on the thread that made it.
  JNIEnv* myEnv;
  jstring myText;
  // The length first: no JNI call may follow a GetStringChars that failed with an exception pending.
  jsize myLength;
  const jchar* myChars;
};

} // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_new_1PRC_1ReaderParameters(JNIEnv* env, jclass)
{
  try {
    // The handle holds the PRC_ReaderParameters address, the type that deletion and SetParameters
    // expect back.
    return ToHandle(quarn::Base_New<PRC_ReaderParameters>());
  } catch (...) {
    ThrowCurrentException(env);
  }
  return 0;
}

JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_delete_1PRC_1ReaderParameters(JNIEnv*, jclass, jlong parameters)
{
  quarn::Base_Delete(FromHandle<PRC_ReaderParameters>(parameters));
}

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1ReaderParameters_1SWIGUpcast(JNIEnv*, jclass, jlong parameters)
{
  // Read back as the derived type first, so that the compiler can move the address to the base
  // part; a zero handle stays zero.
  return ToHandle(static_cast<Base_ReaderParameters*>(FromHandle<PRC_ReaderParameters>(parameters)));
}

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_new_1PRC_1Reader(JNIEnv* env, jclass)
{
  try {
    return ToHandle(quarn::Base_New<PRC_Reader>());
  } catch (...) {
    ThrowCurrentException(env);
  }
  return 0;
}

JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_delete_1PRC_1Reader(JNIEnv*, jclass, jlong reader)
{
  quarn::Base_Delete(static_cast<Base_Reader*>(FromHandle<PRC_Reader>(reader)));
}

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1SWIGUpcast(JNIEnv*, jclass, jlong reader)
{
  return ToHandle(static_cast<Base_Reader*>(FromHandle<PRC_Reader>(reader)));
}

JNIEXPORT jlong JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1Parameters(JNIEnv* env, jclass, jlong reader, jobject)
{
  // The unnamed jobject is the reader's Java proxy: as an argument of the native call it stays
  // reachable until the call returns.
  PRC_Reader* self = Object<PRC_Reader>(env, reader, kNullReader);
  if (!self) {
    return 0;
  }
  try {
    return ToHandle(quarn::Base_New<PRC_ReaderParameters>(self->Parameters()));
  } catch (...) {
    ThrowCurrentException(env);
  }
  return 0;
}

JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_PRC_1Reader_1SetParameters(JNIEnv* env, jclass, jlong reader, jobject,
                                                                         jlong parameters, jobject)
{
  // Comes before the reader's check, so with two zero handles the message speaks of the
  // parameters.
  if (!parameters) {
    ThrowJava(env, NullPointerException, "quarn::PRC_ReaderParameters & is null");
    return;
  }
  if (PRC_Reader* self = Object<PRC_Reader>(env, reader, kNullReader)) {
    self->Parameters() = *FromHandle<const PRC_ReaderParameters>(parameters);
  }
}

JNIEXPORT jdouble JNICALL Java_quarn_QuarnPRCJNI_Base_1ReaderParameters_1UnitScale(JNIEnv* env, jclass,
                                                                                   jlong parameters, jobject)
{
  const Base_ReaderParameters* self = Object<const Base_ReaderParameters>(env, parameters, kNullParameters);
  // Java never sees this 0.0, because the pending exception is thrown when the native returns.
  return self ? self->UnitScale() : 0.0;
}

JNIEXPORT void JNICALL Java_quarn_QuarnPRCJNI_Base_1ReaderParameters_1SetUnitScale(JNIEnv* env, jclass,
                                                                                   jlong parameters, jobject,
                                                                                   jdouble scale)
{
  Base_ReaderParameters* self = Object<Base_ReaderParameters>(env, parameters, kNullParameters);
  if (!self) {
    return;
  }
  try {
    // A std::invalid_argument from here reaches Java as IllegalArgumentException.
    self->SetUnitScale(scale);
  } catch (...) {
    ThrowCurrentException(env);
  }
}

JNIEXPORT jboolean JNICALL Java_quarn_QuarnPRCJNI_Base_1Reader_1ReadFile(JNIEnv* env, jclass, jlong reader, jobject,
                                                                         jstring fileName)
{
  Base_Reader* self = Object<Base_Reader>(env, reader, kNullReader);
  if (!self) {
    return JNI_FALSE;
  }
  // Has to precede JavaChars, whose constructor asks the JVM for the string's length at once.
  if (!fileName) {
    ThrowJava(env, NullPointerException, "fileName is null");
    return JNI_FALSE;
  }
  try {
    // Lives until the read is over. If the read throws, unwinding releases the characters before
    // the handler throws the Java exception.
    const JavaChars name(env, fileName);
    if (!name.Chars()) {
      return JNI_FALSE;
    }
    // A failed read gives JNI_FALSE without an exception; LastError then holds the reason.
    return self->ReadFile(name.Text()) ? JNI_TRUE : JNI_FALSE;
  } catch (...) {
    ThrowCurrentException(env);
  }
  return JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_quarn_QuarnPRCJNI_Base_1Reader_1LastError(JNIEnv* env, jclass, jlong reader, jobject)
{
  const Base_Reader* self = Object<const Base_Reader>(env, reader, kNullReader);
  if (!self) {
    return nullptr;
  }
  try {
    // Stays in scope until NewString has copied the characters out of it.
    const quarn::Base_UTF16String text = self->LastError();
    static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar holds one UTF-16 code unit");
    // A null result with a pending OutOfMemoryError when the JVM cannot make the string.
    return env->NewString(reinterpret_cast<const jchar*>(text.Data().data()), static_cast<jsize>(text.Length()));
  } catch (...) {
    ThrowCurrentException(env);
  }
  return nullptr;
}

} // extern "C"

#endif // QUARN_HAVE_JNI
