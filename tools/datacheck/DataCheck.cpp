/*
 * Checks a game data pack on disk against fixed rules and returns the broken ones as findings,
 * each with a rule id, a severity and a place. Check makes one Checker, and its Run goes in a
 * strict order: configuration, tables, armatures, atlases, then the checks that compare tables,
 * media, layouts and files. Those later steps read the shared tables, armature cache and frame
 * index that the earlier ones fill, so moving a step forward makes it judge against data that is
 * not there yet. Most helpers stay silent when their input failed to load, because the step that
 * loaded it has reported the cause.
 */
#include "DataCheck.h"
#include "LayoutCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "engine/anim/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/render/Plist.h"

namespace datacheck {

// Ends in nullptr so that a reader can walk it without a count. RequireFile looks its kind up in
// the pending option by exact spelling, so a word used in such a call has to match the word listed
// here.
const char* const kFileKinds[] = {"table",    "layout",   "background", "picture", "atlas",    "frame",
                                  "armature", "particle", "shader",     "sound",   "minigame", nullptr};

std::size_t Report::Count(Severity s) const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [s](const Finding& f) { return f.severity == s; }));
}

// The id must match exactly, while the fragment is searched in the whole formatted line. It can
// therefore match the severity word, the file, the place or the key as well as the message itself.
bool Report::Has(const std::string& id, const std::string& fragment) const {
    for (const Finding& f : findings) {
        if (f.id == id && FormatFinding(f).find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Keeps the order in which the checks added the findings; nothing is sorted or merged.
std::vector<std::string> Report::Lines(Severity s) const {
    std::vector<std::string> out;
    for (const Finding& f : findings) {
        if (f.severity == s) out.push_back(FormatFinding(f));
    }
    return out;
}

// Builds one line such as "X1 error: items.json row 0 (ClassID 1) Target: entry 5 repeats". An
// empty place or key is left out together with its space, so a finding on a whole file reads "F2
// error: a.json: is not an armature file".
std::string FormatFinding(const Finding& f) {
    const char* sev = f.severity == Severity::Error ? "error" : f.severity == Severity::Warning ? "warning" : "pending";
    std::string s = f.id + " " + sev + ": " + f.file;
    if (!f.where.empty()) s += " " + f.where;
    if (!f.key.empty()) s += " " + f.key;
    return s + ": " + f.what;
}

namespace {

namespace fs = std::filesystem;
using Ints = std::vector<int>;
using Rows = std::vector<Ints>;

std::string Str(int v) { return std::to_string(v); }

// The arguments go straight to a C variadic function, so a std::string must be passed as c_str()
// and a size_t needs %zu; a mismatch is undefined behaviour.
template <typename... Args>
std::string Fmt(const char* fmt, Args... args) {
    // snprintf cuts a longer text to 511 characters and still ends it with a zero, so a long
    // resource name shortens the message but cannot overrun the buffer.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

bool Contains(const Ints& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// ---- strict notation of the pack --------------------------------------------------------

bool StrictInt(const std::string& s, int& out) {
    // Takes an optional minus sign and digits, with no plus sign, space or exponent. The output is
    // written only on success.
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    // Refuses the empty text and a lone "-", which the digit loop below would let through because
    // it would have nothing to look at.
    if (i == s.size()) return false;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (!std::isdigit(static_cast<unsigned char>(s[j]))) return false;
    }
    // Nine digits at most, the sign not counted, keeps std::stoi from throwing: 999999999 fits a
    // 32-bit int, while ten digits may not. The count includes leading zeros, so "0000000001" is
    // refused too.
    if (s.size() - i > 9) return false;
    out = std::stoi(s);
    return true;
}

// Accepts "-12.5" and "12" but not ".5", "5." or "1e3": digits are required before the point, and
// after it when there is one.
bool StrictReal(const std::string& s, double& out) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        std::size_t frac = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++frac;
        if (frac == 0) return false;
    }
    // Whatever stopped the digit loops must be the end of the text; this is what turns away "12px"
    // and "1.2.3".
    if (i != s.size()) return false;
    // RealList allows at most 255 characters inside the braces, so a number from there stays below
    // 1e255, which a double can hold, and std::stod does not run out of range.
    out = std::stod(s);
    return true;
}

// Gives one piece more than there are separators, empty pieces included: "1,,2" becomes "1", ""
// and "2", and an empty text becomes one empty piece. BraceList and RowList depend on these empty
// pieces to notice doubled and trailing separators.
std::vector<std::string> Cut(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// A brace list "{a,b}" (or "" / "{}"): elements checked by each(element) -> error text.
bool BraceList(const std::string& text, std::size_t limit, const std::function<std::string(const std::string&)>& each,
               std::string& error) {
    // An empty list is valid in both spellings. Returning here also keeps the loop below from
    // seeing the single empty piece that Cut makes of an empty text.
    if (text.empty() || text == "{}") return true;
    if (text.front() != '{') {
        error = "a list must begin with \"{\"";
        return false;
    }
    // The first closing brace must also be the last character. That one test refuses both trailing
    // text and a second list, as in "{1}{2}".
    std::size_t close = text.find('}');
    if (close == std::string::npos) {
        error = "a list without its closing \"}\"";
        return false;
    }
    if (close + 1 != text.size()) {
        error = "text after the list's closing \"}\"";
        return false;
    }
    // For "{1,2}" the closing brace is at index 4, so three characters from index 1 give "1,2".
    std::string inner = text.substr(1, close - 1);
    // The limit counts characters between the braces, commas and signs included, and not elements.
    // LoadTable recognises this message by its words "characters inside", so rewording it changes
    // the id of the finding.
    if (inner.size() > limit) {
        error = Fmt("%zu characters inside the braces (at most %zu)", inner.size(), limit);
        return false;
    }
    for (const std::string& e : Cut(inner, ',')) {
        if (e.empty()) {
            error = "an empty element (a doubled or trailing \",\")";
            return false;
        }
        // The callback both stores the element and judges it, so after a failure the caller's list
        // still holds the elements before the bad one.
        std::string bad = each(e);
        if (!bad.empty()) {
            error = bad;
            return false;
        }
    }
    return true;
}

// The result is complete only when this returns true; LoadTable drops the cell otherwise. An empty
// text is a success with an empty list.
bool IntList(const std::string& text, Ints& out, std::string& error, std::size_t limit = 255) {
    out.clear();
    return BraceList(text, limit, [&](const std::string& e) -> std::string {
        int v = 0;
        if (!StrictInt(e, v)) return "element \"" + e + "\" is not an integer";
        out.push_back(v);
        return "";
    }, error);
}

bool RealList(const std::string& text, std::vector<double>& out, std::string& error) {
    out.clear();
    return BraceList(text, 255, [&](const std::string& e) -> std::string {
        double v = 0;
        if (!StrictReal(e, v)) return "element \"" + e + "\" is not a number";
        out.push_back(v);
        return "";
    }, error);
}

// Reads rows of integers separated by dots: "[{4}.{64,2}]" gives {4} and {64,2}. The dot is free
// to be a separator because the elements are integers and cannot contain one.
bool RowList(const std::string& text, Rows& out, std::string& error) {
    out.clear();
    if (text.empty() || text == "[]") return true;
    if (text.front() != '[') {
        error = "a list of rows must begin with \"[\"";
        return false;
    }
    std::size_t close = text.find(']');
    if (close == std::string::npos || close + 1 != text.size()) {
        error = "a list of rows must end at its first \"]\"";
        return false;
    }
    std::string inner = text.substr(1, close - 1);
    // Here the limit covers the whole list of rows, with inner braces and dots counted. A single
    // row is therefore well under the 255 that IntList allows by default.
    if (inner.size() > 127) {
        error = Fmt("%zu characters inside the brackets (at most 127)", inner.size());
        return false;
    }
    for (const std::string& part : Cut(inner, '.')) {
        // IntList would accept both forms as an empty list. Refusing them here guarantees that a
        // stored row has at least one element, and the later checks rely on it when they read
        // row[0] without a test.
        if (part.empty() || part == "{}") {
            error = "an empty row";
            return false;
        }
        Ints row;
        if (!IntList(part, row, error)) return false;
        out.push_back(row);
    }
    return true;
}

// ---- tables -----------------------------------------------------------------------------

enum class Col { Int, Str, IntList, RealList, Rows, Point, Rect };

// One column of a table's schema. The first column of a schema is the table's identity, so the
// order in Run matters for that one.
struct ColumnDef {
    const char* key;
    Col col;
};

// A parsed value, with the member that matches its column type filled in. A missing or malformed
// value is not stored at all, and reading it gives an empty cell with ok false and zeros. Test ok
// first wherever 0 or an empty list would itself look like an error.
struct Cell {
    bool ok = false;
    int i = 0;
    std::string s;
    Ints ints;
    std::vector<double> reals;
    Rows rows;
};

struct Row {
    int index = 0;
    int id = 0;
    std::map<std::string, Cell> cells;
    // Unlike std::map, a lookup adds nothing and works on a const row. An absent column gives a
    // shared empty cell, so chains such as r["Target"].ints are valid for any key and loops over
    // them simply do nothing.
    const Cell& operator[](const std::string& key) const {
        static const Cell kEmpty;
        auto it = cells.find(key);
        return it == cells.end() ? kEmpty : it->second;
    }
};

// A table keeps its key and name even when its file could not be read; loaded tells the two cases
// apart. Checks that look up ids in another table test it to avoid one finding per reference when
// the whole table is absent.
struct Table {
    std::string key;   // configuration key
    std::string name;  // as named by the configuration
    std::string idKey;
    bool loaded = false;
    std::vector<Row> rows;
    // Points into rows, so rows must not grow after this is filled. A copy of a filled Table would
    // still point into the original's rows.
    std::map<int, const Row*> byId;
    const Row* Find(int id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }
    // Gives the position in the file and the identity, for example "row 4 (ClassID 5)". The index
    // counts from 0 and includes the elements that were skipped.
    std::string Where(const Row& r) const { return Fmt("row %d (%s %d)", r.index, idKey.c_str(), r.id); }
};

// ---- armatures and atlases ----------------------------------------------------------------

struct Movement {
    std::string name;
    int frames = 0;
    bool loop = false;
    // Kept in the order the engine's reader gives them. CheckMedia judges which event comes last
    // by this order.
    std::vector<std::pair<int, std::string>> events;  // frame, name
};

struct Armature {
    std::set<std::string> bones;
    // A bone without displays still has an entry with an empty list, so "no such bone" and "no
    // such display" can be told apart.
    std::map<std::string, std::vector<std::string>> displays;  // bone -> display names
    // The names that must exist as atlas frames; displays of other kinds and unnamed ones are left
    // out. CheckMedia looks them up once the atlases are read.
    std::vector<std::string> frameDisplays;
    std::vector<Movement> movements;
    const Movement* Find(const std::string& n) const {
        for (const Movement& m : movements) {
            if (m.name == n) return &m;
        }
        return nullptr;
    }
};

// An entry with parsed false is a remembered failure: the file was tried, and LoadArmature will
// not read or report it again.
struct ArmatureFile {
    bool parsed = false;
    std::vector<std::string> atlases;
    std::map<std::string, Armature> armatures;
};

// ---- the check ----------------------------------------------------------------------------

class Checker {
public:
    explicit Checker(const Options& o) : opt_(o) {}
    Report Run();

private:
    // Findings are kept in call order and are not merged, so a rule broken at two places gives two
    // findings.
    void Add(Severity s, const char* id, const std::string& file, const std::string& where, const std::string& key,
             const std::string& what) {
        rep_.findings.push_back({s, id, file, where, key, what});
    }
    void Err(const char* id, const std::string& file, const std::string& where, const std::string& key,
             const std::string& what) {
        Add(Severity::Error, id, file, where, key, what);
    }
    void Warn(const char* id, const std::string& file, const std::string& where, const std::string& key,
              const std::string& what) {
        Add(Severity::Warning, id, file, where, key, what);
    }

    // Files along the engine's search order.
    std::vector<std::string> Hits(const std::string& name) const;
    std::string Resolve(const std::string& name) const;
    bool RequireFile(const std::string& name, const std::string& kind, const std::string& from,
                     const std::string& where, const std::string& key);
    bool ReadFile(const std::string& full, std::string& out) const;

    void CheckConfig();
    void LoadTable(Table& t, const std::vector<ColumnDef>& cols);
    void RequireRows(const Table& t, const char* id, const Ints& ids);
    // at() throws on an unknown key. Run makes an entry for each schema key before the first call,
    // even when the configuration is broken, so the checks can ask for a table without testing for
    // it.
    const Table& T(const char* key) const { return tables_.at(key); }

    void CheckItems();
    void CheckTargets();
    void CheckOthers();
    void CheckFiles();
    void CheckMedia();
    void CheckLayoutFiles();

    template <typename Parse>
    bool WithEngineLog(const std::string& file, Parse parse);
    const ArmatureFile* LoadArmature(const std::string& path);
    bool LoadPlist(const std::string& name, engine::PlistValue& out);
    void LoadAtlases();
    // A frame name: exists in exactly one atlas once the atlases exist.
    void RequireFrame(const std::string& frame, const std::string& file, const std::string& where,
                      const std::string& key);
    // The armature of a row of the animation table (null when its file is not there).
    const Armature* ArmatureOf(int aniId);

    // Shape of an animation list: same file and armature, distinct movements.
    void CheckAniList(const Table& owner, const Row& r, const Ints& ani, const char* id);

    Options opt_;
    Report rep_;
    std::map<std::string, Table> tables_;
    std::string configFile_ = "data/config.json";
    // Keyed by the path as the table spells it. The files sit behind pointers, so an address
    // handed out by LoadArmature stays valid as more files are added.
    std::map<std::string, std::unique_ptr<ArmatureFile>> armatures_;
    std::map<std::string, std::vector<std::string>> frames_;  // frame -> atlases holding it
    std::map<std::string, std::pair<float, float>> frameSizes_;  // frame -> its rect's size
    bool atlasesComplete_ = false;
    // Names as they were asked for, not resolved paths, and including those that were not found.
    // CheckFiles compares the data folder with this set.
    std::set<std::string> named_;
};

std::vector<std::string> Checker::Hits(const std::string& name) const {
    std::vector<std::string> out;
    if (name.empty()) return out;
    // The order is the priority: Resolve takes the first hit, and a further hit is what
    // RequireFile reports as shadowing. "data/config.json" is found through the empty entry, and a
    // bare table name through "data/".
    static const char* const kEntries[] = {"", "ui/bg640x1136/", "ui/", "data/"};
    for (const char* e : kEntries) {
        fs::path p = fs::path(opt_.root) / (std::string(e) + name);
        // With an error code the query returns false for an unreadable path instead of throwing,
        // so a bad name becomes a missing file.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) out.push_back(p.string());
    }
    return out;
}

std::string Checker::Resolve(const std::string& name) const {
    std::vector<std::string> hits = Hits(name);
    return hits.empty() ? std::string() : hits.front();
}

bool Checker::ReadFile(const std::string& full, std::string& out) const {
    std::ifstream in(full, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Returns whether the file exists, not whether it is good: shadowing and a wrong signature are
// reported but still give true, so the caller goes on to read the file. The result is not cached,
// so a bad picture named by two rows is reported for both.
bool Checker::RequireFile(const std::string& name, const std::string& kind, const std::string& from,
                          const std::string& where, const std::string& key) {
    // Recorded before the search, so that a name counts as used whatever the outcome.
    named_.insert(name);
    std::vector<std::string> hits = Hits(name);
    if (hits.empty()) {
        // A missing file of a kind listed as pending is noted as pending instead of an error. This
        // affects absence only; a file that exists is checked in full.
        Severity s = opt_.pending.count(kind) ? Severity::Pending : Severity::Error;
        Add(s, "F1", from, where, key, "names " + kind + " file \"" + name + "\", which does not exist");
        return false;
    }
    if (hits.size() > 1) {
        Err("F3", from, where, key, Fmt("\"%s\" resolves to %zu files over the search paths (shadowing)",
                                        name.c_str(), hits.size()));
    }
    std::string bytes;
    auto ends = [&](const char* ext) {
        std::size_t n = std::char_traits<char>::length(ext);
        return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
    };
    if (ends(".png")) {
        static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // A PNG starts with 8 signature bytes, then a 4-byte length, "IHDR", and 4 bytes each for
        // width and height: 24 in all. The size test must come first, because compare() throws
        // when its start lies past the end of the string.
        if (!ReadFile(hits.front(), bytes) || bytes.size() < 24 || std::memcmp(bytes.data(), kSig, 8) != 0 ||
            bytes.compare(12, 4, "IHDR") != 0) {
            Err("F2", name, "", "", "is not a PNG picture");
        }
    } else if (ends(".ogg")) {
        if (!ReadFile(hits.front(), bytes) || bytes.compare(0, 4, "OggS") != 0) {
            Err("F6", name, "", "", "does not start with the Ogg signature \"OggS\"");
        }
    }
    return true;
}

void Checker::CheckConfig() {
    std::string full = Resolve(configFile_);
    std::string text;
    if (full.empty() || !ReadFile(full, text)) {
        // Returning here leaves the table map empty. Run then makes nameless tables that are not
        // loaded, so this one finding is not followed by hundreds about missing rows.
        Err("C1", configFile_, "", "", "missing: the game starts with no data");
        return;
    }
    named_.insert(configFile_);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        Err("F2", configFile_, "", "",
            Fmt("not valid JSON (%s at offset %zu)", rapidjson::GetParseError_En(doc.GetParseError()),
                doc.GetErrorOffset()));
        return;
    }
    if (!doc.IsArray() || doc.Empty() || !doc[0].IsObject()) {
        Err("C1", configFile_, "", "", "must be an array whose element 0 is an object");
        return;
    }
    if (doc.Size() > 1) Warn("C1", configFile_, "", "", "elements after the first are ignored");
    // The same keys as the schemas in Run. A key added to one list and not to the other is either
    // reported as unknown or left without a table name.
    static const char* const kKeys[] = {"Ani",           "StaticRole",    "StaticItem", "StaticMonster",
                                        "StaticUI",      "StaticUIBackground", "Particle", "StaticIconRes",
                                        "StaticGameRes", "Audio",         "Unlock"};
    const rapidjson::Value& first = doc[0];
    std::set<std::string> seen;
    for (const char* key : kKeys) {
        auto it = first.FindMember(key);
        if (it == first.MemberEnd() || !it->value.IsString()) {
            // No table is recorded for this key, so Run later creates one with an empty name and
            // does not try to load it.
            Err("C2", configFile_, "element 0", key, "missing or not a string");
            continue;
        }
        std::string name = it->value.GetString();
        Table t;
        t.key = key;
        t.name = name;
        tables_[key] = t;
        // Both tables stay recorded and are loaded from the same file, so column findings usually
        // follow for the one it does not fit.
        if (!seen.insert(name).second) Err("C3", configFile_, "element 0", key, "names \"" + name + "\" twice");
    }
    for (auto it = first.MemberBegin(); it != first.MemberEnd(); ++it) {
        std::string k = it->name.GetString();
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* x) { return k == x; }) == std::end(kKeys))
            Warn("C2", configFile_, "element 0", k, "unknown key (not read)");
    }
}

// Reads one table strictly. A bad value costs its cell, a bad identity costs the row, and a bad
// root costs the table; reading goes on past the first two so that one run shows as much as
// possible.
void Checker::LoadTable(Table& t, const std::vector<ColumnDef>& cols) {
    t.idKey = cols.front().key;
    if (!RequireFile(t.name, "table", configFile_, "element 0", t.key)) return;
    std::string text;
    ReadFile(Resolve(t.name), text);
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        Err("F2", t.name, "", "",
            Fmt("not valid JSON (%s at offset %zu)", rapidjson::GetParseError_En(doc.GetParseError()),
                doc.GetErrorOffset()));
        return;
    }
    if (!doc.IsArray()) {
        Err("S1", t.name, "", "", "the root is not an array: the table loads empty");
        return;
    }
    // Set as soon as the root is known to be an array, before any row is read. A table with bad or
    // no rows counts as loaded, and its missing ids are then reported.
    t.loaded = true;
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        const rapidjson::Value& v = doc[i];
        std::string where = Fmt("row %u", i);
        if (!v.IsObject()) {
            Err("S1", t.name, where, "", "is not an object");
            continue;
        }
        Row row;
        row.index = static_cast<int>(i);
        for (const ColumnDef& c : cols) {
            auto it = v.FindMember(c.key);
            if (it == v.MemberEnd()) {
                Err("S2", t.name, where, c.key, "missing");
                continue;
            }
            const rapidjson::Value& x = it->value;
            Cell cell;
            if (c.col == Col::Int) {
                // IsInt is false for a number written with a fraction, so 3.0 is refused where 3
                // is accepted; the two cases get different messages.
                if (!x.IsInt()) {
                    Err("S3", t.name, where, c.key, x.IsNumber() ? "must be a JSON integer, not a real"
                                                                 : "must be a JSON integer");
                    continue;
                }
                cell.i = x.GetInt();
            } else {
                if (!x.IsString()) {
                    Err("S3", t.name, where, c.key, "must be a JSON string");
                    continue;
                }
                // Takes the length from the parser, so an embedded zero character does not cut the
                // text short before it is checked.
                cell.s.assign(x.GetString(), x.GetStringLength());
                std::string error;
                bool ok = true;
                switch (c.col) {
                    case Col::IntList: ok = IntList(cell.s, cell.ints, error); break;
                    case Col::RealList: ok = RealList(cell.s, cell.reals, error); break;
                    case Col::Rows: ok = RowList(cell.s, cell.rows, error); break;
                    case Col::Point:
                    case Col::Rect: {
                        ok = RealList(cell.s, cell.reals, error);
                        // A point is two numbers and a rectangle four, in the same brace notation
                        // as a list. An empty text parses as zero numbers and fails here, although
                        // it is fine for a plain list.
                        std::size_t want = c.col == Col::Point ? 2 : 4;
                        if (ok && cell.reals.size() != want) {
                            ok = false;
                            error = Fmt("needs %zu numbers, has %zu", want, cell.reals.size());
                        }
                        break;
                    }
                    default: break;
                }
                if (!ok) {
                    // Chooses S6 for a list that is too long and S5 for any other notation error
                    // by looking for the phrase used in the messages of BraceList and RowList. The
                    // three places have to agree.
                    Err(error.find("characters inside") != std::string::npos ? "S6" : "S5", t.name, where, c.key,
                        "\"" + cell.s + "\": " + error);
                    continue;
                }
            }
            cell.ok = true;
            row.cells[c.key] = cell;
        }
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
            std::string k = it->name.GetString();
            if (std::none_of(cols.begin(), cols.end(), [&](const ColumnDef& c) { return k == c.key; }))
                Warn("S2", t.name, where, k, "unknown key (not read)");
        }
        // Done last, so that a row without a usable identity still has its other columns checked
        // and reported before it is dropped.
        if (!row[t.idKey].ok) continue;  // without its identity the game skips the row
        row.id = row[t.idKey].i;
        t.rows.push_back(row);
    }
    // A second pass, because the map stores addresses and push_back above may move the rows while
    // the vector grows.
    for (const Row& r : t.rows) {
        if (t.byId.count(r.id)) {
            Err("S4", t.name, t.Where(r), t.idKey, "repeats an identity: the later row replaces the earlier");
        }
        // With a repeated identity, Find gives the later row, as the message says. Both rows
        // remain in the vector, so the loops of the later checks still visit both.
        t.byId[r.id] = &r;
    }
}

void Checker::RequireRows(const Table& t, const char* id, const Ints& ids) {
    // A table that was not read has its own finding already; going on would add one for each id
    // asked for.
    if (!t.loaded) return;
    for (int x : ids) {
        if (!t.Find(x)) Err(id, t.name, "", t.idKey, "row " + Str(x) + " is missing");
    }
}

// Both ends are included: Range(1, 3) gives 1, 2, 3. When a is above b the result is empty.
Ints Range(int a, int b) {
    Ints v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
}

// ---- item rows ----------------------------------------------------------------------------

// Parameters each item row carries (beyond its id).
int ItemRowParams(int id, bool& known) {
    // The count leaves out the row's id, so a row of id 68 must have 3 + 1 = 4 elements. An
    // unknown id also returns 0, so known has to be tested before the count is used.
    known = true;
    switch (id) {
        case 4: case 5: case 6: case 8: case 9: case 10: case 50: case 51: case 52: case 53: case 54: case 55:
        case 56: case 57: case 58: case 59: case 61: case 67: case 71: case 72:
            return 0;
        case 62: case 64: case 65: case 66: case 69: case 70: case 73:
            return 1;
        case 60: case 63:
            return 2;
        case 68:
            return 3;
        default:
            known = false;
            return 0;
    }
}

// Same contract as ItemRowParams, for the rows of a target. Id 20 has 3 parameters, so a valid row
// is {20, mode, brush, eraser}, where CheckTargets lets the eraser be 0. The ids of the two
// functions overlap but have separate meanings and counts.
int TargetRowParams(int id, bool& known) {
    known = true;
    switch (id) {
        case 7: case 8: case 11: case 13: case 14: case 17: case 18: case 19: case 21: case 22: case 25:
            return 0;
        case 12: case 15: case 16: case 23: case 24:
            return 1;
        case 6: case 26:
            return 2;
        case 20:
            return 3;
        default:
            known = false;
            return 0;
    }
}

bool HasRow(const Rows& rows, int id) {
    return std::any_of(rows.begin(), rows.end(), [id](const Ints& r) { return !r.empty() && r[0] == id; });
}

// The pointers refer into the list passed in, so it must outlive the result and must not be a
// temporary. File order is kept: element 0 is the first such row. The rows may have the wrong
// length, since a malformed one is reported but not removed; callers check the size.
std::vector<const Ints*> RowsOf(const Rows& rows, int id) {
    std::vector<const Ints*> out;
    for (const Ints& r : rows) {
        if (!r.empty() && r[0] == id) out.push_back(&r);
    }
    return out;
}

// Null means the animation row, its file or the armature inside it is not there. Callers skip
// their check on null without reporting, because CheckOthers goes over the animation table and
// reports those causes itself.
const Armature* Checker::ArmatureOf(int aniId) {
    const Row* a = T("Ani").Find(aniId);
    if (!a || !a->cells.count("AniFilePath")) return nullptr;
    const ArmatureFile* f = LoadArmature((*a)["AniFilePath"].s);
    if (!f) return nullptr;
    auto it = f->armatures.find((*a)["AniFileName"].s);
    return it == f->armatures.end() ? nullptr : &it->second;
}

void Checker::CheckAniList(const Table& owner, const Row& r, const Ints& ani, const char* id) {
    const Table& anis = T("Ani");
    std::string file, armature;
    std::set<std::string> movements;
    for (int a : ani) {
        // 0 marks an empty slot. It takes no part in the comparison and may occur more than once.
        if (a == 0) continue;
        const Row* row = anis.Find(a);
        if (!row) {
            Err(id, owner.name, owner.Where(r), "AniID", "animation " + Str(a) + " has no row in " + anis.name);
            continue;
        }
        // The first slot whose animation has a row sets the file and armature that the others must
        // share. For slots {0,12,13,0} animation 12 is the reference and 13 is compared with it.
        if (file.empty()) {
            file = (*row)["AniFilePath"].s;
            armature = (*row)["AniFileName"].s;
        } else if ((*row)["AniFilePath"].s != file || (*row)["AniFileName"].s != armature) {
            Err(id, owner.name, owner.Where(r), "AniID",
                "animation " + Str(a) + " is not in the armature of the first one (all slots play on one armature)");
        }
        if (!movements.insert((*row)["AniName"].s).second)
            Err(id, owner.name, owner.Where(r), "AniID", "two slots play the same movement \"" + (*row)["AniName"].s + "\"");
    }
}

// Goes through the item table one row at a time. Apart from the notation, nearly all rules here
// compare the item with other tables, so the target, icon, sound and resource tables must have
// been loaded before.
void Checker::CheckItems() {
    const Table& items = T("StaticItem");
    const Table& targets = T("StaticMonster");
    const Table& icons = T("StaticIconRes");
    const Table& audio = T("Audio");
    const Table& game = T("StaticGameRes");
    // Lives across the whole loop, so an icon shared by two items is noticed at the second one,
    // and the warning names the item that listed it first.
    std::map<int, int> iconOwner;

    auto isGame = [&](int gid) { return game.Find(gid) != nullptr; };
    // -1 stands for a resource that does not exist. Callers leave it alone, because the missing
    // resource is a finding of another rule.
    auto gameKind = [&](int gid) {
        const Row* g = game.Find(gid);
        return g ? (*g)["TextureResType"].i : -1;
    };

    for (const Row& r : items.rows) {
        const std::string w = items.Where(r);
        // ClassIDs count from 1 and the types in code from 0. The lists of types below use the
        // second form, so type 24 is ClassID 25, while findings print the ClassID.
        const int type = r.id - 1;
        const Ints& target = r["Target"].ints;
        const Rows& ev = r["HandleEvents"].rows;
        const Ints& iconIds = r["IconResID"].ints;

        // X1
        std::set<int> seen;
        for (int t : target) {
            if (t < 1 || t > 101) Err("X1", items.name, w, "Target", "entry " + Str(t) + " is not a target ClassID 1-101");
            else if (!seen.insert(t).second) Err("X1", items.name, w, "Target", "entry " + Str(t) + " repeats");
        }
        // X2
        for (int i : iconIds) {
            // The fixed range is tested even when the icon table could not be read; the lookup is
            // added only when there is a table to look in.
            if (i < 1 || i > 169 || (icons.loaded && !icons.Find(i)))
                Err("X2", items.name, w, "IconResID", "icon " + Str(i) + " is not an icon resource 1-169");
            else if (iconOwner.count(i))
                Warn("X2", items.name, w, "IconResID", Fmt("icon %d also belongs to item ClassID %d", i, iconOwner[i]));
            else
                iconOwner[i] = r.id;
        }
        // X3
        int def = r["DefalutIconIndex"].i;
        // With three icons the valid values are -1, 0, 1 and 2, where -1 chooses none. The size is
        // cast to int because a comparison with an unsigned value would turn a negative index into
        // a huge one.
        if (r["DefalutIconIndex"].ok && def != -1 && (def < 0 || def >= static_cast<int>(iconIds.size())))
            Err("X3", items.name, w, "DefalutIconIndex", Str(def) + " is neither -1 nor an index of \"IconResID\"");
        auto r64 = RowsOf(ev, 64);
        if (!r64.empty() && r64[0]->size() > 1 && (*r64[0])[1] != def)
            Warn("X3", items.name, w, "DefalutIconIndex", "differs from the row-64 variant " + Str((*r64[0])[1]));
        // S7 and X4
        const Ints& sound = r["SoundID"].ints;
        if (r["SoundID"].ok && sound.size() != 4)
            Err("S7", items.name, w, "SoundID", Fmt("holds %zu slots, needs 4", sound.size()));
        // -1 is a silent slot. In the audio table PlayType 1 is an effect and Loop 0 means that it
        // loops, which reads the opposite way from the column's name.
        for (std::size_t k = 0; k < sound.size(); ++k) {
            int s = sound[k];
            if (s == -1) continue;
            const Row* a = audio.Find(s);
            if (!a) {
                Err("X4", items.name, w, "SoundID", "sound " + Str(s) + " has no row in " + audio.name);
            } else if ((*a)["PlayType"].i != 1) {
                Err("X4", items.name, w, "SoundID", "sound " + Str(s) + " is not an effect (PlayType 1)");
            } else if ((*a)["Loop"].i == 0 && k != 0) {
                Err("X4", items.name, w, "SoundID", "looping sound " + Str(s) + " outside the touch slot can never stop");
            }
        }
        // S7 and X5
        const Ints& ani = r["AniID"].ints;
        if (r["AniID"].ok && ani.size() != 4) Err("S7", items.name, w, "AniID", Fmt("holds %zu slots, needs 4", ani.size()));
        CheckAniList(items, r, ani, "X5");
        // S8
        if (r["Lock"].ok && r["Lock"].i != 0 && r["Lock"].i != 1)
            Err("S8", items.name, w, "Lock", "must be 0 (locked) or 1 (free)");

        // X6: rows and their parameters.
        for (const Ints& row : ev) {
            bool known = false;
            int params = ItemRowParams(row[0], known);
            // Builds the row's text once for all messages, by a lambda called on the spot: the row
            // 60, 45, 0 becomes "row {60,45,0}".
            std::string rw = "row {" + [&] {
                std::string s;
                for (std::size_t k = 0; k < row.size(); ++k) s += (k ? "," : "") + Str(row[k]);
                return s;
            }() + "}";
            if (!known) {
                Err("X6", items.name, w, "HandleEvents", rw + ": " + Str(row[0]) + " is not an item row id");
                continue;
            }
            // Must stay ahead of the switch. Once the length is known to be right, the cases can
            // read row[1] to row[3] without testing the size.
            if (static_cast<int>(row.size()) != params + 1) {
                Err("X6", items.name, w, "HandleEvents", rw + Fmt(": needs %d parameters", params));
                continue;
            }
            auto needTarget = [&](int v) {
                if (v < 1 || v > 101 || (targets.loaded && !targets.Find(v)))
                    Err("X6", items.name, w, "HandleEvents", rw + ": target ClassID " + Str(v) + " does not exist");
            };
            // With zeroOk a 0 means "no item" and is accepted; of the rows below, 63 is the one
            // that allows it.
            auto needItem = [&](int v, bool zeroOk) {
                if (zeroOk && v == 0) return;
                if (v < 1 || v > 63 || !items.Find(v))
                    Err("X6", items.name, w, "HandleEvents", rw + ": item " + Str(v) + " does not exist");
            };
            auto needGame = [&](int v) {
                if (game.loaded && !isGame(v))
                    Err("X6", items.name, w, "HandleEvents", rw + ": game resource " + Str(v) + " does not exist");
            };
            switch (row[0]) {
                case 60: case 68: case 70: case 66:
                    needTarget(row[1]);
                    if (row[0] == 68) needGame(row[3]);
                    if ((row[0] == 60 || row[0] == 68) && row[2] != 0 && row[2] != 1)
                        Err("S8", items.name, w, "HandleEvents", rw + ": parameter 2 must be 0 (brush) or 1 (eraser)");
                    break;
                case 62: case 65: needItem(row[1], false); break;
                case 63: needItem(row[1], true); needGame(row[2]); break;
                case 73: needGame(row[1]); break;
                case 69: needItem(row[1], false); break;
                case 64:
                    // The parameter indexes this same item's icon list, with -1 for no variant,
                    // under the same rule as the default icon index above.
                    if (row[1] != -1 && (row[1] < 0 || row[1] >= static_cast<int>(iconIds.size())))
                        Err("X6", items.name, w, "HandleEvents", rw + ": variant index outside \"IconResID\"");
                    break;
                default: break;
            }
        }
        // X7: painted targets.
        for (int id : {60, 68, 70}) {
            for (const Ints* row : RowsOf(ev, id)) {
                // The rows come from the unfiltered list, so one that was reported above for its
                // length can turn up again here and has to be skipped.
                if (row->size() < 2) continue;
                const Row* t = targets.Find((*row)[1]);
                if (t && !HasRow((*t)["EventsParm"].rows, 20))
                    Err("X7", items.name, w, "HandleEvents",
                        Fmt("row %d names target %d, which has no board (row 20)", id, (*row)[1]));
                // Row 70 is exempt: it must name a target with a board like the other two, but may
                // also list that target as a trigger.
                if (id != 70 && Contains(target, (*row)[1]))
                    Warn("X7", items.name, w, "Target",
                         Fmt("painted target %d is also a trigger target of the item", (*row)[1]));
            }
        }
        // X8
        if (HasRow(ev, 59) && !(HasRow(ev, 61) || HasRow(ev, 62)))
            Err("X8", items.name, w, "HandleEvents", "row 59 without row 61 or 62: the sub-menu never opens");
        if (HasRow(ev, 59) && iconIds.empty())
            Err("X8", items.name, w, "IconResID", "row 59 with no variants");
        if (HasRow(ev, 62) && !HasRow(ev, 59)) Err("X8", items.name, w, "HandleEvents", "row 62 without row 59");
        if (HasRow(ev, 62) && (r64.empty() || r64[0]->size() < 2 || (*r64[0])[1] < 0))
            Err("X8", items.name, w, "HandleEvents", "row 62 without a row 64 naming a variant");
        if (HasRow(ev, 61) && target.empty())
            Err("X8", items.name, w, "Target", "row 61 with an empty target list: the variant has nowhere to show");
        // X9
        if (HasRow(ev, 4) && !(HasRow(ev, 10) || HasRow(ev, 8) || HasRow(ev, 9) || HasRow(ev, 57)))
            Err("X9", items.name, w, "HandleEvents", "row 4 without 10, 8, 9 or 57: nothing brings the item back");
        if (HasRow(ev, 6) && (ani.size() < 2 || ani[1] == 0))
            Err("X9", items.name, w, "HandleEvents", "row 6 without a play animation (slot 1)");
        if (HasRow(ev, 55) && !HasRow(ev, 4)) Err("X9", items.name, w, "HandleEvents", "row 55 without row 4");
        if (HasRow(ev, 71) && !HasRow(ev, 57)) Err("X9", items.name, w, "HandleEvents", "row 71 without row 57");
        // X10
        auto needFile = [&](int gid, const char* what) {
            // A board needs a picture file of its own, which is kind 0; kind 1 is a frame inside
            // an atlas. An unknown resource gives -1 and passes, being reported elsewhere.
            int k = gameKind(gid);
            if (k != -1 && k != 0)
                Err("X10", items.name, w, "HandleEvents",
                    Fmt("%s %d feeds a painting board and must be a picture file (kind 0)", what, gid));
        };
        for (const Ints* row : RowsOf(ev, 68)) if (row->size() == 4) needFile((*row)[3], "board graphics");
        for (const Ints* row : RowsOf(ev, 73)) if (row->size() == 2) needFile((*row)[1], "board graphics");
        if (HasRow(ev, 62)) {
            // For an item with row 62 the icons act as colour choices: entry 0 of the icon's map
            // ends up as a layer of a board. That is why two entries are required and why the
            // first one must be a picture file.
            for (int i : iconIds) {
                const Row* icon = icons.Find(i);
                if (!icon) continue;
                const Ints& m = (*icon)["Map"].ints;
                if (m.size() < 2) Err("S7", icons.name, icons.Where(*icon), "Map", "the icon of a row-62 item needs 2 entries");
                if (!m.empty() && gameKind(m[0]) != -1 && gameKind(m[0]) != 0)
                    Err("X10", icons.name, icons.Where(*icon), "Map",
                        Fmt("entry 0 (%d) becomes a board layer and must be a picture file (kind 0)", m[0]));
            }
        }
        // X12, X9 (bones)
        static const std::map<int, const char*> kSkinBones = {
            {24, "yanxianbi"}, {26, "yanyingshua"}, {30, "jiemaoshua1"}, {31, "jiemaoshua2"}, {32, "jiemaoshua3"}};
        // The first non-empty slot is enough to find the armature, because CheckAniList demands
        // that all slots of an item play on one.
        int firstAni = 0;
        for (int a : ani) {
            if (a) {
                firstAni = a;
                break;
            }
        }
        // Without any animation the bone cannot exist, which is an error here. When there is an
        // animation but its armature could not be read, nothing is said, since that fault is
        // reported with the animation table.
        auto needBone = [&](const char* bone, const char* id) {
            if (!firstAni) {
                Err(id, items.name, w, "AniID", Fmt("needs an armature with bone \"%s\"", bone));
                return;
            }
            if (const Armature* arm = ArmatureOf(firstAni)) {
                if (!arm->bones.count(bone))
                    Err(id, items.name, w, "AniID", Fmt("the item's armature has no bone \"%s\"", bone));
            }
        };
        auto skin = kSkinBones.find(type);
        if (skin != kSkinBones.end()) needBone(skin->second, "X12");
        if (HasRow(ev, 50)) needBone("Layer30", "X9");
        // X13
        if (HasRow(ev, 62) && !r64.empty() && r64[0]->size() > 1) {
            // Follows the default variant to its picture. With row {64,2} and icons {5,6,7} the
            // variant is icon 7, and entry 0 of its map must equal parameter 3 of each row 68 of
            // the item that row 62 names; otherwise the board starts with a picture other than the
            // one shown as chosen.
            int variant = (*r64[0])[1];
            const Row* changed = items.Find(RowsOf(ev, 62)[0]->at(1));
            const Row* icon = variant >= 0 && variant < static_cast<int>(iconIds.size()) ? icons.Find(iconIds[variant]) : nullptr;
            if (changed && icon && !(*icon)["Map"].ints.empty()) {
                for (const Ints* row : RowsOf((*changed)["HandleEvents"].rows, 68)) {
                    if (row->size() == 4 && (*row)[3] != (*icon)["Map"].ints[0])
                        Warn("X13", items.name, items.Where(*changed), "HandleEvents",
                             Fmt("row 68 starts with graphics %d, the chooser's default variant shows %d", (*row)[3],
                                 (*icon)["Map"].ints[0]));
                }
            }
        }
        auto r68 = RowsOf(ev, 68);
        auto r73 = RowsOf(ev, 73);
        // Compares the first row of each kind; further rows 73 may name other graphics. The size
        // tests matter because malformed rows are still in the list.
        if (!r68.empty() && !r73.empty() && r68[0]->size() == 4 && r73[0]->size() == 2 && (*r68[0])[3] != (*r73[0])[1])
            Warn("X13", items.name, w, "HandleEvents", "row 68's graphics differ from its first row 73");
        // X14
        if (HasRow(ev, 71) && type != 5 && type != 14 && type != 15)
            Err("X14", items.name, w, "HandleEvents", "row 71 on an item that no page preparation shows again");
    }
}

// ---- target rows --------------------------------------------------------------------------

void Checker::CheckTargets() {
    // The item, audio, resource and role tables are used in both directions here: a target's rows
    // must name things that exist, and some of those things must name the target back.
    const Table& targets = T("StaticMonster");
    const Table& items = T("StaticItem");
    const Table& audio = T("Audio");
    const Table& game = T("StaticGameRes");
    const Table& roles = T("StaticRole");

    for (const Row& r : targets.rows) {
        const std::string w = targets.Where(r);
        // The type is the ClassID minus 1. The animation, dress-up and bone rules below are
        // written in types, while ids inside rows are ClassIDs.
        const int type = r.id - 1;
        const Rows& ev = r["EventsParm"].rows;
        const Ints& ani = r["AniID"].ints;
        const std::vector<double>& hit = r["HitProcessParm"].reals;

        if (r["AniID"].ok && ani.size() != 4) Err("S7", targets.name, w, "AniID", Fmt("holds %zu slots, needs 4", ani.size()));
        if (r["SoundID"].ok && r["SoundID"].ints.size() != 2)
            Err("S7", targets.name, w, "SoundID", Fmt("holds %zu slots, needs 2", r["SoundID"].ints.size()));
        if (r["HitProcessParm"].ok && hit.size() < 2)
            Err("S7", targets.name, w, "HitProcessParm", "needs at least 2 values");

        // X15
        for (const Ints& row : ev) {
            bool known = false;
            int params = TargetRowParams(row[0], known);
            std::string rw = "row " + Str(row[0]);
            if (!known) {
                Err("X15", targets.name, w, "EventsParm", rw + " is not a target row id");
                continue;
            }
            if (row[0] >= 17 && row[0] <= 19)
                Warn("X15", targets.name, w, "EventsParm", rw + " is read only by operations nothing calls");
            // As with items, the switch below reads the parameters without a size test and depends
            // on this one.
            if (static_cast<int>(row.size()) != params + 1) {
                Err("X15", targets.name, w, "EventsParm", rw + Fmt(": needs %d parameters", params));
                continue;
            }
            auto needTarget = [&](int v) {
                if (v < 1 || v > 101 || !targets.Find(v))
                    Err("X15", targets.name, w, "EventsParm", rw + ": target ClassID " + Str(v) + " does not exist");
            };
            auto needGame = [&](int v) {
                if (game.loaded && !game.Find(v))
                    Err("X15", targets.name, w, "EventsParm", rw + ": game resource " + Str(v) + " does not exist");
            };
            switch (row[0]) {
                case 6: needTarget(row[1]); needGame(row[2]); break;
                case 15: case 16: case 24: needTarget(row[1]); break;
                case 12:
                    if (row[1] < 1 || row[1] > 63 || !items.Find(row[1]))
                        Err("X15", targets.name, w, "EventsParm", rw + ": item ClassID " + Str(row[1]) + " does not exist");
                    break;
                case 20:
                    if (row[1] < 0 || row[1] > 5) Err("X15", targets.name, w, "EventsParm", rw + ": board mode must be 0-5");
                    needGame(row[2]);
                    // 0 as the last parameter means that the board has no eraser, so only another
                    // value has to exist as a resource. The brush is required in any case.
                    if (row[3] != 0) needGame(row[3]);
                    for (int k : {2, 3}) {
                        const Row* g = game.Find(row[k]);
                        if (g && (*g)["TextureResType"].i != 0)
                            Err("X10", targets.name, w, "EventsParm",
                                Fmt("row 20: brush %d must be a picture file (kind 0)", row[k]));
                    }
                    break;
                case 23:
                    if (row[1] <= 0) Err("X15", targets.name, w, "EventsParm", rw + ": the delay must be positive");
                    break;
                default: break;
            }
        }
        // X16
        if (!hit.empty() && hit[0] < 0) Err("X16", targets.name, w, "HitProcessParm", "hits needed below 0");
        if (hit.size() > 1 && hit[1] != 0 && hit[1] != 1)
            Warn("X16", targets.name, w, "HitProcessParm", "element 1 other than 0 or 1: the hit never counts");
        if (hit.size() > 2) {
            // Starting with the target itself makes a return to it count as a loop. For 10 to 11
            // to 10, the second insert of 10 fails and ends the walk; without this set the loop
            // would not end.
            std::set<int> visited{r.id};
            int next = static_cast<int>(hit[2]);
            while (next) {
                const Row* t = targets.Find(next);
                if (!t) {
                    Err("X16", targets.name, w, "HitProcessParm", "chains to target " + Str(next) + ", which does not exist");
                    break;
                }
                // Tested at each link, so a chain of several targets is followed only as far as
                // the targets have row 8, and the first one without it is reported.
                if (!HasRow((*t)["EventsParm"].rows, 8)) {
                    Err("X16", targets.name, w, "HitProcessParm", "chains to target " + Str(next) + ", which has no row 8");
                    break;
                }
                if (!visited.insert(next).second) {
                    Err("X16", targets.name, w, "HitProcessParm", "the chain of hit stops loops");
                    break;
                }
                const auto& h = (*t)["HitProcessParm"].reals;
                // A list of two values ends the chain in the same way as a third value of 0. The
                // list holds real numbers, so the id is cut to an integer.
                next = h.size() > 2 ? static_cast<int>(h[2]) : 0;
            }
        }
        // X17
        int action = r["ActionProcessID"].i;
        std::size_t np = r["ActionProcessParm"].reals.size();
        if (action == 1 && np < 12) Err("X17", targets.name, w, "ActionProcessParm", "a straight motion needs 12 values");
        // The count is tested first, so that element 5, the lap time, is read only when it exists.
        // A lap time of 0 or less is refused together with a list that is too short.
        if (action == 2 && (np < 6 || r["ActionProcessParm"].reals[5] <= 0))
            Err("X17", targets.name, w, "ActionProcessParm", "a circle needs 6 values and a lap time above 0");
        // Any other action id means no motion, so leftover values do no harm and give a warning
        // instead of an error.
        if (action != 1 && action != 2 && np)
            Warn("X17", targets.name, w, "ActionProcessParm", "values for a target that does not move");
        // X18, X19
        CheckAniList(targets, r, ani, "X18");
        for (int s : r["SoundID"].ints) {
            if (s == -1) continue;
            const Row* a = audio.Find(s);
            if (!a || (*a)["PlayType"].i != 1 || (*a)["Loop"].i != 1)
                Err("X19", targets.name, w, "SoundID", "sound " + Str(s) + " is not a one-shot effect of the audio table");
        }
        // Treats a slot beyond the end of the list like an empty one, so the rules below stay
        // valid for a list of the wrong length.
        auto hasAni = [&](int slot) { return static_cast<int>(ani.size()) > slot && ani[slot] != 0; };
        // X20
        if (!hit.empty() && hit[0] >= 2 && !hasAni(3) && !HasRow(ev, 7))
            Err("X20", targets.name, w, "AniID", "needs more than one hit but has no hit animation and no row 7");
        // X21
        if (HasRow(ev, 20)) {
            if (!HasRow(ev, 11)) Err("X21", targets.name, w, "EventsParm", "a painted target needs row 11");
            if (!HasRow(ev, 26)) Err("X21", targets.name, w, "EventsParm", "a painted target needs a pass area (row 26)");
            if (HasRow(ev, 12) || HasRow(ev, 13))
                Err("X21", targets.name, w, "EventsParm", "a painted target must not wait to appear (rows 12, 13)");
        }
        // X22
        if ((HasRow(ev, 12) || HasRow(ev, 13)) && hasAni(1))
            Err("X22", targets.name, w, "AniID", "a target waiting to appear must have no idle animation");
        // X23
        for (const Ints* row : RowsOf(ev, 12)) {
            // The link must exist on both sides. When the target's row 12 names item 11, the
            // "Target" list of item 11 has to contain this target's ClassID.
            const Row* item = row->size() > 1 ? items.Find((*row)[1]) : nullptr;
            if (item && !Contains((*item)["Target"].ints, r.id))
                Err("X23", targets.name, w, "EventsParm",
                    Fmt("row 12 names item %d, whose \"Target\" list lacks this target", (*row)[1]));
        }
        // Rows 15 and 16 name another target that must answer with row 13 or 14 respectively; the
        // pairs are checked from the naming side only.
        for (int id : {15, 16}) {
            for (const Ints* row : RowsOf(ev, id)) {
                const Row* t = row->size() > 1 ? targets.Find((*row)[1]) : nullptr;
                if (t && !HasRow((*t)["EventsParm"].rows, id == 15 ? 13 : 14))
                    Err("X23", targets.name, w, "EventsParm",
                        Fmt("row %d names target %d, which has no row %d", id, (*row)[1], id == 15 ? 13 : 14));
            }
        }
        // X24
        for (const Ints* row : RowsOf(ev, 24)) {
            if (row->size() < 2) continue;
            if ((*row)[1] == r.id) Err("X24", targets.name, w, "EventsParm", "row 24 copies the target itself");
            else if ((*row)[1] < 78 || (*row)[1] > 88)
                Err("X24", targets.name, w, "EventsParm", "row 24 must name a makeover target (78-88)");
        }
        // Written in types: from type 88, which is ClassID 89, each target needs row 24, with
        // types 89 and 93 excepted. The rows checked just above name ClassIDs, so the 88 there is
        // a different target from the 88 here.
        if (type >= 88 && type != 89 && type != 93 && !HasRow(ev, 24))
            Err("X24", targets.name, w, "EventsParm", "a dress-up target needs row 24 to copy its makeover look");
        // X25
        if (type >= 51 && type <= 65) {
            int first = 0;
            for (int a : ani) {
                if (a) {
                    first = a;
                    break;
                }
            }
            // Picks the bone and the entry of a role's "Res" list by type: 51 to 57 use "Layer6"
            // with entry 2, 58 to 64 "Layer12" with entry 3, and 65 "Layer4" with entry 5. Both
            // lines must keep the same boundaries.
            const char* bone = type <= 57 ? "Layer6" : type <= 64 ? "Layer12" : "Layer4";
            int resIndex = type <= 57 ? 2 : type <= 64 ? 3 : 5;
            if (!first) {
                Err("X25", targets.name, w, "AniID", "targets 51-65 need an armature");
            } else if (const Armature* arm = ArmatureOf(first)) {
                auto bd = arm->displays.find(bone);
                if (bd == arm->displays.end()) {
                    Err("X25", targets.name, w, "AniID", Fmt("the armature has no bone \"%s\"", bone));
                } else {
                    // The display is looked up by the role's resource name, so the bone needs one
                    // for each role in the table. A role with too short a list is skipped, because
                    // CheckOthers reports its length.
                    for (const Row& role : roles.rows) {
                        const Ints& res = role["Res"].ints;
                        if (static_cast<int>(res.size()) <= resIndex) continue;
                        const Row* g = game.Find(res[resIndex]);
                        if (g && std::find(bd->second.begin(), bd->second.end(), (*g)["Res"].s) == bd->second.end())
                            Err("X25", targets.name, w, "AniID",
                                Fmt("bone \"%s\" has no display \"%s\"", bone, (*g)["Res"].s.c_str()));
                    }
                }
            }
        }
        // X27
        for (const Row& item : items.rows) {
            // Searches all items for a row 66 that names this target, since the blocking is
            // recorded on the item and not on the target.
            for (const Ints* row : RowsOf(item["HandleEvents"].rows, 66)) {
                if (row->size() > 1 && (*row)[1] == r.id && !HasRow(ev, 23))
                    Warn("X27", targets.name, w, "EventsParm",
                         Fmt("blocks item %d without row 23: review that its own step removes it", item.id));
            }
        }
    }
    // X26
    for (const Row& item : items.rows) {
        const Rows& ev = item["HandleEvents"].rows;
        if (!HasRow(ev, 61)) continue;
        auto r64 = RowsOf(ev, 64);
        // The item starts without a variant when it has no row 64, a row 64 without its parameter,
        // or -1 there. In those cases its targets may be left bare, and the loop below requires
        // row 11 of them.
        bool mayBeBare = r64.empty() || r64[0]->size() < 2 || (*r64[0])[1] == -1;
        if (!mayBeBare) continue;
        for (int t : item["Target"].ints) {
            const Row* tr = targets.Find(t);
            if (tr && !HasRow((*tr)["EventsParm"].rows, 11))
                Err("X26", targets.name, targets.Where(*tr), "EventsParm",
                    Fmt("may wear no variant of item %d, so it needs row 11", item.id));
        }
    }
}

// ---- the other tables ---------------------------------------------------------------------

void Checker::CheckOthers() {
    const Table& roles = T("StaticRole");
    const Table& game = T("StaticGameRes");
    const Table& icons = T("StaticIconRes");
    const Table& unlock = T("Unlock");
    const Table& audio = T("Audio");
    const Table& particles = T("Particle");
    const Table& anis = T("Ani");

    for (const Row& r : roles.rows) {
        const Ints& res = r["Res"].ints;
        if (r["Res"].ok && res.size() != 6) Err("S7", roles.name, roles.Where(r), "Res", Fmt("holds %zu ids, needs 6", res.size()));
        if (r["Lock"].ok && r["Lock"].i != 0 && r["Lock"].i != 1) Err("S8", roles.name, roles.Where(r), "Lock", "must be 0 or 1");
        // Entries 0, 1 and 4 must be picture files. The other three, 2, 3 and 5, are the ones
        // CheckTargets uses as display names on a bone, so their kind is left open.
        for (std::size_t k = 0; k < res.size(); ++k) {
            const Row* g = game.Find(res[k]);
            if (!g) {
                if (game.loaded) Err("X28", roles.name, roles.Where(r), "Res", "game resource " + Str(res[k]) + " does not exist");
                continue;
            }
            if ((k == 0 || k == 1 || k == 4) && (*g)["TextureResType"].i != 0)
                Err("X28", roles.name, roles.Where(r), "Res", Fmt("entry %zu (%d) must be a picture file (kind 0)", k, res[k]));
        }
    }
    for (const Row& r : icons.rows) {
        const std::string w = icons.Where(r);
        if (r.id < 1 || r.id > 169) Err("R7", icons.name, w, "ID", "icon ids run from 1 to 169 only");
        const Ints& m = r["Map"].ints;
        if (r["Map"].ok && m.empty()) Err("S7", icons.name, w, "Map", "needs at least 1 entry");
        // One entry is enough to be valid and gives a warning; an empty map was reported as an
        // error just above and is not reported twice.
        if (m.size() != 2 && !m.empty()) Warn("S7", icons.name, w, "Map", Fmt("holds %zu entries (the pack uses 2)", m.size()));
        for (int g : m) {
            if (game.loaded && !game.Find(g)) Err("X29", icons.name, w, "Map", "game resource " + Str(g) + " does not exist");
        }
        if (r["UnlockID"].ok && unlock.loaded && !unlock.Find(r["UnlockID"].i))
            Err("X29", icons.name, w, "UnlockID", "rule " + Str(r["UnlockID"].i) + " does not exist");
        RequireFrame(r["Res"].s, icons.name, w, "Res");
    }
    // Icons 98 to 107 are paired with 160 to 169, which lie 62 higher. Both of a pair must use the
    // same unlock rule; a pair with a missing icon is left to the check for missing rows.
    for (int id = 98; id <= 107; ++id) {
        const Row* a = icons.Find(id);
        const Row* b = icons.Find(id + 62);
        if (a && b && (*a)["UnlockID"].i != (*b)["UnlockID"].i)
            Warn("X29", icons.name, icons.Where(*a), "UnlockID", Fmt("differs from its partner %d", id + 62));
    }
    for (const Row& r : game.rows) {
        int kind = r["TextureResType"].i;
        if (r["TextureResType"].ok && kind != 0 && kind != 1) {
            // With an unknown kind there is no telling whether the name is a file or a frame, so
            // the lookup is skipped.
            Err("S8", game.name, game.Where(r), "TextureResType", "must be 0 (file) or 1 (frame)");
            continue;
        }
        if (kind == 0) RequireFile(r["Res"].s, "picture", game.name, game.Where(r), "Res");
        else RequireFrame(r["Res"].s, game.name, game.Where(r), "Res");
    }
    for (const Row& r : unlock.rows) {
        const std::string w = unlock.Where(r);
        if (r["WeightConsume"].i <= 0) Err("X31", unlock.name, w, "WeightConsume", "must be above 0: the weight never moves");
        // For a minimum of 0 and a maximum of 100, a trigger of 50 passes and 120 fails, since the
        // weight is meant to stay between the two. Either limit is itself allowed.
        if (!(r["WeightMin"].i <= r["TriggerWeight"].i && r["TriggerWeight"].i <= r["WeightMax"].i))
            Err("X31", unlock.name, w, "TriggerWeight", "needs WeightMin <= TriggerWeight <= WeightMax");
    }
    for (const Row& r : audio.rows) {
        const std::string w = audio.Where(r);
        int type = r["PlayType"].i, loop = r["Loop"].i;
        if (r["PlayType"].ok && type != 0 && type != 1) Err("S8", audio.name, w, "PlayType", "must be 0 (music) or 1 (effect)");
        if (r["Loop"].ok && loop != 0 && loop != 1) Err("S8", audio.name, w, "Loop", "must be 0 (loops) or 1 (once)");
        bool music = r.id >= 8 && r.id <= 15;
        // The music ids 8 to 15 lie inside the first range, so the rule for effects below has to
        // exclude them; without that, correct music rows would be reported.
        bool codeNamed = (r.id >= 1 && r.id <= 20) || (r.id >= 200 && r.id <= 217);
        if (music && type != 0) Err("X32", audio.name, w, "PlayType", "music must have PlayType 0");
        if (codeNamed && !music && (type != 1 || loop != 1))
            Err("X32", audio.name, w, "Loop", "a sound that code plays must be a one-shot effect (PlayType 1, Loop 1)");
        // The table gives the bare name: "coin" is looked for as "sound/android/coin.ogg".
        RequireFile("sound/android/" + r["File"].s + ".ogg", "sound", audio.name, w, "File");
    }
    std::map<std::string, int> names;
    for (const Row& r : particles.rows) {
        const std::string& n = r["Name"].s;
        if (names.count(n)) Err("X33", particles.name, particles.Where(r), "Name", "repeats the name of row " + Str(names[n]));
        // Replaces the earlier id, so a third row with the same name is reported as repeating the
        // second.
        names[n] = r.id;
        const std::string& file = r["ResFilePath"].s;
        if (!RequireFile(file, "particle", particles.name, particles.Where(r), "ResFilePath")) continue;
        engine::PlistValue plist;
        if (!LoadPlist(file, plist)) continue;
        // "duration" (-1 is forever) and the texture, named beside the file unless embedded.
        const engine::PlistValue* d = plist.find("duration");
        bool found = d && d->isNumber();
        double duration = found ? d->asReal() : 0;
        const engine::PlistValue* embedded = plist.find("textureImageData");
        const engine::PlistValue* texture = plist.find("textureFileName");
        bool hasEmbedded = embedded && (embedded->type() == engine::PlistValue::Type::Data ? !embedded->asData().empty()
                                                                                          : embedded->isString() && !embedded->asString().empty());
        if (!hasEmbedded) {
            // The texture is named relative to the plist: "ani/fx/star.plist" with "star.png"
            // needs "ani/fx/star.png". A plist without a folder gets no leading slash, which would
            // make a different path.
            std::string dir = fs::path(file).parent_path().string();
            if (!texture || !texture->isString() || texture->asString().empty())
                Err("F1", file, "", "textureFileName", "names no texture and embeds none");
            else
                RequireFile((dir.empty() ? "" : dir + "/") + texture->asString(), "particle", file, "", "textureFileName");
        }
        // A negative duration means that the effect runs for ever. Rows 3 and 4 must end by
        // themselves, so this is an error, while rows 1 and 2 that do end give only a warning.
        if ((r.id == 3 || r.id == 4) && found && duration < 0)
            Err("X33", particles.name, particles.Where(r), "ResFilePath", "the unlock effects must be finite bursts");
        if ((r.id == 1 || r.id == 2) && found && duration >= 0)
            Warn("X33", particles.name, particles.Where(r), "ResFilePath", "a finite effect where one that lasts is expected");
    }
    // X34 and M1
    const std::pair<int, int> kShared[] = {{19, 4}, {8, 7}, {9, 7}};
    // The first animation of each pair must share file and armature name with the second. A pair
    // with a missing row is skipped, as Run already demands these rows.
    for (const auto& p : kShared) {
        const Row* a = anis.Find(p.first);
        const Row* b = anis.Find(p.second);
        if (a && b && ((*a)["AniFilePath"].s != (*b)["AniFilePath"].s || (*a)["AniFileName"].s != (*b)["AniFileName"].s))
            Err("X34", anis.name, anis.Where(*a), "AniFilePath",
                Fmt("must play on the armature of row %d (same file and armature name)", p.second));
    }
    // This is the place where a missing armature file, an armature not in its file and a movement
    // not in its armature are reported. ArmatureOf and the media checks rely on it when they stay
    // silent.
    for (const Row& r : anis.rows) {
        const std::string& file = r["AniFilePath"].s;
        if (!RequireFile(file, "armature", anis.name, anis.Where(r), "AniFilePath")) continue;
        const ArmatureFile* f = LoadArmature(file);
        if (!f) continue;
        auto it = f->armatures.find(r["AniFileName"].s);
        if (it == f->armatures.end()) {
            Err("M1", file, "", "", "defines no armature \"" + r["AniFileName"].s + "\" (" + anis.Where(r) + ")");
            continue;
        }
        if (!it->second.Find(r["AniName"].s))
            Err("M1", file, "armature " + r["AniFileName"].s, "", "has no movement \"" + r["AniName"].s + "\" (" + anis.Where(r) + ")");
    }
}

// ---- media --------------------------------------------------------------------------------

// The engine's own reader: what it drops with a log line (a value of the wrong
// type, an event past its movement) is reported as a warning on the file.
template <typename Parse>
bool Checker::WithEngineLog(const std::string& file, Parse parse) {
    std::vector<std::string> lines;
    // The sink captures the local list by reference, so it must be taken out again before this
    // function returns; it is replaced as soon as the parse is over.
    engine::LogSink previous = engine::setLogSink([&](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    bool ok = parse();
    engine::setLogSink(previous);
    // Written only after the former sink is back, and whatever the result: a file can parse and
    // still have parts that the engine dropped.
    for (const std::string& l : lines) Warn("F2", file, "", "", "the engine's reader says: " + l);
    return ok;
}

const ArmatureFile* Checker::LoadArmature(const std::string& path) {
    auto it = armatures_.find(path);
    // A file that failed before gives null again without a second reading or finding, however many
    // animations name it.
    if (it != armatures_.end()) return it->second->parsed ? it->second.get() : nullptr;
    auto file = std::make_unique<ArmatureFile>();
    ArmatureFile* out = file.get();
    // Stored before the file is read, so that each early return below leaves a remembered failure.
    // The raw pointer taken above stays valid, because moving the owner does not move the object.
    armatures_[path] = std::move(file);
    std::string text;
    std::string full = Resolve(path);
    // Silent on purpose for the findings: CheckOthers asks for the same path through RequireFile
    // and reports it there, with the row that names it.
    if (full.empty() || !ReadFile(full, text)) return nullptr;
    engine::ArmatureFileData data;
    if (!WithEngineLog(path, [&] { return engine::parseArmatureFile(text, path, data); })) {
        Err("F2", path, "", "", "is not an armature file");
        return nullptr;
    }
    out->atlases = data.atlases;
    for (const auto& a : data.armatures) {
        if (!a) continue;
        Armature arm;
        for (const engine::BoneData& b : a->bones) {
            arm.bones.insert(b.name);
            // The reference creates the entry even for a bone with no displays, which the bone
            // checks in CheckTargets depend on.
            auto& list = arm.displays[b.name];
            for (const engine::DisplayData& d : b.displays) {
                list.push_back(d.name);
                if (d.kind == engine::DisplayData::Kind::Frame && !d.name.empty()) arm.frameDisplays.push_back(d.name);
            }
        }
        for (const engine::MovementData& m : a->movements) {
            Movement mv;
            mv.name = m.name;
            mv.frames = m.frames;
            mv.loop = m.loop;
            for (const engine::FrameEventData& e : m.events) mv.events.push_back({e.frame, e.name});
            arm.movements.push_back(mv);
        }
        out->armatures[a->name] = arm;
    }
    // Set last, once the contents are complete; up to here the entry counts as failed.
    out->parsed = true;
    return out;
}

// Needs a dictionary at the root, not just a plist that parses. Both callers ask RequireFile
// first, so a failure here concerns the contents.
bool Checker::LoadPlist(const std::string& name, engine::PlistValue& out) {
    std::string text;
    std::string error;
    if (!ReadFile(Resolve(name), text) || !engine::parsePlist(text, out, &error) || !out.isDict()) {
        Err("F2", name, "", "", "does not parse as a plist" + (error.empty() ? std::string() : " (" + error + ")"));
        return false;
    }
    return true;
}

void Checker::LoadAtlases() {
    static const char* const kAtlases[] = {"ani/MonsterAnimation/monster_ani.plist", "ani/ItemAnimation/item_ani.plist",
                                           "ani/ItemAnimation/game_ani.plist", "ui/ui_part_0.plist",
                                           "ui/ui_part_1.plist", "ui/ui_part_2.plist"};
    std::vector<std::string> all(std::begin(kAtlases), std::end(kAtlases));
    // The atlases named by armatures join the fixed ones, so the armature files must be loaded
    // before this runs.
    for (auto& entry : armatures_) {
        if (entry.second->parsed) all.insert(all.end(), entry.second->atlases.begin(), entry.second->atlases.end());
    }
    // Sorting and removing repeats makes each atlas be read once. An atlas read twice would list
    // its frames twice, and the check at the end would report them all as lying in two atlases.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    atlasesComplete_ = true;
    for (const std::string& atlas : all) {
        if (!RequireFile(atlas, "atlas", "atlas list", "", "")) {
            // One atlas that cannot be read makes the frame index incomplete, and RequireFrame may
            // then soften its findings; the others are still read.
            atlasesComplete_ = false;
            continue;
        }
        engine::PlistValue plist;
        if (!LoadPlist(atlas, plist)) {
            atlasesComplete_ = false;
            continue;
        }
        if (const engine::PlistValue* frames = plist.find("frames")) {
            for (const auto& entry : frames->entries()) {
                frames_[entry.first].push_back(atlas);
                // "{{x,y},{w,h}}" (format 2 "frame", format 3 "textureRect")
                const engine::PlistValue* r = entry.second.find("frame");
                if (!r) r = entry.second.find("textureRect");
                // For "{{2,4},{100,50}}" the width is 100 and the height 50. A size is kept only
                // when all four numbers are read, so a frame in another notation exists in the
                // index but has no size.
                float x = 0, y = 0, w = 0, h = 0;
                if (r && r->isString() && std::sscanf(r->asString().c_str(), "{{%f,%f},{%f,%f}}", &x, &y, &w, &h) == 4)
                    frameSizes_[entry.first] = {w, h};
            }
        }
        const engine::PlistValue* meta = plist.find("metadata");
        const engine::PlistValue* texture = meta ? meta->find("textureFileName") : nullptr;
        if (texture && texture->isString()) {
            std::string dir = fs::path(atlas).parent_path().string();
            RequireFile((dir.empty() ? "" : dir + "/") + texture->asString(), "atlas", atlas, "metadata",
                        "textureFileName");
        }
    }
    for (const auto& f : frames_) {
        // The atlases are in sorted order, so the finding falls on the second by name and quotes
        // the first, whatever order the files were named in.
        if (f.second.size() > 1)
            Err("F4", f.second[1], "frame", f.first, Fmt("also in \"%s\": a frame name must be in one atlas", f.second[0].c_str()));
    }
}

void Checker::RequireFrame(const std::string& frame, const std::string& file, const std::string& where,
                           const std::string& key) {
    if (frames_.count(frame)) return;
    // A missing frame is pending only when some atlas could not be read and frames or atlases are
    // listed as pending. When all atlases were read, the frame is truly absent and is an error
    // regardless of the option.
    Severity s = (!atlasesComplete_ && opt_.pending.count("frame")) || (!atlasesComplete_ && opt_.pending.count("atlas"))
                     ? Severity::Pending
                     : Severity::Error;
    Add(s, "F4", file, where, key, "frame \"" + frame + "\" is in no loaded atlas");
}

void Checker::CheckMedia() {
    const Table& targets = T("StaticMonster");
    const Table& items = T("StaticItem");
    // Returns the armature and sets the movement, either of which can be null. Callers skip a slot
    // without a movement, since the cause is reported with the animation table.
    auto slotMovement = [&](int aniId, const Movement*& mv) -> const Armature* {
        mv = nullptr;
        const Row* a = T("Ani").Find(aniId);
        const Armature* arm = a ? ArmatureOf(aniId) : nullptr;
        if (arm) mv = arm->Find((*a)["AniName"].s);
        return arm;
    };
    for (const Row& r : targets.rows) {
        const Ints& ani = r["AniID"].ints;
        const Rows& ev = r["EventsParm"].rows;
        const auto& hit = r["HitProcessParm"].reals;
        int hits = hit.empty() ? 0 : static_cast<int>(hit[0]);
        std::vector<int> lengths;
        bool hasEach = false;
        for (std::size_t slot = 0; slot < ani.size() && slot < 4; ++slot) {
            if (!ani[slot]) continue;
            const Movement* mv = nullptr;
            if (!slotMovement(ani[slot], mv) || !mv) continue;
            // Collects only the lengths of slots that could be resolved, so a broken animation is
            // not also reported as a difference in length.
            lengths.push_back(mv->frames);
            int each = 0, end = 0, trig = 0;
            bool endLast = false;
            for (const auto& e : mv->events) {
                if (e.second == "monster_hit_each") {
                    ++each;
                    // Takes back the mark when a further hit event follows the end event, so that
                    // at the finish endLast means that no "monster_hit_each" comes after the last
                    // "monster_hit_end".
                    if (end) endLast = false;
                }
                if (e.second == "monster_hit_end") ++end, endLast = true;
                if (e.second == "monster_trigger_end") ++trig;
            }
            std::string where = targets.Where(r) + Fmt(" slot %zu", slot);
            if (each) hasEach = true;
            if (slot == 3) {
                // For a target that needs 3 hits, slot 3 must carry two "monster_hit_each" and
                // then one "monster_hit_end". For 0 or 1 hits the count of the first is 0, which
                // max() ensures instead of -1.
                if (each != std::max(hits - 1, 0) || end != 1 || !endLast || mv->loop)
                    Err("M2", targets.name, where, "AniID",
                        Fmt("hit movement \"%s\" needs %d \"monster_hit_each\" then one \"monster_hit_end\", not looping",
                            mv->name.c_str(), std::max(hits - 1, 0)));
            } else if (slot == 0) {
                // The last event is examined on its own, so other events may come before
                // "monster_trigger_end" but none after it. The test for an empty list must stay
                // ahead of back().
                if (trig < 1 || mv->loop || mv->events.empty() || mv->events.back().second != "monster_trigger_end")
                    Err("M2", targets.name, where, "AniID",
                        "appear movement \"" + mv->name + "\" must end with \"monster_trigger_end\" and not loop");
            } else {
                if (each || end || trig || !mv->loop)
                    Err("M2", targets.name, where, "AniID",
                        "idle and action movement \"" + mv->name + "\" must loop and carry no hit or trigger-end events");
            }
        }
        if (hasEach && ani.size() > 1 && ani[1] && !HasRow(ev, 8))
            Err("M2", targets.name, targets.Where(r), "AniID", "a target with \"monster_hit_each\" has no idle animation unless row 8");
        // adjacent_find with not_equal_to finds the first two neighbours that differ: {20,20,20}
        // passes and {20,20,18} fails. A change of slot on such a target turns the frame of one
        // movement into a frame of the next by the frame count, which works only when the counts
        // agree.
        if (HasRow(ev, 8) && lengths.size() > 1 &&
            std::adjacent_find(lengths.begin(), lengths.end(), std::not_equal_to<int>()) != lengths.end())
            Err("M3", targets.name, targets.Where(r), "AniID", "the movements of a row-8 target need equal frame counts");
    }
    for (const Row& r : items.rows) {
        const Ints& ani = r["AniID"].ints;
        // Starts at 1 because slot 0, the touch slot, may loop; the other three must come to an
        // end.
        for (std::size_t slot = 1; slot < ani.size() && slot < 4; ++slot) {
            if (!ani[slot]) continue;
            const Movement* mv = nullptr;
            if (slotMovement(ani[slot], mv) && mv && mv->loop)
                Err("M4", items.name, items.Where(r) + Fmt(" slot %zu", slot), "AniID",
                    "play, trigger and release movements must not loop (\"" + mv->name + "\")");
        }
    }
    // Frames the armatures show.
    for (auto& entry : armatures_) {
        if (!entry.second->parsed) continue;
        for (const auto& arm : entry.second->armatures) {
            for (const std::string& frame : arm.second.frameDisplays) RequireFrame(frame, entry.first, "armature " + arm.first, "displays");
        }
    }
}

void Checker::CheckFiles() {
    for (const Row& r : T("StaticUIBackground").rows)
        RequireFile(r["BackgroundFlie"].s, "background", T("StaticUIBackground").name, T("StaticUIBackground").Where(r),
                    "BackgroundFlie");
    static const char* const kShaders[] = {
        "Shaders/Sprite.vsh", "Shaders/SpriteGrey.fsh", "Shaders/TextureMoveBrightness.fsh", "Shaders/SpriteBlur.fsh",
        "Shaders/SpriteOutLine.fsh", "Shaders/SpriteNoisy.fsh", "Shaders/SpriteSepia.fsh", "Shaders/SpriteBloom.fsh",
        "Shaders/SpriteLensFlare.fsh"};
    for (const char* s : kShaders) RequireFile(s, "shader", "fixed paths", "", "");
    // Each of the five modes has a vertex and a fragment shader, which makes ten files such as
    // "Shaders/GraphicsBoard_Color.vsh".
    for (const char* mode : {"Color", "ColorWithPalette", "ColorWithStencil", "Stencil", "EraserWithPalette"}) {
        for (const char* ext : {".vsh", ".fsh"})
            RequireFile(std::string("Shaders/GraphicsBoard_") + mode + ext, "shader", "fixed paths", "", "");
    }
    RequireFile("snapshot/logo.png", "picture", "fixed paths", "", "");
    static const char* const kMiniSounds[] = {"catmiaomiao", "coin1", "coin2", "decreasetime", "increasetime", "escape",
                                              "hit1", "hit2", "hit3", "hit4", "hitmouse", "rope", "button", "321", "go",
                                              "damage", "junk", "catbg", "fishbg", "mousebg", "gamewin", "gameover"};
    for (const char* s : kMiniSounds) RequireFile(std::string("Minigames/Sound/") + s + ".ogg", "minigame", "fixed paths", "", "");
    static const char* const kMiniFiles[] = {
        "Minigames/FindCat/FindCatAni.plist", "Minigames/HitMouse/hitmouse.plist", "Minigames/Fishing/Fishing.plist",
        "Minigames/FindCat/FindCatAni.json", "Minigames/HitMouse/HitMouseAni.json",
        "Minigames/HitMouse/effect_dalaoshu_bao_add.plist", "Minigames/HitMouse/effect_dalaoshu_star.plist",
        "Minigames/Fishing/effect_diaoyu_paopao.plist", "Minigames/HitMouse/mini_game_hitmouse.png",
        "Minigames/FindCat/mini_game_findcat.png", "Minigames/Fishing/mini_game_fishingt.png",
        "Minigames/HitMouse/ui_name_hitmouse.png", "Minigames/FindCat/ui_name_findcat.png",
        "Minigames/Fishing/ui_name_fishing.png", "Minigames/HitMouse/mini_preview_hitmouse.png",
        "Minigames/FindCat/mini_preview_findcat.png", "Minigames/Fishing/mini_preview_fishing.png",
        "Minigames/Common/ui_minigame_floor_stars.png", "Minigames/Common/countdown_03.png",
        "Minigames/Common/countdown_02.png", "Minigames/Common/countdown_01.png", "Minigames/Common/countdown_go.png",
        "Minigames/Common/mini_ui_info_time.png", "Minigames/Fishing/fishrope.png", "Minigames/Common/num_atlas.png"};
    for (const char* f : kMiniFiles) RequireFile(f, "minigame", "fixed paths", "", "");

    // F7 over the data folder: every file there is named by the configuration.
    std::error_code ec;
    fs::path data = fs::path(opt_.root) / "data";
    // Compares the files directly in the folder, without descending, with the names collected so
    // far. This is why the function runs last: a table or layout asked for later would be reported
    // as unused. A name counts with or without the "data/" prefix.
    if (fs::is_directory(data, ec)) {
        for (const auto& e : fs::directory_iterator(data, ec)) {
            std::string n = e.path().filename().string();
            if (e.is_regular_file() && !named_.count(n) && !named_.count("data/" + n))
                Warn("F7", "data/" + n, "", "", "nothing names this file");
        }
    }
}

// Layout files: named by the layout table and at the mini-games' fixed paths.
void Checker::CheckLayoutFiles() {
    // Gathers what the layout check needs from the tables, so that it does not depend on the types
    // of this file.
    LayoutFacts facts;
    const Table& ui = T("StaticUI");
    facts.tableName = ui.name;
    for (const Row& r : ui.rows) facts.files[r.id] = {r["File"].s, ui.Where(r)};
    for (const Row& r : T("StaticMonster").rows) {
        // The facts are keyed by type, counting from 0. Row 24 names a ClassID, so its parameter
        // is reduced by 1 as well: a row {24,79} on ClassID 89 records that type 88 copies type
        // 78.
        int type = r.id - 1;
        for (const Ints& row : r["EventsParm"].rows) {
            if (row[0] == 20 && row.size() > 1) facts.boardMode[type] = row[1];
            if (row[0] == 26 && row.size() > 2) facts.passAreas[type].push_back({row[1], row[2]});
            if (row[0] == 24 && row.size() > 1) facts.copyOf[type] = row[1] - 1;
        }
    }
    // The callbacks hold this checker's address and are used during the call below. Through them
    // the layout check adds to the same findings and the same set of named files.
    LayoutEnv env;
    env.resolve = [this](const std::string& n) { return Resolve(n); };
    env.requireFile = [this](const std::string& n, const std::string& kind, const std::string& from, const std::string& where,
                             const std::string& key) { return RequireFile(n, kind, from, where, key); };
    env.requireFrame = [this](const std::string& f, const std::string& from, const std::string& where,
                              const std::string& key) { RequireFrame(f, from, where, key); };
    // Returns false and leaves both values alone when the size is not known; the frame itself may
    // still exist in an atlas.
    env.frameSize = [this](const std::string& f, float& w, float& h) {
        auto it = frameSizes_.find(f);
        if (it == frameSizes_.end()) return false;
        w = it->second.first;
        h = it->second.second;
        return true;
    };
    env.add = [this](Severity s, const char* id, const std::string& file, const std::string& where, const std::string& key,
                     const std::string& what) { Add(s, id, file, where, key, what); };
    CheckLayouts(facts, env);
}

Report Checker::Run() {
    CheckConfig();
    // The first column of each schema is the identity. The keys must be spelled as in the data
    // files, so "BackgroundFlie" and "DefalutIconIndex" have to stay as they are, here and where
    // the checks read them.
    const std::vector<std::pair<const char*, std::vector<ColumnDef>>> kSchemas = {
        {"StaticUI", {{"ID", Col::Int}, {"Name", Col::Str}, {"File", Col::Str}}},
        {"StaticUIBackground", {{"ID", Col::Int}, {"Name", Col::Str}, {"BackgroundFlie", Col::Str}}},
        {"StaticRole", {{"ID", Col::Int}, {"Name", Col::Str}, {"Lock", Col::Int}, {"Res", Col::IntList}}},
        {"StaticItem",
         {{"ClassID", Col::Int}, {"Name", Col::Str}, {"Target", Col::IntList}, {"Lock", Col::Int},
          {"ConfigPos", Col::Point}, {"Trigger", Col::Rect}, {"MoveRange", Col::Rect}, {"MenuIcon", Col::Str},
          {"IconResID", Col::IntList}, {"SoundID", Col::IntList}, {"AniID", Col::IntList}, {"RoleAniType", Col::Int},
          {"HitProcessID", Col::Int}, {"HitProcessParm", Col::RealList}, {"HandleEvents", Col::Rows},
          {"DefalutIconIndex", Col::Int}}},
        {"StaticMonster",
         {{"ClassID", Col::Int}, {"Name", Col::Str}, {"ActionProcessID", Col::Int}, {"ActionProcessParm", Col::RealList},
          {"HitProcessParm", Col::RealList}, {"AniID", Col::IntList}, {"EventsParm", Col::Rows},
          {"SoundID", Col::IntList}}},
        {"Ani", {{"AniID", Col::Int}, {"Name", Col::Str}, {"AniFilePath", Col::Str}, {"AniFileName", Col::Str},
                 {"AniName", Col::Str}}},
        {"Audio", {{"ID", Col::Int}, {"Name", Col::Str}, {"File", Col::Str}, {"PlayType", Col::Int}, {"Loop", Col::Int}}},
        {"Particle", {{"ID", Col::Int}, {"Name", Col::Str}, {"ResFilePath", Col::Str}}},
        {"StaticIconRes",
         {{"ID", Col::Int}, {"Name", Col::Str}, {"Res", Col::Str}, {"Map", Col::IntList}, {"UnlockID", Col::Int}}},
        {"StaticGameRes", {{"ID", Col::Int}, {"Name", Col::Str}, {"Res", Col::Str}, {"TextureResType", Col::Int}}},
        {"Unlock",
         {{"ID", Col::Int}, {"Name", Col::Str}, {"WeightMin", Col::Int}, {"WeightMax", Col::Int},
          {"WeightConsume", Col::Int}, {"WeightDefault", Col::Int}, {"TriggerWeight", Col::Int}}},
    };
    for (const auto& schema : kSchemas) {
        // Creates the entry when the configuration did not name the table. The later T() calls
        // depend on it, as they throw on a missing key.
        Table& t = tables_[schema.first];
        if (t.key.empty()) t.key = schema.first;  // not named by a broken configuration
        t.idKey = schema.second.front().key;
        if (!t.name.empty()) LoadTable(t, schema.second);
    }

    RequireRows(T("StaticUI"), "R1", Range(1, 11));
    RequireRows(T("StaticUIBackground"), "R2", Range(1, 11));
    RequireRows(T("StaticRole"), "R3", Range(1, 3));
    RequireRows(T("StaticItem"), "R4", Range(1, 63));
    RequireRows(T("StaticMonster"), "R5", Range(1, 101));
    RequireRows(T("Particle"), "R6", Range(1, 4));
    RequireRows(T("StaticIconRes"), "R7", Range(1, 169));
    RequireRows(T("Unlock"), "R8", {1});
    // 209 to 212 are not demanded, although CheckOthers applies the rules for sounds played by
    // code to them when they exist.
    Ints sounds = Range(1, 20);
    for (int i : Range(200, 208)) sounds.push_back(i);
    for (int i : Range(213, 217)) sounds.push_back(i);
    RequireRows(T("Audio"), "R9", sounds);
    RequireRows(T("Ani"), "R10", {1, 2, 4, 5, 6, 7, 8, 9, 19, 298});

    // Armature files first: their atlases join the frame lookup.
    for (const Row& r : T("Ani").rows) LoadArmature(r["AniFilePath"].s);
    // Has to come before the checks that follow, since CheckOthers and CheckMedia look frames up
    // and the layout check asks for frame sizes.
    LoadAtlases();
    CheckItems();
    CheckTargets();
    CheckOthers();
    CheckMedia();
    CheckLayoutFiles();
    // Last on purpose, because its search for unused files is right only when all other steps have
    // asked for theirs.
    CheckFiles();
    return rep_;
}

}  // namespace

// Each call works on a new Checker, so no tables, caches or findings carry over from an earlier
// run.
Report Check(const Options& options) {
    Checker checker(options);
    return checker.Run();
}

}  // namespace datacheck
