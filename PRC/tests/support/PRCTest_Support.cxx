#include <PRCTest_Support.hxx>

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
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace quarn::internal::test
