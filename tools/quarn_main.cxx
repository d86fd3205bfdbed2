// quarn: reads a PRC file and prints what the reader found.

#include <PRCBase_Exception.hxx>
#include <PRCRM_Parser.hxx>

#include <boost/iostreams/device/mapped_file.hpp>

#include <cstring>
#include <iostream>

using namespace quarn;
using namespace quarn::internal;

namespace {

int Info(const char* path)
{
  boost::iostreams::mapped_file_source file;
  try {
    file.open(path);
  } catch (const std::exception& e) {
    std::cerr << "quarn: cannot open " << path << ": " << e.what() << "\n";
    return 1;
  }
  PRCRM_Parser parser(file);
  std::shared_ptr<PRCBase_Model> model;
  try {
    model = parser.Parse();
  } catch (const std::exception& e) {
    std::cerr << "quarn: " << path << " is refused: " << e.what() << "\n";
    return 1;
  }
  if (!model) {
    std::cerr << "quarn: " << path << " is not a PRC file\n";
    return 1;
  }
  const PRCRM_ParserContext& context = parser.Context();
  std::cout << path << "\n  minimal version for read " << context.minimal_version_for_read << ", authoring version "
            << context.authoring_version << ", " << context.file_structure_count << " file structure(s)\n";
  const char* sectionNames[3] = {"globals", "tree", "tessellation"};
  for (std::size_t i = 0; i < parser.Descriptions().size(); ++i) {
    const auto& d = parser.Descriptions()[i];
    std::cout << "  file structure " << i << ": id " << std::hex << d.identifier[0] << "-" << d.identifier[1] << "-"
              << d.identifier[2] << "-" << d.identifier[3] << std::dec << ", " << d.section_count
              << " section offsets:";
    for (auto offset : d.section_offsets) {
      std::cout << " " << offset;
    }
    std::cout << "\n";
    const auto& record = model->file_structures[i];
    for (int s = 0; s < 3; ++s) {
      const auto& r = record.sections[s];
      std::cout << "    " << sectionNames[s] << ": "
                << (r.read ? "entity " + std::to_string(r.entity_code) + ", " + std::to_string(r.inflated_bytes) +
                                 " bytes inflated, " + std::to_string(r.bits_left) + " bits left" +
                                 (r.ones_left ? " (out of step)" : "")
                           : std::string("not read"))
                << "\n";
    }
  }
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) {
    return Info(argv[2]);
  }
  std::cerr << "usage: quarn info FILE\n";
  return 2;
}
