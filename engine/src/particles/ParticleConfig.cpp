/*
 * Turns a parsed particle plist into a ParticleConfig. Keys wraps the dictionary and fetches
 * single values; a missing key quietly becomes a default, while a wrong type or a number too large
 * for a float is logged with the file name and replaced. fromPlist first checks that the root is a
 * dictionary, then copies the fields one after another, clamping those that select a case or size
 * memory. Bad input therefore costs a log line and a default, not the whole load.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Plist.h"

namespace engine {
namespace {

// More would only exhaust memory: emission fills up to the maximum in one step.
constexpr int kParticleLimit = 100000;

// Keeps references to the dictionary and the file name, so both must outlive it; fromPlist uses it
// as a local.
class Keys {
public:
    Keys(const PlistValue& root, const std::string& file) : root_(root), file_(file) {}

    void warn(const char* key, const char* what) const {
        logError("particle %s: %s: %s", file_.c_str(), key, what);
    }

    float number(const char* key, float def = 0) const {
        const PlistValue* v = root_.find(key);
        if (!v) return def;
        if (!v->isNumber()) {
            warn(key, "expected a number; default used");
            return def;
        }
        const double d = v->asReal(def);
        // Converting a double beyond the float range is undefined, so the test comes before the
        // cast; 3.0e38 lies just under the float maximum of about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
            warn(key, "number out of range; default used");
            return def;
        }
        return static_cast<float>(d);
    }

    // Rounded toward zero into [lo, hi].
    int integer(const char* key, int lo, int hi) const {
        // number has already refused NaN, which clamp could not order. A missing key counts as 0
        // and is then clamped as well; 2.9 in 0..5 becomes 2.
        const float f = number(key);
        return static_cast<int>(std::clamp(f, static_cast<float>(lo), static_cast<float>(hi)));
    }

    bool has(const char* key) const { return root_.find(key) != nullptr; }

    bool flag(const char* key) const {
        const PlistValue* v = root_.find(key);
        if (!v) return false;
        if (v->type() == PlistValue::Type::Bool) return v->asBool();
        if (v->isNumber()) return v->asReal() != 0;
        warn(key, "expected true or false; false used");
        return false;
    }

    std::string string(const char* key) const {
        const PlistValue* v = root_.find(key);
        if (!v) return "";
        if (!v->isString()) {
            warn(key, "expected a string; ignored");
            return "";
        }
        return v->asString();
    }

    // The prefix startColor reads startColorRed, startColorGreen, startColorBlue and
    // startColorAlpha; channels are not clamped here.
    Color4F color(const std::string& prefix) const {
        return Color4F(number((prefix + "Red").c_str()), number((prefix + "Green").c_str()),
                       number((prefix + "Blue").c_str()), number((prefix + "Alpha").c_str()));
    }

private:
    const PlistValue& root_;
    const std::string& file_;
};

}  // namespace

ParticleConfig ParticleConfig::fromPlist(const PlistValue& root, const std::string& file) {
    ParticleConfig c;
    // A root of another type yields the untouched defaults of ParticleConfig.
    if (!root.isDict()) {
        logError("particle %s: the file is not a dictionary", file.c_str());
        return c;
    }
    Keys k(root, file);
    float maxParticles = k.number("maxParticles");
    if (maxParticles < 0 || maxParticles > kParticleLimit) {
        k.warn("maxParticles", "outside 0..100000; clamped");
        maxParticles = std::clamp(maxParticles, 0.0f, static_cast<float>(kParticleLimit));
    }
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = k.number("duration");
    // Other kinds survive the clamp as nonzero and reach the warning: 5 becomes 2. A missing key
    // gives 0, the gravity emitter.
    c.emitterType = k.integer("emitterType", -1, 2);
    if (c.emitterType != 0) {
        // No shipped file uses the radius emitter.
        k.warn("emitterType", "only the gravity emitter is built; gravity used");
        c.emitterType = 0;
    }
    // The range is one wider than the valid 0..2 at both ends, so a wrong value stays
    // recognisable: 7 becomes 3 and is warned about, where a clamp to 2 would pass it off as
    // valid.
    const int position = k.integer("positionType", -1, 3);
    if (position < 0 || position > 2) {
        k.warn("positionType", "expected 0, 1 or 2; free used");
    } else {
        c.positionType = static_cast<PositionType>(position);
    }
    c.sourcePositionVariance = Vec2(k.number("sourcePositionVariancex"), k.number("sourcePositionVariancey"));
    c.lifespan = k.number("particleLifespan");
    c.lifespanVariance = k.number("particleLifespanVariance");
    c.angle = k.number("angle");
    c.angleVariance = k.number("angleVariance");
    c.speed = k.number("speed");
    c.speedVariance = k.number("speedVariance");
    c.gravity = Vec2(k.number("gravityx"), k.number("gravityy"));
    c.radialAcceleration = k.number("radialAcceleration");
    c.radialAccelVariance = k.number("radialAccelVariance");
    c.tangentialAcceleration = k.number("tangentialAcceleration");
    c.tangentialAccelVariance = k.number("tangentialAccelVariance");
    c.rotationIsDir = k.flag("rotationIsDir");
    c.startSize = k.number("startParticleSize");
    c.startSizeVariance = k.number("startParticleSizeVariance");
    c.finishSize = k.number("finishParticleSize");
    c.finishSizeVariance = k.number("finishParticleSizeVariance");
    c.rotationStart = k.number("rotationStart");
    c.rotationStartVariance = k.number("rotationStartVariance");
    c.rotationEnd = k.number("rotationEnd");
    c.rotationEndVariance = k.number("rotationEndVariance");
    c.startColor = k.color("startColor");
    c.startColorVariance = k.color("startColorVariance");
    c.finishColor = k.color("finishColor");
    c.finishColorVariance = k.color("finishColorVariance");
    // One of the two keys is enough; the other then reads as 0, which is GL_ZERO.
    // ParticleSystem::setup picks a blend from the texture when hasBlend is not set.
    if (k.has("blendFuncSource") || k.has("blendFuncDestination")) {
        c.hasBlend = true;
        c.blend = BlendFunc{static_cast<unsigned>(k.integer("blendFuncSource", 0, 0xFFFF)),
                            static_cast<unsigned>(k.integer("blendFuncDestination", 0, 0xFFFF))};
    }
    c.textureFileName = k.string("textureFileName");
    return c;
}

}  // namespace engine
