/*
 * Turns the JSON text of an armature file into bones, movements, tracks, keys and events.
 * parseArmatureFile checks the header and hands each armature to readArmature, which reads the
 * bones first and then the movements, because tracks and events refer to bones by index. Values go
 * through Reader, which logs a problem with its path in the file and leaves the caller's default
 * in place. A faulty element is therefore skipped or repaired, and the load as a whole fails only
 * on text that is not JSON, a wrong format or a version other than 1.
 */
#include "engine/anim/ArmatureData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine {

// The pointer leads into tracks, so it holds only until that vector is changed. readMovement also
// uses this to detect a second track for the same bone.
const TrackData* MovementData::track(int boneIndex) const {
    for (const auto& t : tracks) {
        if (t.boneIndex == boneIndex) return &t;
    }
    return nullptr;
}

// The result is a position in bones, where skipped entries take no place, so it can differ from
// the element's index in the file.
int ArmatureData::boneIndex(const std::string& bone) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) return static_cast<int>(i);
    }
    return -1;
}

const MovementData* ArmatureData::movement(const std::string& name) const {
    int i = movementIndex(name);
    return i < 0 ? nullptr : &movements[static_cast<std::size_t>(i)];
}

int ArmatureData::movementIndex(const std::string& name) const {
    for (std::size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

namespace {

using Value = rapidjson::Value;

// Reads values with their key paths ("/armatures/0/bones/2/x") for the log.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    void warn(const std::string& path, const std::string& what) const {
        logError("armature %s: %s: %s", file_.c_str(), path.c_str(), what.c_str());
    }

    static std::string at(const std::string& path, const char* key) { return path + "/" + key; }
    static std::string at(const std::string& path, std::size_t i) { return path + "/" + std::to_string(i); }

    // out is written only on success, here and in the other readers, so a default set beforehand
    // survives a bad value.
    bool number(const Value& v, const std::string& path, float& out) const {
        if (!v.IsNumber()) {
            warn(path, "expected a number");
            return false;
        }
        double d = v.GetDouble();
        // Tested on the double, because 1e39 fits there but not in a float. Written as a negation
        // so that a NaN, which fails every comparison, is refused too.
        if (!(std::fabs(d) <= FLT_MAX)) {
            warn(path, "number out of range");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    bool integer(const Value& v, const std::string& path, int& out) const {
        if (v.IsInt()) {
            out = v.GetInt();
            return true;
        }
        // A whole number written as 3.0 is accepted and 3.5 is not. The range test comes before
        // the cast, since converting a double outside the int range is undefined.
        if (v.IsNumber()) {
            double d = v.GetDouble();
            if (d >= INT_MIN && d <= INT_MAX && d == std::floor(d)) {
                out = static_cast<int>(d);
                return true;
            }
        }
        warn(path, "expected an integer");
        return false;
    }

    // Optional members: absent keeps out; a wrong type keeps out and logs.
    bool number(const Value& obj, const char* key, const std::string& path, float& out) const {
        const Value* v = member(obj, key);
        return v && number(*v, at(path, key), out);
    }
    bool integer(const Value& obj, const char* key, const std::string& path, int& out) const {
        const Value* v = member(obj, key);
        return v && integer(*v, at(path, key), out);
    }
    bool boolean(const Value& obj, const char* key, const std::string& path, bool& out) const {
        const Value* v = member(obj, key);
        if (!v) return false;
        if (!v->IsBool()) {
            warn(at(path, key), "expected true or false");
            return false;
        }
        out = v->GetBool();
        return true;
    }
    // An empty string counts as success, so callers that need a real name test for empty
    // themselves.
    bool string(const Value& obj, const char* key, const std::string& path, std::string& out) const {
        const Value* v = member(obj, key);
        if (!v) return false;
        if (!v->IsString()) {
            warn(at(path, key), "expected a string");
            return false;
        }
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }
    // [x, y] or [x, y, w, h]; all or nothing.
    bool numbers(const Value& obj, const char* key, const std::string& path, float* out, unsigned n) const {
        const Value* v = member(obj, key);
        if (!v) return false;
        std::string p = at(path, key);
        if (!v->IsArray() || v->Size() != n) {
            warn(p, "expected an array of " + std::to_string(n) + " numbers");
            return false;
        }
        // The values are collected here first so that a bad third element leaves out untouched.
        // The buffer limits n to 4.
        float tmp[4] = {0, 0, 0, 0};
        for (unsigned i = 0; i < n; ++i) {
            if (!number((*v)[i], at(p, i), tmp[i])) return false;
        }
        std::copy(tmp, tmp + n, out);
        return true;
    }
    // Absent: empty. A wrong type logs and reads as empty.
    const Value* array(const Value& obj, const char* key, const std::string& path) const {
        const Value* v = member(obj, key);
        if (!v) return nullptr;
        if (!v->IsArray()) {
            warn(at(path, key), "expected an array");
            return nullptr;
        }
        return v;
    }
    // Array elements that must be objects; others are skipped with a log.
    template <typename Fn>
    void objects(const Value& obj, const char* key, const std::string& path, Fn fn) const {
        const Value* arr = array(obj, key, path);
        if (!arr) return;
        std::string p = at(path, key);
        // The path uses the index in the file, counting skipped elements, so a logged path leads
        // to the right place.
        for (rapidjson::SizeType i = 0; i < arr->Size(); ++i) {
            if (!(*arr)[i].IsObject()) {
                warn(at(p, i), "expected an object; skipped");
                continue;
            }
            fn((*arr)[i], at(p, i));
        }
    }

private:
    // obj must be a JSON object, as FindMember requires. The root is checked in parseArmatureFile,
    // and nested values arrive through objects, which filters out the rest. The returned pointer
    // is valid only while the document is.
    static const Value* member(const Value& obj, const char* key) {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }

    std::string file_;
};

DisplayData readDisplay(const Reader& r, const Value& v, const std::string& path) {
    DisplayData d;
    r.string(v, "name", path, d.name);
    std::string kind;
    // An absent kind keeps the default silently, while an unknown one keeps it and is logged.
    if (r.string(v, "kind", path, kind)) {
        if (kind == "file") {
            d.kind = DisplayData::Kind::File;
        } else if (kind != "frame") {
            r.warn(Reader::at(path, "kind"), "expected \"frame\" or \"file\"");
        }
    }
    float anchor[2] = {d.anchor.x, d.anchor.y};
    if (r.numbers(v, "anchor", path, anchor, 2)) d.anchor = Vec2(anchor[0], anchor[1]);
    r.number(v, "x", path, d.x);
    r.number(v, "y", path, d.y);
    return d;
}

// Works in passes: collect the bones, resolve parent names, cut cycles, then work out the draw
// order. Resolving waits until all bones are read, so a child may stand before its parent in the
// file.
void readBones(const Reader& r, const Value& v, const std::string& path, ArmatureData& a) {
    std::set<std::string> names;
    r.objects(v, "bones", path, [&](const Value& b, const std::string& p) {
        BoneData bone;
        if (!r.string(b, "name", p, bone.name) || bone.name.empty()) {
            r.warn(p, "bone without a name; skipped");
            return;
        }
        // The first bone of a name wins. Names have to be unique because parents, tracks and
        // events find their bones by name.
        if (!names.insert(bone.name).second) {
            r.warn(p, "bone \"" + bone.name + "\" defined twice; skipped");
            return;
        }
        r.string(b, "parent", p, bone.parent);
        r.number(b, "x", p, bone.x);
        r.number(b, "y", p, bone.y);
        r.number(b, "rotation", p, bone.rotation);
        r.number(b, "scaleX", p, bone.scaleX);
        r.number(b, "scaleY", p, bone.scaleY);
        r.integer(b, "z", p, bone.z);
        r.objects(b, "displays", p, [&](const Value& d, const std::string& dp) {
            bone.displays.push_back(readDisplay(r, d, dp));
        });
        a.bones.push_back(std::move(bone));
    });

    const std::string bonesPath = Reader::at(path, "bones");
    for (auto& bone : a.bones) {
        if (bone.parent.empty()) continue;
        bone.parentIndex = a.boneIndex(bone.parent);
        if (bone.parentIndex < 0) {
            r.warn(bonesPath, "bone \"" + bone.name + "\": unknown parent \"" + bone.parent + "\"; made a root");
        }
    }
    // A chain longer than the bone count has a cycle; cut it at the bone that closes it.
    for (std::size_t i = 0; i < a.bones.size(); ++i) {
        // If A and B name each other as parent, the walk from A goes to B and back to A, so A
        // becomes a root. The walk from B then ends at A, and B stays its child. The step limit
        // stops a walk that runs into a loop which does not contain the starting bone.
        int at = a.bones[i].parentIndex;
        for (std::size_t steps = 0; at >= 0; ++steps) {
            if (static_cast<std::size_t>(at) == i || steps > a.bones.size()) {
                r.warn(bonesPath, "bone \"" + a.bones[i].name + "\": parent cycle; made a root");
                a.bones[i].parentIndex = -1;
                break;
            }
            at = a.bones[static_cast<std::size_t>(at)].parentIndex;
        }
    }
    // Clears the names of unknown or cut parents, so that parent is empty exactly when parentIndex
    // is negative.
    for (auto& bone : a.bones) {
        if (bone.parentIndex < 0) bone.parent.clear();
    }

    // Holds bone indices from back to front. Bones with z 1, 0, 0 give {1, 2, 0}, as the stable
    // sort keeps file order among equal z.
    a.drawOrder.resize(a.bones.size());
    for (std::size_t i = 0; i < a.bones.size(); ++i) a.drawOrder[i] = static_cast<int>(i);
    std::stable_sort(a.drawOrder.begin(), a.drawOrder.end(), [&](int x, int y) {
        return a.bones[static_cast<std::size_t>(x)].z < a.bones[static_cast<std::size_t>(y)].z;
    });
}

// A frame within [0, n); false (logged) otherwise.
bool frameOf(const Reader& r, const Value& v, const std::string& path, int frames, int& frame) {
    // Set first, because integer leaves frame untouched on failure and the callers pass it in
    // uninitialised.
    frame = -1;
    if (!r.integer(v, "frame", path, frame)) {
        r.warn(path, "without a frame; skipped");
        return false;
    }
    if (frame < 0 || frame >= frames) {
        r.warn(Reader::at(path, "frame"), "frame " + std::to_string(frame) + " outside 0.." +
                                              std::to_string(frames - 1) + "; ignored");
        return false;
    }
    return true;
}

// fields records which members the key really gave, so an explicit value equal to the default can
// be told from an absent one. A member of the wrong type counts as absent.
KeyFrame readKey(const Reader& r, const Value& v, const std::string& p) {
    KeyFrame k;
    if (r.number(v, "x", p, k.x)) k.fields |= KeyFrame::X;
    if (r.number(v, "y", p, k.y)) k.fields |= KeyFrame::Y;
    if (r.number(v, "rotation", p, k.rotation)) k.fields |= KeyFrame::Rotation;
    if (r.number(v, "scaleX", p, k.scaleX)) k.fields |= KeyFrame::ScaleX;
    if (r.number(v, "scaleY", p, k.scaleY)) k.fields |= KeyFrame::ScaleY;
    float opacity = 255;
    if (r.number(v, "opacity", p, opacity)) {
        // Clamping comes before rounding: 300 becomes 255, and 127.6 becomes 128. The flag is set
        // for a clamped value as well.
        if (opacity < 0 || opacity > 255) {
            r.warn(Reader::at(p, "opacity"), "outside 0..255; clamped");
            opacity = std::clamp(opacity, 0.0f, 255.0f);
        }
        k.opacity = static_cast<int>(std::lround(opacity));
        k.fields |= KeyFrame::Opacity;
    }
    int display = 0;
    if (r.integer(v, "display", p, display)) {
        // Here -1 is a valid value that stands for no display. There is no upper check at this
        // point; Bone::showFromMovement ignores an index past the bone's displays.
        if (display < -1) {
            r.warn(Reader::at(p, "display"), "below -1; ignored");
        } else {
            k.display = display;
            k.fields |= KeyFrame::Display;
        }
    }
    r.boolean(v, "tween", p, k.tween);
    return k;
}

void readMovement(const Reader& r, const Value& v, const std::string& path, const ArmatureData& a,
                  MovementData& m) {
    // The frame count must be settled before tracks and events are read, because frameOf checks
    // their frames against it. A value of the wrong type was already logged by integer, so the
    // other branch reports only an absent member.
    if (r.integer(v, "frames", path, m.frames)) {
        if (m.frames < 1) {
            r.warn(Reader::at(path, "frames"), "below 1; using 1");
            m.frames = 1;
        }
    } else if (!v.HasMember("frames")) {
        r.warn(path, "movement \"" + m.name + "\" without frames; using 1");
    }
    r.boolean(v, "loop", path, m.loop);
    if (r.integer(v, "blendFrames", path, m.blendFrames) && m.blendFrames < 0) {
        r.warn(Reader::at(path, "blendFrames"), "negative; using 0");
        m.blendFrames = 0;
    }

    r.objects(v, "tracks", path, [&](const Value& t, const std::string& tp) {
        TrackData track;
        r.string(t, "bone", tp, track.bone);
        track.boneIndex = a.boneIndex(track.bone);
        if (track.boneIndex < 0) {
            r.warn(tp, "track of unknown bone \"" + track.bone + "\"; skipped");
            return;
        }
        // The first track of a bone wins, even if it ends up with no keys.
        if (m.track(track.boneIndex)) {
            r.warn(tp, "second track of bone \"" + track.bone + "\"; skipped");
            return;
        }
        r.objects(t, "keys", tp, [&](const Value& k, const std::string& kp) {
            int frame;
            if (!frameOf(r, k, kp, m.frames, frame)) return;
            KeyFrame key = readKey(r, k, kp);
            key.frame = frame;
            // Unlike bones and tracks, the later key wins here. It replaces the whole key, so
            // members given only by the first are not merged in. This leaves at most one key per
            // frame.
            for (auto& old : track.keys) {
                if (old.frame == frame) {
                    r.warn(kp, "second key at frame " + std::to_string(frame) + " replaces the first");
                    old = key;
                    return;
                }
            }
            track.keys.push_back(key);
        });
        // Keys may come in any order in the file; after this they rise strictly by frame.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const KeyFrame& x, const KeyFrame& y) { return x.frame < y.frame; });
        m.tracks.push_back(std::move(track));
    });

    r.objects(v, "events", path, [&](const Value& e, const std::string& ep) {
        FrameEventData ev;
        if (!frameOf(r, e, ep, m.frames, ev.frame)) return;
        r.string(e, "name", ep, ev.name);
        r.string(e, "bone", ep, ev.bone);
        ev.boneIndex = a.boneIndex(ev.bone);
        if (ev.name.empty() || ev.boneIndex < 0) {
            r.warn(ep, "event needs a name and a known bone; skipped");
            return;
        }
        m.events.push_back(std::move(ev));
    });
    // Events at frame 5 for bones 2 and 0 and at frame 3 for bone 4 end up as 3/4, 5/0, 5/2.
    // Events with the same frame and bone keep their file order.
    std::stable_sort(m.events.begin(), m.events.end(), [](const FrameEventData& x, const FrameEventData& y) {
        return x.frame != y.frame ? x.frame < y.frame : x.boneIndex < y.boneIndex;
    });
}

// Returns null only for an armature without a usable name; other problems leave a usable armature
// with defaults or gaps.
std::shared_ptr<ArmatureData> readArmature(const Reader& r, const Value& v, const std::string& path) {
    auto a = std::make_shared<ArmatureData>();
    if (!r.string(v, "name", path, a->name) || a->name.empty()) {
        r.warn(path, "armature without a name; skipped");
        return nullptr;
    }
    // An absent fps or one of the wrong type keeps the default from ArmatureData; only a number
    // that is zero or negative is replaced here.
    if (r.number(v, "fps", path, a->fps) && !(a->fps > 0)) {
        r.warn(Reader::at(path, "fps"), "not positive; using 60");
        a->fps = 60;
    }
    float bounds[4] = {0, 0, 0, 0};
    if (r.numbers(v, "bounds", path, bounds, 4)) a->bounds = Rect(bounds[0], bounds[1], bounds[2], bounds[3]);
    // Must run before the movements, since readMovement looks up bone names in the finished list.
    readBones(r, v, path, *a);

    std::set<std::string> names;
    r.objects(v, "movements", path, [&](const Value& m, const std::string& mp) {
        MovementData movement;
        if (!r.string(m, "name", mp, movement.name) || movement.name.empty()) {
            r.warn(mp, "movement without a name; skipped");
            return;
        }
        // The name is claimed before the movement is read, so a duplicate is dropped without
        // logging anything about its contents.
        if (!names.insert(movement.name).second) {
            r.warn(mp, "movement \"" + movement.name + "\" defined twice; skipped");
            return;
        }
        readMovement(r, m, mp, *a, movement);
        a->movements.push_back(std::move(movement));
    });
    return a;
}

}  // namespace

bool parseArmatureFile(const std::string& text, const std::string& file, ArmatureFileData& out) {
    // Cleared first, so a failed parse leaves out empty and no data from an earlier file remains.
    out = ArmatureFileData();
    rapidjson::Document doc;
    json::Error error;
    if (!json::parse(doc, text, &error)) {
        logError("armature %s: not JSON: %s at offset %zu", file.c_str(), error.reason.c_str(), error.offset);
        return false;
    }
    Reader r(file);
    std::string format;
    // IsObject has to be tested first, because the string lookup may only search an object.
    if (!doc.IsObject() || !r.string(doc, "format", "", format) || format != "engine-armature") {
        logError("armature %s: not an armature file (\"format\": \"engine-armature\" expected)", file.c_str());
        return false;
    }
    // A file without a version, or with one that is not an integer, is read as version 1.
    int version = 1;
    if (r.integer(doc, "version", "", version) && version != 1) {
        logError("armature %s: version %d not supported", file.c_str(), version);
        return false;
    }

    // Atlas entries are plain strings, so they cannot go through objects, which accepts only JSON
    // objects.
    if (const Value* atlases = r.array(doc, "atlases", "")) {
        for (rapidjson::SizeType i = 0; i < atlases->Size(); ++i) {
            const Value& a = (*atlases)[i];
            if (a.IsString() && a.GetStringLength() > 0) {
                out.atlases.emplace_back(a.GetString(), a.GetStringLength());
            } else {
                r.warn(Reader::at("/atlases", i), "expected a file name; skipped");
            }
        }
    }

    std::set<std::string> names;
    r.objects(doc, "armatures", "", [&](const Value& v, const std::string& p) {
        auto a = readArmature(r, v, p);
        if (!a) return;
        // The first armature of a name wins. A duplicate has been read in full by now, so problems
        // inside it are logged too.
        if (!names.insert(a->name).second) {
            r.warn(p, "armature \"" + a->name + "\" defined twice; skipped");
            return;
        }
        out.armatures.push_back(std::move(a));
    });
    return true;
}

}  // namespace engine
