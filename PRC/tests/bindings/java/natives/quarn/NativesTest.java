package quarn;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

// Drives every native of QuarnPRCJNI directly, handle by handle.
// Arguments: the QuarnPRC library, the cases file written by QuarnBindingsFiles.
public final class NativesTest {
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

  // The exception a call throws, or null.
  private static Throwable thrown(Call call) {
    try {
      call.run();
      return null;
    } catch (Throwable error) {
      return error;
    }
  }

  private static void checkThrows(Call call, Class<?> type, String message, String what) {
    Throwable error = thrown(call);
    check(error != null && error.getClass() == type, what + ": throws " + type.getName() + " (got " + error + ")");
    if (error != null && message != null) {
      check(message.equals(error.getMessage()), what + ": message \"" + message + "\" (got \"" + error.getMessage() + "\")");
    }
  }

  private static double scale(long parameters) {
    return QuarnPRCJNI.Base_ReaderParameters_UnitScale(QuarnPRCJNI.PRC_ReaderParameters_SWIGUpcast(parameters), null);
  }

  private static void setScale(long parameters, double value) {
    QuarnPRCJNI.Base_ReaderParameters_SetUnitScale(QuarnPRCJNI.PRC_ReaderParameters_SWIGUpcast(parameters), null, value);
  }

  private static double readerScale(long reader) {
    long parameters = QuarnPRCJNI.PRC_Reader_Parameters(reader, null);
    try {
      return scale(parameters);
    } finally {
      QuarnPRCJNI.delete_PRC_ReaderParameters(parameters);
    }
  }

  private static void upcastsAndDeletes() {
    long parameters = QuarnPRCJNI.new_PRC_ReaderParameters();
    long reader = QuarnPRCJNI.new_PRC_Reader();
    check(parameters != 0 && reader != 0, "constructors give handles");
    check(QuarnPRCJNI.PRC_ReaderParameters_SWIGUpcast(parameters) == parameters, "parameters upcast keeps the handle");
    check(QuarnPRCJNI.PRC_Reader_SWIGUpcast(reader) == reader, "reader upcast keeps the handle");
    check(QuarnPRCJNI.PRC_ReaderParameters_SWIGUpcast(0) == 0 && QuarnPRCJNI.PRC_Reader_SWIGUpcast(0) == 0,
          "upcasts keep zero");
    check(scale(parameters) == 1.0, "new parameters hold the defaults");
    QuarnPRCJNI.delete_PRC_ReaderParameters(parameters);
    QuarnPRCJNI.delete_PRC_Reader(reader);
    check(thrown(() -> QuarnPRCJNI.delete_PRC_ReaderParameters(0)) == null, "deleting zero parameters does nothing");
    check(thrown(() -> QuarnPRCJNI.delete_PRC_Reader(0)) == null, "deleting a zero reader does nothing");
  }

  private static void parametersOfAReaderShareItsImplementation() {
    long reader = QuarnPRCJNI.new_PRC_Reader();
    long first = QuarnPRCJNI.PRC_Reader_Parameters(reader, null);
    long second = QuarnPRCJNI.PRC_Reader_Parameters(reader, null);
    check(first != 0 && second != 0 && first != second, "each Parameters call gives a new object");
    setScale(first, 2.5);
    check(scale(second) == 2.5, "a change through one parameters object is seen through another");
    QuarnPRCJNI.delete_PRC_ReaderParameters(first);
    QuarnPRCJNI.delete_PRC_ReaderParameters(second);
    check(readerScale(reader) == 2.5, "a change made through deleted parameters stays in the reader");
    QuarnPRCJNI.delete_PRC_Reader(reader);
  }

  private static void parametersMoveBetweenReaders() {
    long own = QuarnPRCJNI.new_PRC_ReaderParameters();
    long one = QuarnPRCJNI.new_PRC_Reader();
    long two = QuarnPRCJNI.new_PRC_Reader();
    setScale(own, 4.0);
    QuarnPRCJNI.PRC_Reader_SetParameters(one, null, own, null);
    QuarnPRCJNI.PRC_Reader_SetParameters(two, null, own, null);
    check(readerScale(one) == 4.0 && readerScale(two) == 4.0, "readers take the given parameters");
    long ofOne = QuarnPRCJNI.PRC_Reader_Parameters(one, null);
    setScale(ofOne, 0.001);
    check(readerScale(two) == 0.001 && scale(own) == 0.001, "two readers given one parameters object share it");
    QuarnPRCJNI.delete_PRC_ReaderParameters(ofOne);
    QuarnPRCJNI.delete_PRC_ReaderParameters(own);
    check(readerScale(one) == 0.001, "the readers keep shared parameters after the caller deletes its object");

    long three = QuarnPRCJNI.new_PRC_Reader();
    long ofThree = QuarnPRCJNI.PRC_Reader_Parameters(three, null);
    QuarnPRCJNI.PRC_Reader_SetParameters(one, null, ofThree, null);
    setScale(ofThree, 8.0);
    check(readerScale(one) == 8.0 && readerScale(three) == 8.0, "parameters move from one reader to another");
    check(readerScale(two) == 0.001, "a reader given other parameters leaves its former partner alone");
    QuarnPRCJNI.delete_PRC_ReaderParameters(ofThree);
    QuarnPRCJNI.delete_PRC_Reader(one);
    QuarnPRCJNI.delete_PRC_Reader(two);
    QuarnPRCJNI.delete_PRC_Reader(three);
  }

  private static void nullArguments() {
    long reader = QuarnPRCJNI.new_PRC_Reader();
    long held = QuarnPRCJNI.PRC_Reader_Parameters(reader, null);
    setScale(held, 3.0);
    checkThrows(() -> QuarnPRCJNI.PRC_Reader_SetParameters(reader, null, 0, null), NullPointerException.class,
                "quarn::PRC_ReaderParameters & is null", "SetParameters with zero parameters");
    check(readerScale(reader) == 3.0, "a refused SetParameters leaves the reader's value");
    setScale(held, 5.0);
    check(readerScale(reader) == 5.0, "a refused SetParameters leaves the reader sharing what it shared");
    QuarnPRCJNI.delete_PRC_ReaderParameters(held);

    checkThrows(() -> QuarnPRCJNI.PRC_Reader_Parameters(0, null), NullPointerException.class,
                "quarn::PRC_Reader is null", "Parameters of a zero reader");
    long own = QuarnPRCJNI.new_PRC_ReaderParameters();
    checkThrows(() -> QuarnPRCJNI.PRC_Reader_SetParameters(0, null, own, null), NullPointerException.class,
                "quarn::PRC_Reader is null", "SetParameters on a zero reader");
    checkThrows(() -> QuarnPRCJNI.Base_ReaderParameters_UnitScale(0, null), NullPointerException.class,
                "quarn::PRC_ReaderParameters is null", "UnitScale of zero parameters");
    checkThrows(() -> QuarnPRCJNI.Base_Reader_ReadFile(0, null, "x.prc"), NullPointerException.class,
                "quarn::PRC_Reader is null", "ReadFile on a zero reader");
    checkThrows(() -> QuarnPRCJNI.Base_Reader_ReadFile(reader, null, null), NullPointerException.class,
                "fileName is null", "ReadFile of a null name");
    checkThrows(() -> QuarnPRCJNI.Base_Reader_LastError(0, null), NullPointerException.class,
                "quarn::PRC_Reader is null", "LastError of a zero reader");
    QuarnPRCJNI.delete_PRC_ReaderParameters(own);
    QuarnPRCJNI.delete_PRC_Reader(reader);
  }

  private static void cppExceptionsBecomeJavaExceptions() {
    long parameters = QuarnPRCJNI.new_PRC_ReaderParameters();
    setScale(parameters, 2.0);
    for (double bad : new double[] {0.0, -1.0, Double.NaN, Double.POSITIVE_INFINITY}) {
      checkThrows(() -> setScale(parameters, bad), IllegalArgumentException.class, null, "SetUnitScale(" + bad + ")");
    }
    check(scale(parameters) == 2.0, "refused scales change nothing");
    QuarnPRCJNI.delete_PRC_ReaderParameters(parameters);
  }

  private static void readsThroughTheReader(String casesFile) throws Exception {
    List<String> lines = Files.readAllLines(Paths.get(casesFile), StandardCharsets.UTF_8);
    int read = 0;
    int refused = 0;
    for (String line : lines) {
      String[] fields = line.split("\t", 3);
      boolean expected = fields[0].equals("1");
      long reader = QuarnPRCJNI.new_PRC_Reader();
      long base = QuarnPRCJNI.PRC_Reader_SWIGUpcast(reader);
      boolean answer = QuarnPRCJNI.Base_Reader_ReadFile(base, null, fields[1]);
      check(answer == expected, "ReadFile(" + fields[1] + ") answers " + expected);
      String reason = QuarnPRCJNI.Base_Reader_LastError(base, null);
      check(reason.equals(fields[2]), "LastError after ReadFile(" + fields[1] + ") is \"" + reason + "\"");
      QuarnPRCJNI.delete_PRC_Reader(reader);
      if (expected) {
        ++read;
      } else {
        ++refused;
      }
    }
    check(read > 0 && refused > 0, "the cases hold files that read and files that do not");
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 2) {
      System.out.println("usage: NativesTest LIBRARY CASES");
      System.exit(2);
    }
    System.load(args[0]);
    upcastsAndDeletes();
    parametersOfAReaderShareItsImplementation();
    parametersMoveBetweenReaders();
    nullArguments();
    cppExceptionsBecomeJavaExceptions();
    readsThroughTheReader(args[1]);
    System.out.println((failures == 0 ? "PASSED " : "FAILED ") + (checks - failures) + " of " + checks + " checks");
    System.exit(failures == 0 ? 0 : 1);
  }
}
