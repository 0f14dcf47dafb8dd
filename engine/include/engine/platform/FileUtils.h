#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Resolves resource names against a root and ordered search paths; owns the
// writable directory and atomic writes.
class FileUtils {
public:
    static FileUtils* getInstance();
    // May be repeated; a later getInstance makes a fresh instance (logged).
    static void destroyInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return root_; }
    // Appended at the end; relative to the root unless absolute; duplicates ignored.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setSearchPaths(const std::vector<std::string>& paths);

    // "" when missing (unlogged). An existing absolute name is returned as is;
    // otherwise the root, then each search path in order.
    std::string fullPath(const std::string& name);
    // Tries the directory of referencingFile first.
    std::string fullPathFrom(const std::string& name, const std::string& referencingFile);
    bool exists(const std::string& name);
    // Missing or unreadable: "" / false, with a log line naming the path.
    std::string readText(const std::string& name);
    bool readBytes(const std::string& name, std::vector<uint8_t>& out);

    // Ends in '/'; created on first use. Default "./run/writable/".
    std::string writablePath();
    void setWritablePath(const std::string& dir);

    // Absolute, or relative to the writable path; a missing parent directory is
    // made. Temp file (tempPathFor) in the same directory, fsync, rename, fsync
    // the directory; on failure false, the temp removed and the old file intact.
    bool writeFileAtomic(const std::string& path, const std::string& bytes);
    // Both absolute or relative to the writable path.
    bool removeFile(const std::string& path);
    bool makeDirs(const std::string& dir);
    // The temp file writeFileAtomic uses for target (an interrupted write leaves it).
    static std::string tempPathFor(const std::string& target);

    enum class WriteFault { None, Open, Write, Sync, Rename };
    void setWriteFaultForTests(WriteFault stage) { fault_ = stage; }

private:
    FileUtils() = default;
    std::string resolveWritable(const std::string& path);
    std::string searchDir(const std::string& path) const;
    bool readFound(const std::string& name, std::string& out);

    std::string root_;
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::string> cache_;
    std::string writable_;
    bool writableReady_ = false;
    WriteFault fault_ = WriteFault::None;
};

}  // namespace engine
