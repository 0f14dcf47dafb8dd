/*
 * Enters and exits a scene's layouts from a queue of records and decides what the back key does.
 * On entry the open records are worked through in order: the layout manager supplies each layout,
 * its logic enters, and its root is hung under the game layer. On exit the close records make the
 * same logics exit. Neither pass empties the queue, so a scene that the engine enters again
 * repeats its open records. The key listener is renewed on each entry and lives until the next
 * entry or the destructor.
 */
#include "KVScene/KVSceneWorld.h"

#include "FSM/Fsm.h"
#include "KVAssert.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "KVScene/KVSceneManager.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Events.h"
#include "engine/scene/Director.h"
#include "engine/ui/Panel.h"

namespace {
}  // namespace

KVSceneWorld* KVSceneWorld::create() { return engine::createNode<KVSceneWorld>(); }

KVSceneWorld::KVSceneWorld() = default;

// The listener's callbacks hold a bare pointer to this scene, so it has to be taken off the
// dispatcher before the scene is gone.
KVSceneWorld::~KVSceneWorld() {
    if (keyboard_listener_) {
        engine::Director::getInstance()->events()->remove(keyboard_listener_);
        keyboard_listener_->release();
        keyboard_listener_ = nullptr;
    }
}

// The close records go behind the open ones and are built from layout_ids_, not from the open
// records. A second call would append them again, and onExit would then exit each layout twice.
void KVSceneWorld::TranslateCloseAll() {
    for (ELayoutId id : layout_ids_) {
        LayoutRecord r;
        r.set_id(id);
        r.set_type(kHandleClose);
        translates_.push_back(r);
    }
}

void KVSceneWorld::SetUiTouchble(ELayoutId id, bool on) {
    KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(id);
    if (layout && layout->ui()) layout->ui()->setEnabled(on);
}

void KVSceneWorld::onEnter() {
    engine::Scene::onEnter();
    KVSceneManager* manager = KVSceneManager::SharedSceneManager();
    manager->SceneEntered(this);

    // Only the records there now: close records come later and act on exit.
    const std::size_t n = translates_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy rather than a reference: if entering a layout appends a record, the vector may
        // reallocate and a reference into it would dangle.
        const LayoutRecord r = translates_[i];
        if (r.type() != kHandleOpen) continue;
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->AddLayout(r.id());
        if (!layout) {
            KV_ASSERT(false, "layout is null !");
            continue;
        }
        if (r.id() == kLayoutGameBackground) {
            // The background comes in half-way through the cross-fade.
            engine::Scene* runner = manager->current_scene();
            if (!runner) runner = this;
            // The action may run on another scene than this one, so the captured references keep
            // this scene and the layout alive until it fires. With the default duration of 1.0 s
            // that is 0.5 s later, after the layouts queued behind the background have been
            // entered; the draw order passed to addChild, not the order of entry, places it among
            // them.
            engine::RefPtr<KVSceneWorld> self(this);
            engine::RefPtr<KVLayout> held(layout);
            runner->runAction(engine::Sequence::create(
                {engine::Delay::create(manager->scene_translate_duration() * 0.5f),
                 engine::Call::create([self, held] { self->EnterLayoutInWorld(held.get()); })}));
        } else {
            EnterLayoutInWorld(layout);
        }
    }

    engine::EventDispatcher* events = engine::Director::getInstance()->events();
    // On a repeated entry the listener of the previous one is still held; left registered, it
    // would answer the same key a second time.
    if (keyboard_listener_) {
        events->remove(keyboard_listener_);
        keyboard_listener_->release();
        keyboard_listener_ = nullptr;
    }
    keyboard_listener_ = engine::KeyListener::create();
    // The scene's own reference, given back by the destructor or by the next entry.
    keyboard_listener_->retain();
    keyboard_listener_->onPressed = [this](engine::KeyCode key, engine::Event* e) { onKeyPressed(key, e); };
    keyboard_listener_->onReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    events->addWithSceneGraphPriority(keyboard_listener_, this);
}

// Needs a child carrying game_layer_tag_ and a layout with both logic and root; otherwise nothing
// is entered or attached. The logic enters before its root joins this scene, and a root that still
// hangs elsewhere is detached first.
void KVSceneWorld::EnterLayoutInWorld(KVLayout* layout) {
    engine::Node* game_layer = getChildByTag(game_layer_tag_);
    if (!game_layer || !layout || !layout->logic() || !layout->ui()) {
        KV_ASSERT(false, "layout is null !");
        return;
    }
    layout->logic()->Enter(nullptr, KVLayoutLogic::Selector(nullptr));
    engine::ui::Layout* ui = layout->ui();
    // Clean-up stops every action of the tree: screens start theirs in Open.
    if (ui->getParent()) ui->removeFromParent(true);
    game_layer->addChild(ui, layout->zorder());
}

// Only close records count here. A scene that leaves with nothing but open records queued keeps
// its layouts entered.
void KVSceneWorld::onExit() {
    engine::Scene::onExit();
    // At shutdown the layouts go before a scene still waiting for its release: nothing to close.
    if (KVLayoutManager::SharedLayoutManager()->layouts().empty()) return;
    for (const LayoutRecord& r : translates_) {
        if (r.type() != kHandleClose) continue;
        KVLayout* layout = KVLayoutManager::SharedLayoutManager()->GetLayout(r.id());
        if (!layout || !layout->logic()) {
            KV_ASSERT(false, "layout is null !");
            continue;
        }
        layout->logic()->Exit(nullptr, KVLayoutLogic::Selector(nullptr));
    }
}

void KVSceneWorld::onKeyPressed(engine::KeyCode, engine::Event*) {}

// Acts on release, for Back and Escape alike. A visible message box comes first, then a visible
// snapshot, and either one uses up the key; only then does the current scene's own answer apply.
void KVSceneWorld::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::Back && key != engine::KeyCode::Escape) return;
    KVLayoutManager* layouts = KVLayoutManager::SharedLayoutManager();
    const int id = KVSceneManager::SharedSceneManager()->current_scene_id();
    // The logo and loading scenes skip these lookups and also fall through to the default case
    // below, so the key does nothing there.
    if (id != kSceneLogo && id != kSceneLoading) {
        KVLayout* box_layout = layouts->GetLayout(kLayoutMessageBox);
        KVMessageBoxScreen* box = box_layout ? box_layout->logic_cast<KVMessageBoxScreen>() : nullptr;
        KV_ASSERT(box != nullptr, "");
        if (box && box->IsShowMsg()) {
            box->HandleDefaultBtn();
            return;
        }
        KVLayout* snap_layout = layouts->GetLayout(kLayoutSnapshot);
        KVSnapshot* snapshot = snap_layout ? snap_layout->logic_cast<KVSnapshot>() : nullptr;
        KV_ASSERT(snapshot != nullptr, "");
        if (snapshot && snapshot->IsShowSnapShot()) {
            snapshot->HideSnapshotWithAction();
            return;
        }
    }
    switch (id) {
        case kSceneHomePage:
            KVDataLevel::sharedInstance()->ExitAD();
            break;
        case kSceneLevelSelect: {
            KVLayout* room_layout = layouts->GetLayout(kLayoutRoomSelect);
            KVRoomSelectScreen* room = room_layout ? room_layout->logic_cast<KVRoomSelectScreen>() : nullptr;
            KV_ASSERT(room != nullptr, "");
            if (room) room->HandleBack();
            break;
        }
        case kSceneGame: {
            Fsm* fsm = KVRuntimeInfo::SharedRuntimeInfo()->game_fsm();
            KV_ASSERT(fsm != nullptr, "");
            // In the reward state the key is swallowed without the question about starting over.
            if (fsm && fsm->current_state_id() == kGameStateReward) break;
            KVLayout* box_layout = layouts->GetLayout(kLayoutMessageBox);
            KVMessageBoxScreen* box = box_layout ? box_layout->logic_cast<KVMessageBoxScreen>() : nullptr;
            KV_ASSERT(box != nullptr, "");
            if (!box) break;
            box->ShowMsgWithYN("Are you sure to start over? All changes will be lost.",
                               &KVSceneWorld::ConfirmStartOver, nullptr);
            break;
        }
        default:
            break;
    }
}

// Static, so the message box can be given it as a callback that does not refer to the scene that
// asked.
void KVSceneWorld::ConfirmStartOver() { KVSceneManager::SharedSceneManager()->GoToHomePageScreen(); }
