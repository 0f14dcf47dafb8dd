// Frame animations, their cache and the action that plays one.
#include "AnimFixture.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/render/Sprite.h"

using namespace engine;
using animtest::AnimTest;

namespace {

// Holds the three limb frames in a fixed order, so tests can name the shown frame by its index.
// The pointers are borrowed from the frame cache and hold no reference of their own.
class FrameAnim : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        for (const char* n : {"limb_red.png", "limb_green.png", "limb_blue.png"}) {
            frames_.push_back(FrameCache::getInstance()->frame(n));
            ASSERT_NE(frames_.back(), nullptr) << n;
        }
    }
    void TearDown() override {
        AnimationCache::destroyInstance();
        frames_.clear();
        AnimTest::TearDown();
    }
    int shownIndex(Sprite* s) const {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (s->spriteFrame() == frames_[i]) return static_cast<int>(i);
        }
        // The sprite shows none of the three, as when it was created without a frame.
        return -1;
    }
    std::vector<SpriteFrame*> frames_;
};

}  // namespace

TEST_F(FrameAnim, AnimateShowsEachFrameFromItsTimeInEveryLoopAndKeepsTheLast) {
    FrameAnimation* anim = FrameAnimation::create(frames_, 0.1f, 2);
    // Three frames of 0.1 s played twice.
    EXPECT_FLOAT_EQ(anim->duration(), 0.6f);
    Sprite* s = Sprite::create();
    scene_->addChild(s);
    // Held by the test because the action is cloned below, after the sprite has finished with it.
    RefPtr<Animate> animate(Animate::create(anim));
    EXPECT_FLOAT_EQ(animate->duration(), 0.6f);
    s->runAction(animate.get());
    struct Row {
        int steps;  // in all, at 60 a second
        int frame;
    };
    // A frame lasts 6 steps and a loop 18. Step 6 is already frame 1, since a frame starts exactly
    // on its time, and step 18 is frame 0 of the second loop. At step 36 the action ends on the
    // last frame and does not wrap, and it still shows at 50.
    const Row rows[] = {{1, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {17, 2}, {18, 0}, {24, 1}, {35, 2}, {36, 2}, {50, 2}};
    int done = 0;
    for (const Row& r : rows) {
        step(r.steps - done);
        done = r.steps;
        EXPECT_EQ(shownIndex(s), r.frame) << "after " << r.steps << " steps";
    }
    EXPECT_EQ(s->numberOfRunningActions(), 0u);

    // A clone starts unstarted and plays the same frames again.
    s->setSpriteFrame(frames_[1]);
    s->runAction(animate->clone());
    step();
    EXPECT_EQ(shownIndex(s), 0);
}

TEST_F(FrameAnim, BadInputsAreRefusedOrSkipped) {
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_TRUE(logs().contains("animate: no animation"));
    // The null entry is skipped, so the third frame moves up to index 1, and a loop count of 0 is
    // raised to 1.
    FrameAnimation* a = FrameAnimation::create({frames_[0], nullptr, frames_[2]}, 0.05f, 0);
    EXPECT_EQ(a->frameCount(), 2u);
    EXPECT_EQ(a->loops(), 1);
    EXPECT_EQ(a->frame(1), frames_[2]);
    EXPECT_EQ(a->frame(5), nullptr);
    // A target that is not a sprite is left alone.
    Node* n = Node::create();
    scene_->addChild(n);
    n->runAction(Animate::create(a));
    step(10);
    EXPECT_TRUE(logs().contains("animate: the target is not a sprite; nothing is shown"));
    // No frames: it only lasts its (zero) time.
    Sprite* s = Sprite::create();
    scene_->addChild(s);
    s->runAction(Animate::create(FrameAnimation::create({}, 0.1f)));
    step();
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(FrameAnim, CacheHoldsAnimationsByName) {
    AnimationCache* cache = AnimationCache::getInstance();
    RefPtr<FrameAnimation> first(FrameAnimation::create(frames_, 0.1f));
    // Drops the reference that create() left in the pool, so the counts below are just this RefPtr
    // plus the cache.
    PoolManager::drain();
    cache->add("walk", first.get());
    EXPECT_EQ(first->refCount(), 2u);
    EXPECT_EQ(cache->get("walk"), first.get());
    EXPECT_EQ(cache->get("run"), nullptr);
    FrameAnimation* second = FrameAnimation::create({frames_[0]}, 0.2f);
    cache->add("walk", second);  // replaces, releasing the first
    EXPECT_EQ(cache->get("walk"), second);
    EXPECT_EQ(first->refCount(), 1u);
    cache->add("none", nullptr);
    // Adding null stores nothing; the one entry is "walk".
    EXPECT_EQ(cache->count(), 1u);
    cache->remove("walk");
    cache->remove("walk");
    EXPECT_EQ(cache->get("walk"), nullptr);
    cache->add("walk", first.get());
    AnimationCache::destroyInstance();
    AnimationCache::destroyInstance();
    // Destroying the cache releases what it holds, and the second call does nothing more.
    EXPECT_EQ(first->refCount(), 1u);
    EXPECT_EQ(AnimationCache::getInstance()->get("walk"), nullptr);
    EXPECT_TRUE(logs().contains("animation cache: used after destroyInstance; recreated"));
}
