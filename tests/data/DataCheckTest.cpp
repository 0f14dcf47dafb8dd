/*
 * Runs the data checker on the resource root as it stands and on temporary copies of its tables
 * that are damaged on purpose. The first test expects no error and no warning, so the mutation
 * tests can put a new finding down to the damage they did. Those share a fixture that copies the
 * data folder, lets the test edit files on disk, and then calls Run, which checks whatever is
 * there at that moment. Each expected finding is matched by its id and a piece of its text. An
 * edit has to be written and closed before Run, and undone before the next case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "DataCheck.h"

namespace {

namespace fs = std::filesystem;

// File kinds not authored yet: none, the whole pack is checked strictly.
const std::set<std::string> kNotYetAuthored = {};
// Every media kind: the mutation cases copy only the tables.
const std::set<std::string> kMediaKinds = {"layout",   "background", "picture", "atlas", "frame",
                                           "armature", "particle",   "shader",  "sound", "minigame"};

// Binary mode keeps line endings as they are, which matters because the text read here is later
// written back to restore the file. A file that can't be opened gives an empty string, so the
// search for the text to replace then fails and is reported.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Warnings fail this test just as errors do. Each finding becomes its own non-fatal failure, so
// one run lists all of them instead of stopping at the first.
TEST(DataCheckTest, SamplePackPassesTheDataCheck) {
    datacheck::Options options;
    options.root = GAME_RESOURCES;
    options.pending = kNotYetAuthored;
    datacheck::Report report = datacheck::Check(options);
    for (const std::string& line : report.Lines(datacheck::Severity::Error)) ADD_FAILURE() << line;
    for (const std::string& line : report.Lines(datacheck::Severity::Warning)) ADD_FAILURE() << line;

    // What stays to be authored, by kind: listed, not failed.
    std::map<std::string, int> pending;
    for (const datacheck::Finding& f : report.findings) {
        if (f.severity != datacheck::Severity::Pending) continue;
        // The kind is cut out of the finding's own wording. For text starting with: names layout
        // file "x", the marker is found at 12, and substr(6, 6) skips "names " and yields
        // "layout". F4 findings skip this parsing and are counted under "frame". A change to the
        // wording of the finding changes these keys.
        std::size_t at = f.what.find(" file \"");
        pending[f.id == "F4" ? "frame" : f.what.substr(6, at - 6)]++;
    }
    std::cout << "not yet authored:";
    for (const auto& p : pending) std::cout << " " << p.first << " " << p.second;
    std::cout << "\n";
    // Tables may not be left for later: a missing table counted as pending fails here even though
    // other kinds would only be listed.
    EXPECT_EQ(pending.count("table"), 0u);
}

// Every test gets its own folder and its own copy, so damage in one can't reach another. Only the
// data folder is copied, which leaves the media files absent; Run's default pending set exists to
// keep those absences from counting as errors.
class DataCheckMutationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal. If it fails, the assertion leaves SetUp before
        // anything is copied.
        char tmpl[] = "/tmp/velmora-datacheck-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::copy(fs::path(GAME_RESOURCES) / "data", root_ / "data", fs::copy_options::recursive);
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown; a leftover
        // folder doesn't fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Nothing is kept between calls: options are built anew and the folder is checked again, so a
    // report describes the files as they were at that call. Take a new report after each edit.
    datacheck::Report Run(std::set<std::string> pending = kMediaKinds) {
        datacheck::Options options;
        options.root = root_.string();
        options.pending = std::move(pending);
        return datacheck::Check(options);
    }
    fs::path root_;
};

// One change to a copy of the sample pack per case; the check names it.
TEST_F(DataCheckMutationTest, EachFailureIsNamed) {
    // Only the first occurrence of "from" is replaced, so it has to be long enough to pick out the
    // intended row. The fragment often includes the row number and ClassID, which proves that the
    // finding points at the right place and not merely that the rule fired.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* id;
        const char* fragment;
    };
    // One edit can break two rules and then appears twice with different ids. Changing ClassID 63
    // to 62 both repeats an identity (S4) and leaves row 63 missing (R4). The fragments quote
    // values from the pack, so adding rows, icons or items there can require changes here: icon
    // 170 works as a bad value only while the pack has no such icon.
    const Case cases[] = {
        {"config.json", R"("Unlock": "unlock.json")", R"("Unlock": 5)", "C2", "element 0 Unlock: missing or not a string"},
        {"config.json", "[\n  {", "[5,\n  {", "C1", "must be an array whose element 0 is an object"},
        {"static_item.json", R"("Target": "{8,9,10,)", R"("Target": "{0,8,9,10,)", "X1",
         "static_item.json row 0 (ClassID 1) Target: entry 0 is not a target ClassID 1-101"},
        {"static_item.json", R"("IconResID": "{1,2,3,4,5,6,7,8,9,10,11,12}")",
         R"("IconResID": "{1,2,3,4,5,6,7,8,9,10,11,170}")", "X2", "icon 170 is not an icon resource"},
        {"static_item.json", R"({"ClassID": 63, )", R"({"ClassID": 62, )", "S4", "ClassID: repeats an identity"},
        {"static_item.json", R"({"ClassID": 63, )", R"({"ClassID": 62, )", "R4", "ClassID: row 63 is missing"},
        {"static_item.json", R"("Lock": 1, )", R"("Lock": "1", )", "S3", "static_item.json row 0 Lock: must be a JSON integer"},
        {"static_item.json", R"("HandleEvents": "[{5}.{9}]")", R"("HandleEvents": "[{5}.{ 9}]")", "S5",
         "static_item.json row 1 HandleEvents: \"[{5}.{ 9}]\": element \" 9\" is not an integer"},
        {"static_item.json", R"("SoundID": "{30,-1,-1,31}")", R"("SoundID": "{30,-1,-1}")", "S7", "SoundID: holds 3 slots, needs 4"},
        {"static_item.json", R"("SoundID": "{30,-1,-1,31}")", R"("SoundID": "{30,-1,-1,32}")", "X4",
         "looping sound 32 outside the touch slot"},
        {"static_item.json", R"("HandleEvents": "[{56}]")", R"("HandleEvents": "[{56}.{99}]")", "X6", "99 is not an item row id"},
        {"static_item.json", R"("HandleEvents": "[{60,46,0}]")", R"("HandleEvents": "[{60,45,0}]")", "X7",
         "row 60 names target 45, which has no board"},
        {"static_item.json", R"("[{4}.{10}.{53}.{55}.{66,1}]")", R"("[{4}.{53}.{55}.{66,1}]")", "X9",
         "(ClassID 12) HandleEvents: row 4 without 10, 8, 9 or 57"},
        {"static_item.json", R"("HandleEvents": "[{5}.{57}]")", R"("HandleEvents": "[{5}.{57}.{71}]")", "X14",
         "(ClassID 13) HandleEvents: row 71 on an item"},
        {"static_monster.json", R"("Name": "EyePatchRight", "ActionProcessID": 0, "ActionProcessParm": "{}", "HitProcessParm": "{1,1}")",
         R"("Name": "EyePatchRight", "ActionProcessID": 0, "ActionProcessParm": "{}", "HitProcessParm": "{1,1,67}")", "X16",
         "the chain of hit stops loops"},
        {"static_monster.json", R"("[{11}.{20,0,101,102}.{26,80,100}.{26,180,100}.{26,280,100}]")",
         R"("[{11}.{20,0,101,102}]")", "X21", "(ClassID 46) EventsParm: a painted target needs a pass area"},
        {"static_monster.json", R"("AniID": "{205,0,0,0}")", R"("AniID": "{205,206,0,0}")", "X22",
         "(ClassID 47) AniID: a target waiting to appear must have no idle animation"},
        {"static_monster.json", R"("[{12,5}.{6,7,451}]")", R"("[{12,6}.{6,7,451}]")", "X23",
         "row 12 names item 6, whose \"Target\" list lacks this target"},
        {"static_monster.json", R"("[{24,87}]")", R"("[{24,89}]")", "X24", "(ClassID 89) EventsParm: row 24 copies the target itself"},
        {"static_monster.json",
         R"("Name": "MakeoverEarrings", "ActionProcessID": 0, "ActionProcessParm": "{}", "HitProcessParm": "{1,0}", "AniID": "{0,0,0,0}", "EventsParm": "[{11}]")",
         R"("Name": "MakeoverEarrings", "ActionProcessID": 0, "ActionProcessParm": "{}", "HitProcessParm": "{1,0}", "AniID": "{0,0,0,0}", "EventsParm": "[]")",
         "X26", "(ClassID 85) EventsParm: may wear no variant of item 50"},
        {"static_role.json", R"("Res": "{1,2,3,4,5,6}")", R"("Res": "{1,2,3,4,5,7}")", "X28", "game resource 7 does not exist"},
        {"static_icon_res.json", R"("Map": "{205,205}", "UnlockID": 3})", R"("Map": "{205,205}", "UnlockID": 9})", "X29",
         "(ID 5) UnlockID: rule 9 does not exist"},
        {"static_icon_res.json", R"({"ID": 169, )", R"({"ID": 170, )", "R7", "ID: row 169 is missing"},
        {"unlock.json", R"("WeightConsume": 30)", R"("WeightConsume": 0)", "X31", "must be above 0"},
        {"audio.json", R"("File": "music_home", "PlayType": 0)", R"("File": "music_home", "PlayType": 1)", "X32",
         "(ID 14) PlayType: music must have PlayType 0"},
        {"particle.json", R"("Name": "unlock_message")", R"("Name": "unlock")", "X33", "(ID 4) Name: repeats the name of row 3"},
        {"ani.json", R"("AniFilePath": "ani/GameAnimation/room_select.json", "AniFileName": "room_select", "AniName": "rest")",
         R"("AniFilePath": "ani/GameAnimation/sparkle.json", "AniFileName": "room_select", "AniName": "rest")", "X34",
         "(AniID 19) AniFilePath: must play on the armature of row 4"},
        {"static_game_res.json", "[", "{", "F2", "static_game_res.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.fragment);
        fs::path file = root_ / "data" / c.file;
        const std::string pristine = ReadText(file);
        std::string text = pristine;
        std::size_t at = text.find(c.from);
        // Reports that the pack has drifted away from this case. The continue is needed because
        // replace would throw on npos; the file hasn't been written yet, so there is nothing to
        // restore.
        if (at == std::string::npos) {
            ADD_FAILURE() << "the pack no longer holds " << c.from;
            continue;
        }
        text.replace(at, std::string(c.from).size(), c.to);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Run reads it. A named stream would still hold the text in its buffer.
        std::ofstream(file, std::ios::binary) << text;
        datacheck::Report report = Run();
        EXPECT_TRUE(report.Has(c.id, c.fragment));
        // Makes sure the damage counts as an error or a warning, as a finding that is merely
        // pending would not fail the pack.
        EXPECT_GT(report.Count(datacheck::Severity::Error) + report.Count(datacheck::Severity::Warning), 0u);
        // On a miss, prints the errors that did come up, so the log shows whether the wording
        // changed or another rule caught the edit.
        if (!report.Has(c.id, c.fragment)) {
            for (const std::string& line : report.Lines(datacheck::Severity::Error)) std::cout << "  " << line << "\n";
        }
        // Undoes the edit so that the next case starts from an intact pack and damage doesn't pile
        // up.
        std::ofstream(file, std::ios::binary) << pristine;
    }
    // Confirms that every restore worked and that an untouched copy has no errors, so the errors
    // seen above came from the edits.
    EXPECT_EQ(Run().Count(datacheck::Severity::Error), 0u);
}

// Files: a kind not listed as pending fails; a bare name found twice along the
// search paths shadows; a sound must be Ogg; a table file must exist.
TEST_F(DataCheckMutationTest, FileFindings) {
    std::set<std::string> strict = kMediaKinds;
    strict.erase("layout");
    datacheck::Report report = Run(strict);
    EXPECT_TRUE(report.Has("F1", "static_ui.json row 0 (ID 1) File: names layout file \"layout_logo.json\", which does not exist"));
    // An untouched copy has no errors while all media kinds are pending, so these 11 come from no
    // longer excusing layouts. The number follows the sample pack and changes when its layout
    // references do.
    EXPECT_EQ(report.Count(datacheck::Severity::Error), 11u);

    // Five separate kinds of damage are prepared before a single Run, so this also shows that one
    // finding doesn't hide the others. The copied ani.json gives the same bare name a second home
    // beside the one in data.
    fs::create_directories(root_ / "ui");
    fs::copy_file(root_ / "data" / "ani.json", root_ / "ui" / "ani.json");
    fs::create_directories(root_ / "sound" / "android");
    // An Ogg file starts with the bytes OggS; this one has the right extension but a RIFF header,
    // so only a look at the content can tell.
    std::ofstream(root_ / "sound" / "android" / "click.ogg") << "RIFF....WAVE";
    fs::remove(root_ / "data" / "unlock.json");
    std::ofstream(root_ / "data" / "notes.txt") << "stray";
    report = Run();
    EXPECT_TRUE(report.Has("F3", "\"ani.json\" resolves to 2 files"));
    EXPECT_TRUE(report.Has("F6", "sound/android/click.ogg: does not start with the Ogg signature"));
    EXPECT_TRUE(report.Has("F1", "config.json element 0 Unlock: names table file \"unlock.json\", which does not exist"));
    EXPECT_TRUE(report.Has("F7", "data/notes.txt: nothing names this file"));
    EXPECT_FALSE(report.Has("X29", "does not exist"));  // no rule table: its rules are not reported one by one
}


// Checks that read armature and atlas files run once those files exist.
TEST_F(DataCheckMutationTest, MediaFindings) {
    // Creates the parent folders first, since the fixture copied only the data folder and an
    // ofstream doesn't create directories.
    auto write = [&](const std::string& rel, const std::string& text) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    };
    // Two gaps are built in. The squeeze movement has an end event but no "monster_hit_each",
    // which gives M2, and Layer6 displays role1_pimple.png but not role2_pimple.png, which gives
    // X25.
    write("ani/MonsterAnimation/monster_dou.json", R"({"format": "engine-armature", "version": 1, "atlases": [],
      "armatures": [{"name": "monster_dou",
        "bones": [{"name": "Layer6", "displays": [{"name": "role1_pimple.png", "kind": "frame"}]}],
        "movements": [{"name": "squeeze", "frames": 20, "loop": false,
                       "events": [{"frame": 19, "bone": "Layer6", "name": "monster_hit_end"}]}]}]})");
    // The only bone is Layer1, so the Layer30 that the item needs is missing (X9), and pinch loops
    // although it is used as a movement that must end (M4).
    write("ani/ItemAnimation/item_xiumei.json", R"({"format": "engine-armature", "version": 1,
      "armatures": [{"name": "item_xiumei", "bones": [{"name": "Layer1", "displays": []}],
        "movements": [{"name": "pinch", "frames": 10, "loop": true}]}]})");
    // Has "select" but no "rest", which is the movement M1 is expected to name.
    write("ani/GameAnimation/room_select.json", R"({"format": "engine-armature", "version": 1,
      "armatures": [{"name": "room_select", "bones": [], "movements": [{"name": "select", "frames": 30}]}]})");
    const std::string atlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict><key>icon_001.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>t.png</string></dict>
</dict></plist>)";
    // The same text goes into both atlases, so icon_001.png is defined twice. The finding is
    // expected on ui_part_1 and names ui_part_0 as the other holder.
    write("ui/ui_part_0.plist", atlas);
    write("ui/ui_part_1.plist", atlas);

    datacheck::Report report = Run();
    EXPECT_TRUE(report.Has("M2", "(ClassID 52) slot 3 AniID: hit movement \"squeeze\" needs 1 \"monster_hit_each\""));
    EXPECT_TRUE(report.Has("X25", "(ClassID 52) AniID: bone \"Layer6\" has no display \"role2_pimple.png\""));
    // The counterpart of the check above: a picture the bone does display must not be reported, so
    // X25 can't simply fire for every role.
    EXPECT_FALSE(report.Has("X25", "no display \"role1_pimple.png\""));
    EXPECT_TRUE(report.Has("X9", "(ClassID 19) AniID: the item's armature has no bone \"Layer30\""));
    EXPECT_TRUE(report.Has("M4", "(ClassID 19) slot 1 AniID: play, trigger and release movements must not loop"));
    EXPECT_TRUE(report.Has("M1", "ani/GameAnimation/room_select.json armature room_select: has no movement \"rest\""));
    EXPECT_TRUE(report.Has("F4", "ui/ui_part_1.plist frame icon_001.png: also in \"ui/ui_part_0.plist\""));
    // The test never writes the texture that both atlases name, and either finding about that
    // picture is accepted.
    EXPECT_TRUE(report.Has("F2", "ui/t.png: is not a PNG picture") || report.Has("F1", "\"ui/t.png\""));
}

}  // namespace
