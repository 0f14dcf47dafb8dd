#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A value of an XML property list: dict, array, string, integer, real, bool or data.
class PlistValue {
public:
    enum class Type { Dict, Array, String, Integer, Real, Bool, Data };

    PlistValue() = default;
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Values of the other types give the default.
    const std::string& asString() const;  // String only
    int64_t asInteger(int64_t def = 0) const;  // Integer, or Real truncated toward zero
    double asReal(double def = 0) const;       // Real or Integer
    bool asBool(bool def = false) const;       // Bool only
    const std::vector<uint8_t>& asData() const;  // Data only

    // Dict entries in file order; a repeated key keeps its first place and its last value.
    const std::vector<std::pair<std::string, PlistValue>>& entries() const { return entries_; }
    const std::vector<PlistValue>& items() const { return items_; }
    // The entry of a dict, or null (also for a non-dict).
    const PlistValue* find(const std::string& key) const;
    std::size_t size() const { return type_ == Type::Dict ? entries_.size() : items_.size(); }

    static const char* typeName(Type t);

private:
    friend class PlistParser;
    Type type_ = Type::Dict;
    std::string string_;
    int64_t integer_ = 0;
    double real_ = 0;
    bool bool_ = false;
    std::vector<uint8_t> data_;
    std::vector<std::pair<std::string, PlistValue>> entries_;
    std::vector<PlistValue> items_;
};

// Parses XML text; on failure false and the reason (with the element path) in *error.
bool parsePlist(const std::string& xml, PlistValue& out, std::string* error = nullptr);
// Through FileUtils; a missing or malformed file logs one line naming it and gives false.
bool loadPlist(const std::string& file, PlistValue& out);

}  // namespace engine
