package android.util;

public final class Log {
    public static int d(String tag, String msg) { throw new RuntimeException("stand-in"); }
    public static int w(String tag, String msg, Throwable tr) { throw new RuntimeException("stand-in"); }
    public static int e(String tag, String msg, Throwable tr) { throw new RuntimeException("stand-in"); }
}
