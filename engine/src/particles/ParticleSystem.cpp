/*
 * Runs a gravity particle emitter from a ParticleConfig and draws its particles as quads.
 * createWithFile loads the plist, finds the picture and hands both to setup, which derives the
 * blend and the emission rate. Once onEnter has scheduled it, update moves the live particles,
 * drops expired ones, emits new ones while active_ is set and may finally take the node out of its
 * parent. A particle keeps the emitter point of its birth in origin and its offset from there in
 * pos; emit and centre must agree on the space origin is in. ParticleBatch merely warns about
 * systems with another texture.
 */
#include "engine/particles/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Times within this of an end count as reached (sums of float frame times drift).
constexpr double kEpsilon = 1e-5;
// An embedded picture larger than this once inflated is refused.
constexpr std::size_t kInflateLimit = 32u << 20;

// Seeds the next system: setup counts it up and uses the result, so after resetSeedSequence
// systems made in the same order get the seeds 1, 2, 3 again.
uint64_t g_systemsCreated = 0;

uint64_t splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float radians(float d) { return d * 0.017453292519943295f; }
float degrees(float r) { return r * 57.29577951308232f; }

// gzip or zlib streams, as particle editors write them.
bool inflateBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z{};
    // 15 is the largest window; adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    out.clear();
    int rc = Z_OK;
    uint8_t chunk[16384];
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
        // Checked after each chunk, so out never exceeds the limit by more than 16384 bytes and a
        // small input cannot unpack without bound.
        if (out.size() > kInflateLimit) {
            rc = Z_MEM_ERROR;
            break;
        }
        // Input is used up and the chunk still has room, so inflate has nothing left to give
        // although the end of the stream never came. With a full chunk, output may still be
        // pending and the loop goes round again.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR;  // truncated
        }
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

// The named picture beside the plist, else the embedded one (cached under the plist's path).
Texture* particleTexture(const ParticleConfig& c, const PlistValue& root, const std::string& file,
                         const std::string& fullPath) {
    FileUtils* fu = FileUtils::getInstance();
    if (!c.textureFileName.empty()) {
        // The name is resolved against the plist's own directory first. A picture that is missing
        // or does not load falls through to the embedded one.
        const std::string picture = fu->fullPathFrom(c.textureFileName, fullPath);
        if (!picture.empty()) {
            if (Texture* t = TextureCache::getInstance()->addImage(picture)) return t;
        }
    }
    const PlistValue* embedded = root.find("textureImageData");
    if (!embedded) {
        logError("particle %s: textureFileName: %s not found and no textureImageData; drawn untextured", file.c_str(),
                 c.textureFileName.c_str());
        return nullptr;
    }
    if (embedded->type() != PlistValue::Type::Data || embedded->asData().empty()) {
        logError("particle %s: textureImageData: expected base64 data; drawn untextured", file.c_str());
        return nullptr;
    }
    // The key is looked up before decoding, so a second system from the same plist can reuse the
    // cached texture instead of inflating it again.
    const std::string key = fullPath + "#textureImageData";
    if (Texture* t = TextureCache::getInstance()->get(key)) return t;
    const std::vector<uint8_t>& bytes = embedded->asData();
    std::vector<uint8_t> png;
    const bool plain = bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    if (!plain && !inflateBytes(bytes, png)) {
        logError("particle %s: textureImageData: not a PNG, gzip or zlib stream; drawn untextured", file.c_str());
        return nullptr;
    }
    const std::vector<uint8_t>& source = plain ? bytes : png;
    Image image;
    std::string error;
    if (!image.initWithPNG(source.data(), source.size(), &error)) {
        logError("particle %s: textureImageData: %s; drawn untextured", file.c_str(), error.c_str());
        return nullptr;
    }
    Texture* t = Texture::createWithImage(image);
    if (t) TextureCache::getInstance()->add(key, t);
    return t;
}

}  // namespace

bool ParticleSystem::Particle::operator==(const Particle& o) const {
    return origin == o.origin && pos == o.pos && dir == o.dir && radialAccel == o.radialAccel &&
           tangentialAccel == o.tangentialAccel && color == o.color && deltaColor == o.deltaColor &&
           size == o.size && deltaSize == o.deltaSize && rotation == o.rotation &&
           deltaRotation == o.deltaRotation && timeToLive == o.timeToLive;
}

ParticleSystem::ParticleSystem() { anchor_ = Vec2(0.5f, 0.5f); }

void ParticleSystem::resetSeedSequence() { g_systemsCreated = 0; }

ParticleSystem* ParticleSystem::createWithFile(const std::string& plist) {
    PlistValue root;
    if (!loadPlist(plist, root)) return nullptr;
    const std::string fullPath = FileUtils::getInstance()->fullPath(plist);
    ParticleConfig config = ParticleConfig::fromPlist(root, plist);
    Texture* texture = particleTexture(config, root, plist, fullPath);
    auto* s = new ParticleSystem();
    s->setup(config, texture, plist);
    s->autorelease();
    return s;
}

ParticleSystem* ParticleSystem::create(const ParticleConfig& config, Texture* texture) {
    auto* s = new ParticleSystem();
    s->setup(config, texture, "");
    s->autorelease();
    return s;
}

void ParticleSystem::setup(const ParticleConfig& config, Texture* texture, const std::string& file) {
    config_ = config;
    file_ = file;
    texture_ = texture;
    // An explicit blend wins. Otherwise colours that draw premultiplies, as it does without a
    // texture, take PREMULTIPLIED and a straight texture takes STRAIGHT.
    if (config_.hasBlend) {
        blend_ = config_.blend;
    } else {
        blend_ = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::PREMULTIPLIED : BlendFunc::STRAIGHT;
    }
    if (config_.lifespan > 0) {
        // Spreads the maximum over one mean lifespan: 200 particles living 2 s give 100 per
        // second, which keeps the system about full.
        emitRate_ = static_cast<float>(config_.maxParticles) / config_.lifespan;
    } else if (config_.maxParticles > 0) {
        logError("particle %s: particleLifespan: not positive; nothing is emitted", file.c_str());
    }
    random_ = ++g_systemsCreated;
    particles_.reserve(static_cast<std::size_t>(std::min(config_.maxParticles, 4096)));
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them to -1..1: 2^52 gives
// 0. The cast to float can round the upper end to exactly 1.
float ParticleSystem::random11() {
    return static_cast<float>(static_cast<double>(splitmix(random_) >> 11) * (2.0 / 9007199254740992.0) - 1.0);
}

// Ends emission but not the particles: update goes on ageing the live ones.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

// random_ is not reseeded, so a restart continues the random sequence instead of repeating it.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Again after every cleanup: the system goes on where it was.
    scheduleUpdate();
}

void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    // A variance larger than the lifespan can give 0; such a particle is still added and goes at
    // the next update.
    const float life = std::max(0.0f, c.lifespan + c.lifespanVariance * random11());
    p.timeToLive = life;
    p.pos = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());
    const Vec2 emitter = getAnchorPointInPoints();
    switch (c.positionType) {
    case ParticleConfig::PositionType::Free: p.origin = nodeToWorldTransform().apply(emitter); break;
    case ParticleConfig::PositionType::Relative: p.origin = nodeToParentTransform().apply(emitter); break;
    case ParticleConfig::PositionType::Grouped: p.origin = emitter; break;
    }
    auto colour = [this](const Color4F& base, const Color4F& var) {
        const float r = clamp01(base.r + var.r * random11());
        const float g = clamp01(base.g + var.g * random11());
        const float b = clamp01(base.b + var.b * random11());
        const float a = clamp01(base.a + var.a * random11());
        return Color4F(r, g, b, a);
    };
    const Color4F start = colour(c.startColor, c.startColorVariance);
    const Color4F end = colour(c.finishColor, c.finishColorVariance);
    // inv turns start-to-end differences into rates per second, and is 0 for a zero life to avoid
    // a division by zero. Size 10 to 30 over 2 s gives deltaSize 10.
    const float inv = life > 0 ? 1.0f / life : 0.0f;
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                           (end.a - start.a) * inv);
    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    float endSize = startSize;
    // -1 means the size stays as it started: deltaSize becomes 0 and no random number is drawn.
    if (c.finishSize != -1) endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inv;
    const float startSpin = c.rotationStart + c.rotationStartVariance * random11();
    const float endSpin = c.rotationEnd + c.rotationEndVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;
    const float angle = radians(c.angle + c.angleVariance * random11());
    const float speed = c.speed + c.speedVariance * random11();
    p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = c.radialAcceleration + c.radialAccelVariance * random11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * random11();
    // atan2 counts anticlockwise and rotation clockwise, hence the minus: a particle flying
    // straight up gets -90.
    if (c.rotationIsDir) p.rotation = -degrees(std::atan2(p.dir.y, p.dir.x));
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    // A negative or non-finite step counts as 0, since a NaN would spread into positions and
    // counters for good.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // Auto-remove may drop the parent's last hold.
    RefPtr<ParticleSystem> hold(this);

    // Live particles first: those emitted below start moving on the next step.
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        // Expired particles are left unmoved for the erase below, which uses the same test;
        // erasing inside the loop would invalidate its iterators.
        if (p.timeToLive <= kEpsilon) continue;
        Vec2 radial;
        const float len = std::hypot(p.pos.x, p.pos.y);
        // At the emitter point itself there is no outward direction, and dividing by a zero length
        // would give NaN.
        if (len > 0) radial = Vec2(p.pos.x / len, p.pos.y / len);
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        const Vec2 accel(radial.x * p.radialAccel + tangential.x + config_.gravity.x,
                         radial.y * p.radialAccel + tangential.y + config_.gravity.y);
        // Velocity changes first and the position then uses the new velocity; swapping the two
        // lines alters the paths.
        p.dir = Vec2(p.dir.x + accel.x * dt, p.dir.y + accel.y * dt);
        p.pos = Vec2(p.pos.x + p.dir.x * dt, p.pos.y + p.dir.y * dt);
        p.color = Color4F(clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                          clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt));
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation = config_.rotationIsDir ? -degrees(std::atan2(p.dir.y, p.dir.x)) : p.rotation + p.deltaRotation * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeToLive <= kEpsilon; }),
                     particles_.end());

    if (active_) {
        const std::size_t max = static_cast<std::size_t>(config_.maxParticles);
        if (emitRate_ > 0 && particles_.size() < max) {
            // Fractions carry over between frames: at 100 per second a step of 0.025 s adds 2.5,
            // so two are emitted and 0.5 waits.
            emitCounter_ += dt * emitRate_;
            while (particles_.size() < max && emitCounter_ >= 1 - kEpsilon) {
                emit();
                emitCounter_ -= 1;
            }
            // A full system does not save up a burst for later.
            emitCounter_ = std::min(emitCounter_, 1.0f);
        }
        // Runs after emission, so the last step still emits. A negative duration never ends; 0
        // ends at the first active update.
        elapsed_ += dt;
        if (config_.duration >= 0 && elapsed_ >= static_cast<double>(config_.duration) - kEpsilon) stopSystem();
    }

    if (autoRemove_ && !active_ && particles_.empty() && parent()) removeFromParent(true);
}

// Free particles stay where they were emitted in the world, relative ones in the parent's space,
// grouped ones move with the system; each flies along the system's current axes.
Vec2 ParticleSystem::centre(const Particle& p, const AffineTransform& world, const AffineTransform& parentToNode) const {
    switch (config_.positionType) {
    case ParticleConfig::PositionType::Free:
        // origin is already in world space, so only the linear part of world turns and scales the
        // offset; adding tx and ty would count the position twice.
        return Vec2(p.origin.x + world.a * p.pos.x + world.c * p.pos.y, p.origin.y + world.b * p.pos.x + world.d * p.pos.y);
    case ParticleConfig::PositionType::Relative: {
        // Takes the birth point from parent space into the node's current space: when an unscaled,
        // unrotated node moves by 10, the local origin shifts by -10 and the particle stays put.
        const Vec2 local = parentToNode.apply(p.origin);
        return world.apply(Vec2(local.x + p.pos.x, local.y + p.pos.y));
    }
    case ParticleConfig::PositionType::Grouped: break;
    }
    return world.apply(Vec2(p.origin.x + p.pos.x, p.origin.y + p.pos.y));
}

Vec2 ParticleSystem::worldPosition(const Particle& p) const {
    return centre(p, nodeToWorldTransform(), nodeToParentTransform().invert());
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& world) {
    if (!renderer || particles_.empty()) return;
    Texture* tex = texture_.get();
    const bool premultiplied = !tex || tex->hasPremultipliedAlpha();
    BlendFunc blend = blend_;
    // Colours go premultiplied, so a straight source factor would count alpha twice.
    if (premultiplied && blend.src == gl::SRC_ALPHA) blend.src = gl::ONE;
    const float opacity = displayedOpacity() / 255.0f;

    bool degenerate = false;
    // A node scaled to zero has no inverse and covers no area, so nothing is drawn.
    const AffineTransform parentToNode = nodeToParentTransform().invert(&degenerate);
    if (degenerate) return;
    auto linear = [&world](float x, float y) { return Vec2(world.a * x + world.c * y, world.b * x + world.d * y); };

    // Corners run bottom left, bottom right, top left, top right with y up; v is 1 at the bottom
    // and 0 at the top.
    static const float kU[4] = {0, 1, 0, 1};
    static const float kV[4] = {1, 1, 0, 0};
    static const float kX[4] = {-1, 1, -1, 1};
    static const float kY[4] = {-1, -1, 1, 1};
    for (const Particle& p : particles_) {
        const Vec2 c = centre(p, world, parentToNode);
        const float half = p.size * 0.5f;
        const float r = radians(p.rotation);
        const float cs = std::cos(r), sn = std::sin(r);
        const float a = clamp01(p.color.a) * opacity;
        // Premultiplied colours carry alpha in each channel: at full opacity, red 1 with alpha 0.5
        // is stored as 128, while a straight texture keeps 255.
        const float k = premultiplied ? a : 1.0f;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
        Vertex q[4];
        for (int i = 0; i < 4; ++i) {
            // Offsets from the centre before the spin; at 90 degrees cs is 0 and sn 1, so (1, 0)
            // turns to (0, -1).
            const float x = kX[i] * half, y = kY[i] * half;
            // Clockwise spin, like node rotations.
            const Vec2 d = linear(x * cs + y * sn, -x * sn + y * cs);
            q[i].x = c.x + d.x;
            q[i].y = c.y + d.y;
            q[i].u = kU[i];
            q[i].v = kV[i];
            q[i].r = byte(p.color.r * k);
            q[i].g = byte(p.color.g * k);
            q[i].b = byte(p.color.b * k);
            q[i].a = byte(a);
        }
        renderer->drawQuad(q, tex, programState(), blend);
    }
}

// --- ParticleBatch --------------------------------------------------------------------

ParticleBatch* ParticleBatch::create(Texture* texture, unsigned capacity) {
    auto* b = new ParticleBatch();
    b->texture_ = texture;
    b->capacity_ = capacity;
    b->autorelease();
    return b;
}

// Only logs; addChild goes on either way. A child that is not a ParticleSystem passes silently, as
// dynamic_cast gives null.
void ParticleBatch::check(Node* child) const {
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (system && system->texture() != texture_.get()) {
        logError("particle batch: %s has another texture; drawn all the same",
                 system->file().empty() ? "a system" : system->file().c_str());
    }
}

void ParticleBatch::addChild(Node* child, int z, int tag) {
    check(child);
    Node::addChild(child, z, tag);
}

void ParticleBatch::addChild(Node* child, int z, const std::string& name) {
    check(child);
    Node::addChild(child, z, name);
}

}  // namespace engine
