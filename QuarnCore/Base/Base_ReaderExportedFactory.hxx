#pragma once
// The converter factory of a plug-in that only reads: it makes readers of class Reader that share the
// factory's current parameters, recognises files with Recognizer, and saves and loads parameters of
// class ParamsImpl with Boost.Serialization binary archives. Writing-related queries answer no.
//
// Requirements: Reader is default-constructible and has Parameters() returning a Params&; Params is
// default-constructible, derives from Base_ReaderParameters and has ShareFrom(const
// Base_ReaderParameters&); ParamsImpl derives from Base_ReaderParametersImpl, is copy-assignable and
// serializable; Recognizer derives from Base_FileFormatRecognizer and is default-constructible.

#include <Base_ConverterExportedFactory.hxx>
#include <Base_Memory.hxx>
#include <Base_ReaderParameters.hxx>
#include <Base_ReaderParametersImpl.hxx>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/archive/binary_iarchive.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/interprocess/streams/bufferstream.hpp>
#include <boost/interprocess/streams/vectorstream.hpp>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace quarn {

template <class Reader, class Params, class ParamsImpl, class Recognizer>
class Base_ReaderExportedFactory : public Base_ConverterExportedFactory
{
  static_assert(std::is_base_of_v<Base_ReaderParameters, Params>, "Params must be reader parameters");
  static_assert(std::is_base_of_v<Base_ReaderParametersImpl, ParamsImpl>, "ParamsImpl must be a parameters class");
  static_assert(std::is_base_of_v<Base_FileFormatRecognizer, Recognizer>, "Recognizer must be a recognizer");

public:
  Base_ReaderExportedFactory() = default;
  ~Base_ReaderExportedFactory() override = default;

  bool RecognizeFileToRead(const Base_UTF16String& fileName) const override
  {
    const Recognizer recognizer;
    return recognizer.RecognizeFileToRead(fileName);
  }

  bool CanWrite() const override { return false; }

  // The reader shares the factory's current parameters object: later changes through either are seen by
  // both, and by every other reader this factory made.
  std::shared_ptr<Base_Reader> CreateReader() const override
  {
    std::shared_ptr<Reader> reader = Base_MakeShared<Reader>();
    reader->Parameters() = myParameters;
    return reader;
  }

  std::shared_ptr<Base_Writer> CreateWriter() const override { return nullptr; }

  bool SetReaderParameters(const Base_ReaderParameters& parameters) override
  {
    if (!dynamic_cast<const ParamsImpl*>(&parameters.Impl())) {
      return false;
    }
    return myParameters.ShareFrom(parameters);
  }

  // Saved through a pointer to the host's class, so that the archive records the class and a load can
  // tell parameters of this reader from others'.
  bool SaveReaderParameters(const Base_ReaderParameters& parameters, std::vector<char>& buffer) const override
  {
    const auto* impl = dynamic_cast<const ParamsImpl*>(&parameters.Impl());
    if (!impl) {
      return false;
    }
    boost::interprocess::basic_ovectorstream<std::vector<char>> stream(std::ios::out | std::ios::binary);
    {
      // The stream is a stream buffer too: name the stream so that the archive writes through it.
      boost::archive::binary_oarchive archive(static_cast<std::ostream&>(stream));
      archive.template register_type<ParamsImpl>();
      const Base_ReaderParametersImpl* saved = impl;
      archive << saved;
    }
    stream.swap_vector(buffer);
    return true;
  }

  // Loads into the factory's current parameters object itself, so that readers sharing it see the loaded
  // settings. A malformed buffer, or one that holds parameters of another class, raises
  // boost::archive::archive_exception and changes nothing.
  void LoadReaderParameters(const char* begin, const char* end) override
  {
    if (!begin || end < begin) {
      throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error,
                                              "no bytes to load reader parameters from");
    }
    if (!HasArchiveSignature(begin, static_cast<std::size_t>(end - begin))) {
      throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
    }
    boost::interprocess::ibufferstream stream(begin, static_cast<std::size_t>(end - begin),
                                              std::ios::in | std::ios::binary);
    Base_UniquePtr<Base_ReaderParametersImpl> loaded;
    {
      boost::archive::binary_iarchive archive(static_cast<std::istream&>(stream));
      archive.template register_type<ParamsImpl>();
      Base_ReaderParametersImpl* raw = nullptr;
      // The archive makes the object before it loads its fields and forgets it when one is missing
      // (bytes cut short): the scope keeps it until the archive hands it over.
      Base_ReaderParametersImpl::LoadScope scope;
      try {
        archive >> raw;
      } catch (...) {
        scope.FreeUnclaimed();
        throw;
      }
      loaded.reset(raw); // made with the class's operator new, which is the host heap
    }
    const auto* typed = dynamic_cast<const ParamsImpl*>(loaded.get());
    if (!typed) {
      throw boost::archive::archive_exception(boost::archive::archive_exception::unregistered_class,
                                              "the bytes hold parameters of another reader");
    }
    auto& current = dynamic_cast<ParamsImpl&>(myParameters.Impl());
    current = *typed;
  }

  bool SetReaderSetting(const Base_UTF16String& name, const Base_UTF16String& value) override
  {
    return myParameters.Impl().ApplySetting(name, value);
  }

  bool HasWriterParameters() const override { return false; }


  std::shared_ptr<Base_FileFormatRecognizer> CreateRecognizer() const override { return Base_MakeShared<Recognizer>(); }

  // The factory's current parameters (tests and bindings).
  const Params& Parameters() const noexcept { return myParameters; }

private:
  // A binary archive begins with the length of its signature and the signature. The archive sizes a
  // string by that length before it compares: check both first, so that foreign bytes cannot make it
  // allocate whatever they say.
  static bool HasArchiveSignature(const char* bytes, std::size_t size)
  {
    const char* signature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
    const std::size_t length = std::strlen(signature);
    std::size_t stored = 0; // written as a std::size_t in the machine's byte order
    if (size < sizeof stored + length) {
      return false;
    }
    std::memcpy(&stored, bytes, sizeof stored);
    return stored == length && std::memcmp(bytes + sizeof stored, signature, length) == 0;
  }

  Params myParameters;
};

} // namespace quarn
