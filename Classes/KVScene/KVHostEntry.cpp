// The library's entry points for the host: the load hook, the native the host calls back
// and its binding. The bridge's own calls to the host stay in KVDataLevel.cpp.
#include <jni.h>

#include "KVScene/KVDataLevel.h"
#include "KVScene/KVHostActivity.h"
#include "engine/base/Log.h"
#include "engine/java/Java.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace {

// Runs on the main thread: the bridge takes no lock.
void PostVideoComplete() {
    engine::Director::getInstance()->scheduler()->runOnMainThread(
        [] { KVDataLevel::sharedInstance()->HandleVideoCompleteFunc(); });
}

void JNICALL WatchVideoComplete(JNIEnv*, jclass) { PostVideoComplete(); }

constexpr bool SameText(const char* a, const char* b) {
    return *a == *b && (*a == '\0' || SameText(a + 1, b + 1));
}

}  // namespace

static_assert(SameText(kHostActivityClassPath, "velmora/host/HostActivity"),
              "the exported natives below are named after the host activity's class");

// The host binds it by this name when it loads the library.
extern "C" JNIEXPORT void JNICALL Java_velmora_host_HostActivity_watchVideoComplete(JNIEnv*, jclass) {
    PostVideoComplete();
}

// The host activity loads the library with System.loadLibrary: the bridge keeps that VM and the
// application's class loader (so threads of the host find its classes) and binds the natives.
// A missing host class is logged and the library still loads: every host call then answers as
// a missing method.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    KVDataLevel::RegisterNatives();
    if (!engine::java::attach(vm, kHostActivityClassPath)) {
        engine::logError("JNI_OnLoad: host activity %s not reached", kHostActivityClassPath);
    }
    return JNI_VERSION_1_6;
}

void KVDataLevel::RegisterNatives() {
    // Once is enough: every later attach binds what was declared. A declaration the
    // bridge could not bind is dropped, so that one is tried again.
    static bool declared = false;
    if (declared) return;
    declared = engine::java::registerNatives(
        kHostActivityClassPath, {{"watchVideoComplete", "()V", reinterpret_cast<void*>(&WatchVideoComplete)}});
}
