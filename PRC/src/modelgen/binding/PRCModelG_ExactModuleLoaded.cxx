// The plug-in's binding of the modeling module: QuarnPRCExact.so from the plug-in's own directory, loaded
// on the first call and kept for the process (Open CASCADE keeps global state; the shapes it made refer
// to its code).

#include <PRCModelG_ExactModule.hxx>

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <string>

namespace quarn::internal {

namespace {

PRCModelG_ExactModuleLoad Load()
{
  PRCModelG_ExactModuleLoad load;
  try {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<const void*>(&PRCModelG_ExactModule), &self) || !self.dli_fname) {
      load.error = "the plug-in cannot find its own directory to load " QUARN_PRC_EXACT_MODULE_FILE;
      return load;
    }
    const std::filesystem::path path = std::filesystem::path(self.dli_fname).parent_path() / QUARN_PRC_EXACT_MODULE_FILE;
    const Base_String where(path.string().c_str());
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
      load.error = "the modeling module " + where + " is not installed";
      return load;
    }
    dlerror();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* why = dlerror();
      load.error = "cannot load the modeling module " + where + ": " + (why ? why : "unknown error");
      return load;
    }
    const auto entry = reinterpret_cast<PRCModelG_ExactModuleEntry>(dlsym(module, QUARN_PRC_EXACT_MODULE_ENTRY));
    load.table = entry ? entry() : nullptr;
    if (!load.table) {
      load.error = "the modeling module " + where + " has no entry " QUARN_PRC_EXACT_MODULE_ENTRY;
    }
  } catch (const std::exception&) {
    load.table = nullptr;
    load.error = "out of memory"; // short enough to need no allocation
  }
  return load;
}

} // namespace

const PRCModelG_ExactModuleLoad& PRCModelG_ExactModule()
{
  static const PRCModelG_ExactModuleLoad load = Load();
  return load;
}

} // namespace quarn::internal
