/*
 * Loads converter plug-ins from shared libraries and finds the one that recognizes a given file. A
 * plug-in object owns both the library handle and the factory obtained from it, and readers it
 * creates keep it alive, so the library stays open while its code may still run. The registry
 * scans directories, keeps plug-ins in the order they were added, and asks them in that order.
 */
#include <Base_PluginLoader.hxx>

#include <Base_Memory.hxx>
#include <Base_Reader.hxx>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace quarn {

Base_ConverterExportedFactory::~Base_ConverterExportedFactory() = default;

bool Base_ConverterExportedFactory::SetReaderSetting(const Base_UTF16String&, const Base_UTF16String&)
{
  return false;
}

// Takes over both the open library handle and the factory; the destructor releases them.
Base_Plugin::Base_Plugin(std::string path, void* library, Base_ConverterExportedFactory* factory)
    : myPath(std::move(path)), myLibrary(library), myFactory(factory)
{
}

Base_Plugin::~Base_Plugin()
{
  Base_Delete(myFactory); // the factory's code lives in the library: destroy it first
  if (myLibrary) {
    dlclose(myLibrary);
  }
}

std::shared_ptr<Base_Plugin> Base_Plugin::Load(const std::string& libraryPath)
{
  // Clears any earlier error, so that the text read after a failed dlopen belongs to this call.
  dlerror();
  // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and RTLD_LOCAL
  // keeps one plug-in's symbols from serving others loaded later.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw Base_PluginError("cannot load plug-in " + libraryPath + ": " + (why ? why : "unknown error"));
  }
  auto create = reinterpret_cast<Base_CreateConverterFactoryFunction>(dlsym(library, "CreateConverterFactory"));
  if (!create) {
    dlclose(library);
    throw Base_PluginError(libraryPath + " is not a converter plug-in: it exports no CreateConverterFactory");
  }
  Base_ConverterExportedFactory* factory = nullptr;
  // No plug-in object owns the handle yet, so it is closed by hand before the exception goes on.
  try {
    factory = create();
  } catch (...) {
    dlclose(library);
    throw;
  }
  if (!factory) {
    dlclose(library);
    throw Base_PluginError(libraryPath + ": CreateConverterFactory returned no factory");
  }
  return Base_MakeShared<Base_Plugin>(libraryPath, library, factory);
}

std::shared_ptr<Base_Reader> Base_Plugin::CreateReader()
{
  std::shared_ptr<Base_Reader> reader = myFactory->CreateReader();
  if (!reader) {
    return nullptr;
  }
  // The deleter releases the reader (whose code is the plug-in's) before the plug-in itself.
  auto release = [reader, plugin = shared_from_this()](Base_Reader*) mutable {
    // The resets are explicit to fix the order: dropping the plug-in first could close the library
    // while the reader's destructor is still needed.
    reader.reset();
    plugin.reset();
  };
  Base_Reader* const raw = reader.get();
  // This pointer has its own reference count. The deleter ignores its argument, because the reader
  // it captured is what keeps the object alive.
  return std::shared_ptr<Base_Reader>(raw, std::move(release), Base_Allocator<Base_Reader>());
}

std::size_t Base_PluginRegistry::LoadDirectory(const std::string& directory)
{
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::string> candidates;
  // With the error code given, a directory that cannot be opened yields no entries, and the result
  // is 0 instead of an exception.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 is a prefix test: libx.so passes, while libx.so.1 fails because its
    // extension is ".1".
    if (entry.is_regular_file(error) && name.rfind("lib", 0) == 0 && entry.path().extension() == ".so") {
      candidates.push_back(entry.path().string());
    }
  }
  // Directory order is unspecified; sorting makes the order of registration, and so the choice
  // among plug-ins, repeatable.
  std::sort(candidates.begin(), candidates.end());
  std::size_t loaded = 0;
  for (const std::string& path : candidates) {
    const std::string name = fs::path(path).filename().string();
    // Only the file name counts: once /a/libx.so is registered, /b/libx.so is skipped. A library
    // that failed to load is not registered and shadows nothing.
    const bool shadowed = std::any_of(myPlugins.begin(), myPlugins.end(), [&](const auto& plugin) {
      return fs::path(plugin->Path()).filename().string() == name;
    });
    if (shadowed) {
      continue;
    }
    // Only libraries that export the entry point are plug-ins; look before loading for real.
    void* probe = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!probe) {
      continue;
    }
    const bool isPlugin = dlsym(probe, "CreateConverterFactory") != nullptr;
    dlclose(probe);
    if (!isPlugin) {
      continue;
    }
    // A plug-in that fails with Base_PluginError is passed over without being counted, and the
    // scan goes on; other exceptions leave this method.
    try {
      Add(Base_Plugin::Load(path));
      ++loaded;
    } catch (const Base_PluginError&) {
    }
  }
  return loaded;
}

void Base_PluginRegistry::Add(std::shared_ptr<Base_Plugin> plugin)
{
  myPlugins.push_back(std::move(plugin));
}

// The first plug-in that recognizes the file wins, so an earlier one takes precedence; null means
// that none does.
std::shared_ptr<Base_Plugin> Base_PluginRegistry::FindReaderFor(const Base_UTF16String& fileName) const
{
  for (const auto& plugin : myPlugins) {
    if (plugin->Factory().RecognizeFileToRead(fileName)) {
      return plugin;
    }
  }
  return nullptr;
}

// Splits at colons and drops empty parts: "a::b:" gives "a" and "b", and an empty list gives no
// directories.
std::vector<std::string> Base_PluginRegistry::SplitSearchPath(const std::string& list)
{
  std::vector<std::string> directories;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t colon = list.find(':', start);
    const std::string part = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!part.empty()) {
      directories.push_back(part);
    }
    if (colon == std::string::npos) {
      break;
    }
    start = colon + 1;
  }
  return directories;
}

} // namespace quarn
