package quarn;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

// Drives QuarnPRC through the proxies SWIG generates from QuarnPRC.i, as a Java user of the reader
// would. Arguments: the QuarnPRC library, the cases file written by QuarnBindingsFiles.
public final class ProxiesTest {
  private static int failures = 0;
  private static int checks = 0;

  private static void check(boolean condition, String what) {
    ++checks;
    if (!condition) {
      ++failures;
      System.out.println("FAILED: " + what);
    }
  }

  private interface Call {
    void run();
  }

  private static void checkThrows(Call call, Class<?> type, String message, String what) {
    Throwable error = null;
    try {
      call.run();
    } catch (Throwable caught) {
      error = caught;
    }
    check(error != null && error.getClass() == type, what + ": throws " + type.getName() + " (got " + error + ")");
    if (error != null && message != null) {
      check(message.equals(error.getMessage()), what + ": message \"" + message + "\" (got \"" + error.getMessage() + "\")");
    }
  }

  private static double readerScale(PRC_Reader reader) {
    PRC_ReaderParameters parameters = reader.Parameters();
    try {
      return parameters.UnitScale();
    } finally {
      parameters.delete();
    }
  }

  private static void sharing() {
    PRC_Reader one = new PRC_Reader();
    PRC_Reader two = new PRC_Reader();
    PRC_ReaderParameters own = new PRC_ReaderParameters();
    check(PRC_ReaderParameters.getCPtr(own) == Base_ReaderParameters.getCPtr(own), "the proxy's upcast keeps the handle");
    check(PRC_Reader.getCPtr(one) == Base_Reader.getCPtr(one), "the reader proxy's upcast keeps the handle");
    check(own.UnitScale() == 1.0, "new parameters hold the defaults");

    PRC_ReaderParameters ofOne = one.Parameters();
    ofOne.SetUnitScale(2.5);
    ofOne.delete();
    check(readerScale(one) == 2.5, "a change through deleted Parameters() stays in the reader");

    own.SetUnitScale(4.0);
    one.SetParameters(own);
    two.SetParameters(own);
    PRC_ReaderParameters ofTwo = two.Parameters();
    ofTwo.SetUnitScale(0.5);
    check(readerScale(one) == 0.5 && own.UnitScale() == 0.5, "readers given one parameters object share it");
    ofTwo.delete();
    own.delete();
    check(readerScale(two) == 0.5, "the readers keep shared parameters after the proxy is deleted");

    checkThrows(() -> one.SetParameters(null), NullPointerException.class, "quarn::PRC_ReaderParameters & is null",
                "SetParameters(null)");
    check(readerScale(one) == 0.5, "a refused SetParameters leaves the reader's parameters");

    PRC_ReaderParameters kept = one.Parameters();
    checkThrows(() -> kept.SetUnitScale(-2.0), IllegalArgumentException.class, null, "SetUnitScale(-2)");
    check(kept.UnitScale() == 0.5, "a refused scale changes nothing");
    kept.delete();
    one.delete();
    two.delete();
    check(PRC_Reader.getCPtr(one) == 0, "a deleted proxy holds no object");
    checkThrows(() -> one.Parameters(), NullPointerException.class, "quarn::PRC_Reader is null",
                "Parameters() of a deleted reader");
  }

  private static void reads(String casesFile) throws Exception {
    List<String> lines = Files.readAllLines(Paths.get(casesFile), StandardCharsets.UTF_8);
    PRC_Reader reader = new PRC_Reader();
    for (String line : lines) {
      String[] fields = line.split("\t", 3);
      check(reader.ReadFile(fields[1]) == fields[0].equals("1"), "ReadFile(" + fields[1] + ") answers " + fields[0]);
      String reason = reader.LastError();
      check(reason.equals(fields[2]), "LastError() after ReadFile(" + fields[1] + ") is \"" + reason + "\"");
    }
    reader.delete();
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 2) {
      System.out.println("usage: ProxiesTest LIBRARY CASES");
      System.exit(2);
    }
    System.load(args[0]);
    sharing();
    reads(args[1]);
    System.out.println((failures == 0 ? "PASSED " : "FAILED ") + (checks - failures) + " of " + checks + " checks");
    System.exit(failures == 0 ? 0 : 1);
  }
}
