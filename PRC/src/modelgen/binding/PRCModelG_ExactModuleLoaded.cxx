// The plug-in's binding of the modeling module: QuarnPRCExact.so from the plug-in's own directory, loaded
// on the first call and kept for the process (Open CASCADE keeps global state; the shapes it made refer
// to its code).

#include <PRCModelG_ExactModule.hxx>

#include <Base_SharedLibrary.hxx>

#include <dlfcn.h>

#include <exception>
#include <filesystem>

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
    const std::filesystem::path path =
        std::filesystem::path(self.dli_fname).parent_path() / QUARN_PRC_EXACT_MODULE_FILE;
    const Base_LibraryEntry module = Base_FindLibraryEntry({path.string()}, QUARN_PRC_EXACT_MODULE_FILE,
                                                           QUARN_PRC_EXACT_MODULE_ENTRY, "the modeling module");
    if (!module.entry) {
      load.error = module.error.c_str();
      return load;
    }
    load.table = reinterpret_cast<PRCModelG_ExactModuleEntry>(module.entry)();
    if (!load.table) {
      load.error = ("the modeling module " + module.path + " has no entry " QUARN_PRC_EXACT_MODULE_ENTRY).c_str();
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
