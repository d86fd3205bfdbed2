#include <QuarnTool_Module.hxx>

#include <QuarnTool_Figures.hxx>

#include <Base_SharedLibrary.hxx>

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
std::vector<std::string> Candidates(const char* file)
{
  std::vector<std::string> candidates;
  if (!ModuleDirectory().empty()) {
    candidates.push_back((fs::path(ModuleDirectory()) / file).string());
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    candidates.push_back((self.parent_path() / file).string());
#ifdef QUARN_INSTALLED_LIB_DIR
    candidates.push_back((self.parent_path() / QUARN_INSTALLED_LIB_DIR / file).lexically_normal().string());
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
  const std::lock_guard<std::mutex> lock(Guard());
  static std::map<std::string, void*> entries;
  const std::string key = std::string(file) + '\n' + entry;
  if (const auto found = entries.find(key); found != entries.end()) {
    return found->second;
  }
  // Kept loaded for the rest of the process: the libraries it links keep global state.
  const Base_LibraryEntry module = Base_FindLibraryEntry(Candidates(file), file, entry, what);
  if (!module.entry) {
    throw QuarnTool_Error(module.error);
  }
  entries.emplace(key, module.entry);
  return module.entry;
}

} // namespace quarn::tool
