package velmora.host;

/**
 * The library's load hook for a host copy made by HostVariant. A native method runs
 * with its own class's loader in effect, so onLoad sees the copy's classes the way
 * the library's load hook sees the activity's on a phone.
 */
public final class HostBoot {
    private HostBoot() {}

    public static native void onLoad();

    public static void load() { onLoad(); }
}
