/*
 * Loads damaged table files and checks both what survives and exactly which lines are logged. Load
 * returns true in every case here, even when nothing could be read, so the log and the content of
 * the table are the only signs of trouble. The first test goes through small fixtures with missing
 * files, wrong roots and bad keys; the second writes huge, deeply nested texts and gives them to
 * each kind of table. The log has to be cleared before each load, because the expected lines are
 * compared per case.
 */
#include "DataTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

class MalformedTablesTest : public DataTest {
protected:
    // The table's own lines, in order (the file layer may add its own).
    Lines TableLines() {
        Lines out;
        for (const std::string& line : logs().lines()) {
            // rfind with position 0 can match only at the start, so this is a prefix test that
            // doesn't search the rest of the line.
            if (line.rfind("table ", 0) == 0) out.push_back(line);
        }
        return out;
    }
};

// Builds the expected line; rows count from 0. Bad("item_rows.json", 1, "ClassID") gives "table
// malformed/item_rows.json row 1: key ClassID missing or of the wrong type".
std::string Bad(const char* file, int row, const char* key) {
    return engine::format("table malformed/%s row %d: key %s missing or of the wrong type", file, row, key);
}

// Each fixture: the exact lines it gives, what still loads, and no crash.
TEST_F(MalformedTablesTest, EachFixtureLogsAndLoadsWhatItCan) {
    struct Case {
        const char* file;
        std::function<void(const std::string& path)> load_and_check;
        Lines lines;
    };
    // Two rules show in these cases. A row without a readable ClassID is dropped, while another
    // bad key costs only that field. In item_rows.json, rows 1, 2 and 4 are dropped, leaving two
    // items, 1 and 4. Item 4 keeps its place with neutral values: no targets, locked, and default
    // icon index -1. The order of the expected lines follows the rows and, within a row, the order
    // in which keys are read.
    const Case cases[] = {
        {"none.json",
         [](const std::string& p) {
             KVStaticItemTbl t;
             EXPECT_TRUE(t.Load(p));
             EXPECT_TRUE(t.static_items().empty());
         },
         {"table malformed/none.json: file missing or empty"}},
        {"empty.json",
         [](const std::string& p) {
             KVStaticMonsterTbl t;
             EXPECT_TRUE(t.Load(p));
             EXPECT_TRUE(t.static_monsters().empty());
         },
         {"table malformed/empty.json: file missing or empty"}},
        {"root_object.json",
         [](const std::string& p) {
             KVStaticItemTbl t;
             EXPECT_TRUE(t.Load(p));
             EXPECT_TRUE(t.static_items().empty());
         },
         {"table malformed/root_object.json: root is not an array"}},
        {"item_rows.json",
         [](const std::string& p) {
             KVStaticItemTbl t;
             EXPECT_TRUE(t.Load(p));
             EXPECT_EQ(t.static_items().size(), 2u);
             ASSERT_TRUE(t.static_item(1) && t.static_item(4));
             EXPECT_EQ(t.static_item(1)->target_size(), 2);
             EXPECT_TRUE(t.static_item(1)->ExistEventId(kItemEventHitComplete2ControlMove));
             StaticItem* four = t.static_item(4);
             EXPECT_TRUE(four->is_lock());
             EXPECT_EQ(four->target_size(), 0);
             EXPECT_EQ(four->default_icon_res_index(), -1);
         },
         {Bad("item_rows.json", 0, "Name"), Bad("item_rows.json", 1, "ClassID"), Bad("item_rows.json", 2, "ClassID"),
          Bad("item_rows.json", 3, "Target"), Bad("item_rows.json", 3, "Lock"),
          Bad("item_rows.json", 3, "DefalutIconIndex"), Bad("item_rows.json", 4, "ClassID")}},
        {"monster_rows.json",
         [](const std::string& p) {
             KVStaticMonsterTbl t;
             EXPECT_TRUE(t.Load(p));
             ASSERT_NE(t.static_monster(1), nullptr);
             EXPECT_EQ(t.static_monster(1)->trigger_num(), 0);
             EXPECT_EQ(t.static_monsters().size(), 1u);
         },
         {Bad("monster_rows.json", 0, "HitProcessParm"), Bad("monster_rows.json", 1, "ClassID")}},
        {"audio_rows.json",
         [](const std::string& p) {
             KVAudioTbl t;
             EXPECT_TRUE(t.Load(p));
             ASSERT_TRUE(t.audio(1) && t.audio(2));
             // A play type that cannot be read plays as neither music nor effect.
             EXPECT_NE(t.audio(1)->play_type(), kAudioPlayMusic);
             EXPECT_NE(t.audio(1)->play_type(), kAudioPlayEffect);
             EXPECT_FALSE(t.audio(2)->is_loop());
         },
         {Bad("audio_rows.json", 0, "PlayType"), Bad("audio_rows.json", 1, "Loop")}},
        {"unlock_rows.json",
         [](const std::string& p) {
             KVStaticUnlockTbl t;
             EXPECT_TRUE(t.Load(p));
             ASSERT_NE(t.static_unlock(2), nullptr);
             EXPECT_EQ(t.static_unlock(2)->weight_consume(), 0);
             EXPECT_EQ(t.static_unlock(2)->trigger_weight(), 50);
         },
         {Bad("unlock_rows.json", 0, "WeightConsume")}},
        {"config_bad_keys.json",
         [](const std::string& p) {
             KVConfigTbl t;
             EXPECT_TRUE(t.Load(p));
             // A bad key leaves its file name empty and doesn't stop the others: the item and
             // unlock names still load from the same object.
             EXPECT_EQ(t.ani_tbl_file(), "");
             EXPECT_EQ(t.audio_tbl_file(), "");
             EXPECT_EQ(t.static_item_tbl_file(), "static_item.json");
             EXPECT_EQ(t.static_unlock_tbl_file(), "unlock.json");
         },
         {Bad("config_bad_keys.json", 0, "Ani"), Bad("config_bad_keys.json", 0, "Audio")}},
        {"config_first_not_object.json",
         [](const std::string& p) {
             KVConfigTbl t;
             EXPECT_TRUE(t.Load(p));
             EXPECT_EQ(t.ani_tbl_file(), "");
         },
         {"table malformed/config_first_not_object.json row 0: not an object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        logs().clear();
        // The path is relative to the fixture root that DataTest sets up. An ASSERT inside a check
        // leaves only that lambda, so the log comparison and the remaining cases still run.
        c.load_and_check(std::string("malformed/") + c.file);
        // The whole list is compared, so an extra, missing or reordered table line fails as well.
        EXPECT_EQ(TableLines(), c.lines);
        // The lambda's table is gone by now; draining here keeps the pooled objects of one case
        // from staying around for the next.
        engine::PoolManager::drain();
    }

    // Text that is not JSON names the file and the parser's reason.
    logs().clear();
    KVStaticResTbl res;
    // This table reads two files. Both are bad in different ways, and two lines are expected,
    // which shows that the failure of the first doesn't keep the second from being read.
    EXPECT_TRUE(res.Load("malformed/truncated.json", "malformed/root_object.json"));
    Lines lines = TableLines();
    // Must be fatal, as the next lines index into the list.
    ASSERT_EQ(lines.size(), 2u);
    // Only the start is compared, since the parser's own reason follows the bracket.
    EXPECT_EQ(lines[0].rfind("table malformed/truncated.json: not valid JSON (", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "table malformed/root_object.json: root is not an array");
    EXPECT_TRUE(res.static_icon_res_tbl().empty());
    EXPECT_TRUE(res.document().IsObject());
}

}  // namespace

namespace {

// A million levels of nesting in any table or the configuration: refused with the
// file's name, the table stays empty, and the stack is never at risk.
TEST_F(DataTest, TablesNestedAMillionDeepAreRefusedNamingTheFile) {
    const std::size_t kDepth = 1000000;
    const std::string arrays = std::string(kDepth, '[') + std::string(kDepth, ']');
    std::string objects;
    // Each pass adds one level and five characters, so the text reaches about six million
    // characters with its closing braces. The innermost key has no value, but the depth limit is
    // expected to stop the parser long before it gets there.
    for (std::size_t i = 0; i < kDepth; ++i) objects += "{\"a\":";
    objects += std::string(kDepth, '}');
    // The row starts with a valid ClassID and the nesting sits in its Name, with nothing closed.
    // The table must still be empty afterwards, so a row that was read in part isn't kept.
    const std::string inRow = "[{\"ClassID\": 1, \"Name\": " + std::string(kDepth, '[');

    struct Case {
        const char* name;
        // A reference, so that the cases share the megabytes of text instead of each copying them.
        // The strings above have to outlive the array.
        const std::string& text;
        std::function<bool(const std::string& path)> load_is_empty;
    };
    const Case cases[] = {
        {"config.json", arrays,
         [](const std::string& p) {
             KVConfigTbl t;
             // For the configuration, a null document shows that nothing of the refused text was
             // kept, and the empty file name shows what callers then get.
             return t.Load(p) && t.document().IsNull() && t.static_item_tbl_file().empty();
         }},
        {"items.json", inRow,
         [](const std::string& p) {
             KVStaticItemTbl t;
             return t.Load(p) && t.static_items().empty();
         }},
        {"monsters.json", objects,
         [](const std::string& p) {
             KVStaticMonsterTbl t;
             return t.Load(p) && t.static_monsters().empty();
         }},
        {"audio.json", inRow,
         [](const std::string& p) {
             KVAudioTbl t;
             return t.Load(p) && t.audios().empty();
         }},
        {"ani.json", arrays,
         [](const std::string& p) {
             KVAniTbl t;
             return t.Load(p) && t.anis().empty();
         }},
        {"particle.json", objects,
         [](const std::string& p) {
             KVParticleTbl t;
             return t.Load(p) && t.document().IsNull();
         }},
        {"role.json", arrays,
         [](const std::string& p) {
             KVStaticRoleTbl t;
             return t.Load(p) && t.static_roles().empty();
         }},
        {"ui.json", inRow,
         [](const std::string& p) {
             KVStaticUITbl t;
             return t.Load(p) && t.static_ui_tbl().empty();
         }},
        {"ui_bg.json", arrays,
         [](const std::string& p) {
             KVStaticUIBackgroundTbl t;
             return t.Load(p) && t.static_ui_background_tbl().empty();
         }},
        {"unlock.json", objects,
         [](const std::string& p) {
             KVStaticUnlockTbl t;
             return t.Load(p) && t.unlocks().empty();
         }},
        {"res.json", arrays,
         [](const std::string& p) {
             KVStaticResTbl t;
             // The same path is given for both files, so the icon list and the game list each meet
             // the refused text.
             return t.Load(p, p) && t.static_icon_res_tbl().empty() && t.static_game_res_tbl().empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is written to the writable folder and loaded by absolute path, and the log line
        // must then quote that full path.
        const std::string path = WriteFile(c.name, c.text);
        logs().clear();
        EXPECT_TRUE(c.load_is_empty(path));
        // The text stops before the offset number, which differs between the three inputs. The
        // limit of 512 levels is part of the expected message, so changing the limit means
        // changing this line. On failure the first logged line is printed, or nothing if the log
        // is empty.
        EXPECT_TRUE(logs().contains("table " + path + ": not valid JSON (nested deeper than 512 levels at offset"))
            << (logs().lines().empty() ? "" : logs().lines().front());
        engine::PoolManager::drain();
    }
}

}  // namespace
