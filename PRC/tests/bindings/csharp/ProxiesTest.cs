// Drives QuarnPRC through the proxies SWIG generates from QuarnPRC.i, as a C# user of the reader
// would; the exception callbacks are the ones SWIG's runtime registers. Arguments: the cases file
// written by QuarnBindingsFiles.
using System;
using System.IO;
using quarn;

static class ProxiesTest
{
  static int checks;
  static int failures;

  static void Check(bool condition, string what)
  {
    ++checks;
    if (!condition) {
      ++failures;
      Console.WriteLine("FAILED: " + what);
    }
  }

  static void CheckThrows<T>(Action call, string message, string what) where T : Exception
  {
    Exception error = null;
    try {
      call();
    } catch (Exception caught) {
      error = caught;
    }
    Check(error != null && error.GetType() == typeof(T), what + ": throws " + typeof(T).Name + " (got " + error + ")");
    if (error != null && message != null) {
      Check(error.Message == message, what + ": message \"" + message + "\" (got \"" + error.Message + "\")");
    }
  }

  static double ReaderScale(PRC_Reader reader)
  {
    using (PRC_ReaderParameters parameters = reader.Parameters()) {
      return parameters.UnitScale();
    }
  }

  static void Sharing()
  {
    var one = new PRC_Reader();
    var two = new PRC_Reader();
    var own = new PRC_ReaderParameters();
    Check(own.UnitScale() == 1.0, "new parameters hold the defaults");

    using (PRC_ReaderParameters ofOne = one.Parameters()) {
      ofOne.SetUnitScale(2.5);
    }
    Check(ReaderScale(one) == 2.5, "a change through disposed Parameters() stays in the reader");

    own.SetUnitScale(4.0);
    one.SetParameters(own);
    two.SetParameters(own);
    using (PRC_ReaderParameters ofTwo = two.Parameters()) {
      ofTwo.SetUnitScale(0.5);
    }
    Check(ReaderScale(one) == 0.5 && own.UnitScale() == 0.5, "readers given one parameters object share it");
    own.Dispose();
    Check(ReaderScale(two) == 0.5, "the readers keep shared parameters after the proxy is disposed");

    CheckThrows<ArgumentNullException>(() => one.SetParameters(null), "quarn::PRC_ReaderParameters & is null",
                                       "SetParameters(null)");
    Check(ReaderScale(one) == 0.5, "a refused SetParameters leaves the reader's parameters");

    using (PRC_ReaderParameters kept = one.Parameters()) {
      CheckThrows<ArgumentException>(() => kept.SetUnitScale(-2.0), null, "SetUnitScale(-2)");
      Check(kept.UnitScale() == 0.5, "a refused scale changes nothing");
    }
    one.Dispose();
    two.Dispose();
    CheckThrows<NullReferenceException>(() => one.Parameters(), "quarn::PRC_Reader is null",
                                        "Parameters() of a disposed reader");
  }

  static void Reads(string casesFile)
  {
    using (var reader = new PRC_Reader()) {
      foreach (string line in File.ReadAllLines(casesFile)) {
        string[] fields = line.Split(new[] { '\t' }, 3);
        Check(reader.ReadFile(fields[1]) == (fields[0] == "1"), "ReadFile(" + fields[1] + ") answers " + fields[0]);
        string reason = reader.LastError();
        Check(reason == fields[2], "LastError() after ReadFile(" + fields[1] + ") is \"" + reason + "\"");
      }
    }
  }

  static int Main(string[] args)
  {
    if (args.Length != 1) {
      Console.WriteLine("usage: ProxiesTest.exe CASES");
      return 2;
    }
    Sharing();
    Reads(args[0]);
    Console.WriteLine((failures == 0 ? "PASSED " : "FAILED ") + (checks - failures) + " of " + checks + " checks");
    return failures == 0 ? 0 : 1;
  }
}
