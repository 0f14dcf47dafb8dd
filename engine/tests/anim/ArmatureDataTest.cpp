/*
 * Feeds JSON text to the armature reader and checks both the data it builds and the messages it
 * logs. Small helpers wrap bone and movement fragments in a full file, and a log capture opened
 * before each parse collects the messages. The tests separate two outcomes: a bad value inside a
 * file is logged and replaced or skipped while parsing succeeds, whereas a file of the wrong kind
 * fails and yields no armatures.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/anim/ArmatureData.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

// One armature with the given bones and movements (JSON array bodies).
std::string armatureFile(const std::string& bones, const std::string& movements, const std::string& extra = "") {
    return R"({"format": "engine-armature", "version": 1, "armatures": [{"name": "a", )" + extra +
           R"("bones": [)" + bones + R"(], "movements": [)" + movements + "]}]}";
}

// File order gives the indexes used by tracks and events: root is 0 and arm is 1.
const char* const kTwoBones = R"({"name": "root"}, {"name": "arm", "parent": "root"})";

// Checks the parser's result but returns the data either way, so tests can also look at what a
// failed parse left behind. The path is only a label that must show up in messages.
ArmatureFileData parse(const std::string& text, bool expectOk = true) {
    ArmatureFileData out;
    EXPECT_EQ(parseArmatureFile(text, "ani/test.json", out), expectOk);
    return out;
}

}  // namespace

TEST(ArmatureReader, ReadsEveryFieldAndDefaultsTheRest) {
    const std::string text = R"({
      "format": "engine-armature", "version": 1, "comment": "unknown keys are ignored",
      "atlases": ["ani/game_ani.plist"],
      "armatures": [{
        "name": "monster", "fps": 30, "bounds": [-50, -40, 100, 80],
        "bones": [
          {"name": "body", "x": 1.5, "y": -2, "rotation": 90, "scaleX": -1, "scaleY": 0.5, "z": 2,
           "displays": [{"name": "body.png", "kind": "frame", "anchor": [0, 1], "x": 3, "y": 4},
                        {"name": "ui/body.png", "kind": "file"}]},
          {"name": "Layer6", "parent": "body"}
        ],
        "movements": [
          {"name": "hit", "frames": 20, "loop": true, "blendFrames": 4,
           "tracks": [{"bone": "Layer6", "keys": [
              {"frame": 0, "x": 10, "opacity": 128, "tween": false},
              {"frame": 5, "rotation": 45, "scaleX": 2, "scaleY": 3, "y": 7, "display": -1}]}],
           "events": [{"frame": 12, "bone": "Layer6", "name": "monster_hit_each"}]},
          {"name": "idle", "frames": 1}
        ]}]})";
    engine::testing::LogCapture logs;
    ArmatureFileData file = parse(text);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    ASSERT_EQ(file.atlases, std::vector<std::string>{"ani/game_ani.plist"});
    ASSERT_EQ(file.armatures.size(), 1u);
    const ArmatureData& a = *file.armatures[0];
    EXPECT_EQ(a.name, "monster");
    EXPECT_EQ(a.fps, 30);
    EXPECT_EQ(a.bounds.origin.x, -50);
    EXPECT_EQ(a.bounds.size.height, 80);

    ASSERT_EQ(a.bones.size(), 2u);
    const BoneData& body = a.bones[0];
    // -1 marks a root, while Layer6 below refers to body by index 0.
    EXPECT_EQ(body.parentIndex, -1);
    EXPECT_EQ(body.x, 1.5f);
    EXPECT_EQ(body.y, -2);
    EXPECT_EQ(body.rotation, 90);
    EXPECT_EQ(body.scaleX, -1);
    EXPECT_EQ(body.scaleY, 0.5f);
    EXPECT_EQ(body.z, 2);
    ASSERT_EQ(body.displays.size(), 2u);
    EXPECT_EQ(body.displays[0].name, "body.png");
    EXPECT_EQ(body.displays[0].kind, DisplayData::Kind::Frame);
    EXPECT_EQ(body.displays[0].anchor.y, 1);
    EXPECT_EQ(body.displays[0].x, 3);
    EXPECT_EQ(body.displays[1].kind, DisplayData::Kind::File);
    // The second display gives no anchor and gets the centre, 0.5.
    EXPECT_EQ(body.displays[1].anchor.x, 0.5f);
    const BoneData& layer = a.bones[1];
    EXPECT_EQ(layer.parentIndex, 0);
    EXPECT_EQ(layer.scaleX, 1);
    EXPECT_TRUE(layer.displays.empty());
    // Lower z is drawn first: Layer6 defaults to z 0 and precedes body with z 2, even though body
    // is its parent.
    EXPECT_EQ(a.drawOrder, (std::vector<int>{1, 0}));

    ASSERT_EQ(a.movements.size(), 2u);
    EXPECT_EQ(a.movementIndex("idle"), 1);
    const MovementData* hit = a.movement("hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->frames, 20);
    EXPECT_TRUE(hit->loop);
    EXPECT_EQ(hit->blendFrames, 4);
    // Tracks are looked up by bone index, not by position in the track list: this is the
    // movement's first track, but it belongs to bone 1.
    const TrackData* track = hit->track(1);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->keys.size(), 2u);
    const KeyFrame& k0 = track->keys[0];
    // The mask records which values the key itself gave, so an absent field can be told from one
    // set to its default. The frame and tween settings have no part in it.
    EXPECT_EQ(k0.fields, unsigned(KeyFrame::X | KeyFrame::Opacity));
    EXPECT_EQ(k0.x, 10);
    EXPECT_EQ(k0.opacity, 128);
    EXPECT_FALSE(k0.tween);
    const KeyFrame& k5 = track->keys[1];
    EXPECT_EQ(k5.frame, 5);
    EXPECT_TRUE(k5.tween);
    // An explicit display of -1 still sets the bit, which keeps it apart from a key that says
    // nothing about the display.
    EXPECT_TRUE(k5.has(KeyFrame::Display));
    EXPECT_EQ(k5.display, -1);
    EXPECT_FALSE(k5.has(KeyFrame::X));
    EXPECT_EQ(k5.scaleY, 3);
    ASSERT_EQ(hit->events.size(), 1u);
    EXPECT_EQ(hit->events[0].frame, 12);
    EXPECT_EQ(hit->events[0].boneIndex, 1);
    EXPECT_EQ(hit->events[0].name, "monster_hit_each");
    const MovementData* idle = a.movement("idle");
    EXPECT_FALSE(idle->loop);
    EXPECT_EQ(idle->blendFrames, 0);
    // An unknown name gives null rather than an empty movement, so callers must check before use.
    EXPECT_EQ(a.movement("absent"), nullptr);
}

TEST(ArmatureReader, WrongValuesTakeTheDefaultAndNameFileAndKeyPath) {
    // Each text is accepted as a whole; the named value falls back, is clamped or is dropped. The
    // number 1e300 is valid JSON and fits a double, but exceeds the float limit of about 3.4e38.
    // Indexes in the messages count entries of the source arrays, including ones that are skipped.
    struct Case {
        const char* what;
        std::string text;
        const char* log;  // with the file name in front
        std::function<void(const ArmatureData&)> check;
    } cases[] = {
        {"fps of a wrong type", armatureFile("", "", R"("fps": "fast", )"),
         "armature ani/test.json: /armatures/0/fps: expected a number",
         [](const ArmatureData& a) { EXPECT_EQ(a.fps, 60); }},
        {"fps not positive", armatureFile("", "", R"("fps": 0, )"), "/armatures/0/fps: not positive; using 60",
         [](const ArmatureData& a) { EXPECT_EQ(a.fps, 60); }},
        {"bounds too short", armatureFile("", "", R"("bounds": [1, 2, 3], )"),
         "/armatures/0/bounds: expected an array of 4 numbers",
         [](const ArmatureData& a) { EXPECT_EQ(a.bounds.size.width, 0); }},
        {"bounds with a string", armatureFile("", "", R"("bounds": [1, 2, "3", 4], )"), "/armatures/0/bounds/2",
         [](const ArmatureData& a) { EXPECT_EQ(a.bounds.origin.x, 0); }},
        {"number too large for a float", armatureFile(R"({"name": "b", "x": 1e300})", ""),
         "/armatures/0/bones/0/x: number out of range", [](const ArmatureData& a) { EXPECT_EQ(a.bones[0].x, 0); }},
        {"bone z not an integer", armatureFile(R"({"name": "b", "z": 1.5})", ""),
         "/armatures/0/bones/0/z: expected an integer", [](const ArmatureData& a) { EXPECT_EQ(a.bones[0].z, 0); }},
        {"display kind unknown", armatureFile(R"({"name": "b", "displays": [{"name": "p", "kind": "sprite"}]})", ""),
         "/armatures/0/bones/0/displays/0/kind",
         [](const ArmatureData& a) { EXPECT_EQ(a.bones[0].displays[0].kind, DisplayData::Kind::Frame); }},
        {"bone not an object", armatureFile(R"(7, {"name": "b"})", ""), "/armatures/0/bones/0: expected an object",
         [](const ArmatureData& a) { EXPECT_EQ(a.bones.size(), 1u); }},
        {"bones not an array", R"({"format": "engine-armature", "armatures": [{"name": "a", "bones": {}}]})",
         "/armatures/0/bones: expected an array", [](const ArmatureData& a) { EXPECT_TRUE(a.bones.empty()); }},
        {"bone twice", armatureFile(R"({"name": "b", "x": 1}, {"name": "b", "x": 2})", ""), "defined twice",
         [](const ArmatureData& a) {
             // The first definition of a bone wins, so x stays 1. The assertion guards the index
             // below and leaves only this lambda when it fails.
             ASSERT_EQ(a.bones.size(), 1u);
             EXPECT_EQ(a.bones[0].x, 1);
         }},
        {"loop as a number", armatureFile(kTwoBones, R"({"name": "m", "frames": 3, "loop": 1})"),
         "/armatures/0/movements/0/loop: expected true or false",
         [](const ArmatureData& a) { EXPECT_FALSE(a.movements[0].loop); }},
        {"frames below one", armatureFile(kTwoBones, R"({"name": "m", "frames": 0})"),
         "/armatures/0/movements/0/frames: below 1; using 1",
         [](const ArmatureData& a) { EXPECT_EQ(a.movements[0].frames, 1); }},
        {"frames missing", armatureFile(kTwoBones, R"({"name": "m"})"), "movement \"m\" without frames",
         [](const ArmatureData& a) { EXPECT_EQ(a.movements[0].frames, 1); }},
        {"negative blend", armatureFile(kTwoBones, R"({"name": "m", "frames": 2, "blendFrames": -3})"),
         "blendFrames: negative", [](const ArmatureData& a) { EXPECT_EQ(a.movements[0].blendFrames, 0); }},
        {"key at the frame count",
         armatureFile(kTwoBones, R"({"name": "m", "frames": 10, "tracks": [{"bone": "arm", "keys": [
             {"frame": 9, "x": 1}, {"frame": 10, "x": 2}, {"frame": -1, "x": 3}]}]})"),
         "/armatures/0/movements/0/tracks/0/keys/1/frame: frame 10 outside 0..9; ignored",
         [](const ArmatureData& a) {
             // With 10 frames the valid range is 0 to 9, so the keys at 10 and -1 are both dropped
             // and the one at 9 stays.
             ASSERT_EQ(a.movements[0].tracks[0].keys.size(), 1u);
             EXPECT_EQ(a.movements[0].tracks[0].keys[0].frame, 9);
         }},
        {"key without a frame", armatureFile(kTwoBones, R"({"name": "m", "frames": 4, "tracks": [
             {"bone": "arm", "keys": [{"x": 1}]}]})"),
         "keys/0: without a frame; skipped",
         [](const ArmatureData& a) { EXPECT_TRUE(a.movements[0].tracks[0].keys.empty()); }},
        {"key field of a wrong type",
         armatureFile(kTwoBones, R"({"name": "m", "frames": 4, "tracks": [{"bone": "arm", "keys": [
             {"frame": 1, "x": "left", "y": 2, "opacity": 300, "tween": "no"}]}]})"),
         "keys/0/x: expected a number",
         [](const ArmatureData& a) {
             // One bad field does not cost the whole key: x keeps its bit clear while y is still
             // read. An opacity of 300 becomes 255, and the text given for tween leaves the
             // default of true.
             const KeyFrame& k = a.movements[0].tracks[0].keys[0];
             EXPECT_FALSE(k.has(KeyFrame::X));
             EXPECT_TRUE(k.has(KeyFrame::Y));
             EXPECT_EQ(k.opacity, 255);  // clamped
             EXPECT_TRUE(k.tween);
         }},
        {"track of an unknown bone",
         armatureFile(kTwoBones, R"({"name": "m", "frames": 4, "tracks": [{"bone": "leg", "keys": []}]})"),
         "tracks/0: track of unknown bone \"leg\"; skipped",
         [](const ArmatureData& a) { EXPECT_TRUE(a.movements[0].tracks.empty()); }},
        {"event at the frame count", armatureFile(kTwoBones, R"({"name": "m", "frames": 12, "events": [
             {"frame": 12, "bone": "arm", "name": "monster_hit_end"}]})"),
         "events/0/frame: frame 12 outside 0..11; ignored",
         [](const ArmatureData& a) { EXPECT_TRUE(a.movements[0].events.empty()); }},
        {"event of an unknown bone", armatureFile(kTwoBones, R"({"name": "m", "frames": 12, "events": [
             {"frame": 1, "bone": "leg", "name": "x"}]})"),
         "events/0: event needs a name and a known bone",
         [](const ArmatureData& a) { EXPECT_TRUE(a.movements[0].events.empty()); }},
        {"movement twice", armatureFile(kTwoBones, R"({"name": "m", "frames": 2}, {"name": "m", "frames": 3})"),
         "movement \"m\" defined twice",
         [](const ArmatureData& a) {
             // As with bones, the first movement of a name wins, so the count is 2 and not 3.
             ASSERT_EQ(a.movements.size(), 1u);
             EXPECT_EQ(a.movements[0].frames, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        engine::testing::LogCapture logs;
        ArmatureFileData file = parse(c.text);
        // The guard in the message matters here: the check can fail with no log at all, and
        // front() needs an entry.
        EXPECT_TRUE(logs.contains(c.log)) << (logs.lines().empty() ? "no log" : logs.lines().front());
        EXPECT_TRUE(logs.contains("armature ani/test.json: "));
        // Ends the entire test on failure, because the check below reads the first armature.
        ASSERT_EQ(file.armatures.size(), 1u);
        c.check(*file.armatures[0]);
    }
}

TEST(ArmatureReader, KeysAndEventsAreOrderedAndDuplicatesResolved) {
    const std::string bones = R"({"name": "b0"}, {"name": "b1"}, {"name": "b2"})";
    const std::string movements = R"({"name": "m", "frames": 30,
        "tracks": [{"bone": "b1", "keys": [{"frame": 8, "x": 8}, {"frame": 2, "x": 2}, {"frame": 8, "x": 9}]}],
        "events": [{"frame": 14, "bone": "b0", "name": "end"}, {"frame": 12, "bone": "b2", "name": "each2"},
                   {"frame": 12, "bone": "b0", "name": "each0"}, {"frame": 3, "bone": "b1", "name": "start"}]})";
    engine::testing::LogCapture logs;
    ArmatureFileData file = parse(armatureFile(bones, movements));
    const MovementData& m = file.armatures[0]->movements[0];
    // Three keys shrink to two: those at frame 8 merge, and the one at frame 2 moves to the front
    // although the file lists it second.
    ASSERT_EQ(m.tracks[0].keys.size(), 2u);
    EXPECT_EQ(m.tracks[0].keys[0].frame, 2);
    EXPECT_EQ(m.tracks[0].keys[1].frame, 8);
    EXPECT_EQ(m.tracks[0].keys[1].x, 9) << "the later key of a frame wins";
    EXPECT_TRUE(logs.contains("second key at frame 8"));
    std::vector<std::string> order;
    for (const auto& e : m.events) order.push_back(e.name);
    // Events sort by frame, then by bone index. At frame 12 the file lists b2 before b0, but each0
    // on bone 0 must come before each2 on bone 2.
    EXPECT_EQ(order, (std::vector<std::string>{"start", "each0", "each2", "end"}));
}

TEST(ArmatureReader, BoneLinksNeverDangleOrCycle) {
    // The parents of a, b and c form a ring (a to c, c to b, b to a), d names a bone that does not
    // exist, and e is its own parent. Only f has a usable link as written.
    const std::string bones = R"({"name": "a", "parent": "c", "z": 1}, {"name": "b", "parent": "a", "z": -1},
        {"name": "c", "parent": "b", "z": 1}, {"name": "d", "parent": "nobody"}, {"name": "e", "parent": "e"},
        {"name": "f", "parent": "d"})";
    engine::testing::LogCapture logs;
    ArmatureFileData file = parse(armatureFile(bones, ""));
    const ArmatureData& a = *file.armatures[0];
    EXPECT_TRUE(logs.contains("bone \"d\": unknown parent \"nobody\"; made a root"));
    EXPECT_TRUE(logs.contains("bone \"e\": parent cycle"));
    EXPECT_EQ(logs.count("parent cycle"), 2u) << "one cut for a-b-c, one for e";
    for (std::size_t i = 0; i < a.bones.size(); ++i) {
        int at = a.bones[i].parentIndex;
        // Follows the parents up to a root. The step limit turns a remaining cycle into a failed
        // assertion instead of an endless loop, since a sound chain cannot be longer than the
        // number of bones.
        for (std::size_t steps = 0; at >= 0; ++steps) {
            ASSERT_LE(steps, a.bones.size()) << a.bones[i].name;
            at = a.bones[static_cast<std::size_t>(at)].parentIndex;
        }
        // A cut link must be cleared in both forms, so that the name does not still point to a
        // parent the index has dropped.
        if (a.bones[i].parentIndex < 0) {
            EXPECT_EQ(a.bones[i].parent, "");
        }
    }
    // Making d a root leaves its child alone: f still points to index 3.
    EXPECT_EQ(a.bones[5].parentIndex, 3);
    // The z values are 1, -1, 1, 0, 0, 0 for a to f. So b comes first, then d, e and f in file
    // order, then a and c.
    EXPECT_EQ(a.drawOrder, (std::vector<int>{1, 3, 4, 5, 0, 2})) << "by z, then file order";
}

TEST(ArmatureReader, FilesThatAreNotArmaturesFailNamingTheFile) {
    // The deep case pins down the exact limit. The text before the first bracket is 43 characters
    // long and the outer object is level 1, so the 512th bracket would open level 513. It sits at
    // offset 43 + 511 = 554, the place the message names.
    struct Case {
        std::string text;
        const char* log;
    } cases[] = {
        {"", "not JSON"},
        {R"({"format": "engine-armature", )", "not JSON"},
        {std::string(100000, '['), "not JSON"},
        {R"({"format": "engine-armature", "armatures": )" + std::string(1000000, '[') + std::string(1000000, ']') +
             "}",
         "not JSON: nested deeper than 512 levels at offset 554"},
        {"[]", "not an armature file"},
        {R"({"armatures": []})", "not an armature file"},
        {R"({"format": "engine-layout", "armatures": []})", "not an armature file"},
        {R"({"format": "engine-armature", "version": 2, "armatures": []})", "version 2 not supported"},
    };
    for (const auto& c : cases) {
        // Shortened because some texts hold up to two million brackets and would swamp the failure
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        engine::testing::LogCapture logs;
        ArmatureFileData file = parse(c.text, false);
        EXPECT_TRUE(file.armatures.empty());
        // The file prefix and the message are joined into one fragment, so both must stand in the
        // same record.
        EXPECT_TRUE(logs.contains(std::string("armature ani/test.json: ") + c.log))
            << (logs.lines().empty() ? "" : logs.lines().front());
    }

    // A valid header with bad list entries is still a success: each bad entry is logged and left
    // out. Of three atlases only the first is a usable name, and of three armatures one is
    // nameless and two share a name, so one remains. The header also shows that the version may be
    // absent.
    engine::testing::LogCapture logs;
    ArmatureFileData file =
        parse(R"({"format": "engine-armature", "atlases": ["a.plist", 3, ""], "armatures": [{"name": ""}, {"name": "x"}, {"name": "x"}]})");
    EXPECT_EQ(file.atlases, std::vector<std::string>{"a.plist"});
    ASSERT_EQ(file.armatures.size(), 1u);
    EXPECT_TRUE(logs.contains("/atlases/1: expected a file name"));
    EXPECT_TRUE(logs.contains("/armatures/0: armature without a name"));
    EXPECT_TRUE(logs.contains("armature \"x\" defined twice"));
}
