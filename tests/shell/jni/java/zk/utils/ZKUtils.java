package zk.utils;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The Java side of the bridge as an application shell provides it, for the JNI test: it records what
 * the native library asks, answers queries by script and calls back into the library.
 */
public final class ZKUtils {
    static {
        String library = System.getProperty("frostbud.library");
        if (library != null) System.load(library);
    }

    private static final List<String> requests = new ArrayList<>();
    private static final Map<Integer, String> answers = new HashMap<>();

    private ZKUtils() {}

    // Called by the native library.
    public static synchronized void cpp_actionvoid(int code, String arg) {
        if (code == 999) throw new IllegalStateException("refused by the test shell");
        requests.add("void " + code + " " + arg);
    }

    public static synchronized void cpp_actionvoid_callback(int code, int tag, String arg) {
        requests.add("callback " + code + " " + tag + " " + arg);
    }

    public static synchronized String cpp_action_retstring(int code, String arg) {
        requests.add("query " + code + " " + arg);
        return answers.get(code);  // null when not scripted
    }

    // Implemented by the native library.
    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int query);

    // Used by the test.
    public static synchronized void setAnswer(int code, String answer) {
        answers.put(code, answer);
    }

    public static synchronized String[] takeRequests() {
        String[] taken = requests.toArray(new String[0]);
        requests.clear();
        return taken;
    }

    public static void answer(int tag, String value, int action) {
        cppcallback(tag, value, action);
    }

    public static void answerFromThread(final int tag, final String value, final int action)
            throws InterruptedException {
        Thread shellThread = new Thread(() -> cppcallback(tag, value, action), "shell-ui");
        shellThread.start();
        shellThread.join();
    }

    public static String askAdsDisabled() {
        return javaActionRetString(39);
    }

    public static String ask(int query) {
        return javaActionRetString(query);
    }
}
