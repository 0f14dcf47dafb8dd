#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DataCheck.h"

// The layout files' part of the data check: the widget trees the screens look up, their
// flags and placements, and the pictures they name.
namespace datacheck {

// Where layout 7 holds each item's picture: its parent path, its name and its strip page.
struct ItemPlace {
    std::string path;  // parent path in layout 7
    std::string name;
    int page;          // -1: not on a paged strip
};
// The 63 item pictures, in item-type order.
std::vector<ItemPlace> ItemPlaces();

// What the tables say about the layouts.
struct LayoutFacts {
    std::string tableName;                         // the layout table's file
    std::map<int, std::pair<std::string, std::string>> files;  // layout id -> (file, row text)
    std::map<int, int> boardMode;                  // target type -> row-20 mode
    std::map<int, std::vector<std::pair<int, int>>> passAreas;  // target type -> row-26 centres
    std::map<int, int> copyOf;                     // target type -> row-24 source type
};

// What the layout check needs of the rest of the check.
struct LayoutEnv {
    // Full path of a name along the search order, or "".
    std::function<std::string(const std::string&)> resolve;
    // F1/F2/F3 on a named file; false when it is missing.
    std::function<bool(const std::string& name, const std::string& kind, const std::string& from,
                       const std::string& where, const std::string& key)>
        requireFile;
    // F4 on a frame name.
    std::function<void(const std::string& frame, const std::string& from, const std::string& where,
                       const std::string& key)>
        requireFrame;
    // Pixel size of a frame; false when unknown.
    std::function<bool(const std::string& frame, float& w, float& h)> frameSize;
    std::function<void(Severity, const char* id, const std::string& file, const std::string& where,
                       const std::string& key, const std::string& what)>
        add;
};

void CheckLayouts(const LayoutFacts& facts, const LayoutEnv& env);

}  // namespace datacheck
