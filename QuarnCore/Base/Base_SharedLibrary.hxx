#pragma once
// Opens the libraries that programs and plug-ins load at run time (converter plug-ins, optional modules)
// and finds their entry points. Every failure is told in one shape, WHAT naming the library for the user
// ("plug-in", "the modeling module", "the STEP writer"):
//   WHAT FILE is not installed; looked for PATH, PATH...   none of the places holds the file
//   WHAT PATH cannot be loaded: REASON                     the dynamic loader refused it
//   WHAT PATH has no entry ENTRY                           it does not export the entry point

#include "Base_Macros.hxx"

#include <string>
#include <vector>

namespace quarn {

struct QUARN_EXPORT Base_LibraryEntry {
  void* library = nullptr; // the open library, or null; the caller closes it (Base_CloseLibrary) or keeps it
  void* entry = nullptr;   // the entry point in it, or null
  std::string path;        // the file opened or tried, empty when none was there
  std::string error;       // why there is no entry point; empty when there is
};

// Opens `path` (its symbols resolved now and kept local) and looks up `entry`. On failure nothing stays
// open and `error` says why.
QUARN_EXPORT Base_LibraryEntry Base_OpenLibraryEntry(const std::string& path, const char* entry, const char* what);

// The first of `candidates` (paths of the library `file`) that exists, opened as by Base_OpenLibraryEntry;
// the others are not tried when that one fails.
QUARN_EXPORT Base_LibraryEntry Base_FindLibraryEntry(const std::vector<std::string>& candidates, const char* file,
                                                     const char* entry, const char* what);

// Closes what Base_OpenLibraryEntry opened; null is ignored.
QUARN_EXPORT void Base_CloseLibrary(void* library) noexcept;

} // namespace quarn
