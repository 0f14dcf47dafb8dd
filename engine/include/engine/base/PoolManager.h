#pragma once
#include <vector>

namespace engine {
class Ref;

// The autorelease pool, drained at the end of every frame.
class PoolManager {
public:
    static void addObject(Ref* obj);
    // Releases what was pending; objects autoreleased while draining wait for the next drain.
    static void drain();
    // Drains only: safe to call repeatedly.
    static void destroy();
    static bool contains(const Ref* obj);
    static std::size_t pendingCount();
};

}  // namespace engine
