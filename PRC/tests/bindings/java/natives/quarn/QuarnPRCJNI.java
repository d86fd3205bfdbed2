package quarn;

// The natives QuarnPRC exports to Java, declared by hand as SWIG's proxies declare them: objects are
// 64-bit handles, each followed by its proxy object where SWIG passes one (null here: there are no
// proxies on this side). The Base_ entries are ours, added to show sharing and to read.
public final class QuarnPRCJNI {
  private QuarnPRCJNI() {}

  public static native long new_PRC_ReaderParameters();
  public static native void delete_PRC_ReaderParameters(long parameters);
  public static native long PRC_ReaderParameters_SWIGUpcast(long parameters);

  public static native long new_PRC_Reader();
  public static native void delete_PRC_Reader(long reader);
  public static native long PRC_Reader_SWIGUpcast(long reader);
  public static native long PRC_Reader_Parameters(long reader, Object readerProxy);
  public static native void PRC_Reader_SetParameters(long reader, Object readerProxy, long parameters,
                                                     Object parametersProxy);

  public static native double Base_ReaderParameters_UnitScale(long parameters, Object parametersProxy);
  public static native void Base_ReaderParameters_SetUnitScale(long parameters, Object parametersProxy, double scale);
  public static native boolean Base_Reader_ReadFile(long reader, Object readerProxy, String fileName);
  public static native String Base_Reader_LastError(long reader, Object readerProxy);
}
