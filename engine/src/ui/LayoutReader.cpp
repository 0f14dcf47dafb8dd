/*
 * Turns a layout, read from disk or handed in as text, into a live widget tree. load() resolves
 * the path, reuses or parses its description, and passes it to finish(), which builds the tree and
 * then registers the timelines with a map from ids to the new widgets. build() works from the
 * parent down: make() picks the class and its own settings, then the common properties are applied
 * and the children are added. parsed_ caches descriptions, not widgets, so a repeated load still
 * gives a fresh tree.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Timelines.h"

namespace engine::ui {

namespace {

LayoutReader* g_reader = nullptr;

TextureKind kindOf(const PictureDesc& p) { return p.kind == 1 ? TextureKind::Frame : TextureKind::File; }

// A type other than Color or Image leaves the panel as it was. Insets follow a successful load
// because setBackgroundImageCapInsets() does nothing on a panel that has no image yet.
void applyBackground(Panel* p, const BackgroundDesc& b) {
    if (b.type == BackgroundDesc::Type::Color) {
        p->setBackgroundColor(b.color, uint8_t(b.opacity));
    } else if (b.type == BackgroundDesc::Type::Image) {
        if (p->setBackgroundImage(b.image.file, kindOf(b.image)) && b.hasInsets) p->setBackgroundImageCapInsets(b.insets);
    }
}

// Pictured kinds take their picture's size unless the file asks for its own.
void applyPictureSize(Widget* w, const WidgetDesc& d, bool pictureLoaded, bool nineSlice) {
    if (d.customSize) w->setCustomSizeEnabled(true);
    // A described size of 200x50 is ignored when the picture loaded and neither custom size nor
    // nine-slice is on. If the picture is absent or failed to load, 200x50 is applied, as there is
    // no picture to take a size from.
    if (d.hasSize && (d.customSize || nineSlice || !pictureLoaded)) w->setContentSize(d.size);
}

Widget* make(const WidgetDesc& d) {
    switch (d.kind) {
        case WidgetKind::Panel: {
            Panel* p = Panel::create();
            if (!p) return nullptr;
            p->setContentSize(d.size);
            applyBackground(p, d.background);
            p->setClippingEnabled(d.clip);
            return p;
        }
        case WidgetKind::ImageView: {
            ImageView* v = ImageView::create();
            if (!v) return nullptr;
            if (d.customSize) v->setCustomSizeEnabled(true);
            if (d.hasInsets) {
                v->setScale9Enabled(true);
                v->setCapInsets(d.insets);
            }
            // Stays false both when no picture is described and when loading fails.
            const bool loaded = d.picture.set() && v->loadTexture(d.picture.file, kindOf(d.picture));
            applyPictureSize(v, d, loaded, d.hasInsets);
            return v;
        }
        case WidgetKind::Button: {
            Button* b = Button::create();
            if (!b) return nullptr;
            if (d.customSize) b->setCustomSizeEnabled(true);
            if (d.hasInsets) {
                b->setScale9Enabled(true);
                b->setCapInsets(d.insets);
            }
            // The normal picture alone decides the size; the results of loading the pressed and
            // disabled ones are not looked at.
            const bool loaded = d.normal.set() && b->loadTextureNormal(d.normal.file, kindOf(d.normal));
            if (d.pressed.set()) b->loadTexturePressed(d.pressed.file, kindOf(d.pressed));
            if (d.disabled.set()) b->loadTextureDisabled(d.disabled.file, kindOf(d.disabled));
            applyPictureSize(b, d, loaded, d.hasInsets);
            if (d.hasTitle) {
                b->setTitleFontName(d.titleFont);
                b->setTitleFontSize(d.titleSize);
                b->setTitleColor(d.titleColor);
                b->setTitleText(d.titleText);
            }
            return b;
        }
        case WidgetKind::Text: {
            Text* t = Text::create(d.text, d.font, d.fontSize);
            if (!t) return nullptr;
            // The casts go through int, so the description's alignment enums must keep the same
            // numeric values as TextHAlign and TextVAlign.
            t->setTextHorizontalAlignment(TextHAlign(int(d.hAlign)));
            t->setTextVerticalAlignment(TextVAlign(int(d.vAlign)));
            t->setTextAreaSize(d.area);
            return t;
        }
        case WidgetKind::TextAtlas: {
            TextAtlas* t = TextAtlas::create();
            if (!t) return nullptr;
            t->setProperty(d.text, d.charMap, d.itemWidth, d.itemHeight, d.startChar);
            return t;
        }
        case WidgetKind::CheckBox: {
            CheckBox* c = CheckBox::create();
            if (!c) return nullptr;
            if (d.customSize) c->setCustomSizeEnabled(true);
            const bool loaded = d.checkBackground.set() &&
                                c->loadTextureBackground(d.checkBackground.file, kindOf(d.checkBackground));
            if (d.cross.set()) c->loadTextureFrontCross(d.cross.file, kindOf(d.cross));
            if (d.backgroundDisabled.set())
                c->loadTextureBackgroundDisabled(d.backgroundDisabled.file, kindOf(d.backgroundDisabled));
            if (d.crossDisabled.set()) c->loadTextureFrontCrossDisabled(d.crossDisabled.file, kindOf(d.crossDisabled));
            applyPictureSize(c, d, loaded, false);
            c->setSelected(d.selected);
            return c;
        }
        case WidgetKind::LoadingBar: {
            LoadingBar* b = LoadingBar::create();
            if (!b) return nullptr;
            if (d.customSize) b->setCustomSizeEnabled(true);
            b->setDirection(d.fromRight ? LoadingBarDirection::Right : LoadingBarDirection::Left);
            const bool loaded = d.picture.set() && b->loadTexture(d.picture.file, kindOf(d.picture));
            applyPictureSize(b, d, loaded, false);
            b->setPercent(d.percent);
            return b;
        }
        case WidgetKind::ScrollView:
        case WidgetKind::ListView: {
            ScrollView* s = nullptr;
            if (d.kind == WidgetKind::ListView) {
                ListView* l = ListView::create();
                if (!l) return nullptr;
                l->setItemsMargin(d.margin);
                l->setGravity(d.gravity);
                s = l;
            } else {
                s = ScrollView::create();
                if (!s) return nullptr;
            }
            // A list is vertical whatever the description says, since ListView::doLayout() stacks
            // its items from top to bottom.
            s->setDirection(d.kind == WidgetKind::ListView ? ScrollDirection::Vertical : d.direction);
            s->setInertiaScrollEnabled(d.inertia);
            s->setClippingEnabled(d.clip);
            applyBackground(s, d.background);
            s->setContentSize(d.size);
            // For a list this size lasts until the next doLayout(), which works out the inner
            // height from the items.
            s->setInnerContainerSize(d.innerSize);
            return s;
        }
    }
    // Reached for a kind without a case above; build() then logs the path and returns null.
    return nullptr;
}

}  // namespace

LayoutReader* LayoutReader::getInstance() {
    if (!g_reader) g_reader = new LayoutReader;
    return g_reader;
}

// Pointers obtained from getInstance() dangle after this. Resetting g_reader lets the next
// getInstance() make a new reader.
void LayoutReader::destroyInstance() {
    delete g_reader;
    g_reader = nullptr;
}

// The next load of each path reads and parses its file again.
void LayoutReader::purge() { parsed_.clear(); }

Widget* LayoutReader::build(const WidgetDesc& d, std::map<int, Widget*>* ids) {
    Widget* w = make(d);
    if (!w) {
        logError("layout: %s: the widget could not be made", d.path.c_str());
        return nullptr;
    }
    w->setName(d.name);
    w->setTag(d.tag);
    w->setAnchorPoint(d.anchor);
    w->setPosition(d.position);
    w->setScaleX(d.scale.x);
    w->setScaleY(d.scale.y);
    w->setRotation(d.rotation);
    w->setVisible(d.visible);
    w->setOpacity(uint8_t(d.opacity));
    w->setCascadeOpacityEnabled(d.cascadeOpacity);
    w->setColor(d.color);
    w->setFlippedX(d.flipX);
    w->setFlippedY(d.flipY);
    w->setLocalZOrder(d.zOrder);
    w->setTouchEnabled(d.touchEnabled);
    w->setEnabled(d.enabled);
    // Ids below zero are left out of the map. If two widgets share an id, the one built later
    // wins, and a parent is built before its children.
    if (ids && d.id >= 0) (*ids)[d.id] = w;
    for (const WidgetDesc& c : d.children) {
        // A child that could not be made was logged by its own build() call; it is dropped with
        // its whole subtree while its siblings are still built.
        if (Widget* child = build(c, ids)) w->addChild(child, c.zOrder);
    }
    return w;
}

Widget* LayoutReader::finish(const LayoutDesc& desc, const std::string& path) {
    std::map<int, Widget*> ids;
    Widget* root = build(desc.root, &ids);
    if (!root) return nullptr;
    // Runs once the tree is complete, so that ids is fully filled. The path is the caller's
    // spelling, not the resolved one that serves as the cache key.
    Timelines::getInstance()->registerFile(path, desc.timelines, ids);
    return root;
}

Widget* LayoutReader::load(const std::string& path) {
    FileUtils* fu = FileUtils::getInstance();
    const std::string full = fu->fullPath(path);
    if (full.empty()) {
        logError("layout %s: file not found", path.c_str());
        return nullptr;
    }
    // Keyed by the resolved path, so two spellings that resolve to the same file share one
    // description.
    auto it = parsed_.find(full);
    if (it == parsed_.end()) {
        std::vector<uint8_t> bytes;
        if (!fu->readBytes(full, bytes)) {
            logError("layout %s: cannot read %s", path.c_str(), full.c_str());
            return nullptr;
        }
        LayoutDesc desc;
        // A failed parse returns before the emplace, so nothing is cached and the next load tries
        // again.
        if (!parseLayout(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path, desc)) return nullptr;
        it = parsed_.emplace(full, std::move(desc)).first;
    }
    return finish(it->second, path);
}

// Bypasses the cache: the text is parsed on each call, and no file is looked up for path.
Widget* LayoutReader::loadFromString(const std::string& text, const std::string& path) {
    LayoutDesc desc;
    if (!parseLayout(text.data(), text.size(), path, desc)) return nullptr;
    return finish(desc, path);
}

}  // namespace engine::ui
