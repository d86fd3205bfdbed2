#include <PRCRM_Parser.hxx>

#include <PRCBase_Exception.hxx>
#include <PRCRM_AtomicDecompressor.hxx>
#include <PRCRM_BitView.hxx>
#include <PRCRM_GeometrySection.hxx>
#include <PRCRM_Reading.hxx>
#include <PRCRM_ZLibDecompressor.hxx>
#include <PRCSchema_ASM_FileStructureGeometry.hxx>
#include <PRCSchema_ASM_ModelFile.hxx>
#include <PRCSchema_TESS_3D_Compressed.hxx>

#include <Base_TaskPool.hxx>

#include <Base_FileSystemHelper.hxx>
#include <Base_Logger.hxx>

#include <boost/iostreams/filter/zlib.hpp>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <ios>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace quarn::internal {

namespace {

constexpr std::size_t PaddingBytes = 4;
// Real schemas hold tens of tokens; every token becomes a decorator layer, so the total is bounded
// to keep a hostile schema from building millions of them.
constexpr std::uint64_t MaxSchemaTokens = 1u << 20;
const char* const SectionNames[3] = {"globals", "tree", "tessellation"};

bool HasSignature(const std::uint8_t* at, const std::uint8_t* end)
{
  return end - at >= 3 && at[0] == 'P' && at[1] == 'R' && at[2] == 'C';
}

std::uint32_t LittleEndianWord(const std::uint8_t* at)
{
  return std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) |
         (std::uint32_t(at[3]) << 24);
}

// Whether any data bit from `bitOffset` on is 1.
template <class Bytes> bool AnyOneFrom(const Bytes& bytes, std::size_t dataBytes, std::uint64_t bitOffset)
{
  std::size_t byte = static_cast<std::size_t>(bitOffset / 8);
  if (byte >= dataBytes) {
    return false;
  }
  const unsigned used = static_cast<unsigned>(bitOffset % 8);
  if ((bytes[byte] & (0xFFu >> used)) != 0) {
    return true;
  }
  for (++byte; byte < dataBytes; ++byte) {
    if (bytes[byte] != 0) {
      return true;
    }
  }
  return false;
}

// The uncompressed files after the 43 bytes of a file-structure header: a count, then for each file
// its size and its bytes (little-endian words). Files that the header does not hold whole are left
// out, so that their pictures, not the file, fail; every file read takes at least its size word, so a
// hostile count ends where the header does.
void ReadUncompressedFiles(const Base_ByteView& header, PRCBase_FileStructureRecord& record)
{
  constexpr std::size_t Fixed = 43;
  if (header.Size() < Fixed + 4) {
    return;
  }
  const std::uint8_t* at = header.begin + Fixed;
  record.announced_uncompressed_files = LittleEndianWord(at);
  at += 4;
  for (std::uint32_t k = 0; k < record.announced_uncompressed_files && header.end - at >= 4; ++k) {
    const std::uint32_t size = LittleEndianWord(at);
    at += 4;
    if (size > static_cast<std::size_t>(header.end - at)) {
      break;
    }
    record.uncompressed_files.push_back(Base_MakeShared<Base_Vector<std::uint8_t>>(at, at + size));
    at += size;
  }
}

// 48113 as "48,113": the sizes and positions a refusal names are read by people.
std::string Grouped(std::uint64_t value)
{
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) {
    digits.insert(at - 3, ",");
  }
  return digits;
}

} // namespace

// Inflates the sections the parser will read next on the pool, ahead of the one it reads, in the order
// it reads them. A section is inflated once, by a task or, when the reader gets to it before any task
// has, by the reader itself; what its inflation threw is thrown where the reader takes it, so the
// reading fails where it would have failed inflating there. Memory stays bounded: beyond the one being
// read, at most `large` sections of LargeBytes or more wait inflated or inflating (one per thread
// the reading leaves free), with at most MaxAhead sections in all, and none ahead inflates past
// AheadRatio times its compressed size (real sections inflate 1.5 to 8 times): a section that would,
// or that the memory budget refuses while others are held ahead, is left to the reader, which
// inflates it when it gets there, as on one thread. Two sections of 400 MB each were held at once.
class PRCRM_SectionPrefetch
{
public:
  static constexpr std::size_t LargeBytes = std::size_t(64) << 10; // compressed
  static constexpr std::size_t MaxAhead = 16;
  static constexpr std::uint64_t AheadRatio = 32;
  static constexpr std::uint64_t AheadSlack = std::uint64_t(1) << 20;

  PRCRM_SectionPrefetch(Base_TaskGroup& group, const Base_Vector<Base_ByteView>& order, std::size_t large,
                        const std::function<void(const Base_ByteView&)>& release)
      : myGroup(group), mySlots(order.size()), myLarge(std::max<std::size_t>(large, 1)), myRelease(release)
  {
    for (std::size_t k = 0; k < order.size(); ++k) {
      mySlots[k].bytes = order[k];
    }
  }

  // Hands the first sections to the group. Not done by the constructor: a task queued by a
  // constructor that then fails would outlive the slots it fills.
  void Start() { Fill(); }

  // The inflated bytes of `bytes` when it is the next section of the order; false (nothing taken) else.
  bool Take(const Base_ByteView& bytes, PRCRM_InflatedBytes& inflated)
  {
    if (myNext == mySlots.size() || mySlots[myNext].bytes.begin != bytes.begin ||
        mySlots[myNext].bytes.end != bytes.end) {
      return false;
    }
    Slot& slot = mySlots[myNext++];
    if (!Claim(slot, false)) {
      std::unique_lock<std::mutex> lock(myMutex);
      myDone.wait(lock, [&] { return slot.state == Done; });
    }
    inflated.swap(slot.inflated);
    PRCRM_InflatedBytes().swap(slot.inflated);
    if (IsLarge(slot)) {
      --myLargeAhead;
    }
    Fill();
    if (slot.left_to_reader) {
      PRCRM_ZLibDecompressor::Decompress(slot.bytes, inflated, PRCRM_ZLibDecompressor::DefaultMaxInflatedSize,
                                         PaddingBytes);
      myRelease(slot.bytes);
    }
    if (slot.error) {
      std::rethrow_exception(slot.error);
    }
    return true;
  }

private:
  enum State : int { Queued, Running, Done };
  struct Slot {
    Base_ByteView bytes;
    std::atomic<int> state{Queued};
    PRCRM_InflatedBytes inflated;
    std::exception_ptr error;
    bool left_to_reader = false; // not inflated ahead: the reader inflates it
  };

  static bool IsLarge(const Slot& slot) { return slot.bytes.Size() >= LargeBytes; }

  // Queues the next sections while the bounds allow.
  void Fill()
  {
    while (myQueued < mySlots.size() && myQueued - myNext < MaxAhead &&
           (!IsLarge(mySlots[myQueued]) || myLargeAhead < myLarge)) {
      const std::size_t k = myQueued++;
      myLargeAhead += IsLarge(mySlots[k]) ? 1 : 0;
      myGroup.Run([this, k] { Claim(mySlots[k], true); });
    }
  }

  // Inflates the slot when no one has started it yet; false when someone has. Ahead of the reading,
  // within AheadRatio and the budget as the sections held ahead leave it, else not at all.
  bool Claim(Slot& slot, bool ahead)
  {
    int expected = Queued;
    if (!slot.state.compare_exchange_strong(expected, Running)) {
      return false;
    }
    const std::uint64_t cap = PRCRM_ZLibDecompressor::DefaultMaxInflatedSize;
    const std::uint64_t aheadCap = std::min<std::uint64_t>(cap, AheadRatio * slot.bytes.Size() + AheadSlack);
    try {
      PRCRM_ZLibDecompressor::Decompress(slot.bytes, slot.inflated, ahead ? aheadCap : cap, PaddingBytes);
      myRelease(slot.bytes);
    } catch (const Base_MemoryBudgetExceeded&) {
      PRCRM_InflatedBytes().swap(slot.inflated);
      slot.left_to_reader = ahead;
      if (!ahead) {
        slot.error = std::current_exception();
      }
    } catch (const PRCBase_Exception&) {
      // Past the cap ahead of the reading: the reader's own cap decides.
      PRCRM_InflatedBytes().swap(slot.inflated);
      slot.left_to_reader = ahead && aheadCap < cap;
      if (!slot.left_to_reader) {
        slot.error = std::current_exception();
      }
    } catch (...) {
      slot.error = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(myMutex);
      slot.state = Done;
    }
    myDone.notify_all();
    return true;
  }

  Base_TaskGroup& myGroup;
  Base_Vector<Slot> mySlots;
  std::size_t myLarge;
  std::function<void(const Base_ByteView&)> myRelease;
  std::size_t myNext = 0;       // the slot the reader takes next
  std::size_t myQueued = 0;     // slots handed to the group so far
  std::size_t myLargeAhead = 0; // large slots queued and not taken yet
  std::mutex myMutex;
  std::condition_variable myDone;
};

void PRCRM_ReadSchema(PRCRM_BitView& view, PRCRM_ParserContext& context)
{
  // An entry takes at least two bits: its code and its token count.
  const std::uint32_t entries = PRCRM_ReadCount(view, 2);
  Base_Vector<std::uint32_t> tokens;
  std::uint64_t totalTokens = 0;
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::uint32_t entryCode = PRCRM_ReadUnsigned(view);
    const std::uint32_t tokenCount = PRCRM_ReadCount(view);
    totalTokens += tokenCount;
    if (totalTokens > MaxSchemaTokens) {
      throw PRCBase_Exception("PRC schema: more than " + std::to_string(MaxSchemaTokens) + " tokens");
    }
    tokens.resize(tokenCount);
    for (std::uint32_t& token : tokens) {
      token = PRCRM_ReadUnsigned(view);
    }
    context.driver_table.ApplySchema(entryCode, tokens, context.registers);
  }
}

PRCRM_Parser::PRCRM_Parser(const boost::iostreams::mapped_file_source& file)
    : PRCRM_Parser(Base_ByteView(file.data(), file.size()))
{
  myMapping = &file;
}

PRCRM_Parser::PRCRM_Parser(const Base_ByteView& bytes)
    : myModel(Base_MakeShared<PRCBase_Model>()), myContext(myModel), myInput(bytes), myFileBegin(bytes.begin)
{
}

PRCRM_Parser::~PRCRM_Parser() = default;

void PRCRM_Parser::ReleaseCompressed(const Base_ByteView& bytes) const
{
  if (myMapping) {
    Base_FileSystemHelper::ReleaseMappedPages(*myMapping, bytes.begin, bytes.Size());
  }
}

std::string PRCRM_Parser::SectionWhere(std::uint32_t fileStructure, int section)
{
  return "file structure " + std::to_string(fileStructure) + ", " +
         (section < 3 ? std::string(SectionNames[section]) : std::string("geometry")) + " section";
}

void PRCRM_Parser::SettleRebuilds()
{
  if (!myRebuilds) {
    return;
  }
  try {
    myRebuilds->Wait();
  } catch (const PRCRM_RebuildFailure& failure) {
    throw LocatedRebuildFailure(failure);
  }
}

PRCBase_Exception PRCRM_Parser::LocatedRebuildFailure(const PRCRM_RebuildFailure& failure)
{
  // A reading on one thread stops at this tessellation: what it would have left unread is unread.
  auto& records = myModel->file_structures;
  for (std::size_t i = failure.file_structure; i < records.size(); ++i) {
    PRCBase_FileStructureRecord& record = records[i];
    if (i > failure.file_structure) {
      record = PRCBase_FileStructureRecord();
      continue;
    }
    PRCSchema_Handle* targets[3] = {&record.globals, &record.tree, &record.tessellation_section};
    for (int section = std::max(failure.section, 0); section < 3; ++section) {
      PRCBase_SectionReport& report = record.sections[section];
      if (section == failure.section) {
        report.read = false;
        report.bits_left = 0;
        report.ones_left = false;
      } else {
        report = PRCBase_SectionReport();
      }
      targets[section]->reset();
    }
    record.geometry_asked = false;
    record.geometry_section.reset();
    record.geometry_report = PRCBase_SectionReport();
    record.geometry_stop.clear();
  }
  return PRCBase_Exception(SectionWhere(failure.file_structure, failure.section) + ", entity " +
                           std::to_string(PRCSchema_TESS_3D_Compressed::TypeCode) + ", bit " +
                           std::to_string(failure.fields_end) + ": " + failure.what());
}

void PRCRM_Parser::Inflate(const Base_ByteView& bytes, PRCRM_InflatedBytes& inflated)
{
  if (myPrefetch && myPrefetch->Take(bytes, inflated)) {
    return;
  }
  PRCRM_ZLibDecompressor::Decompress(bytes, inflated, PRCRM_ZLibDecompressor::DefaultMaxInflatedSize, PaddingBytes);
  ReleaseCompressed(bytes);
}

std::uint32_t PRCRM_Parser::ReadWord()
{
  if (myInput.Size() < 4) {
    throw PRCBase_Exception("the file ends at byte " + Grouped(ActualSize()) + " inside its header");
  }
  const std::uint32_t word = LittleEndianWord(myInput.begin);
  myInput.begin += 4;
  return word;
}

void PRCRM_Parser::Skip(std::size_t bytes, const char* what)
{
  if (myInput.Size() < bytes) {
    throw PRCBase_Exception("the file ends at byte " + Grouped(ActualSize()) + " inside its header (in " + what + ")");
  }
  myInput.begin += bytes;
}

std::shared_ptr<PRCBase_Model> PRCRM_Parser::Parse()
{
  if (!HasSignature(myInput.begin, myInput.end)) {
    return nullptr;
  }
  myInput.begin += 3;
  myContext.minimal_version_for_read = ReadWord();
  myContext.authoring_version = ReadWord();
  Skip(32, "the file identifiers");
  const std::uint32_t count = ReadWord();
  myContext.file_structure_count = count;
  // A description takes at least 24 bytes.
  if (count > myInput.Size() / 24) {
    throw PRCBase_Exception("PRC file header: " + std::to_string(count) +
                            " file structures cannot be described in the bytes that remain");
  }
  myDescriptions.clear();
  myDescriptions.resize(count);
  for (PRCRM_FileStructureDescription& d : myDescriptions) {
    for (std::uint32_t& word : d.identifier) {
      word = ReadWord();
    }
    ReadWord(); // reserved
    d.section_count = ReadWord();
    if (d.section_count > myInput.Size() / 4) {
      throw PRCBase_Exception("PRC file header: " + std::to_string(d.section_count) +
                              " section offsets cannot fit in the bytes that remain");
    }
    d.section_offsets.resize(d.section_count);
    for (std::uint32_t& offset : d.section_offsets) {
      offset = ReadWord();
    }
  }
  // The model file's start and end offsets, then the number of uncompressed files. Writers put the
  // model file last, so its end is the size of the whole file: a file shorter than that was cut short,
  // and what it still holds is read.
  myModelFileStart = ReadWord();
  myModelFileEnd = ReadWord();
  myDeclaredSize = myModelFileEnd;
  Skip(4, "the words after the file-structure descriptions");
  mySectionBase = myInput.begin;

  if (!ReadFileStructures()) {
    return nullptr;
  }
  return myModel;
}

Base_ByteView PRCRM_Parser::Locate(std::uint32_t fileStructure, int section, std::uint32_t offset,
                                   std::uint32_t size) const
{
  const std::uint64_t start = static_cast<std::uint32_t>(offset - myFirstOffset);
  const auto available = static_cast<std::uint64_t>(myInput.end - mySectionBase);
  if (start > available || size > available - start) {
    const char* const name = section == 0 ? "header" : SectionNames[section - 1];
    const std::string which =
        "section " + std::to_string(section) + " (" + name + ") of file structure " + std::to_string(fileStructure);
    if (IsTruncated()) {
      throw PRCBase_Exception("the file ends at byte " + Grouped(ActualSize()) +
                              (start < available ? " inside " : ", before ") + which + ", which should be " +
                              Grouped(DeclaredSize()) + " bytes");
    }
    const std::uint64_t base = static_cast<std::uint64_t>(mySectionBase - myFileBegin);
    throw PRCBase_Exception(which + " lies outside the file: it is said to take bytes " + Grouped(base + start) +
                            " to " + Grouped(base + start + size) + " of a file of " + Grouped(ActualSize()) +
                            " bytes");
  }
  return Base_ByteView(mySectionBase + start, static_cast<std::size_t>(size));
}

bool PRCRM_Parser::PlanFileStructure(std::uint32_t i, Base_ByteView& header,
                                     Base_Vector<PlannedSection>& sections) const
{
  sections.clear();
  const Base_Vector<std::uint32_t>& offsets = myDescriptions[i].section_offsets;
  if (offsets.empty()) {
    return false;
  }
  try {
    header = Locate(i, 0, offsets[0], 43);
  } catch (const PRCBase_Exception&) {
    sections.push_back({-1, Base_ByteView(), std::current_exception()});
    return true;
  }
  if (!HasSignature(header.begin, header.end)) {
    return false;
  }
  for (int section = 0; section < 3; ++section) {
    const std::size_t first = static_cast<std::size_t>(section) + 1;
    if (first + 1 >= offsets.size()) {
      continue; // the file lists no such section
    }
    const std::uint32_t size = offsets[first + 1] - offsets[first];
    try {
      sections.push_back({section, Locate(i, section + 1, offsets[first], size), nullptr});
    } catch (const PRCBase_Exception&) {
      sections.push_back({section, Base_ByteView(), std::current_exception()});
      return true; // nothing after it is read
    }
  }
  if (myReadGeometry && offsets.size() > 5) {
    // Exact geometry never fails the file: of a section cut short by the end of the file, the bytes
    // that are there are read (its inflation then stops where they end).
    const std::uint64_t start = static_cast<std::uint32_t>(offsets[4] - myFirstOffset);
    const auto available = static_cast<std::uint64_t>(myInput.end - mySectionBase);
    const std::uint64_t size = offsets[5] - offsets[4];
    if (start < available) {
      sections.push_back(
          {3, Base_ByteView(mySectionBase + start, static_cast<std::size_t>(std::min(size, available - start))),
           nullptr});
    }
  }
  return true;
}

bool PRCRM_Parser::ReadFileStructures()
{
  myModel->file_structures.clear();
  myModel->file_structures.resize(myDescriptions.size());
  // Offsets count from the first offset of the first file structure, which stands right after the
  // header; positions outside the file are refused.
  myFirstOffset =
      !myDescriptions.empty() && !myDescriptions[0].section_offsets.empty() ? myDescriptions[0].section_offsets[0] : 0;
  // What is read, in order: each file structure's header and sections, up to the first that lies
  // outside the file (whose error is thrown when the reading gets there).
  struct Plan {
    bool read = false;
    Base_ByteView header;
    Base_Vector<PlannedSection> sections;
  };
  Base_Vector<Plan> plans(myDescriptions.size());
  Base_Vector<Base_ByteView> order;
  for (std::uint32_t i = 0; i < myDescriptions.size(); ++i) {
    Plan& plan = plans[i];
    plan.read = PlanFileStructure(i, plan.header, plan.sections);
    bool stop = false;
    for (const PlannedSection& planned : plan.sections) {
      stop = stop || planned.error;
      if (!stop) {
        order.push_back(planned.bytes);
      }
    }
    if (stop) {
      break;
    }
  }

  Base_ProgressScope top(myStatus, -1);
  // On several threads, compressed tessellations are rebuilt on the pool while the reading goes on
  // through the file structures, and the sections to read next are inflated; the group is waited for
  // before the model file and link resolution. The prefetch's tasks run in the group, so the prefetch
  // outlives it.
  std::optional<PRCRM_SectionPrefetch> prefetch;
  std::optional<Base_TaskGroup> rebuilds;
  if (Base_TaskPool::Resolve(myContext.threads) > 1) {
    rebuilds.emplace(myContext.threads);
    prefetch.emplace(*rebuilds, order, Base_TaskPool::Resolve(myContext.threads) - 1,
                     [this](const Base_ByteView& bytes) { ReleaseCompressed(bytes); });
    prefetch->Start();
  }
  myRebuilds = rebuilds ? &*rebuilds : nullptr;
  myPrefetch = prefetch ? &*prefetch : nullptr;
  myContext.rebuilds = myRebuilds;
  // A cancelled read returns with tasks left: the group's destructor waits for those that run.
  const struct RebuildsScope {
    PRCRM_Parser& parser;
    ~RebuildsScope()
    {
      parser.myContext.rebuilds = parser.myRebuilds = nullptr;
      parser.myPrefetch = nullptr;
    }
  } rebuildsScope{*this};
  try {
    Base_ProgressScope structures(top, 90);
    structures.SetRange(0, static_cast<double>(myDescriptions.size()));
    for (std::uint32_t i = 0; i < myDescriptions.size(); ++i) {
      if (myStatus.WasCanceled()) {
        return false;
      }
      Base_ProgressScope structure(structures, 1);
      myContext.current_name.clear();
      myContext.current_line_style_index = 0;
      myContext.current_behaviour = 1;
      myContext.driver_table.RegisterDrivers();
      myContext.file_structure_index = i;

      const Plan& plan = plans[i];
      if (!plan.read) {
        continue;
      }
      if (!plan.sections.empty() && plan.sections.front().section < 0) {
        std::rethrow_exception(plan.sections.front().error);
      }
      PRCBase_FileStructureRecord& record = myModel->file_structures[i];
      {
        // The header runs up to the globals section (or the end of the file when there is none).
        const Base_Vector<std::uint32_t>& offsets = myDescriptions[i].section_offsets;
        const auto available = static_cast<std::uint64_t>(myInput.end - plan.header.begin);
        std::uint64_t extent = available;
        if (offsets.size() > 1 && offsets[1] > offsets[0]) {
          extent = std::min<std::uint64_t>(extent, offsets[1] - offsets[0]);
        }
        ReadUncompressedFiles(Base_ByteView(plan.header.begin, static_cast<std::size_t>(extent)), record);
      }
      const std::uint8_t* word = plan.header.begin + 3;
      record.minimal_version_for_read = LittleEndianWord(word);
      record.authoring_version = LittleEndianWord(word + 4);
      for (int k = 0; k < 4; ++k) {
        record.file_structure_id[k] = LittleEndianWord(word + 8 + 4 * k);
        record.application_id[k] = LittleEndianWord(word + 24 + 4 * k);
      }

      const double weights[3] = {20, 20, 60};
      PRCSchema_Handle* targets[3] = {&record.globals, &record.tree, &record.tessellation_section};
      std::size_t next = 0;
      for (int section = 0; section < 3; ++section) {
        Base_ProgressScope sectionScope(structure, weights[section]);
        if (next == plan.sections.size() || plan.sections[next].section != section) {
          continue; // the file lists no such section
        }
        const PlannedSection& planned = plan.sections[next++];
        if (planned.error) {
          std::rethrow_exception(planned.error);
        }
        ReadSection(i, section, planned.bytes, *targets[section]);
      }
      record.geometry_asked = myReadGeometry;
      if (next < plan.sections.size()) {
        ReadGeometrySection(i, plan.sections[next].bytes);
      }
    }
    SettleRebuilds();
  } catch (...) {
    myContext.rebuilds = nullptr;
    SettleRebuilds(); // a rebuild that failed before this failure is the one to report
    try {
      throw;
    } catch (const PRCRM_RebuildFailure& failure) {
      throw LocatedRebuildFailure(failure);
    }
  }
  ReadModelFile(myFirstOffset);
  Base_ProgressScope resolution(top, 10);
  for (const auto& resolver : myContext.link_resolvers) {
    resolver->Resolve();
  }
  return true;
}

void PRCRM_Parser::ReadSection(std::uint32_t fileStructure, int section, const Base_ByteView& bytes,
                               PRCSchema_Handle& target)
{
  PRCBase_SectionReport& report = myModel->file_structures[fileStructure].sections[section];
  const auto where = [&] { return SectionWhere(fileStructure, section); };
  // Freed as this returns, before the next section is inflated: entities copy what they keep, and
  // nothing holds a view into these bytes past the read of their entity.
  PRCRM_InflatedBytes inflated;
  // A damaged stream is a malformed file like any other: the library's zlib_error (and any other
  // stream failure) becomes the parser's error, with the section and zlib's own reason.
  try {
    Inflate(bytes, inflated);
  } catch (const boost::iostreams::zlib_error& error) {
    throw PRCBase_Exception(where() + ": damaged zlib stream: " + zError(error.error()));
  } catch (const std::ios_base::failure& error) {
    throw PRCBase_Exception(where() + ": damaged zlib stream: " + error.what());
  } catch (const PRCBase_Exception& error) {
    throw PRCBase_Exception(where() + ": " + error.what());
  }
  const std::size_t dataBytes = inflated.size() - PaddingBytes;
  report.inflated_bytes = dataBytes;
  PRCRM_BitView view(Base_ByteView(inflated.data(), inflated.size()), false, PaddingBytes);

  std::uint32_t code = 0;
  myContext.failure_recorded = false;
  myContext.failed_entity_code = 0;
  myContext.section_index = section;
  try {
    if (section == 0) {
      PRCRM_ReadSchema(view, myContext);
      myContext.driver_table.AddUserDataTails();
    }
    code = PRCRM_ReadUnsigned(view);
    report.entity_code = code;
    target = PRCRM_ReadEntity(view, code, myContext);
  } catch (const PRCRM_RebuildFailure&) {
    throw; // located by ReadFileStructures, which knows whether an earlier one failed
  } catch (const PRCBase_Exception& error) {
    std::string location = where();
    if (myContext.failure_recorded) {
      location += ", entity " + std::to_string(myContext.failed_entity_code);
    }
    location += ", bit " + std::to_string(view.BitOffset()) + ": ";
    throw PRCBase_Exception(location + error.what());
  }
  report.read = true;
  report.bits_left = view.BitsLeft();
  report.ones_left = AnyOneFrom(inflated, dataBytes, view.BitOffset());
}

// The model file names the roots of the product structure across file structures. It is optional for
// the walk (each file structure names its own root too), so a model file that is missing, lies
// outside the file or does not read leaves `model_file` null and its report unread; the file
// structures read so far are kept.
void PRCRM_Parser::ReadModelFile(std::uint32_t firstOffset)
{
  PRCBase_SectionReport& report = myModel->model_file_report;
  const auto available = static_cast<std::uint64_t>(myInput.end - mySectionBase);
  const std::uint64_t start = static_cast<std::uint32_t>(myModelFileStart - firstOffset);
  if (myModelFileEnd <= myModelFileStart || myModelFileStart < firstOffset || start >= available) {
    return;
  }
  const std::uint64_t size = std::min<std::uint64_t>(myModelFileEnd - myModelFileStart, available - start);
  myContext.current_name.clear();
  myContext.current_line_style_index = 0;
  myContext.driver_table.RegisterDrivers();
  myContext.file_structure_index = static_cast<std::uint32_t>(myDescriptions.size());
  const std::size_t resolvers = myContext.link_resolvers.size();
  try {
    PRCRM_InflatedBytes inflated;
    const Base_ByteView compressed(mySectionBase + start, static_cast<std::size_t>(size));
    PRCRM_ZLibDecompressor::Decompress(compressed, inflated, PRCRM_ZLibDecompressor::DefaultMaxInflatedSize,
                                       PaddingBytes);
    ReleaseCompressed(compressed);
    const std::size_t dataBytes = inflated.size() - PaddingBytes;
    report.inflated_bytes = dataBytes;
    PRCRM_BitView view(Base_ByteView(inflated.data(), inflated.size()), false, PaddingBytes);
    // A schema block (writers leave it empty), then the typed entity.
    PRCRM_ReadSchema(view, myContext);
    myContext.driver_table.AddUserDataTails();
    report.entity_code = PRCRM_ReadUnsigned(view);
    if (report.entity_code != PRCSchema_ASM_ModelFile::TypeCode) {
      return;
    }
    myModel->model_file = PRCRM_ReadEntity(view, report.entity_code, myContext);
    report.read = true;
    report.bits_left = view.BitsLeft();
    report.ones_left = AnyOneFrom(inflated, dataBytes, view.BitOffset());
  } catch (const PRCBase_Exception&) {
    DropModelFile(resolvers);
  } catch (const std::ios_base::failure&) { // inflation
    DropModelFile(resolvers);
  }
}

void PRCRM_Parser::DropModelFile(std::size_t resolvers)
{
  // Resolvers made by a reading that failed part-way would link a half-read entity.
  myContext.link_resolvers.resize(std::min(resolvers, myContext.link_resolvers.size()));
  myModel->model_file.reset();
  myModel->model_file_report = PRCBase_SectionReport();
}

// A geometry section that cannot be inflated or read to its end, within the memory budget too, costs
// only the exact geometry from where it stops: the file and its other sections stay usable.
void PRCRM_Parser::ReadGeometrySection(std::uint32_t fileStructure, const Base_ByteView& bytes)
{
  PRCBase_FileStructureRecord& record = myModel->file_structures[fileStructure];
  PRCBase_SectionReport& report = record.geometry_report;
  PRCRM_InflatedBytes inflated;
  PRCRM_GeometryStop stop;
  std::size_t dataBytes = 0;
  try {
    Inflate(bytes, inflated);
    dataBytes = inflated.size() - PaddingBytes;
    report.inflated_bytes = dataBytes;
  } catch (const PRCBase_Exception& error) {
    stop.stopped = true;
    stop.reason = error.what();
  } catch (const Base_MemoryBudgetExceeded& error) {
    stop.stopped = true;
    stop.reason = error.what();
    stop.memory_budget = true;
  } catch (const boost::iostreams::zlib_error& error) {
    stop.stopped = true;
    stop.reason = std::string("damaged zlib stream: ") + zError(error.error());
  } catch (const std::ios_base::failure& error) {
    stop.stopped = true;
    stop.reason = std::string("damaged zlib stream: ") + error.what();
  }
  if (!stop.stopped && dataBytes == 0) {
    report.read = true; // an empty section: the file structure has no exact geometry
    return;
  }
  if (!stop.stopped) {
    PRCRM_BitView view(Base_ByteView(inflated.data(), inflated.size()), false, PaddingBytes);
    report.entity_code = PRCSchema_ASM_FileStructureGeometry::TypeCode;
    // Where a failure stops only the exact geometry, rebuilds stay where they are read.
    myContext.rebuilds = nullptr;
    myContext.section_index = 3;
    PRCRM_ReadGeometrySection(view, myContext, record.geometry_section, stop);
    myContext.rebuilds = myRebuilds;
    report.bits_left = view.BitsLeft();
    report.ones_left = AnyOneFrom(inflated, dataBytes, view.BitOffset());
  }
  report.read = !stop.stopped;
  if (!stop.stopped) {
    return;
  }
  myContext.met_memory_budget = myContext.met_memory_budget || stop.memory_budget;
  std::string where = "PRC Parser: file structure " + std::to_string(fileStructure) + ", geometry section";
  if (stop.entity_code != 0) {
    where += ", entity " + std::to_string(stop.entity_code);
  }
  where += ", bit " + std::to_string(stop.bit_offset) + ": exact geometry read up to here (" + stop.reason + ")";
  // Logged only once every earlier tessellation is known to rebuild: reading on one thread would not
  // have come this far otherwise.
  SettleRebuilds();
  record.geometry_stop.assign(where.begin(), where.end());
  record.geometry_stop_unsupported = stop.unsupported;
  myContext.Log(4, Base_UTF16String(where.c_str()),
                Base_LoggerLocationInfo(__FILE__, "PRCRM_Parser::ReadGeometrySection", __LINE__));
}

} // namespace quarn::internal
