/*
 * Keeps a Ref-derived object alive by holding one count on it per non-null handle. Copies retain
 * through acquire(), while moves hand the count over untouched. Releases come last, after p_ has
 * changed, because they may run a destructor that reaches this handle again.
 */
#pragma once
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

// Owning handle: retains on construction and copy, releases on destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a count instead of adopting the caller's: a new object goes from 1 to 2, so the creator
    // still owes its own release.
    RefPtr(T* p) : p_(p) { acquire(); }
    RefPtr(const RefPtr& o) : p_(o.p_) { acquire(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : p_(o.get()) { acquire(); }
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        if (o.p_ != p_) {
            T* old = p_;
            p_ = o.p_;
            acquire();
            if (old) static_cast<Ref*>(old)->release();
        }
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) static_cast<Ref*>(old)->release();
        }
        return *this;
    }
    // The temporary retains p before the old object is released, so reassigning the held pointer
    // goes 1, 2, 1 and never reaches 0.
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }

    void reset() {
        T* old = p_;
        p_ = nullptr;
        if (old) static_cast<Ref*>(old)->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator!=(const RefPtr& o) const { return p_ != o.p_; }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator!=(const T* p) const { return p_ != p; }

private:
    void acquire() {
        if (!p_) return;
        // Only logs; the retain still happens, keeping the later release balanced.
        if (!static_cast<const Ref*>(p_)->isHeapOwned()) {
            ENGINE_ASSERT(false, "RefPtr to an object held by value");
        }
        static_cast<Ref*>(p_)->retain();
    }
    T* p_ = nullptr;
};

}  // namespace engine
