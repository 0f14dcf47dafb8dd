/*
 * Exercises the C++ to Java bridge against a real VM: static calls and their found, threw and
 * value results, string conversion, class lookup, thread attachment, native callbacks and local
 * references. Every test starts attached to the VM with the target class as application class. A
 * call is checked against its signature, looked up and run, and an exception is turned into a flag
 * and a log line. No exception may stay pending between calls, which TearDown checks before it
 * detaches. Counters kept in Java or in globals outlast a test, so they are compared by
 * difference.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TestVm.h"
#include "engine/base/Log.h"
#include "engine/java/Java.h"
#include "engine/testing/LogCapture.h"

using namespace engine;

namespace {

const char* const kTarget = "velmora/test/JniTarget";

class JavaBridge : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(java::attach(testVm(), kTarget)); }
    // Detaching must also work for tests that have already detached or whose last attach failed.
    void TearDown() override {
        EXPECT_FALSE(mainEnv()->ExceptionCheck());
        java::detach();
    }
};

// Joining before the return keeps locals captured by reference alive for the thread. It also means
// that the thread's exit work, such as its detach from the VM, is done when the caller goes on.
template <typename Fn>
void onNativeThread(Fn fn) {
    std::thread t(fn);
    t.join();
}

}  // namespace

TEST_F(JavaBridge, CallsReportFoundMissingAndThrown) {
    // The count lives in the Java class and outlasts single tests, so the check below looks for
    // one more than before.
    auto pingsBefore = java::callStatic<int>(kTarget, "pings", "()I");
    ASSERT_TRUE(pingsBefore.found);

    auto ping = java::callStatic<void>(kTarget, "ping", "()V");
    EXPECT_TRUE(ping.found);
    EXPECT_FALSE(ping.threw);
    EXPECT_EQ(java::callStatic<int>(kTarget, "pings", "()I").value, pingsBefore.value + 1);

    EXPECT_TRUE(java::callStatic<bool>(kTarget, "yes", "()Z").value);
    EXPECT_EQ(java::callStatic<int>(kTarget, "add", "(II)I", 2, -7).value, -5);
    auto described = java::callStatic<std::string>(kTarget, "describe", "(Ljava/lang/String;IJ)Ljava/lang/String;",
                                                    "a", -7, int64_t(1) << 40);
    // 1 << 40 is 1099511627776 and does not fit in 32 bits, so the long parameter must travel
    // whole.
    EXPECT_EQ(described.value, "a|-7|1099511627776");
    auto null = java::callStatic<std::string>(kTarget, "nothing", "()Ljava/lang/String;");
    // A null string is a successful call with an empty value; only found tells it from a missing
    // method.
    EXPECT_TRUE(null.found);
    EXPECT_EQ(null.value, "");

    struct Missing {
        const char* classPath;
        const char* name;
        const char* sig;
    } missing[] = {
        {kTarget, "noSuchMethod", "()V"},
        {kTarget, "ping", "(I)V"},  // right name, other signature
        {"velmora/test/NoSuchClass", "ping", "()V"},
        {"", "ping", "()V"},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(std::string(m.classPath) + "." + m.name + m.sig);
        // The bridge compares arguments with the signature before it looks anything up. The "(I)V"
        // row therefore has to pass an int, or it would be refused for the wrong reason; sig[1] is
        // 'I' there and ')' in the others.
        auto r = m.sig[1] == 'I' ? java::callStatic<void>(m.classPath, m.name, m.sig, 1)
                                 : java::callStatic<void>(m.classPath, m.name, m.sig);
        EXPECT_FALSE(r.found);
        // JNI reports a failed lookup as a pending exception. The bridge clears it and reports it
        // as not found, so threw is kept for methods that did run.
        EXPECT_FALSE(r.threw);
        EXPECT_FALSE(mainEnv()->ExceptionCheck());
        EXPECT_TRUE(java::callStatic<bool>(kTarget, "yes", "()Z").value) << "the next call still works";
    }

    engine::testing::LogCapture logs;
    auto boom = java::callStatic<void>(kTarget, "boom", "()V");
    EXPECT_TRUE(boom.found);
    EXPECT_TRUE(boom.threw);
    auto boomBool = java::callStatic<bool>(kTarget, "boomBool", "()Z");
    EXPECT_TRUE(boomBool.threw);
    // After an exception the value is the default of its type.
    EXPECT_FALSE(boomBool.value);
    EXPECT_TRUE(logs.contains("velmora/test/JniTarget.boom threw"));
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
    // Shows that the exceptions above were cleared, since most JNI functions must not be called
    // while one is pending.
    EXPECT_EQ(java::callStatic<int>(kTarget, "add", "(II)I", 1, 1).value, 2);
}

TEST_F(JavaBridge, SignatureThatDoesNotMatchTheCallIsRefusedBeforeTheVmSeesIt) {
    engine::testing::LogCapture logs;
    // Each refused call counts as one assertion, hence the 5 expected below.
    unsigned before = assertionCount();
    // Each of these would be undefined behaviour inside the VM.
    EXPECT_FALSE(java::callStatic<int>(kTarget, "yes", "()Z").found);
    // Three ways to mismatch the same method or its neighbour: a wrong return type above, one
    // argument too few here, and a 64-bit argument for an int parameter next.
    EXPECT_FALSE(java::callStatic<int>(kTarget, "add", "(II)I", 1).found);
    EXPECT_FALSE(java::callStatic<int>(kTarget, "add", "(II)I", 1, int64_t(2)).found);
    // Malformed or unsupported forms: a signature with no return type, then one that returns an
    // array where void was asked for.
    EXPECT_FALSE(java::callStatic<void>(kTarget, "ping", "()").found);
    EXPECT_FALSE(java::callStatic<void>(kTarget, "ping", "()[I").found);
    EXPECT_EQ(assertionCount(), before + 5);
    EXPECT_TRUE(logs.contains("does not match signature (II)I"));
}

TEST_F(JavaBridge, StringsTravelAsUtf8BothWays) {
    // Each text comes with its code points in hex as Java should see them. The echo alone would
    // not do: an error made in both directions could cancel itself out.
    struct Case {
        std::string utf8;
        std::string codePoints;
    } cases[] = {
        {"", ""},
        {"plain", "70 6c 61 69 6e"},
        {"\xC3\xA9", "e9"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "65e5 672c"},
        {"\xF0\x9F\x98\x80!", "1f600 21"},  // outside the BMP: a surrogate pair in Java
        {std::string("a\0b", 3), "61 0 62"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePoints);
        // Tests the way into Java by itself; fromCodePoints below tests the way out by itself.
        auto seen = java::callStatic<std::string>(kTarget, "codePoints", "(Ljava/lang/String;)Ljava/lang/String;",
                                                  c.utf8);
        EXPECT_EQ(seen.value, c.codePoints);
        auto back = java::callStatic<std::string>(kTarget, "echo", "(Ljava/lang/String;)Ljava/lang/String;", c.utf8);
        EXPECT_EQ(back.value, c.utf8);
        // With no code points there is nothing for Java to build a string from.
        if (!c.codePoints.empty()) {
            auto made = java::callStatic<std::string>(kTarget, "fromCodePoints",
                                                      "(Ljava/lang/String;)Ljava/lang/String;", c.codePoints);
            EXPECT_EQ(made.value, c.utf8);
        }
    }

    JNIEnv* e = mainEnv();
    jstring js = java::toJava("\xF0\x9F\x98\x80");
    ASSERT_NE(js, nullptr);
    // Java counts UTF-16 units. U+1F600 becomes the pair D83D DE00, so the length is 2 for one
    // character. JNI's own UTF functions use a modified form of UTF-8 that encodes such pairs and
    // the zero character differently, so their bytes would not equal standard UTF-8.
    EXPECT_EQ(e->GetStringLength(js), 2);
    EXPECT_EQ(java::fromJava(js), "\xF0\x9F\x98\x80");
    e->DeleteLocalRef(js);
    EXPECT_EQ(java::fromJava(nullptr), "");
}

TEST_F(JavaBridge, WithoutAVmEveryCallIsMissing) {
    // The VM itself keeps running and only the bridge lets go of it, so mainEnv() can still be
    // used further down.
    java::detach();
    EXPECT_FALSE(java::attached());
    EXPECT_EQ(java::env(), nullptr);
    EXPECT_FALSE(java::callStatic<bool>(kTarget, "yes", "()Z").found);
    // A call that cannot be made gives the default value, here an empty string, so callers that
    // ignore found get something usable.
    EXPECT_EQ(java::callStatic<std::string>(kTarget, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "x").value, "");
    EXPECT_EQ(java::toJava("x"), nullptr);
    EXPECT_EQ(java::fromJava(nullptr), "");
    EXPECT_EQ(java::findClass(kTarget), nullptr);

    engine::testing::LogCapture logs;
    // Attaching reports failure when the application class is missing but still keeps the VM, so
    // classes the default lookup can find remain callable.
    EXPECT_FALSE(java::attach(testVm(), "velmora/test/NoSuchApp"));
    EXPECT_TRUE(logs.contains("application class velmora/test/NoSuchApp not found"));
    EXPECT_TRUE(java::callStatic<bool>(kTarget, "yes", "()Z").value) << "the VM is still usable";
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}

TEST_F(JavaBridge, NativeThreadIsAttachedOnceAndDetachedAtExit) {
    onNativeThread([] {
        JNIEnv* first = java::env();
        ASSERT_NE(first, nullptr);
        // The first env() call attaches the thread; later ones must return the same environment
        // and not attach again.
        EXPECT_EQ(java::env(), first);
        auto r = java::callStatic<std::string>(kTarget, "echo", "(Ljava/lang/String;)Ljava/lang/String;", "thread");
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.value, "thread");
        // Asks Java how many live threads carry the bridge's name. One shows that the several
        // calls above made a single attachment.
        EXPECT_EQ(java::callStatic<int>(kTarget, "threadsNamed", "(Ljava/lang/String;)I", "engine native thread")
                      .value,
                  1);
    });
    // The thread has been joined, so it must have detached on its way out; otherwise the VM would
    // still list it.
    EXPECT_EQ(java::callStatic<int>(kTarget, "threadsNamed", "(Ljava/lang/String;)I", "engine native thread").value,
              0);
}

namespace {

// Set by the native hook and read by the test, to prove that the hook ran and its attach
// succeeded.
std::atomic<bool> g_loadHookRan{false};
std::string g_hiddenPath = "velmora/test/hidden/AppMain";

// Plays the library's load hook: called from a method of the application class, so
// FindClass sees that class's loader here and only here.
void JNICALL hiddenOnLoad(JNIEnv*, jclass) {
    g_loadHookRan = java::attach(testVm(), g_hiddenPath);
}

}  // namespace

TEST_F(JavaBridge, ApplicationClassesAreFoundFromThreadsWithoutJavaFrames) {
    JNIEnv* e = mainEnv();
    jclass target = e->FindClass(kTarget);
    // Loads the class from a separate jar and returns it, so the loader that knows it is not the
    // one plain FindClass uses.
    jmethodID load = e->GetStaticMethodID(target, "loadHidden", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring jar = e->NewStringUTF(HIDDEN_JAR);
    auto hidden = static_cast<jclass>(e->CallStaticObjectMethod(target, load, jar));
    ASSERT_FALSE(e->ExceptionCheck());
    ASSERT_NE(hidden, nullptr);
    // The casts are needed because JNINativeMethod has non-const char pointers; the strings are
    // only read.
    JNINativeMethod hook{const_cast<char*>("onLoad"), const_cast<char*>("()V"), reinterpret_cast<void*>(hiddenOnLoad)};
    // Has to come before load(), which ends in the native method: an unbound native would throw a
    // link error instead.
    ASSERT_EQ(e->RegisterNatives(hidden, &hook, 1), 0);
    e->CallStaticVoidMethod(hidden, e->GetStaticMethodID(hidden, "load", "()V"));
    ASSERT_FALSE(e->ExceptionCheck());
    // The hook attached again with the hidden class, which replaces the application class set in
    // SetUp and with it the loader the bridge remembers.
    ASSERT_TRUE(g_loadHookRan);
    // Called from native code without a Java frame, so these references would otherwise stay until
    // the thread detaches.
    e->DeleteLocalRef(jar);
    e->DeleteLocalRef(hidden);
    e->DeleteLocalRef(target);

    // The main thread outside Java frames and a fresh native thread: plain FindClass
    // misses the class, the bridge finds it through the cached loader.
    auto check = [] {
        JNIEnv* env = java::env();
        jclass direct = env->FindClass(g_hiddenPath.c_str());
        EXPECT_EQ(direct, nullptr);
        // The failed lookup left an exception pending, which must be cleared before the bridge
        // makes its own JNI calls.
        env->ExceptionClear();
        jclass found = java::findClass(g_hiddenPath);
        EXPECT_NE(found, nullptr);
        if (found) env->DeleteLocalRef(found);
        auto hello = java::callStatic<std::string>(g_hiddenPath, "hello", "()Ljava/lang/String;");
        EXPECT_TRUE(hello.found);
        EXPECT_EQ(hello.value, "hidden");
        // A class that is found by way of the cached loader must still report a missing method
        // properly and leave no exception behind.
        auto missing = java::callStatic<void>(g_hiddenPath, "absent", "()V");
        EXPECT_FALSE(missing.found);
        EXPECT_FALSE(env->ExceptionCheck());
    };
    // Both kinds of thread are needed: the main thread attached through the test setup, and one
    // that env() attaches on first use.
    check();
    onNativeThread(check);
}

namespace {

// What the last callback received. Only the counter is atomic; the other fields are written before
// it goes up, and the test reads them after the call has returned.
struct CallbackSeen {
    std::atomic<int> calls{0};
    int n = 0;
    std::string text;
    std::thread::id thread;
};
CallbackSeen g_seen;

void JNICALL nativeCallback(JNIEnv*, jclass, jint n, jstring text) {
    g_seen.n = n;
    // Copied at once, as the string reference is valid only during the native call.
    g_seen.text = java::fromJava(text);
    g_seen.thread = std::this_thread::get_id();
    ++g_seen.calls;
}

}  // namespace

TEST_F(JavaBridge, NativesDeclaredBeforeAttachAreBoundAndCallableFromHostThreads) {
    // SetUp has attached already, so this creates the situation under test: natives declared while
    // the bridge has no VM.
    java::detach();
    // Returns true although nothing can be bound yet. The table is kept and bound by the attach
    // that follows.
    ASSERT_TRUE(java::registerNatives(kTarget, {{"nativeCallback", "(ILjava/lang/String;)V",
                                                 reinterpret_cast<void*>(nativeCallback)}}));
    ASSERT_TRUE(java::attach(testVm(), kTarget));
    int before = g_seen.calls.load();
    auto r = java::callStatic<void>(kTarget, "callNativeOnNewThread", "(ILjava/lang/String;)V", 42,
                                    "\xF0\x9F\x8E\xA5 done");
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.threw);
    EXPECT_EQ(g_seen.calls.load(), before + 1);
    EXPECT_EQ(g_seen.n, 42);
    // The text holds a character outside the BMP, so the callback path is tested with a surrogate
    // pair as well.
    EXPECT_EQ(g_seen.text, "\xF0\x9F\x8E\xA5 done");
    EXPECT_NE(g_seen.thread, std::this_thread::get_id());

    engine::testing::LogCapture logs;
    // While attached, a class that cannot be found is an immediate failure, unlike the declaration
    // above that was put off until attach.
    EXPECT_FALSE(java::registerNatives("velmora/test/NoSuchClass", {{"x", "()V", reinterpret_cast<void*>(nativeCallback)}}));
    EXPECT_TRUE(logs.contains("natives of velmora/test/NoSuchClass not bound"));
    EXPECT_FALSE(mainEnv()->ExceptionCheck());
}

TEST_F(JavaBridge, ManyCallsLeaveNoLocalReferencesBehind) {
    // The check is shown to work first: a leak of 64 references is reported.
    {
        OutputCapture out;
        onNativeThread([] {
            JNIEnv* e = java::env();
            // None of these references is released. A native thread has no Java frame to clean up
            // for it, so they pile up until the VM warns about them on its output.
            for (int i = 0; i < 64; ++i) e->NewStringUTF("leak");
        });
        EXPECT_NE(out.text().find("JNI local refs"), std::string::npos);
    }

    const int kCalls = 100000;
    // Starts before the first call and covers both threads.
    OutputCapture out;
    // Counted and checked once at the end. A plain int will do, since the two runs follow each
    // other and the first thread is joined before the second run begins.
    int mismatches = 0;
    auto run = [&mismatches](int calls) {
        for (int i = 0; i < calls; ++i) {
            auto r = java::callStatic<std::string>(kTarget, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                                   "\xF0\x9F\x98\x80 x");
            if (r.value != "\xF0\x9F\x98\x80 x") ++mismatches;
            // Takes in the exception path too, which has references of its own to release: 50
            // throws in each half of 50000 calls.
            if (i % 1000 == 0) java::callStatic<void>(kTarget, "boom", "()V");
        }
    };
    // Half the calls run on a thread attached by the bridge, half on the main thread, because both
    // keep local references until they are released by hand.
    onNativeThread([&] { run(kCalls / 2); });
    run(kCalls / 2);
    std::string text = out.text();
    EXPECT_EQ(mismatches, 0);
    // Prints at most 2000 characters on failure, because a leak could repeat its warning thousands
    // of times.
    EXPECT_EQ(text.find("JNI local refs"), std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.find("WARNING"), std::string::npos) << text.substr(0, 2000);
}
