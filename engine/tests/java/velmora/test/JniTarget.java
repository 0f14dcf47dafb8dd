package velmora.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// Static methods the bridge tests call through JNI.
public final class JniTarget {
    private static int pings;

    private JniTarget() {}

    public static void ping() { pings++; }
    public static int pings() { return pings; }
    public static boolean yes() { return true; }
    public static int add(int a, int b) { return a + b; }
    public static String describe(String s, int i, long j) { return s + "|" + i + "|" + j; }
    public static String echo(String s) { return s; }
    public static String nothing() { return null; }
    public static void boom() { throw new IllegalStateException("boom"); }
    public static boolean boomBool() { throw new IllegalStateException("boom"); }

    // Hex code points separated by spaces, so a test sees what Java decoded.
    public static String codePoints(String s) {
        StringBuilder b = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (b.length() > 0) b.append(' ');
            b.append(Integer.toHexString(cp));
        });
        return b.toString();
    }

    public static String fromCodePoints(String hex) {
        StringBuilder b = new StringBuilder();
        for (String part : hex.trim().split(" +")) {
            if (!part.isEmpty()) b.appendCodePoint(Integer.parseInt(part, 16));
        }
        return b.toString();
    }

    public static int threadsNamed(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name)) n++;
        }
        return n;
    }

    public static native void nativeCallback(int n, String text);

    public static void callNativeOnNewThread(final int n, final String text) throws InterruptedException {
        Thread t = new Thread(() -> nativeCallback(n, text), "host thread");
        t.start();
        t.join();
    }

    // A class only this new loader can see, as an application class is for a thread
    // the VM did not start.
    public static Class<?> loadHidden(String jar) throws Exception {
        URLClassLoader loader = new URLClassLoader(new URL[] {new File(jar).toURI().toURL()},
                JniTarget.class.getClassLoader());
        return Class.forName("velmora.test.hidden.AppMain", true, loader);
    }
}
