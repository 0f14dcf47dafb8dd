/*
 * Collects objects whose release is postponed and gives up one count for each entry when drained.
 */
#include "engine/base/PoolManager.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {
namespace {
std::vector<Ref*>& pending() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void PoolManager::addObject(Ref* obj) { pending().push_back(obj); }

void PoolManager::drain() {
    std::vector<Ref*> batch;
    // Swapping first lets a destructor autorelease more objects during the loop; those wait for
    // the next drain.
    batch.swap(pending());
    for (Ref* obj : batch) obj->release();
}

void PoolManager::destroy() { drain(); }

bool PoolManager::contains(const Ref* obj) {
    const auto& v = pending();
    return std::find(v.begin(), v.end(), obj) != v.end();
}

std::size_t PoolManager::pendingCount() { return pending().size(); }

}  // namespace engine
