/*
 * Builds the screens by id, caches them and tears them down. AddLayout returns the cached layout
 * or has KVLayout::Create load the widget tree named by the table, create the matching logic and
 * hand it the tree. Ownership runs on reference counts: the manager's map holds one reference to
 * each layout, and a layout holds one to its tree and one to its logic. RemoveLayout and Clear
 * give up the map's reference, and the destructor disposes of the logic before the tree.
 */
#include "KVScene/KVLayoutManager.h"

#include "KVAssert.h"
#include "KVScene/KVBackground/KVGameBackground.h"
#include "KVScene/KVLayoutLogic.h"
#include "KVScene/KVLoading/KVLoadingScreen.h"
#include "KVScene/KVLogo/KVLogoScreen.h"
#include "KVScene/KVMenu/KVHomePageScreen.h"
#include "KVScene/KVMenu/KVMenuFrame.h"
#include "KVScene/KVMenu/KVRoomSelectScreen.h"
#include "KVScene/KVMsg/KVMessageBoxScreen.h"
#include "KVScene/KVPlay/KVGameContent.h"
#include "KVScene/KVPlay/KVGameMenu.h"
#include "KVScene/KVPlay/KVGamePass.h"
#include "KVScene/KVPlay/KVSnapshot.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Panel.h"

namespace {

// An empty factory, the initial state, means that Init uses CreateScreenLogic.
KVLayout::LogicFactory& Factory() {
    static KVLayout::LogicFactory factory;
    return factory;
}
}  // namespace

// ---- KVLayout ----

KVLayout::KVLayout() = default;

KVLayout* KVLayout::Create(ELayoutId id) {
    KVLayout* layout = new KVLayout();
    // Init may fail halfway; releasing the layout lets the destructor free whatever was already
    // retained.
    if (!layout->Init(id)) {
        layout->release();
        return nullptr;
    }
    return layout;
}

// Loading (1001) ranks above the message box (1000), and both rank far above the other screens, at
// 2 to 8. A new id needs a case here and in CreateScreenLogic: without one here it silently gets
// 0, without one there Init fails unless a factory supplies the logic.
int KVLayout::DrawOrder(ELayoutId id) {
    switch (id) {
        case kLayoutLogo: return 3;
        case kLayoutLoading: return 1001;
        case kLayoutHomePage: return 3;
        case kLayoutRoomSelect: return 3;
        case kLayoutGameBackground: return 2;
        case kLayoutGameContent: return 3;
        case kLayoutGameMenu: return 7;
        case kLayoutSnapshot: return 8;
        case kLayoutGamePass: return 8;
        case kLayoutMessageBox: return 1000;
        case kLayoutMenuFrame: return 7;
    }
    return 0;
}

KVLayoutLogic* KVLayout::CreateScreenLogic(ELayoutId id) {
    switch (id) {
        case kLayoutLogo: return new KVLogoScreen(id);
        case kLayoutLoading: return new KVLoadingScreen(id);
        case kLayoutHomePage: return new KVHomePageScreen(id);
        case kLayoutRoomSelect: return new KVRoomSelectScreen(id);
        case kLayoutGameBackground: return new KVGameBackground(id);
        case kLayoutGameContent: return new KVGameContent(id);
        case kLayoutGameMenu: return new KVGameMenu(id);
        case kLayoutSnapshot: return new KVSnapshot(id);
        case kLayoutGamePass: return new KVGamePass(id);
        case kLayoutMessageBox: return new KVMessageBoxScreen(id);
        case kLayoutMenuFrame: return new KVMenuFrame(id);
    }
    return nullptr;
}

// Hands back the previous factory so that the caller can restore it later; passing an empty one
// returns to the built-in screens.
KVLayout::LogicFactory KVLayout::set_logic_factory(LogicFactory factory) {
    LogicFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

bool KVLayout::Init(ELayoutId id) {
    layout_id_ = id;
    const std::string path = KVLayoutManager::GetLayerFilePath(id);
    engine::ui::Widget* root = path.empty() ? nullptr : engine::ui::LayoutReader::getInstance()->load(path);
    // The cast gives null for a missing path, a failed load and a root that is not a Layout, so
    // one check covers all three.
    ui_ = dynamic_cast<engine::ui::Layout*>(root);
    if (!ui_) {
        KV_ASSERT(false, "uiLayout is null !");
        return false;
    }
    ui_->retain();

    KVLayoutLogic* logic = Factory() ? Factory()(id) : CreateScreenLogic(id);
    if (!logic) {
        KV_ASSERT(false, "logic is null !");
        return false;
    }
    zorder_ = DrawOrder(id);
    // Created, autoreleased and retained once: the layout holds the one reference.
    logic->autorelease();
    logic->retain();
    logic_ = logic;
    // The layout is not in the manager's map yet, so a GetLayout for this id from within InitUI
    // returns null.
    logic_->InitUI(ui_);
    return true;
}

KVLayout::~KVLayout() {
    if (logic_) {
        // The logic goes first, while the widgets it was given in InitUI are still retained.
        logic_->Dispose();
        logic_->release();
        logic_ = nullptr;
    }
    if (ui_) {
        // Others may still hold the tree after this release, so its actions are stopped
        // explicitly.
        ui_->stopAllActions();
        ui_->cleanup();
        ui_->release();
        ui_ = nullptr;
    }
    layout_id_ = static_cast<ELayoutId>(0);
}

// ---- KVLayoutManager ----

KVLayoutManager* KVLayoutManager::SharedLayoutManager() {
    static KVLayoutManager manager;
    return &manager;
}

std::string KVLayoutManager::GetLayerFilePath(ELayoutId id) {
    StaticUI* row = KVStaticUITbl::SharedStaticUITbl()->static_ui(id);
    if (!row) {
        KV_ASSERT(false, "");
        // The empty string is the failure signal that Init tests before it loads anything.
        return std::string();
    }
    return row->ui_file();
}

KVLayout* KVLayoutManager::GetLayout(ELayoutId id) const {
    auto it = layouts_.find(id);
    return it == layouts_.end() ? nullptr : it->second;
}

KVLayout* KVLayoutManager::AddLayout(ELayoutId id) {
    if (KVLayout* cached = GetLayout(id)) return cached;
    KVLayout* layout = KVLayout::Create(id);
    if (!layout) {
        KV_ASSERT(false, "uiLayout is null !");
        return nullptr;
    }
    layout->autorelease();
    layout->retain();
    layouts_[id] = layout;
    return layout;
}

void KVLayoutManager::RemoveLayout(ELayoutId id) {
    auto it = layouts_.find(id);
    if (it == layouts_.end()) return;
    KVLayout* layout = it->second;
    // Erased before the release, so that a lookup made from the screen's Dispose cannot return the
    // layout being destroyed.
    layouts_.erase(it);
    layout->release();
}

void KVLayoutManager::Clear() {
    // Moved out first: a screen's Dispose may look layouts up while they go.
    std::map<ELayoutId, KVLayout*> layouts;
    layouts.swap(layouts_);
    for (auto& entry : layouts) entry.second->release();
}
