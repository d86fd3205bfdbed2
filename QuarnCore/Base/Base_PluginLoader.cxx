#include <Base_PluginLoader.hxx>

#include <Base_Memory.hxx>
#include <Base_Reader.hxx>
#include <Base_SharedLibrary.hxx>

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace quarn {

namespace {

constexpr char FactorySymbol[] = "CreateConverterFactory";
// Real libraries' symbol and string tables are a few hundred KiB; a header that claims more is not
// believed, so a hostile file cannot make the probe allocate much.
constexpr std::uint64_t MaxTableBytes = std::uint64_t(64) << 20;

#if defined(__x86_64__)
constexpr int HostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int HostMachine = EM_AARCH64;
#else
constexpr int HostMachine = -1; // not checked here: dlopen refuses a library of another machine
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the plug-in probe reads ELF records in host byte order");

// The bytes of a file, read at offsets; every read is checked against the size of the file.
class ProbedFile
{
public:
  explicit ProbedFile(const std::string& path) : myFd(open(path.c_str(), O_RDONLY | O_CLOEXEC))
  {
    struct stat status {};
    if (myFd >= 0 && fstat(myFd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
      mySize = static_cast<std::uint64_t>(status.st_size);
    }
  }
  ~ProbedFile()
  {
    if (myFd >= 0) {
      close(myFd);
    }
  }
  ProbedFile(const ProbedFile&) = delete;
  ProbedFile& operator=(const ProbedFile&) = delete;

  // False when any byte of [offset, offset + size) lies past the end of the file.
  bool Read(std::uint64_t offset, void* out, std::uint64_t size) const
  {
    if (offset > mySize || size > mySize - offset) {
      return false;
    }
    auto* to = static_cast<char*>(out);
    while (size > 0) {
      const ssize_t got = pread(myFd, to, static_cast<std::size_t>(size), static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        return false;
      }
      to += got;
      offset += static_cast<std::uint64_t>(got);
      size -= static_cast<std::uint64_t>(got);
    }
    return true;
  }
  // `count` records of T at `offset`.
  template <class T> bool ReadArray(std::uint64_t offset, std::uint64_t count, std::vector<T>& out) const
  {
    if (count > MaxTableBytes / sizeof(T)) {
      return false;
    }
    out.resize(static_cast<std::size_t>(count));
    return Read(offset, out.data(), count * sizeof(T));
  }

private:
  int myFd;
  std::uint64_t mySize = 0;
};

// Whether the symbols define the entry point as a function other libraries can bind to.
bool DefinesFactory(const std::vector<Elf64_Sym>& symbols, const std::vector<char>& strings)
{
  constexpr std::size_t nameBytes = sizeof(FactorySymbol); // with its terminating zero
  for (const Elf64_Sym& symbol : symbols) {
    const unsigned type = ELF64_ST_TYPE(symbol.st_info);
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
    if (symbol.st_shndx == SHN_UNDEF || type != STT_FUNC || (binding != STB_GLOBAL && binding != STB_WEAK) ||
        (visibility != STV_DEFAULT && visibility != STV_PROTECTED)) {
      continue;
    }
    if (symbol.st_name < strings.size() && strings.size() - symbol.st_name >= nameBytes &&
        std::memcmp(strings.data() + symbol.st_name, FactorySymbol, nameBytes) == 0) {
      return true;
    }
  }
  return false;
}

// The dynamic symbol table found through the section headers (.dynsym and its string table).
// Returns false with `found` false when the file has no section headers or no .dynsym.
bool FactoryFromSections(const ProbedFile& file, const Elf64_Ehdr& header, bool& found)
{
  found = false;
  if (header.e_shoff == 0) {
    return false;
  }
  if (header.e_shentsize != sizeof(Elf64_Shdr)) {
    found = true; // malformed
    return false;
  }
  Elf64_Shdr first{};
  if (!file.Read(header.e_shoff, &first, sizeof(first))) {
    found = true;
    return false;
  }
  // Past SHN_LORESERVE sections the count is in the first header.
  const std::uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
  std::vector<Elf64_Shdr> sections;
  if (!file.ReadArray(header.e_shoff, count, sections)) {
    found = true;
    return false;
  }
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNSYM) {
      continue;
    }
    found = true;
    if (section.sh_entsize != sizeof(Elf64_Sym) || section.sh_link >= sections.size() ||
        sections[section.sh_link].sh_type != SHT_STRTAB) {
      return false;
    }
    const Elf64_Shdr& stringSection = sections[section.sh_link];
    std::vector<Elf64_Sym> symbols;
    std::vector<char> strings;
    if (!file.ReadArray(section.sh_offset, section.sh_size / sizeof(Elf64_Sym), symbols) ||
        !file.ReadArray(stringSection.sh_offset, stringSection.sh_size, strings)) {
      return false;
    }
    return DefinesFactory(symbols, strings);
  }
  return false;
}

// The dynamic symbol table found the way the dynamic loader finds it, for a library without section
// headers: the dynamic segment names the tables by address, the loaded segments place the addresses
// in the file, and the hash table gives the number of symbols.
bool FactoryFromDynamicSegment(const ProbedFile& file, const Elf64_Ehdr& header)
{
  if (header.e_phoff == 0 || header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == PN_XNUM) {
    return false;
  }
  std::vector<Elf64_Phdr> segments;
  if (!file.ReadArray(header.e_phoff, header.e_phnum, segments)) {
    return false;
  }
  // The file offset of `address` and the bytes of its segment from there on; false when no loaded
  // segment holds it in the file.
  auto locate = [&](std::uint64_t address, std::uint64_t& offset, std::uint64_t& available) {
    for (const Elf64_Phdr& segment : segments) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
        offset = segment.p_offset + (address - segment.p_vaddr);
        available = segment.p_filesz - (address - segment.p_vaddr);
        return true;
      }
    }
    return false;
  };
  const auto dynamic = std::find_if(segments.begin(), segments.end(),
                                    [](const Elf64_Phdr& segment) { return segment.p_type == PT_DYNAMIC; });
  if (dynamic == segments.end()) {
    return false;
  }
  std::vector<Elf64_Dyn> entries;
  if (!file.ReadArray(dynamic->p_offset, dynamic->p_filesz / sizeof(Elf64_Dyn), entries)) {
    return false;
  }
  std::uint64_t symbolTable = 0, stringTable = 0, stringBytes = 0, symbolEntry = 0, gnuHash = 0, hash = 0;
  for (const Elf64_Dyn& entry : entries) {
    if (entry.d_tag == DT_NULL) {
      break;
    }
    switch (entry.d_tag) {
    case DT_SYMTAB: symbolTable = entry.d_un.d_ptr; break;
    case DT_STRTAB: stringTable = entry.d_un.d_ptr; break;
    case DT_STRSZ: stringBytes = entry.d_un.d_val; break;
    case DT_SYMENT: symbolEntry = entry.d_un.d_val; break;
    case DT_GNU_HASH: gnuHash = entry.d_un.d_ptr; break;
    case DT_HASH: hash = entry.d_un.d_ptr; break;
    default: break;
    }
  }
  if (symbolTable == 0 || stringTable == 0 || symbolEntry != sizeof(Elf64_Sym) || (gnuHash == 0 && hash == 0)) {
    return false;
  }
  std::uint64_t offset = 0, available = 0;
  std::uint64_t symbolCount = 0;
  if (hash != 0) {
    std::uint32_t counts[2] = {0, 0}; // buckets, chain entries (= symbols)
    if (!locate(hash, offset, available) || available < sizeof(counts) || !file.Read(offset, counts, sizeof(counts))) {
      return false;
    }
    symbolCount = counts[1];
  } else {
    // buckets, first hashed symbol, Bloom words (64-bit), shift; then the buckets and the chains.
    std::uint32_t head[4] = {0, 0, 0, 0};
    if (!locate(gnuHash, offset, available) || available < sizeof(head) || !file.Read(offset, head, sizeof(head))) {
      return false;
    }
    const std::uint64_t bucketsAt = sizeof(head) + std::uint64_t(head[2]) * 8;
    std::vector<std::uint32_t> buckets;
    if (bucketsAt > available || std::uint64_t(head[0]) * 4 > available - bucketsAt ||
        !file.ReadArray(offset + bucketsAt, head[0], buckets)) {
      return false;
    }
    // The symbols end with the chain of the highest bucket: its last entry has the low bit set.
    const std::uint32_t last = buckets.empty() ? 0 : *std::max_element(buckets.begin(), buckets.end());
    symbolCount = head[1];
    if (last >= head[1]) {
      const std::uint64_t chainsAt = bucketsAt + std::uint64_t(head[0]) * 4;
      std::uint64_t index = last;
      for (;;) {
        const std::uint64_t at = chainsAt + (index - head[1]) * 4;
        std::uint32_t chain = 0;
        if (at > available || available - at < 4 || index - head[1] > MaxTableBytes / 4 ||
            !file.Read(offset + at, &chain, 4)) {
          return false;
        }
        if (chain & 1u) {
          break;
        }
        ++index;
      }
      symbolCount = index + 1;
    }
  }
  std::vector<Elf64_Sym> symbols;
  std::vector<char> strings;
  if (!locate(symbolTable, offset, available) || symbolCount > available / sizeof(Elf64_Sym) ||
      !file.ReadArray(offset, symbolCount, symbols)) {
    return false;
  }
  if (!locate(stringTable, offset, available) || stringBytes > available ||
      !file.ReadArray(offset, stringBytes, strings)) {
    return false;
  }
  return DefinesFactory(symbols, strings);
}

} // namespace

bool Base_Plugin::ExportsFactory(const std::string& libraryPath)
{
  const ProbedFile file(libraryPath);
  Elf64_Ehdr header{};
  if (!file.Read(0, &header, sizeof(header))) {
    return false;
  }
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN ||
      (HostMachine >= 0 && header.e_machine != HostMachine) || header.e_ehsize != sizeof(Elf64_Ehdr)) {
    return false;
  }
  bool found = false;
  const bool defines = FactoryFromSections(file, header, found);
  return found ? defines : FactoryFromDynamicSegment(file, header);
}

Base_ConverterExportedFactory::~Base_ConverterExportedFactory() = default;

bool Base_ConverterExportedFactory::SetReaderSetting(const Base_UTF16String&, const Base_UTF16String&)
{
  return false;
}

Base_Plugin::Base_Plugin(std::string path, void* library, Base_ConverterExportedFactory* factory)
    : myPath(std::move(path)), myLibrary(library), myFactory(factory)
{
}

Base_Plugin::~Base_Plugin()
{
  Base_Delete(myFactory); // the factory's code lives in the library: destroy it first
  Base_CloseLibrary(myLibrary);
}

std::shared_ptr<Base_Plugin> Base_Plugin::Load(const std::string& libraryPath)
{
  const Base_LibraryEntry opened = Base_OpenLibraryEntry(libraryPath, FactorySymbol, "plug-in");
  if (!opened.entry) {
    throw Base_PluginError(opened.error);
  }
  const auto create = reinterpret_cast<Base_CreateConverterFactoryFunction>(opened.entry);
  Base_ConverterExportedFactory* factory = nullptr;
  try {
    factory = create();
  } catch (...) {
    Base_CloseLibrary(opened.library);
    throw;
  }
  if (!factory) {
    Base_CloseLibrary(opened.library);
    throw Base_PluginError("plug-in " + libraryPath + ": " + FactorySymbol + " returned no factory");
  }
  return Base_MakeShared<Base_Plugin>(libraryPath, opened.library, factory);
}

std::shared_ptr<Base_Reader> Base_Plugin::CreateReader()
{
  std::shared_ptr<Base_Reader> reader = myFactory->CreateReader();
  if (!reader) {
    return nullptr;
  }
  // The deleter releases the reader (whose code is the plug-in's) before the plug-in itself.
  auto release = [reader, plugin = shared_from_this()](Base_Reader*) mutable {
    reader.reset();
    plugin.reset();
  };
  Base_Reader* const raw = reader.get();
  return std::shared_ptr<Base_Reader>(raw, std::move(release), Base_Allocator<Base_Reader>());
}

std::size_t Base_PluginRegistry::LoadDirectory(const std::string& directory)
{
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::string> candidates;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.rfind("lib", 0) == 0 && entry.path().extension() == ".so") {
      candidates.push_back(entry.path().string());
    }
  }
  std::sort(candidates.begin(), candidates.end());
  std::size_t loaded = 0;
  for (const std::string& path : candidates) {
    const std::string name = fs::path(path).filename().string();
    const bool shadowed = std::any_of(myPlugins.begin(), myPlugins.end(), [&](const auto& plugin) {
      return fs::path(plugin->Path()).filename().string() == name;
    });
    if (shadowed) {
      continue;
    }
    // Only libraries that export the entry point are plug-ins. The file's symbol table says so
    // without loading it: a library that is not a plug-in runs none of its code here, and a plug-in
    // is loaded (relocated, its start-up code run) once.
    if (!Base_Plugin::ExportsFactory(path)) {
      continue;
    }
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

std::shared_ptr<Base_Plugin> Base_PluginRegistry::FindReaderFor(const Base_UTF16String& fileName) const
{
  for (const auto& plugin : myPlugins) {
    if (plugin->Factory().RecognizeFileToRead(fileName)) {
      return plugin;
    }
  }
  return nullptr;
}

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
