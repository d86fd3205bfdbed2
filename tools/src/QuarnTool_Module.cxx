/*
 * Finds, loads and remembers entry points of shared libraries. QuarnTool_ModuleEntry tries the
 * candidate paths in order, opens the first file that exists and caches the symbol; the directory
 * and the cache are guarded by one mutex. A directory set later does not affect entries already
 * cached.
 */
#include <QuarnTool_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace quarn::tool {

namespace {

std::mutex& Guard()
{
  static std::mutex guard;
  return guard;
}

std::string& ModuleDirectory()
{
  static std::string directory;
  return directory;
}

// Where a module may be, in order. The installed library directory is found from the program's own
// place, as the program's run path is.
std::vector<fs::path> Candidates(const char* file)
{
  // Reads ModuleDirectory, so the caller must hold Guard.
  std::vector<fs::path> candidates;
  if (!ModuleDirectory().empty()) {
    candidates.push_back(fs::path(ModuleDirectory()) / file);
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back(self.parent_path() / file);
#ifdef QUARN_INSTALLED_LIB_DIR
    // With a relative directory such as "../lib", a program in /opt/q/bin would look in
    // /opt/q/lib.
    candidates.push_back((self.parent_path() / QUARN_INSTALLED_LIB_DIR / file).lexically_normal());
#endif
  }
  return candidates;
}

} // namespace

void QuarnTool_SetModuleDirectory(const std::string& directory)
{
  const std::lock_guard<std::mutex> lock(Guard());
  ModuleDirectory() = directory;
}

void* QuarnTool_ModuleEntry(const char* file, const char* entry, const char* what)
{
  // Held through dlopen as well, and not recursive: a library's initialisers must not call back
  // into this function.
  const std::lock_guard<std::mutex> lock(Guard());
  static std::map<std::string, void*> entries;
  const std::string key = std::string(file) + '\n' + entry;
  if (const auto found = entries.find(key); found != entries.end()) {
    return found->second;
  }
  std::string looked;
  for (const fs::path& candidate : Candidates(file)) {
    looked += "\n  " + candidate.string();
    std::error_code error;
    if (!fs::exists(candidate, error)) {
      continue;
    }
    // Kept loaded for the rest of the process: the libraries it links keep global state.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here, with a message, rather than at a later
    // call. A file that exists but cannot be loaded ends the search.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      throw QuarnTool_Error(std::string("cannot load ") + what + " " + candidate.string() + ": " +
                            (why ? why : "unknown error"));
    }
    void* symbol = dlsym(module, entry);
    if (!symbol) {
      throw QuarnTool_Error(std::string(what) + " " + candidate.string() + " has no entry " + entry);
    }
    // Only successes are remembered; after a failure the next call searches again.
    entries.emplace(key, symbol);
    return symbol;
  }
  throw QuarnTool_Error(std::string(what) + " " + file + " is not installed; looked for" + looked);
}

} // namespace quarn::tool
