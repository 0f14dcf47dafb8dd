/*
 * Holds the table of fish kinds and makes fish that find their row in it through their id.
 */
#include "Minigames/Fish.h"

#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

// Rows must stay in id order, because data() uses the id as the index and never compares the id
// field: FISH_ID_04 has the value 3 and so reads the fourth row.
const _FishData fishLevelDatas[_fishDataCounts] = {
    {FISH_ID_01, "fishing_ani_fiah_01.png", 12.0f, FISH_KIND_COIN, 2, engine::Vec2(0.1f, 0.3f), 90, 1.0f},
    {FISH_ID_02, "fishing_ani_fiah_02.png", 15.0f, FISH_KIND_COIN, 1, engine::Vec2(0.1f, 0.3f), 90, 1.0f},
    {FISH_ID_03, "fishing_ani_fiah_03.png", 9.0f, FISH_KIND_COIN, 2, engine::Vec2(0.4f, 0.9f), 0, 1.0f},
    {FISH_ID_04, "fishing_ani_fiah_04.png", 12.0f, FISH_KIND_SUB_TIME, 5, engine::Vec2(0.1f, 0.2f), 90, 1.0f},
    {FISH_ID_05, "fishing_ani_fiah_05.png", 7.5f, FISH_KIND_SUB_TIME, 10, engine::Vec2(0.1f, 0.2f), 90, 1.0f},
    {FISH_ID_06, "fishing_ani_fiah_06.png", 10.5f, FISH_KIND_ADD_TIME, 5, engine::Vec2(0.1f, 0.2f), 90, 1.0f},
    {FISH_ID_07, "fishing_ani_fiah_07.png", 7.5f, FISH_KIND_ADD_TIME, 10, engine::Vec2(0.1f, 0.2f), 90, 1.0f},
    {FISH_ID_08, "fishing_ani_fiah_08.png", 6.0f, FISH_KIND_COIN, 3, engine::Vec2(0.4f, 0.9f), 0, 1.0f},
    {FISH_ID_09, "fishing_ani_fiah_09.png", 4.5f, FISH_KIND_COIN, 7, engine::Vec2(0.1f, 0.4f), 90, 2.0f},
};

// The frame name and the id are independent here; the caller has to pass the name from the id's
// row for picture and data to match.
Fish* Fish::create(const std::string& frameName, FISH_ID id) {
    auto* fish = new Fish();
    if (!fish->initWithFrameName(frameName)) {
        fish->release();
        return nullptr;
    }
    fish->autorelease();
    fish->setFishID(id);
    return fish;
}

Fish::~Fish() { engine::AudioEngine::stopAllEffects(); }

const _FishData& Fish::data() const {
    const int id = getFishID();
    // Valid ids run from 0 to 8; -1 or 9 yields row 0.
    return fishLevelDatas[(id >= 0 && id < _fishDataCounts) ? id : 0];
}
