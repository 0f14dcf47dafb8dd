/*
 * Keeps typed settings in memory as a map of variants and mirrors that map to one JSON file under
 * the writable path. The first access that needs data reads the file through ensureLoaded. Getters
 * then look only at the map, setters change it and set dirty_, and flush writes the whole map
 * back. Nothing is saved before flush, and destroyInstance drops what is still dirty, so flush has
 * to come first. A store that cannot be read or parsed is renamed, not overwritten, and the
 * program goes on with an empty map.
 */
#include "engine/platform/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

Preferences* g_instance = nullptr;
// Only makes getInstance log a later re-creation; it does not prevent one.
bool g_destroyed = false;

const char* kFileName = "preferences.json";

// Missing is a normal first run with an empty store, while Failed makes the caller move the file
// aside.
enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only ENOENT counts as missing. A permission error is Failed, so an unreadable store is not
    // taken for an empty one.
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arrived before any byte was read, so the same read is tried again.
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        // A read may return fewer bytes than asked for, so just n are appended and the loop runs
        // on until 0 marks the end.
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool entryExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link also counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves a damaged store aside under the first free ".damaged-N" so nothing is lost.
void keepAside(const std::string& path) {
    for (int n = 1; n < 100000; ++n) {
        std::string aside = path + ".damaged-" + std::to_string(n);
        // rename would replace an existing target, hence the test first. With .damaged-1 and
        // .damaged-2 present, the file becomes .damaged-3.
        if (entryExists(aside)) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) {
            logError("preferences: damaged file %s kept as %s", path.c_str(), aside.c_str());
        } else {
            logError("preferences: damaged file %s could not be kept aside: %s", path.c_str(),
                     std::strerror(errno));
        }
        // One rename attempt ends the search, whether it worked or not; only taken names lead to
        // another round.
        return;
    }
    logError("preferences: damaged file %s could not be kept aside: no free name", path.c_str());
}

// Nine significant digits give every float back exactly; a fraction or exponent is
// always written so the value reads back as a float, not an int.
std::string floatText(float v) {
    char buf[48];
    auto res = std::to_chars(buf, buf + sizeof buf - 3, v, std::chars_format::general, 9);
    std::string s(buf, res.ptr);
    // 5.0f comes out as "5" and becomes "5.0", while 1e20f is "1.00000002e+20" and stays. The
    // value must be finite, which setFloat and toFloat see to.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// False for numbers no float can hold. Those just above FLT_MAX still round to it
// (FLT_MAX itself is written as 3.40282347e+38).
bool toFloat(double d, float& out) {
    // This is the midpoint between FLT_MAX (2^128 - 2^104) and 2^128. From here on, rounding to
    // float would give infinity. NaN fails both comparisons below and is refused too.
    const double roundsToMax = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(d) <= FLT_MAX) {
        out = static_cast<float>(d);
    } else if (std::fabs(d) < roundsToMax) {
        out = std::copysign(FLT_MAX, static_cast<float>(d > 0 ? 1 : -1));
    } else {
        return false;
    }
    return true;
}

// Wording for the log only. ensureLoaded calls it after its own branches have declined the value,
// so a number that gets here is one toFloat refused.
const char* kindName(const rapidjson::Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsArray()) return "an array";
    if (v.IsObject()) return "an object";
    if (v.IsNumber()) return "a number beyond a float";
    return "a value of another kind";
}

}  // namespace

Preferences* Preferences::getInstance() {
    if (!g_instance) {
        if (g_destroyed) log("preferences: used after destroyInstance, recreated");
        g_instance = new Preferences();
    }
    return g_instance;
}

// Pointers from getInstance and references from filePath are dead after this call.
void Preferences::destroyInstance() {
    if (!g_instance) return;
    if (g_instance->dirty_) logError("preferences: unsaved changes dropped");
    delete g_instance;
    g_instance = nullptr;
    g_destroyed = true;
}

const std::string& Preferences::filePath() {
    ensureLoaded();
    return path_;
}

void Preferences::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, so a failed load is not repeated: every early return below leaves an
    // empty store that counts as loaded.
    loaded_ = true;
    // Absolute, so the flush reaches this file whatever the writable path becomes.
    std::error_code ec;
    path_ = std::filesystem::absolute(FileUtils::getInstance()->writablePath() + kFileName, ec).string();
    if (ec) path_ = FileUtils::getInstance()->writablePath() + kFileName;

    // Whatever sits at the temporary path for this store is deleted unread. If that fails, it is
    // logged and loading goes on.
    const std::string tmp = FileUtils::tempPathFor(path_);
    if (entryExists(tmp)) {
        if (::unlink(tmp.c_str()) == 0) {
            log("preferences: removed leftover %s", tmp.c_str());
        } else {
            logError("preferences: cannot remove leftover %s: %s", tmp.c_str(), std::strerror(errno));
        }
    }

    std::string text;
    ReadResult r = readFile(path_, text);
    if (r == ReadResult::Missing) return;
    if (r == ReadResult::Failed) {
        logError("preferences: cannot read %s: %s", path_.c_str(), std::strerror(errno));
        keepAside(path_);
        return;
    }

    rapidjson::Document doc;
    json::Error error;
    if (!json::parse(doc, text, &error)) {
        logError("preferences: %s is not valid JSON (%s at offset %zu)", path_.c_str(), error.reason.c_str(),
                 error.offset);
        keepAside(path_);
        return;
    }
    // Text such as [1, 2] is valid JSON but has no keys to load.
    if (!doc.IsObject()) {
        logError("preferences: %s does not hold one object", path_.c_str());
        keepAside(path_);
        return;
    }
    // The order of the tests decides the type: 7 loads as int, 7.0 as float, and 3000000000, too
    // large for an int, as float. If a key occurs twice, the last usable value wins. dirty_ stays
    // false, so loading alone does not cause a rewrite.
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        // validKey refuses empty keys, so such an entry could not be reached anyway.
        if (key.empty()) continue;
        if (v.IsBool()) {
            values_[key] = v.GetBool();
        } else if (v.IsInt()) {
            values_[key] = v.GetInt();
        } else if (float f; v.IsNumber() && toFloat(v.GetDouble(), f)) {
            values_[key] = f;
        } else if (v.IsString()) {
            values_[key] = std::string(v.GetString(), v.GetStringLength());
        } else {
            // Said once here: the next flush writes the store without it.
            logError("preferences: %s: key \"%s\" holds %s, which the store does not keep; dropped at the next save",
                     path_.c_str(), key.c_str(), kindName(v));
        }
    }
}

bool Preferences::validKey(const std::string& key) {
    ENGINE_ASSERT(!key.empty(), "preferences: empty key");
    // Tested by the callers as well, so an empty key is turned away even if the assert lets
    // execution go on.
    return !key.empty();
}

// Returns nullptr for an empty key, an absent key and a value of another type alike, which is why
// getters give their default on a type mismatch. The pointer leads into values_, so it must be
// used before the entry changes.
template <typename T>
const T* Preferences::find(const std::string& key) {
    if (!validKey(key)) return nullptr;
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// Loading comes first; otherwise a later load would put the file's old value over the new one. The
// new value may have another type than the old, and dirty_ is set even if nothing differs.
template <typename T>
void Preferences::put(const std::string& key, T v) {
    if (!validKey(key)) return;
    ensureLoaded();
    values_[key] = std::move(v);
    dirty_ = true;
}

bool Preferences::getBool(const std::string& key, bool def) {
    const bool* v = find<bool>(key);
    return v ? *v : def;
}

int Preferences::getInt(const std::string& key, int def) {
    const int* v = find<int>(key);
    return v ? *v : def;
}

// Also accepts a stored int, so a value written as 3 in the file reads back as 3.0f. getInt has no
// such fallback for floats.
float Preferences::getFloat(const std::string& key, float def) {
    if (const float* v = find<float>(key)) return *v;
    // The first find has already asserted on an empty key; this avoids a second assert for the
    // same call.
    if (!key.empty()) {
        if (const int* i = find<int>(key)) return static_cast<float>(*i);
    }
    return def;
}

std::string Preferences::getString(const std::string& key, const std::string& def) {
    const std::string* v = find<std::string>(key);
    return v ? *v : def;
}

void Preferences::setBool(const std::string& key, bool v) { put(key, v); }
void Preferences::setInt(const std::string& key, int v) { put(key, v); }
void Preferences::setString(const std::string& key, const std::string& v) { put(key, v); }

// A refused value leaves the earlier one under this key in place.
void Preferences::setFloat(const std::string& key, float v) {
    if (!std::isfinite(v)) {
        // Written as it is, it would make the whole file unreadable.
        logError("preferences: %s not set, float value is not finite", key.c_str());
        return;
    }
    put(key, v);
}

// Ignores the type, so this can be true while a getter still returns its default.
bool Preferences::hasKey(const std::string& key) {
    if (!validKey(key)) return false;
    ensureLoaded();
    return values_.count(key) != 0;
}

// Returns true without touching the disk when nothing has changed since the last load or save.
bool Preferences::flush() {
    ensureLoaded();
    if (!dirty_) return true;
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    for (const auto& [key, value] : values_) {
        // The explicit length keeps keys with an embedded NUL whole.
        w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (const bool* b = std::get_if<bool>(&value)) {
            w.Bool(*b);
        } else if (const int* i = std::get_if<int>(&value)) {
            w.Int(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            std::string s = floatText(*f);
            // Written raw to keep the text of floatText: 0.1f is stored as 0.100000001, not with
            // the longer digits of a double.
            w.RawValue(s.data(), s.size(), rapidjson::kNumberType);
        } else {
            // std::get throws for anything but a string here, so a new type in the variant needs
            // its own branch above.
            const auto& s = std::get<std::string>(value);
            w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    w.EndObject();
    std::string text(buf.GetString(), buf.GetSize());
    text += '\n';
    if (!FileUtils::getInstance()->writeFileAtomic(path_, text)) {
        logError("preferences: flush to %s failed, changes kept in memory", path_.c_str());
        // dirty_ is still set, so the next flush tries again.
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace engine
