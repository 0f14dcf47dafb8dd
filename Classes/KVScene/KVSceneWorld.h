#pragma once
#include <vector>

#include "KVData/KVStaticUITbl.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"

namespace engine {
class Event;
class KeyListener;
}  // namespace engine
class KVLayout;

enum EHandleType : int {
    kHandleOpen = 0,   // enter the layout when the scene enters
    kHandleClose = 1,  // exit the layout when the scene exits
};

// What a world scene does with one layout; both values are set before use.
struct LayoutRecord {
    void set_id(ELayoutId id) { id_ = id; }
    ELayoutId id() const { return id_; }
    void set_type(EHandleType type) { type_ = type; }
    EHandleType type() const { return type_; }

    ELayoutId id_;
    EHandleType type_;
};

// The one kind of scene of the makeover game: a game layer under which the roots of its
// layouts hang at their draw orders. It enters its queued layouts when the engine enters it
// (again after each mini-game), exits them when it has been switched away from, and answers
// the back key.
class KVSceneWorld : public engine::Scene {
public:
    // Autoreleased; null when the scene cannot be initialised.
    static KVSceneWorld* create();
    KVSceneWorld();
    ~KVSceneWorld() override;

    void set_game_layer_tag(int tag) { game_layer_tag_ = tag; }
    int game_layer_tag() const { return game_layer_tag_; }

    void AddLayout(ELayoutId id) { layout_ids_.push_back(id); }
    void AddTranslate(LayoutRecord r) { translates_.push_back(r); }
    // A close record for every layout opened here, in order.
    void TranslateCloseAll();
    void ClearLayouts() { layout_ids_.clear(); }
    void ClearTranslate() { translates_.clear(); }
    const std::vector<LayoutRecord>& translates() const { return translates_; }
    const std::vector<ELayoutId>& layout_ids() const { return layout_ids_; }

    // The layout's root takes touches, or not; nothing when the layout was never built.
    void SetUiTouchble(ELayoutId id, bool on);

    void onEnter() override;
    void onExit() override;
    void onKeyPressed(engine::KeyCode key, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::KeyListener* keyboard_listener() const { return keyboard_listener_; }

private:
    void EnterLayoutInWorld(KVLayout* layout);
    static void ConfirmStartOver();

    std::vector<LayoutRecord> translates_;
    std::vector<ELayoutId> layout_ids_;
    int game_layer_tag_ = 0;
    engine::KeyListener* keyboard_listener_ = nullptr;
};
