/*
 * Draws text in two ways: TextNode rasterises a string with a font into its own texture, and
 * AtlasTextNode picks fixed-size cells from a ready-made character map. TextNode's setters compare
 * first and rebuild the texture at once when something changed, so draw() only places a quad.
 * AtlasTextNode has nothing to rebuild; setString stores the text and size, and draw() emits a
 * quad per mapped byte.
 */
#include "engine/render/TextNode.h"

#include "Quads.h"
#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

TextNode* TextNode::create(const std::string& utf8, const std::string& font, float size) {
    TextNode* t = createNode<TextNode>();
    if (!t) return nullptr;
    // The fields are set directly rather than through the setters, so the text is rasterised once.
    t->text_ = utf8;
    t->style_.font = font;
    t->style_.size = size;
    t->rebuild();
    return t;
}

bool TextNode::init() {
    if (!programState_) setProgramState(ProgramCache::getInstance()->state(kProgramSprite));
    return true;
}

void TextNode::setString(const std::string& utf8) {
    if (utf8 == text_) return;
    text_ = utf8;
    rebuild();
}

void TextNode::setFont(const std::string& font, float size) {
    if (font == style_.font && size == style_.size) return;
    style_.font = font;
    style_.size = size;
    rebuild();
}

void TextNode::setDimensions(float width, float height) {
    if (Size(width, height) == style_.dimensions) return;
    style_.dimensions = Size(width, height);
    rebuild();
}

void TextNode::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == style_.hAlign && v == style_.vAlign) return;
    style_.hAlign = h;
    style_.vAlign = v;
    rebuild();
}

void TextNode::rebuild() {
    // Cleared first, so a failed or empty build leaves a node of zero size that draw() skips.
    texture_.reset();
    setContentSize(Size::ZERO);
    // An empty string with a set box still goes on, giving a blank texture that keeps the box's
    // size.
    if (text_.empty() && style_.dimensions == Size::ZERO) return;
    TextBitmap bm;
    if (!TextRasterizer::render(text_, style_, bm)) return;
    std::vector<uint8_t> rgba(bm.coverage.size() * 4);
    for (std::size_t i = 0; i < bm.coverage.size(); ++i) {
        const uint8_t c = bm.coverage[i];
        // Equal channels make white premultiplied by coverage, for example 128 gives
        // 128,128,128,128. The node's colour comes in later through tint, so changing it needs no
        // rebuild.
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = c;
    }
    texture_ = Texture::fromRGBA(bm.width, bm.height, rgba.data(), true);
    ++builds_;
    if (texture_) setContentSize(texture_->contentSize());
}

void TextNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !texture_) return;
    Vertex q[4];
    const float w = float(texture_->pixelsWide()), h = float(texture_->pixelsHigh());
    // Quad and texture region share the same pixel size, so glyphs map one to one before the
    // node's transform.
    quads::fill(q, nodeToWorld, Rect(0, 0, w, h), Rect(0, 0, w, h), false, w, h, Vec2(0, 0), Vec2(w, h));
    for (auto& v : q) quads::tint(v, displayedColor(), displayedOpacity(), true);
    renderer->drawQuad(q, texture_.get(), programState(), blend_);
}

// ---- AtlasTextNode ----

AtlasTextNode* AtlasTextNode::create(const std::string& text, const std::string& charMap, int itemWidth,
                                     int itemHeight, int startChar) {
    // draw() divides by the cell size, so a zero must not get in.
    if (itemWidth < 1 || itemHeight < 1) {
        logError("atlas text: cell size %dx%d refused for %s", itemWidth, itemHeight, charMap.c_str());
        return nullptr;
    }
    Texture* tex = TextureCache::getInstance()->addImage(charMap);
    if (!tex) return nullptr;
    AtlasTextNode* n = createNode<AtlasTextNode>();
    if (!n) return nullptr;
    n->texture_ = tex;
    n->itemW_ = itemWidth;
    n->itemH_ = itemHeight;
    n->start_ = startChar;
    // Comes after the cell size, from which it computes the content size.
    n->setString(text);
    return n;
}

bool AtlasTextNode::init() {
    if (!programState_) setProgramState(ProgramCache::getInstance()->state(kProgramSprite));
    return true;
}

void AtlasTextNode::setString(const std::string& text) {
    text_ = text;
    // Width counts bytes, not characters: "120" with 16 by 24 cells is 48 by 24.
    setContentSize(Size(float(text_.size()) * float(itemW_), text_.empty() ? 0.0f : float(itemH_)));
}

void AtlasTextNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (!renderer || !texture_) return;
    const int tw = texture_->pixelsWide(), th = texture_->pixelsHigh();
    const int columns = tw / itemW_, rows = th / itemH_;
    // A texture smaller than one cell has nothing to show, and 0 columns would break the division
    // below.
    if (columns < 1 || rows < 1) return;
    Vertex q[4];
    for (std::size_t i = 0; i < text_.size(); ++i) {
        // With start_ at 48 and 5 columns, the byte '7' (55) is cell 7, at column 2 of row 1.
        const int cell = int(static_cast<unsigned char>(text_[i])) - start_;
        // An unmapped byte draws nothing but keeps its width, since positions come from i.
        if (cell < 0 || cell >= columns * rows) continue;
        const Rect region(float((cell % columns) * itemW_), float((cell / columns) * itemH_), float(itemW_),
                          float(itemH_));
        quads::fill(q, nodeToWorld, Rect(float(i) * float(itemW_), 0, float(itemW_), float(itemH_)), region, false,
                    float(tw), float(th), Vec2(0, 0), Vec2(float(itemW_), float(itemH_)));
        for (auto& v : q) quads::tint(v, displayedColor(), displayedOpacity(), texture_->hasPremultipliedAlpha());
        renderer->drawQuad(q, texture_.get(), programState(),
                           texture_->hasPremultipliedAlpha() ? BlendFunc::PREMULTIPLIED : BlendFunc::STRAIGHT);
    }
}

}  // namespace engine
