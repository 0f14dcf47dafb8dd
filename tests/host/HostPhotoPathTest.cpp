/*
 * Checks which photo paths the bridge accepts from the Java host and what it tells the host once a
 * photo is saved. Each case writes key=value answers, loads a new host copy that reads them, then
 * compares the result of GetCaptureImgPath with the expected path, or with an empty string for a
 * refusal. Acceptance depends on the album folder the host names, so one test varies the path and
 * another the album. The log is cleared after loading, so its checks see one query alone.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "HostFixture.h"

namespace fs = std::filesystem;

TEST_F(HostTest, ThePhotoPathMustNameAPictureInsideTheHostsAlbum) {
    // A non-ASCII album ("Álbum 📷") under the temporary directory, with a link inside
    // it that leads out.
    const std::string album = harness_.writableDir() + "\xC3\x81lbum \xF0\x9F\x93\xB7";
    fs::create_directories(album);
    fs::create_directories(harness_.writableDir() + "outside");
    // As text, album/link/a.png starts with the album, but it resolves to the outside folder, so a
    // prefix comparison alone would accept it.
    fs::create_directory_symlink(harness_.writableDir() + "outside", album + "/link");

    // given is a std::string because the NUL case must keep what follows the NUL: its explicit
    // length 8 covers slash, a, NUL, b and .png, where a plain literal would stop after the a.
    struct Case {
        const char* name;
        std::string given;  // the host's answer; empty: its own photo-1.png in the album
        bool configured;
        std::string expected;  // "" when refused
    } cases[] = {
        {"the host's own path, byte for byte", "", false, album + "/photo-1.png"},
        {"a sub-folder and an upper-case extension", album + "/2024/look.JPEG", true, album + "/2024/look.JPEG"},
        {"empty", "", true, ""},
        {"relative", "photos/photo-1.png", true, ""},
        {"outside the album", harness_.writableDir() + "elsewhere.png", true, ""},
        {"a sibling that shares the prefix", album + "-other/a.png", true, ""},
        {"a '..' part", album + "/../escape.png", true, ""},
        {"a '.' part", album + "/./a.png", true, ""},
        {"through a link out of the album", album + "/link/a.png", true, ""},
        {"not a picture", album + "/notes.txt", true, ""},
        {"no name before the extension", album + "/.png", true, ""},
        {"a folder", album + "/", true, ""},
        {"a control character", album + "/a\x01" "b.png", true, ""},
        {"a NUL", album + std::string("/a\0b.png", 8), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string config = "album=" + album + "\n";
        if (c.configured) config += "getCaptureImgPath=" + c.given + "\n";
        LoadHost(config);
        harness_.logs().clear();
        EXPECT_EQ(KVDataLevel::sharedInstance()->GetCaptureImgPath(), c.expected);
        // An empty answer also yields an empty path but logs nothing: the relative case expects
        // one log line, the empty case none.
        bool refused = c.expected.empty() && !c.given.empty();
        EXPECT_EQ(harness_.logs().count("GetCaptureImgPath: photo path"), refused ? 1u : 0u);
    }
}

TEST_F(HostTest, TheAlbumRefreshListsTheAlbumWithTheSavedPhoto) {
    LoadHost("");
    KVDataLevel* bridge = KVDataLevel::sharedInstance();
    std::string path = bridge->GetCaptureImgPath();
    ASSERT_EQ(path, harness_.writableDir() + "photos/photo-1.png");
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "png";
    bridge->FlushCapturePicture(path.c_str());
    EXPECT_EQ(HostText("album"), "photo-1.png");
    // getAlbumPath is recorded before the flush because GetCaptureImgPath asks for the album to
    // check the answer against.
    EXPECT_EQ(TakeCalls(), "getCaptureImgPath()\ngetAlbumPath()\nflushCameraEnviroment(\"" + path + "\")\n");
}

TEST_F(HostTest, AHostThatNamesNoUsableAlbumIsHeldToTheOtherChecks) {
    struct Case {
        const char* name;
        std::string config;
        const char* missing;
        std::string expected;
    } cases[] = {
        {"no album method: any absolute picture path", "getCaptureImgPath=/data/elsewhere/p.png\n", "getAlbumPath",
         "/data/elsewhere/p.png"},
        {"no album method: still not relative", "getCaptureImgPath=p.png\n", "getAlbumPath", ""},
        {"a relative album", "album=photos\ngetCaptureImgPath=/abs/p.png\n", "", ""},
        {"an empty album", "album=\ngetCaptureImgPath=/abs/p.png\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadHost(c.config, c.missing);
        harness_.logs().clear();
        EXPECT_EQ(KVDataLevel::sharedInstance()->GetCaptureImgPath(), c.expected);
        // Only the missing getAlbumPath method gives this log line; a relative or empty album
        // refuses the path without it.
        EXPECT_EQ(harness_.logs().contains("the host names no album folder"), std::string(c.missing) != "");
    }
}
