/*
 * Bridges C++ to a Java VM: it attaches threads, finds classes, binds native methods, converts
 * strings and calls static methods. attach stores the VM and caches global references to String,
 * the charset name and the application's class loader; the other functions fetch the calling
 * thread's JNIEnv through env() and work on a copy of that cache. Native methods declared before
 * attach are kept and bound once a VM arrives. Java exceptions are cleared here and turned into
 * null, empty or false results, so they do not stay pending in the caller.
 */
#include "engine/java/Java.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "engine/base/Log.h"

namespace engine::java {
namespace {

// Global references made at attach; read from any thread, written on the main thread.
struct Cache {
    // Stays null when the application class or its loader could not be had; findClassWith then
    // relies on FindClass alone.
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    jclass stringClass = nullptr;
    jmethodID stringFromBytes = nullptr;
    jmethodID stringGetBytes = nullptr;
    jstring utf8 = nullptr;
};

// Kept across detach, so that the next attach can bind the same methods again.
struct Declared {
    std::string classPath;
    std::vector<NativeMethod> methods;
};

std::atomic<JavaVM*> g_vm{nullptr};
// Guards g_cache and g_declared. It is not recursive, so no function that takes it may be called
// while it is held.
std::mutex g_mutex;
Cache g_cache;
std::vector<Declared> g_declared;

// Returns a copy so that JNI calls, which can run Java code and come back into this bridge, are
// made without the mutex. The copy holds the same global references and does not own them.
Cache cache() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cache;
}

// Detaches a thread that env() attached, when the thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// vm is set only by env() when it did the attaching. A thread the VM already knew keeps null here
// and is not detached by us.
thread_local ThreadAttachment t_attachment;

// True when an exception was pending; it is cleared either way. Lookups that fail
// expectedly (a missing method) are cleared quietly; a throw from host code is
// described first.
bool clearException(JNIEnv* e, bool describe) {
    // Most JNI calls are not allowed while an exception is pending, so each call that can throw is
    // followed by this check before the next one.
    if (!e->ExceptionCheck()) return false;
    if (describe) e->ExceptionDescribe();
    e->ExceptionClear();
    return true;
}

// Goes through a byte array and the String(byte[], charset) constructor because NewStringUTF
// expects modified UTF-8, which encodes NUL and characters above U+FFFF differently. The caller
// owns the returned local reference; null means the conversion failed.
jstring toJavaWith(JNIEnv* e, const Cache& c, const std::string& s) {
    if (!c.stringClass || s.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    jsize n = static_cast<jsize>(s.size());
    jbyteArray bytes = e->NewByteArray(n);
    if (!bytes) {
        clearException(e, true);
        return nullptr;
    }
    e->SetByteArrayRegion(bytes, 0, n, reinterpret_cast<const jbyte*>(s.data()));
    if (clearException(e, true)) {
        e->DeleteLocalRef(bytes);
        return nullptr;
    }
    jobject str = e->NewObject(c.stringClass, c.stringFromBytes, bytes, c.utf8);
    e->DeleteLocalRef(bytes);
    if (clearException(e, true)) {
        if (str) e->DeleteLocalRef(str);
        return nullptr;
    }
    return static_cast<jstring>(str);
}

// Uses String.getBytes with the charset name for the same reason: GetStringUTFChars would give
// modified UTF-8. A null string, a failed conversion and an empty string all come back as empty.
std::string fromJavaWith(JNIEnv* e, const Cache& c, jstring s) {
    if (!s || !c.stringClass) return std::string();
    auto bytes = static_cast<jbyteArray>(e->CallObjectMethod(s, c.stringGetBytes, c.utf8));
    if (clearException(e, true) || !bytes) {
        if (bytes) e->DeleteLocalRef(bytes);
        return std::string();
    }
    jsize n = e->GetArrayLength(bytes);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) e->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(out.data()));
    if (clearException(e, true)) out.clear();
    e->DeleteLocalRef(bytes);
    return out;
}

jclass findClassWith(JNIEnv* e, const Cache& c, const std::string& classPath) {
    // An embedded NUL would cut the name short in c_str() and look up a different class.
    if (classPath.empty() || classPath.find('\0') != std::string::npos) return nullptr;
    jclass cls = e->FindClass(classPath.c_str());
    if (cls) return cls;
    // The failed FindClass leaves an exception pending, which must go before the loader is asked.
    // It is not described, since a miss here is normal on native threads.
    clearException(e, false);
    if (!c.loader) return nullptr;
    // Native threads have no application frames, so FindClass only sees the system
    // classes there; the loader cached at attach sees the application's.
    std::string dotted = classPath;
    // FindClass takes slashes but ClassLoader.loadClass takes dots: "java/lang/String" becomes
    // "java.lang.String".
    for (char& ch : dotted) {
        if (ch == '/') ch = '.';
    }
    jstring name = toJavaWith(e, c, dotted);
    if (!name) return nullptr;
    jobject found = e->CallObjectMethod(c.loader, c.loadClass, name);
    e->DeleteLocalRef(name);
    if (clearException(e, false)) {
        if (found) e->DeleteLocalRef(found);
        return nullptr;
    }
    return static_cast<jclass>(found);
}

bool bind(JNIEnv* e, const Cache& c, const Declared& d) {
    if (d.methods.empty()) return true;
    jclass cls = findClassWith(e, c, d.classPath);
    if (!cls) {
        logError("java: natives of %s not bound: class not found", d.classPath.c_str());
        return false;
    }
    std::vector<JNINativeMethod> table;
    table.reserve(d.methods.size());
    for (const auto& m : d.methods) {
        // The table points into the strings of d, so d must stay alive and unchanged until
        // RegisterNatives returns. The casts are needed because JNINativeMethod declares plain
        // char pointers.
        table.push_back({const_cast<char*>(m.name.c_str()), const_cast<char*>(m.signature.c_str()), m.fn});
    }
    jint rc = e->RegisterNatives(cls, table.data(), static_cast<jint>(table.size()));
    bool threw = clearException(e, true);
    e->DeleteLocalRef(cls);
    if (rc != 0 || threw) {
        logError("java: natives of %s not bound", d.classPath.c_str());
        return false;
    }
    return true;
}

// Without an environment the references cannot be deleted; the handles are then just forgotten.
void dropCache(JNIEnv* e, Cache& c) {
    if (e) {
        if (c.loader) e->DeleteGlobalRef(c.loader);
        if (c.stringClass) e->DeleteGlobalRef(c.stringClass);
        if (c.utf8) e->DeleteGlobalRef(c.utf8);
    }
    c = Cache();
}

// Splits "(IJLjava/lang/String;)V" into argument and return kinds; false for any
// type the bridge does not convert.
bool parseSignature(const std::string& sig, std::vector<detail::Kind>& args, detail::Kind& ret) {
    static const std::string kString = "Ljava/lang/String;";
    if (sig.empty() || sig[0] != '(') return false;
    std::size_t i = 1;
    auto token = [&](detail::Kind& out, bool allowVoid) {
        if (i >= sig.size()) return false;
        char ch = sig[i];
        if (ch == 'I') out = detail::Kind::Int;
        else if (ch == 'J') out = detail::Kind::Long;
        else if (ch == 'Z') out = detail::Kind::Bool;
        else if (ch == 'V' && allowVoid) out = detail::Kind::Void;
        else if (sig.compare(i, kString.size(), kString) == 0) {
            out = detail::Kind::String;
            i += kString.size();
            return true;
        } else {
            return false;
        }
        ++i;
        return true;
    };
    while (i < sig.size() && sig[i] != ')') {
        detail::Kind k;
        if (!token(k, false)) return false;
        args.push_back(k);
    }
    if (i >= sig.size()) return false;
    ++i;
    if (!token(ret, true)) return false;
    // Anything left after the return type makes the signature invalid.
    return i == sig.size();
}

}  // namespace

// Replaces any earlier attachment. False has two meanings: with no usable environment or String
// class the bridge is left without a VM, while a missing application class or a failed binding
// still leaves it attached and usable. attached() tells the two apart.
bool attach(JavaVM* vm, const std::string& appClassPath) {
    detach();
    if (!vm) return false;
    // Stored before the call to env(), which reads the VM from here.
    g_vm.store(vm);
    JNIEnv* e = env();
    if (!e) {
        g_vm.store(nullptr);
        return false;
    }
    clearException(e, true);
    Cache c;
    jclass str = e->FindClass("java/lang/String");
    if (str) {
        // FindClass returns a local reference, valid only on this thread and until the native call
        // returns. Keeping it for other threads takes a global one. Method ids are not references
        // and need no such step.
        c.stringClass = static_cast<jclass>(e->NewGlobalRef(str));
        c.stringFromBytes = e->GetMethodID(str, "<init>", "([BLjava/lang/String;)V");
        c.stringGetBytes = e->GetMethodID(str, "getBytes", "(Ljava/lang/String;)[B");
        e->DeleteLocalRef(str);
    }
    jstring charset = e->NewStringUTF("UTF-8");
    if (charset) {
        c.utf8 = static_cast<jstring>(e->NewGlobalRef(charset));
        e->DeleteLocalRef(charset);
    }
    if (clearException(e, true) || !c.stringClass || !c.stringFromBytes || !c.stringGetBytes || !c.utf8) {
        logError("java: java/lang/String not usable; bridge left without a VM");
        dropCache(e, c);
        g_vm.store(nullptr);
        return false;
    }

    bool ok = true;
    jclass app = appClassPath.empty() ? nullptr : e->FindClass(appClassPath.c_str());
    clearException(e, false);
    if (!app) {
        logError("java: application class %s not found", appClassPath.c_str());
        ok = false;
    } else {
        // app is itself a Class object, so its class is java.lang.Class, where getClassLoader is
        // declared.
        jclass classClass = e->GetObjectClass(app);
        jmethodID getLoader = e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        jobject loader = getLoader ? e->CallObjectMethod(app, getLoader) : nullptr;
        clearException(e, true);
        if (loader) {
            jclass loaderClass = e->FindClass("java/lang/ClassLoader");
            c.loadClass = loaderClass
                ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                : nullptr;
            clearException(e, true);
            if (c.loadClass) c.loader = e->NewGlobalRef(loader);
            if (loaderClass) e->DeleteLocalRef(loaderClass);
            e->DeleteLocalRef(loader);
        }
        e->DeleteLocalRef(classClass);
        e->DeleteLocalRef(app);
    }

    std::vector<Declared> declared;
    {
        // The cache is published only once it is complete. The declarations are copied so that
        // bind can run, and log, without the mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_cache = c;
        declared = g_declared;
    }
    // bind stands on the left of && so that it still runs after an earlier failure; one bad class
    // does not keep the others from being bound.
    for (const auto& d : declared) ok = bind(e, c, d) && ok;
    return ok;
}

void detach() {
    JavaVM* vm = g_vm.load();
    Cache c;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        c = g_cache;
        g_cache = Cache();
    }
    // Must come before the VM is cleared, because env() needs it to reach a JNIEnv for deleting
    // the references.
    if (vm) dropCache(env(), c);
    g_vm.store(nullptr);
}

bool attached() { return g_vm.load() != nullptr; }

JavaVM* vm() { return g_vm.load(); }

JNIEnv* env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_OK) return e;
    // Only a thread unknown to the VM is attached below; other errors, such as an unsupported JNI
    // version, cannot be cured by attaching.
    if (rc != JNI_EDETACHED) {
        logError("java: no environment for this thread (%d)", static_cast<int>(rc));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("engine native thread"), nullptr};
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), &args) != JNI_OK || !e) {
        logError("java: could not attach this thread");
        return nullptr;
    }
    // Arms the thread-local destructor that detaches this thread when it ends.
    t_attachment.vm = vm;
    return e;
}

jclass findClass(const std::string& classPath) {
    JNIEnv* e = env();
    if (!e) return nullptr;
    return findClassWith(e, cache(), classPath);
}

bool registerNatives(const std::string& classPath, const std::vector<NativeMethod>& methods) {
    Declared d{classPath, methods};
    JNIEnv* e = env();
    // With a VM a declaration that cannot be bound is dropped, so it does not fail
    // every later attach; without one it waits for attach.
    if (e && !bind(e, cache(), d)) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Older declarations of the same class give up methods with these names, so the next attach
    // binds only the newest function. This may leave an entry with no methods, which bind accepts
    // as success.
    for (const auto& m : methods) {
        for (auto& old : g_declared) {
            if (old.classPath != classPath) continue;
            old.methods.erase(std::remove_if(old.methods.begin(), old.methods.end(),
                                             [&](const NativeMethod& o) { return o.name == m.name; }),
                              old.methods.end());
        }
    }
    g_declared.push_back(std::move(d));
    return true;
}

jstring toJava(const std::string& utf8) {
    JNIEnv* e = env();
    if (!e) return nullptr;
    return toJavaWith(e, cache(), utf8);
}

std::string fromJava(jstring s) {
    JNIEnv* e = env();
    if (!e) return std::string();
    return fromJavaWith(e, cache(), s);
}

namespace detail {

// Checks the call against the signature, converts the arguments, calls and copies the result out.
// found stays false if the call never got as far as a method; threw is set when Java threw or an
// argument could not be converted.
Outcome callStatic(Kind ret, const std::string& classPath, const std::string& name,
                   const std::string& sig, const std::vector<Arg>& args) {
    Outcome o;
    JNIEnv* e = env();
    if (!e) return o;

    std::vector<Kind> sigArgs;
    Kind sigRet = Kind::Void;
    bool matches = parseSignature(sig, sigArgs, sigRet) && sigRet == ret && sigArgs.size() == args.size();
    // JNI does not check the argument array against the signature, so a mismatch has to be caught
    // here before any value is passed.
    for (std::size_t i = 0; matches && i < args.size(); ++i) matches = sigArgs[i] == args[i].kind;
    if (!matches) {
        std::string msg = format("java: call of %s.%s does not match signature %s", classPath.c_str(),
                                 name.c_str(), sig.c_str());
        ENGINE_ASSERT(false, msg.c_str());
        return o;
    }

    if (clearException(e, true)) logError("java: an earlier exception was still pending; cleared");
    // The frame collects the local references made below, and PopLocalFrame frees them together.
    // This matters on native threads, which do not return to Java and so would keep them until
    // detached. With 3 arguments it reserves 11 slots: one per possible string, and 8 for the
    // class, the result and temporaries.
    if (e->PushLocalFrame(static_cast<jint>(8 + args.size())) != 0) {
        clearException(e, true);
        logError("java: no room for local references calling %s.%s", classPath.c_str(), name.c_str());
        return o;
    }
    Cache c = cache();
    jclass cls = findClassWith(e, c, classPath);
    jmethodID m = cls ? e->GetStaticMethodID(cls, name.c_str(), sig.c_str()) : nullptr;
    // A missing class or method is not logged; the caller sees it as found being false.
    if (!m) clearException(e, false);
    if (m) {
        o.found = true;
        std::vector<jvalue> values(args.size());
        bool converted = true;
        for (std::size_t i = 0; i < args.size(); ++i) {
            switch (args[i].kind) {
                case Kind::Int: values[i].i = static_cast<jint>(args[i].number); break;
                case Kind::Long: values[i].j = static_cast<jlong>(args[i].number); break;
                case Kind::String:
                    values[i].l = toJavaWith(e, c, args[i].text);
                    converted = converted && values[i].l != nullptr;
                    break;
                default: break;
            }
        }
        if (!converted) {
            // The host never sees a null where it expects a string.
            logError("java: could not convert the arguments of %s.%s", classPath.c_str(), name.c_str());
            o.threw = true;
        } else {
            jobject result = nullptr;
            switch (ret) {
                case Kind::Void: e->CallStaticVoidMethodA(cls, m, values.data()); break;
                case Kind::Bool: o.flag = e->CallStaticBooleanMethodA(cls, m, values.data()) != JNI_FALSE; break;
                case Kind::Int: o.number = e->CallStaticIntMethodA(cls, m, values.data()); break;
                case Kind::String: result = e->CallStaticObjectMethodA(cls, m, values.data()); break;
                default: break;
            }
            if (clearException(e, true)) {
                logError("java: %s.%s threw", classPath.c_str(), name.c_str());
                o.threw = true;
                // What a JNI call returns after a throw is not meaningful, so the results are
                // reset.
                o.flag = false;
                o.number = 0;
            } else if (ret == Kind::String) {
                // The text is copied into a std::string before the frame is popped, because
                // popping frees the Java string.
                o.text = fromJavaWith(e, c, static_cast<jstring>(result));
            }
        }
    }
    e->PopLocalFrame(nullptr);
    return o;
}

}  // namespace detail
}  // namespace engine::java
