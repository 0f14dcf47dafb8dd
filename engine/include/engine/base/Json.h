#pragma once
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace json {

// Deeper than any file the game ships; a damaged file nested past it is refused.
constexpr int kMaxDepth = 512;

// Parses text into doc without recursion, refusing nesting deeper than kMaxDepth,
// so no file can exhaust the stack here or in the code that walks the document.
struct Error {
    std::string reason;
    std::size_t offset = 0;
};

// On failure doc is null and error (if given) holds the reason and its offset.
bool parse(rapidjson::Document& doc, const char* data, std::size_t size, Error* error);
inline bool parse(rapidjson::Document& doc, const std::string& text, Error* error) {
    return parse(doc, text.data(), text.size(), error);
}

}  // namespace json
}  // namespace engine
