#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

struct TextStyle {
    std::string font;  // "" = the default font
    float size = 20;   // pixels per em (1 px per point)
    Size dimensions;   // 0 = fit the text on that axis
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// Coverage 0-255, rows top-down.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// Lays out and rasterises UTF-8 text with FreeType: breaks at '\n' and, with a width, at
// spaces (a word longer than the width between characters); line height from the font.
class TextRasterizer {
public:
    // The font: through FileUtils, then as an absolute path, else the default font (logged).
    static bool render(const std::string& utf8, const TextStyle& style, TextBitmap& out);

    // DejaVu Sans as found by the build, unless set.
    static std::string defaultFontPath();
    static void setDefaultFontPath(const std::string& path);
    // Drops the loaded faces.
    static void purge();
};

}  // namespace engine
