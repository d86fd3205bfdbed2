// The part of PRC_Reader and PRC_ReaderParameters that QuarnPRC exports to C# and Java, described for
// SWIG so that its managed proxies can be built against our own natives. SWIG's C++ wrapper is never
// compiled: the entry points it would hold are the ones in PRC/src/frontend/PRC_*EntryPoints.cxx.
//   swig -c++ -csharp -namespace quarn QuarnPRC.i
//   swig -c++ -java -package quarn QuarnPRC.i
%module QuarnPRC

// Our natives turn every C++ exception into a managed one (pending exception for C#, a thrown one for
// Java); declaring %exception makes the C# proxies look for a pending exception after every call.
%exception {
  $action
}

namespace quarn {

// Host bases: made and destroyed only through the PRC classes, so no entry points of their own
// beyond the settings and the read that the PRC classes inherit.
%nodefaultctor Base_ReaderParameters;
%nodefaultdtor Base_ReaderParameters;
class Base_ReaderParameters
{
public:
  double UnitScale() const;
  void SetUnitScale(double scale);
};

%nodefaultctor Base_Reader;
%nodefaultdtor Base_Reader;
class Base_Reader
{
public:
  bool ReadFile(const char* fileName);
  // Why the last ReadFile failed, as the quarn tool says it; empty when it did not fail.
  const char* LastError() const;
};

class PRC_ReaderParameters : public Base_ReaderParameters
{
public:
  PRC_ReaderParameters();
  ~PRC_ReaderParameters();
};

class PRC_Reader : public Base_Reader
{
public:
  PRC_Reader();
  ~PRC_Reader();
  // A new parameters object that shares the reader's implementation; the caller owns it.
  PRC_ReaderParameters Parameters();
  void SetParameters(PRC_ReaderParameters& parameters);
};

} // namespace quarn
