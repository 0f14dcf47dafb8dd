#pragma once
#include <map>
#include <string>
#include <variant>

namespace engine {

// Key-value store kept in <writable>/preferences.json, loaded on first use,
// written atomically on flush. A damaged file is read as empty and kept aside as
// preferences.json.damaged-N.
class Preferences {
public:
    static Preferences* getInstance();
    // Drops the in-memory store without writing; a later getInstance reloads
    // from disk. May be repeated.
    static void destroyInstance();

    // A missing key or one of another type gives def; an empty key is an assertion.
    bool getBool(const std::string& key, bool def = false);
    int getInt(const std::string& key, int def = 0);
    float getFloat(const std::string& key, float def = 0.0f);  // also reads ints
    std::string getString(const std::string& key, const std::string& def = "");

    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    // A value that is not finite is refused (JSON has no spelling for it).
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);

    // Writes only when dirty; false on failure (still dirty).
    bool flush();
    bool isDirty() const { return dirty_; }
    bool hasKey(const std::string& key);
    // The file this store was loaded from and flushes to.
    const std::string& filePath();

private:
    Preferences() = default;
    using Value = std::variant<bool, int, float, std::string>;
    void ensureLoaded();
    bool validKey(const std::string& key);
    template <typename T> void put(const std::string& key, T v);
    template <typename T> const T* find(const std::string& key);

    bool loaded_ = false;
    bool dirty_ = false;
    std::string path_;
    std::map<std::string, Value> values_;
};

}  // namespace engine
