/*
 * Two text widgets, each wrapping a render node that draws the glyphs: Text uses a font, TextAtlas
 * uses fixed-size cells from a character map. Setters that change the string, font or area end in
 * fit(), which sets the content size; that runs onSizeChanged(), which puts the label back in the
 * middle of the box. Cloning builds a new label before the base class copies the rest.
 */
#include "engine/ui/Text.h"

#include "Pictures.h"
#include "engine/render/TextNode.h"

namespace engine::ui {

// --- Text --------------------------------------------------------------------------------

Text* Text::create() { return createNode<Text>(); }

// The font goes straight to the label because the setString() after it runs fit() once for both.
Text* Text::create(const std::string& text, const std::string& font, float size) {
    Text* t = create();
    if (t) {
        t->label_->setFont(font, size);
        t->setString(text);
    }
    return t;
}

Text::Text() : label_(detail::centred(TextNode::create("", "", 20))) {}

Text::~Text() = default;

// An area with at least one positive side fixes the content size; otherwise the label is
// unconstrained and the widget takes the label's own size.
void Text::fit() {
    if (area_.width > 0 || area_.height > 0) {
        label_->setDimensions(area_.width, area_.height);
        setContentSize(area_);
    } else {
        label_->setDimensions(0, 0);
        setContentSize(label_->getContentSize());
    }
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

const std::string& Text::getString() const { return label_->getString(); }

void Text::setFontName(const std::string& font) {
    label_->setFont(font, label_->fontSize());
    fit();
}

const std::string& Text::fontName() const { return label_->font(); }

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    fit();
}

float Text::fontSize() const { return label_->fontSize(); }

void Text::setTextAreaSize(const Size& area) {
    area_ = area;
    fit();
}

// setAlignment() takes both axes, so each setter passes the other axis back unchanged.
void Text::setTextHorizontalAlignment(TextHAlign a) { label_->setAlignment(a, label_->vAlignment()); }
void Text::setTextVerticalAlignment(TextVAlign a) { label_->setAlignment(label_->hAlignment(), a); }
TextHAlign Text::textHorizontalAlignment() const { return label_->hAlignment(); }
TextVAlign Text::textVerticalAlignment() const { return label_->vAlignment(); }

// Flipping is a scale of -1 on the label alone, so the widget's own scale stays as the caller set
// it.
void Text::onSizeChanged() {
    label_->setPosition(size_.width / 2, size_.height / 2);
    label_->setScale(isFlippedX() ? -1.0f : 1.0f, isFlippedY() ? -1.0f : 1.0f);
}

void Text::onFlipChanged() { onSizeChanged(); }

void Text::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    drawRenderer(label_.get(), renderer, nodeToWorld);
}

Widget* Text::createInstance() const { return Text::create(); }

// Widget::copyFrom() must come last: it sets the content size and flips, and those hooks use
// label_. The size comes from the source, so fit() is not needed. The cast is unchecked, so src
// must really be a Text.
void Text::copyFrom(const Widget& src) {
    auto& t = static_cast<const Text&>(src);
    label_ = detail::centred(TextNode::create(t.label_->getString(), t.label_->font(), t.label_->fontSize()));
    label_->setAlignment(t.label_->hAlignment(), t.label_->vAlignment());
    area_ = t.area_;
    label_->setDimensions(area_.width, area_.height);
    Widget::copyFrom(src);
}

// --- TextAtlas ---------------------------------------------------------------------------

TextAtlas* TextAtlas::create() { return createNode<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                             int startChar) {
    TextAtlas* t = create();
    if (t) t->setProperty(text, charMap, itemWidth, itemHeight, startChar);
    return t;
}

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

bool TextAtlas::setProperty(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                            int startChar) {
    text_ = text;
    charMap_ = charMap;
    itemW_ = itemWidth;
    itemH_ = itemHeight;
    start_ = startChar;
    // An empty map means no label and still counts as success; a non-empty map that yields no
    // label is logged and returns false. The text and cell size are kept either way, so the widget
    // still has a size.
    label_ = charMap.empty() ? nullptr
                             : detail::centred(AtlasTextNode::create(text, charMap, itemWidth, itemHeight, startChar));
    fit();
    if (!label_ && !charMap.empty()) {
        logError("TextAtlas %s: cannot use character map \"%s\"", getName().c_str(), charMap.c_str());
        return false;
    }
    return true;
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    fit();
}

// One cell per byte of text_: "12345" with 20 by 30 cells gives 100 by 30. Negative cell sizes
// count as zero.
void TextAtlas::fit() {
    setContentSize(Size(float(text_.size()) * float(itemW_ > 0 ? itemW_ : 0), float(itemH_ > 0 ? itemH_ : 0)));
}

void TextAtlas::onSizeChanged() {
    if (label_) label_->setPosition(size_.width / 2, size_.height / 2);
}

void TextAtlas::drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) {
    if (label_) drawRenderer(label_.get(), renderer, nodeToWorld);
}

Widget* TextAtlas::createInstance() const { return TextAtlas::create(); }

void TextAtlas::copyFrom(const Widget& src) {
    auto& t = static_cast<const TextAtlas&>(src);
    text_ = t.text_;
    charMap_ = t.charMap_;
    itemW_ = t.itemW_;
    itemH_ = t.itemH_;
    start_ = t.start_;
    label_.reset();
    if (t.label_) label_ = detail::centred(AtlasTextNode::create(text_, charMap_, itemW_, itemH_, start_));
    Widget::copyFrom(src);
}

}  // namespace engine::ui
