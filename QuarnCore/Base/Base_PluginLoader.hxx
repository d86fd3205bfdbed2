#pragma once
// Loads converter plug-ins: shared libraries exporting CreateConverterFactory with C linkage.

#include "Base_ConverterExportedFactory.hxx"
#include "Base_Macros.hxx"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn {

class QUARN_EXPORT Base_PluginError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// One loaded plug-in: owns the library and the factory it returned, and destroys the factory
// before the library is closed.
//
// Whatever the plug-in made runs the plug-in's code until it is gone: its readers, and the lazily fed
// meshes of a model it transferred. Readers made through CreateReader keep the plug-in loaded; a model
// must not outlive the plug-in that filled it.
class QUARN_EXPORT Base_Plugin : public std::enable_shared_from_this<Base_Plugin>
{
public:
  // Throws Base_PluginError when the library cannot be opened, has no CreateConverterFactory or that
  // makes no factory (the messages of Base_SharedLibrary.hxx, the library named "plug-in").
  static std::shared_ptr<Base_Plugin> Load(const std::string& libraryPath);
  // Whether the file is a shared library of this machine (64-bit little-endian ELF) whose dynamic
  // symbol table defines CreateConverterFactory, decided from the file alone: nothing is loaded and
  // none of its code runs. A file that is malformed, truncated, of another kind or for another
  // machine is not a plug-in.
  static bool ExportsFactory(const std::string& libraryPath);
  ~Base_Plugin();
  Base_Plugin(const Base_Plugin&) = delete;
  Base_Plugin& operator=(const Base_Plugin&) = delete;

  Base_ConverterExportedFactory& Factory() const { return *myFactory; }
  // A reader of the factory that keeps this plug-in loaded as long as it lives; null when the factory
  // makes none.
  std::shared_ptr<Base_Reader> CreateReader();
  const std::string& Path() const { return myPath; }

  // Takes over an opened library and the factory it made; use Load.
  Base_Plugin(std::string path, void* library, Base_ConverterExportedFactory* factory);

private:
  std::string myPath;
  void* myLibrary;
  Base_ConverterExportedFactory* myFactory;
};

// The plug-ins of a set of directories; finds the one that recognises a file.
class QUARN_EXPORT Base_PluginRegistry
{
public:
  // Loads every "lib*.so" of `directory` that exports CreateConverterFactory; others are passed
  // over, and so is a library whose file name an earlier directory already gave (the first directory
  // that has it wins, as on a search path). Returns how many were loaded.
  std::size_t LoadDirectory(const std::string& directory);
  void Add(std::shared_ptr<Base_Plugin> plugin);
  // The first plug-in whose factory recognises the file for reading, or null.
  std::shared_ptr<Base_Plugin> FindReaderFor(const Base_UTF16String& fileName) const;
  const std::vector<std::shared_ptr<Base_Plugin>>& Plugins() const { return myPlugins; }

  // Directories named by a colon-separated list (for instance the QUARN_PLUGIN_PATH variable).
  static std::vector<std::string> SplitSearchPath(const std::string& list);

private:
  std::vector<std::shared_ptr<Base_Plugin>> myPlugins;
};

} // namespace quarn
