/*
 * Turns a UTF-8 string and a style into an 8-bit coverage bitmap through FreeType. Opened faces
 * and the default font path live in one shared FontLibrary, which starts FreeType on first need
 * and keeps faces until purge(). render() picks a face, sets its pixel size, splits the decoded
 * text into lines, sizes the bitmap and then draws the glyphs. The pixel size is set again on each
 * call, because a cached face is shared by texts of different sizes.
 */
#include "engine/render/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#ifndef ENGINE_DEFAULT_FONT
#define ENGINE_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {
namespace {

struct FontLibrary {
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;  // by path
    std::string defaultPath = ENGINE_DEFAULT_FONT;

    ~FontLibrary() { reset(); }
    void reset() {
        // Faces go before the library, since FT_Done_FreeType frees those still open and would
        // leave the pointers here dangling.
        for (auto& [path, face] : faces) FT_Done_Face(face);
        faces.clear();
        if (library) FT_Done_FreeType(library);
        library = nullptr;
    }
    FT_Face face(const std::string& path) {
        if (!library && FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            logError("text: FreeType cannot start");
            return nullptr;
        }
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        FT_Face f = nullptr;
        // A failed path is not cached, so it is tried and logged again next time.
        const FT_Error err = FT_New_Face(library, path.c_str(), 0, &f);
        if (err != 0) {
            logError("text: cannot load font %s (FreeType error %d)", path.c_str(), int(err));
            return nullptr;
        }
        faces[path] = f;
        return f;
    }
};

FontLibrary& fonts() {
    static FontLibrary lib;
    return lib;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, or 0 if it cannot start a sequence. For 0xC3 0xA9 the
        // length is 2, and cp starts as 3 and ends as 3 * 64 + 0x29 = 0xE9.
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The length check comes first, so the loop never reads past the end of a cut-off
        // sequence.
        bool ok = len > 0 && i + std::size_t(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding resumes inside the bad sequence: 0xE2 0x41
            // gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

std::string resolveFont(const std::string& font) {
    if (font.empty()) return fonts().defaultPath;
    std::string full = FileUtils::getInstance()->fullPath(font);
    if (!full.empty()) return full;  // an existing absolute path comes back as is
    log("text: font %s not found; using the default font", font.c_str());
    return fonts().defaultPath;
}

// One output line with its width in pixels, the sum of its glyph advances.
struct Line {
    std::u32string text;
    int width = 0;
};

}  // namespace

std::string TextRasterizer::defaultFontPath() { return fonts().defaultPath; }
void TextRasterizer::setDefaultFontPath(const std::string& path) { fonts().defaultPath = path; }
// The default path survives, and faces reopen at the next render.
void TextRasterizer::purge() { fonts().reset(); }

bool TextRasterizer::render(const std::string& utf8, const TextStyle& style, TextBitmap& out) {
    out = TextBitmap();
    FT_Face face = fonts().face(resolveFont(style.font));
    // Covers a font file that exists but that FreeType cannot open; resolveFont has already dealt
    // with a missing one.
    if (!face && !style.font.empty()) face = fonts().face(fonts().defaultPath);
    if (!face) return false;
    const int pixelSize = std::clamp(int(std::lround(style.size)), 1, 1024);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) != 0) {
        logError("text: size %d refused by the font", pixelSize);
        return false;
    }
    auto advance = [&](char32_t c) -> int {
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) return 0;
        // Advances are in 1/64 pixel, so 832 is 13 pixels.
        return int(face->glyph->advance.x >> 6);
    };

    // Lines: hard breaks, then word wrap at the width.
    const int maxWidth = style.dimensions.width > 0 ? int(style.dimensions.width) : 0;
    std::vector<Line> lines;
    const std::u32string text = decodeUtf8(utf8);
    std::size_t start = 0;
    // Inclusive, so an empty text yields one empty line, and a text ending in a newline gets an
    // empty last line.
    while (start <= text.size()) {
        std::size_t nl = text.find(U'\n', start);
        if (nl == std::u32string::npos) nl = text.size();
        const std::u32string para = text.substr(start, nl - start);
        Line cur;
        std::size_t lastSpace = std::u32string::npos;
        int widthAtSpace = 0;
        for (char32_t c : para) {
            const int w = advance(c);
            // A space never causes a break and may hang past the edge; the emptiness test lets a
            // glyph wider than the box stand alone on its line.
            if (maxWidth > 0 && cur.width + w > maxWidth && !cur.text.empty() && c != U' ') {
                // With 10-pixel glyphs and width 50, the e of "ab cde" would reach 60: "ab" is
                // closed at width 20, "cd" is carried over, and e joins it.
                if (lastSpace != std::u32string::npos) {
                    // Break at the last space; the rest of the word starts the next line.
                    Line next;
                    next.text = cur.text.substr(lastSpace + 1);
                    for (char32_t k : next.text) next.width += advance(k);
                    cur.text.resize(lastSpace);
                    cur.width = widthAtSpace;
                    lines.push_back(cur);
                    cur = next;
                } else {
                    lines.push_back(cur);
                    cur = Line();
                }
                lastSpace = std::u32string::npos;
                // A broad glyph may not fit after the carried part either: 40 carried plus 20
                // exceeds 50, so that part gets a line of its own.
                if (maxWidth > 0 && cur.width + w > maxWidth && !cur.text.empty()) {
                    lines.push_back(cur);
                    cur = Line();
                }
            }
            if (c == U' ') {
                lastSpace = cur.text.size();
                // Taken before the space is added, so alignment ignores the space at which a line
                // breaks.
                widthAtSpace = cur.width;
            }
            cur.text.push_back(c);
            cur.width += w;
        }
        lines.push_back(cur);
        start = nl + 1;
    }

    const int ascender = int(face->size->metrics.ascender >> 6);
    const int lineHeight = std::max(1, int(face->size->metrics.height >> 6));
    int textWidth = 0;
    for (auto& l : lines) textWidth = std::max(textWidth, l.width);
    const int textHeight = lineHeight * int(lines.size());
    // A set dimension wins over the measured one; otherwise the minimum is 1 pixel, so a blank
    // text still gives a bitmap.
    out.width = style.dimensions.width > 0 ? int(std::ceil(style.dimensions.width)) : std::max(1, textWidth);
    out.height = style.dimensions.height > 0 ? int(std::ceil(style.dimensions.height)) : std::max(1, textHeight);
    if (out.width > 8192 || out.height > 8192) {
        logError("text: %dx%d is too large", out.width, out.height);
        out = TextBitmap();
        return false;
    }
    out.coverage.assign(std::size_t(out.width) * std::size_t(out.height), 0);

    int top = 0;
    // Rows count downwards. A 40-pixel text in a 100-pixel box starts at 30 here and at 60 for
    // Bottom; a text taller than the box gives a negative top, which the clipping below handles.
    if (style.vAlign == TextVAlign::Center) top = (out.height - textHeight) / 2;
    else if (style.vAlign == TextVAlign::Bottom) top = out.height - textHeight;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int penX = 0;
        if (style.hAlign == TextHAlign::Center) penX = (out.width - line.width) / 2;
        else if (style.hAlign == TextHAlign::Right) penX = out.width - line.width;
        const int baseline = top + int(li) * lineHeight + ascender;
        for (char32_t c : line.text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            const FT_Bitmap& bm = g->bitmap;
            // bitmap_top points up from the baseline while rows go down, hence the minus: baseline
            // 20 and top 12 start at row 8.
            const int x0 = penX + g->bitmap_left, y0 = baseline - g->bitmap_top;
            for (int row = 0; row < int(bm.rows); ++row) {
                const int y = y0 + row;
                if (y < 0 || y >= out.height) continue;
                // pitch is the byte distance between rows and can exceed the width.
                const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
                for (int col = 0; col < int(bm.width); ++col) {
                    const int x = x0 + col;
                    if (x < 0 || x >= out.width) continue;
                    uint8_t& dst = out.coverage[std::size_t(y) * std::size_t(out.width) + std::size_t(x)];
                    // Taking the maximum keeps a neighbour's pixels where glyph boxes overlap, and
                    // cannot overflow.
                    dst = std::max<uint8_t>(dst, src[col]);
                }
            }
            penX += int(g->advance.x >> 6);
        }
    }
    return true;
}

}  // namespace engine
