#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

#include "KVData/KVParticleTbl.h"
#include "KVData/KVStaticUITbl.h"
#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Action;
class Armature;
class Node;
class ParticleSystem;
namespace ui {
class Timeline;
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

    // ---- Shared effects: node actions, shader looks, particles, armatures, timelines ----
    // (KVLayoutLogicActions.cpp, KVLayoutLogicShaders.cpp, KVLayoutLogicEffects.cpp)
    // The actions carry no tag; most operations first stop every action of the node, so a
    // new effect replaces the running one. A null node does nothing.

    using Callback = std::function<void()>;
    // A member function of this screen logic, run on it when an effect ends; empty: none.
    class EndCall {
    public:
        EndCall() = default;
        EndCall(std::nullptr_t) {}
        template <class T, class = std::enable_if_t<std::is_base_of<KVLayoutLogic, T>::value>>
        EndCall(void (T::*fn)()) : selector_(static_cast<Selector>(fn)) {}
        explicit operator bool() const { return selector_ != nullptr; }
        Selector selector() const { return selector_; }

    private:
        Selector selector_ = nullptr;
    };

    // Moves.
    void SetNodePostion(engine::Node* node, const engine::Vec2& pos);
    void MoveTo(engine::Node* node, const engine::Vec2& pos, float delay);
    void MoveTo2(engine::Node* node, const engine::Vec2& pos, float delay);
    void MoveTo3(engine::Node* node, const engine::Vec2& pos, float delay, bool stop);
    void NodeIn(engine::Node* node, const engine::Vec2& from, const engine::Vec2& to, float delay, float duration);
    void NodeOut(engine::Node* node, const engine::Vec2& to, float duration);
    void PingpongNode(engine::Node* node, const engine::Vec2& pos, float delay);
    void VibrateNode(engine::Node* node, const engine::Vec2& pos);
    void SwapSlot(engine::Node* a, engine::Node* b, EndCall fn);
    void NodeFlutter(engine::Node* node, const engine::Vec2& centre, const engine::Size& area, bool stop);

    // Hops and rocks.
    void JeteNode(engine::Node* node, bool forever, float delay);
    void JeteNode3(engine::Node* node, float height, float duration, bool forever, float delay);
    void JeteNode3Scale(engine::Node* node, float base, float peak, float duration, bool forever, float delay);
    void JeteNode2Angle(engine::Node* node, bool forever, float delay, bool stop);
    void RockNode(engine::Node* node, float angle, bool forever, float step);

    // Scales.
    void PulseNode(engine::Node* node, float scaleA, float scaleB, float duration, bool forever, bool stop);
    void BulgeNode(engine::Node* node, float scale);
    void BulgeNode(engine::Node* node, float from, float to, EndCall fn);
    void BulgeNode(engine::Node* node, const engine::Vec2& from, const engine::Vec2& to, EndCall fn);
    void BulgeNode(engine::Node* node, const engine::Vec2& from, const engine::Vec2& to, Callback callback);
    void BulgeNodeReverse(engine::Node* node, float to, float from, EndCall fn);
    void NodeCute(engine::Node* node, EndCall fn);
    void NodeCute(engine::Node* node, Callback callback, bool stop, bool resetScale);
    void NodeCute(engine::Node* node, float delay, Callback callback);
    void NodeCuteLightly(engine::Node* node, EndCall fn);
    void NodeCuteForever(engine::Node* node);
    void NodeArrow(engine::Node* node, const engine::Vec2& offset, float fromScale, float toScale, bool forever);

    // Fades (opacities 0 to 255) and blinks.
    void FadeInNode(engine::Node* node, bool fromZero, float duration, EndCall fn, bool stop);
    void FadeOutNode(engine::Node* node, float duration, EndCall fn, bool stop);
    void FadeInOut(engine::Node* node, int times, bool fromZero, float duration, bool stop);
    void FadeFromTo(engine::Node* node, int from, int to, bool setFrom, int times, float duration, bool stop);
    void BlinkNode(engine::Node* node, int times, bool forever);

    // Spins and the elastic appearance.
    void RotateScaleIn(engine::Node* node, Callback callback);
    void RotateScaleOut(engine::Node* node, Callback callback);
    void RotateScale(engine::Node* node, Callback callback);
    void NodeRotate3D(engine::Node* node, float duration, int times, float delay);
    void NodeElasticAppear(engine::Node* node, Callback callback, float delay);
    void NodeElasticDisAppear(engine::Node* node, Callback callback, float delay);
    // The keyframes of the two elastic operations, not yet run (autoreleased).
    static engine::Action* genBounceShowAction();
    static engine::Action* genBounceDisappearAction();

    // Shader looks: each puts a program on the sprite that draws the widget.
    // The node that draws the widget: a sprite itself; an image's or a button's renderer
    // sprite; a panel's background picture, else its colour layer; a bone's display.
    engine::Node* GetRealShaderNode(engine::Node* node);
    // The sprite a button shows while pressed; null for anything else.
    engine::Node* GetButtonClickRender(engine::Node* node);
    void SetGreyShader(engine::Node* node);
    void SetBrightnessShader(engine::Node* node);
    // Back to the engine's textured-sprite program.
    void SetSpriteShader(engine::Node* node);
    void SetBlurShader(engine::Node* node, float blurRadius, float sampleNum);
    void SetOutLineShader(engine::Node* node, const engine::Color3B& color, float radius, float threshold);
    void SetOutLineShaderWithShine(engine::Node* node, const engine::Color3B& color, float threshold);
    void SetNoisyShader(engine::Node* node);
    void SetSepiaShader(engine::Node* node);
    void SetBloomShader(engine::Node* node);
    void SetLensFlareShader(engine::Node* node);

    // Particles of the particle table, found again on their parent by the row's name.
    engine::ParticleSystem* AddParticle(EParticleType type, engine::Node* parent, const engine::Vec2& pos, bool replace);
    KVParticle* RemoveParticle(EParticleType type, engine::Node* parent);

    // Armatures of the animation table.
    void PlayAnimation(engine::Armature* armature, const std::string& movement);
    void PlayAnimation(engine::Armature* armature, int aniId);
    bool IsAnimationPlay(engine::Armature* armature);
    void PauseAnimation(engine::Armature* armature);
    void ResumeAnimation(engine::Armature* armature);
    bool IsAnimationPause(engine::Armature* armature);
    void StopAnimation(engine::Armature* armature);
    // Added hidden to parent at parent's z-order, at pos or, for (0, 0), at parent's anchor.
    engine::Armature* AddAnimation(int aniId, engine::Node* parent, const engine::Vec2& pos);
    engine::Armature* AddAnimation(const std::string& filePath, const std::string& armatureName, engine::Node* parent,
                                   int tag, const engine::Vec2& pos);
    engine::Armature* AddAnimationAndPlay(int aniId, engine::Node* parent, const engine::Vec2& pos);
    engine::Armature* AddAnimationAndPlay(const std::string& filePath, const std::string& armatureName,
                                          const std::string& movement, engine::Node* parent, int tag,
                                          const engine::Vec2& pos);

    // Named timelines of this screen's layout file.
    engine::ui::Timeline* GetUIAnimation(const std::string& name);
    void StopUIAnimation(const std::string& name);
    void PlayUIAnimation(const std::string& name, EndCall fn);
    // ---- end of the shared effects ----

protected:
    ELayoutId layout_id_;
    engine::Size design_size_;
    engine::Size visible_size_;
    engine::Vec2 origin_position_;
    engine::Size frame_size_;
    engine::Ref* enter_target_ = nullptr;
    Selector enter_selector_ = nullptr;
};
