#pragma once
#include <string>
#include <vector>

#include "../common/LoadedPack.h"
#include "../common/PlayedAudio.h"
#include "../shell/ShellTestSupport.h"
#include "FSM/Fsm.h"
#include "KVScene/KVMenu/KVHomePageScreen.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVSound/KVSoundManage.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

// The sample pack as the loading screen leaves it: tables, user data, atlases and every
// layout built; scenes are then entered by the scene manager as in the game.
class MenusTest : public ShellTest {
protected:
    void SetUp() override {
        resource_root_ = GAME_RESOURCES;
        ShellTest::SetUp();
        LoadShellTables();
        LoadPackAsLoadingLeavesIt();
        if (HasFatalFailure()) return;
        h().logs().clear();
    }

    // Switches and waits until the new scene has been entered and its fade has ended.
    void Go(void (KVSceneManager::*go)()) {
        (scenes()->*go)();
        ASSERT_GE(StepUntil([&] { return !scenes()->IsSwitching(); }, 200), 0);
        h().step(2);
    }

    template <class T>
    T* Logic(ELayoutId id) {
        KVLayout* layout = layouts()->GetLayout(id);
        return layout ? layout->logic_cast<T>() : nullptr;
    }
    KVMenuFrame* Frame() { return Logic<KVMenuFrame>(kLayoutMenuFrame); }
    KVHomePageScreen* Home() { return Logic<KVHomePageScreen>(kLayoutHomePage); }
    KVRoomSelectScreen* Rooms() { return Logic<KVRoomSelectScreen>(kLayoutRoomSelect); }
    KVMessageBoxScreen* Box() { return Logic<KVMessageBoxScreen>(kLayoutMessageBox); }
    Fsm* GameFsm() { return KVRuntimeInfo::SharedRuntimeInfo()->game_fsm(); }
    // The game machine's current state, set at once as the handlers would find it.
    void GameState(int state) { GameFsm()->set_current_state_id(state); }

    // The world centre of a widget, where a tap presses it.
    static engine::Vec2 Centre(const engine::Node* n) {
        const engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    void Tap(const engine::Node* n) { h().tap(Centre(n)); }
    void Release(const engine::Node* n) {
        h().touchDown(1, Centre(n));
        h().step();
        h().touchUp(1, Centre(n));
        h().step();
    }

    // The audio-table ids of the effects (or musics) played since the last clear.
    std::vector<int> Played(const std::string& op = "playEffect") const { return PlayedAudioIds(*audio_, op); }
    int Count(const std::string& line) { return static_cast<int>(h().logs().count(line)); }
};
