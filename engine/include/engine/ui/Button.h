#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class NineSlice;
class TextNode;
}  // namespace engine

namespace engine::ui {

// A touch-enabled picture with normal, pressed and disabled looks and an optional title. It
// shows the pressed picture while highlighted and the disabled one while disabled (each only
// when loaded, else the normal one). Its size follows the normal picture unless custom size or
// nine-slicing is on.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          TextureKind kind = TextureKind::File);
    Button();
    ~Button() override;

    // Empty names are skipped. False when a named picture could not be loaded.
    bool loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureKind kind = TextureKind::File);
    bool loadTextureNormal(const std::string& name, TextureKind kind = TextureKind::File);
    bool loadTexturePressed(const std::string& name, TextureKind kind = TextureKind::File);
    bool loadTextureDisabled(const std::string& name, TextureKind kind = TextureKind::File);
    const std::string& normalFile() const { return files_[0]; }
    const std::string& pressedFile() const { return files_[1]; }
    const std::string& disabledFile() const { return files_[2]; }
    TextureKind textureKind() const { return kind_; }

    NineSlice* normalRenderer() const { return looks_[0].get(); }
    NineSlice* pressedRenderer() const { return looks_[1].get(); }
    NineSlice* disabledRenderer() const { return looks_[2].get(); }
    // The normal renderer in every state.
    NineSlice* renderer() const { return looks_[0].get(); }
    // The one drawn now.
    NineSlice* shownRenderer() const;

    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    const Rect& capInsets() const { return insets_; }

    void setTitleText(const std::string& text);
    const std::string& titleText() const;
    void setTitleFontName(const std::string& font);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    const Color3B& titleColor() const { return titleColor_; }
    // Null until a title is set.
    TextNode* titleRenderer() const { return title_.get(); }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    bool followsPictureSize() const override { return !isCustomSizeEnabled() && !scale9_; }
    void onSizeChanged() override;
    void onFlipChanged() override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    bool loadLook(int i, const std::string& name, TextureKind kind);
    TextNode* ensureTitle();
    RefPtr<NineSlice> looks_[3];
    bool loaded_[3] = {false, false, false};
    std::string files_[3];
    TextureKind kind_ = TextureKind::File;
    bool scale9_ = false;
    Rect insets_;
    RefPtr<TextNode> title_;
    Color3B titleColor_;
};

}  // namespace engine::ui
