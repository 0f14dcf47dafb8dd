/*
 * Keeps a picture node and a mask texture, and paints the mask by stamping copies of a brush or
 * eraser sprite into it. Setup attaches the picture, takes the brush, creates the mask from the
 * picture's size and then installs the mode's shader, which needs the mask to bind. Clicks and
 * strokes turn parent-space points into flipped mask points, and long strokes wait in a queue that
 * a scheduled callback drains one segment per call. Clearing, fading, copying and replacing work
 * on the same mask, so they affect whatever has been painted so far.
 */
#include "Custom/GraphicsBoard.h"

#include <algorithm>
#include <cmath>

#include "KVAssert.h"
#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Sprite;
using engine::Vec2;

namespace {

const char* const kIntelligentKey = "GraphicsBoard.BrushMoveIntelligentUpdate";
const char* const kSlowClearKey = "GraphicsBoard.ClearRenderScheduleCallback";
// Longest piece of a stroke painted in one call; it bounds a call to about 200 stamps.
const float kIntelligentSegment = 200.0f;

const BlendFunc kPictureBlend{engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA};
const BlendFunc kBrushBlend{engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA};
// Keeps one minus the stamp's alpha of the mask. The ZERO source factor is also what IsEraser
// looks for.
const BlendFunc kEraserBlend{engine::gl::ZERO, engine::gl::ONE_MINUS_SRC_ALPHA};
// Multiplies the mask by the source alpha alone; the source colour has no effect.
const BlendFunc kFadeBlend{engine::gl::ZERO, engine::gl::SRC_ALPHA};
// Source plus mask times source alpha. ReplaceDisplay clears the mask first, so the second term is
// zero and the sprite's output lands as it is.
const BlendFunc kReplaceBlend{engine::gl::ONE, engine::gl::SRC_ALPHA};

struct ShaderPair {
    const char* vertex;
    const char* fragment;
};
// Indexed directly by the mode's value, so the rows must keep the order of the enum. A new mode
// needs a row here and a wider range check in SetShader.
const ShaderPair kShaders[] = {
    {"Shaders/GraphicsBoard_Color.vsh", "Shaders/GraphicsBoard_Color.fsh"},
    {"Shaders/GraphicsBoard_ColorWithPalette.vsh", "Shaders/GraphicsBoard_ColorWithPalette.fsh"},
    {"Shaders/GraphicsBoard_ColorWithStencil.vsh", "Shaders/GraphicsBoard_ColorWithStencil.fsh"},
    {"Shaders/GraphicsBoard_Stencil.vsh", "Shaders/GraphicsBoard_Stencil.fsh"},
    {"Shaders/GraphicsBoard_EraserWithPalette.vsh", "Shaders/GraphicsBoard_EraserWithPalette.fsh"},
};

void CheckGLError(const char* operation, int line) {
    const unsigned error = engine::glErrorFlag();
    if (error != 0)
        engine::log("OpenGL error 0x%04X in %s %s %d\n", error, kv::SourcePath(__FILE__).c_str(), operation, line);
}

// Null and empty names give null here, which lets the shared InitWithFile reject a missing picture
// and a missing brush with one test.
Sprite* LoadSprite(const char* file) {
    if (!file || !*file) return nullptr;
    return Sprite::create(file);
}

}  // namespace

GraphicsBoard* GraphicsBoard::Create(const char* picture_file, const char* brush_file, const EGraphicsBoardMode& mode,
                                     const Color4B& color) {
    auto* board = new GraphicsBoard;
    // On failure the reference from new is dropped here; on success it passes to autorelease, so a
    // caller keeping the board must retain it or give it a parent.
    if (!board->InitWithFile(picture_file, brush_file, mode, color)) {
        board->release();
        return nullptr;
    }
    board->autorelease();
    return board;
}

GraphicsBoard* GraphicsBoard::Create(const engine::Rect& rect, const char* brush_file, const Color4B& color) {
    auto* board = new GraphicsBoard;
    if (!board->InitWithFile(rect, brush_file, color)) {
        board->release();
        return nullptr;
    }
    board->autorelease();
    return board;
}

GraphicsBoard* GraphicsBoard::Create() {
    auto* board = new GraphicsBoard;
    board->autorelease();
    return board;
}

GraphicsBoard::GraphicsBoard() = default;

GraphicsBoard::~GraphicsBoard() {
    // Both callbacks capture this, so they go first, before the mask and brush they use are
    // released.
    unschedule(kIntelligentKey);
    unschedule(kSlowClearKey);
    // The board holds no retain of its own on the picture; the child list owns it, so the pointer
    // is cleared as soon as the child is removed.
    if (native_sprite_) removeChild(native_sprite_);
    native_sprite_ = nullptr;
    ReleaseStamps();
    if (graphics_sprite_) graphics_sprite_->release();
    if (render_texture_) render_texture_->release();
}

bool GraphicsBoard::InitWithFile(const char* picture_file, const char* brush_file, const EGraphicsBoardMode& mode,
                                 const Color4B& color) {
    return InitWithFile(LoadSprite(picture_file), LoadSprite(brush_file), mode, color);
}

bool GraphicsBoard::InitWithFile(const engine::Rect& rect, const char* brush_file, const Color4B& color) {
    Sprite* picture = nullptr;
    // The RefPtr holds the render texture while it is cleared and its texture is handed to the
    // picture. Only the rect's size is used. If creation fails the picture stays null and the
    // shared InitWithFile returns false.
    engine::RefPtr<engine::RenderTexture> black(engine::RenderTexture::create(static_cast<int>(rect.size.width),
                                                                             static_cast<int>(rect.size.height)));
    if (black) {
        black->clear(0, 0, 0, 1);
        picture = Sprite::createWithTexture(black->texture());
    }
    return InitWithFile(picture, LoadSprite(brush_file), kGraphicsBoardModeColor, color);
}

// The other two overloads end here. The mode is stored before the sprites are checked, so a failed
// call still changes it. A mode outside the shader table does not fail the call: the picture then
// keeps its own program.
bool GraphicsBoard::InitWithFile(Sprite* picture, Sprite* brush, const EGraphicsBoardMode& mode, const Color4B& color) {
    graphics_board_mode_ = mode;
    if (!picture || !brush) return false;
    if (native_sprite_) removeChild(native_sprite_);
    native_sprite_ = picture;
    addChild(native_sprite_);
    native_sprite_->setBlendFunc(kPictureBlend);
    brush->setAnchorPoint(Vec2(0.5f, 0.5f));
    brush->setPosition(Vec2(0, 0));
    SetBrush(brush, color);
    // Has to come before SetShader, which binds the mask only if one exists.
    if (!CreateMask(native_sprite_->getContentSize())) return false;
    SetShader(mode);
    return true;
}

bool GraphicsBoard::CreateMask(const engine::Size& size) {
    // An existing mask is kept with its size and paint, whatever size is asked for; this matters
    // when a board is initialised again or copies another.
    if (render_texture_) return true;
    // The engine logs a side below one unit; the board then has no mask and creation fails.
    render_texture_ = engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!render_texture_) return false;
    render_texture_->retain();
    // A new texture's contents are not defined until cleared; transparent black means no paint.
    render_texture_->clear(0, 0, 0, 0);
    PlaceMask();
    return true;
}

void GraphicsBoard::SetShader(const EGraphicsBoardMode& mode) {
    // This check guards the table lookup. It also covers the -1 of a bare board, so callers may
    // pass the stored mode without testing it.
    if (mode < kGraphicsBoardModeColor || mode > kGraphicsBoardModeEraserWithPalette) return;
    if (!native_sprite_) return;
    const ShaderPair& pair = kShaders[mode];
    // Each board needs a state of its own: the mask it binds is its own.
    engine::ProgramState* state =
        engine::ProgramState::create(engine::Program::createWithFiles(pair.vertex, pair.fragment));
    if (!state) return;  // the engine logged why; the picture keeps its program
    native_sprite_->setProgramState(state);
    CheckGLError(__func__, __LINE__);
    // The binding belongs to the state, so each newly created state has to be given the mask
    // again.
    if (render_texture_) state->setTexture("u_texture1", render_texture_->texture());
    CheckGLError(__func__, __LINE__);
}

void GraphicsBoard::SetBrush(Sprite* brush, const Color4B& color) {
    // Skipping the sprite already held leaves its reference count alone. With null, only the
    // blend, colour and opacity are applied, which turns a current eraser back into a brush.
    if (brush && brush != graphics_sprite_) {
        brush->retain();
        if (graphics_sprite_) graphics_sprite_->release();
        graphics_sprite_ = brush;
    }
    if (!graphics_sprite_) return;
    graphics_sprite_->setBlendFunc(kBrushBlend);
    graphics_sprite_->setColor(engine::Color3B(color.r, color.g, color.b));
    graphics_sprite_->setOpacity(color.a);
}

void GraphicsBoard::SetEraser(Sprite* eraser, bool fill) {
    // Null keeps the current sprite and only changes its blend, so the present brush can erase
    // with its own shape. Colour and opacity are left alone, and the opacity still sets how much a
    // stamp removes: at alpha 0.25, a mask alpha of 1 becomes 0.75.
    if (eraser && eraser != graphics_sprite_) {
        eraser->retain();
        if (graphics_sprite_) graphics_sprite_->release();
        graphics_sprite_ = eraser;
    }
    if (!graphics_sprite_) return;
    graphics_sprite_->setBlendFunc(kEraserBlend);
    // Opaque black first, so erasing reveals what the mode shows for an empty mask.
    if (fill && render_texture_) render_texture_->clear(0, 0, 0, 1);
}

bool GraphicsBoard::IsEraser() const {
    // There is no separate flag: the answer comes from the blend factor that SetBrush and
    // SetEraser leave on the sprite.
    return graphics_sprite_ && graphics_sprite_->blendFunc().src == engine::gl::ZERO;
}

// The texture is tested as well because MakeStamp builds its copies from it.
bool GraphicsBoard::CanPaint() const { return render_texture_ && graphics_sprite_ && graphics_sprite_->texture(); }

// Builds a fresh sprite for one stamp from the brush's texture, frame, colour, opacity, blend and
// scale. Rotation and anchor are not carried over. Callers check CanPaint first, since the brush
// is used here without a test.
Sprite* GraphicsBoard::MakeStamp(const Vec2& mask_point) {
    Sprite* stamp = Sprite::createWithTexture(graphics_sprite_->texture(), graphics_sprite_->textureRect(),
                                              graphics_sprite_->isTextureRectRotated());
    if (!stamp) return nullptr;
    stamp->setColor(graphics_sprite_->getColor());
    stamp->setOpacity(graphics_sprite_->getOpacity());
    stamp->setBlendFunc(graphics_sprite_->blendFunc());
    stamp->setScale(graphics_sprite_->getScaleX(), graphics_sprite_->getScaleY());
    // Flipped because the mask lies upside down relative to the picture.
    stamp->setFlippedY(true);
    stamp->setPosition(mask_point);
    return stamp;
}

// Balances the retain that StampAll takes for each stamp; clearing the list leaves no pointer to a
// released sprite.
void GraphicsBoard::ReleaseStamps() {
    for (Sprite* s : brush_sprites_) s->release();
    brush_sprites_.clear();
}

// Draws the points in one opening of the mask, with the hooks run once around the group. An empty
// list still opens the mask and runs the hooks.
void GraphicsBoard::StampAll(const std::vector<Vec2>& points) {
    render_texture_->begin();
    renderBrushBefore();
    for (const Vec2& p : points) {
        Sprite* stamp = MakeStamp(p);
        if (!stamp) continue;
        stamp->visit();
        // The list owns a reference of its own, so brush_sprites() stays valid after the mask is
        // closed, until ReleaseStamps.
        stamp->retain();
        brush_sprites_.push_back(stamp);
    }
    renderBrushAfter();
    render_texture_->end();
}

void GraphicsBoard::BrushClick(const Vec2& p) {
    KV_ASSERT(render_texture_, "render_texture_ can not be null");
    KV_ASSERT(graphics_sprite_, "graphics_sprite_ can not be null");
    if (!CanPaint()) return;
    const Vec2& b = getPosition();
    const float h = static_cast<float>(render_texture_->pixelsHigh());
    render_texture_->begin();
    renderBrushBefore();
    // With the board at (10, 20) and a mask 100 high, the point (15, 50) is stamped at (5, 70).
    // Points beyond the mask are not filtered out, and the stamp is not added to brush_sprites_.
    if (Sprite* stamp = MakeStamp(Vec2(p.x - b.x, h - (p.y - b.y)))) stamp->visit();
    renderBrushAfter();
    render_texture_->end();
}

void GraphicsBoard::BrushMove(const Vec2& from, const Vec2& to) {
    KV_ASSERT(render_texture_, "render_texture_ can not be null");
    KV_ASSERT(graphics_sprite_, "graphics_sprite_ can not be null");
    if (!CanPaint()) return;
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    std::vector<Vec2> points;
    if (d > 1.0f) {
        // Truncating makes the spacing at least one unit and below two: a length of 3.5 gives
        // three stamps about 1.17 apart.
        const int n = static_cast<int>(d);
        const Vec2& b = getPosition();
        const float h = static_cast<float>(render_texture_->pixelsHigh());
        points.reserve(n);
        for (int i = 0; i < n; ++i) {
            // t starts at 0 and stops short of 1. From x 0 to x 10 the stamps fall on 0 to 9, so a
            // following segment that starts at 10 does not stamp that point twice.
            const float t = static_cast<float>(i) / static_cast<float>(n);
            const Vec2 q(from.x + dx * t, from.y + dy * t);
            points.emplace_back(q.x - b.x, h - (q.y - b.y));
        }
        // Reached only when there are new points; a move of one unit or less keeps the earlier
        // stamps in the list.
        ReleaseStamps();
    }
    StampAll(points);
}

void GraphicsBoard::BrushMoveIntelligent(const Vec2& from, const Vec2& to) {
    KV_ASSERT(render_texture_, "render_texture_ can not be null");
    KV_ASSERT(graphics_sprite_, "graphics_sprite_ can not be null");
    if (!CanPaint()) return;
    float dx = to.x - from.x, dy = to.y - from.y;
    float d = std::sqrt(dx * dx + dy * dy);
    if (d < 1.0f) return;
    // A short stroke is painted at once only while nothing is queued; otherwise it joins the queue
    // so that strokes are painted in the order they were made.
    if (intelligent_lines_.empty() && d <= kIntelligentSegment) {
        BrushMove(from, to);
        return;
    }
    Vec2 c = from;
    while (d > kIntelligentSegment) {
        // The fraction is of what remains, not of the whole stroke. For a length of 450, the first
        // cut is 200/450 of the way and the second 200/250 of the rest, which leaves a last piece
        // of 50.
        const float k = kIntelligentSegment / d;
        const Vec2 end(c.x + (to.x - c.x) * k, c.y + (to.y - c.y) * k);
        intelligent_lines_.push_back({c.x, c.y, end.x, end.y});
        c = end;
        d -= kIntelligentSegment;
    }
    if (d > 0) intelligent_lines_.push_back({c.x, c.y, to.x, to.y});
    // The callback stays scheduled when the queue runs dry, so later strokes find it in place and
    // only fill the queue.
    if (!isScheduled(kIntelligentKey))
        schedule([this](float dt) { BrushMoveIntelligentUpdate(dt); }, kIntelligentKey);
}

void GraphicsBoard::BrushMoveIntelligentUpdate(float dt) {
    (void)dt;
    if (intelligent_lines_.empty()) return;
    // Copied, not referenced, because the erase on the next line destroys the front element.
    const std::array<float, 4> line = intelligent_lines_.front();
    intelligent_lines_.erase(intelligent_lines_.begin());
    BrushMove(Vec2(line[0], line[1]), Vec2(line[2], line[3]));
}

// Turns true when the last segment is taken off the queue, just before it is painted, and is also
// true if no stroke was ever queued.
bool GraphicsBoard::IsBrushIntelligentDone() const { return intelligent_lines_.empty(); }

// Touches only the mask: segments still queued are painted on later frames.
void GraphicsBoard::ClearRenderTexture() {
    if (render_texture_) render_texture_->clear(0, 0, 0, 0);
}

void GraphicsBoard::ClearRenderTextureNextFrame() {
    // The zero delay puts the clear into an action step instead of running it inside this call.
    runAction(engine::Sequence::create({engine::Delay::create(0), engine::Call::create([this] { ClearRenderTexture(); })}));
}

void GraphicsBoard::ClearRenderTextureSlowly(float duration) {
    if (!render_texture_) return;
    // Starting again during a fade resets the alpha and the duration under the same key.
    clear_alpha_ = 1.0f;
    clear_duration_ = duration;
    schedule([this](float dt) { ClearRenderScheduleCallback(dt); }, kSlowClearKey);
}

void GraphicsBoard::ClearRenderScheduleCallback(float dt) {
    if (!render_texture_) return;
    // The mask is multiplied by the current alpha at every step, so the fade compounds. With a
    // duration of 0.5 and steps of 0.1, the factors 0.8, 0.6 and 0.4 leave 0.8, 0.48 and 0.192 of
    // the paint.
    clear_alpha_ -= dt / clear_duration_;
    const float w = static_cast<float>(render_texture_->pixelsWide());
    const float h = static_cast<float>(render_texture_->pixelsHigh());
    engine::RefPtr<engine::ShapeNode> disc(engine::ShapeNode::create());
    // The alpha is held at zero because the last step usually overshoots below it.
    disc->drawDot(Vec2(w / 2, h / 2), std::max(w, h) / 2, engine::Color4F(0, 0, 0, std::max(clear_alpha_, 0.0f)));
    // Modes 0 to 3 fade the paint away; mode 4 covers toward opaque black (the picture hidden).
    if (graphics_board_mode_ != kGraphicsBoardModeEraserWithPalette) disc->setBlendFunc(kFadeBlend);
    render_texture_->begin();
    disc->visit();
    render_texture_->end();
    // Comes after the drawing, so the pass at alpha zero is applied before the fade ends.
    if (clear_alpha_ <= 0) unschedule(kSlowClearKey);
}

void GraphicsBoard::CopyFrom(const GraphicsBoard* other) {
    // Copying from itself would clear the paint it should keep.
    if (!other || other == this) return;
    KV_ASSERT(other->native_sprite_, "CopyFrom: the other board has no picture");
    if (!other->native_sprite_) return;
    engine::Texture* picture_texture = other->native_sprite_->texture();
    if (!native_sprite_) {
        native_sprite_ = Sprite::createWithTexture(picture_texture);
        if (!native_sprite_) return;
        addChild(native_sprite_);
        native_sprite_->setBlendFunc(kPictureBlend);
    } else {
        native_sprite_->setTexture(picture_texture);
    }
    // Only the brush's texture is taken over. A brush already here keeps its colour, opacity and
    // blend; a newly made one starts as opaque white.
    if (other->graphics_sprite_ && other->graphics_sprite_->texture()) {
        if (!graphics_sprite_) {
            Sprite* brush = Sprite::createWithTexture(other->graphics_sprite_->texture());
            if (brush) {
                brush->setAnchorPoint(Vec2(0.5f, 0.5f));
                brush->setPosition(Vec2(0, 0));
                SetBrush(brush, Color4B(255, 255, 255, 255));
            }
        } else {
            graphics_sprite_->setTexture(other->graphics_sprite_->texture());
        }
    }
    const engine::Size size = native_sprite_->getContentSize();
    // Stopping here leaves the new picture and brush in place but the old anchor, mode and shader.
    if (!CreateMask(size)) return;
    native_sprite_->setAnchorPoint(other->native_sprite_->getAnchorPoint());
    graphics_board_mode_ = other->graphics_board_mode_;
    SetShader(graphics_board_mode_);
    // The paint comes a frame later; the other board is held until then.
    engine::RefPtr<GraphicsBoard> source(const_cast<GraphicsBoard*>(other));
    // The RefPtr is captured by value, which is what keeps the source alive until the call runs.
    // The paint copied is the source's mask at that moment, not at the time of CopyFrom. If the
    // source has no mask, this board's is still cleared.
    runAction(engine::Sequence::create({engine::Delay::create(0), engine::Call::create([this, source, size] {
                                            ClearRenderTexture();
                                            if (!render_texture_ || !source->render_texture_) return;
                                            Sprite* copy = Sprite::createWithTexture(source->render_texture_->texture());
                                            if (!copy) return;
                                            // The copy is flipped so that the paint keeps the
                                            // source mask's orientation.
                                            copy->setFlippedY(true);
                                            copy->setPosition(Vec2(size.width / 2, size.height / 2));
                                            render_texture_->begin();
                                            copy->visit();
                                            render_texture_->end();
                                        })}));
}

void GraphicsBoard::ReplaceDisplay(Sprite* sprite) {
    if (!render_texture_) return;
    // Done before the null test, so passing null simply empties the mask.
    ClearRenderTexture();
    if (!sprite) return;
    // The caller's sprite is changed and stays so: blend, anchor and position are not restored. It
    // is neither retained nor added as a child.
    sprite->setBlendFunc(kReplaceBlend);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->setPosition(Vec2(render_texture_->pixelsWide() / 2.0f, render_texture_->pixelsHigh() / 2.0f));
    render_texture_->begin();
    sprite->visit();
    render_texture_->end();
}

// The caller must have the mask open, as it is within the two hooks. The sprite's own blend
// decides whether it paints or erases.
void GraphicsBoard::renderBrush(Sprite* sprite, const Vec2& mask_point) {
    if (!sprite) return;
    sprite->setFlippedY(true);
    sprite->setPosition(mask_point);
    sprite->visit();
}

bool GraphicsBoard::SaveBlendTex() {
    if (!render_texture_) return false;
    // The name is fixed, so boards that save share one file.
    return render_texture_->saveToFile("cc.png", true);
}

engine::Size GraphicsBoard::graphics_board_size() const {
    KV_ASSERT(render_texture_, "");
    if (!render_texture_) return engine::Size(0, 0);
    return engine::Size(static_cast<float>(render_texture_->pixelsWide()),
                        static_cast<float>(render_texture_->pixelsHigh()));
}

void GraphicsBoard::listenBackToForeground(engine::Ref* sender) {
    (void)sender;
    // Builds a new program state for the stored mode and binds the mask to it again; the paint
    // itself is not redrawn.
    SetShader(graphics_board_mode_);
}

void GraphicsBoard::listenEnterToBackground(engine::Ref* sender) { (void)sender; }

// Centres the render texture on the board in world space, using the board's content size. Stamping
// does not read this position; it subtracts the board's own.
void GraphicsBoard::PlaceMask() {
    if (!render_texture_) return;
    const Vec2 origin = convertToWorldSpace(Vec2(0, 0));
    const engine::Size& s = getContentSize();
    render_texture_->setPosition(Vec2(origin.x + s.width / 2, origin.y + s.height / 2));
}

void GraphicsBoard::setPosition(const Vec2& p) {
    // The base call comes first because PlaceMask converts through the board's new position.
    engine::Node::setPosition(p);
    PlaceMask();
}

void GraphicsBoard::setAnchorPoint(const Vec2& a) {
    engine::Node::setAnchorPoint(a);
    // The picture follows the board's anchor, while stamping still measures from the board's
    // position.
    if (native_sprite_) native_sprite_->setAnchorPoint(a);
}
