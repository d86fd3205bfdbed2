#pragma once
// Flat C entry points through which C# (platform invoke, SWIG's wrapper conventions, module QuarnPRC)
// makes and destroys PRC readers and parameters. Objects cross as raw pointers. Errors reach the
// managed side through the callbacks its runtime registers and become pending managed exceptions;
// no C++ exception ever leaves these functions.

#include <Base_Macros.hxx>
#include <PRC_Reader.hxx>
#include <PRC_ReaderParameters.hxx>

extern "C" {

typedef void (*PRC_CSharpExceptionCallback)(const char* message);
typedef void (*PRC_CSharpExceptionArgumentCallback)(const char* message, const char* paramName);
typedef char* (*PRC_CSharpStringCallback)(const char* text);

QUARN_EXPORT void* CSharp_quarn_new_PRC_ReaderParameters();
// Null does nothing.
QUARN_EXPORT void CSharp_quarn_delete_PRC_ReaderParameters(void* parameters);
QUARN_EXPORT quarn::Base_ReaderParameters*
CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(quarn::PRC_ReaderParameters* parameters);

QUARN_EXPORT void* CSharp_quarn_new_PRC_Reader();
// Null does nothing.
QUARN_EXPORT void CSharp_quarn_delete_PRC_Reader(void* reader);
QUARN_EXPORT quarn::Base_Reader* CSharp_quarn_PRC_Reader_SWIGUpcast(quarn::PRC_Reader* reader);
// A new parameters object sharing the reader's implementation; the caller deletes it.
QUARN_EXPORT void* CSharp_quarn_PRC_Reader_Parameters(void* reader);
// Null parameters: "quarn::PRC_ReaderParameters & is null" through the null-argument callback, and
// the reader keeps its parameters.
QUARN_EXPORT void CSharp_quarn_PRC_Reader_SetParameters(void* reader, void* parameters);

// Our additions to the PRC classes' entry points, named as SWIG names members of the host bases:
// the settings that show which parameters are shared, and the read.
QUARN_EXPORT double CSharp_quarn_Base_ReaderParameters_UnitScale(void* parameters);
QUARN_EXPORT void CSharp_quarn_Base_ReaderParameters_SetUnitScale(void* parameters, double scale);
// 1 when the reader holds what it read (a bool in SWIG's C# marshalling); fileName is UTF-8.
QUARN_EXPORT unsigned int CSharp_quarn_Base_Reader_ReadFile(void* reader, const char* fileName);
// Why the last read failed (Base_Reader::LastError), a managed string made from UTF-8 through the
// registered string callback; empty when it did not fail.
QUARN_EXPORT char* CSharp_quarn_Base_Reader_LastError(void* reader);

// In the managed runtime's order: application, arithmetic, divide by zero, index out of range,
// invalid cast, invalid operation, I/O, null reference, out of memory, overflow, system.
QUARN_EXPORT void SWIGRegisterExceptionCallbacks_QuarnPRC(
    PRC_CSharpExceptionCallback application, PRC_CSharpExceptionCallback arithmetic,
    PRC_CSharpExceptionCallback divideByZero, PRC_CSharpExceptionCallback indexOutOfRange,
    PRC_CSharpExceptionCallback invalidCast, PRC_CSharpExceptionCallback invalidOperation,
    PRC_CSharpExceptionCallback io, PRC_CSharpExceptionCallback nullReference, PRC_CSharpExceptionCallback outOfMemory,
    PRC_CSharpExceptionCallback overflow, PRC_CSharpExceptionCallback system);
QUARN_EXPORT void
SWIGRegisterExceptionArgumentCallbacks_QuarnPRC(PRC_CSharpExceptionArgumentCallback argument,
                                                PRC_CSharpExceptionArgumentCallback argumentNull,
                                                PRC_CSharpExceptionArgumentCallback argumentOutOfRange);
// Kept for the entry points that return a string.
QUARN_EXPORT void SWIGRegisterStringCallback_QuarnPRC(PRC_CSharpStringCallback callback);

} // extern "C"
