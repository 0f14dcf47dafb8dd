/*
 * Checks that Rect counts its edges as inside and that AffineTransform turns, chains and inverts
 * as expected, all on fixed values. The two tests share no state.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

TEST(Rect, EdgesAndCornersCount) {
    Rect r(10, 20, 30, 40);
    // r spans x 10 to 40 and y 20 to 60, and points on those limits count as inside.
    struct Case { Vec2 p; bool in; } cases[] = {
        {{10, 20}, true}, {{40, 60}, true}, {{10, 60}, true}, {{25, 40}, true},
        {{9.99f, 40}, false}, {{40.01f, 40}, false}, {{25, 60.01f}, false}, {{25, 19.99f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.in) << c.p.x << "," << c.p.y;

    struct RCase { Rect o; bool hit; } rcases[] = {
        {{40, 60, 5, 5}, true},     // touching corner
        {{0, 20, 10, 10}, true},    // touching edge
        {{40.5f, 20, 5, 5}, false},
        {{15, 25, 1, 1}, true},     // inside
        {{0, 0, 100, 100}, true},   // around
    };
    // Each pair is tried both ways round, as the answer must not depend on which rectangle asks.
    for (const auto& c : rcases) {
        EXPECT_EQ(r.intersectsRect(c.o), c.hit);
        EXPECT_EQ(c.o.intersectsRect(r), c.hit);
    }
    EXPECT_EQ(r.unionWithRect(Rect(0, 0, 5, 5)), Rect(0, 0, 40, 60));
}

TEST(AffineTransform, RotationIsClockwiseAndInvertRoundTrips) {
    // Clockwise with y pointing up: (1, 0) turns to (0, -1).
    auto r = AffineTransform::rotation(90);
    Vec2 x = r.apply(Vec2(1, 0));
    EXPECT_FLOAT_EQ(x.x, 0);
    EXPECT_FLOAT_EQ(x.y, -1);
    auto t = AffineTransform::scale(-2, 0.5f).concat(AffineTransform::rotation(30)).concat(
        AffineTransform::translation(5, 7));
    // Starts true, so the check below proves that invert() also clears the flag.
    bool degenerate = true;
    auto inv = t.invert(&degenerate);
    EXPECT_FALSE(degenerate);
    Vec2 p(3, -4);
    Vec2 back = inv.apply(t.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    AffineTransform::scale(0, 1).invert(&degenerate);
    EXPECT_TRUE(degenerate);
    Rect box = AffineTransform::rotation(90).apply(Rect(0, 0, 2, 1));
    EXPECT_NEAR(box.size.width, 1, 1e-6);
    EXPECT_NEAR(box.size.height, 2, 1e-6);
}
