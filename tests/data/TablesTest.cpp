/*
 * Checks how the static tables are read from JSON: layouts, backgrounds, roles, items, monsters,
 * audio, particles and animations. Those tests use local table objects and literal rows, then
 * compare single fields, list positions, repeated ids and failed lookups. The ConfigTest cases use
 * the shared objects instead: a configuration file names the table files, KVConfigTbl keeps the
 * names, and LoadGame opens the tables from them.
 */
#include "DataTestSupport.h"

#include "KVData/KVConfigManager.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"

namespace {

class TablesTest : public DataTest {};

TEST_F(TablesTest, LayoutBackgroundAndHeroineTables) {
    // ID 7 appears twice: the later row replaces the earlier one, so three rows make two entries.
    KVStaticUITbl ui;
    ASSERT_TRUE(ui.Load(WriteFile("ui.json", R"([
        {"ID": 7, "Name": "play_menu", "File": "old.json"},
        {"ID": 2, "Name": "loading", "File": "layout_loading.json"},
        {"ID": 7, "Name": "play_menu", "File": "layout_play_menu.json"}])")));
    ASSERT_NE(ui.static_ui(kLayoutGameMenu), nullptr);
    EXPECT_EQ(ui.static_ui(kLayoutGameMenu)->ui_file(), "layout_play_menu.json");
    EXPECT_EQ(ui.static_ui(kLayoutLoading)->ui_file(), "layout_loading.json");
    EXPECT_EQ(ui.static_ui(kLayoutLogo), nullptr);
    EXPECT_EQ(ui.static_ui_tbl().size(), 2u);

    KVStaticUIBackgroundTbl bg;
    // The key "BackgroundFlie" has to be spelled this way, since the table reads the file name
    // from it.
    ASSERT_TRUE(bg.Load(WriteFile("bg.json", R"([{"ID": 3, "Name": "spa", "BackgroundFlie": "bg_spa.png"}])")));
    EXPECT_EQ(bg.static_ui_background(kUIBackgroundSpa)->bg_file(), "bg_spa.png");
    EXPECT_EQ(bg.static_ui_background(kUIBackgroundNone), nullptr);

    KVStaticRoleTbl roles;
    // "Res" is read by position: the body is the first entry (11) and the eye bags the fifth (15).
    // As with items, "Lock" 0 means locked and 1 means free.
    ASSERT_TRUE(roles.Load(WriteFile("role.json", R"([
        {"ID": 1, "Name": "one", "Lock": 0, "Res": "{11,12,13,14,15,16}"},
        {"ID": 2, "Name": "two", "Lock": 1, "Res": "{1,2,3}"}])")));
    StaticRole* one = roles.static_role(1);
    StaticRole* two = roles.static_role(2);
    ASSERT_TRUE(one && two);
    EXPECT_TRUE(one->is_lock());
    EXPECT_FALSE(two->is_lock());
    EXPECT_EQ(one->res_id(kRoleResEyeBags), 15);
    EXPECT_EQ(one->res_id(kRoleResBody), 11);
    logs().clear();
    // Value 6 is past a full list of six entries, just as closed eyes are past the second role's
    // three. Both lookups give -1 and log one line, hence the count of 2.
    EXPECT_EQ(one->res_id(static_cast<ERoleRes>(6)), -1);
    EXPECT_EQ(two->res_id(kRoleResClosedEyes), -1);  // past a short list
    EXPECT_EQ(logs().count("Classes/KVData/KVStaticRoleTbl function:res_id"), 2u);
}

TEST_F(TablesTest, ItemRowAndMoveRangeWidening) {
    // Set before the load, because empty move ranges widen to this size; the expected rectangles
    // below use 640 and 1138.
    engine::Director::getInstance()->view()->setDesignResolutionSize(640, 1138);
    KVStaticItemTbl items;
    ASSERT_TRUE(items.Load(WriteFile("items.json", R"([
      {"ClassID": 12, "Name": "Qudou", "Target": "{52,53}", "Lock": 0, "ConfigPos": "{3,4}",
       "Trigger": "{50,95,20,20}", "MoveRange": "{0,0,0,0}", "MenuIcon": "", "IconResID": "{25,26}",
       "SoundID": "{-1,39,40,-1}", "AniID": "{0,0,103,0}", "RoleAniType": 2, "HitProcessID": 7,
       "HitProcessParm": "{0.5,2}", "HandleEvents": "[{4}.{10}.{66,1}]", "DefalutIconIndex": 1},
      {"ClassID": 13, "Name": "a", "Target": "{}", "Lock": 1, "ConfigPos": "{0,0}", "Trigger": "{0,0,10,10}",
       "MoveRange": "{10,20,0,0}", "MenuIcon": "", "IconResID": "{}", "SoundID": "{-1,-1,-1,-1}",
       "AniID": "{0,0,0,0}", "RoleAniType": 0, "HitProcessID": 0, "HitProcessParm": "{}", "HandleEvents": "[]",
       "DefalutIconIndex": -1},
      {"ClassID": 14, "Name": "b", "Target": "{}", "Lock": 1, "ConfigPos": "{0,0}", "Trigger": "{0,0,10,10}",
       "MoveRange": "{-50,0,50,0}", "MenuIcon": "", "IconResID": "{}", "SoundID": "{-1,-1,-1,-1}",
       "AniID": "{0,0,0,0}", "RoleAniType": 0, "HitProcessID": 0, "HitProcessParm": "{}", "HandleEvents": "[]",
       "DefalutIconIndex": -1},
      {"ClassID": 15, "Name": "c", "Target": "{}", "Lock": 1, "ConfigPos": "{0,0}", "Trigger": "{0,0,10,10}",
       "MoveRange": "{0,100,0,300}", "MenuIcon": "", "IconResID": "{}", "SoundID": "{-1,-1,-1,-1}",
       "AniID": "{0,0,0,0}", "RoleAniType": 0, "HitProcessID": 0, "HitProcessParm": "{}", "HandleEvents": "[]",
       "DefalutIconIndex": -1},
      {"ClassID": 13, "Name": "later", "Target": "{5}", "Lock": 1, "ConfigPos": "{0,0}", "Trigger": "{0,0,10,10}",
       "MoveRange": "{10,20,0,0}", "MenuIcon": "", "IconResID": "{}", "SoundID": "{-1,-1,-1,-1}",
       "AniID": "{0,0,0,0}", "RoleAniType": 0, "HitProcessID": 0, "HitProcessParm": "{}", "HandleEvents": "[]",
       "DefalutIconIndex": -1}])")));
    // Lines starting with "table " are the tables' own complaints about their input. None may
    // appear here, even though class id 13 is listed twice.
    for (const std::string& line : logs().lines()) {
        if (line.rfind("table ", 0) == 0) ADD_FAILURE() << line;
    }

    StaticItem* item = items.static_item(12);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->cls_id(), 12);
    EXPECT_TRUE(item->is_lock());  // "Lock" 0: subject to unlocking
    EXPECT_EQ(item->target_size(), 2);
    EXPECT_EQ(item->target_cls_id(0), 52);
    EXPECT_EQ(item->config_pos(), engine::Vec2(3, 4));
    EXPECT_EQ(item->trigger_range(), engine::Rect(50, 95, 20, 20));
    // The row has {0,0,0,0}: x plus width and y plus height are both 0, so both sides widen to the
    // full 640 by 1138.
    EXPECT_EQ(item->move_range(), engine::Rect(0, 0, 640, 1138));
    EXPECT_EQ(item->icon_res_ids(), (std::vector<int>{25, 26}));
    // Sounds and animations are picked by position. The trigger entry is the third in both lists:
    // 40 in {-1,39,40,-1} and 103 in {0,0,103,0}.
    EXPECT_EQ(item->sound_id(kItemSoundTrigger), 40);
    EXPECT_EQ(item->ani_id(kItemAniTrigger), 103);
    EXPECT_EQ(item->hit_process_id(), kHitProcessItemTip);
    EXPECT_EQ(item->hit_process_parms(), (std::vector<float>{0.5f, 2.0f}));
    EXPECT_TRUE(item->ExistEventId(kItemEventBlockedBy));
    // Events are groups in braces separated by dots, and the first number of a group is the event
    // id. Parameter positions count from there, so kProcessParm1 in {66,1} is the 1 after the id.
    EXPECT_EQ(item->GetEventParm(kItemEventBlockedBy, kProcessParm1), 1);
    EXPECT_EQ(item->default_icon_res_index(), 1);

    // Only a side whose origin and size add up to 0 widens to the visible size.
    EXPECT_EQ(items.static_item(14)->move_range(), engine::Rect(-50, 0, 640, 1138));
    // Here x is 0 + 0, so the width becomes 640, while y is 100 + 300 = 400, so the height stays
    // 300. For row 14, -50 + 50 is also 0: the width widens, but the origin stays at -50.
    EXPECT_EQ(items.static_item(15)->move_range(), engine::Rect(0, 100, 640, 300));
    // A repeated class id: the later row is the record.
    EXPECT_EQ(items.static_item(13)->target_size(), 1);
    // 10 + 0 and 20 + 0 are not 0, so neither side widens and the range keeps its zero size.
    EXPECT_EQ(items.static_item(13)->move_range(), engine::Rect(10, 20, 0, 0));
    EXPECT_FALSE(items.static_item(13)->is_lock());
    EXPECT_EQ(items.static_item(16), nullptr);
    EXPECT_EQ(items.GetOneIconRes(true), nullptr);
    EXPECT_EQ(items.GetOneIconRes(false), nullptr);
}

TEST_F(TablesTest, TargetRow) {
    KVStaticMonsterTbl monsters;
    ASSERT_TRUE(monsters.Load(WriteFile("monsters.json", R"([
      {"ClassID": 3, "Name": "Drop3", "ActionProcessID": 2, "ActionProcessParm": "{0,200,380,12,90,2}",
       "HitProcessParm": "{2.9,1,57}", "AniID": "{0,0,213,0}", "EventsParm": "[{12,11}.{7}.{23,3}]",
       "SoundID": "{-1,62}"}])")));
    StaticMonster* m = monsters.static_monster(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->action_process_id(), kActionMoveCircle);
    EXPECT_EQ(m->action_process_parms().size(), 6u);
    EXPECT_TRUE(m->action_process_parm_exist(kProcessParm3));
    // Parameter constants count from zero: kProcessParm3 is the fourth number of
    // {0,200,380,12,90,2}, which is 12.
    EXPECT_FLOAT_EQ(m->action_process_parm(kProcessParm3), 12.0f);
    // The hit count is the first hit parameter cut down to a whole number: 2.9 gives 2, not 3.
    EXPECT_EQ(m->trigger_num(), 2);
    // Position 2 of {2.9,1,57}, counted from zero.
    EXPECT_FLOAT_EQ(m->hit_process_parm(kProcessParm2), 57.0f);
    EXPECT_EQ(m->ani_ids(), (std::vector<int>{0, 0, 213, 0}));
    // In the group {23,3} position 0 is the event id and position 1 the value 3.
    EXPECT_EQ(m->GetEventParm(kMonsterEventAutoHit, kProcessParm1), 3);
    EXPECT_EQ(m->sound_id(kMonsterSoundAppear), 62);
    EXPECT_EQ(monsters.static_monster(4), nullptr);
}

TEST_F(TablesTest, AudioParticleAndAnimationTables) {
    KVAudioTbl audio;
    ASSERT_TRUE(audio.Load(WriteFile("audio.json", R"([
      {"ID": 14, "Name": "music_home", "File": "tone", "PlayType": 0, "Loop": 1},
      {"ID": 32, "Name": "water", "File": "tone", "PlayType": 1, "Loop": 0},
      {"ID": 1, "Name": "click", "File": "click", "PlayType": 1, "Loop": 1},
      {"ID": 2, "Name": "odd", "File": "odd", "PlayType": 2, "Loop": 7},
      {"ID": 1, "Name": "click", "File": "click2", "PlayType": 1, "Loop": 1}])")));
    ASSERT_TRUE(audio.audio(14) && audio.audio(32) && audio.audio(2));
    // The "File" column holds a bare name; the folder and the extension are added when the full
    // path is built.
    EXPECT_EQ(audio.audio(14)->GetFullFilePath(), "sound/android/tone.ogg");
    // Two audio ids may share one file and still differ in play type and looping.
    EXPECT_EQ(audio.audio(32)->GetFullFilePath(), audio.audio(14)->GetFullFilePath());
    EXPECT_EQ(audio.audio(14)->play_type(), kAudioPlayMusic);
    // "Loop" 0 means that the sound repeats; the 7 in row 2 does not.
    EXPECT_TRUE(audio.audio(32)->is_loop());
    EXPECT_FALSE(audio.audio(2)->is_loop());
    // A play type outside the named values is kept as the number in the file, so code that
    // switches on it has to expect unknown values.
    EXPECT_EQ(static_cast<int>(audio.audio(2)->play_type()), 2);
    // ID 1 is listed twice, and the later file name is the one kept.
    EXPECT_EQ(audio.audio(1)->GetFullFilePath(), "sound/android/click2.ogg");
    EXPECT_EQ(audio.audio(99), nullptr);

    KVParticleTbl particles;
    ASSERT_TRUE(particles.Load(WriteFile("particle.json", R"([
      {"ID": 1, "Name": "btn_effect", "ResFilePath": "particle/btn_effect.plist"},
      {"ID": 4, "Name": "unlock_message", "ResFilePath": "particle/unlock_message.plist"}])")));
    ASSERT_NE(particles.particle(kParticleBtnEffect), nullptr);
    EXPECT_EQ(particles.particle(kParticleBtnEffect)->name(), "btn_effect");
    EXPECT_EQ(particles.particle(kParticleUnlockMessage)->res_file(), "particle/unlock_message.plist");
    EXPECT_EQ(particles.particle(kParticleUnlock), nullptr);
    // Cleared after the failed lookup above, so that the count covers only the lookup of id 0.
    logs().clear();
    EXPECT_EQ(particles.particle(0), nullptr);
    EXPECT_EQ(logs().count("Classes/KVData/KVParticleTbl function:particle"), 1u);

    KVAniTbl anis;
    // This table takes its key from "AniID", where the audio and particle tables use "ID".
    ASSERT_TRUE(anis.Load(WriteFile("ani.json", R"([
      {"AniID": 298, "Name": "hit", "AniFilePath": "ani/GameAnimation/hit_effect.json", "AniFileName": "hit_effect",
       "AniName": "burst"}])")));
    ASSERT_NE(anis.ani(kAniHitEffect), nullptr);
    EXPECT_EQ(anis.ani(kAniHitEffect)->id(), 298);
    EXPECT_EQ(anis.ani(kAniHitEffect)->ani_file_path(), "ani/GameAnimation/hit_effect.json");
    EXPECT_EQ(anis.ani(kAniHitEffect)->ani_file_name(), "hit_effect");
    EXPECT_EQ(anis.ani(kAniHitEffect)->ani_name(), "burst");
    anis.RemoveAllAniFiles();
    // Clear empties the rows, so the same id gives null afterwards.
    anis.Clear();
    EXPECT_EQ(anis.ani(kAniHitEffect), nullptr);
}

// Loads keep what an earlier load put in; a root that is no array adds nothing.
TEST_F(TablesTest, RootThatIsNoArrayAddsNothing) {
    KVAudioTbl audio;
    ASSERT_TRUE(audio.Load(WriteFile("a.json", R"([{"ID": 1, "Name": "c", "File": "c", "PlayType": 1, "Loop": 1}])")));
    // Load returns true even though nothing was added. The problem shows only in the log and in
    // lookups that give null.
    EXPECT_TRUE(audio.Load(WriteFile("b.json", R"({"ID": 2})")));
    EXPECT_NE(audio.audio(1), nullptr);
    EXPECT_EQ(audio.audio(2), nullptr);
    // The document is the one parsed last, while the rows still come from the first load; the two
    // need not match.
    EXPECT_EQ(audio.document().IsObject(), true);
    EXPECT_TRUE(logs().contains("root is not an array"));
    // A missing file also returns true and leaves a null document, so the return value does not
    // tell a caller whether rows were read.
    EXPECT_TRUE(audio.Load("no/such/file.json"));
    EXPECT_TRUE(audio.document().IsNull());
}

// Makes the test's writable folder the resource root, so that the configuration found under
// data/config.json is the one written by the test. The data folder is created here because
// WriteConfig puts its file inside it.
class ConfigTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(harness_->writableDir());
        engine::FileUtils::getInstance()->makeDirs(harness_->writableDir() + "data");
    }
    void WriteConfig(const std::string& text) { WriteFile("data/config.json", text); }
};

TEST_F(ConfigTest, ConfigurationShapes) {
    KVConfigTbl* config = KVConfigTbl::SharedConfigTbl();
    // An object at the root instead of an array: LoadConfig still succeeds, but no name is taken
    // over, not even the "Ani" entry that is there.
    WriteConfig(R"({"Ani": "ani.json"})");
    EXPECT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
    EXPECT_EQ(config->ani_tbl_file(), "");
    EXPECT_EQ(config->static_ui_tbl_file(), "");

    // Only the first element of the array is used, so "second" does not replace "a".
    WriteConfig(R"([{"Ani": "a", "StaticRole": "b", "StaticItem": "c", "StaticMonster": "d", "StaticUI": "e",
                     "StaticUIBackground": "f", "Particle": "g", "StaticIconRes": "h", "StaticGameRes": "i",
                     "Audio": "j", "Unlock": "k"},
                    {"Ani": "second"}])");
    // Loads the configuration table directly rather than through LoadConfig, so the made-up table
    // names are stored but not opened.
    EXPECT_TRUE(config->Load("data/config.json"));
    // Listed in the order of the keys above, with a different letter for each, so that two
    // mixed-up keys would show as swapped letters.
    const std::vector<std::string> paths = {
        config->ani_tbl_file(),           config->static_role_tbl_file(), config->static_item_tbl_file(),
        config->static_monster_tbl_file(), config->static_ui_tbl_file(),  config->static_ui_bg_tbl_file(),
        config->partical_tbl_file(),      config->icon_res_tbl_file(),    config->game_res_tbl_file(),
        config->audio_tbl_file(),         config->static_unlock_tbl_file()};
    EXPECT_EQ(paths, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}));
}

// The nine game tables load in a fixed order, and a missing file stops none of them.
TEST_F(ConfigTest, GameTablesLoadInOrder) {
    WriteConfig(R"([{"Ani": "t_ani.json", "StaticRole": "t_role.json", "StaticItem": "t_item.json",
                     "StaticMonster": "t_monster.json", "StaticUI": "t_ui.json", "StaticUIBackground": "t_bg.json",
                     "Particle": "t_particle.json", "StaticIconRes": "t_icon.json", "StaticGameRes": "t_game.json",
                     "Audio": "t_audio.json", "Unlock": "t_unlock.json"}])");
    // The particle table is the one file that exists; the others are left out on purpose, so that
    // their failed loads leave a trace in the log.
    WriteFile("t_particle.json", R"([{"ID": 2, "Name": "game_pass", "ResFilePath": "p.plist"}])");
    // LoadGame takes the file names from the shared configuration table, so that has to be filled
    // first.
    ASSERT_TRUE(KVConfigTbl::SharedConfigTbl()->Load("data/config.json"));
    logs().clear();
    EXPECT_TRUE(KVConfigManager::SharedConfigManager()->LoadGame());
    std::vector<std::string> order;
    for (const std::string& line : logs().lines()) {
        // Keeps the file name only: "table " is six characters long, and the name ends at the
        // first colon. From "table t_audio.json: ..." this takes "t_audio.json".
        if (line.rfind("table t_", 0) == 0) order.push_back(line.substr(6, line.find(':') - 6));
    }
    // Eight names for nine tables, because the particle file loads without complaint. The layout
    // and background files are missing as well but are not listed: LoadGame does not open them.
    EXPECT_EQ(order, (std::vector<std::string>{"t_audio.json", "t_icon.json", "t_game.json", "t_unlock.json",
                                               "t_ani.json", "t_item.json", "t_monster.json", "t_role.json"}));
    // The particle row is there although the other files are missing, so a failed table does not
    // end the sequence.
    EXPECT_NE(KVParticleTbl::SharedParticalTbl()->particle(kParticleGamePass), nullptr);
}

}  // namespace
