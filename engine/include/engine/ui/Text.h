#pragma once
#include <string>

#include "engine/render/TextRasterizer.h"
#include "engine/ui/Widget.h"

namespace engine {
class TextNode;
class AtlasTextNode;
}  // namespace engine

namespace engine::ui {

// A text label. Its size is the text's, or the area when one is set (the text wraps in it).
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& font = "", float size = 20);
    Text();
    ~Text() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontName(const std::string& font);
    const std::string& fontName() const;
    void setFontSize(float size);
    float fontSize() const;
    // Zero on both sides: the size fits the text.
    void setTextAreaSize(const Size& area);
    const Size& textAreaSize() const { return area_; }
    void setTextHorizontalAlignment(TextHAlign a);
    void setTextVerticalAlignment(TextVAlign a);
    TextHAlign textHorizontalAlignment() const;
    TextVAlign textVerticalAlignment() const;
    void setTextColor(const Color3B& c) { setColor(c); }
    TextNode* renderer() const { return label_.get(); }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    void onSizeChanged() override;
    void onFlipChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void fit();
    RefPtr<TextNode> label_;
    Size area_;
};

// Fixed-size cells of a character-map picture (the game's clocks and counters).
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                             int startChar);
    TextAtlas();
    ~TextAtlas() override;

    // False (logged) when the map cannot be loaded; the text is kept either way.
    bool setProperty(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                     int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& charMap() const { return charMap_; }
    int itemWidth() const { return itemW_; }
    int itemHeight() const { return itemH_; }
    int startChar() const { return start_; }
    // Null when the map could not be loaded.
    AtlasTextNode* renderer() const { return label_.get(); }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    void onSizeChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void fit();
    RefPtr<AtlasTextNode> label_;
    std::string text_, charMap_;
    int itemW_ = 0, itemH_ = 0, start_ = 0;
};

}  // namespace engine::ui
