#include "KVData/KVEventRows.h"

#include "KVData/KVDataAssert.h"

namespace KVEventRows {
namespace {

bool InRow(const std::vector<int>& row, int k) { return k >= 0 && k < static_cast<int>(row.size()); }

}  // namespace

bool ExistEventId(const Rows& rows, int id, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, "ExistEventId");
            continue;
        }
        if (row[0] == id) return true;
    }
    return false;
}

int GetEventParm(const Rows& rows, int id, int k, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, "GetEventParm");
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            KV_DATA_FAIL_IN(source, "GetEventParm");
            return -1;
        }
        return row[k];
    }
    return -1;
}

void GetEvents(const Rows& rows, int id, Rows& out, const char* source, const char* func) {
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, func);
            continue;
        }
        if (row[0] == id) out.push_back(row);
    }
}

std::vector<int> GetEventsParm(const Rows& rows, int id, int k, const char* source) {
    std::vector<int> out;
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, "GetEventsParm");
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            KV_DATA_FAIL_IN(source, "GetEventsParm");
            continue;
        }
        out.push_back(row[k]);
    }
    return out;
}

std::vector<int> GetEventsParmsFromStart(const Rows& rows, int id, int k, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, "GetEventsParmsFromStart");
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            KV_DATA_FAIL_IN(source, "GetEventsParmsFromStart");
            return {};
        }
        return std::vector<int>(row.begin() + k, row.end());
    }
    return {};
}

bool ExistEventParm(const Rows& rows, int id, int k, int v, const char* source) {
    for (const auto& row : rows) {
        if (row.empty()) {
            KV_DATA_FAIL_IN(source, "ExistEventParm");
            continue;
        }
        if (row[0] != id) continue;
        if (!InRow(row, k)) {
            KV_DATA_FAIL_IN(source, "ExistEventParm");
            continue;
        }
        if (row[k] == v) return true;
    }
    return false;
}

}  // namespace KVEventRows
