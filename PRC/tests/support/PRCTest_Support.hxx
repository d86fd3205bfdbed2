#pragma once
// Reading entities from streams built in a test.

#include <PRCBase_Model.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_ParserContext.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCTest_BitWriter.hxx>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn::internal::test {

// A parser context over a fresh model and a bit view over a written stream (with the four zero
// bytes of padding that inflated sections carry).
class StreamReader
{
public:
  explicit StreamReader(const BitWriter& writer, std::uint32_t authoringVersion = 8137)
      : model(std::make_shared<PRCBase_Model>()), context(model), bytes(PaddedBytes(writer)),
        view(Base_ByteView(bytes.data(), bytes.size()), false, 4)
  {
    context.authoring_version = authoringVersion;
    context.minimal_version_for_read = authoringVersion;
    context.current_name = "";
  }

  PRCSchema_Handle Read(std::uint32_t code) { return PRCRM_ReadEntity(view, code, context); }
  PRCSchema_Handle ReadTyped() { return PRCRM_ReadTyped(view, context); }
  template <class T> const T& ReadAs()
  {
    last = Read(T::TypeCode);
    const T* typed = PRCSchema_As<T>(last);
    if (!typed) {
      throw std::logic_error("entity of another class");
    }
    return *typed;
  }
  std::uint64_t Consumed() const { return view.BitOffset(); }
  void ResolveLinks()
  {
    for (const auto& r : context.link_resolvers) {
      r->Resolve();
    }
  }

  std::shared_ptr<PRCBase_Model> model;
  PRCRM_ParserContext context;
  std::vector<std::uint8_t> bytes;
  PRCRM_BitView view;
  PRCSchema_Handle last;

private:
  static std::vector<std::uint8_t> PaddedBytes(const BitWriter& w)
  {
    std::vector<std::uint8_t> b = w.Bytes();
    b.insert(b.end(), 4, 0);
    return b;
  }
};

inline std::string DataPath(const std::string& name)
{
  return std::string(QUARN_TEST_DATA_DIR) + "/" + name;
}
inline std::string SharedPath(const std::string& name)
{
  return std::string(QUARN_SHARED_DIR) + "/" + name;
}
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// Walks every part definition of every file structure's tree: the model's own walk reaches parts
// through prototypes, which a visitor does not follow.
void AcceptEveryPartDefinition(const PRCBase_Model& model, PRCBase_EntityVisitor& visitor);

} // namespace quarn::internal::test
