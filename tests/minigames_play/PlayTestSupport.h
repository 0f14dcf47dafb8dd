#pragma once
// The games' tests reuse the framework's fixture: a harness on the sample pack, recorded audio,
// counted hooks and the built-in game makers.
#include "../minigames/MiniTestSupport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Random.h"
#include "engine/testing/ScriptedRandom.h"
#include "engine/ui/Text.h"

// Random values from a function of the draw's number (0, 1, 2 ...): long games biased or cycled.
class FnRandom : public engine::RandomSource {
public:
    explicit FnRandom(std::function<int32_t(int)> fn) : fn_(std::move(fn)) {}
    int32_t next31() override { return fn_(draws_++); }
    int draws() const { return draws_; }

private:
    std::function<int32_t(int)> fn_;
    int draws_ = 0;
};

class GameTest : public MiniTest {
protected:
    void SetUp() override {
        MiniTest::SetUp();
        hooks_.install();  // sound on, so effects are recorded
        previous_ = engine::setRandomSource(std::make_shared<engine::SplitMixRandom>(7));
    }
    void TearDown() override {
        engine::setRandomSource(previous_);
        MiniTest::TearDown();
    }

    // The game pushed over a base scene, as the preview leaves it; null if it is not running.
    template <class T>
    T* Play() {
        base_ = engine::Scene::create();
        h().runScene(base_.get());
        engine::Scene* scene = T::createScene();
        director()->pushScene(scene);
        h().step();
        return top<T>();
    }
    std::shared_ptr<engine::testing::ScriptedRandom> Script(std::vector<int32_t> values) {
        auto source = std::make_shared<engine::testing::ScriptedRandom>(std::move(values));
        engine::setRandomSource(source);
        return source;
    }
    std::shared_ptr<FnRandom> Random(std::function<int32_t(int)> fn) {
        auto source = std::make_shared<FnRandom>(std::move(fn));
        engine::setRandomSource(source);
        return source;
    }
    // Effects played from "Minigames/Sound/<stem>.ogg".
    int Played(const std::string& stem) const {
        int n = 0;
        for (const engine::AudioRecord& r : audio_->records())
            n += (r.op == "playEffect" && r.path == "Minigames/Sound/" + stem + ".ogg") ? 1 : 0;
        return n;
    }
    void Tap(const engine::Vec2& p) {
        h().tap(p);
        h().step();
    }
    std::string Label(engine::Node* root, const std::string& name) {
        auto* label = root ? dynamic_cast<engine::ui::TextAtlas*>(root->findDescendantByName(name)) : nullptr;
        return label ? label->getString() : std::string("<none>");
    }
    // Taps a button of a panel once it has popped in.
    void Press(engine::Node* panel, const std::string& name) {
        engine::Node* button = panel ? panel->findDescendantByName(name) : nullptr;
        ASSERT_NE(button, nullptr) << name;
        h().advance(1.5f);
        Tap(WorldCentre(button));
        h().step(2);
    }

    std::shared_ptr<engine::RandomSource> previous_;
};
