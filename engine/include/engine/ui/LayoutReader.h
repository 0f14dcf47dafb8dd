#pragma once
#include <map>
#include <string>

#include "engine/ui/LayoutData.h"

namespace engine::ui {

class Widget;

// Reads layout files into widget trees and registers their timelines.
class LayoutReader {
public:
    static LayoutReader* getInstance();
    static void destroyInstance();

    // The root (autoreleased), or null (logged with the path and the reason) when the file is
    // missing, not JSON, not a layout document, without a usable root, or too deep. The
    // timelines are registered under `path` exactly as passed.
    Widget* load(const std::string& path);
    // The same from text in hand; `path` names it.
    Widget* loadFromString(const std::string& text, const std::string& path);
    // Builds a tree from checked data (ids of the built widgets into `ids` when given).
    static Widget* build(const WidgetDesc& desc, std::map<int, Widget*>* ids = nullptr);
    // Forgets the parsed files kept for reloading.
    void purge();

private:
    LayoutReader() = default;
    Widget* finish(const LayoutDesc& desc, const std::string& path);
    std::map<std::string, LayoutDesc> parsed_;  // by full path
};

}  // namespace engine::ui
