#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
class NineSlice;
}

namespace engine::ui {

// A touch-enabled box with a cross shown while selected. A release on it toggles the
// selection (after the touch and click callbacks) and reports it; setSelected is silent.
class CheckBox : public Widget {
public:
    using EventCallback = std::function<void(CheckBox* sender, bool selected)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureKind kind = TextureKind::File);
    CheckBox();
    ~CheckBox() override;

    // Empty names are skipped. False when a named picture could not be loaded.
    bool loadTextures(const std::string& background, const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureKind kind = TextureKind::File);
    bool loadTextureBackground(const std::string& name, TextureKind kind = TextureKind::File);
    bool loadTextureFrontCross(const std::string& name, TextureKind kind = TextureKind::File);
    bool loadTextureBackgroundDisabled(const std::string& name, TextureKind kind = TextureKind::File);
    bool loadTextureFrontCrossDisabled(const std::string& name, TextureKind kind = TextureKind::File);
    const std::string& backgroundFile() const { return files_[0]; }
    const std::string& crossFile() const { return files_[1]; }

    bool isSelected() const { return selected_; }
    void setSelected(bool on) { selected_ = on; }
    // Replaces the previous one.
    void addEventListener(EventCallback fn) { event_ = std::move(fn); }

    NineSlice* backgroundRenderer() const { return looks_[0].get(); }
    NineSlice* crossRenderer() const { return looks_[1].get(); }
    NineSlice* backgroundDisabledRenderer() const { return looks_[2].get(); }
    NineSlice* crossDisabledRenderer() const { return looks_[3].get(); }

protected:
    Widget* createInstance() const override;
    void copyFrom(const Widget& src) override;
    void onSizeChanged() override;
    void onFlipChanged() override;
    void touchEnded(Touch* touch, bool hit) override;
    void drawRenderers(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    bool loadLook(int i, const std::string& name, TextureKind kind);
    RefPtr<NineSlice> looks_[4];
    bool loaded_[4] = {false, false, false, false};
    std::string files_[4];
    TextureKind kind_ = TextureKind::File;
    bool selected_ = false;
    EventCallback event_;
};

}  // namespace engine::ui
