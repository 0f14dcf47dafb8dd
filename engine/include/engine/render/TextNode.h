#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/TextRasterizer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// UTF-8 text drawn with FreeType, 1 px per point: one premultiplied white coverage texture
// tinted by the colour, rebuilt only when text, font, size or dimensions change. Content size is
// the texture's size.
class TextNode : public Node {
public:
    // font: a file through FileUtils, an absolute path, or "" for the default font.
    static TextNode* create(const std::string& utf8, const std::string& font = "", float size = 20);
    bool init() override;

    void setString(const std::string& utf8);
    const std::string& getString() const { return text_; }
    void setFont(const std::string& font, float size);
    void setFontSize(float size) { setFont(style_.font, size); }
    const std::string& font() const { return style_.font; }
    float fontSize() const { return style_.size; }
    // 0 = free on that axis; a width wraps at spaces.
    void setDimensions(float width, float height);
    Size dimensions() const { return style_.dimensions; }
    void setAlignment(TextHAlign h, TextVAlign v = TextVAlign::Top);
    TextHAlign hAlignment() const { return style_.hAlign; }
    TextVAlign vAlignment() const { return style_.vAlign; }

    Texture* texture() const { return texture_.get(); }
    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // Number of times the texture was built (for tests of the rebuild rule).
    unsigned builds() const { return builds_; }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void rebuild();
    std::string text_;
    TextStyle style_;
    RefPtr<Texture> texture_;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
    unsigned builds_ = 0;
};

// Fixed-size cells of a character map picture: character c shows cell c - startChar (rows left to
// right, top to bottom); others are blank. Size (length x itemWidth, itemHeight).
class AtlasTextNode : public Node {
public:
    // Null (logged) when the map cannot be loaded or a cell side is < 1.
    static AtlasTextNode* create(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
                                 int startChar);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture* texture() const { return texture_.get(); }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    std::string text_;
    RefPtr<Texture> texture_;
    int itemW_ = 0, itemH_ = 0, start_ = 0;
};

}  // namespace engine
