#pragma once
#include <string>
#include <vector>

#include "../shell/ShellTestSupport.h"
#include "FSM/Fsm.h"
#include "GlobalSchedule.h"
#include "FSM/StateInfo.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVPlay/GameItemWidget.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

// Records the events a machine's root receives, with what a probe reads at that moment.
class EventTrace : public engine::Ref {
public:
    void on_event(int id) { events.push_back(probe ? std::to_string(id) + probe() : std::to_string(id)); }
    std::vector<std::string> events;
    std::function<std::string()> probe;
};

// The sample pack as the loading screen leaves it (tables, user data, atlases, every layout
// built), then the play scene opened by the scene manager as the room choice opens it.
class PlayMenuTest : public ShellTest {
protected:
    void SetUp() override {
        resource_root_ = GAME_RESOURCES;
        ShellTest::SetUp();
        LoadShellTables();
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
        KVRuntimeInfo::SharedRuntimeInfo()->set_is_real_loading(false);
        for (const char* atlas : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                  "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                                  "ui/ui_part_2.plist"}) {
            engine::FrameCache::getInstance()->addFromPlist(atlas);
        }
        for (int id = kLayoutLoading; id <= kLayoutMenuFrame; ++id) {
            ASSERT_NE(layouts()->AddLayout(static_cast<ELayoutId>(id)), nullptr) << id;
        }
        KVRuntimeInfo::SharedRuntimeInfo()->set_current_role(static_cast<EGameRoleType>(0));
        GlobalSchedule::Start(0, 0);  // ticks the state machines every frame
    }

    // The play scene entered, the room's state requested and its 1.2 s menu fade-in run.
    void EnterRoom(int state) {
        scenes()->GoToGameScreen();
        ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0);
        h().step(2);
        GameFsm()->GoState(kStateIdRoot, state);
        h().advance(1.5f);
        h().logs().clear();
        audio_->clearRecords();
    }

    template <class T>
    T* Logic(ELayoutId id) {
        KVLayout* layout = layouts()->GetLayout(id);
        return layout ? layout->logic_cast<T>() : nullptr;
    }
    KVGameMenu* Menu() { return Logic<KVGameMenu>(kLayoutGameMenu); }
    KVMenuFrame* Frame() { return Logic<KVMenuFrame>(kLayoutMenuFrame); }
    KVGameContent* Content() { return Logic<KVGameContent>(kLayoutGameContent); }
    Fsm* GameFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->game_fsm(); }
    Fsm* ItemFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->item_fsm(); }
    GameItemWidget& Item(int t) { return Menu()->item(static_cast<EGameItemType>(t)); }
    engine::ui::Widget* Picture(int t) { return Item(t).item_ui(); }
    GameMonsterWidget* Target(int t) { return Content()->monster(static_cast<EGameMonsterType>(t)); }
    engine::ui::Widget* FrameWidget(KVMenuFrame::Holder h) { return Frame()->widget(h); }

    // Marks items done (or not) without playing them.
    void Fulfil(const std::vector<int>& items, bool on = true) {
        for (int t : items) Item(t).set_is_fulfil(on);
    }
    void ClearFulfil() {
        for (GameItemWidget& it : Menu()->items()) it.set_is_fulfil(false);
    }

    // The world centre of a widget, where a tap presses it.
    static engine::Vec2 Centre(const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    // A touch on the frame's next or back arrow, and the 0.25 s until its callback runs.
    void PressArrow(KVMenuFrame::Holder arrow) {
        engine::ui::Widget* w = FrameWidget(arrow);
        ASSERT_NE(w, nullptr);
        h().touchDown(7, Centre(w));
        h().step();
        h().touchUp(7, Centre(w));
        h().advance(0.3f);
    }
    void PressDone() {
        engine::ui::Widget* w = FrameWidget(KVMenuFrame::kHolderDone);
        h().touchDown(7, Centre(w));
        h().step();
        h().touchUp(7, Centre(w));
        h().step();
    }

    // The selected dot, -1 when none.
    int SelectedDot() {
        engine::Node* dots = Menu()->dot_panel();
        for (std::size_t i = 0; i < dots->childrenCount(); ++i) {
            auto* dot = dynamic_cast<engine::ui::CheckBox*>(dots->getChildByTag(static_cast<int>(i)));
            if (dot && dot->isSelected()) return static_cast<int>(i);
        }
        return -1;
    }

    int Count(const std::string& text) {
        int n = 0;
        for (const std::string& line : h().logs().lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    int PopAds() { return Count("ShowPopAD isHaved"); }

    // The audio-table ids played since the last clear.
    std::vector<int> Played(const std::string& op = "playEffect") const {
        std::vector<int> out;
        for (const engine::AudioRecord& r : audio_->records()) {
            if (r.op != op) continue;
            for (const auto& [id, row] : KVAudioTbl::SharedAudioTbl()->audios()) {
                if (row->GetFullFilePath() == r.path) {
                    out.push_back(id);
                    break;
                }
            }
        }
        return out;
    }
    bool PlayedClick() const {
        for (int id : Played())
            if (id == kAudioClick) return true;
        return false;
    }

    // Records the item machine's events 0, 1 and 2.
    engine::RefPtr<EventTrace> TraceItemEvents() {
        engine::RefPtr<EventTrace> r(new EventTrace);
        r->release();
        for (int id : {kItemEventTouchBegin, kItemEventTouchMove, kItemEventTouchEnd})
            ItemFsm()->state_info().AddEventInfo(id, r.get(), &EventTrace::on_event);
        return r;
    }
};
