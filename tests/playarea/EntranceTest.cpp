#include <cmath>

#include "PlayAreaSupport.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSlack = 2.5f * kFrame;  // a delayed call lands within a frame or two of its time
}  // namespace

// One frame of a room's entrance or exit.
struct Sample {
    float t;  // seconds since the handlers ran
    bool heroine_visible;
    float heroine_x;
    bool panel_visible;
    int panel_opacity;
    bool shadow_visible;
    int shadow_opacity;
    std::size_t pop_begin, pop_end;
};

class EntranceTest : public PlayAreaTest {
protected:
    // Requests the state, then samples every frame for `seconds`, starting with the frame in
    // which the handlers ran.
    std::vector<Sample> Run(int state, engine::Node* heroine, engine::Node* panel, float seconds) {
        voices_.clear();
        audio_->clearRecords();
        h().logs().clear();
        fsm()->GoState(kStateIdRoot, state);
        h().step();
        start_frame_ = h().frame();
        std::vector<Sample> out;
        for (int i = 0; i <= std::lround(seconds / kFrame); ++i) {
            if (i) h().step();
            engine::Node* shadow = area()->role_shadow();
            out.push_back({i * kFrame, heroine->isVisible(), heroine->getPosition().x, panel->isVisible(),
                           panel->getOpacity(), shadow->isVisible(), shadow->getOpacity(),
                           h().logs().count("---ShowPopADBegin isHaved"), h().logs().count("---ShowPopADEnd isHaved")});
        }
        return out;
    }
    // The time of the first sample that satisfies pred; -1 when none does.
    template <class P>
    static float First(const std::vector<Sample>& s, P pred) {
        for (const Sample& x : s)
            if (pred(x)) return x.t;
        return -1;
    }
    float VoiceTime(std::size_t i = 0) const {
        return i < voices_.size() ? (voices_[i].frame - start_frame_) * kFrame : -1;
    }
    uint64_t start_frame_ = 0;
};

struct EntranceCase {
    const char* name;
    int state;
    ERoleGameRoomType room;
    float start;        // when the heroine starts to slide in
    int voice_first, voice_last;
    bool shadow;
    int background;
};

class RoomEntranceTest : public EntranceTest, public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(RoomEntranceTest, SlidePopAdVoiceAndShadowOnTheFrameClock) {
    const EntranceCase& c = GetParam();
    KVGameContent* a = area();
    const KVWidget& role = c.room == kRoomSpa ? a->spa_role() : c.room == kRoomMakeover ? a->makeover_role() : a->dressup_role();
    engine::Node* panel = c.room == kRoomSpa ? a->spa_panel() : c.room == kRoomMakeover ? a->makeover_panel() : a->dressup_panel();
    const float home = role.initial_pos().x;
    const std::vector<Sample> s = Run(c.state, role.widget(), panel, 2.0f);

    // At once: the background, the heroine hidden, the panel from opacity 0; full after 0.2 s.
    EXPECT_EQ(background()->current_bg(), c.background);
    EXPECT_FALSE(s[0].heroine_visible);
    EXPECT_TRUE(s[0].panel_visible);
    EXPECT_LE(s[0].panel_opacity, 10);
    EXPECT_NEAR(First(s, [](const Sample& x) { return x.panel_opacity == 255; }), 0.2f, kSlack);

    // The slide: from 770 to the right of her place, in 0.5 s, never back.
    const float in = First(s, [](const Sample& x) { return x.heroine_visible; });
    EXPECT_NEAR(in, c.start, kSlack);
    const float arrived = First(s, [home](const Sample& x) { return x.heroine_visible && x.heroine_x == home; });
    EXPECT_NEAR(arrived, c.start + 0.5f, kSlack);
    float last = home + 770;
    for (const Sample& x : s) {
        if (!x.heroine_visible) continue;
        EXPECT_LE(x.heroine_x, last) << x.t;
        EXPECT_GE(x.heroine_x, home) << x.t;
        last = x.heroine_x;
    }
    const Sample& first_in = s[static_cast<std::size_t>(std::lround(in / kFrame))];
    EXPECT_GT(first_in.heroine_x, home + 500);  // exponential-out: most of the way in the first frames

    // The success pop ad: begins with the slide, ends 0.5 s later, once each.
    EXPECT_NEAR(First(s, [](const Sample& x) { return x.pop_begin == 1; }), c.start, kSlack);
    EXPECT_NEAR(First(s, [](const Sample& x) { return x.pop_end == 1; }), c.start + 0.5f, kSlack);
    EXPECT_EQ(s.back().pop_begin, 1u);
    EXPECT_EQ(s.back().pop_end, 1u);

    // The voice, once, 0.5 s after the slide starts.
    ASSERT_EQ(voices_.size(), 1u);
    EXPECT_GE(voices_[0].id, c.voice_first);
    EXPECT_LE(voices_[0].id, c.voice_last);
    EXPECT_NEAR(VoiceTime(), c.start + 0.5f, kSlack);

    // The shadow: hidden with the slide, faded in over 0.2 s from the voice on; else untouched.
    if (c.shadow) {
        EXPECT_NEAR(First(s, [](const Sample& x) { return x.shadow_visible; }), c.start + 0.5f, kSlack);
        EXPECT_NEAR(First(s, [](const Sample& x) { return x.shadow_visible && x.shadow_opacity == 255; }),
                    c.start + 0.7f, kSlack);
        for (const Sample& x : s)
            if (x.t >= c.start - kSlack && x.t < c.start + 0.5f - kSlack) {
                EXPECT_FALSE(x.shadow_visible) << x.t;
            }
    } else {
        for (const Sample& x : s) EXPECT_FALSE(x.shadow_visible) << x.t;
    }

    // Only the photograph room starts a music of its own.
    bool photo_music = false;
    for (const engine::AudioRecord& r : audio_->records())
        if (r.op == "playMusic" && r.path.find("music_photo_1") != std::string::npos) photo_music = true;
    EXPECT_EQ(photo_music, c.state == kGameStatePhotograph);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, RoomEntranceTest,
    ::testing::Values(EntranceCase{"spa", kGameStateSpa, kRoomSpa, 0.5f, 207, 207, false, kUIBackgroundSpa},
                      EntranceCase{"makeover", kGameStateMakeover, kRoomMakeover, 0.5f, 207, 207, false,
                                   kUIBackgroundMakeover},
                      EntranceCase{"dressup", kGameStateDressup, kRoomDressup, 0.5f, 202, 202, true,
                                   kUIBackgroundDressup},
                      EntranceCase{"photograph", kGameStatePhotograph, kRoomPhotograph, 0.9f, 203, 208, true,
                                   kUIBackgroundPhotoScene1}),
    [](const ::testing::TestParamInfo<EntranceCase>& i) { return std::string(i.param.name); });

TEST_F(EntranceTest, LeavingARoomSlidesTheHeroineOutThenFadesThePanel) {
    Go(kGameStateDressup);
    h().advance(1.5f);
    const KVWidget& role = area()->dressup_role();
    const std::vector<Sample> s = Run(kGameStateReward, role.widget(), area()->dressup_panel(), 1.0f);
    EXPECT_FALSE(s[0].shadow_visible);  // at once
    EXPECT_NEAR(First(s, [&](const Sample& x) { return x.heroine_x == role.initial_pos().x + 770; }), 0.5f, kSlack);
    for (const Sample& x : s) EXPECT_TRUE(x.heroine_visible) << x.t;
    // The panel stays until 0.5 s, fades out until 0.7 s and is hidden.
    for (const Sample& x : s)
        if (x.t < 0.5f - kSlack) {
            EXPECT_EQ(x.panel_opacity, 255) << x.t;
        }
    EXPECT_NEAR(First(s, [](const Sample& x) { return !x.panel_visible; }), 0.7f, kSlack);
    EXPECT_EQ(s.back().panel_opacity, 0);
    EXPECT_TRUE(voices_.empty());
    EXPECT_EQ(s.back().pop_begin, 0u);
}

TEST_F(EntranceTest, LeavingThePlaySceneRunsTheExitAndTheResetInOneTick) {
    Go(kGameStateSpa);
    h().advance(1.5f);
    menu_journal_->clear();
    area()->Close();
    h().step();
    EXPECT_EQ(*menu_journal_, (std::vector<std::string>{"menu exit 1", "menu enter 0"}));
    engine::Node* panel = area()->spa_panel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getOpacity(), 255);
    // The exit's fade-out still comes: the panel ends hidden at opacity 0, and the next
    // entrance fades it in from there.
    h().advance(1.0f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getOpacity(), 0);

    // Already in the reset state: nothing runs.
    menu_journal_->clear();
    area()->Close();
    h().step(3);
    EXPECT_TRUE(menu_journal_->empty());
}

TEST_F(EntranceTest, RoleInOutsideTheRoomsOnlyBeginsAndEndsThePopAd) {
    const engine::Vec2 spa = area()->spa_role().widget()->getPosition();
    const engine::Vec2 dress = area()->dressup_role().widget()->getPosition();
    for (int room : {-1, 4}) {
        h().logs().clear();
        voices_.clear();
        area()->RoleIn(static_cast<ERoleGameRoomType>(room));
        area()->RoleOut(static_cast<ERoleGameRoomType>(room));
        h().advance(1.0f);
        EXPECT_EQ(h().logs().count("---ShowPopADBegin isHaved"), 1u);
        EXPECT_EQ(h().logs().count("---ShowPopADEnd isHaved"), 1u);
        EXPECT_TRUE(voices_.empty());
    }
    EXPECT_EQ(area()->spa_role().widget()->getPosition(), spa);
    EXPECT_EQ(area()->dressup_role().widget()->getPosition(), dress);
}

TEST_F(EntranceTest, PhotographAndDressupMoveTheSameHeroine) {
    // The menu frame sends her out and back in when it changes the photo scene.
    Go(kGameStatePhotograph);
    h().advance(2.0f);
    engine::Node* heroine = area()->dressup_role().widget();
    voices_.clear();
    area()->RoleOut(kRoomPhotograph);
    EXPECT_FALSE(area()->role_shadow()->isVisible());
    h().advance(0.6f);
    EXPECT_EQ(heroine->getPosition().x, area()->dressup_role().initial_pos().x + 770);
    area()->RoleIn(kRoomPhotograph);
    h().advance(1.0f);
    EXPECT_EQ(heroine->getPosition(), area()->dressup_role().initial_pos());
    EXPECT_TRUE(area()->role_shadow()->isVisible());
    ASSERT_EQ(voices_.size(), 1u);
    EXPECT_GE(voices_[0].id, 203);
    EXPECT_LE(voices_[0].id, 208);
}
