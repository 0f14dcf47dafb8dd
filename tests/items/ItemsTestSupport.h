/*
 * Builds the play scene once per test, so that item tests start from the same bound state and
 * leave no singletons behind. SetUp resets the shared state, starts the engine harness, loads the
 * configuration and atlases, opens layouts 6 and 7, binds the items and shows the spa room. The
 * item table is indexed by item type, and Picture() turns each entry into a node of the menu
 * layout, which BindItems() hands to the item widget. The helpers below the binding reach items,
 * targets and state machines through the live singletons, so they work only between SetUp and
 * TearDown. State requests take effect when the harness steps, which is why some helpers step a
 * frame and others expect the caller to have done so.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FSM/Fsm.h"
#include "FSM/FsmScheduler.h"
#include "GlobalSchedule.h"
#include "KV.h"
#include "KVResetList.h"
#include "KVData/KVAniTbl.h"
#include "KVData/KVAudioTbl.h"
#include "KVData/KVConfigManager.h"
#include "KVData/KVParticleTbl.h"
#include "KVData/KVRuntimeInfo.h"
#include "KVData/KVStaticItemTbl.h"
#include "KVData/KVStaticMonsterTbl.h"
#include "KVData/KVStaticResTbl.h"
#include "KVData/KVStaticRoleTbl.h"
#include "KVData/KVStaticUIBackgroundTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "KVData/KVStaticUnlockTbl.h"
#include "KVData/KVUserInfo.h"
#include "KVScene/FitResolution.h"
#include "KVScene/KVLayoutManager.h"
#include "KVScene/KVPlay/GameItemWidget.h"
#include "KVScene/KVPlay/GameMonsterWidget.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/PoolManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Timelines.h"

// Every singleton the play content touches back to a fresh process.
inline void ResetPlayContent() {
    // The game's singletons go first and the pool is drained last, so whatever the two earlier
    // calls hand to the pool is released as well.
    KVResetSingletons();
    engine::ArmatureStore::destroyInstance();
    engine::PoolManager::drain();
}

// Where layout 7 holds each item's picture: parent name and picture name, in item order.
struct ItemPicture {
    // A short name, not a full path: Picture() decides where below the menu root it lies.
    // "Panel_menu" stands for the outer of two nested nodes with that name.
    const char* parent;
    const char* name;
};
// Built on the first call and then shared. The position in the vector is the numeric item type, so
// the order of the groups and of the names inside them must match the enum: 21 spa items take 0 to
// 20, 32 makeover items 21 to 52, four clear items 53 to 56 and six dress-up items 57 to 62, 63 in
// total.
inline const std::vector<ItemPicture>& ItemPictures() {
    static const std::vector<ItemPicture> places = [] {
        std::vector<ItemPicture> v;
        for (const char* n : {"Image_xiangbo", "Image_huasa", "Image_jutou", "Image_huasa2", "Image_fengtong",
                              "Image_toujin", "Image_ximiannai", "Image_huasa3", "Image_mianmo", "Image_huasa4",
                              "Image_zhenglianji", "Image_qudou", "Image_mianqian", "Image_mianmo2",
                              "Image_tiepian1", "Image_tiepian2", "Image_huasa5", "Image_yandai", "Image_xiumei",
                              "Image_fendi", "Image_bbshuang"})
            v.push_back({"Panel_spa_items", n});
        for (const char* n : {"Image_shuzi", "Image_yanjing", "Image_yanxian_color", "Image_yanxian",
                              "Image_yanying_color", "Image_yanying", "Image_jiemaoshua_hei",
                              "Image_jiemaoshua_hong", "Image_jiemaoshua_fen", "Image_jiemaoshua1",
                              "Image_jiemaoshua2", "Image_jiemaoshua3", "Image_saihong1", "Image_saihong2",
                              "Image_saihong3", "Image_saihong4", "Image_saihong5", "Image_saihong6",
                              "Image_saihong7", "Image_saihong8", "Image_kouhong1", "Image_kouhong2",
                              "Image_kouhong3", "Image_kouhong4", "Image_kouhong5", "Image_kouhong6",
                              "Image_kouhong7", "Image_kouhong8", "Image_erhuan", "Image_xianglian",
                              "Image_dress", "Image_toushi"})
            v.push_back({"Panel_makeover_items", n});
        for (const char* n : {"Image_clear1", "Image_clear2", "Image_clear3", "Image_clear4"})
            v.push_back({"Panel_menu", n});
        // Image_toushi, Image_xianglian and Image_erhuan also occur in the makeover group, so a
        // picture is identified only by its parent and name together.
        for (const char* n : {"Image_yifu", "Image_xiezi", "Image_toushi", "Image_xianglian", "Image_erhuan",
                              "Image_mojing"})
            v.push_back({"Panel_dressup", n});
        return v;
    }();
    return places;
}

// Records the events a machine's root receives.
class EventRecorder : public engine::Ref {
public:
    // Ids are kept in order of arrival with repeats, so a test can compare both sequence and
    // count.
    void on_event(int id) { events.push_back(id); }
    std::vector<int> events;
};

// The sample pack loaded as the loading screen leaves it, the play area (layout 6) and the play
// menu (layout 7) open in a world scene, and the 63 items bound to their pictures the way the
// play menu binds them: made, copied into its vector, then bound and reset.
class ItemsTest : public ::testing::Test {
protected:
    // The steps depend on each other: resets before the harness, search paths before the files
    // read through them, data before the scene, and the scene before the binding. A failed ASSERT
    // leaves SetUp and skips the test body, but TearDown still runs.
    void SetUp() override {
        ResetPlayContent();
        engine::testing::Harness::Options options;
        options.resourceRoot = GAME_RESOURCES;
        // Read here once, so a derived fixture has to set the flag before this SetUp runs, for
        // instance in its constructor.
        options.context = wants_context_;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        audio_ = std::make_shared<engine::RecordingAudio>();
        // The recording backend is in place before the scene opens, so sounds requested during the
        // opening are recorded too.
        engine::AudioEngine::setBackend(audio_);
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        for (const char* p : {"ui/bg640x1136", "ui", "data"}) fu->addSearchPath(p);
        ASSERT_TRUE(KVConfigManager::SharedConfigManager()->LoadConfig());
        ASSERT_TRUE(KVUserInfo::SharedUserInfo()->Initialize());
        GlobalSchedule::Start(0, 0);  // ticks the state machines every frame
        engine::FrameCache* frames = engine::FrameCache::getInstance();
        for (const char* atlas : {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                  "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist", "ui/ui_part_1.plist",
                                  "ui/ui_part_2.plist"})
            frames->addFromPlist(atlas);

        KVSceneManager* scenes = KVSceneManager::SharedSceneManager();
        scenes->Begin();
        scenes->OpenLayout(kLayoutGameContent);
        scenes->OpenLayout(kLayoutGameMenu);
        scenes->End();
        // Opening a layout is followed by a few frames before the play area and menu are looked
        // up; the two checks below stop the setup if either is still absent.
        h().step(3);
        ASSERT_NE(content(), nullptr);
        ASSERT_NE(menu(), nullptr);
        BindItems();
        ShowRoom(kRoomModeSpa);
        h().step();
        // The log is searched before it is cleared. Matching lines are only collected, not failed
        // on, so a test that cares about them has to check bind_problems_ itself.
        for (const std::string& line : h().logs().lines()) {
            if (line.find("function:") != std::string::npos || line.find("Assert failed") != std::string::npos)
                bind_problems_.push_back(line);
        }
        // From here on Logged() sees only what the test itself causes.
        h().logs().clear();
    }
    void TearDown() override {
        // The play content is torn down while the harness still exists, then the harness goes, and
        // only after that the audio backend and the caches are released.
        ResetPlayContent();
        harness_.reset();
        engine::AudioEngine::setBackend(nullptr);
        engine::FrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // Leaves every item bound, with its trigger target set and at its initial place, whether or
    // not the menu has already bound them.
    void BindItems() {
        KVGameMenu* m = menu();
        std::vector<GameItemWidget>& items = m->items();
        // The play menu binds its items itself: only the start of the binding is repeated.
        if (items.size() == static_cast<std::size_t>(kGameItemCount) && items[0].item_ui()) {
            for (GameItemWidget& it : items) {
                it.InitTriggerTarget();
                it.GoInitialPos();
            }
            return;
        }
        // Starting from an empty vector with its full capacity reserved means the elements don't
        // move while items are added.
        items.clear();
        items.reserve(kGameItemCount);
        for (int t = 0; t < kGameItemCount; ++t) {
            // Each item is initialised as a local and copied in. Binding to the picture waits for
            // the next loop, so it is done on the element that stays in the vector and not on this
            // temporary.
            GameItemWidget item;
            item.Init(m, static_cast<EGameItemType>(t), nullptr, false);
            items.push_back(item);
        }
        for (int t = 0; t < kGameItemCount; ++t) {
            engine::ui::ImageView* picture = Picture(static_cast<EGameItemType>(t));
            // The tag carries the item type, so the picture alone tells which item it belongs to.
            // A picture that isn't found is skipped here but still passed on as null.
            if (picture) picture->setTag(t);
            items[static_cast<std::size_t>(t)].SetItemUi(m, picture, true);
        }
        // A separate pass, so that every item has its picture before the first one is reset.
        for (GameItemWidget& it : items) {
            it.InitTriggerTarget();
            it.GoInitialPos();
        }
    }

    // Only the room's item panel is shown, as the play menu shows it (the panels overlap).
    void ShowRoom(EUIRoomModeType room) {
        // Two nested nodes share the name Panel_menu: the outer one holds the dress-up panel and
        // the inner one the spa and makeover panels. Hiding the inner node therefore hides both of
        // its panels at once.
        engine::Node* outer = MenuRoot()->getChildByName("Panel_menu");
        engine::Node* inner = outer->getChildByName("Panel_menu");
        outer->setVisible(true);  // the play menu's reset hides it
        inner->setVisible(room != kRoomModeDressup);
        inner->getChildByName("Panel_spa_items")->setVisible(room == kRoomModeSpa);
        inner->getChildByName("Panel_makeover_items")->setVisible(room == kRoomModeMakeover);
        outer->getChildByName("Panel_dressup")->setVisible(room == kRoomModeDressup);
    }

    // Gives null when the last parent or the picture is absent, or when the node found isn't an
    // ImageView.
    engine::ui::ImageView* Picture(EGameItemType t) {
        const ItemPicture& place = ItemPictures()[static_cast<std::size_t>(t)];
        engine::Node* root = MenuRoot();
        engine::Node* parent = nullptr;
        const std::string p = place.parent;
        if (p == "Panel_menu") {
            parent = root->getChildByName("Panel_menu");
        } else if (p == "Panel_dressup") {
            parent = root->getChildByName("Panel_menu")->getChildByName("Panel_dressup");
        } else {
            parent = root->getChildByName("Panel_menu")->getChildByName("Panel_menu")->getChildByName(p);
        }
        return parent ? dynamic_cast<engine::ui::ImageView*>(parent->getChildByName(place.name)) : nullptr;
    }

    engine::testing::Harness& h() { return *harness_; }
    static KVGameMenu* menu() { return GameItemWidget::GameMenu(); }
    static KVGameContent* content() { return GameItemWidget::GameContent(); }
    static engine::Node* MenuRoot() {
        return KVLayoutManager::SharedLayoutManager()->GetLayout(kLayoutGameMenu)->ui();
    }
    static GameItemWidget& item(EGameItemType t) { return menu()->item(t); }
    static GameMonsterWidget* target(EGameMonsterType t) { return content()->monster(t); }
    static StaticItem* record(EGameItemType t) { return item(t).static_item(); }
    static Fsm* item_fsm() { return KVRuntimeInfo::SharedRuntimeInfo()->item_fsm(); }

    // The target's machine state after the requests so far have been ticked in.
    int StateOf(EGameMonsterType t) {
        // Doesn't step the harness itself: a request made since the last frame may not show yet. A
        // target without a machine gives -1.
        Fsm* fsm = target(t)->monster_fsm();
        return fsm ? fsm->current_state_id() : -1;
    }
    // Requests a state on the target's machine and ticks it in.
    void PutInState(EGameMonsterType t, int state) {
        // GoState only files the request, and the step after it lets the machine take it up. That
        // frame also advances everything else in the scene.
        target(t)->monster_fsm()->GoState(kStateIdRoot, state);
        h().step();
    }
    // Places a target's image in world space (its parent is unscaled at the origin in layout 6).
    void PlaceTarget(EGameMonsterType t, const engine::Vec2& worldOrigin, const engine::Size& size) {
        // The scale is set to 1 first because the anchor offset added below is in unscaled points.
        // With a size of 100 x 50, an anchor at the middle and a wanted origin of (200, 300), the
        // position becomes (250, 325).
        engine::ui::Widget* ui = target(t)->ui_monster();
        ui->setScale(1);
        ui->setCustomSizeEnabled(true);
        ui->setContentSize(size);
        engine::Node* parent = ui->getParent();
        const engine::Vec2 local = parent->convertToNodeSpace(worldOrigin);
        ui->setPosition(local + ui->getAnchorPointInPoints());
        // Reads the corner back in world space, so a parent that breaks the assumption above fails
        // here and not later as a puzzling miss.
        const engine::Vec2 o = ui->convertToWorldSpace(engine::Vec2(0, 0));
        EXPECT_NEAR(o.x, worldOrigin.x, 1e-3) << "target " << t << " under a scaled parent";
        EXPECT_NEAR(o.y, worldOrigin.y, 1e-3) << "target " << t << " under a scaled parent";
    }
    // Records every event the item machine's root receives.
    engine::RefPtr<EventRecorder> RecordItemEvents(std::initializer_list<int> ids) {
        engine::RefPtr<EventRecorder> r(new EventRecorder);
        // Gives up the reference that came with new, which leaves the RefPtr as the owner.
        r->release();
        for (int id : ids) item_fsm()->state_info().AddEventInfo(id, r.get(), &EventRecorder::on_event);
        return r;
    }
    bool Logged(const std::string& text) { return h().logs().contains(text); }

    bool wants_context_ = false;
    std::vector<std::string> bind_problems_;  // assertion lines logged while the scene was built and bound
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<engine::RecordingAudio> audio_;
};
