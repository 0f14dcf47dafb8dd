/*
 * Turns property list XML into a tree of typed values and gives typed access to it. loadPlist
 * reads the file, parsePlist parses the XML and hands the first value element to a recursive
 * parser, which stops at the first error and reports where in the tree it was. The caller's value
 * is replaced only when everything parsed. Accessors do not fail on a wrong type but return a
 * default, an empty value or nullptr.
 */
#include "engine/render/Plist.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Bounds the recursion, and with it the stack use, on deeply nested input. The root is at depth 0.
constexpr int kMaxDepth = 128;

// A static object, so asString can return a reference when there is no string to refer to.
const std::string& emptyString() {
    static const std::string s;
    return s;
}

// Null, as GetText gives for an empty element, and pure whitespace both become "".
std::string trimmed(const char* text) {
    std::string s = text ? text : "";
    const char* ws = " \t\r\n";
    std::size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

int base64Digit(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Appends to out and may leave part of the data there on failure. White space is skipped anywhere,
// and once a '=' is seen no further digit is accepted.
bool decodeBase64(const char* text, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int d = base64Digit(c);
        if (d < 0 || padding) return false;
        // Old bits fall off the top of acc, which does no harm because their bytes have already
        // been written.
        acc = (acc << 6) | uint32_t(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t((acc >> bits) & 0xFF));
        }
    }
    // Three digits carry 18 bits: two bytes with 2 bits left over. Two digits leave 4. A single
    // one leaves 6, too few for a byte.
    return bits < 6;  // a lone trailing digit is malformed
}

}  // namespace

// One recursive pass that fills the fields of PlistValue directly. After a failure error holds the
// path and cause, for example "/frames/2: bad integer 'x'".
class PlistParser {
public:
    std::string error;

    // When this returns false, out may be half filled and must be thrown away, as parsePlist does
    // with its local value.
    bool value(const tinyxml2::XMLElement* e, PlistValue& out, const std::string& path, int depth) {
        if (depth > kMaxDepth) return fail(path, "nested too deeply");
        const std::string name = e->Name();
        if (name == "dict") return dict(e, out, path, depth);
        if (name == "array") {
            out.type_ = PlistValue::Type::Array;
            int i = 0;
            for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement(), ++i) {
                // The item is added first and parsed in place. The reference stays good because
                // the nested call adds only to the item's own list, not to this one.
                out.items_.emplace_back();
                if (!value(c, out.items_.back(), path + "/" + std::to_string(i), depth + 1)) return false;
            }
            return true;
        }
        if (name == "string") {
            out.type_ = PlistValue::Type::String;
            // Kept as the XML parser delivers it; only numbers are trimmed.
            out.string_ = e->GetText() ? e->GetText() : "";
            return true;
        }
        if (name == "integer") {
            const std::string t = trimmed(e->GetText());
            // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject
            // a good number.
            errno = 0;
            char* end = nullptr;
            const long long v = t.empty() ? 0 : std::strtoll(t.c_str(), &end, 10);
            // The empty test has to come first: end is still null in that case. A remainder such
            // as the "px" in "12px" is refused.
            if (t.empty() || errno == ERANGE || *end != '\0') return fail(path, "bad integer '" + t + "'");
            out.type_ = PlistValue::Type::Integer;
            out.integer_ = v;
            return true;
        }
        if (name == "real") {
            const std::string t = trimmed(e->GetText());
            char* end = nullptr;
            const double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
            // strtod also accepts "inf" and "nan" and turns 1e999 into infinity; isfinite rejects
            // all of these.
            if (t.empty() || *end != '\0' || !std::isfinite(v)) return fail(path, "bad real '" + t + "'");
            out.type_ = PlistValue::Type::Real;
            out.real_ = v;
            return true;
        }
        if (name == "true" || name == "false") {
            out.type_ = PlistValue::Type::Bool;
            out.bool_ = name == "true";
            return true;
        }
        if (name == "data") {
            out.type_ = PlistValue::Type::Data;
            if (!decodeBase64(e->GetText(), out.data_)) return fail(path, "bad base64 data");
            return true;
        }
        return fail(path, "unknown element <" + name + ">");
    }

private:
    bool dict(const tinyxml2::XMLElement* e, PlistValue& out, const std::string& path, int depth) {
        out.type_ = PlistValue::Type::Dict;
        // Maps each key to its place in entries_, which keeps file order. A repeated key
        // overwrites the value at its first place, so the last value wins.
        std::map<std::string, std::size_t> index;
        for (auto* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail(path, std::string("<") + k->Name() + "> where a <key> belongs");
            const std::string key = k->GetText() ? k->GetText() : "";
            auto* v = k->NextSiblingElement();
            if (!v) return fail(path + "/" + key, "key without a value");
            PlistValue parsed;
            if (!value(v, parsed, path + "/" + key, depth + 1)) return false;
            auto [it, fresh] = index.emplace(key, out.entries_.size());
            if (fresh) out.entries_.emplace_back(key, std::move(parsed));
            else out.entries_[it->second].second = std::move(parsed);
            // Steps onto the value, so the loop's own step lands on the next key.
            k = v;
        }
        return true;
    }

    // Returns false so that callers can record the error and leave in one statement.
    bool fail(const std::string& path, const std::string& why) {
        error = (path.empty() ? std::string("/") : path) + ": " + why;
        return false;
    }
};

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeReal(double r) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = r;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

const std::string& PlistValue::asString() const { return type_ == Type::String ? string_ : emptyString(); }

int64_t PlistValue::asInteger(int64_t def) const {
    if (type_ == Type::Integer) return integer_;
    // The bounds keep the conversion inside int64_t, beyond which it is undefined. Fractions are
    // cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (type_ == Type::Real && real_ > -9.2e18 && real_ < 9.2e18) return int64_t(real_);
    return def;
}

double PlistValue::asReal(double def) const {
    if (type_ == Type::Real) return real_;
    // Integers beyond 2^53 may lose their lowest digits here.
    if (type_ == Type::Integer) return double(integer_);
    return def;
}

// Integers are not converted: a stored 1 gives def.
bool PlistValue::asBool(bool def) const { return type_ == Type::Bool ? bool_ : def; }

const std::vector<uint8_t>& PlistValue::asData() const {
    static const std::vector<uint8_t> none;
    return type_ == Type::Data ? data_ : none;
}

// Searches in order, so the cost grows with the number of entries. nullptr means either no such
// key or not a dict, and the pointer holds only while this value is unchanged.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    for (auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

const char* PlistValue::typeName(Type t) {
    switch (t) {
    case Type::Dict: return "dict";
    case Type::Array: return "array";
    case Type::String: return "string";
    case Type::Integer: return "integer";
    case Type::Real: return "real";
    case Type::Bool: return "bool";
    case Type::Data: return "data";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

bool parsePlist(const std::string& xml, PlistValue& out, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = std::string("malformed XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    // The plist wrapper is optional, and only its first child element is read.
    if (root && std::strcmp(root->Name(), "plist") == 0) root = root->FirstChildElement();
    if (!root) {
        if (error) *error = "no value";
        return false;
    }
    PlistParser parser;
    // Parsed into a local first, so a failure leaves out as it was.
    PlistValue parsed;
    if (!parser.value(root, parsed, "", 0)) {
        if (error) *error = parser.error;
        return false;
    }
    out = std::move(parsed);
    return true;
}

// Logs the cause itself, so callers need only the result.
bool loadPlist(const std::string& file, PlistValue& out) {
    auto* fu = FileUtils::getInstance();
    const std::string full = fu->fullPath(file);
    std::vector<uint8_t> bytes;
    if (full.empty() || !fu->readBytes(full, bytes)) {
        logError("plist: cannot read %s", file.c_str());
        return false;
    }
    std::string error;
    if (!parsePlist(std::string(bytes.begin(), bytes.end()), out, &error)) {
        logError("plist: %s: %s", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
