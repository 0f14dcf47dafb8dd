/*
 * Implements intrusive reference counting that deletes an object at count zero only if it came
 * from its own operator new. That operator notes each block in a per-thread list, and the Ref
 * constructor looks itself up there to set heapOwned_, which release and autorelease consult
 * later. Objects held by value are reported instead of deleted.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"

namespace engine {
namespace {

// Blocks handed out by Ref::operator new whose object is not constructed yet.
// The constructor claims the block it lies in, which tells heap objects from
// members and vector elements.
thread_local std::vector<std::pair<char*, std::size_t>> t_pendingBlocks;

std::vector<Ref::DestroyHook>& destroyHooks() {
    static std::vector<Ref::DestroyHook> hooks;
    return hooks;
}

// Searches newest first and tests a range, because the Ref part need not sit at the start of its
// block. The entry is erased on a match, so a Ref member built later inside the same block finds
// nothing and counts as held by value.
bool claimBlock(const void* self) {
    auto* p = static_cast<const char*>(self);
    for (auto it = t_pendingBlocks.rbegin(); it != t_pendingBlocks.rend(); ++it) {
        if (p >= it->first && p < it->first + it->second) {
            t_pendingBlocks.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

}  // namespace

void* Ref::operator new(std::size_t size) {
    void* p = ::operator new(size);
    t_pendingBlocks.emplace_back(static_cast<char*>(p), size);
    return p;
}

void Ref::operator delete(void* p) noexcept {
    auto& v = t_pendingBlocks;
    // An entry is still here only if construction failed before Ref's constructor claimed it. Left
    // behind, it could be claimed by an unrelated object at the same address.
    v.erase(std::remove_if(v.begin(), v.end(), [p](const auto& b) { return b.first == p; }), v.end());
    ::operator delete(p);
}

void Ref::operator delete(void* p, std::size_t) noexcept { Ref::operator delete(p); }

Ref::Ref() : heapOwned_(claimBlock(this)) {}

Ref::Ref(const Ref&) : heapOwned_(claimBlock(this)) {}

Ref& Ref::operator=(const Ref&) { return *this; }

Ref::~Ref() {
    if (registered_) {
        // The derived parts are already destroyed here, so a hook can use the pointer as an
        // identity but not as the full object.
        for (DestroyHook hook : destroyHooks()) hook(this);
    }
}

void Ref::addDestroyHook(DestroyHook hook) {
    auto& hooks = destroyHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        ENGINE_ASSERT(false, "release of an object whose count is already 0");
        return;
    }
    --refCount_;
    if (refCount_ == 0) {
        if (heapOwned_) {
            delete this;
        } else {
            ENGINE_ASSERT(false, "object held by value released to 0; not deleted");
        }
    }
}

Ref* Ref::autorelease() {
    if (!heapOwned_) {
        ENGINE_ASSERT(false, "autorelease of an object held by value");
        return this;
    }
    PoolManager::addObject(this);
    return this;
}

}  // namespace engine
