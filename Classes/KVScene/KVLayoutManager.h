#pragma once
#include <functional>
#include <map>
#include <string>

#include "KVData/KVStaticUITbl.h"
#include "engine/base/Ref.h"

class KVLayoutLogic;
namespace engine::ui {
class Panel;
using Layout = Panel;
}  // namespace engine::ui

// One screen: the tree loaded from the layout file the layout table names, bound to its
// logic object, and the draw order of its root under a world scene's game layer.
class KVLayout : public engine::Ref {
public:
    // Makes the logic object of an identifier (null for one without a class).
    using LogicFactory = std::function<KVLayoutLogic*(ELayoutId id)>;

    // Not autoreleased; null when Init fails.
    static KVLayout* Create(ELayoutId id);
    bool Init(ELayoutId id);

    ELayoutId layout_id() const { return layout_id_; }
    const int& zorder() const { return zorder_; }
    engine::ui::Layout* ui() const { return ui_; }
    KVLayoutLogic* logic() const { return logic_; }
    template <class T>
    T* logic_cast() const {
        return dynamic_cast<T*>(logic_);
    }

    // The draw order of an identifier; 0 outside 1 to 11.
    static int DrawOrder(ELayoutId id);
    // The game's screen class for an identifier, not autoreleased; null outside 1 to 11.
    static KVLayoutLogic* CreateScreenLogic(ELayoutId id);
    // Tests put their own logic classes in place; an empty factory restores the screens.
    // Returns the previous one.
    static LogicFactory set_logic_factory(LogicFactory factory);

    KVLayout();
    ~KVLayout() override;

private:
    ELayoutId layout_id_ = static_cast<ELayoutId>(0);
    engine::ui::Layout* ui_ = nullptr;
    KVLayoutLogic* logic_ = nullptr;
    int zorder_ = 0;
};

// Builds each layout once, on first demand, and keeps it until Clear at shutdown.
class KVLayoutManager {
public:
    static KVLayoutManager* SharedLayoutManager();

    // The cached layout, or a new one; null when it cannot be built (nothing is kept, so a
    // later call tries again).
    KVLayout* AddLayout(ELayoutId id);
    // Null when never built.
    KVLayout* GetLayout(ELayoutId id) const;
    void RemoveLayout(ELayoutId id);
    bool ExsitLayout(ELayoutId id) const { return layouts_.count(id) != 0; }
    // Releases every layout in ascending identifier order.
    void Clear();
    const std::map<ELayoutId, KVLayout*>& layouts() const { return layouts_; }

    // The layout table's file for id; "" (with an assertion) without a row.
    static std::string GetLayerFilePath(ELayoutId id);

    KVLayoutManager(const KVLayoutManager&) = delete;
    KVLayoutManager& operator=(const KVLayoutManager&) = delete;

private:
    KVLayoutManager() = default;
    // At program exit the map goes without releasing: Clear does that at teardown.
    ~KVLayoutManager() = default;

    std::map<ELayoutId, KVLayout*> layouts_;
};
