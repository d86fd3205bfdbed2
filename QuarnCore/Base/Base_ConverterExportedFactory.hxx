#pragma once
// What a converter plug-in hands the host through its exported CreateConverterFactory().

#include "Base_FileFormatRecognizer.hxx"
#include "Base_Macros.hxx"
#include "Base_UTF16String.hxx"

#include <memory>
#include <vector>

namespace quarn {

class Base_Reader;
class Base_ReaderParameters;
class Base_Writer;

class QUARN_EXPORT Base_ConverterExportedFactory
{
public:
  virtual ~Base_ConverterExportedFactory();
  virtual bool RecognizeFileToRead(const Base_UTF16String& fileName) const = 0;
  virtual bool CanWrite() const = 0;
  virtual std::shared_ptr<Base_Reader> CreateReader() const = 0;
  virtual std::shared_ptr<Base_Writer> CreateWriter() const = 0;
  // Shares `parameters` when they belong to this converter's reader; false otherwise.
  virtual bool SetReaderParameters(const Base_ReaderParameters& parameters) = 0;
  // Serializes `parameters` into `buffer` when they belong to this converter's reader.
  virtual bool SaveReaderParameters(const Base_ReaderParameters& parameters, std::vector<char>& buffer) const = 0;
  // Loads serialized parameters into the factory's current parameters; archive errors pass out.
  virtual void LoadReaderParameters(const char* begin, const char* end) = 0;
  // Applies one named setting (see Base_ReaderParametersImpl::Settings) to the parameters the
  // factory's readers share; false when they have no such setting or refuse the text.
  virtual bool SetReaderSetting(const Base_UTF16String& name, const Base_UTF16String& value);
  virtual bool HasWriterParameters() const = 0;
  virtual std::shared_ptr<Base_FileFormatRecognizer> CreateRecognizer() const = 0;
};

// The plug-in entry point.
using Base_CreateConverterFactoryFunction = Base_ConverterExportedFactory* (*)();

} // namespace quarn
