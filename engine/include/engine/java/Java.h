#pragma once
#include <jni.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// The bridge to the host's Java side. Every call cleans up after itself: local
// references are dropped before it returns and a pending exception is described
// and cleared, so one failing host method never poisons the next call.
namespace engine::java {

struct NativeMethod {
    std::string name;
    std::string signature;
    void* fn;
};

// Called from the load hook (or the desktop glue) on the main thread. Keeps the VM,
// caches the application class loader (found through appClassPath, e.g.
// "velmora/host/HostActivity") so threads without Java frames find application
// classes, caches java/lang/String's byte-array constructor and getBytes, and binds
// the natives declared so far. Calling it again replaces the previous state.
// Starts an embedded VM (desktop glue and tests; on the phone the host owns the VM) with
// the class path and extra options such as "-Xcheck:jni". Null, logged, on failure. Links
// libjvm into the program that calls it.
JavaVM* createVm(const std::string& classPath, const std::vector<std::string>& options);

bool attach(JavaVM* vm, const std::string& appClassPath);
// Drops the cached global references; later calls act as if no VM existed.
void detach();
bool attached();
JavaVM* vm();

// The calling thread's environment; a native thread is attached on first use and
// detached when it exits. Null without a VM.
JNIEnv* env();

// FindClass, else the cached application loader. A local reference (or null, with
// no exception pending).
jclass findClass(const std::string& classPath);

// Declares natives of a class ({name, signature, function}). Bound at once when a VM
// is attached, else at attach. False when binding failed (logged).
bool registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods);

// new String(bytes, "UTF-8"): a local reference, null without a VM or on failure.
jstring toJava(const std::string& utf8);
// getBytes("UTF-8"): non-BMP characters survive. Null gives "".
std::string fromJava(jstring s);

template <typename R>
struct CallResult {
    bool found = false;
    bool threw = false;
    R value{};
};
template <>
struct CallResult<void> {
    bool found = false;
    bool threw = false;
};

namespace detail {

enum class Kind { Void, Bool, Int, Long, String };

template <typename T>
constexpr Kind argKind() {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, const char*> ||
                  std::is_same_v<D, char*>) {
        return Kind::String;
    } else if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool> && sizeof(D) == 8) {
        return Kind::Long;
    } else if constexpr (std::is_integral_v<D> && !std::is_same_v<D, bool> && sizeof(D) <= 4) {
        return Kind::Int;
    } else {
        static_assert(sizeof(D) == 0, "host calls take int32, int64 or string arguments");
        return Kind::Void;
    }
}

template <typename R>
constexpr Kind returnKind() {
    if constexpr (std::is_void_v<R>) {
        return Kind::Void;
    } else if constexpr (std::is_same_v<R, bool>) {
        return Kind::Bool;
    } else if constexpr (std::is_same_v<R, int>) {
        return Kind::Int;
    } else if constexpr (std::is_same_v<R, std::string>) {
        return Kind::String;
    } else {
        static_assert(sizeof(R) == 0, "host calls return void, bool, int or string");
        return Kind::Void;
    }
}

struct Arg {
    Kind kind;
    int64_t number;
    std::string text;
};

inline Arg makeArg(const std::string& s) { return {Kind::String, 0, s}; }
inline Arg makeArg(const char* s) { return {Kind::String, 0, s ? s : ""}; }
template <typename T>
Arg makeArg(T v) {
    return {argKind<T>(), static_cast<int64_t>(v), {}};
}

struct Outcome {
    bool found = false;
    bool threw = false;
    bool flag = false;
    int32_t number = 0;
    std::string text;
};

Outcome callStatic(Kind ret, const std::string& classPath, const std::string& name,
                   const std::string& sig, const std::vector<Arg>& args);

}  // namespace detail

// Looks the static method up anew on every call and calls it. found is false for a
// missing class or method, or a signature that does not match R and the arguments
// (an assertion); threw is true when the method threw. value is set only when the
// method was found and returned normally.
template <typename R, typename... Args>
CallResult<R> callStatic(const std::string& classPath, const std::string& name,
                         const std::string& sig, const Args&... args) {
    constexpr detail::Kind kind = detail::returnKind<R>();
    std::vector<detail::Arg> packed{detail::makeArg(args)...};
    detail::Outcome o = detail::callStatic(kind, classPath, name, sig, packed);
    CallResult<R> r;
    r.found = o.found;
    r.threw = o.threw;
    if constexpr (kind == detail::Kind::Bool) {
        r.value = o.flag;
    } else if constexpr (kind == detail::Kind::Int) {
        r.value = o.number;
    } else if constexpr (kind == detail::Kind::String) {
        r.value = std::move(o.text);
    }
    return r;
}

}  // namespace engine::java
