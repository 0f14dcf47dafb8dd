#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "../playmenu/PlayMenuTestSupport.h"
#include "KVData/KVItemInfo.h"
#include "KVData/KVMonsterInfo.h"
#include "engine/anim/Armature.h"
#include "engine/input/Events.h"
#include "engine/platform/Device.h"
#include "engine/ui/ScrollView.h"

// The spa room of the sample pack, entered; items are dragged with real touches on their
// pictures. Fixture items are pack items whose "HandleEvents" rows a test replaces.
class ItemFsmTest : public PlayMenuTest {
protected:
    using Vec2 = engine::Vec2;
protected:
    void SetUp() override {
        PlayMenuTest::SetUp();
        EnterRoom(kGameStateSpa);
    }

    StaticItem* Record(int t) { return Item(t).static_item(); }
    void SetRows(int t, const StaticItem::Rows& rows) { Record(t)->set_fsm_events(rows); }
    int State() { return ItemFsm()->current_state_id(); }
    int Touched() { return static_cast<int>(Menu()->touched_item_type()); }

    // The spa page shown (its pictures take touches), its predecessors marked done so the
    // ordering rule lets every item of it through.
    void ShowSpaPage(int page) {
        Menu()->spa_items_panel()->setPositionX(-kMenuPageWidth * page);
        for (int t = 0; t < kGameItemCount; ++t)
            if (t < 21) Item(t).set_is_fulfil(true);
        // The targets as the steps before leave them.
        for (int p = 1; p <= page; ++p) Menu()->SpaFlipOver(p);
        h().advance(0.6f);
    }

    static engine::Vec2 Anchor(const engine::Node* n) { return n->convertToWorldSpaceAR(engine::Vec2(0, 0)); }

    // Finger down on the picture's anchor.
    void Grab(int t) {
        finger_ = Anchor(Picture(t));
        h().touchDown(1, finger_);
        h().step();
    }
    // The finger moves in steps of 30 points, a frame each.
    void MoveFinger(const engine::Vec2& to) {
        while (finger_.distance(to) > 30.0f) {
            finger_ = finger_ + (to - finger_) * (30.0f / finger_.distance(to));
            h().touchMove(1, finger_);
            h().step();
        }
        finger_ = to;
        h().touchMove(1, finger_);
        h().step();
    }
    // Moves the held item so that the centre of its trigger area lands on the target's centre.
    void DragOnto(int item, int target) {
        const engine::Rect r = Item(item).TriggerRect();
        const engine::Vec2 c(r.getMidX(), r.getMidY());
        // The upper half: the only part of some targets that takes the item.
        const engine::Rect m = GameItemWidget::MonsterRect(TargetImage(target), true);
        MoveFinger(finger_ + (Vec2(m.getMidX(), m.getMidY()) - c));
    }
    void Release() {
        h().touchUp(1, finger_);
        h().step();
    }
    void Tap(int t) {
        Grab(t);
        Release();
    }
    engine::ui::Widget* TargetImage(int t) { return Target(t)->ui_monster(); }

    // One accelerometer sample, y in g.
    void Sample(double y) {
        engine::Acceleration a;
        a.y = y;
        a.timestamp = ++sample_time_;
        engine::Director::getInstance()->events()->acceleration(a);
        h().step();
    }

    // The machine put in state s with the item in use (entered on the next tick).
    void PutInState(int item, int s, int target) {
        Menu()->set_current_item(&Item(item));
        Menu()->set_touched_item_type(static_cast<EGameItemType>(item));
        Item(item).set_current_trigger_monster_type(static_cast<EGameMonsterType>(target));
        Item(item).set_is_lock(false);
        ItemFsm()->GoState(kStateIdRoot, s);
        h().step();
    }
    void Send(int event) { ItemFsm()->HandleEvent(event); }

    engine::Vec2 finger_;
    double sample_time_ = 0;
};
