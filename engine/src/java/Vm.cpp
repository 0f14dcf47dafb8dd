// Kept apart from the bridge so that only programs that start a VM need libjvm.
#include <vector>

#include "engine/base/Log.h"
#include "engine/java/Java.h"

namespace engine::java {

JavaVM* createVm(const std::string& classPath, const std::vector<std::string>& options) {
    std::vector<std::string> texts;
    texts.push_back("-Djava.class.path=" + classPath);
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> raw;
    // The option structs point into the strings of texts, so that vector must be complete before
    // this loop and outlive the JNI_CreateJavaVM call; a later push_back could move the strings
    // and leave dangling pointers.
    for (auto& t : texts) raw.push_back({const_cast<char*>(t.c_str()), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(raw.size());
    args.options = raw.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        logError("java: the VM did not start (class path %s)", classPath.c_str());
        return nullptr;
    }
    return vm;
}

}  // namespace engine::java
