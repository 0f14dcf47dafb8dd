#include "KVData/Utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace Utils {
namespace {

// The inner text of a list: after the opening mark, up to the first closing mark
// or the end of the text.
std::string InnerText(const std::string& text, char open, char close) {
    std::size_t begin = (!text.empty() && text[0] == open) ? 1 : 0;
    std::size_t end = text.find(close, begin);
    if (end == std::string::npos) end = text.size();
    return text.substr(begin, end - begin);
}

// Cuts the inner text at every separator; the text after the last one is the last element.
std::vector<std::string> Cut(std::string inner, const std::string& separator) {
    std::vector<std::string> out;
    if (separator.empty()) {  // never used by the tables; one element, no endless loop
        out.push_back(inner);
        return out;
    }
    inner += separator;
    std::size_t pos = 0;
    for (;;) {
        std::size_t found = inner.find(separator, pos);
        if (found == std::string::npos) break;
        out.push_back(inner.substr(pos, found - pos));
        pos = found + separator.size();
    }
    return out;
}

}  // namespace

int toInt(const char* text) {
    if (!text) return 0;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text) return 0;
    // Out of range: clamp instead of wrapping (the tables never hold such numbers).
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float toFloat(const char* text) {
    if (!text) return 0.0f;
    char* end = nullptr;
    float v = std::strtof(text, &end);
    if (end == text) return 0.0f;
    return v;
}

engine::Vec2 toPoint(const char* text) {
    engine::Vec2 p;
    if (!text) return p;
    std::sscanf(text, "{%g,%g}", &p.x, &p.y);
    return p;
}

engine::Rect toRect(const char* text) {
    engine::Rect r;
    if (!text) return r;
    std::sscanf(text, "{%g,%g,%g,%g}", &r.origin.x, &r.origin.y, &r.size.width, &r.size.height);
    return r;
}

bool toBoolFromInt(int flag) { return flag == 0; }

std::string toStringFromInt(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::vector<std::string> SplitString(std::string text, std::string separator) {
    if (text.empty() || text == "{}") return {};
    std::string inner = InnerText(text, '{', '}');
    if (inner.empty()) return {};
    return Cut(std::move(inner), separator);
}

std::vector<int> SplitStringToInt(std::string text, std::string separator) {
    std::vector<int> out;
    for (const std::string& e : SplitString(std::move(text), std::move(separator))) out.push_back(toInt(e.c_str()));
    return out;
}

std::vector<float> SplitStringToFloat(std::string text, std::string separator) {
    std::vector<float> out;
    for (const std::string& e : SplitString(std::move(text), std::move(separator))) out.push_back(toFloat(e.c_str()));
    return out;
}

std::vector<std::vector<std::string>> SplitString2d(std::string text, std::string separator) {
    std::vector<std::vector<std::string>> rows;
    if (text.empty() || text == "[]") return rows;
    std::string inner = InnerText(text, '[', ']');
    if (inner.empty()) return rows;
    for (const std::string& element : Cut(std::move(inner), separator)) rows.push_back(SplitString(element, ","));
    return rows;
}

std::vector<std::vector<int>> SplitString2dToInt(std::string text, std::string separator) {
    std::vector<std::vector<int>> rows;
    for (const auto& row : SplitString2d(std::move(text), std::move(separator))) {
        std::vector<int> values;
        values.reserve(row.size());
        for (const std::string& e : row) values.push_back(toInt(e.c_str()));
        rows.push_back(std::move(values));
    }
    return rows;
}

std::string IntToSplitString(std::vector<int>& values, std::string /*separator*/) {
    std::string out = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ",";
        out += toStringFromInt(values[i]);
    }
    out += "}";
    return out;
}

}  // namespace Utils
