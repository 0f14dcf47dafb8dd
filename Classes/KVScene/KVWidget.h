#pragma once
#include "engine/math/Math.h"

namespace engine::ui {
class Widget;
class ImageView;
}  // namespace engine::ui

// A widget a screen handles, with the position it started from. The widget belongs to its
// UI tree: it is neither retained nor released here.
class KVWidget {
public:
    KVWidget() = default;
    ~KVWidget() = default;

    // With remember, the widget's current position becomes the initial one.
    void set_widget(engine::ui::Widget* w, bool remember);
    engine::ui::Widget* widget() const { return widget_; }
    // Null when no widget is held or it is not an image view.
    engine::ui::ImageView* img_widget() const;
    void set_initial_pos(const engine::Vec2& p) { initial_pos_ = p; }
    const engine::Vec2& initial_pos() const { return initial_pos_; }
    void GoInitialPos();

private:
    engine::ui::Widget* widget_ = nullptr;
    engine::Vec2 initial_pos_;
};
