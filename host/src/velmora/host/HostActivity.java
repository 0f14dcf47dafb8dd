package velmora.host;

import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Desktop stand-in for the phone's host activity. Every host method the game calls is
 * here with its signature; each call is recorded as one line "name(args)" (in memory
 * and, when configured, appended to host.txt). Answers come from a key=value file:
 * "hasIconAD=true", "canPlayVideo=true", "getCaptureImgPath=/some/file.png",
 * "throws=isNativeLoaded,canPlayVideo" (those methods throw). Further keys:
 * "adsLoaded=true" (banner, icon and native ads answer loaded unless their own key
 * says otherwise), "videoPlays=true" (canPlayVideo answers true unless set, and each
 * playVideoAD reports the video watched through watchVideoComplete from a thread of
 * its own, "videoDelayMs" later, default 50), "album=/some/folder" (the album folder,
 * default "photos" under the writable path; getCaptureImgPath gives files in it and
 * flushCameraEnviroment lists it). Without videoPlays nothing calls back on its own:
 * the rewarded-video callback then runs only when simulate("video-complete") is asked
 * for, so runs stay deterministic.
 *
 * Which methods exist is chosen when the class is loaded: HostVariant (jar
 * velmora_host_loader) loads a copy of this class without the methods it is told.
 *
 * Configured by configure(...) or the system properties velmora.host.out (the
 * host.txt path), velmora.host.config and velmora.host.writable.
 */
public final class HostActivity {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static Path record;
    private static String writable = "";
    private static int photos;
    private static final List<Thread> reports = new ArrayList<>();
    private static String albumListing = "";

    static {
        configure(System.getProperty("velmora.host.out", ""),
                System.getProperty("velmora.host.config", ""),
                System.getProperty("velmora.host.writable", ""));
    }

    private HostActivity() {}

    /** Empty arguments mean none: no file record, default answers, "" as writable path. */
    public static synchronized void configure(String hostTxt, String configFile, String writablePath) {
        calls.clear();
        answers.clear();
        throwing.clear();
        photos = 0;
        albumListing = "";
        record = hostTxt == null || hostTxt.isEmpty() ? null : Paths.get(hostTxt);
        writable = writablePath == null ? "" : writablePath;
        if (configFile != null && !configFile.isEmpty()) readConfig(Paths.get(configFile));
    }

    private static void readConfig(Path file) {
        List<String> lines;
        try {
            lines = Files.readAllLines(file, StandardCharsets.UTF_8);
        } catch (IOException e) {
            System.err.println("host: cannot read " + file + ": " + e.getMessage());
            return;
        }
        for (String raw : lines) {
            String line = raw.trim();
            if (line.isEmpty() || line.startsWith("#")) continue;
            int eq = line.indexOf('=');
            if (eq <= 0) {
                System.err.println("host: " + file + ": not key=value: " + line);
                continue;
            }
            String key = line.substring(0, eq).trim();
            String value = line.substring(eq + 1).trim();
            if (key.equals("throws")) {
                for (String name : value.split(",")) {
                    if (!name.trim().isEmpty()) throwing.add(name.trim());
                }
            } else {
                answers.put(key, value);
            }
        }
    }

    /** The calls recorded since the last configure, in order. */
    public static synchronized String[] calls() {
        return calls.toArray(new String[0]);
    }

    private static synchronized void call(String name, Object... args) {
        StringBuilder b = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) b.append(", ");
            Object a = args[i];
            if (a instanceof String) {
                b.append('"').append(((String) a).replace("\\", "\\\\").replace("\"", "\\\"")).append('"');
            } else {
                b.append(a);
            }
        }
        String line = b.append(')').toString();
        calls.add(line);
        if (record != null) {
            try {
                Path parent = record.toAbsolutePath().getParent();
                if (parent != null) Files.createDirectories(parent);
                Files.write(record, (line + "\n").getBytes(StandardCharsets.UTF_8),
                        StandardOpenOption.CREATE, StandardOpenOption.APPEND);
            } catch (IOException e) {
                System.err.println("host: cannot write " + record + ": " + e.getMessage());
            }
        }
        if (throwing.contains(name)) throw new IllegalStateException("host: " + name + " set to throw");
    }

    private static synchronized boolean answer(String name) {
        return Boolean.parseBoolean(answers.getOrDefault(name, defaultAnswer(name)));
    }

    private static String defaultAnswer(String name) {
        switch (name) {
            case "hasBannerAD":
            case "hasIconAD":
            case "isNativeLoaded":
                return answers.getOrDefault("adsLoaded", "false");
            case "canPlayVideo":
                return answers.getOrDefault("videoPlays", "false");
            default:
                return "false";
        }
    }

    private static synchronized String albumFolder() {
        String given = answers.get("album");
        if (given != null) return given;
        String dir = writable.isEmpty() || writable.endsWith("/") ? writable : writable + "/";
        return dir + "photos";
    }

    /** The album's file names, sorted, one a line, as the last flushCameraEnviroment found them. */
    public static synchronized String album() {
        return albumListing;
    }

    /** Waits until every video report started so far has been made. */
    public static void awaitVideos() throws InterruptedException {
        List<Thread> pending;
        synchronized (HostActivity.class) {
            pending = new ArrayList<>(reports);
            reports.clear();
        }
        for (Thread t : pending) t.join();
    }

    // ---- the game's call-back ----

    public static native void watchVideoComplete();

    /** Events of the desktop script: "video-complete" calls the native back from a new Java thread. */
    public static void simulate(String event) throws InterruptedException {
        call("simulate", event);
        if (event.equals("video-complete")) {
            final Throwable[] failure = new Throwable[1];
            Thread t = new Thread(() -> {
                try {
                    watchVideoComplete();
                } catch (Throwable e) {
                    failure[0] = e;
                }
            }, "host video thread");
            t.start();
            t.join();
            if (failure[0] != null) System.err.println("host: watchVideoComplete failed: " + failure[0]);
        } else {
            System.err.println("host: unknown event " + event);
        }
    }

    // ---- host services ----

    public static void gamePause() { call("gamePause"); }
    public static void gameAgain() { call("gameAgain"); }
    public static void ExitAD() { call("ExitAD"); }
    public static void flushCameraEnviroment(String path) {
        call("flushCameraEnviroment", path);
        String[] names = new File(albumFolder()).list();
        if (names == null) names = new String[0];
        Arrays.sort(names);
        synchronized (HostActivity.class) {
            albumListing = String.join("\n", names);
        }
    }
    public static void RunVibrator(long a, long b, long c, long d, int e) { call("RunVibrator", a, b, c, d, e); }
    public static boolean hasMore() { call("hasMore"); return answer("hasMore"); }
    public static void More() { call("More"); }
    public static void share() { call("share"); }
    public static void comment() { call("comment"); }
    public static void sendEmail(String path) { call("sendEmail", path); }

    public static String getCaptureImgPath() {
        call("getCaptureImgPath");
        synchronized (HostActivity.class) {
            String given = answers.get("getCaptureImgPath");
            if (given != null) return given;
            photos++;
            return albumFolder() + "/photo-" + photos + ".png";
        }
    }

    public static String getAlbumPath() {
        call("getAlbumPath");
        return albumFolder();
    }

    public static void setGameScreenSize(int w, int h) { call("setGameScreenSize", w, h); }
    public static void censusLevelStart(String s) { call("censusLevelStart", s); }
    public static void censusLevelFinish(String s) { call("censusLevelFinish", s); }
    public static void censusLevelFaild(String s) { call("censusLevelFaild", s); }
    public static void censusEventTimes(String s) { call("censusEventTimes", s); }

    // ---- advertisements and rewarded video ----

    public static boolean hasBannerAD() { call("hasBannerAD"); return answer("hasBannerAD"); }
    public static void showBannerAD() { call("showBannerAD"); }
    public static void hideBannerAD() { call("hideBannerAD"); }
    public static void showHomePageFullAD() { call("showHomePageFullAD"); }
    public static void showOtherFullAD() { call("showOtherFullAD"); }
    public static void showSelfFullAD() { call("showSelfFullAD"); }
    public static void showPopAD() { call("showPopAD"); }
    public static void showSuccessAdBegin() { call("showSuccessAdBegin"); }
    public static void showSuccessAdEnd() { call("showSuccessAdEnd"); }
    public static boolean hasIconAD() { call("hasIconAD"); return answer("hasIconAD"); }
    public static void showIconAD(int x, int y, int w, int h) { call("showIconAD", x, y, w, h); }
    public static void hideIconAD() { call("hideIconAD"); }
    public static void iconAdClick() { call("iconAdClick"); }
    public static boolean isNativeWithBanner() { call("isNativeWithBanner"); return answer("isNativeWithBanner"); }
    public static boolean isNativeWithPop() { call("isNativeWithPop"); return answer("isNativeWithPop"); }
    public static boolean isNativeLoaded() { call("isNativeLoaded"); return answer("isNativeLoaded"); }
    public static void showNativeAd(int x, int y, int w, int h) { call("showNativeAd", x, y, w, h); }
    public static void showNativeAdForMiniGame(int x, int y, int w, int h) {
        call("showNativeAdForMiniGame", x, y, w, h);
    }
    public static void hideNativeAd() { call("hideNativeAd"); }
    public static boolean canPlayVideo() { call("canPlayVideo"); return answer("canPlayVideo"); }
    public static void playVideoAD() {
        call("playVideoAD");
        if (!answer("videoPlays")) return;
        long ms = 50;
        synchronized (HostActivity.class) {
            try {
                ms = Long.parseLong(answers.getOrDefault("videoDelayMs", "50"));
            } catch (NumberFormatException e) {
                System.err.println("host: videoDelayMs is not a number; 50 used");
            }
        }
        final long delay = ms;
        // As a phone's video player does: the report comes later, from its own thread.
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(delay);
                watchVideoComplete();
            } catch (Throwable e) {
                System.err.println("host: watchVideoComplete failed: " + e);
            }
        }, "host video thread");
        t.setDaemon(true);
        synchronized (HostActivity.class) {
            reports.add(t);
        }
        t.start();
    }
}
