#pragma once
#include <functional>

#include "KVData/KVStaticUITbl.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Action;
class Node;
namespace ui {
class Widget;
class Panel;
using Layout = Panel;
}  // namespace ui
}  // namespace engine

// Base of every screen's logic. A world scene enters a screen with Enter (RefreshData at
// once, Open on a later action step after the in-duration) and leaves it with Exit (Close
// after the out-duration). Delayed calls run as a delay and a call on the scene manager's
// current world scene: they wait while the mini-game covers it and are dropped with it.
class KVLayoutLogic : public engine::Ref {
public:
    // Member callbacks: the target's own member function, cast to the base type.
    using Selector = void (engine::Ref::*)();
    using SelectorN = void (engine::Ref::*)(engine::Node*);
    using SelectorND = void (engine::Ref::*)(engine::Node*, void*);
    using SelectorO = void (engine::Ref::*)(engine::Ref*);

    explicit KVLayoutLogic(ELayoutId id);
    ~KVLayoutLogic() override;

    // Builds the screen from its freshly loaded root, once.
    virtual void InitUI(engine::ui::Layout* root) { (void)root; }
    // Resets the screen's state before it is shown.
    virtual void RefreshData() {}
    // Delay between entering and Open; negative: no Open.
    virtual float ActionInReturnDuration() { return 0.0f; }
    // Delay between Exit and Close; negative: no Close.
    virtual float ActionOutReturnDuration() { return 0.0f; }
    virtual void Open() {}
    virtual void Close() {}
    // Last call before the layout is destroyed.
    virtual void Dispose() {}

    const ELayoutId& id() const { return layout_id_; }

    void initialize();
    const engine::Size& design_size() const { return design_size_; }
    const engine::Size& visible_size() const { return visible_size_; }
    const engine::Vec2& origin_position() const { return origin_position_; }
    const engine::Size& frame_size() const { return frame_size_; }

    void Enter(engine::Ref* target, Selector selector);
    void EnterTranslate();
    void Exit(engine::Ref* target, Selector selector);

    // The sequence delay t, then the call action, on the current world scene; nothing
    // without one. A delay of 0 still waits for a later action step.
    void DelayTimeFunc(float t, engine::Action* call);
    void DelayTimeFunc(float t, engine::Ref* target, Selector selector);
    void DelayTimeFuncN(float t, engine::Ref* target, SelectorN selector);
    void DelayTimeFuncND(float t, engine::Ref* target, SelectorND selector, void* data);
    void DelayTimeFuncO(float t, engine::Ref* target, SelectorO selector, engine::Ref* object);

    template <class T>
    void DelayTimeFunc(float t, T* target, void (T::*fn)()) {
        DelayTimeFunc(t, target, static_cast<Selector>(fn));
    }
    template <class T>
    void Enter(T* target, void (T::*fn)()) {
        Enter(target, static_cast<Selector>(fn));
    }
    template <class T>
    void Exit(T* target, void (T::*fn)()) {
        Exit(target, static_cast<Selector>(fn));
    }

    // Registers the widget's touch listener afresh.
    void OpenWidgetTouchEventDispatcher(engine::ui::Widget* widget);

    engine::Ref* enter_target() const { return enter_target_; }
    Selector enter_selector() const { return enter_selector_; }

    // A callable that runs sel on target: heap objects are kept alive until it has run (or
    // is dropped); objects held by value are reached through a plain pointer.
    static std::function<void()> Bind(engine::Ref* target, Selector selector);

protected:
    ELayoutId layout_id_;
    engine::Size design_size_;
    engine::Size visible_size_;
    engine::Vec2 origin_position_;
    engine::Size frame_size_;
    engine::Ref* enter_target_ = nullptr;
    Selector enter_selector_ = nullptr;
};
