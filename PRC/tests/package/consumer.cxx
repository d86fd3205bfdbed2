// Reads PRC files twice: through the linked PRC_Reader, and through the plug-in the host's registry
// loads from the package's plug-in directory. Prints the figures of each transferred model.

#include <quarn/Base_PluginLoader.hxx>
#include <quarn/Base_UTF16String.hxx>
#include <quarn/ModelData_Model.hxx>
#include <quarn/ModelData_ModelSummary.hxx>
#include <quarn/PRC_Reader.hxx>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Takes the base reader, so the linked reader and the plug-in's go through the same steps and
// print lines that differ only in their label.
bool Print(const char* how, quarn::Base_Reader& reader, const char* file)
{
  quarn::ModelData_Model model;
  // Transfer runs only after a successful read; the message below serves a failure of either.
  if (!reader.ReadFile(quarn::Base_UTF16String(file)) || !reader.Transfer(model)) {
    std::cerr << how << ": cannot read " << file << ": " << reader.LastError().ToUTF8() << "\n";
    return false;
  }
  const quarn::ModelData_ModelSummary summary = quarn::ModelData_ModelSummary::Of(model);
  std::cout << how << ": " << std::filesystem::path(file).filename().string() << ": parts " << summary.parts
            << " triangles " << summary.triangles << "\n";
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::cerr << "usage: quarn_consumer FILE.prc...\n";
    return 2;
  }
  quarn::Base_PluginRegistry registry;
  // Exactly one plug-in is expected, so a directory yielding several is refused as well as an
  // empty one.
  if (registry.LoadDirectory(QUARN_PLUGIN_DIR) != 1) {
    std::cerr << "no plug-in in " << QUARN_PLUGIN_DIR << "\n";
    return 1;
  }
  // A refusal says why, through the installed headers too.
  quarn::PRC_Reader refusing;
  const std::string missing = std::filesystem::temp_directory_path() / "quarn-consumer-missing.prc";
  // Reading must fail and with exactly this text. The order matters: LastError is looked at only
  // once ReadFile has refused.
  if (refusing.ReadFile(quarn::Base_UTF16String(missing.c_str())) ||
      refusing.LastError().ToUTF8() != "cannot read the file " + missing + ": no such file") {
    std::cerr << "a missing file gives \"" << refusing.LastError().ToUTF8() << "\"\n";
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    // A new reader for each file, so nothing carries over from the previous one.
    quarn::PRC_Reader linked;
    if (!Print("linked", linked, argv[i])) {
      return 1;
    }
    const std::shared_ptr<quarn::Base_Plugin> plugin = registry.FindReaderFor(quarn::Base_UTF16String(argv[i]));
    // No matching plug-in and a plug-in giving no reader both end as null here, so one check
    // covers them.
    const std::shared_ptr<quarn::Base_Reader> loaded = plugin ? plugin->CreateReader() : nullptr;
    if (!loaded) {
      std::cerr << "no plug-in reads " << argv[i] << "\n";
      return 1;
    }
    if (!Print("plug-in", *loaded, argv[i])) {
      return 1;
    }
  }
  return 0;
}
