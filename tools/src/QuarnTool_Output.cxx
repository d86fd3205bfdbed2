/*
 * Writes bytes to a file or standard output through a block buffer behind an ostream. The buffer
 * remembers the first I/O error, and the next Write or Close raises it, also for data sent through
 * Stream. Close must be called to get the last block out, since destruction alone drops what is
 * still buffered.
 */
#include <QuarnTool_Output.hxx>

#include <QuarnTool_Figures.hxx>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace quarn::tool {

// Collects writes in a block and hands whole blocks to the descriptor; keeps the first error.
class QuarnTool_Output::Buffer : public std::streambuf
{
public:
  explicit Buffer(int fd) : myFd(fd), myBlock(1 << 16) { setp(myBlock.data(), myBlock.data() + myBlock.size()); }

  int Error() const { return myError; }

  bool Drain()
  {
    const bool ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The block is emptied even after a failure; the kept error stops any later write.
    setp(myBlock.data(), myBlock.data() + myBlock.size());
    return ok;
  }

  bool WriteAll(const char* data, std::size_t size)
  {
    while (size > 0 && myError == 0) {
      // write may take only part of the data, so the loop goes on with the rest; after EINTR the
      // same bytes are tried again.
      const ssize_t n = ::write(myFd, data, size);
      if (n < 0) {
        if (errno != EINTR) {
          myError = errno;
        }
        continue;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return myError == 0;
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
    // Held bytes go out first to keep the order, then the new data bypasses the block: with 60000
    // of 65536 bytes held, 10000 more do not fit, so both are written now.
    if (!Drain() || !WriteAll(data, size)) {
      return 0;
    }
    return count;
  }

  int sync() override { return Drain() ? 0 : -1; }

private:
  int myFd;
  std::vector<char> myBlock;
  int myError = 0;
};

QuarnTool_Output::QuarnTool_Output(const std::string& path) : myPath(path), myIsStandardOutput(path == "-")
{
  if (myIsStandardOutput) {
    // Text already given to stdio must reach the descriptor before the bytes written past it.
    std::fflush(stdout);
    myFd = STDOUT_FILENO;
  } else {
    myFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (myFd < 0) {
      // Thrown from the constructor, so the destructor does not run and nothing at the path is
      // removed.
      Fail(errno);
    }
  }
  myBuffer = std::make_unique<Buffer>(myFd);
  myStream = std::make_unique<std::ostream>(myBuffer.get());
}

QuarnTool_Output::~QuarnTool_Output()
{
  if (!myIsStandardOutput && myFd >= 0) {
    ::close(myFd);
  }
  if (!myIsStandardOutput && !myKept) {
    std::remove(myPath.c_str());
  }
}

void QuarnTool_Output::Fail(int error) const
{
  const std::string name = myIsStandardOutput ? std::string("to standard output") : myPath;
  throw QuarnTool_Error("cannot write " + name + ": " + std::strerror(error));
}

void QuarnTool_Output::Write(const void* data, std::size_t size)
{
  myStream->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (myBuffer->Error() != 0) {
    Fail(myBuffer->Error());
  }
}

std::ostream& QuarnTool_Output::Stream()
{
  return *myStream;
}

void QuarnTool_Output::Close(bool keep)
{
  myStream->flush();
  myBuffer->Drain();
  if (myBuffer->Error() != 0) {
    Fail(myBuffer->Error());
  }
  if (!myIsStandardOutput) {
    const int fd = myFd;
    // Cleared first, so the destructor does not close the descriptor again if close fails.
    myFd = -1;
    if (::close(fd) != 0) {
      Fail(errno);
    }
  }
  // Set last, so that a failure above does not mark the file as kept and the destructor can remove
  // it.
  myKept = keep;
}

} // namespace quarn::tool
