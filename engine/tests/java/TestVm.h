#pragma once
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/java/Java.h"

// One VM per test program: a JVM cannot be created twice in a process. -Xcheck:jni
// turns every misuse (a pending exception, an overflowing local frame) into a warning
// on the VM's output, which the tests read back with OutputCapture.
inline JavaVM* testVm() {
    static JavaVM* vm = [] {
        JavaVM* created = engine::java::createVm(std::string(TEST_JAR) + ":" + HOST_JAR, {"-Xcheck:jni", "-Xrs"});
        if (!created) std::abort();
        return created;
    }();
    return vm;
}

inline JNIEnv* mainEnv() {
    JNIEnv* env = nullptr;
    testVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    return env;
}

// Sends fds 1 and 2 to a file while alive; text() gives what was written.
class OutputCapture {
public:
    OutputCapture() {
        std::fflush(stdout);
        std::fflush(stderr);
        char name[] = "/tmp/jvm-output-XXXXXX";
        fd_ = mkstemp(name);
        path_ = name;
        saved1_ = dup(1);
        saved2_ = dup(2);
        dup2(fd_, 1);
        dup2(fd_, 2);
    }
    ~OutputCapture() {
        restore();
        unlink(path_.c_str());
    }
    std::string text() {
        restore();
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void restore() {
        if (saved1_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(saved1_, 1);
        dup2(saved2_, 2);
        close(saved1_);
        close(saved2_);
        close(fd_);
        saved1_ = saved2_ = -1;
    }
    int fd_ = -1;
    int saved1_ = -1;
    int saved2_ = -1;
    std::string path_;
};
