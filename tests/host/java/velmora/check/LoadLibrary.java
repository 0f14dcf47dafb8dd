package velmora.check;

import velmora.host.HostActivity;

// Loads the game's shared library the way the host activity does and calls the native it
// exports; exits 0 only when the library loaded and its native was bound.
public final class LoadLibrary {
    public static void main(String[] args) {
        try {
            System.load(args[0]);
            HostActivity.watchVideoComplete();
        } catch (Throwable t) {
            System.err.println("load failed: " + t);
            System.exit(1);
        }
        System.out.println("library loaded, native bound");
    }
}
