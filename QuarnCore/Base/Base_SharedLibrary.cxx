/*
 * Loads a shared library and looks up one entry point in it, reporting failure as text in the
 * result, not by a loader exception. On success the caller holds the library open and hands it to
 * Base_CloseLibrary when done with the entry.
 */
#include <Base_SharedLibrary.hxx>

#include <dlfcn.h>

#include <filesystem>

namespace quarn {

Base_LibraryEntry Base_OpenLibraryEntry(const std::string& path, const char* entry, const char* what)
{
  Base_LibraryEntry result;
  result.path = path;
  dlerror();
  // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
  // the library's symbols from later ones.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    result.error = std::string(what) + " " + path + " cannot be loaded: " + (why ? why : "unknown error");
    return result;
  }
  void* symbol = dlsym(library, entry);
  if (!symbol) {
    dlclose(library);
    result.error = std::string(what) + " " + path + " has no entry " + entry;
    return result;
  }
  result.library = library;
  result.entry = symbol;
  return result;
}

Base_LibraryEntry Base_FindLibraryEntry(const std::vector<std::string>& candidates, const char* file, const char* entry,
                                        const char* what)
{
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) {
      // The first existing candidate decides: if it fails to load, later ones are not tried.
      return Base_OpenLibraryEntry(candidate, entry, what);
    }
  }
  Base_LibraryEntry result;
  result.error = std::string(what) + " " + file + " is not installed; looked for ";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    result.error += (i ? ", " : "") + candidates[i];
  }
  return result;
}

void Base_CloseLibrary(void* library) noexcept
{
  if (library) {
    dlclose(library);
  }
}

} // namespace quarn
