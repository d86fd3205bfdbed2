/*
 * Takes the bytes of an output and puts them in place only once it is kept. The constructor picks
 * one of three targets: a temporary file to be renamed, a device or standard output, or a map in
 * memory. Writes pass through an ostream and a 64 KiB block, then go to the temporary file's
 * descriptor or to a held string. Bytes shows what was written so far, Close flushes and closes,
 * and Keep renames, copies or stores the result. An output destroyed before it is kept has its
 * temporary file removed.
 */
#include <QuarnTool_Output.hxx>

#include <QuarnTool_Figures.hxx>
#include <QuarnTool_Signals.hxx>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::tool {

namespace {

// Read when an output is constructed, to choose its target, and again in Keep, which stores the
// bytes only while this is set; the object has to outlive the Keep of its outputs.
QuarnTool_MemoryOutputs* theMemoryOutputs = nullptr;

// "DIR/.NAME.XXXXXXXX.tmp" beside `path`, the name cut so that the whole stays a valid file name.
std::string TemporaryName(const std::string& path, std::mt19937_64& random)
{
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // With 200 bytes of name, the two dots, 12 random characters and ".tmp" make 218, under the
  // usual limit of 255.
  if (name.size() > 200) {
    name.resize(200);
  }
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix(12, '0');
  for (char& c : suffix) {
    c = digits[random() % 36];
  }
  return dir + "." + name + "." + suffix + ".tmp";
}

// A new file at a random name made by `nameOf`, opened O_EXCL so that nothing already there is taken
// over; mode 0666 less the umask, as a file the tool made directly would get. The name is in the signal
// handler's table (`slot`) before the file exists, so that no signal can leave it behind.
int CreateTemporary(const std::function<std::string(std::mt19937_64&)>& nameOf, std::string& made, int& slot)
{
  std::random_device seed;
  std::mt19937_64 random((std::uint64_t(seed()) << 32) ^ seed() ^ std::uint64_t(::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    made = nameOf(random);
    slot = QuarnTool_AddTemporaryFile(made.c_str());
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return fd;
    }
    // Saved first, as the call on the table may change errno. Only a name already taken is worth
    // another try; other errors would come back for each name.
    const int reason = errno;
    QuarnTool_RemoveTemporaryFile(slot);
    slot = -1;
    if (reason != EEXIST) {
      errno = reason;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

// A rename is a change to the directory, so syncing the file alone does not make its new name last
// through a crash.
bool SyncDirectoryOf(const std::string& path)
{
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a directory
  ::close(fd);
  return ok;
}

// One write may take only part of the data: if 60 of 100 bytes go out, the loop goes on with the
// other 40. A call interrupted by a signal is repeated.
bool WriteAllTo(int fd, const char* data, std::size_t size, int& error)
{
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

// Collects writes in a block and hands whole blocks to the descriptor, or to the held bytes; keeps the
// first error.
class QuarnTool_Output::Buffer : public std::streambuf
{
public:
  // With `held` set the descriptor is never used, so callers pass -1 for it.
  Buffer(int fd, std::string* held) : myFd(fd), myHeld(held), myBlock(1 << 16)
  {
    setp(myBlock.data(), myBlock.data() + myBlock.size());
  }

  int Error() const { return myError; }

  // The block is emptied even when the write fails; myError keeps the failure for the owner to
  // raise.
  bool Drain()
  {
    const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(myBlock.data(), myBlock.data() + myBlock.size());
    return ok;
  }

  bool WriteAll(const char* data, std::size_t size)
  {
    // After a first error nothing more is written, so later data cannot land behind a gap and the
    // first reason is kept.
    if (myError != 0) {
      return false;
    }
    if (myHeld) {
      myHeld->append(data, size);
      return true;
    }
    return WriteAllTo(myFd, data, size, myError);
  }

protected:
  int_type overflow(int_type c) override
  {
    if (!Drain()) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    // For a call with eof, which only asks for room, returning eof itself would mean failure.
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* data, std::streamsize count) override
  {
    const auto size = static_cast<std::size_t>(count);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
      std::memcpy(pptr(), data, size);
      pbump(static_cast<int>(size));
      return count;
    }
    // The block goes out first to keep the order. With 65,000 bytes waiting, 536 are free; a write
    // of 1,000 drains the 65,000 and then passes straight on without a copy into the block.
    if (!Drain() || !WriteAll(data, size)) {
      return 0;
    }
    return count;
  }

  int sync() override { return Drain() ? 0 : -1; }

private:
  int myFd;
  std::string* myHeld;
  std::vector<char> myBlock;
  int myError = 0;
};

QuarnTool_Output::QuarnTool_Output(const std::string& path) : myPath(path), myIsStandardOutput(path == "-")
{
  struct stat status = {};
  if (theMemoryOutputs) {
    myTarget = Target::Memory;
  } else if (myIsStandardOutput) {
    myTarget = Target::InPlace;
    myFd = STDOUT_FILENO;
  } else if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    myTarget = Target::InPlace;
    // Opened now, so that a device that cannot be written is known before the work.
    myFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (myFd < 0) {
      Fail(errno);
    }
  } else {
    myTarget = Target::Replace;
    std::error_code error;
    // A rename works only within one file system, so the temporary file is made beside the link's
    // target, not beside the link.
    myFinalPath =
        std::filesystem::is_symlink(path, error) ? std::filesystem::weakly_canonical(path, error).string() : path;
    if (error || myFinalPath.empty()) {
      myFinalPath = path;
    }
    myFd = CreateTemporary([&](std::mt19937_64& random) { return TemporaryName(myFinalPath, random); }, myTemporary,
                           mySlot);
    if (myFd < 0) {
      const int reason = errno;
      myTemporary.clear();
      Fail(reason);
    }
  }
  if (myTarget == Target::Replace) {
    myBuffer = std::make_unique<Buffer>(myFd, nullptr);
  } else {
    myBuffer = std::make_unique<Buffer>(-1, &myHeld);
  }
  // The stream points into myBuffer; being declared after it, it is destroyed first.
  myStream = std::make_unique<std::ostream>(myBuffer.get());
}

QuarnTool_Output::~QuarnTool_Output()
{
  Unmap();
  if (myTarget == Target::InPlace && !myIsStandardOutput && myFd >= 0) {
    ::close(myFd);
  }
  if (!myKept) {
    Discard();
  }
}

void QuarnTool_Output::Discard()
{
  if (myTarget == Target::Replace && myFd >= 0) {
    ::close(myFd);
    myFd = -1;
  }
  if (!myTemporary.empty()) {
    ::unlink(myTemporary.c_str());
    myTemporary.clear();
  }
  // Done after the unlink, so that a signal between the two still finds the name. mySlot is -1
  // when nothing was registered.
  QuarnTool_RemoveTemporaryFile(mySlot);
  mySlot = -1;
}

// Takes the reason as an argument because building the message could change errno.
void QuarnTool_Output::Fail(int error) const
{
  const std::string name = myIsStandardOutput ? std::string("to standard output") : myPath;
  throw QuarnTool_Error("cannot write " + name + ": " + std::strerror(error));
}

void QuarnTool_Output::Unmap()
{
  if (myMap) {
    ::munmap(myMap, myMapSize);
    myMap = nullptr;
    myMapSize = 0;
  }
}

void QuarnTool_Output::Write(const void* data, std::size_t size)
{
  Unmap();
  myStream->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Small writes stay in the block, so an error such as a full disk may show only at a later
  // Write, Bytes or Close.
  if (myBuffer->Error() != 0) {
    Fail(myBuffer->Error());
  }
}

std::ostream& QuarnTool_Output::Stream()
{
  Unmap();
  return *myStream;
}

const std::string& QuarnTool_Output::FileToWrite()
{
  if (myTarget == Target::Replace) {
    return myTemporary;
  }
  if (myTemporary.empty()) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const int fd =
        CreateTemporary([&](std::mt19937_64& random) { return TemporaryName((dir / "quarn-output").string(), random); },
                        myTemporary, mySlot);
    if (fd < 0) {
      const int reason = errno;
      // The last name tried may belong to another file. Left set, it would be unlinked by Discard
      // and returned by the next call as if made here.
      myTemporary.clear();
      Fail(reason);
    }
    ::close(fd);
  }
  return myTemporary;
}

std::string_view QuarnTool_Output::Bytes()
{
  myStream->flush();
  // A flush can do nothing on a stream already in a failed state, so the block is drained directly
  // as well.
  myBuffer->Drain();
  if (myBuffer->Error() != 0) {
    Fail(myBuffer->Error());
  }
  if (myTarget != Target::Replace) {
    if (!myTemporary.empty()) {
      // What a writer wrote by name: read into the held bytes, the temporary file gone.
      std::FILE* file = std::fopen(myTemporary.c_str(), "rb");
      if (!file) {
        Fail(errno);
      }
      char block[1 << 16];
      std::size_t n = 0;
      while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        myHeld.append(block, n);
      }
      const bool failed = std::ferror(file) != 0;
      std::fclose(file);
      // Clears myTemporary too, so a second call does not append the same bytes again. The file
      // goes before a read error is raised.
      Discard();
      if (failed) {
        Fail(EIO);
      }
    }
    return myHeld;
  }
  // An earlier mapping may be shorter than the file is now. The file is found by name, not through
  // myFd, so this also works after Close(false).
  Unmap();
  struct stat status = {};
  if (::stat(myTemporary.c_str(), &status) != 0) {
    Fail(errno);
  }
  // mmap refuses a length of zero.
  if (status.st_size == 0) {
    return {};
  }
  // The temporary file can be read through a descriptor of its own (the one written may be write-only).
  const int fd = ::open(myTemporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(errno);
  }
  myMapSize = static_cast<std::size_t>(status.st_size);
  myMap = ::mmap(nullptr, myMapSize, PROT_READ, MAP_SHARED, fd, 0);
  // Saved before close can change it; the mapping itself stays valid without the descriptor.
  const int reason = errno;
  ::close(fd);
  // MAP_FAILED is not null, so without the reset Unmap would try to unmap it.
  if (myMap == MAP_FAILED) {
    myMap = nullptr;
    myMapSize = 0;
    Fail(reason);
  }
  return {static_cast<const char*>(myMap), myMapSize};
}

void QuarnTool_Output::Close(bool keep)
{
  // A second call skips to the decision, so Close(false) may be followed by Close(true). When a
  // step throws, myClosed stays false.
  if (!myClosed) {
    Unmap();
    if (myTarget != Target::Replace && !myTemporary.empty()) {
      Bytes(); // the file a writer wrote by name, into the held bytes
    }
    myStream->flush();
    myBuffer->Drain();
    if (myBuffer->Error() != 0) {
      Fail(myBuffer->Error());
    }
    if (myTarget == Target::Replace) {
      // On the disk before it takes the older file's name: a crash then leaves one or the other whole.
      if (::fsync(myFd) != 0 && errno != EINVAL) {
        Fail(errno);
      }
      const int fd = myFd;
      // Reset before the close: even a failing close may release the number, and Discard must not
      // close it again.
      myFd = -1;
      if (::close(fd) != 0) {
        Fail(errno);
      }
    }
    myClosed = true;
  }
  if (keep) {
    Keep();
  }
}

void QuarnTool_Output::Keep()
{
  if (myKept) {
    return;
  }
  if (!myClosed) {
    // False, since Close(true) would call back into Keep.
    Close(false);
  }
  switch (myTarget) {
  case Target::Replace:
    // If this fails, myTemporary is still set and the destructor removes the file.
    if (::rename(myTemporary.c_str(), myFinalPath.c_str()) != 0) {
      Fail(errno);
    }
    myTemporary.clear();
    QuarnTool_RemoveTemporaryFile(mySlot);
    mySlot = -1;
    // The result is not used, as the output already has its name by now.
    SyncDirectoryOf(myFinalPath);
    break;
  case Target::InPlace: {
    int error = 0;
    if (myIsStandardOutput) {
      // The held bytes bypass stdio, so text printed earlier has to leave its buffer first to stay
      // ahead of them.
      std::fflush(stdout);
    }
    if (!WriteAllTo(myFd, myHeld.data(), myHeld.size(), error)) {
      Fail(error);
    }
    if (!myIsStandardOutput) {
      const int fd = myFd;
      myFd = -1;
      if (::close(fd) != 0) {
        Fail(errno);
      }
    }
    break;
  }
  case Target::Memory:
    if (theMemoryOutputs) {
      // A later output at the same path replaces the earlier entry.
      theMemoryOutputs->myFiles[myPath] = std::move(myHeld);
    }
    break;
  }
  // Swapping frees the memory, which clear() would hold on to.
  std::string().swap(myHeld);
  myKept = true;
}

std::vector<std::string> QuarnTool_FilesOfOutput(const std::string& path, const std::string& extension)
{
  std::vector<std::string> files = {path};
  // Chosen by the argument, not by the path's own ending. For ".gltf", "out/a.b.gltf" gives
  // "out/a.b.bin" as well, since only the last extension is dropped.
  const char* companion = extension == ".gltf" ? ".bin" : extension == ".obj" ? ".mtl" : nullptr;
  if (companion && path != "-") {
    const std::filesystem::path file(path);
    files.push_back((file.parent_path() / (file.stem().string() + companion)).string());
  }
  return files;
}

std::optional<std::string> QuarnTool_OutputIsAnInput(const std::vector<std::string>& inputs,
                                                     const std::vector<std::string>& outputs)
{
  struct Identity {
    dev_t device;
    ino_t inode;
    const std::string* name;
  };
  std::vector<Identity> read;
  for (const std::string& input : inputs) {
    struct stat status = {};
    // Standard input is identified by its descriptor, so a file redirected into "-" is recognised
    // when it is also named as an output. Inputs that cannot be examined are left out.
    if ((input == "-" ? ::fstat(STDIN_FILENO, &status) : ::stat(input.c_str(), &status)) == 0) {
      read.push_back({status.st_dev, status.st_ino, &input});
    }
  }
  for (const std::string& output : outputs) {
    struct stat status = {};
    if (output == "-" || ::stat(output.c_str(), &status) != 0) {
      continue;
    }
    for (const Identity& input : read) {
      if (input.device == status.st_dev && input.inode == status.st_ino) {
        const std::string name = *input.name == "-" ? std::string("standard input") : *input.name;
        return "cannot write " + output + ": it is the input " + name;
      }
    }
  }
  return std::nullopt;
}

QuarnTool_MemoryOutputs::QuarnTool_MemoryOutputs()
{
  // A second object would take over the pointer, and the end of either one clears it.
  theMemoryOutputs = this;
}

QuarnTool_MemoryOutputs::~QuarnTool_MemoryOutputs()
{
  theMemoryOutputs = nullptr;
}

} // namespace quarn::tool
