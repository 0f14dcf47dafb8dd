/*
 * Loads texture atlases described by plists and serves their regions as shared frames by name.
 * addFromPlist checks the root, format, frames and texture before it touches the cache, so a
 * refused atlas adds nothing; a malformed field inside an entry is logged and defaulted instead.
 * The cache holds one reference per stored frame and also remembers which names came from which
 * plist, keyed by resolved path. removeFromPlist and removeUnused work on that record to drop
 * frames and allow a later reload.
 */
#include "engine/render/SpriteFrame.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Plist.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Numbers of "{{x,y},{w,h}}" or "{x,y}" in order; false unless exactly `count` are found.
bool parseNumbers(const std::string& s, float* out, int count) {
    // Braces, commas and blanks count merely as separators, so the nesting is not checked:
    // "{{2,4},{30,40}}" and "2,4,30,40" both give 2, 4, 30, 40.
    int n = 0;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // A lone sign or dot converts to nothing, and without this exit p would not advance.
            if (end == p) return false;
            // Checked before the write, so a surplus number cannot run past the end of out.
            if (n == count) return false;
            out[n++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
        } else {
            return false;
        }
    }
    return n == count;
}

// Reads typed fields of an atlas entry and names the atlas in the log. It holds the file name by
// reference, so the string must outlive the reader.
struct AtlasReader {
    const std::string& file;
    bool ok = true;

    void bad(const std::string& key, const char* want) {
        logError("atlas %s: %s is not %s; default used", file.c_str(), key.c_str(), want);
    }
    // Missing keys are 0; a wrong type is logged and takes 0 too.
    void numbers(const PlistValue& dict, const std::string& path, const char* key, float* out, int count) {
        std::fill(out, out + count, 0.0f);
        const PlistValue* v = dict.find(key);
        if (!v) return;
        if (!v->isString() || !parseNumbers(v->asString(), out, count)) {
            // parseNumbers may have stored some values before it failed, so the zeros are written
            // again.
            std::fill(out, out + count, 0.0f);
            bad(path + "/" + key, count == 4 ? "a rect \"{{x,y},{w,h}}\"" : "a pair \"{a,b}\"");
        }
    }
    bool flag(const PlistValue& dict, const std::string& path, const char* key) {
        const PlistValue* v = dict.find(key);
        if (!v) return false;
        if (v->type() != PlistValue::Type::Bool) {
            bad(path + "/" + key, "a bool");
            return false;
        }
        return v->asBool();
    }
};

FrameCache* g_frameCache = nullptr;

}  // namespace

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // A missing source size arrives as 0 by 0; the region's own size then counts as the untrimmed
    // one.
    f->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

FrameCache* FrameCache::getInstance() {
    if (!g_frameCache) g_frameCache = new FrameCache();
    return g_frameCache;
}

void FrameCache::destroyInstance() {
    delete g_frameCache;
    g_frameCache = nullptr;
}

FrameCache::~FrameCache() {
    for (auto& [name, f] : frames_) f->release();
}

bool FrameCache::isLoaded(const std::string& plist) const {
    const std::string full = FileUtils::getInstance()->fullPath(plist);
    // An unresolved path is looked up as given, which still matches if the caller passes the
    // stored full path.
    return plists_.count(full.empty() ? plist : full) != 0;
}

bool FrameCache::addFromPlist(const std::string& plist) {
    auto* fu = FileUtils::getInstance();
    const std::string full = fu->fullPath(plist);
    if (full.empty()) {
        logError("atlas: cannot find %s", plist.c_str());
        return false;
    }
    // Loading twice succeeds without reading the file again.
    if (plists_.count(full)) return true;
    PlistValue root;
    if (!loadPlist(full, root)) return false;
    if (!root.isDict()) {
        logError("atlas %s: the root is not a dict", plist.c_str());
        return false;
    }
    const PlistValue* meta = root.find("metadata");
    const PlistValue* formatValue = meta ? meta->find("format") : nullptr;
    const int64_t format = formatValue ? formatValue->asInteger(0) : 0;
    // A missing metadata dict or format reads as 0 and is refused here, which is why meta can be
    // used without a null check further down.
    if (format != 2 && format != 3) {
        logError("atlas %s: metadata/format %lld is not 2 or 3; refused", plist.c_str(), (long long)format);
        return false;
    }
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) {
        logError("atlas %s: frames is missing or not a dict", plist.c_str());
        return false;
    }
    std::string textureName;
    if (const PlistValue* t = meta->find("textureFileName"); t && t->isString() && !t->asString().empty()) {
        textureName = t->asString();
    } else {
        // The atlas's own name serves instead: "ui/hero.plist" becomes "ui/hero.png", then
        // "hero.png". With no slash, npos + 1 wraps to 0 and the whole name stays.
        textureName = plist.substr(0, plist.rfind('.')) + ".png";
        textureName = textureName.substr(textureName.rfind('/') + 1);
    }
    const std::string texturePath = fu->fullPathFrom(textureName, full);
    Texture* texture = texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        logError("atlas %s: cannot load its texture %s", plist.c_str(), textureName.c_str());
        return false;
    }

    AtlasReader reader{plist};
    // For this loader the two formats differ in key names only.
    const bool v3 = format == 3;
    std::vector<std::string> names;
    for (auto& [name, entry] : frames->entries()) {
        const std::string path = "frames/" + name;
        if (!entry.isDict()) {
            logError("atlas %s: %s is not a dict; skipped", plist.c_str(), path.c_str());
            continue;
        }
        float r[4], off[2], src[2];
        reader.numbers(entry, path, v3 ? "textureRect" : "frame", r, 4);
        reader.numbers(entry, path, v3 ? "spriteOffset" : "offset", off, 2);
        reader.numbers(entry, path, v3 ? "spriteSourceSize" : "sourceSize", src, 2);
        const bool rotated = reader.flag(entry, path, v3 ? "textureRotated" : "rotated");
        SpriteFrame* f =
            SpriteFrame::create(texture, Rect(r[0], r[1], r[2], r[3]), rotated, Vec2(off[0], off[1]), Size(src[0], src[1]));
        addFrame(name, f);
        names.push_back(name);
    }
    // Recorded last, once the frames are in the cache, so a load that failed earlier can be tried
    // again.
    plists_[full] = std::move(names);
    return true;
}

void FrameCache::removeFromPlist(const std::string& plist) {
    const std::string full = FileUtils::getInstance()->fullPath(plist);
    auto it = plists_.find(full.empty() ? plist : full);
    if (it == plists_.end()) return;
    // removeFrame ignores names that are already gone, so frames removed one by one beforehand do
    // no harm here.
    for (const std::string& name : it->second) removeFrame(name);
    plists_.erase(it);
}

void FrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the frame already stored under this
    // name cannot destroy it.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

SpriteFrame* FrameCache::frame(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the cache; a caller that keeps it must retain it.
    return it == frames_.end() ? nullptr : it->second;
}

void FrameCache::removeFrame(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void FrameCache::removeUnused() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means the cache is the sole owner. A frame made in the current pool cycle
        // still carries its pool reference and is kept.
        if (it->second->refCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // A plist whose frames are gone may be loaded again.
    for (auto it = plists_.begin(); it != plists_.end();) {
        auto& names = it->second;
        names.erase(std::remove_if(names.begin(), names.end(), [this](const std::string& n) { return !frames_.count(n); }),
                    names.end());
        it = names.empty() ? plists_.erase(it) : std::next(it);
    }
}

}  // namespace engine
