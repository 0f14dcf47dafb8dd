#include "Minigames/MiniGTools.h"

#include "engine/anim/ArmatureData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

MiniGTools* MiniGTools::getInstance() {
    static MiniGTools* tools = new MiniGTools();  // lives to the end of the process
    return tools;
}

void MiniGTools::returnGameMainScene(int result) {
    engine::AudioEngine::stopAllEffects();
    engine::AudioEngine::stopMusic(false);
    hideBannerAd();

    engine::FrameCache* frames = engine::FrameCache::getInstance();
    frames->removeFromPlist("Minigames/FindCat/FindCatAni.plist");
    engine::ArmatureStore::getInstance()->removeFile("Minigames/FindCat/FindCatAni.json");
    frames->removeFromPlist("Minigames/Fishing/Fishing.plist");
    frames->removeFromPlist("Minigames/HitMouse/hitmouse.plist");
    engine::ArmatureStore::getInstance()->removeFile("Minigames/HitMouse/HitMouseAni.json");

    engine::Director::getInstance()->scheduler()->scheduleOnce(
        static_cast<const void*>(this), "schedule_clear",
        [](float) { engine::TextureCache::getInstance()->removeUnused(); }, 0.02f);

    if (_resultCallback) {
        std::function<void(int)> callback = std::move(_resultCallback);
        _resultCallback = nullptr;
        callback(result);
    }
    engine::Director::getInstance()->popScene();
}
