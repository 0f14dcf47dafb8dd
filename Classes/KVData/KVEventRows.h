#pragma once
#include <vector>

// The queries on event rows, shared by the item and the target table. A row
// matches an id when its element 0 equals it. Every examined row that is empty
// logs the error line with the query's name (under the owning table's source
// path) and is skipped; a matching row too short for k logs and is left out.
namespace KVEventRows {

using Rows = std::vector<std::vector<int>>;

bool ExistEventId(const Rows& rows, int id, const char* source);
// Element k of the first matching row; -1 without a match or past its end.
int GetEventParm(const Rows& rows, int id, int k, const char* source);
// Appends copies of the matching rows to out (not emptied first).
void GetEvents(const Rows& rows, int id, Rows& out, const char* source, const char* func);
std::vector<int> GetEventsParm(const Rows& rows, int id, int k, const char* source);
// The first matching row from position k to its end.
std::vector<int> GetEventsParmsFromStart(const Rows& rows, int id, int k, const char* source);
bool ExistEventParm(const Rows& rows, int id, int k, int v, const char* source);

}  // namespace KVEventRows
