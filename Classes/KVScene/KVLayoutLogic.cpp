/*
 * Turns member-function callbacks into timed calls and builds a screen's enter and exit on top of
 * them. The variants of DelayTimeFunc all end in the overload that takes an action, which puts a
 * delay in front and runs the pair on the current world scene. Enter refreshes the data, then goes
 * through EnterTranslate one action step later to reach Open and the caller's callback; Exit
 * schedules Close and its callback directly.
 */
#include "KVScene/KVLayoutLogic.h"

#include "KVScene/KVSceneManager.h"
#include "KVScene/KVSceneWorld.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/View.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"

KVLayoutLogic::KVLayoutLogic(ELayoutId id) : layout_id_(id) {}

KVLayoutLogic::~KVLayoutLogic() = default;

// Without a view the sizes and origin keep their earlier values.
void KVLayoutLogic::initialize() {
    engine::View* view = engine::Director::getInstance()->view();
    if (!view) return;
    design_size_ = view->designResolutionSize();
    visible_size_ = view->visibleSize();
    origin_position_ = view->visibleOrigin();
    frame_size_ = view->frameSize();
}

namespace {
// Heap objects live until their call has run or been dropped; objects held by value (the
// item and target widgets) are never retained.
engine::RefPtr<engine::Ref> Hold(engine::Ref* target) {
    if (target && target->isHeapOwned()) return engine::RefPtr<engine::Ref>(target);
    return {};
}
}  // namespace

// An empty function stands for a null target or selector; DelayTimeFunc tests for it and schedules
// nothing.
std::function<void()> KVLayoutLogic::Bind(engine::Ref* target, Selector selector) {
    if (!target || !selector) return {};
    return [keep = Hold(target), target, selector] { (target->*selector)(); };
}

// The target is stored as a plain pointer and read again in EnterTranslate, so it must stay alive
// until then. A second Enter before that step replaces the pair.
void KVLayoutLogic::Enter(engine::Ref* target, Selector selector) {
    enter_target_ = target;
    enter_selector_ = selector;
    RefreshData();
    DelayTimeFunc(0.0f, this, &KVLayoutLogic::EnterTranslate);
}

void KVLayoutLogic::EnterTranslate() {
    // A duration of 0.3 puts both Open and the callback at 0.3 s; with -1 Open is skipped, yet the
    // callback still runs, after a delay of 0.
    const float d = ActionInReturnDuration();
    if (d >= 0) DelayTimeFunc(d, this, &KVLayoutLogic::Open);
    if (enter_target_ && enter_selector_) DelayTimeFunc(d < 0 ? 0.0f : d, enter_target_, enter_selector_);
}

void KVLayoutLogic::Exit(engine::Ref* target, Selector selector) {
    const float d = ActionOutReturnDuration();
    if (d >= 0) DelayTimeFunc(d, this, &KVLayoutLogic::Close);
    if (target && selector) DelayTimeFunc(d < 0 ? 0.0f : d, target, selector);
}

void KVLayoutLogic::DelayTimeFunc(float t, engine::Action* call) {
    KVSceneWorld* scene = KVSceneManager::SharedSceneManager()->current_scene();
    if (!scene || !call) return;
    scene->runAction(engine::Sequence::create({engine::Delay::create(t), call}));
}

void KVLayoutLogic::DelayTimeFunc(float t, engine::Ref* target, Selector selector) {
    std::function<void()> fn = Bind(target, selector);
    if (!fn) return;
    DelayTimeFunc(t, engine::Call::create(std::move(fn)));
}

void KVLayoutLogic::DelayTimeFuncN(float t, engine::Ref* target, SelectorN selector) {
    if (!target || !selector) return;
    engine::RefPtr<engine::Ref> keep = Hold(target);
    DelayTimeFunc(t, engine::CallN::create([keep, target, selector](engine::Node* node) {
        (target->*selector)(node);
    }));
}

// Only the target is held: data must stay valid until the call runs.
void KVLayoutLogic::DelayTimeFuncND(float t, engine::Ref* target, SelectorND selector, void* data) {
    if (!target || !selector) return;
    engine::RefPtr<engine::Ref> keep = Hold(target);
    DelayTimeFunc(t, engine::CallN::create([keep, target, selector, data](engine::Node* node) {
        (target->*selector)(node, data);
    }));
}

void KVLayoutLogic::DelayTimeFuncO(float t, engine::Ref* target, SelectorO selector, engine::Ref* object) {
    if (!target || !selector) return;
    engine::RefPtr<engine::Ref> keep = Hold(target);
    DelayTimeFunc(t, engine::Call::create([keep, target, selector, object] {
        (target->*selector)(object);
    }));
}

void KVLayoutLogic::OpenWidgetTouchEventDispatcher(engine::ui::Widget* widget) {
    if (!widget) return;
    widget->setTouchEnabled(false);
    widget->setTouchEnabled(true);
}
