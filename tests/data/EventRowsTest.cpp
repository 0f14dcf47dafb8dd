/*
 * Checks how items and monsters answer questions about their event rows and their slot lists. The
 * objects are built directly from row text or setters, with no table file involved. A row is a
 * list of integers whose position 0 is the event id and whose later positions are parameters;
 * queries select rows by id and read a position. Results and log lines are checked together,
 * because a neutral result such as -1 looks the same for an absent event and for a row that is too
 * short. The log capture therefore starts after the object is built.
 */
#include <gtest/gtest.h>

#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/Utils.h"
#include "engine/base/PoolManager.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/LogCapture.h"

namespace {

using Ints = std::vector<int>;
using Rows = std::vector<Ints>;

// The text is split into rows at the dots and into numbers inside the braces: "[{62,1}.{60,80}]"
// becomes {{62,1},{60,80}}. The RefPtr keeps the item alive for as long as the test holds it.
engine::RefPtr<StaticItem> ItemWithRows(const char* rows) {
    engine::RefPtr<StaticItem> item(StaticItem::Create(1));
    item->set_fsm_events(Utils::SplitString2dToInt(rows, "."));
    return item;
}

engine::RefPtr<StaticMonster> MonsterWithRows(const char* rows) {
    engine::RefPtr<StaticMonster> monster(StaticMonster::Create(1));
    monster->set_fsm_events_data(Utils::SplitString2dToInt(rows, "."));
    return monster;
}

// These casts let a test ask for raw ids and positions, including ids such as 64 that its rows
// don't contain.
EGameItemFsmEventId I(int id) { return static_cast<EGameItemFsmEventId>(id); }
EGameMonsterFsmEventId M(int id) { return static_cast<EGameMonsterFsmEventId>(id); }
EGameProcessParmIndex K(int k) { return static_cast<EGameProcessParmIndex>(k); }

class EventRowsTest : public ::testing::Test {
protected:
    // Empties the pool after each test so that pooled objects don't carry over into the next.
    void TearDown() override { engine::PoolManager::drain(); }
};

TEST_F(EventRowsTest, ItemQueries) {
    auto item = ItemWithRows("[{62,1}.{60,80}.{60,81}]");
    engine::testing::LogCapture capture;
    // Two rows have id 60. The singular query stops at the first and gives 80, while the plural
    // one takes position 1 from each and gives 80 and 81.
    EXPECT_EQ(item->GetEventParm(I(60), K(1)), 80);
    EXPECT_EQ(item->GetEventsParm(I(60), K(1)), (Ints{80, 81}));
    EXPECT_EQ(item->GetEvents(I(60)), (Rows{{60, 80}, {60, 81}}));
    EXPECT_TRUE(item->ExistEventParm(I(60), K(1), 81));
    EXPECT_FALSE(item->ExistEventParm(I(60), K(1), 82));
    // Reads one row only, the first match, from the given position to its end. That is why 81 from
    // the second row is absent, and why position 1 of row 62 leaves just {1}.
    EXPECT_EQ(item->GetEventsParmsFromStart(I(60), K(0)), (Ints{60, 80}));
    EXPECT_EQ(item->GetEventsParmsFromStart(I(62), K(1)), (Ints{1}));
    EXPECT_EQ(item->GetEventsParmsFromStart(I(64), K(0)), Ints{});
    EXPECT_EQ(item->GetEventParm(I(64), K(1)), -1);
    EXPECT_TRUE(item->GetEvents(I(64)).empty());
    EXPECT_TRUE(item->ExistEventId(I(62)));
    EXPECT_FALSE(item->ExistEventId(I(61)));
    EXPECT_EQ(item->GetEventParm(I(62), K(0)), 62);
    EXPECT_EQ(item->fsm_events_size(), 3);
    EXPECT_EQ(item->fsm_event(1), 60);
    // Asking for an event that isn't there is a normal question: it gives -1 or an empty list and
    // logs nothing.
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(EventRowsTest, TargetQueries) {
    auto monster = MonsterWithRows("[{6,52,14}.{16,53}.{16,54}]");
    engine::testing::LogCapture capture;
    EXPECT_EQ(monster->GetEventsParm(M(16), K(1)), (Ints{53, 54}));
    EXPECT_EQ(monster->GetEventParm(M(6), K(2)), 14);
    EXPECT_TRUE(monster->ExistEventParm(M(16), K(1), 54));
    EXPECT_FALSE(monster->ExistEventId(M(12)));
    EXPECT_EQ(monster->GetEventParm(M(12), K(1)), -1);

    // The result is appended to the caller's vector, not assigned: the {1} already in it stays in
    // front.
    Rows rows{{1}};
    monster->GetEventsParms(M(16), rows);
    EXPECT_EQ(rows, (Rows{{1}, {16, 53}, {16, 54}}));
    EXPECT_TRUE(capture.lines().empty());
}

// Rows too short for the position asked, and empty rows: one error line per
// offending row with the query's name; a neutral result; nothing read past a row.
TEST_F(EventRowsTest, ShortAndEmptyRowsAreLoggedAndSkipped) {
    // Three rows: an empty one, one with an id but no parameter, and a complete one. At position 1
    // the first two each cost a log line and only the third gives a value. Asking for position 2
    // also logs two lines, not three, since the query ends at the first match {60}. GetEvents
    // returns whole rows, so {60} isn't short there and only the empty row is logged.
    auto item = ItemWithRows("[{}.{60}.{60,7}]");
    struct Case {
        const char* name;
        std::function<bool()> query;  // true when the result is the neutral one expected
        const char* function;
        unsigned lines;
    };
    const Case cases[] = {
        {"GetEventParm past the first match", [&] { return item->GetEventParm(I(60), K(2)) == -1; },
         "function:GetEventParm", 2},
        {"GetEventsParm leaves the short row out", [&] { return item->GetEventsParm(I(60), K(1)) == Ints{7}; },
         "function:GetEventsParm", 2},
        {"ExistEventParm counts the short row as no match", [&] { return !item->ExistEventParm(I(60), K(1), 8); },
         "function:ExistEventParm", 2},
        {"ExistEventParm finds a later row", [&] { return item->ExistEventParm(I(60), K(1), 7); },
         "function:ExistEventParm", 2},
        {"GetEventsParmsFromStart past the first match",
         [&] { return item->GetEventsParmsFromStart(I(60), K(1)).empty(); }, "function:GetEventsParmsFromStart", 2},
        {"GetEvents skips the empty row", [&] { return item->GetEvents(I(60)) == Rows{{60}, {60, 7}}; },
         "function:GetEvents", 1},
        {"ExistEventId meets the empty row first", [&] { return !item->ExistEventId(I(61)); },
         "function:ExistEventId", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::LogCapture capture;
        EXPECT_TRUE(c.query());
        EXPECT_EQ(capture.count(c.function), c.lines);
        // The same lines must also carry the source path, so both counts have to agree.
        EXPECT_EQ(capture.count("Classes/KVData/KVStaticItemTbl"), c.lines);
    }

    auto monster = MonsterWithRows("[{}.{20,5}]");
    engine::testing::LogCapture capture;
    EXPECT_EQ(monster->GetEventParm(M(20), K(3)), -1);
    EXPECT_EQ(capture.count("Classes/KVData/KVStaticMonsterTbl function:GetEventParm"), 2u);
}

// Slots past a short list give the neutral value of their kind after the error line.
TEST_F(EventRowsTest, SlotsOutsideTheirLists) {
    engine::RefPtr<StaticItem> item(StaticItem::Create(3));
    item->set_sound_ids({3});
    item->set_ani_ids({101, 0});
    item->set_target_cls_ids({8, 9});
    item->set_icon_res_ids({25, 26});
    engine::testing::LogCapture capture;
    EXPECT_EQ(item->sound_id(kItemSoundTouch), 3);
    // The neutral value depends on the list: -1 for sounds and icons, 0 for animations and
    // targets. As 0 can also be a stored animation id, the log counts below are what tell a stored
    // 0 from a slot past the end.
    EXPECT_EQ(item->sound_id(kItemSoundTrigger), -1);
    EXPECT_EQ(item->sound_id(static_cast<EItemSoundType>(4)), -1);
    EXPECT_EQ(item->ani_id(kItemAniTouch), 101);
    EXPECT_EQ(item->ani_id(kItemAniRelease), 0);
    EXPECT_EQ(item->target_cls_id(1), 9);
    EXPECT_EQ(item->target_cls_id(2), 0);
    // A reverse lookup from ClassID to position: 9 sits at index 1, and an id not in the list
    // gives -1.
    EXPECT_EQ(item->target_index(9), 1);
    EXPECT_EQ(item->target_index(10), -1);
    EXPECT_EQ(item->icon_res_id(2), -1);
    EXPECT_EQ(item->icon_res_id(-1), -1);
    EXPECT_EQ(item->fsm_event(0), -1);
    EXPECT_EQ(capture.count("function:sound_id"), 2u);
    EXPECT_EQ(capture.count("function:ani_id"), 1u);
    EXPECT_EQ(capture.count("function:target_cls_id"), 1u);
    EXPECT_EQ(capture.count("function:fsm_event"), 1u);

    engine::RefPtr<StaticMonster> monster(StaticMonster::Create(4));
    monster->set_sound_ids({60});
    // The trigger count is the first parameter cut to an integer, so 2.9 gives 2. An empty list
    // gives 0.
    monster->set_hit_process_parms({2.9f, 1.0f, 57.0f});
    EXPECT_EQ(monster->sound_id(kMonsterSoundHit), 60);
    EXPECT_EQ(monster->sound_id(kMonsterSoundAppear), -1);
    EXPECT_EQ(monster->trigger_num(), 2);
    EXPECT_FLOAT_EQ(monster->hit_process_parm(kProcessParm2), 57.0f);
    EXPECT_FLOAT_EQ(monster->hit_process_parm(kProcessParm3), 0.0f);
    EXPECT_TRUE(monster->hit_process_parm_exist(kProcessParm2));
    EXPECT_FALSE(monster->hit_process_parm_exist(kProcessParm3));
    monster->set_hit_process_parms({3.0f, 0.0f});
    EXPECT_EQ(monster->trigger_num(), 3);
    // Existence depends on the list's length, not the value: position 2 was there with three
    // parameters and is gone with two.
    EXPECT_FALSE(monster->hit_process_parm_exist(kProcessParm2));
    monster->set_hit_process_parms({});
    EXPECT_EQ(monster->trigger_num(), 0);
}

}  // namespace
