/*
 * Checks that the key-value store behind Preferences keeps its values across launches, through
 * damaged files, failed writes and kills in mid-flush. The fixture points FileUtils at a temporary
 * directory; both are process-wide singletons, so setup and teardown replace them around each
 * fixture test. Setters change values in memory and mark the store dirty, flush() writes
 * preferences.json, and restart() drops the instance so that the next one reads that file again.
 * Where a process must end without clean-up, a forked child does the writing, and the parent
 * judges by its exit status and the files left behind.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <rapidjson/document.h>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Preferences.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // An instance left from earlier would still hold its own values and file path, so it goes
        // before the new path is set.
        Preferences::destroyInstance();
        FileUtils::getInstance()->setWritablePath(dir.path());
        FileUtils::getInstance()->setWriteFaultForTests(FileUtils::WriteFault::None);
    }
    void TearDown() override {
        Preferences::destroyInstance();
        FileUtils::destroyInstance();
    }
    // What a new process would see.
    Preferences* restart() {
        // Destroying drops unsaved changes and leaves earlier Preferences pointers dangling, so
        // callers flush first and use the returned pointer.
        Preferences::destroyInstance();
        return Preferences::getInstance();
    }
    std::string file() const { return dir / "preferences.json"; }

    // Runs body in a child process that then ends without any clean-up of ours.
    static int inChild(void (*body)()) {
        // A failed EXPECT in the child would not reach the parent's results, so the body reports
        // its verdict through the exit code.
        pid_t pid = ::fork();
        if (pid == 0) {
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code and gives -1, which no body can exit with.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Members outlive TearDown, so the directory is removed after both singletons are gone.
    TempDir dir;
};

// For comparing floats by representation: == takes -0.0f for 0.0f, while their bits are 0x80000000
// and 0.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Hard cases for a trip through decimal text: fractions with no exact binary form, the largest
// float, the smallest normal and subnormal ones, negative zero and 2^24.
const float kFloats[] = {0.1f,    1.0f / 3.0f, -2.5f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f,
                         -0.0f,   16777216.0f, 2.0f,  123456.789f};

// Mixes characters that JSON must escape with two-byte and four-byte UTF-8. Doubling whole copies
// cuts no sequence in half and ends below 400000 bytes.
std::string bigText() {
    std::string s = "quote \" backslash \\ newline \n tab \t control \x01 accents \xc3\xa9\xc3\xa8 clef \xf0\x9d\x84\x9e ";
    while (s.size() < 200000) s += s;
    return s;
}

}  // namespace

TEST_F(PreferencesTest, ValuesSurviveAProcessRestart) {
    // The child leaves through _exit right after flush(), so no destructor can save anything: what
    // the parent reads back was written by flush() alone.
    int rc = inChild([] {
        Preferences* p = Preferences::getInstance();
        p->setBool("IS_SOUND_ON", false);
        p->setBool("is_rate", true);
        p->setInt("record", -42);
        p->setInt("max", std::numeric_limits<int>::max());
        for (std::size_t i = 0; i < std::size(kFloats); ++i) p->setFloat("f" + std::to_string(i), kFloats[i]);
        p->setString("unlock_icon_res_record", "{3,17,101}");
        p->setString("big", bigText());
        p->setString("empty", "");
        ::_exit(p->flush() ? 0 : 1);
    });
    ASSERT_EQ(rc, 0);

    Preferences* p = restart();
    EXPECT_FALSE(p->getBool("IS_SOUND_ON", true));
    EXPECT_TRUE(p->getBool("is_rate", false));
    EXPECT_EQ(p->getInt("record"), -42);
    EXPECT_EQ(p->getInt("max"), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < std::size(kFloats); ++i)
        EXPECT_EQ(bits(p->getFloat("f" + std::to_string(i), 99.0f)), bits(kFloats[i])) << kFloats[i];
    EXPECT_EQ(p->getString("unlock_icon_res_record"), "{3,17,101}");
    EXPECT_EQ(p->getString("big"), bigText());
    EXPECT_TRUE(p->hasKey("empty"));
    EXPECT_EQ(p->getString("empty", "def"), "");
    EXPECT_FALSE(p->isDirty());
}

// The loop runs the same checks on live and then on reloaded values, which shows that the file
// keeps the type too: 2.0f must come back as a float, not as the int 2.
TEST_F(PreferencesTest, AnotherTypeGivesTheDefaultBeforeAndAfterReload) {
    Preferences* p = Preferences::getInstance();
    p->setBool("b", true);
    p->setInt("i", 7);
    p->setFloat("f", 2.0f);  // a whole float stays a float
    p->setString("s", "12");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "reloaded");
        EXPECT_EQ(p->getBool("i", false), false);
        EXPECT_EQ(p->getBool("s", false), false);
        EXPECT_EQ(p->getInt("b", -1), -1);
        EXPECT_EQ(p->getInt("f", -1), -1);
        EXPECT_EQ(p->getInt("s", -1), -1);
        EXPECT_EQ(p->getFloat("b", -1.0f), -1.0f);
        EXPECT_EQ(p->getFloat("s", -1.0f), -1.0f);
        EXPECT_EQ(p->getFloat("i", -1.0f), 7.0f);  // ints read as floats
        EXPECT_EQ(p->getFloat("f", -1.0f), 2.0f);
        EXPECT_EQ(p->getString("i", "d"), "d");
        EXPECT_EQ(p->getString("b", "d"), "d");
        EXPECT_EQ(p->getBool("missing", true), true);
        EXPECT_EQ(p->getInt("missing", 5), 5);
        // In the second pass nothing is dirty and flush() still returns true. The old pointer dies
        // with its instance, so p must be replaced.
        ASSERT_TRUE(p->flush());
        p = restart();
    }
    // Setting another type replaces the entry.
    p->setString("i", "now text");
    EXPECT_EQ(p->getInt("i", -1), -1);
    EXPECT_EQ(p->getString("i"), "now text");
}

TEST_F(PreferencesTest, EmptyKeyIsAnAssertionAndChangesNothing) {
    Preferences* p = Preferences::getInstance();
    engine::testing::LogCapture logs;
    unsigned before = assertionCount();
    p->setInt("", 3);
    p->setString("", "x");
    EXPECT_EQ(p->getInt("", 9), 9);
    EXPECT_EQ(p->getFloat("", 1.5f), 1.5f);
    EXPECT_FALSE(p->hasKey(""));
    // Five calls, five assertions: two setters, two getters and hasKey. The difference is taken
    // because the counter may already hold earlier ones.
    EXPECT_EQ(assertionCount() - before, 5u);
    EXPECT_TRUE(logs.contains("Assert failed: preferences: empty key"));
    EXPECT_FALSE(p->isDirty());
}

// Broken text, valid JSON whose top level is no object, and extreme nesting all count as damage:
// the file moves to a free damaged-N name and the store starts empty.
TEST_F(PreferencesTest, DamagedFileIsReadAsEmptyAndKeptAside) {
    struct Case {
        std::string text;
        int alreadyAside;  // damaged-1..N exist from earlier runs
    } cases[] = {
        {"{\"record\": 3,", 0}, {"[1, 2]", 0},  {"\"text\"", 0}, {"", 0},
        {"{\"a\": 1} trailing", 0}, {"null", 0}, {"\x01\x02\xff", 2},
        // Nested a million deep: refused, never a stack overflow.
        {std::string(1000000, '[') + std::string(1000000, ']'), 0},
        {"{\"record\": 3, \"a\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}", 0},
        {"{\"a\": " + std::string(1000000, '['), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir d;
        FileUtils::getInstance()->setWritablePath(d.path());
        // Earlier copies must not be overwritten: with two present, the next one becomes
        // damaged-3.
        for (int n = 1; n <= c.alreadyAside; ++n) d.write("preferences.json.damaged-" + std::to_string(n), "old");
        d.write("preferences.json", c.text);
        const std::string path = d / "preferences.json";
        const std::string aside = path + ".damaged-" + std::to_string(c.alreadyAside + 1);

        // Capture has to start before restart(), or messages from loading the file could be
        // missed.
        engine::testing::LogCapture logs;
        Preferences* p = restart();
        EXPECT_EQ(p->getInt("record", -1), -1);
        EXPECT_TRUE(logs.contains("preferences: damaged file " + path + " kept as " + aside));
        // Only the deeply nested texts are this long; the shortest of them has 1000006 bytes.
        if (c.text.size() > 1000000) {
            EXPECT_TRUE(logs.contains(path + " is not valid JSON (nested deeper than 512 levels at offset"));
        }
        EXPECT_EQ(slurp(aside), c.text);
        EXPECT_EQ(d.list().count("preferences.json"), 0u);

        p->setInt("record", 4);
        ASSERT_TRUE(p->flush());
        EXPECT_EQ(restart()->getInt("record", -1), 4);
        EXPECT_EQ(slurp(aside), c.text);
    }
}

TEST_F(PreferencesTest, EntriesOfOtherJsonKindsAreSkipped) {
    dir.write("preferences.json",
              R"({"n": null, "a": [1], "o": {"x": 1}, "i": 3, "f": 2.5, "huge": 1e300,
                  "u": 3000000000, "s": "x", "b": false, "": 1})");
    engine::testing::LogCapture logs;
    Preferences* p = Preferences::getInstance();
    for (const char* k : {"n", "a", "o", "huge"}) EXPECT_FALSE(p->hasKey(k)) << k;
    // Each dropped entry is said once, when the file is read, naming file and key.
    const std::string head = "preferences: " + file() + ": key ";
    EXPECT_EQ(logs.count(head + "\"a\" holds an array, which the store does not keep; dropped at the next save"), 1u);
    EXPECT_EQ(logs.count(head + "\"n\" holds null"), 1u);
    EXPECT_EQ(logs.count(head + "\"o\" holds an object"), 1u);
    EXPECT_EQ(logs.count(head + "\"huge\" holds a number beyond a float"), 1u);
    EXPECT_EQ(logs.count("which the store does not keep"), 4u);
    EXPECT_EQ(p->getInt("i"), 3);
    EXPECT_EQ(p->getFloat("f"), 2.5f);
    // 3000000000 is above the int maximum of 2147483647 but within float range, so it is kept as a
    // float.
    EXPECT_EQ(p->getFloat("u"), 3e9f);
    EXPECT_EQ(p->getString("s"), "x");
    EXPECT_FALSE(p->getBool("b", true));
    EXPECT_FALSE(logs.contains("damaged"));
    EXPECT_EQ(dir.list(), std::set<std::string>{"preferences.json"});
    // The next save drops them; the next launch has nothing more to say.
    p->setInt("i", 4);
    ASSERT_TRUE(p->flush());
    EXPECT_EQ(restart()->getInt("i"), 4);
    EXPECT_EQ(logs.count("which the store does not keep"), 4u);
}

TEST_F(PreferencesTest, LeftoverTempFileIsRemovedOnLoad) {
    dir.write("preferences.json", R"({"record": 2})");
    dir.write("preferences.json.tmp", R"({"record": 3, "trunc)");
    Preferences* p = Preferences::getInstance();
    // The finished file counts, although the temporary one holds a higher value: what a cut-off
    // write left behind is not picked up.
    EXPECT_EQ(p->getInt("record"), 2);
    EXPECT_EQ(dir.list(), std::set<std::string>{"preferences.json"});
}

TEST_F(PreferencesTest, FlushWritesOnlyWhenDirtyAndAFailureKeepsItDirty) {
    Preferences* p = Preferences::getInstance();
    EXPECT_TRUE(p->flush());
    EXPECT_TRUE(dir.list().empty()) << "nothing to write";

    p->setInt("record", 1);
    ASSERT_TRUE(p->flush());
    const std::string first = slurp(file());

    FileUtils* fu = FileUtils::getInstance();
    // The fault stays armed from here, so a true result from the next flush() proves that a clean
    // store attempts no write.
    fu->setWriteFaultForTests(FileUtils::WriteFault::Sync);
    EXPECT_TRUE(p->flush()) << "clean: no write attempted";
    p->setInt("record", 2);
    engine::testing::LogCapture logs;
    EXPECT_FALSE(p->flush());
    EXPECT_TRUE(p->isDirty());
    EXPECT_TRUE(logs.contains(file()));
    EXPECT_EQ(slurp(file()), first);
    EXPECT_EQ(p->getInt("record"), 2);

    fu->setWriteFaultForTests(FileUtils::WriteFault::None);
    // No setter runs in between: the retry writes 2 because the failed flush left the store dirty.
    EXPECT_TRUE(p->flush());
    EXPECT_FALSE(p->isDirty());
    EXPECT_EQ(restart()->getInt("record"), 2);
}

TEST_F(PreferencesTest, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
    Preferences* p = Preferences::getInstance();
    p->setFloat("volume", 0.5f);
    ASSERT_TRUE(p->flush());
    engine::testing::LogCapture logs;
    // JSON has no number for NaN or infinity, so a stored one could not be read back. The setter
    // keeps 0.5 instead and logs the key once per refused value.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        p->setFloat("volume", bad);
        EXPECT_FALSE(p->isDirty());
    }
    EXPECT_EQ(logs.count("volume"), 3u);
    EXPECT_EQ(restart()->getFloat("volume"), 0.5f);
}

TEST_F(PreferencesTest, StoreFollowsTheFileItWasLoadedFrom) {
    Preferences* p = Preferences::getInstance();
    p->setInt("record", 1);
    TempDir other;
    // Only FileUtils learns the new directory; the store keeps the path it already had, so values
    // from one directory do not end up in another.
    FileUtils::getInstance()->setWritablePath(other.path());
    ASSERT_TRUE(p->flush());
    EXPECT_EQ(p->filePath(), file());
    EXPECT_TRUE(other.list().empty());
    EXPECT_EQ(slurp(file()).find("\"record\":1") != std::string::npos, true);
}

namespace {

// One version of the store: every entry derives from n, so a mix of two versions
// or a cut-off file is detected.
std::string payload(int n) { return std::string(8000 + (n * 7919) % 24000, static_cast<char>('a' + n % 26)); }

// For n = 3 this stores 3, 1.5, true and 31757 copies of 'd'. Version 4 differs in all four
// entries, with 15676 copies of 'e'.
void writeVersion(Preferences* p, int n) {
    p->setInt("n", n);
    p->setFloat("half", static_cast<float>(n) * 0.5f);
    p->setBool("odd", n % 2 == 1);
    p->setString("text", payload(n));
}

// The version the file holds, read without the store; -1 when it is not one whole version.
int versionIn(const std::string& path) {
    std::string text = slurp(path);
    rapidjson::Document d;
    d.Parse(text.data(), text.size());
    if (d.HasParseError() || !d.IsObject() || d.MemberCount() != 4) return -1;
    // HasMember comes before each lookup because operator[] in RapidJSON asserts on a missing
    // name.
    if (!d.HasMember("n") || !d["n"].IsInt()) return -1;
    int n = d["n"].GetInt();
    // half needs its decimal point even when it is whole: for n = 4 the file must say 2.0, since a
    // plain 2 would parse as an int and fail IsDouble().
    bool whole = d.HasMember("half") && d["half"].IsDouble() &&
                 static_cast<float>(d["half"].GetDouble()) == static_cast<float>(n) * 0.5f &&
                 d.HasMember("odd") && d["odd"].IsBool() && d["odd"].GetBool() == (n % 2 == 1) &&
                 d.HasMember("text") && d["text"].IsString() &&
                 std::string(d["text"].GetString(), d["text"].GetStringLength()) == payload(n);
    return whole ? n : -1;
}

}  // namespace

TEST_F(PreferencesTest, KilledWhileFlushingAlwaysLeavesOneWholeVersion) {
    // Version 0 must be on disk before the first fork, since a child that finds no n exits with 2.
    writeVersion(Preferences::getInstance(), 0);
    ASSERT_TRUE(Preferences::getInstance()->flush());
    // Otherwise the children would inherit this instance and count on from version 0 in memory
    // instead of from the file.
    Preferences::destroyInstance();

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int last = 0, midWrite = 0;
    for (int kill = 0; kill < 200; ++kill) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setLogSink([](LogLevel, const std::string&) {});
            Preferences* p = Preferences::getInstance();
            // Each child continues from the version on disk, so versions never fall from one child
            // to the next and the parent can require v >= last.
            int n = p->getInt("n", -1);
            if (n < 0) ::_exit(2);
            for (int i = 0; i < 100000; ++i) {
                writeVersion(p, ++n);
                if (!p->flush()) ::_exit(3);
            }
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A child may also finish all its rounds before the kill and exit with 0; 2 means it found
        // no version, 3 that a flush failed.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "child failed with " << WEXITSTATUS(status) << " at kill " << kill;

        // Read without Preferences, because loading would remove the temporary file that is
        // counted below.
        int v = versionIn(file());
        ASSERT_GE(v, last) << "lost or broken store after kill " << kill;
        last = v;
        auto names = dir.list();
        midWrite += names.count("preferences.json.tmp") ? 1 : 0;
        names.erase("preferences.json.tmp");
        ASSERT_EQ(names, std::set<std::string>{"preferences.json"}) << "after kill " << kill;
    }
    RecordProperty("versions", last);
    RecordProperty("killsInsideAWrite", midWrite);
    // Without these two checks the loop could pass without testing anything, for instance if each
    // child died before its first write.
    EXPECT_GT(last, 0) << "no child ever completed a flush";
    EXPECT_GT(midWrite, 0) << "no kill landed inside a write";

    engine::testing::LogCapture logs;
    EXPECT_EQ(Preferences::getInstance()->getInt("n", -1), last);
    EXPECT_EQ(dir.list(), std::set<std::string>{"preferences.json"});
    EXPECT_FALSE(logs.contains("damaged"));
}

TEST(PreferencesLifetime, DestroyMayRepeat) {
    TempDir dir;
    FileUtils::getInstance()->setWritablePath(dir.path());
    Preferences::getInstance()->setInt("k", 1);
    engine::testing::LogCapture logs;
    // The first call drops the unsaved k and logs it; the second finds no instance and must do
    // nothing.
    Preferences::destroyInstance();
    Preferences::destroyInstance();
    EXPECT_TRUE(logs.contains("unsaved changes dropped"));
    EXPECT_FALSE(Preferences::getInstance()->hasKey("k"));
    EXPECT_TRUE(logs.contains("recreated"));
    Preferences::destroyInstance();
    FileUtils::destroyInstance();
}
