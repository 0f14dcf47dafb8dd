// The screens' shader looks: a program from "Shaders/" on the sprite that draws a widget.
#include "KVAssert.h"
#include "KVScene/KVLayoutLogic.h"
#include "engine/actions/Action.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/View.h"
#include "engine/render/ColorLayer.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"

// Split out of KVLayoutLogic.cpp; its lines keep the logic class's path.
#undef KV_SOURCE_PATH
// Changes how a widget looks by swapping the shader program on the node that really draws it. The
// setters follow one path: GetRealShaderNode finds the drawing node, a program state is put on it,
// and the effect's parameters are then written to that state. Effects that need the picture's size
// read it before touching the program, so a node without a texture keeps its look. The grey and
// the plain look also cover a button's pressed face. The shining outline adds an endless action
// that moves a radius shared by all shining nodes.
#define KV_SOURCE_PATH() std::string("Classes/KVScene/KVLayoutLogic")

using engine::Node;
using engine::ProgramState;

namespace {

const char* const kVertexFile = "Shaders/Sprite.vsh";

// Set after every program change: the graphics library's error flag, logged when set.
void CheckGLError(const char* operation, int line) {
    const unsigned error = engine::glErrorFlag();
    if (error != 0) engine::log("OpenGL error 0x%04X in %s %s %d\n", error, KV_SOURCE_PATH().c_str(), operation, line);
}

// Passes a missing slice on as null, so callers can hand over a widget's renderer unchecked.
engine::Sprite* InnerSprite(engine::NineSlice* slice) { return slice ? slice->innerSprite() : nullptr; }

// Builds the program from the sprite vertex file and `fragmentFile` and puts its state on
// `target`. Null when the program cannot be built (the engine logs why); the target then keeps
// the program it had.
ProgramState* PutProgram(Node* target, const char* fragmentFile, const char* operation, int line) {
    // Parameters belong to the returned state, so callers set them after this call and skip them
    // on null.
    ProgramState* state = ProgramState::of(engine::Program::createWithFiles(kVertexFile, fragmentFile));
    if (!state) return nullptr;
    target->setProgramState(state);
    CheckGLError(operation, line);
    return state;
}

// The texture size in pixels of a drawing node that is a sprite with a picture.
bool TextureSize(Node* target, engine::Vec2* size) {
    // The cast also turns a null or non-sprite target into false, and `size` is then left
    // untouched. The size is that of the whole texture, even if the sprite shows just a part of
    // it.
    auto* sprite = dynamic_cast<engine::Sprite*>(target);
    if (!sprite || !sprite->texture()) return false;
    *size = engine::Vec2(static_cast<float>(sprite->texture()->pixelsWide()),
                         static_cast<float>(sprite->texture()->pixelsHigh()));
    return true;
}

// One radius shared by every shining node: 0 to 0.02 and back in steps of 0.002, kept as a
// whole number of steps so that the ends are met exactly.
struct Shine {
    int steps = 0;
    bool rising = true;
    // Returns the next radius and turns round at the ends, each of which is returned twice. From a
    // fresh start, calls 1 to 10 give 0.002 to 0.020, call 11 gives 0.020 again, calls 12 to 21
    // fall from 0.018 to 0, and call 22 repeats 0. The cycle is thus 22 calls long.
    float Tick() {
        if (rising) {
            if (++steps > 10) {
                steps = 10;
                rising = false;
            }
        } else if (--steps < 0) {
            steps = 0;
            rising = true;
        }
        return static_cast<float>(steps) * 0.002f;
    }
};
Shine& SharedShine() {
    static Shine shine;
    return shine;
}

}  // namespace

// Widgets do not draw themselves, so a program set on the widget would miss the picture. Image
// views and buttons lead to the sprite inside their nine-slice, bones to their current display,
// and node types not listed here are returned as they are. The result can be null without an
// assertion when a widget has no such sprite; the setters then do nothing.
Node* KVLayoutLogic::GetRealShaderNode(Node* node) {
    if (!node) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    if (dynamic_cast<engine::Sprite*>(node)) return node;
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) return InnerSprite(image->renderer());
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) return InnerSprite(button->renderer());
    if (auto* layout = dynamic_cast<engine::ui::Layout*>(node)) {
        // A background picture takes precedence over the colour layer. If the picture has no inner
        // sprite the result is null, with no fallback to the colour.
        if (engine::NineSlice* picture = layout->backgroundImageSprite()) return InnerSprite(picture);
        return layout->backgroundColorLayer();
    }
    if (auto* bone = dynamic_cast<engine::Bone*>(node)) return bone->displayNode();
    return node;
}

// Null is the normal answer for anything but a button, so callers test the result and carry on.
Node* KVLayoutLogic::GetButtonClickRender(Node* node) {
    if (!node) {
        KV_ASSERT(false, "");
        return nullptr;
    }
    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) return InnerSprite(button->pressedRenderer());
    return nullptr;
}

void KVLayoutLogic::SetGreyShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteGrey.fsh", __func__, __LINE__);
    if (!state) return;
    // The pressed face is a separate sprite and would otherwise appear in its old colours while
    // the button is held. Both faces share one state object, so a parameter set on it reaches
    // both.
    if (Node* pressed = GetButtonClickRender(node)) {
        pressed->setProgramState(state);
        CheckGLError(__func__, __LINE__);
    }
}

void KVLayoutLogic::SetBrightnessShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    PutProgram(target, "Shaders/TextureMoveBrightness.fsh", __func__, __LINE__);
}

// Puts the engine's stock sprite program back, taken from the program cache instead of built from
// files. It covers the pressed face too, which makes it the counterpart of SetGreyShader.
void KVLayoutLogic::SetSpriteShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    ProgramState* state = engine::ProgramCache::getInstance()->state(engine::kProgramSprite);
    if (!state) return;
    target->setProgramState(state);
    CheckGLError(__func__, __LINE__);
    if (Node* pressed = GetButtonClickRender(node)) {
        pressed->setProgramState(state);
        CheckGLError(__func__, __LINE__);
    }
}

void KVLayoutLogic::SetBlurShader(Node* node, float blurRadius, float sampleNum) {
    Node* target = GetRealShaderNode(node);
    engine::Vec2 size;
    // Checked before the program is swapped, because the blur needs the texture size as its
    // "resolution".
    if (!target || !TextureSize(target, &size)) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteBlur.fsh", __func__, __LINE__);
    if (!state) return;
    state->setVec2("resolution", size);
    state->setFloat("blurRadius", blurRadius);
    state->setFloat("sampleNum", sampleNum);
}

void KVLayoutLogic::SetOutLineShader(Node* node, const engine::Color3B& color, float radius, float threshold) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteOutLine.fsh", __func__, __LINE__);
    if (!state) return;
    // Colour channels are scaled from 0-255 to the 0-1 range: (255, 128, 0) becomes about (1,
    // 0.502, 0).
    state->setVec3("u_outlineColor", engine::Vec3(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f));
    state->setFloat("u_radius", radius);
    state->setFloat("u_threshold", threshold);
}

void KVLayoutLogic::SetOutLineShaderWithShine(Node* node, const engine::Color3B& color, float threshold) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteOutLine.fsh", __func__, __LINE__);
    if (!state) return;
    state->setVec3("u_outlineColor", engine::Vec3(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f));
    // The outline starts at radius 0 and gets its first shared value when the 0.1 second delay has
    // passed.
    state->setFloat("u_radius", 0);
    state->setFloat("u_threshold", threshold);
    // The drawing node may be a display that its bone lets go: held while the shine runs.
    engine::RefPtr<Node> drawn(target);
    // The action runs on the widget, while the radius goes to the drawing node held by the lambda.
    // Each running action ticks the shared counter: one node completes the 22-tick cycle in about
    // 2.2 seconds, and two nodes move it twice as fast.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Delay::create(0.1f), engine::Call::create([drawn] {
             const float radius = SharedShine().Tick();
             // Read afresh at each tick, so the radius goes to the state the node has now, even if
             // its program was changed after the action started.
             ProgramState* shining = drawn->programState();
             if (!shining) {
                 engine::assertFailed("", KV_SOURCE_PATH().c_str(), "SetOutLineShaderWithShine", __LINE__);
                 return;
             }
             shining->setFloat("u_radius", radius);
         })})));
}

void KVLayoutLogic::SetNoisyShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    engine::Vec2 size;
    if (!target || !TextureSize(target, &size)) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteNoisy.fsh", __func__, __LINE__);
    if (state) state->setVec2("resolution", size);
}

void KVLayoutLogic::SetSepiaShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    if (!target) return;
    PutProgram(target, "Shaders/SpriteSepia.fsh", __func__, __LINE__);
}

void KVLayoutLogic::SetBloomShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    engine::Vec2 size;
    if (!target || !TextureSize(target, &size)) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteBloom.fsh", __func__, __LINE__);
    if (state) state->setVec2("resolution", size);
}

void KVLayoutLogic::SetLensFlareShader(Node* node) {
    Node* target = GetRealShaderNode(node);
    engine::Vec2 size;
    if (!target || !TextureSize(target, &size)) return;
    ProgramState* state = PutProgram(target, "Shaders/SpriteLensFlare.fsh", __func__, __LINE__);
    if (!state) return;
    // The names differ from the other effects: here the texture size goes to "textureResolution",
    // and "resolution" carries the design size of the view.
    state->setVec2("textureResolution", size);
    engine::Size design;
    if (engine::View* view = engine::Director::getInstance()->view()) design = view->designResolutionSize();
    state->setVec2("resolution", engine::Vec2(design.width, design.height));
}
