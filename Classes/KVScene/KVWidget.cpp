/*
 * Holds a widget and its starting position; setting a widget without remember, or a null one,
 * leaves the earlier position standing.
 */
#include "KVScene/KVWidget.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

void KVWidget::set_widget(engine::ui::Widget* w, bool remember) {
    widget_ = w;
    if (remember && w) initial_pos_ = w->getPosition();
}

engine::ui::ImageView* KVWidget::img_widget() const { return dynamic_cast<engine::ui::ImageView*>(widget_); }

void KVWidget::GoInitialPos() {
    if (widget_) widget_->setPosition(initial_pos_);
}
