/*
 * Linear searches over rows of integers, where element 0 is the row's id and the later elements
 * are its parameters. They hold no state: the caller passes the rows and the source path to be
 * named in error lines. Some queries stop at the first match and others go through all rows, so an
 * empty row behind an early match goes unreported.
 */
#include "KVData/KVEventRows.h"

#include "engine/base/Log.h"

namespace KVEventRows {
namespace {

// Position 0 counts as valid and is the id itself; a row {62, 4} accepts k = 0 and 1 and refuses
// -1 and 2.
bool InRow(const std::vector<int>& row, int k) { return k >= 0 && k < static_cast<int>(row.size()); }

}  // namespace

bool ExistEventId(const Rows& rows, int id, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, "ExistEventId", __LINE__);
            continue;
        }
        if (row[0] == id) return true;
    }
    return false;
}

// Only the first match counts. With {62, 4} and {62, 9}, id 62 and k = 1 give 4; if the first were
// just {62}, the result would be -1 and the second would not be tried. A stored -1 looks the same
// as no match.
int GetEventParm(const Rows& rows, int id, int k, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, "GetEventParm", __LINE__);
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            ::engine::assertFailed("", source, "GetEventParm", __LINE__);
            return -1;
        }
        return row[k];
    }
    return -1;
}

// The caller supplies func, so the error line carries the name of its own operation.
void GetEvents(const Rows& rows, int id, Rows& out, const char* source, const char* func) {
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, func, __LINE__);
            continue;
        }
        if (row[0] == id) out.push_back(row);
    }
}

// Unlike the single-value query, a short row does not end the search: {62, 4}, {62}, {62, 9} with
// k = 1 give {4, 9}, in row order.
std::vector<int> GetEventsParm(const Rows& rows, int id, int k, const char* source) {
    std::vector<int> out;
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, "GetEventsParm", __LINE__);
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            ::engine::assertFailed("", source, "GetEventsParm", __LINE__);
            continue;
        }
        out.push_back(row[k]);
    }
    return out;
}

std::vector<int> GetEventsParmsFromStart(const Rows& rows, int id, int k, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, "GetEventsParmsFromStart", __LINE__);
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            ::engine::assertFailed("", source, "GetEventsParmsFromStart", __LINE__);
            return {};
        }
        // For {68, 3, 0, 12} and k = 1 this copies {3, 0, 12}; k = 0 would include the id.
        return std::vector<int>(row.begin() + k, row.end());
    }
    return {};
}

bool ExistEventParm(const Rows& rows, int id, int k, int v, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            ::engine::assertFailed("", source, "ExistEventParm", __LINE__);
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            ::engine::assertFailed("", source, "ExistEventParm", __LINE__);
            continue;
        }
        if (row[k] == v) return true;
    }
    return false;
}

}  // namespace KVEventRows
