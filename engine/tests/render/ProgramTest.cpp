// Shader programs from files and sources, their states and uniforms.
#include "GLFixture.h"
#include "engine/render/Program.h"
#include "engine/render/Sprite.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using rendertest::GLTest;
using rendertest::near;
using rendertest::Pixel;

namespace {

// The name nope is declared nowhere, so the fragment stage fails, and the compiler's message can
// be recognised by that word.
const char* const kBrokenFragment = "varying vec4 v_color;\nvoid main() { gl_FragColor = v_color * nope; }\n";

// A 4 x 4 opaque white sprite centred in a 4 x 4 target.
Sprite* whiteSquare() {
    // The sprite has no texture of its own and draws plain white, so a pixel read back shows
    // directly what a shader did to it.
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, 4, 4));
    s->setPosition(2, 2);
    return s;
}

}  // namespace

// Checks that uniforms of three types reach the shader, by computing the colour they must give on
// a white sprite.
TEST_F(GLTest, ProgramFromFilesTakesFloatVec2Vec3Uniforms) {
    Program* p = Program::createWithFiles("shaders/tint.vsh", "shaders/tint.fsh");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(glErrorFlag(), 0u);
    ProgramState* ps = ProgramState::of(p);
    EXPECT_EQ(ProgramState::of(p), ps);  // one shared state per program
    ps->setVec3("u_tint", Vec3(1, 0.5f, 0));
    ps->setVec2("u_scale", Vec2(0.8f, 0));
    ps->setFloat("u_alpha", 1);
    Sprite* s = whiteSquare();
    s->setProgramState(ps);
    auto px = render(s, 4, 4);
    // Red is 255 x 1 x 0.8 = 204 and green is 255 x 0.5 x 0.8 = 102, with full alpha.
    EXPECT_TRUE(near(at(px, 4, 1, 1), 204, 102, 0, 255, 2));

    // A value set later reaches the next draw.
    ps->setFloat("u_alpha", 0.5f);
    px = render(s, 4, 4);
    // Halving the alpha halves the colour channels as well: 204 becomes 102, 102 becomes 51, and
    // alpha is 127.5, read as 128. The state was not attached again.
    EXPECT_TRUE(near(at(px, 4, 1, 1), 102, 51, 0, 128, 2));
    EXPECT_EQ(glErrorFlag(), 0u);

    const ProgramState::Uniform* u = ps->uniform("u_tint");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->type, ProgramState::Type::Vec3);
    EXPECT_FLOAT_EQ(u->f[1], 0.5f);
}

// The same two files give two distinct programs, so their shared states are distinct too. Within
// one program, create gives a state apart from the shared one that of returns.
TEST_F(GLTest, EveryProgramIsNewSoEachStateHoldsItsOwnTexture) {
    Program* a = Program::createWithFiles("shaders/tint.vsh", "shaders/tint.fsh");
    Program* b = Program::createWithFiles("shaders/tint.vsh", "shaders/tint.fsh");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(ProgramState::of(a), ProgramState::of(b));
    EXPECT_NE(ProgramState::create(a), ProgramState::of(a));
}

TEST_F(GLTest, ASecondTextureIsSampledOnItsOwnUnit) {
    // The picture masked by a second texture, as the painting boards do it.
    const char* fs =
        "varying vec4 v_color;\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture1;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * texture2D(u_texture1, v_texCoord).a; }\n";
    // The source uses u_texture without declaring it and relies on the declarations put in front
    // of it; only the extra sampler is declared here.
    Program* p = Program::createWithSource(Program::kSpriteVertexSource, fs, "mask test");
    ASSERT_NE(p, nullptr);
    // Only the alpha of this single texel is used by the shader, so its black colour must not
    // darken the result.
    const uint8_t half[4] = {0, 0, 0, 128};
    ProgramState* ps = ProgramState::create(p);
    ps->setTexture("u_texture1", Texture::fromRGBA(1, 1, half, true));
    EXPECT_EQ(ps->uniform("u_texture1")->unit, 1);
    Sprite* s = whiteSquare();
    s->setProgramState(ps);
    // ONE and ZERO write the shader's output unchanged over the target, so the pixel below is the
    // output itself: 255 x 128 / 255 = 128 in all four channels.
    s->setBlendFunc({gl::ONE, gl::ZERO});
    auto px = render(s, 4, 4);
    EXPECT_TRUE(near(at(px, 4, 2, 2), 128, 128, 128, 128, 1));
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, AShaderThatDoesNotCompileLeavesTheOldProgram) {
    Sprite* s = whiteSquare();
    s->setColor(Color3B(0, 255, 0));
    ProgramState* before = s->programState();
    ASSERT_NE(before, nullptr);

    engine::testing::LogCapture logs;
    Program* broken = Program::createWithSource(Program::kSpriteVertexSource, kBrokenFragment, "broken one");
    EXPECT_EQ(broken, nullptr);
    EXPECT_TRUE(logs.contains("program: broken one does not compile (fragment stage)"));
    EXPECT_TRUE(logs.contains("nope"));  // the compiler's own message
    // The failed program is null here. Passing on what of gives for it must leave the sprite's
    // present state in place, so a failed load cannot blank a sprite that already draws.
    s->setProgramState(ProgramState::of(broken));
    EXPECT_EQ(s->programState(), before);
    auto px = render(s, 4, 4);
    EXPECT_TRUE(near(at(px, 4, 1, 1), 0, 255, 0, 255));
    EXPECT_EQ(glErrorFlag(), 0u);
}

// Covers a missing file for either stage and a file that is read but does not compile. The log
// must name the file at fault, not just the pair.
TEST_F(GLTest, ProgramFileErrorsNameTheFile) {
    struct Case {
        const char* vsh;
        const char* fsh;
        const char* logged;
    };
    const Case cases[] = {
        {"shaders/tint.vsh", "shaders/missing.fsh", "program: cannot read shaders/missing.fsh"},
        {"shaders/none.vsh", "shaders/tint.fsh", "program: cannot read shaders/none.vsh"},
        {"shaders/tint.vsh", "shaders/broken.fsh", "shaders/broken.fsh does not compile (fragment stage)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fsh);
        engine::testing::LogCapture logs;
        EXPECT_EQ(Program::createWithFiles(c.vsh, c.fsh), nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
    }
    // The compiler's line numbers are those of the file, not of the prepended declarations.
    engine::testing::LogCapture logs;
    // The result is dropped on purpose, as only the logged position matters here.
    Program::createWithFiles("shaders/tint.vsh", "shaders/broken.fsh");
    EXPECT_TRUE(logs.contains("0:3")) << logs.lines().front();
}

TEST_F(GLTest, UnknownUniformsAreIgnoredAndLoggedOnce) {
    Program* p = Program::createWithFiles("shaders/tint.vsh", "shaders/tint.fsh");
    ASSERT_NE(p, nullptr);
    // A state of its own keeps the unknown name away from the shared state of the program.
    ProgramState* ps = ProgramState::create(p);
    engine::testing::LogCapture logs;
    ps->setFloat("u_nothing", 1);
    ps->setFloat("u_nothing", 2);
    Sprite* s = whiteSquare();
    s->setProgramState(ps);
    render(s, 4, 4);
    // Two sets and one draw together give one line, so setting a missing uniform in every frame
    // would not flood the log.
    EXPECT_EQ(logs.count("has no uniform u_nothing"), 1u);
    EXPECT_EQ(glErrorFlag(), 0u);
}

// An opaque white square must come out white through each built-in program, since none of them may
// tint it or discard it when no uniform has been set by the caller.
TEST_F(GLTest, BuiltInProgramsDrawWithoutGLError) {
    for (const char* name : {kProgramSprite, kProgramColor, kProgramAlphaTest}) {
        SCOPED_TRACE(name);
        ProgramState* ps = ProgramCache::getInstance()->state(name);
        ASSERT_NE(ps, nullptr);
        Sprite* s = whiteSquare();
        s->setProgramState(ps);
        auto px = render(s, 4, 4);
        EXPECT_TRUE(near(at(px, 4, 1, 1), 255, 255, 255, 255));
        EXPECT_EQ(glErrorFlag(), 0u);
    }
}
