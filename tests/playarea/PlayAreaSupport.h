#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../shell/ShellTestSupport.h"
#include "FSM/Fsm.h"
#include "FSM/NativeState.h"
#include "KVData/KVMonsterInfo.h"
#include "KVData/KVMonsterList.h"
#include "KVScene/KVBackground/KVGameBackground.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVUiLookup.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

// Stands in for the play menu: it registers on the game machine the way the play menu does
// (after the play area, ending by switching the machine on), and writes each handler run into
// a journal together with what a probe reads of the play area at that moment.
class FakePlayMenu : public KVGameMenu {
public:
    using Journal = std::vector<std::string>;
    using Probe = std::function<std::string()>;

    FakePlayMenu(ELayoutId id, std::shared_ptr<Journal> journal, Probe probe)
        : KVGameMenu(id), journal_(std::move(journal)), probe_(std::move(probe)) {}

    void InitUI(engine::ui::Layout*) override {
        Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
        for (int id = 0; id < kGameStateCount; ++id) {
            StateInfo& info = fsm->FindNativeState(id)->state_info();
            info.AddOnEnterInfo(this, &FakePlayMenu::on_enter);
            info.AddOnExitInfo(this, &FakePlayMenu::on_exit);
        }
        StateInfo& reward = fsm->FindNativeState(kGameStateReward)->state_info();
        reward.AddEventInfo(kRewardEventReplay, this, &FakePlayMenu::on_event);
        reward.AddEventInfo(kRewardEventNext, this, &FakePlayMenu::on_event);
        for (int id = kGameStateSpa; id <= kGameStateMakeover; ++id)
            fsm->FindNativeState(id)->state_info().AddEventInfo(kRewardEventNext, this, &FakePlayMenu::on_event);
        fsm->set_active(true);
    }
    // None of the real menu's screen work: it is not bound.
    void RefreshData() override {}
    void Open() override {}
    void Close() override {}
    void Dispose() override {}

    void on_enter(BaseState* s) { Note("enter", s ? s->state_id() : -1); }
    void on_exit(BaseState* s) { Note("exit", s ? s->state_id() : -1); }
    void on_event(int e) { Note("event", e); }

private:
    void Note(const char* what, int id) {
        const std::string seen = probe_ ? probe_() : std::string();
        journal_->push_back(std::string("menu ") + what + " " + std::to_string(id) + (seen.empty() ? "" : " | " + seen));
    }
    std::shared_ptr<Journal> journal_;
    Probe probe_;
};

// The play scene on the sample pack, built the way loading builds it (user data, the six
// atlases, layouts 5, 6 and 7 in that order), with a fake play menu as the logic of layout 7.
class PlayAreaTest : public ShellTest {
protected:
    PlayAreaTest() { resource_root_ = GAME_RESOURCES; }

    void SetUp() override {
        ShellTest::SetUp();
        if (IsSkipped()) return;
        LoadShellTables();
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
        for (const char* atlas : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                  "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                                  "ui/ui_part_2.plist"})
            ASSERT_TRUE(engine::FrameCache::getInstance()->addFromPlist(atlas)) << atlas;
        // Loading is over: the play scene's loading layout must not load the game again.
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);
        KVRuntimeInfo::SharedRuntimeInfo()->set_voice_player([this](int id) { voices_.push_back({h().frame(), id}); });

        auto journal = menu_journal_;
        Probe* probe = &probe_;
        KVLayout::set_logic_factory([journal, probe](ELayoutId id) -> KVLayoutLogic* {
            if (id == kLayoutGameMenu)
                return new FakePlayMenu(id, journal, [probe] { return *probe ? (*probe)() : std::string(); });
            return KVLayout::CreateScreenLogic(id);
        });
        GlobalSchedule::Start(0, 0);  // ticks the state machines
        if (!build_layouts_) return;
        if (!layout_renames_.empty()) UseEditedLayout();
        for (ELayoutId id : {kLayoutGameBackground, kLayoutGameContent, kLayoutGameMenu})
            ASSERT_NE(layouts()->AddLayout(id), nullptr) << id;
        scenes()->GoToGameScreen();
        // The machine's first tick enters the reset state; the scene's fade ends after 1 s.
        h().advance(1.2f);
        ASSERT_EQ(fsm()->current_state_id(), kGameStateReset);
        ASSERT_TRUE(fsm()->FindNativeState(kGameStateReset)->IsRunning());
    }

    KVGameContent* area() {
        KVLayout* l = layouts()->GetLayout(kLayoutGameContent);
        return l ? l->logic_cast<KVGameContent>() : nullptr;
    }
    engine::ui::Layout* root() { return layouts()->GetLayout(kLayoutGameContent)->ui(); }
    KVGameBackground* background() { return layouts()->GetLayout(kLayoutGameBackground)->logic_cast<KVGameBackground>(); }
    Fsm* fsm() { return KVRuntimeInfo::SharedRuntimeInfo()->game_fsm(); }
    KVMonsterInfo* info(int t) {
        return KVUserInfo::SharedUserInfo()->GetMonsterList()->monster(static_cast<EGameMonsterType>(t));
    }

    // Requests a state and steps the frame in which its handlers run.
    void Go(int state) {
        fsm()->GoState(kStateIdRoot, state);
        h().step();
    }

    // A widget by its path of names below a parent ("Panel_spa/Image_role/Image_dou_1").
    static engine::ui::Widget* At(engine::Node* parent, const std::string& path) {
        engine::Node* n = parent;
        std::size_t from = 0;
        while (n && from <= path.size()) {
            const std::size_t to = path.find('/', from);
            n = n->getChildByName(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
            if (to == std::string::npos) break;
            from = to + 1;
        }
        return dynamic_cast<engine::ui::Widget*>(n);
    }

    struct Voice {
        uint64_t frame;
        int id;
    };
    using Probe = std::function<std::string()>;

    // A copy of the play area's layout with names replaced, found before the pack's own.
    void UseEditedLayout() {
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        std::string text = fu->readText("layout_play_area.json");
        for (const auto& [from, to] : layout_renames_) {
            const std::size_t at = text.find("\"" + from + "\"");
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size() + 2, "\"" + to + "\"");
        }
        const std::string dir = h().writableDir() + "edited/";
        ASSERT_TRUE(fu->writeFileAtomic(dir + "layout_play_area.json", text));
        std::vector<std::string> paths = fu->searchPaths();
        paths.insert(paths.begin(), dir);
        fu->setSearchPaths(paths);
    }

    bool build_layouts_ = true;
    std::vector<std::pair<std::string, std::string>> layout_renames_;  // first occurrence of each
    std::vector<Voice> voices_;
    std::shared_ptr<FakePlayMenu::Journal> menu_journal_ = std::make_shared<FakePlayMenu::Journal>();
    Probe probe_;
};

// The table of the play area's target images: panel and name of each type.
inline std::string TargetPath(int t) {
    static const char* const kMakeover[] = {"Image_toufa",   "Image_yangjing", "Image_yanxian", "Image_yanying",
                                            "Image_jiemao",  "Image_saihong",  "Image_kouhong", "Image_erhuan",
                                            "Image_xianglian", "Image_yifu",   "Image_toushi"};
    static const char* const kDressup[] = {"Image_yifu",    "Image_xie",      "Image_toushi",  "Image_xianglian",
                                           "Image_erhuan",  "Image_mojing",   "Image_toufa",   "Image_yangjing",
                                           "Image_yanxian", "Image_yanying",  "Image_jiemao",  "Image_saihong",
                                           "Image_kouhong"};
    auto n = [](int v) { return std::to_string(v); };
    std::string name;
    if (t <= 3) name = "Image_shuizhu" + n(t + 1);
    else if (t == 4) name = "Image_zangtoufa";
    else if (t == 5) name = "Image_shitoufa";
    else if (t == 6) name = "Image_gantoufa";
    else if (t <= 44) name = "Image_xiangbo" + n(t - 6);
    else if (t == 45) name = "Image_juyou";
    else if (t == 46) name = "Image_toujin";
    else if (t == 47) name = "Image_zangdongxi";
    else if (t == 48) name = "Image_ximiannai";
    else if (t <= 50) name = "Image_mianmo" + n(t - 48);
    else if (t <= 57) name = "Image_dou_" + n(t - 50);
    else if (t <= 64) name = "Image_dou_shang_" + n(t - 57);
    else if (t == 65) name = "Image_biyan";
    else if (t == 66) name = "Image_tiepian_left";
    else if (t == 67) name = "Image_tiepian_right";
    else if (t == 68) name = "Image_yandai";
    else if (t <= 72) name = "Image_left_brow" + n(t - 68);
    else if (t <= 76) name = "Image_right_brow" + n(t - 72);
    else if (t <= 87) name = kMakeover[t - 77];
    else name = kDressup[t - 88];
    const char* panel = t < 77 ? "Panel_spa" : t < 88 ? "Panel_make_over" : "Panel_dress_up";
    return std::string(panel) + "/Image_role/" + name;
}
