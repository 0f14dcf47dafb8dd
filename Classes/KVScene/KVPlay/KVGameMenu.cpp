#include "KVScene/KVPlay/KVGameMenu.h"

void KVGameMenu::CheckVideoInterrupted() {
    if (is_video_playing_) DelayTimeFunc(2.0f, this, &KVGameMenu::VideoInterruptedCheck);
}

void KVGameMenu::VideoInterruptedCheck() {
    if (!is_video_playing_) return;
    is_video_playing_ = false;
}
