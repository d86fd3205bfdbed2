// Drives every C# entry point of QuarnPRC through platform invoke, with exception callbacks of its own
// registered as delegates. Arguments: the cases file written by QuarnBindingsFiles. The libraries are
// found through the dllmap of NativesTest.exe.config.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;

static class Native
{
  const string Lib = "QuarnPRC";

  public delegate void ExceptionCallback(string message);
  public delegate void ExceptionArgumentCallback(string message, string paramName);
  public delegate string StringCallback(string text);

  [DllImport(Lib)] public static extern IntPtr CSharp_quarn_new_PRC_ReaderParameters();
  [DllImport(Lib)] public static extern void CSharp_quarn_delete_PRC_ReaderParameters(IntPtr parameters);
  [DllImport(Lib)] public static extern IntPtr CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(IntPtr parameters);
  [DllImport(Lib)] public static extern IntPtr CSharp_quarn_new_PRC_Reader();
  [DllImport(Lib)] public static extern void CSharp_quarn_delete_PRC_Reader(IntPtr reader);
  [DllImport(Lib)] public static extern IntPtr CSharp_quarn_PRC_Reader_SWIGUpcast(IntPtr reader);
  [DllImport(Lib)] public static extern IntPtr CSharp_quarn_PRC_Reader_Parameters(IntPtr reader);
  [DllImport(Lib)] public static extern void CSharp_quarn_PRC_Reader_SetParameters(IntPtr reader, IntPtr parameters);
  [DllImport(Lib)] public static extern double CSharp_quarn_Base_ReaderParameters_UnitScale(IntPtr parameters);
  [DllImport(Lib)] public static extern void CSharp_quarn_Base_ReaderParameters_SetUnitScale(IntPtr parameters, double scale);
  [DllImport(Lib)] public static extern bool CSharp_quarn_Base_Reader_ReadFile(IntPtr reader, string fileName);
  [DllImport(Lib)] public static extern string CSharp_quarn_Base_Reader_LastError(IntPtr reader);

  [DllImport(Lib)]
  public static extern void SWIGRegisterExceptionCallbacks_QuarnPRC(
      ExceptionCallback application, ExceptionCallback arithmetic, ExceptionCallback divideByZero,
      ExceptionCallback indexOutOfRange, ExceptionCallback invalidCast, ExceptionCallback invalidOperation,
      ExceptionCallback io, ExceptionCallback nullReference, ExceptionCallback outOfMemory,
      ExceptionCallback overflow, ExceptionCallback system);
  [DllImport(Lib)]
  public static extern void SWIGRegisterExceptionArgumentCallbacks_QuarnPRC(
      ExceptionArgumentCallback argument, ExceptionArgumentCallback argumentNull,
      ExceptionArgumentCallback argumentOutOfRange);
  [DllImport(Lib)] public static extern void SWIGRegisterStringCallback_QuarnPRC(StringCallback callback);

  // The host's allocation-failure hook (a C++ function of QuarnCore: quarn::quarn_SetAllocationFailureAfter(long)).
  [DllImport("QuarnCore", EntryPoint = "_ZN5quarn31quarn_SetAllocationFailureAfterEl")]
  public static extern void SetAllocationFailureAfter(long successes);
}

// One report that arrived through a registered callback.
struct Report
{
  public string Kind;
  public string Message;
  public string ParamName;
  public override string ToString() { return Kind + "(\"" + Message + "\", " + (ParamName ?? "null") + ")"; }
}

static class NativesTest
{
  static readonly string[] Kinds = {
    "Application", "Arithmetic", "DivideByZero", "IndexOutOfRange", "InvalidCast", "InvalidOperation",
    "IO", "NullReference", "OutOfMemory", "Overflow", "System" };
  static readonly string[] ArgumentKinds = { "Argument", "ArgumentNull", "ArgumentOutOfRange" };

  static readonly List<Report> reports = new List<Report>();
  // Held for the whole run: the library keeps only the function pointers.
  static readonly List<Delegate> callbacks = new List<Delegate>();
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

  // The reports a call made, cleared afterwards.
  static List<Report> Reports(Action call)
  {
    reports.Clear();
    call();
    var made = new List<Report>(reports);
    reports.Clear();
    return made;
  }

  static void CheckReport(Action call, string kind, string message, string paramName, string what)
  {
    var made = Reports(call);
    Check(made.Count == 1 && made[0].Kind == kind && (message == null || made[0].Message == message)
              && made[0].ParamName == paramName,
          what + ": one report " + kind + "(\"" + message + "\", " + (paramName ?? "null") + "), got ["
              + string.Join(", ", made) + "]");
  }

  static void CheckNoReport(Action call, string what)
  {
    var made = Reports(call);
    Check(made.Count == 0, what + ": no report, got [" + string.Join(", ", made) + "]");
  }

  static void Register()
  {
    var table = new Native.ExceptionCallback[Kinds.Length];
    for (int i = 0; i < Kinds.Length; ++i) {
      string kind = Kinds[i];
      table[i] = message => reports.Add(new Report { Kind = kind, Message = message });
      callbacks.Add(table[i]);
    }
    var arguments = new Native.ExceptionArgumentCallback[ArgumentKinds.Length];
    for (int i = 0; i < ArgumentKinds.Length; ++i) {
      string kind = ArgumentKinds[i];
      arguments[i] = (message, paramName) => reports.Add(new Report { Kind = kind, Message = message, ParamName = paramName });
      callbacks.Add(arguments[i]);
    }
    Native.StringCallback strings = text => text;
    callbacks.Add(strings);
    Native.SWIGRegisterExceptionCallbacks_QuarnPRC(table[0], table[1], table[2], table[3], table[4], table[5],
                                                   table[6], table[7], table[8], table[9], table[10]);
    Native.SWIGRegisterExceptionArgumentCallbacks_QuarnPRC(arguments[0], arguments[1], arguments[2]);
    Native.SWIGRegisterStringCallback_QuarnPRC(strings);
  }

  static double Scale(IntPtr parameters)
  {
    return Native.CSharp_quarn_Base_ReaderParameters_UnitScale(Native.CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(parameters));
  }

  static void SetScale(IntPtr parameters, double scale)
  {
    Native.CSharp_quarn_Base_ReaderParameters_SetUnitScale(Native.CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(parameters), scale);
  }

  static double ReaderScale(IntPtr reader)
  {
    IntPtr parameters = Native.CSharp_quarn_PRC_Reader_Parameters(reader);
    double scale = Scale(parameters);
    Native.CSharp_quarn_delete_PRC_ReaderParameters(parameters);
    return scale;
  }

  // Before the managed runtime registers its callbacks there is nowhere to report to: the call must
  // neither crash nor change the reader.
  static void NullParametersBeforeRegistration()
  {
    IntPtr reader = Native.CSharp_quarn_new_PRC_Reader();
    Native.CSharp_quarn_PRC_Reader_SetParameters(reader, IntPtr.Zero);
    Check(ReaderScale(reader) == 1.0, "an unreported null SetParameters leaves the reader alone");
    Native.CSharp_quarn_delete_PRC_Reader(reader);
  }

  static void UpcastsAndDeletes()
  {
    IntPtr parameters = Native.CSharp_quarn_new_PRC_ReaderParameters();
    IntPtr reader = Native.CSharp_quarn_new_PRC_Reader();
    Check(parameters != IntPtr.Zero && reader != IntPtr.Zero, "constructors give objects");
    Check(Native.CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(parameters) == parameters, "parameters upcast keeps the pointer");
    Check(Native.CSharp_quarn_PRC_Reader_SWIGUpcast(reader) == reader, "reader upcast keeps the pointer");
    Check(Native.CSharp_quarn_PRC_ReaderParameters_SWIGUpcast(IntPtr.Zero) == IntPtr.Zero
              && Native.CSharp_quarn_PRC_Reader_SWIGUpcast(IntPtr.Zero) == IntPtr.Zero, "upcasts keep null");
    Check(Scale(parameters) == 1.0, "new parameters hold the defaults");
    CheckNoReport(() => {
      Native.CSharp_quarn_delete_PRC_ReaderParameters(parameters);
      Native.CSharp_quarn_delete_PRC_Reader(reader);
      Native.CSharp_quarn_delete_PRC_ReaderParameters(IntPtr.Zero);
      Native.CSharp_quarn_delete_PRC_Reader(IntPtr.Zero);
    }, "deletes, of objects and of null");
  }

  static void Sharing()
  {
    IntPtr reader = Native.CSharp_quarn_new_PRC_Reader();
    IntPtr first = Native.CSharp_quarn_PRC_Reader_Parameters(reader);
    IntPtr second = Native.CSharp_quarn_PRC_Reader_Parameters(reader);
    Check(first != second, "each Parameters call gives a new object");
    SetScale(first, 2.5);
    Check(Scale(second) == 2.5, "a change through one parameters object is seen through another");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(first);
    Native.CSharp_quarn_delete_PRC_ReaderParameters(second);
    Check(ReaderScale(reader) == 2.5, "a change made through deleted parameters stays in the reader");

    IntPtr own = Native.CSharp_quarn_new_PRC_ReaderParameters();
    IntPtr other = Native.CSharp_quarn_new_PRC_Reader();
    SetScale(own, 4.0);
    Native.CSharp_quarn_PRC_Reader_SetParameters(reader, own);
    Native.CSharp_quarn_PRC_Reader_SetParameters(other, own);
    IntPtr ofOther = Native.CSharp_quarn_PRC_Reader_Parameters(other);
    SetScale(ofOther, 0.001);
    Check(ReaderScale(reader) == 0.001 && Scale(own) == 0.001, "two readers given one parameters object share it");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(ofOther);
    Native.CSharp_quarn_delete_PRC_ReaderParameters(own);
    Check(ReaderScale(other) == 0.001, "the readers keep shared parameters after the caller deletes its object");

    IntPtr third = Native.CSharp_quarn_new_PRC_Reader();
    IntPtr ofThird = Native.CSharp_quarn_PRC_Reader_Parameters(third);
    Native.CSharp_quarn_PRC_Reader_SetParameters(reader, ofThird);
    SetScale(ofThird, 8.0);
    Check(ReaderScale(reader) == 8.0, "parameters move from one reader to another");
    Check(ReaderScale(other) == 0.001, "a reader given other parameters leaves its former partner alone");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(ofThird);
    Native.CSharp_quarn_delete_PRC_Reader(reader);
    Native.CSharp_quarn_delete_PRC_Reader(other);
    Native.CSharp_quarn_delete_PRC_Reader(third);
  }

  static void NullArguments()
  {
    IntPtr reader = Native.CSharp_quarn_new_PRC_Reader();
    IntPtr held = Native.CSharp_quarn_PRC_Reader_Parameters(reader);
    SetScale(held, 3.0);
    CheckReport(() => Native.CSharp_quarn_PRC_Reader_SetParameters(reader, IntPtr.Zero), "ArgumentNull",
                "quarn::PRC_ReaderParameters & is null", null, "SetParameters with null parameters");
    SetScale(held, 5.0);
    Check(ReaderScale(reader) == 5.0, "a refused SetParameters leaves the reader sharing what it shared");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(held);

    IntPtr own = Native.CSharp_quarn_new_PRC_ReaderParameters();
    CheckReport(() => Check(Native.CSharp_quarn_PRC_Reader_Parameters(IntPtr.Zero) == IntPtr.Zero, "no parameters of a null reader"),
                "NullReference", "quarn::PRC_Reader is null", null, "Parameters of a null reader");
    CheckReport(() => Native.CSharp_quarn_PRC_Reader_SetParameters(IntPtr.Zero, own), "NullReference",
                "quarn::PRC_Reader is null", null, "SetParameters on a null reader");
    CheckReport(() => Native.CSharp_quarn_Base_ReaderParameters_UnitScale(IntPtr.Zero), "NullReference",
                "quarn::PRC_ReaderParameters is null", null, "UnitScale of null parameters");
    CheckReport(() => Native.CSharp_quarn_Base_Reader_ReadFile(IntPtr.Zero, "x.prc"), "NullReference",
                "quarn::PRC_Reader is null", null, "ReadFile on a null reader");
    CheckReport(() => Native.CSharp_quarn_Base_Reader_ReadFile(reader, null), "ArgumentNull", "fileName is null",
                "fileName", "ReadFile of a null name");
    CheckReport(() => Native.CSharp_quarn_Base_Reader_LastError(IntPtr.Zero), "NullReference",
                "quarn::PRC_Reader is null", null, "LastError of a null reader");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(own);
    Native.CSharp_quarn_delete_PRC_Reader(reader);
  }

  static void CppExceptionsArriveThroughTheCallbacks()
  {
    IntPtr parameters = Native.CSharp_quarn_new_PRC_ReaderParameters();
    SetScale(parameters, 2.0);
    foreach (double bad in new[] { 0.0, -1.0, double.NaN, double.PositiveInfinity }) {
      CheckReport(() => SetScale(parameters, bad), "Argument", null, null, "SetUnitScale(" + bad + ")");
    }
    Check(Scale(parameters) == 2.0, "refused scales change nothing");
    Native.CSharp_quarn_delete_PRC_ReaderParameters(parameters);

    // Allocation failures inside the constructors: the first allocation, and one deeper inside.
    foreach (long successes in new long[] { 0, 1 }) {
      IntPtr made = IntPtr.Zero;
      CheckReport(() => {
        Native.SetAllocationFailureAfter(successes);
        made = Native.CSharp_quarn_new_PRC_Reader();
        Native.SetAllocationFailureAfter(-1);
      }, "OutOfMemory", null, null, "new PRC_Reader with " + successes + " allocations left");
      Check(made == IntPtr.Zero, "a failed constructor gives null");
    }
    IntPtr none = IntPtr.Zero;
    CheckReport(() => {
      Native.SetAllocationFailureAfter(0);
      none = Native.CSharp_quarn_new_PRC_ReaderParameters();
      Native.SetAllocationFailureAfter(-1);
    }, "OutOfMemory", null, null, "new PRC_ReaderParameters without memory");
    Check(none == IntPtr.Zero, "failed parameters give null");
  }

  static void ReadsThroughTheReader(string casesFile)
  {
    int read = 0, refused = 0;
    foreach (string line in File.ReadAllLines(casesFile)) {
      string[] fields = line.Split(new[] { '\t' }, 3);
      bool expected = fields[0] == "1";
      IntPtr reader = Native.CSharp_quarn_new_PRC_Reader();
      IntPtr baseReader = Native.CSharp_quarn_PRC_Reader_SWIGUpcast(reader);
      bool answer = false;
      CheckNoReport(() => answer = Native.CSharp_quarn_Base_Reader_ReadFile(baseReader, fields[1]),
                    "ReadFile(" + fields[1] + ")");
      Check(answer == expected, "ReadFile(" + fields[1] + ") answers " + expected);
      string reason = null;
      CheckNoReport(() => reason = Native.CSharp_quarn_Base_Reader_LastError(baseReader), "LastError()");
      Check(reason == fields[2], "LastError after ReadFile(" + fields[1] + ") is \"" + reason + "\"");
      Native.CSharp_quarn_delete_PRC_Reader(reader);
      if (expected) ++read; else ++refused;
    }
    Check(read > 0 && refused > 0, "the cases hold files that read and files that do not");
  }

  static int Main(string[] args)
  {
    if (args.Length != 1) {
      Console.WriteLine("usage: NativesTest.exe CASES");
      return 2;
    }
    NullParametersBeforeRegistration();
    Register();
    UpcastsAndDeletes();
    Sharing();
    NullArguments();
    CppExceptionsArriveThroughTheCallbacks();
    ReadsThroughTheReader(args[0]);
    Console.WriteLine((failures == 0 ? "PASSED " : "FAILED ") + (checks - failures) + " of " + checks + " checks");
    return failures == 0 ? 0 : 1;
  }
}
