#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/math/Math.h"
#include "engine/scene/Node.h"

namespace engine {

class PlistValue;
class Texture;

// The settings of a particle file. Angles in degrees (the emission angle counter-clockwise
// from +x, spins clockwise like node rotations), times in seconds, colours 0..1.
struct ParticleConfig {
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    int maxParticles = 0;
    float duration = 0;  // -1: forever
    int emitterType = 0;  // 0 gravity; radius emitters (1) run as gravity ones
    PositionType positionType = PositionType::Free;
    Vec2 sourcePositionVariance;
    float lifespan = 0, lifespanVariance = 0;
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0;  // finishSize -1: the start size
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    // Both keys absent: the texture's usual blend.
    bool hasBlend = false;
    BlendFunc blend = BlendFunc::PREMULTIPLIED;
    std::string textureFileName;

    // Reads the keys of a parsed particle file; a key of the wrong type keeps its default
    // and logs "particle <file>: <key>: ...".
    static ParticleConfig fromPlist(const PlistValue& root, const std::string& file);
};

// A particle system simulated on the CPU in its per-frame update and drawn as one quad per
// particle. Keeps every setting of its file; randomness comes from a private generator seeded
// from the count of systems created, so runs repeat and the game's random source is untouched.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 origin;  // where it was emitted: world (free), parent (relative) or node (grouped) space
        Vec2 pos;     // offset from the origin, in the emitter's units
        Vec2 dir;     // velocity
        float radialAccel = 0, tangentialAccel = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        bool operator==(const Particle& o) const;
    };

    // Null (logged with the file) when the file cannot be read.
    static ParticleSystem* createWithFile(const std::string& plist);
    // A null texture draws plain quads in the particles' colours.
    static ParticleSystem* create(const ParticleConfig& config, Texture* texture = nullptr);

    const ParticleConfig& config() const { return config_; }
    const std::string& file() const { return file_; }
    Texture* texture() const { return texture_.get(); }
    const BlendFunc& blendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // Off by default: once it has stopped and its last particle has died the system removes
    // itself from its parent, with cleanup.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // Emission ends; live particles finish.
    void stopSystem();
    // Emission starts over; live particles are dropped.
    void resetSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    // Where a particle's centre is drawn, in world space.
    Vec2 worldPosition(const Particle& p) const;

    // One simulation step; the system's own schedule calls it every frame.
    void update(float dt) override;
    void onEnter() override;

    // The generator seeds follow the number of systems created since this call.
    static void resetSeedSequence();

    ParticleSystem();

protected:
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

private:
    void setup(const ParticleConfig& config, Texture* texture, const std::string& file);
    void emit();
    Vec2 centre(const Particle& p, const AffineTransform& world, const AffineTransform& parentToNode) const;
    float random11();  // [-1, 1]

    ParticleConfig config_;
    std::string file_;
    RefPtr<Texture> texture_;
    BlendFunc blend_ = BlendFunc::PREMULTIPLIED;
    std::vector<Particle> particles_;
    float emitRate_ = 0;  // particles per second
    float emitCounter_ = 0;
    double elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    uint64_t random_ = 0;
};

// A plain container for particle systems of one texture. The capacity is only recorded; a
// system of another texture is logged and still drawn.
class ParticleBatch : public Node {
public:
    // Autoreleased.
    static ParticleBatch* create(Texture* texture, unsigned capacity);
    Texture* texture() const { return texture_.get(); }
    unsigned capacity() const { return capacity_; }

    void addChild(Node* child, int z = 0, int tag = -1) override;
    void addChild(Node* child, int z, const std::string& name) override;

private:
    void check(Node* child) const;
    RefPtr<Texture> texture_;
    unsigned capacity_ = 0;
};

}  // namespace engine
