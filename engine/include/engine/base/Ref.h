#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// Reference-counted base. New objects start at count 1 in no pool. Only objects that
// came from Ref's own allocation function are ever deleted by a count: members and
// vector elements (held by value) survive a release to 0, which is an assertion.
class Ref {
public:
    Ref();
    Ref(const Ref&);
    Ref& operator=(const Ref&);
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned refCount() const { return refCount_; }
    bool isHeapOwned() const { return heapOwned_; }

    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    static void operator delete(void* p, std::size_t) noexcept;

    // Set by the scheduler and dispatcher when they hold entries keyed by this object,
    // so the destructor can take them out.
    void markRegistered() { registered_ = true; }
    bool isRegistered() const { return registered_; }

    using DestroyHook = void (*)(Ref*);
    // Called from ~Ref for registered objects; modules add theirs at start-up.
    static void addDestroyHook(DestroyHook hook);

private:
    unsigned refCount_ = 1;
    bool heapOwned_ = false;
    bool registered_ = false;
};

}  // namespace engine
