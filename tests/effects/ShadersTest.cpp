// Shader looks: which node draws each widget kind, the programs and uniforms each look puts
// there, the way back to the sprite program, the GL error line, the shine, and grey pixels.
#include <GLES2/gl2.h>

#include <functional>
#include <vector>

#include "EffectsTestSupport.h"
#include "engine/anim/Armature.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/Image.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

using engine::Node;
using engine::ProgramState;

namespace {

// Looks are checked through the node that draws, not the widget passed to the logic: a setter is
// called on the widget, then the drawing node's program state is compared by pointer or by its
// program's label.
class ShadersTest : public EffectsTest {
protected:
    // Going back to the sprite look must leave exactly this cached object on the node, so tests
    // compare pointers against it rather than labels.
    static ProgramState* SpriteState() { return engine::ProgramCache::getInstance()->state(engine::kProgramSprite); }
    // A null node or one without a program state gives an empty string, so a missing look shows up
    // as a failed comparison instead of a crash.
    static std::string ProgramOf(Node* n) {
        return n && n->programState() ? n->programState()->program()->label() : std::string();
    }
    // The normal picture differs from the pressed one, while pressed and disabled share a picture;
    // tests therefore tell those two apart by node, not by image.
    engine::ui::Button* RedBlueButton() {
        auto* b = engine::ui::Button::create("red.png", "blue.png", "blue.png");
        scene_->addChild(b);
        return b;
    }
};

TEST_F(ShadersTest, TheNodeThatDrawsEachKind) {
    // The armature has to be registered before the bone case runs, because that case creates
    // "room_select" by name.
    engine::ArmatureStore::getInstance()->addFile("ani/GameAnimation/room_select.json");
    // Nodes are built by a function so that each case creates its own inside the loop, right
    // before it is checked. The second of the pair is the expected answer and may be null, as for
    // a layout with neither picture nor colour.
    struct Case {
        const char* kind;
        std::function<std::pair<Node*, Node*>()> make;  // the node and the node that draws it
    };
    const Case cases[] = {
        {"sprite: itself", [] {
             Node* s = engine::Sprite::create("red.png");
             return std::pair<Node*, Node*>(s, s);
         }},
        {"image: its renderer's sprite", [] {
             auto* i = engine::ui::ImageView::create("red.png");
             return std::pair<Node*, Node*>(i, i->renderer()->innerSprite());
         }},
        {"button: its normal renderer's sprite", [] {
             auto* b = engine::ui::Button::create("red.png", "blue.png");
             return std::pair<Node*, Node*>(b, b->normalRenderer()->innerSprite());
         }},
        {"layout with a picture: the picture's sprite", [] {
             auto* p = engine::ui::Panel::create();
             p->setBackgroundImage("red.png");
             return std::pair<Node*, Node*>(p, p->backgroundImageSprite()->innerSprite());
         }},
        {"layout with a colour: its colour layer", [] {
             auto* p = engine::ui::Panel::create();
             p->setBackgroundColor(engine::Color3B(1, 2, 3));
             return std::pair<Node*, Node*>(p, p->backgroundColorLayer());
         }},
        {"layout without a background: nothing", [] {
             return std::pair<Node*, Node*>(engine::ui::Panel::create(), nullptr);
         }},
        {"bone: its display", [] {
             engine::Armature* a = engine::Armature::create("room_select");
             engine::Bone* ring = a->bone("ring");
             return std::pair<Node*, Node*>(ring, ring->displayNode());
         }},
        {"colour layer: itself", [] {
             Node* c = engine::ColorLayer::create(engine::Color4B(1, 2, 3, 255));
             return std::pair<Node*, Node*>(c, c);
         }},
        {"plain node: itself", [] {
             Node* n = Node::create();
             return std::pair<Node*, Node*>(n, n);
         }},
    };
    for (const Case& c : cases) {
        auto [node, drawn] = c.make();
        // Stopping here on a null node matters: passing it on would write the very log line that
        // must be absent after the loop.
        ASSERT_NE(node, nullptr) << c.kind;
        EXPECT_EQ(logic()->GetRealShaderNode(node), drawn) << c.kind;
    }
    // This has to come before the null call below, which does log. It also shows that a layout
    // without a background gives null silently: a null answer is not an error, a null argument is.
    EXPECT_FALSE(h().logs().contains("function:GetRealShaderNode"));

    EXPECT_EQ(logic()->GetRealShaderNode(nullptr), nullptr);
    // The expected text stops at "line:", so the source line number that follows can change
    // without breaking the test.
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVLayoutLogic function:GetRealShaderNode line:"));
    EXPECT_EQ(logic()->GetButtonClickRender(nullptr), nullptr);
    EXPECT_TRUE(h().logs().contains("Classes/KVScene/KVLayoutLogic function:GetButtonClickRender line:"));
}

TEST_F(ShadersTest, GreyThenSpriteRestoresBothLooksOfAButton) {
    engine::ui::Button* b = RedBlueButton();
    Node* normal = b->normalRenderer()->innerSprite();
    Node* pressed = b->pressedRenderer()->innerSprite();
    Node* disabled = b->disabledRenderer()->innerSprite();
    // The pressed sprite is the second node a look must reach on a button, besides the one
    // GetRealShaderNode returns.
    EXPECT_EQ(logic()->GetButtonClickRender(b), pressed);
    ASSERT_EQ(normal->programState(), SpriteState());

    logic()->SetGreyShader(b);
    EXPECT_EQ(ProgramOf(normal), "Shaders/Sprite.vsh + Shaders/SpriteGrey.fsh");
    EXPECT_EQ(pressed->programState(), normal->programState());  // the same program
    // The disabled sprite keeps the sprite program, so a look covers the normal and pressed
    // sprites and leaves this one alone.
    EXPECT_EQ(disabled->programState(), SpriteState());

    logic()->SetSpriteShader(b);
    EXPECT_EQ(normal->programState(), SpriteState());
    EXPECT_EQ(pressed->programState(), SpriteState());
}

TEST_F(ShadersTest, AnImageChangesOnlyItsRendererSprite) {
    auto* image = engine::ui::ImageView::create("red.png");
    scene_->addChild(image);
    // A widget that is not a button has no pressed sprite, and the setters below must cope with
    // that null answer.
    EXPECT_EQ(logic()->GetButtonClickRender(image), nullptr);
    logic()->SetGreyShader(image);
    EXPECT_EQ(ProgramOf(image->rendererSprite()), "Shaders/Sprite.vsh + Shaders/SpriteGrey.fsh");
    EXPECT_EQ(image->programState(), nullptr);  // the widget itself draws nothing
    // Brightness goes straight over grey without a reset in between, so setting a look replaces
    // the previous one.
    logic()->SetBrightnessShader(image);
    EXPECT_EQ(ProgramOf(image->rendererSprite()), "Shaders/Sprite.vsh + Shaders/TextureMoveBrightness.fsh");
    logic()->SetSpriteShader(image);
    EXPECT_EQ(image->rendererSprite()->programState(), SpriteState());
}

TEST_F(ShadersTest, EachLookItsProgramAndUniforms) {
    using Set = std::function<void(KVLayoutLogic*, Node*)>;
    // The length of value decides how many floats are compared: three for a colour, two for a
    // size, one for a scalar.
    struct Uniform {
        const char* name;
        std::vector<float> value;
    };
    // Colours reach the shader as channel / 255, so (0, 51, 255) becomes (0, 0.2, 1). The 8 x 8
    // sizes come from the picture, while the lens flare's 640 x 960 is the design size. The
    // shine's radius is 0 because no frame has run yet. An empty uniform list means that only the
    // program is checked.
    const struct {
        const char* look;
        Set set;
        const char* fragment;
        std::vector<Uniform> uniforms;
    } cases[] = {
        {"outline", [](KVLayoutLogic* l, Node* n) { l->SetOutLineShader(n, engine::Color3B(255, 0, 0), 0.01f, 0.5f); },
         "SpriteOutLine.fsh", {{"u_outlineColor", {1, 0, 0}}, {"u_radius", {0.01f}}, {"u_threshold", {0.5f}}}},
        {"outline with shine",
         [](KVLayoutLogic* l, Node* n) { l->SetOutLineShaderWithShine(n, engine::Color3B(0, 51, 255), 0.3f); },
         "SpriteOutLine.fsh", {{"u_outlineColor", {0, 0.2f, 1}}, {"u_radius", {0}}, {"u_threshold", {0.3f}}}},
        {"blur", [](KVLayoutLogic* l, Node* n) { l->SetBlurShader(n, 3, 5); }, "SpriteBlur.fsh",
         {{"resolution", {8, 8}}, {"blurRadius", {3}}, {"sampleNum", {5}}}},
        {"noise", [](KVLayoutLogic* l, Node* n) { l->SetNoisyShader(n); }, "SpriteNoisy.fsh", {{"resolution", {8, 8}}}},
        {"sepia", [](KVLayoutLogic* l, Node* n) { l->SetSepiaShader(n); }, "SpriteSepia.fsh", {}},
        {"bloom", [](KVLayoutLogic* l, Node* n) { l->SetBloomShader(n); }, "SpriteBloom.fsh", {{"resolution", {8, 8}}}},
        {"lens flare", [](KVLayoutLogic* l, Node* n) { l->SetLensFlareShader(n); }, "SpriteLensFlare.fsh",
         {{"textureResolution", {8, 8}}, {"resolution", {640, 960}}}},
        {"grey", [](KVLayoutLogic* l, Node* n) { l->SetGreyShader(n); }, "SpriteGrey.fsh", {}},
        {"brightness", [](KVLayoutLogic* l, Node* n) { l->SetBrightnessShader(n); }, "TextureMoveBrightness.fsh", {}},
    };
    for (const auto& c : cases) {
        // A fresh image for each look keeps uniforms set by an earlier case from satisfying a
        // later one.
        auto* image = engine::ui::ImageView::create("red.png");  // an 8 x 8 picture
        scene_->addChild(image);
        c.set(logic(), image);
        Node* drawn = image->rendererSprite();
        EXPECT_EQ(ProgramOf(drawn), std::string("Shaders/Sprite.vsh + Shaders/") + c.fragment) << c.look;
        ProgramState* state = drawn->programState();
        for (const Uniform& u : c.uniforms) {
            const ProgramState::Uniform* set = state->uniform(u.name);
            ASSERT_NE(set, nullptr) << c.look << " " << u.name;
            for (std::size_t i = 0; i < u.value.size(); ++i)
                EXPECT_NEAR(set->f[i], u.value[i], 1e-6) << c.look << " " << u.name << "[" << i << "]";
        }
        // The shine look leaves a repeating action on the image, which stays in the scene, so it
        // is ended here.
        image->stopAllActions();
    }
}

// Blur, noise, bloom and lens flare need a picture's size for their uniforms. A colour layer or a
// plain node has none, so these setters must leave its program state as it was.
TEST_F(ShadersTest, TextureLooksNeedASprite) {
    auto* coloured = engine::ui::Panel::create();
    coloured->setBackgroundColor(engine::Color3B(10, 20, 30));
    Node* plain = Node::create();
    scene_->addChild(coloured);
    scene_->addChild(plain);
    // The cast gives both elements the type Node*; with a Panel* and a Node* the list would have
    // no single type.
    for (Node* n : {static_cast<Node*>(coloured), plain}) {
        Node* drawn = logic()->GetRealShaderNode(n);
        // This may be null for a node without a program; the pointer comparison after the four
        // calls works either way.
        ProgramState* before = drawn->programState();
        logic()->SetBlurShader(n, 2, 4);
        logic()->SetNoisyShader(n);
        logic()->SetBloomShader(n);
        logic()->SetLensFlareShader(n);
        EXPECT_EQ(drawn->programState(), before);
    }
    // The other looks go on the colour layer all the same.
    logic()->SetSepiaShader(coloured);
    EXPECT_EQ(ProgramOf(coloured->backgroundColorLayer()), "Shaders/Sprite.vsh + Shaders/SpriteSepia.fsh");
    // Nothing at all for a null node or a layout without a background.
    logic()->SetGreyShader(nullptr);
    // There is nothing to inspect for these two calls; the test only requires that they return.
    logic()->SetSpriteShader(engine::ui::Panel::create());
}

TEST_F(ShadersTest, TheShineRunsTheSharedRadiusUpAndDown) {
    auto* image = engine::ui::ImageView::create("red.png");
    scene_->addChild(image);
    logic()->SetOutLineShaderWithShine(image, engine::Color3B(255, 255, 255), 0.5f);
    ProgramState* state = image->rendererSprite()->programState();
    // The uniform is looked up again on each call, so every check sees the current value.
    auto radius = [&] { return state->uniform("u_radius")->f[0]; };

    // One tick per 0.1 s: up by 0.002 to 0.02, held once, down to 0, held once, up again.
    std::vector<float> expected;
    // Entry k is the radius after tick k + 1. Ticks 1 to 10 give 0.002 to 0.02, tick 11 holds
    // 0.02, ticks 12 to 21 give 0.018 down to 0, tick 22 holds 0, and tick 23 gives 0.002. Ending
    // on the way up matters to the second half of the test.
    for (int i = 1; i <= 10; ++i) expected.push_back(0.002f * i);
    expected.push_back(0.02f);
    for (int i = 9; i >= 0; --i) expected.push_back(0.002f * i);
    expected.push_back(0);
    expected.push_back(0.002f);
    Start();
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Each tick is checked from both sides: 20 ms before it the previous value must still
        // stand, and on it the new one. For k = 0 that means frames 8 and 10, with the starting
        // radius of 0 before the first tick.
        At(0.1f * static_cast<float>(k + 1) - 0.02f);
        EXPECT_NEAR(radius(), k == 0 ? 0.0f : expected[k - 1], 1e-6) << "before tick " << k + 1;
        At(0.1f * static_cast<float>(k + 1));
        EXPECT_NEAR(radius(), expected[k], 1e-6) << "tick " << k + 1;
    }

    // A second shining node advances the same value on its own ticks.
    auto* other = engine::ui::ImageView::create("red.png");
    scene_->addChild(other);
    // The second shine starts right after tick 23, at 2.3 s, so its first tick falls at 2.4 s
    // together with the first node's 24th.
    logic()->SetOutLineShaderWithShine(other, engine::Color3B(0, 0, 0), 0.5f);
    At(0.1f * static_cast<float>(expected.size() + 1));  // both tick once, the first node first
    // The shared value goes from 0.002 to 0.004 on the first node's tick and to 0.006 on the
    // second's. Each node's uniform keeps what its own tick wrote, so the two differ although the
    // counter is one.
    EXPECT_NEAR(radius(), 0.004f, 1e-6);
    EXPECT_NEAR(other->rendererSprite()->programState()->uniform("u_radius")->f[0], 0.006f, 1e-6);

    // The shine ends only with the node's actions.
    image->stopAllActions();
    other->stopAllActions();
    const float last = radius();
    // Thirty frames of 10 ms cover three tick periods, enough for a surviving action to change the
    // radius.
    h().step(30, kStep);
    EXPECT_EQ(radius(), last);
}

// These tests read real pixels and GL errors, so they need a context and are skipped where none
// can be made.
class ShadersOnScreenTest : public ShadersTest {
protected:
    void SetUp() override {
        // The flag must be set before the base SetUp, which copies it into the harness options.
        wants_context_ = true;
        ShadersTest::SetUp();
        if (!h().hasRenderer()) GTEST_SKIP() << "no GL context";
    }
    // The screenshot's pixel at a design point (the frame is the 640 x 960 design).
    std::vector<int> Shot(int x, int y) {
        // A frame is drawn first so that looks set since the last one are in the picture.
        h().step();
        EXPECT_TRUE(engine::Director::getInstance()->captureScreen("shots/effects.png"));
        engine::Image shot;
        EXPECT_TRUE(shot.initWithFile(h().writableDir() + "shots/effects.png"));
        // Design y counts from the bottom and image rows from the top, at four bytes a pixel. For
        // (200, 300) the row is 960 - 1 - 300 = 659, and the offset is (659 x 640 + 200) x 4 =
        // 1687840.
        const std::size_t at = (static_cast<std::size_t>(960 - 1 - y) * 640 + static_cast<std::size_t>(x)) * 4;
        const auto& px = shot.data();
        return {px[at], px[at + 1], px[at + 2], px[at + 3]};
    }
};

TEST_F(ShadersOnScreenTest, AGreySpriteIsGreyOnTheScreenshot) {
    engine::Sprite* red = engine::Sprite::create("red.png");
    // Scaling makes the 8-pixel picture 160 across, so the sampled point lies well inside one flat
    // colour.
    red->setScale(20);
    red->setPosition(200, 300);
    scene_->addChild(red);
    auto* button = engine::ui::Button::create("blue.png", "red.png");
    button->setScale(20);
    button->setPosition(450, 600);
    scene_->addChild(button);
    EXPECT_EQ(Shot(200, 300), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(Shot(450, 600), (std::vector<int>{0, 0, 255, 255}));

    logic()->SetGreyShader(red);
    logic()->SetGreyShader(button);
    // The products are 76.245 and 29.07, and the tolerance of 1 below absorbs rounding in the
    // shader and the framebuffer. Alpha has to stay at 255.
    const int redGrey = 76, blueGrey = 29;  // 0.299 x 255 and 0.114 x 255
    for (auto [at, grey] : {std::make_pair(std::make_pair(200, 300), redGrey),
                            std::make_pair(std::make_pair(450, 600), blueGrey)}) {
        std::vector<int> px = Shot(at.first, at.second);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(px[c], grey, 1) << at.first << "," << at.second << " channel " << c;
        EXPECT_EQ(px[3], 255);
    }
    EXPECT_EQ(engine::glErrorFlag(), 0u);

    logic()->SetSpriteShader(button);
    EXPECT_EQ(Shot(450, 600), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(ShadersOnScreenTest, ASetGLErrorFlagIsLoggedWithTheOperation) {
    engine::Sprite* s = engine::Sprite::create("red.png");
    scene_->addChild(s);
    logic()->SetSepiaShader(s);
    // A first call with no error pending must log nothing, which ties the later line to the error
    // raised on purpose.
    EXPECT_FALSE(h().logs().contains("OpenGL error"));
    // GL keeps the flag until someone reads it, so the error raised here is still pending when the
    // setter checks.
    glEnable(0x1234);  // leaves GL_INVALID_ENUM set
    logic()->SetSepiaShader(s);
    EXPECT_TRUE(h().logs().contains("OpenGL error 0x0500 in Classes/KVScene/KVLayoutLogic SetSepiaShader "));
    EXPECT_EQ(engine::glErrorFlag(), 0u);  // read once, so cleared
}

}  // namespace
