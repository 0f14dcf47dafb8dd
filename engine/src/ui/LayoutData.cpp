/*
 * Turns the JSON text of a layout into a LayoutDesc of plain data: a widget tree and named
 * timelines. parseLayout() checks the header, then Parser walks the tree depth first, with one
 * Reader per JSON object fetching typed keys. Damage is kept local: a bad value leaves its
 * default, a bad widget, track or key is skipped, and each is logged with its path. Only a bad
 * header, an unusable root or a tree that is too deep fails the whole layout. Widgets must be
 * parsed before timelines, because tracks are checked against the widget ids gathered on the way.
 */
#include "engine/ui/LayoutData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine::ui {

namespace {

using Value = rapidjson::Value;

// Coordinates and sizes beyond this are taken as bad data (they would not survive float).
constexpr double kMaxCoordinate = 1e7;
// Text textures are allocated from these.
constexpr double kMaxTextSide = 4096;
// Upper bound for the font sizes of both Text widgets and button titles.
constexpr double kMaxFontSize = 512;

// These strings are the spelling used in layout files, since kindFromName() matches against them;
// changing one stops existing files from loading that widget.
const char* kindName(WidgetKind k) {
    switch (k) {
        case WidgetKind::Panel: return "Panel";
        case WidgetKind::ImageView: return "ImageView";
        case WidgetKind::Button: return "Button";
        case WidgetKind::Text: return "Text";
        case WidgetKind::TextAtlas: return "TextAtlas";
        case WidgetKind::CheckBox: return "CheckBox";
        case WidgetKind::LoadingBar: return "LoadingBar";
        case WidgetKind::ScrollView: return "ScrollView";
        case WidgetKind::ListView: return "ListView";
    }
    return "";
}

bool kindFromName(const std::string& s, WidgetKind& out) {
    // The loop relies on the enum running without gaps from 0 to ListView. A kind added after
    // ListView would not be recognised until this bound moves too.
    for (int i = 0; i <= int(WidgetKind::ListView); ++i) {
        if (s == kindName(WidgetKind(i))) {
            out = WidgetKind(i);
            return true;
        }
    }
    return false;
}

// Reads the keys of one JSON object; a present key of the wrong type or range keeps the
// default and logs "<file>: <path>.<key>".
class Reader {
public:
    // Only the path is copied. The value and the file name are held by reference and must outlive
    // the reader, and v must be a JSON object, because rapidjson's FindMember() requires one.
    Reader(const Value& v, const std::string& file, std::string path)
        : v_(v), file_(file), path_(std::move(path)) {}

    // Null means the key is absent, which keeps the default without a log line. A key set to JSON
    // null is found, and then fails the type checks of the readers.
    const Value* find(const char* key) const {
        auto it = v_.FindMember(key);
        return it == v_.MemberEnd() ? nullptr : &it->value;
    }
    void bad(const char* key, const char* expected) const {
        // For path "root/ok" and key "size" the log names "root/ok.size".
        const std::string where = path_.empty() ? std::string(key) : path_ + "." + key;
        logError("layout %s: %s: expected %s; default used", file_.c_str(), where.c_str(), expected);
    }

    void boolean(const char* key, bool& out) const {
        const Value* m = find(key);
        if (!m) return;
        if (m->IsBool())
            out = m->GetBool();
        else
            bad(key, "true or false");
    }
    void integer(const char* key, int& out, int lo = INT32_MIN, int hi = INT32_MAX) const {
        const Value* m = find(key);
        if (!m) return;
        // IsInt() goes by how the number was written, so 3.0 is refused here although its value is
        // whole. Both bounds are inclusive.
        if (m->IsInt() && m->GetInt() >= lo && m->GetInt() <= hi)
            out = m->GetInt();
        else
            bad(key, rangeText(lo, hi, true).c_str());
    }
    void number(const char* key, float& out, double lo = -kMaxCoordinate, double hi = kMaxCoordinate) const {
        const Value* m = find(key);
        if (!m) return;
        // Whole numbers are accepted too. The range is checked as double, before the narrowing to
        // float.
        if (m->IsNumber() && m->GetDouble() >= lo && m->GetDouble() <= hi)
            out = float(m->GetDouble());
        else
            bad(key, rangeText(lo, hi, false).c_str());
    }
    // Clamped into [lo, hi] (opacity, percent).
    template <typename T>
    void clamped(const char* key, T& out, double lo, double hi) const {
        const Value* m = find(key);
        if (!m) return;
        // Out of range is no error here: with 0 to 255, 300 becomes 255 and -5 becomes 0. Limiting
        // comes before the conversion, so a narrow T cannot overflow; an integer T drops the
        // fraction.
        if (m->IsNumber())
            out = T(std::min(hi, std::max(lo, m->GetDouble())));
        else
            bad(key, "a number");
    }
    void string(const char* key, std::string& out) const {
        const Value* m = find(key);
        if (!m) return;
        if (m->IsString())
            out.assign(m->GetString(), m->GetStringLength());
        else
            bad(key, "a string");
    }
    // One of `names`, giving its index.
    template <typename E>
    void choice(const char* key, E& out, std::initializer_list<const char*> names) const {
        const Value* m = find(key);
        if (!m) return;
        if (m->IsString()) {
            int i = 0;
            for (const char* n : names) {
                if (std::string(n) == m->GetString()) {
                    // The position in names is cast straight to E, so the list must follow the
                    // order of the enumerators. With "left", "center", "right", the text "right"
                    // gives 2.
                    out = E(i);
                    return;
                }
                ++i;
            }
        }
        // Reached both by a value that is not a string and by an unknown word; the message lists
        // the accepted words.
        std::string what = "one of";
        for (const char* n : names) what += std::string(" \"") + n + "\"";
        bad(key, what.c_str());
    }
    // Needs exactly n numbers, and out must have room for n. On false, out may be filled only in
    // part.
    static bool numbers(const Value& m, std::size_t n, double* out, double lo, double hi) {
        if (!m.IsArray() || m.Size() != n) return false;
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (!m[i].IsNumber()) return false;
            out[i] = m[i].GetDouble();
            // Written as a negated test so that NaN, which fails both comparisons, is refused as
            // well.
            if (!(out[i] >= lo && out[i] <= hi)) return false;
        }
        return true;
    }
    void vec2(const char* key, Vec2& out) const {
        const Value* m = find(key);
        if (!m) return;
        double v[2];
        if (numbers(*m, 2, v, -kMaxCoordinate, kMaxCoordinate))
            out = Vec2(float(v[0]), float(v[1]));
        else
            bad(key, "[x, y]");
    }
    // True when present and valid.
    bool size(const char* key, Size& out, double hi = kMaxCoordinate) const {
        const Value* m = find(key);
        if (!m) return false;
        double v[2];
        // The lower bound is 0, so a zero size is valid and a negative one is not.
        if (numbers(*m, 2, v, 0, hi)) {
            out = Size(float(v[0]), float(v[1]));
            return true;
        }
        bad(key, format("[w, h] within 0..%g", hi).c_str());
        return false;
    }
    void rect(const char* key, Rect& out, bool& present) const {
        const Value* m = find(key);
        if (!m) return;
        double v[4];
        if (numbers(*m, 4, v, -kMaxCoordinate, kMaxCoordinate)) {
            out = Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
            // Only ever set to true, so an absent or bad rectangle leaves the caller's flag as it
            // was.
            present = true;
        } else {
            bad(key, "[x, y, w, h]");
        }
    }
    // True when present and valid.
    bool color(const char* key, Color3B& out) const {
        const Value* m = find(key);
        if (!m) return false;
        double v[3];
        // Tests the value, not the JSON type: 255.0 passes and 127.5 fails. With range and
        // wholeness settled first, the uint8_t casts lose nothing.
        if (numbers(*m, 3, v, 0, 255) && v[0] == std::floor(v[0]) && v[1] == std::floor(v[1]) &&
            v[2] == std::floor(v[2])) {
            out = Color3B(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]));
            return true;
        }
        bad(key, "[r, g, b] of 0..255");
        return false;
    }
    void picture(const char* key, PictureDesc& out) const {
        const Value* m = find(key);
        if (!m) return;
        // Read into a temporary, because readPicture() may have set the file name before it
        // rejects the kind; out then keeps its old content.
        PictureDesc p;
        if (readPicture(*m, p))
            out = p;
        else
            bad(key, "{\"file\": name, \"kind\": \"file\" or \"frame\"}");
    }
    static bool readPicture(const Value& m, PictureDesc& p) {
        if (!m.IsObject()) return false;
        auto f = m.FindMember("file");
        if (f == m.MemberEnd() || !f->value.IsString()) return false;
        p.file.assign(f->value.GetString(), f->value.GetStringLength());
        // A picture without "kind" is a file. The kind may be given as a word or as its number, 0
        // for "file" and 1 for "frame"; anything else rejects the picture.
        p.kind = 0;
        auto k = m.FindMember("kind");
        if (k != m.MemberEnd()) {
            const Value& kv = k->value;
            if (kv.IsString() && std::string(kv.GetString()) == "file")
                p.kind = 0;
            else if (kv.IsString() && std::string(kv.GetString()) == "frame")
                p.kind = 1;
            else if (kv.IsInt() && (kv.GetInt() == 0 || kv.GetInt() == 1))
                p.kind = kv.GetInt();
            else
                return false;
        }
        return true;
    }

    const Value& value() const { return v_; }
    const std::string& path() const { return path_; }

private:
    static std::string rangeText(double lo, double hi, bool integral) {
        const char* what = integral ? "an integer" : "a number";
        // Bounds that span the whole int range are left out of the text. An item width with 0 and
        // 4096 reads "an integer within 0..4096", and a plain number() with its default bounds
        // still names them.
        if (lo <= INT32_MIN && hi >= INT32_MAX) return what;
        return format("%s within %g..%g", what, lo, hi);
    }
    const Value& v_;
    const std::string& file_;
    std::string path_;
};

// Reads one layout. ids_ and tooDeep_ build up over the recursive widget() calls and are not
// reset, so each document needs a fresh parser, and widget() has to finish before timelines() uses
// the ids.
class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    // False: the subtree is dropped (logged). `tooDeep_` tells the caller to give up.
    bool widget(const Value& v, const std::string& path, int depth, WidgetDesc& out) {
        // The root comes in at depth 1, so exactly kMaxLayoutDepth levels are accepted. Testing
        // before descending also bounds the recursion on the call stack.
        if (depth > kMaxLayoutDepth) {
            logError("layout %s: %s: tree deeper than %d levels", file_.c_str(), path.c_str(), kMaxLayoutDepth);
            tooDeep_ = true;
            return false;
        }
        if (!v.IsObject()) {
            logError("layout %s: %s: not a widget object; skipped", file_.c_str(), path.c_str());
            return false;
        }
        // The kind is settled before other keys, because the defaults below and the set of keys to
        // read depend on it.
        auto k = v.FindMember("kind");
        if (k == v.MemberEnd() || !k->value.IsString()) {
            logError("layout %s: %s.kind: missing or not a string; subtree skipped", file_.c_str(), path.c_str());
            return false;
        }
        const std::string kind(k->value.GetString(), k->value.GetStringLength());
        if (!kindFromName(kind, out.kind)) {
            logError("layout %s: %s: unknown kind \"%s\"; subtree skipped", file_.c_str(), path.c_str(), kind.c_str());
            return false;
        }
        out.path = path;
        // These defaults by kind must be set before the reader runs, so that keys in the file can
        // override them. A Button without further keys is anchored at its middle and takes
        // touches; a Panel is anchored at (0, 0), takes none and does not clip; a ListView clips
        // and takes touches.
        const bool container =
            out.kind == WidgetKind::Panel || out.kind == WidgetKind::ScrollView || out.kind == WidgetKind::ListView;
        const bool scroller = out.kind == WidgetKind::ScrollView || out.kind == WidgetKind::ListView;
        out.anchor = container ? Vec2(0, 0) : Vec2(0.5f, 0.5f);
        out.touchEnabled = out.kind == WidgetKind::Button || out.kind == WidgetKind::CheckBox || scroller;
        out.clip = scroller;

        Reader r(v, file_, path);
        r.string("name", out.name);
        r.integer("tag", out.tag);
        r.integer("id", out.id, 0);
        // A negative id means none. The first widget to use an id keeps it: when a parent and its
        // child both claim 7, the parent is read first and the child ends up with -1.
        if (out.id >= 0 && !ids_.insert(out.id).second) {
            logError("layout %s: %s.id: %d is used twice; ignored here", file_.c_str(), path.c_str(), out.id);
            out.id = -1;
        }
        r.vec2("position", out.position);
        r.vec2("anchor", out.anchor);
        // Remembered separately, so that a size given as [0, 0] can be told from a missing one.
        out.hasSize = r.size("size", out.size);
        r.boolean("customSize", out.customSize);
        r.vec2("scale", out.scale);
        r.number("rotation", out.rotation);
        r.boolean("visible", out.visible);
        r.clamped("opacity", out.opacity, 0, 255);
        r.boolean("cascadeOpacity", out.cascadeOpacity);
        r.boolean("touchEnabled", out.touchEnabled);
        r.boolean("enabled", out.enabled);
        r.integer("zOrder", out.zOrder);
        r.color("color", out.color);
        r.boolean("flipX", out.flipX);
        r.boolean("flipY", out.flipY);

        // Only the keys of the widget's own kind are looked up; a "text" key on a Button is passed
        // over without a log line.
        switch (out.kind) {
            case WidgetKind::Panel:
                background(r, out.background);
                r.boolean("clip", out.clip);
                break;
            case WidgetKind::ImageView:
                r.picture("picture", out.picture);
                r.rect("insets", out.insets, out.hasInsets);
                break;
            case WidgetKind::Button:
                r.picture("normal", out.normal);
                r.picture("pressed", out.pressed);
                r.picture("disabled", out.disabled);
                r.rect("insets", out.insets, out.hasInsets);
                title(r, out);
                break;
            case WidgetKind::Text:
                r.string("text", out.text);
                r.string("font", out.font);
                r.number("fontSize", out.fontSize, 1, kMaxFontSize);
                // Uses the tighter text limit instead of the general coordinate limit.
                r.size("area", out.area, kMaxTextSide);
                r.choice("hAlign", out.hAlign, {"left", "center", "right"});
                r.choice("vAlign", out.vAlign, {"top", "center", "bottom"});
                break;
            case WidgetKind::TextAtlas:
                r.string("text", out.text);
                r.string("charMap", out.charMap);
                r.integer("itemWidth", out.itemWidth, 0, int(kMaxTextSide));
                r.integer("itemHeight", out.itemHeight, 0, int(kMaxTextSide));
                // Expects a number, so a JSON string such as "A" is refused.
                r.integer("startChar", out.startChar, 0, 255);
                break;
            case WidgetKind::CheckBox:
                r.picture("background", out.checkBackground);
                r.picture("cross", out.cross);
                r.picture("backgroundDisabled", out.backgroundDisabled);
                r.picture("crossDisabled", out.crossDisabled);
                r.boolean("selected", out.selected);
                break;
            case WidgetKind::LoadingBar: {
                r.picture("picture", out.picture);
                r.clamped("percent", out.percent, 0, 100);
                // Starts at the index of "left", so a missing or unknown direction gives fromRight
                // false.
                int dir = 0;
                r.choice("direction", dir, {"left", "right"});
                out.fromRight = dir == 1;
                break;
            }
            case WidgetKind::ScrollView:
            case WidgetKind::ListView:
                r.choice("direction", out.direction, {"vertical", "horizontal", "both"});
                r.size("innerSize", out.innerSize);
                r.boolean("inertia", out.inertia);
                r.boolean("clip", out.clip);
                background(r, out.background);
                if (out.kind == WidgetKind::ListView) {
                    r.number("margin", out.margin, 0, kMaxCoordinate);
                    r.choice("gravity", out.gravity, {"left", "center", "right"});
                }
                break;
        }

        const Value* children = r.find("children");
        // A wrong type here costs only the children; the widget itself is kept.
        if (children && !children->IsArray()) {
            r.bad("children", "an array");
        } else if (children) {
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                const Value& c = (*children)[i];
                // The name is looked up ahead of the real parse because the path is needed for
                // messages even if the child turns out to be unusable. Without a name the
                // zero-based index serves, so the third child of the root becomes "root/#2".
                std::string childName;
                if (c.IsObject()) {
                    auto n = c.FindMember("name");
                    if (n != c.MemberEnd() && n->value.IsString() && n->value.GetStringLength() > 0)
                        childName.assign(n->value.GetString(), n->value.GetStringLength());
                }
                if (childName.empty()) childName = format("#%u", unsigned(i));
                WidgetDesc child;
                // A dropped child leaves no gap: its later siblings move up in children, while
                // their "#" paths keep the index from the file.
                if (widget(c, path + "/" + childName, depth + 1, child)) out.children.push_back(std::move(child));
                // Passes the failure up through each enclosing level, so that a tree that is too
                // deep is rejected as a whole instead of being cut short.
                if (tooDeep_) return false;
            }
        }
        return true;
    }

    void timelines(const Value& doc, std::map<std::string, TimelineData>& out) {
        auto t = doc.FindMember("timelines");
        // Timelines are optional, so their absence is not logged.
        if (t == doc.MemberEnd()) return;
        if (!t->value.IsObject()) {
            logError("layout %s: timelines: expected an object; none read", file_.c_str());
            return;
        }
        for (auto it = t->value.MemberBegin(); it != t->value.MemberEnd(); ++it) {
            const std::string name(it->name.GetString(), it->name.GetStringLength());
            const std::string path = "timelines." + name;
            if (!it->value.IsObject()) {
                logError("layout %s: %s: expected an object; skipped", file_.c_str(), path.c_str());
                continue;
            }
            TimelineData data;
            Reader r(it->value, file_, path);
            r.number("duration", data.duration, 0, kMaxCoordinate);
            r.boolean("loop", data.loop);
            const Value* tracks = r.find("tracks");
            // The timeline is still stored, only without tracks, and keeps its duration and loop
            // flag.
            if (tracks && !tracks->IsArray()) r.bad("tracks", "an array");
            if (tracks && tracks->IsArray()) {
                for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
                    TimelineTrack track;
                    if (readTrack((*tracks)[i], format("%s.tracks[%u]", path.c_str(), unsigned(i)), track))
                        data.tracks.push_back(std::move(track));
                }
            }
            // If a name occurs twice in the object, the later timeline replaces the earlier one.
            out[name] = std::move(data);
        }
    }

    bool tooDeep() const { return tooDeep_; }

private:
    void background(const Reader& r, BackgroundDesc& out) {
        const Value* m = r.find("background");
        if (!m) return;
        if (!m->IsObject()) {
            r.bad("background", "an object");
            return;
        }
        Reader b(*m, file_, r.path() + ".background");
        // The presence of "image" decides, not its validity: with a broken image the "color" key
        // is not tried as a substitute.
        if (b.find("image")) {
            PictureDesc p;
            b.picture("image", p);
            // The type changes only once a usable picture was read, so a bad one leaves the
            // default background. Insets belong to an image and opacity to a colour.
            if (p.set()) {
                out.type = BackgroundDesc::Type::Image;
                out.image = p;
                b.rect("insets", out.insets, out.hasInsets);
            }
        } else if (b.find("color")) {
            Color3B c;
            if (b.color("color", c)) {
                out.type = BackgroundDesc::Type::Color;
                out.color = c;
                b.clamped("opacity", out.opacity, 0, 255);
            }
        }
    }

    void title(const Reader& r, WidgetDesc& out) {
        const Value* m = r.find("title");
        if (!m) return;
        if (!m->IsObject()) {
            r.bad("title", "an object");
            return;
        }
        Reader t(*m, file_, r.path() + ".title");
        // Set as soon as the object exists, so even an empty title object asks for a title with
        // default text settings.
        out.hasTitle = true;
        t.string("text", out.titleText);
        t.string("font", out.titleFont);
        t.number("size", out.titleSize, 1, kMaxFontSize);
        t.color("color", out.titleColor);
    }

    bool readTrack(const Value& v, const std::string& path, TimelineTrack& out) {
        if (!v.IsObject()) {
            logError("layout %s: %s: expected an object; skipped", file_.c_str(), path.c_str());
            return false;
        }
        Reader r(v, file_, path);
        const Value* target = r.find("target");
        // The target has no default to fall back on, so a track without an integer id is dropped.
        if (!target || !target->IsInt()) {
            logError("layout %s: %s.target: expected a widget id; track skipped", file_.c_str(), path.c_str());
            return false;
        }
        out.target = target->GetInt();
        // An unknown id is only reported; the track is kept and parsing goes on.
        if (!ids_.count(out.target))
            logError("layout %s: %s.target: no widget has id %d", file_.c_str(), path.c_str(), out.target);
        const Value* prop = r.find("property");
        const std::string p = prop && prop->IsString() ? prop->GetString() : "";
        // The property fixes what "v" must be in each key, [x, y] for a position and a single
        // number for an opacity, which is why it is settled before the keys are read.
        if (p == "position") {
            out.property = TimelineProperty::Position;
        } else if (p == "opacity") {
            out.property = TimelineProperty::Opacity;
        } else {
            logError("layout %s: %s.property: \"%s\" is not supported; track skipped", file_.c_str(), path.c_str(),
                     p.c_str());
            return false;
        }
        const Value* keys = r.find("keys");
        // The array is required but may be empty; that gives a valid track without keys.
        if (!keys || !keys->IsArray()) {
            logError("layout %s: %s.keys: expected an array; track skipped", file_.c_str(), path.c_str());
            return false;
        }
        for (rapidjson::SizeType i = 0; i < keys->Size(); ++i) {
            const Value& k = (*keys)[i];
            const std::string kpath = format("%s.keys[%u]", path.c_str(), unsigned(i));
            TimelineKey key;
            bool ok = k.IsObject();
            if (ok) {
                auto t = k.FindMember("t");
                auto val = k.FindMember("v");
                // The order of the tests matters: each iterator is compared with MemberEnd()
                // before its value is read. Times must lie between 0 and kMaxCoordinate.
                ok = t != k.MemberEnd() && t->value.IsNumber() && t->value.GetDouble() >= 0 &&
                     t->value.GetDouble() <= kMaxCoordinate && val != k.MemberEnd();
                if (ok) {
                    key.t = float(t->value.GetDouble());
                    double xy[2];
                    if (out.property == TimelineProperty::Position) {
                        ok = Reader::numbers(val->value, 2, xy, -kMaxCoordinate, kMaxCoordinate);
                        key.position = Vec2(float(xy[0]), float(xy[1]));
                    } else {
                        ok = val->value.IsNumber();
                        // Opacity is limited rather than refused, so 300 is stored as 255.
                        if (ok) key.value = float(std::min(255.0, std::max(0.0, val->value.GetDouble())));
                    }
                }
            }
            if (!ok) {
                logError("layout %s: %s: expected {\"t\": s, \"v\": value}; key skipped", file_.c_str(),
                         kpath.c_str());
                // Only this key is lost; the rest of the track is still read.
                continue;
            }
            out.keys.push_back(key);
        }
        // Keys may stand in any order in the file: times 0, 2, 1 are stored as 0, 1, 2. The stable
        // sort keeps keys with equal times in file order.
        std::stable_sort(out.keys.begin(), out.keys.end(),
                         [](const TimelineKey& a, const TimelineKey& b) { return a.t < b.t; });
        return true;
    }

    const std::string& file_;
    std::set<int> ids_;
    bool tooDeep_ = false;
};

}  // namespace

// Returns false with the reason logged and out untouched. On success the result holds its own
// strings, so neither the input buffer nor the JSON document is needed afterwards.
bool parseLayout(const char* data, std::size_t size, const std::string& file, LayoutDesc& out) {
    rapidjson::Document doc;
    json::Error error;
    if (!json::parse(doc, data, size, &error)) {
        logError("layout %s: not valid JSON at offset %zu: %s", file.c_str(), error.offset, error.reason.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        logError("layout %s: the document is not an object", file.c_str());
        return false;
    }
    auto fmt = doc.FindMember("format");
    // The marker is required, so other JSON files are turned away before anything is read from
    // them.
    if (fmt == doc.MemberEnd() || !fmt->value.IsString() || std::string(fmt->value.GetString()) != "engine-layout") {
        logError("layout %s: format: expected \"engine-layout\"", file.c_str());
        return false;
    }
    Reader top(doc, file, "");
    // A missing version counts as 1, and so does one that is not an integer, though that is
    // logged. An explicit 2 is refused.
    int version = 1;
    top.integer("version", version);
    if (version != 1) {
        logError("layout %s: version: %d is not supported", file.c_str(), version);
        return false;
    }
    LayoutDesc result;
    // Optional: a missing or bad design size leaves the default and does not fail the load.
    top.size("designSize", result.designSize);
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd() || !root->value.IsObject()) {
        logError("layout %s: root: missing or not an object", file.c_str());
        return false;
    }
    Parser parser(file);
    if (!parser.widget(root->value, "root", 1, result.root)) {
        // Exceeding the depth limit was already logged where it happened, so this message covers
        // the other reasons.
        if (!parser.tooDeep()) logError("layout %s: root: no widget to load", file.c_str());
        return false;
    }
    parser.timelines(doc, result.timelines);
    // Handed over only here, after the last point of failure, so the caller does not see a
    // half-read layout.
    out = std::move(result);
    return true;
}

}  // namespace engine::ui
