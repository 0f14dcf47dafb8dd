package velmora.test.hidden;

// Loaded by its own class loader; its native onLoad plays the library's load hook.
public final class AppMain {
    private AppMain() {}

    public static native void onLoad();

    public static void load() { onLoad(); }

    public static String hello() { return "hidden"; }
}
