#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine::ui {

// The checked content of a layout file, before any widget is made. Every value here is in
// range: the parser replaced what was wrong by its default (logged).

enum class WidgetKind { Panel, ImageView, Button, Text, TextAtlas, CheckBox, LoadingBar, ScrollView, ListView };
enum class ScrollDirection { Vertical, Horizontal, Both };
enum class ListGravity { Left, Center, Right };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct PictureDesc {
    std::string file;  // "" = none
    int kind = 0;      // 0 file, 1 sprite frame
    bool set() const { return !file.empty(); }
};

struct BackgroundDesc {
    enum class Type { None, Color, Image } type = Type::None;
    Color3B color;
    int opacity = 255;
    PictureDesc image;
    bool hasInsets = false;
    Rect insets;
};

struct WidgetDesc {
    WidgetKind kind = WidgetKind::Panel;
    std::string path;  // "root/Panel_menu/x", for messages
    std::string name;
    int tag = -1;
    int id = -1;  // -1: none
    Vec2 position;
    Vec2 anchor;
    Size size;
    bool hasSize = false;
    bool customSize = false;
    Vec2 scale{1, 1};
    float rotation = 0;
    bool visible = true;
    int opacity = 255;
    bool cascadeOpacity = true;
    bool touchEnabled = false;
    bool enabled = true;
    int zOrder = 0;
    Color3B color;
    bool flipX = false, flipY = false;

    // Panel, ScrollView, ListView
    BackgroundDesc background;
    bool clip = false;
    // ImageView, LoadingBar
    PictureDesc picture;
    bool hasInsets = false;
    Rect insets;
    // Button
    PictureDesc normal, pressed, disabled;
    bool hasTitle = false;
    std::string titleText, titleFont;
    float titleSize = 20;
    Color3B titleColor;
    // Text, TextAtlas
    std::string text, font;
    float fontSize = 20;
    Size area;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    std::string charMap;
    int itemWidth = 0, itemHeight = 0, startChar = 0;
    // CheckBox
    PictureDesc checkBackground, cross, backgroundDisabled, crossDisabled;
    bool selected = false;
    // LoadingBar
    float percent = 0;
    bool fromRight = false;
    // ScrollView, ListView
    ScrollDirection direction = ScrollDirection::Vertical;
    Size innerSize;
    bool inertia = true;
    float margin = 0;
    ListGravity gravity = ListGravity::Center;

    std::vector<WidgetDesc> children;
};

enum class TimelineProperty { Position, Opacity };

struct TimelineKey {
    float t = 0;
    Vec2 position;    // Position tracks
    float value = 0;  // Opacity tracks
};

struct TimelineTrack {
    int target = -1;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;  // sorted by t
};

struct TimelineData {
    float duration = 0;
    bool loop = false;
    std::vector<TimelineTrack> tracks;
};

struct LayoutDesc {
    Size designSize{640, 960};
    WidgetDesc root;
    std::map<std::string, TimelineData> timelines;
};

// Trees deeper than this are refused (the game's are a handful of levels).
constexpr int kMaxLayoutDepth = 64;

// Parses a layout document; `file` names it in the log lines. False (logged) when the text is
// not JSON, not a layout document, has no usable root widget, or is too deep; otherwise wrong
// keys take their defaults and unknown kinds drop their subtree, each logged with its path.
bool parseLayout(const char* data, std::size_t size, const std::string& file, LayoutDesc& out);

}  // namespace engine::ui
