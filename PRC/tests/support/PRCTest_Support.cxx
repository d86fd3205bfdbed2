/*
 * Loads whole files into memory for tests and leads a visitor to the part definitions listed in a
 * model's file structures.
 */
#include <PRCTest_Support.hxx>

#include <PRCSchema_ASM_FileStructureTree.hxx>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quarn::internal::test {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open " + path);
  }
  // Stream buffer iterators take the bytes as they are, whereas formatted extraction would skip
  // white space.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AcceptEveryPartDefinition(const PRCBase_Model& model, PRCBase_EntityVisitor& visitor)
{
  for (const PRCBase_FileStructureRecord& record : model.file_structures) {
    // A record whose tree is not of this class is passed over, as are null parts.
    if (const auto* tree = PRCSchema_As<PRCSchema_ASM_FileStructureTree>(record.tree)) {
      for (const PRCSchema_Handle& part : tree->part_definitions) {
        if (part) {
          part->Accept(visitor);
        }
      }
    }
  }
}

} // namespace quarn::internal::test
