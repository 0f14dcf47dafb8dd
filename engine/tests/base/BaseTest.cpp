/*
 * Checks the engine's base services: reference counting with its release pool, the RefPtr smart
 * pointer, assertion and log output, and the random source. A Ref starts with a count of one, is
 * deleted at zero only if it was itself allocated on the heap, and can hand a release to the pool,
 * which carries it out at the next drain. Tracked reports destruction through an outside counter,
 * so a test can see a deletion without touching the dead object. Pool, assertion counter and
 * random source are shared by the process, so tests drain what they queue and compare counter
 * differences.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/PoolManager.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ScriptedRandom.h"

using namespace engine;

namespace {

// The counter belongs to the test and must outlive each Tracked that points to it.
struct Tracked : Ref {
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }
    // Copied along with the object, so copies report their deaths to the same counter.
    int* deaths_;
};

// Not a Ref itself: allocating a Holder puts the member in heap memory without making the member
// something that release() may delete.
struct Holder {
    Tracked member;
};

}  // namespace

TEST(Ref, HeapObjectDeletedAtZeroByValueObjectNever) {
    int deaths = 0;
    auto* heap = new Tracked(&deaths);
    EXPECT_TRUE(heap->isHeapOwned());
    EXPECT_EQ(heap->refCount(), 1u);
    heap->release();
    EXPECT_EQ(deaths, 1);

    engine::testing::LogCapture logs;
    std::vector<Tracked> byValue;
    // Without the reserved room the second emplace_back would reallocate, destroying the first
    // element and raising deaths.
    byValue.reserve(2);
    byValue.emplace_back(&deaths);
    byValue.emplace_back(&deaths);
    EXPECT_FALSE(byValue[0].isHeapOwned());
    byValue[0].release();  // logged, not deleted: the vector still owns it
    EXPECT_TRUE(logs.contains("Assert failed: object held by value released to 0"));
    EXPECT_EQ(deaths, 1);
    // An object held by value has to stay out of the pool, since a later drain would release it
    // through a pointer into the vector's storage.
    byValue[0].autorelease();
    EXPECT_FALSE(PoolManager::contains(&byValue[0]));

    // A member of a heap-allocated plain struct is not heap-owned either.
    auto* holder = new Holder{Tracked(&deaths)};
    // Ownership depends on how the Ref itself was created, not on where its bytes lie. Deleting
    // the member alone would free an address that new never returned.
    EXPECT_FALSE(holder->member.isHeapOwned());
    delete holder;
}

TEST(Ref, CopyStartsAtOneOutsideAnyPool) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    // Puts the source in an unusual state, count 2 with one release pending, so that a copy which
    // took over either would be noticed.
    a->retain();
    a->autorelease();
    Tracked copy(*a);
    EXPECT_EQ(copy.refCount(), 1u);
    EXPECT_FALSE(PoolManager::contains(&copy));
    auto* heapCopy = new Tracked(*a);
    EXPECT_EQ(heapCopy->refCount(), 1u);
    EXPECT_TRUE(heapCopy->isHeapOwned());
    EXPECT_FALSE(PoolManager::contains(heapCopy));
    // Assignment keeps the target's own count.
    heapCopy->retain();
    *heapCopy = *a;
    EXPECT_EQ(heapCopy->refCount(), 2u);
    heapCopy->release();
    heapCopy->release();
    // By now heapCopy has gone from 2 to 0 and died. The drain carries out the pending release of
    // a, 2 to 1, and the release below deletes it.
    PoolManager::drain();
    EXPECT_EQ(a->refCount(), 1u);
    a->release();
    EXPECT_EQ(deaths, 2);  // a and heapCopy; the local copy dies at scope end
}

TEST(Ref, ReleaseAtZeroIsAnAssertionAndANoOp) {
    int deaths = 0;
    Tracked local(&deaths);
    engine::testing::LogCapture logs;
    local.release();
    local.release();
    // Each assertion writes one line containing "function:". The first release takes the count
    // from 1 to 0 on an object held by value, the second finds it at 0 already, and the count
    // stays there instead of wrapping.
    EXPECT_EQ(logs.count("function:"), 2u);
    EXPECT_EQ(local.refCount(), 0u);
}

TEST(Pool, DoubleAutoreleaseAndAutoreleaseDuringDrain) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    a->retain();
    a->autorelease();
    a->autorelease();  // two pending releases
    // The count is 2 and the object is queued twice, so a single drain must apply both entries: 2
    // to 0, one death.
    PoolManager::drain();
    EXPECT_EQ(deaths, 1);

    // Released during drain and re-autoreleased by its destructor's neighbour: waits for next drain.
    struct Chain : Ref {
        // A raw pointer that stands for one reference, given up in the destructor.
        Ref* next = nullptr;
        ~Chain() override {
            if (next) next->autorelease();
        }
    };
    auto* tail = new Tracked(&deaths);
    auto* head = new Chain;
    head->next = tail;
    head->autorelease();
    // Deleting head runs its destructor in the middle of the drain, and that queues tail. The
    // entry must neither be lost nor handled in this pass, so tail is alive and in the pool
    // afterwards.
    PoolManager::drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(PoolManager::contains(tail));
    // Destroying the pool still carries out pending releases, which takes tail from 1 to 0.
    PoolManager::destroy();
    EXPECT_EQ(deaths, 2);
    PoolManager::destroy();  // repeatable
}

TEST(RefPtr, RetainsCopiesAndReleasesOnce) {
    int deaths = 0;
    auto* obj = new Tracked(&deaths);
    {
        RefPtr<Tracked> p(obj);
        // RefPtr adds its own reference and does not take over the one from new, which the test
        // has to release itself at the end.
        EXPECT_EQ(obj->refCount(), 2u);
        RefPtr<Tracked> q = p;
        EXPECT_EQ(obj->refCount(), 3u);
        RefPtr<Tracked> r = std::move(q);
        // A move hands the reference over: the count stays at 3 and q is left empty.
        EXPECT_EQ(obj->refCount(), 3u);
        EXPECT_FALSE(q);
        std::vector<RefPtr<Tracked>> v(3, p);
        // One from new, one each for p and r, three in the vector: 6. Leaving the scope gives back
        // five.
        EXPECT_EQ(obj->refCount(), 6u);
    }
    EXPECT_EQ(obj->refCount(), 1u);
    obj->release();
    EXPECT_EQ(deaths, 1);
}

TEST(Assertions, ExactLinesWithAndWithoutMessage) {
    engine::testing::LogCapture logs;
    // The counter runs for the whole process, so only the difference means anything.
    unsigned before = assertionCount();
    assertFailed("boom", "Classes/KVScene/KVLayout.cpp", "Create", 42);
    assertFailed("", "a.cpp", "f", 7);
    assertFailed(nullptr, "b.cpp", "g", 8);
    auto r = logs.records();
    // An assertion with a message logs two lines, one with an empty or null message just the
    // location: 2 + 1 + 1 = 4 lines for 3 assertions.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].text, "Assert failed: boom");
    EXPECT_EQ(r[1].text, "Classes/KVScene/KVLayout.cpp function:Create line:42");
    EXPECT_EQ(r[2].text, "a.cpp function:f line:7");
    EXPECT_EQ(r[3].text, "b.cpp function:g line:8");
    for (const auto& rec : r) EXPECT_EQ(rec.level, LogLevel::Error);
    EXPECT_EQ(assertionCount(), before + 3);
}

TEST(Log, PrintfFormatsLongTextsAndTrailingNewline) {
    engine::testing::LogCapture logs;
    // Long enough to show up a fixed-size format buffer; the length check below would catch a cut
    // text.
    std::string big(10000, 'x');
    log("%s", big.c_str());
    log("---CanPlayVideo isHaved = %s\n", "true");
    logError("OpenGL error 0x%04X in %s %s %d\n", 0x502, "a.cpp", "op", 3);
    auto r = logs.records();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].text.size(), 10000u);
    // The newline that ended the format is gone from the stored text.
    EXPECT_EQ(r[1].text, "---CanPlayVideo isHaved = true");
    EXPECT_EQ(r[2].text, "OpenGL error 0x0502 in a.cpp op 3");
    EXPECT_EQ(r[2].level, LogLevel::Error);
}

TEST(Random, DefaultSeededAndScripted) {
    setSeed(1);
    // The declarators are evaluated from left to right, so a is surely the first number and b the
    // second.
    int32_t a = random31(), b = random31();
    setSeed(1);
    EXPECT_EQ(random31(), a);
    EXPECT_EQ(random31(), b);
    EXPECT_GE(a, 0);
    {
        // Replaces the random source until the end of the scope and gives out the listed values in
        // order.
        engine::testing::ScopedRandom scripted({5, 7});
        EXPECT_EQ(random31(), 5);
        EXPECT_EQ(random31(), 7);
        engine::testing::LogCapture logs;
        EXPECT_EQ(random31(), 0);
        EXPECT_EQ(random31(), 0);
        // Once the list is used up each call gives 0, but the message comes once, not once per
        // call.
        EXPECT_EQ(logs.count("scripted random values used up"), 1u);
    }
}
