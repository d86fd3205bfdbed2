// A shared library that is not a plug-in and says when its start-up code runs: its constructor
// creates the file named by QUARN_TEST_CONSTRUCTOR_MARK. The registry's scan must not run it.
#include <cstdio>
#include <cstdlib>

namespace {

struct MarkOnLoad {
  MarkOnLoad()
  {
    if (const char* path = std::getenv("QUARN_TEST_CONSTRUCTOR_MARK")) {
      if (std::FILE* file = std::fopen(path, "w")) {
        std::fclose(file);
      }
    }
  }
};

const MarkOnLoad markOnLoad;

} // namespace

extern "C" __attribute__((visibility("default"))) int QuarnTestConstructorProbe()
{
  return 1;
}
