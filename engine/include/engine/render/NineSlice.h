#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture;

// A picture cut in nine by cap insets (pixels of the picture, origin top-left; zero = the
// middle thirds): corners keep their size, edges and middle stretch with the content size. With
// nine-slicing off the whole picture stretches. The inner sprite (never in the tree) holds the
// texture, colour, blend and program state its quads draw with. Anchor (0.5, 0.5).
class NineSlice : public Node {
public:
    static NineSlice* create();
    // Null (logged) when the picture cannot be loaded.
    static NineSlice* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static NineSlice* createWithFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    static NineSlice* createWithFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static NineSlice* createWithTexture(Texture* texture, const Rect& capInsets = Rect::ZERO);

    NineSlice();
    bool init() override;

    // Each sets the content size to the picture's size; false (logged) when it cannot load.
    bool setPicture(const std::string& file);
    bool setPictureFrameName(const std::string& name);
    bool setPictureFrame(SpriteFrame* frame);
    bool setPictureTexture(Texture* texture);

    Sprite* innerSprite() const { return inner_.get(); }
    Size originalSize() const;

    const Rect& capInsets() const { return insets_; }
    void setCapInsets(const Rect& insets) { insets_ = insets; }
    bool isScale9Enabled() const { return scale9_; }
    void setScale9Enabled(bool on) { scale9_ = on; }

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Sprite> inner_;
    Rect insets_;
    bool scale9_ = true;
};

}  // namespace engine
