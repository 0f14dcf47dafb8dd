#include "KVData/Utils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Utils {
namespace {

// A piece of a cell's text; the splitters walk the cell without copying it.
struct Piece {
    const char* data;
    std::size_t size;
};

// The inner text of a list: after the opening mark, up to the first closing mark
// or the end of the text.
Piece InnerText(const std::string& text, char open, char close) {
    std::size_t begin = (!text.empty() && text[0] == open) ? 1 : 0;
    std::size_t end = text.find(close, begin);
    if (end == std::string::npos) end = text.size();
    return Piece{text.data() + begin, end - begin};
}

// Calls each(piece) for the inner text cut at every separator; the text after the
// last one is the last element. Never used with an empty separator by the tables:
// then the whole inner text is the one element, no endless loop.
template <typename Each>
void Cut(Piece inner, const std::string& separator, Each each) {
    const std::size_t n = separator.size();
    if (n == 0) {
        each(inner);
        return;
    }
    if (n > 1) {
        // A longer separator may overlap the end of the text: cut the text with one
        // separator appended, as the tables' cells have always been cut.
        std::string all(inner.data, inner.size);
        all += separator;
        std::size_t pos = 0;
        for (;;) {
            std::size_t found = all.find(separator, pos);
            if (found == std::string::npos) return;
            each(Piece{all.data() + pos, found - pos});
            pos = found + n;
        }
    }
    const char* p = inner.data;
    const char* end = inner.data + inner.size;
    const char mark = separator[0];
    for (;;) {
        const char* found = static_cast<const char*>(std::memchr(p, mark, static_cast<std::size_t>(end - p)));
        if (!found) found = end;
        each(Piece{p, static_cast<std::size_t>(found - p)});
        if (found == end) return;
        p = found + n;
    }
}

// How many pieces Cut gives for a one-mark separator (the lists' usual case), to size
// the result once; 0 (no estimate) for other separators.
std::size_t PieceCount(Piece inner, const std::string& separator) {
    if (separator.size() != 1) return 0;
    std::size_t n = 1;
    for (std::size_t i = 0; i < inner.size; ++i) n += inner.data[i] == separator[0];
    return n;
}

// The number readers want a terminated text: short elements go through a buffer on
// the stack, which keeps the tables' load free of a heap string per element.
template <typename Read>
auto ReadPiece(Piece piece, Read read) {
    char buf[64];
    if (piece.size < sizeof buf) {
        std::memcpy(buf, piece.data, piece.size);
        buf[piece.size] = '\0';
        return read(buf);
    }
    return read(std::string(piece.data, piece.size).c_str());
}

// Most cells are short plain numbers: read those directly, anything else (spaces, a
// sign '+', long or odd text) the way toInt reads it.
int PieceToInt(Piece piece) {
    const char* p = piece.data;
    std::size_t n = piece.size;
    const bool negative = n > 1 && p[0] == '-';
    if (negative) {
        ++p;
        --n;
    }
    if (n == 0 || n > 9) return ReadPiece(piece, toInt);
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(p[i]) - '0';
        if (d > 9) return ReadPiece(piece, toInt);
        v = v * 10 + static_cast<int>(d);
    }
    return negative ? -v : v;
}

bool EmptyList(const std::string& text, const char* empty) { return text.empty() || text == empty; }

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
    std::vector<std::string> out;
    if (EmptyList(text, "{}")) return out;
    const Piece inner = InnerText(text, '{', '}');
    if (inner.size == 0) return out;
    out.reserve(PieceCount(inner, separator));
    Cut(inner, separator, [&](Piece e) { out.emplace_back(e.data, e.size); });
    return out;
}

std::vector<int> SplitStringToInt(std::string text, std::string separator) {
    std::vector<int> out;
    if (EmptyList(text, "{}")) return out;
    const Piece inner = InnerText(text, '{', '}');
    if (inner.size == 0) return out;
    out.reserve(PieceCount(inner, separator));
    Cut(inner, separator, [&](Piece e) { out.push_back(PieceToInt(e)); });
    return out;
}

std::vector<float> SplitStringToFloat(std::string text, std::string separator) {
    std::vector<float> out;
    if (EmptyList(text, "{}")) return out;
    const Piece inner = InnerText(text, '{', '}');
    if (inner.size == 0) return out;
    out.reserve(PieceCount(inner, separator));
    Cut(inner, separator, [&](Piece e) { out.push_back(ReadPiece(e, toFloat)); });
    return out;
}

std::vector<std::vector<std::string>> SplitString2d(std::string text, std::string separator) {
    std::vector<std::vector<std::string>> rows;
    if (EmptyList(text, "[]")) return rows;
    const Piece inner = InnerText(text, '[', ']');
    if (inner.size == 0) return rows;
    rows.reserve(PieceCount(inner, separator));
    Cut(inner, separator, [&](Piece e) { rows.push_back(SplitString(std::string(e.data, e.size), ",")); });
    return rows;
}

std::vector<std::vector<int>> SplitString2dToInt(std::string text, std::string separator) {
    std::vector<std::vector<int>> rows;
    if (EmptyList(text, "[]")) return rows;
    const Piece inner = InnerText(text, '[', ']');
    if (inner.size == 0) return rows;
    static const std::string kComma = ",";
    rows.reserve(PieceCount(inner, separator));
    Cut(inner, separator, [&](Piece row) {
        std::vector<int> values;
        // An element reads as SplitString would cut it: the same empty and brace rules.
        if (row.size != 0 && !(row.size == 2 && row.data[0] == '{' && row.data[1] == '}')) {
            std::size_t begin = row.data[0] == '{' ? 1 : 0;
            std::size_t end = begin;
            while (end < row.size && row.data[end] != '}') ++end;
            const Piece cells{row.data + begin, end - begin};
            if (cells.size != 0) {
                values.reserve(PieceCount(cells, kComma));
                Cut(cells, kComma, [&](Piece e) { values.push_back(PieceToInt(e)); });
            }
        }
        rows.push_back(std::move(values));
    });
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
