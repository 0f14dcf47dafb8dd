#pragma once
#include <gtest/gtest.h>
#include <jni.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "KVResetList.h"
#include "KVScene/KVDataLevel.h"
#include "KVScene/KVHostActivity.h"
#include "engine/java/Java.h"
#include "engine/testing/Harness.h"

// One VM per test program (a process cannot create a second). Only the loader jar is
// on its class path; each test loads its own copy of the host from the host jar.
inline JavaVM* HostVm() {
    static JavaVM* vm = [] {
        JavaVM* created = engine::java::createVm(HOST_LOADER_JAR, {"-Xcheck:jni", "-Xrs"});
        if (!created) std::abort();
        return created;
    }();
    return vm;
}

inline JNIEnv* MainEnv() {
    JNIEnv* env = nullptr;
    HostVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

namespace hostfixture {
inline bool& Attached() {
    static bool attached = false;
    return attached;
}
// Runs the library's own load hook inside the host copy, where FindClass sees the host class.
inline void JNICALL OnLoad(JNIEnv*, jclass) {
    Attached() = JNI_OnLoad(HostVm(), nullptr) >= JNI_VERSION_1_6 && engine::java::attached() &&
                 engine::java::findClass(kHostActivityClassPath) != nullptr;
}
}  // namespace hostfixture

// A fresh engine, a bridge-less start, and helpers to load the stand-in host and read
// what it recorded.
class HostTest : public ::testing::Test {
protected:
    HostTest() = default;
    explicit HostTest(const engine::testing::Harness::Options& options) : harness_(options) {}

    void SetUp() override {
        KVResetSingletons();
        record_ = harness_.writableDir() + "host.txt";
        config_ = harness_.writableDir() + "host.cfg";
    }

    void TearDown() override {
        if (engine::java::attached()) {
            engine::java::callStatic<void>(kHostActivityClassPath, "awaitVideos", "()V");
        }
        KVResetSingletons();
        engine::java::detach();
    }

    // Attaches the bridge to a new copy of the host that lacks the methods named in
    // missing (comma-separated) and answers from config (key=value lines).
    void LoadHost(const std::string& config, const std::string& missing = "") {
        JNIEnv* e = MainEnv();
        jclass variant = e->FindClass("velmora/hostloader/HostVariant");
        ASSERT_NE(variant, nullptr);
        jmethodID load =
            e->GetStaticMethodID(variant, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
        jstring jar = e->NewStringUTF(HOST_JAR);
        jstring names = e->NewStringUTF(missing.c_str());
        auto boot = static_cast<jclass>(e->CallStaticObjectMethod(variant, load, jar, names));
        if (e->ExceptionCheck()) e->ExceptionDescribe();
        ASSERT_NE(boot, nullptr);
        JNINativeMethod hook{const_cast<char*>("onLoad"), const_cast<char*>("()V"),
                             reinterpret_cast<void*>(hostfixture::OnLoad)};
        ASSERT_EQ(e->RegisterNatives(boot, &hook, 1), 0);
        hostfixture::Attached() = false;
        e->CallStaticVoidMethod(boot, e->GetStaticMethodID(boot, "load", "()V"));
        ASSERT_FALSE(e->ExceptionCheck());
        ASSERT_TRUE(hostfixture::Attached());
        e->DeleteLocalRef(boot);
        e->DeleteLocalRef(names);
        e->DeleteLocalRef(jar);
        e->DeleteLocalRef(variant);
        Configure(config);
    }

    void Configure(const std::string& config) {
        std::ofstream(config_, std::ios::binary) << config;
        std::remove(record_.c_str());
        auto r = engine::java::callStatic<void>(kHostActivityClassPath, "configure",
                                                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", record_,
                                                config_, harness_.writableDir());
        ASSERT_TRUE(r.found);
    }

    // The calls the host recorded since the last look, one a line.
    std::string TakeCalls() {
        std::ifstream in(record_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        in.close();
        std::remove(record_.c_str());
        return s.str();
    }

    std::string HostText(const char* method) {
        return engine::java::callStatic<std::string>(kHostActivityClassPath, method, "()Ljava/lang/String;").value;
    }

    // Steps frames (sleeping a little between them) until done() or about five seconds.
    bool StepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            harness_.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }

    engine::testing::Harness harness_;
    std::string record_;
    std::string config_;
};
