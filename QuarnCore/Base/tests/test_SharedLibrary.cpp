/*
 * Checks the search for an entry point in a list of candidate libraries, using the library that
 * holds quarn_malloc as the one known to load. A table of cases pairs candidates with the expected
 * path and error text, and one loop runs them all. The search skips files that do not exist but
 * stops at the first that does, even if it cannot be used.
 */
#include <Base_Memory.hxx>
#include <Base_SharedLibrary.hxx>

#include <QuarnTest_Helpers.hxx>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarn::internal::test {
namespace {

std::string HostLibrary()
{
  // dladdr finds the library from the address of a function in it; the canonical path makes the
  // later comparison independent of symbolic links.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&quarn_malloc), &info) || !info.dli_fname) {
    throw std::runtime_error("no library holds quarn_malloc");
  }
  return std::filesystem::canonical(info.dli_fname).string();
}

// Every way of looking for a library, with the one message shape of its failures.
TEST(SharedLibrary, FindsTheFirstCandidateThatExistsOrSaysWhyNot)
{
  const std::string host = HostLibrary();
  const TempFile junk({'n', 'o', 't', ' ', 'E', 'L', 'F'}, ".so");
  const std::string bad = junk.Path();
  const std::string missing = "/nonexistent/a/libX.so";
  const char* const mallocSymbol = "_ZN5quarn12quarn_mallocEm"; // quarn_malloc's symbol
  struct Case {
    std::vector<std::string> candidates;
    const char* entry;
    bool found;
    std::string path;  // of the library tried
    std::string error; // exactly, or its start when it ends with ": "
  } cases[] = {
      {{missing, host}, mallocSymbol, true, host, ""},
      {{missing, "/nonexistent/b/libX.so"},
       mallocSymbol,
       false,
       "",
       "the test module libX.so is not installed; looked for /nonexistent/a/libX.so, /nonexistent/b/libX.so"},
      {{bad, host}, mallocSymbol, false, bad, "the test module " + bad + " cannot be loaded: "},
      {{host}, "NoSuchEntry", false, host, "the test module " + host + " has no entry NoSuchEntry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Base_LibraryEntry got = Base_FindLibraryEntry(c.candidates, "libX.so", c.entry, "the test module");
    EXPECT_EQ(got.entry != nullptr, c.found);
    // Library and entry come together or not at all: when the entry is missing, the path is still
    // reported but no handle is.
    EXPECT_EQ(got.library != nullptr, c.found);
    EXPECT_EQ(got.path, c.path);
    // The loader's own wording varies, so only the start is compared and some text is required
    // after it.
    if (EndsWith(c.error, ": ")) {
      EXPECT_TRUE(StartsWith(got.error, c.error)) << got.error;
      EXPECT_GT(got.error.size(), c.error.size()); // the loader's reason
    } else {
      EXPECT_EQ(got.error, c.error);
    }
    if (c.found) {
      EXPECT_EQ(got.entry, reinterpret_cast<void*>(&quarn_malloc));
    }
    Base_CloseLibrary(got.library);
  }
}

} // namespace
} // namespace quarn::internal::test
