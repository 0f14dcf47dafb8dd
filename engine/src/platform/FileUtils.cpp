/*
 * Finds resource files by name and writes files so that an interrupted write does not damage the
 * old content. Reading goes through fullPath, which tries the resource root and then the search
 * paths and remembers hits; readText and readBytes share readFound on top of it. Relative names
 * for writing go under the writable directory instead, which is created on first use. Changing the
 * root or the search paths must clear cache_, or names would still resolve to the old places.
 * Failures come back as false or an empty string, in many cases with a log line.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

FileUtils* g_instance = nullptr;
bool g_destroyed = false;

const char* kDefaultWritable = "./run/writable/";

// A NUL would end the path early at c_str, and the system would open another name than the one
// given.
bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }
bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// Callers append a name directly, so the result ends in one slash: "a//" becomes "a/". An empty
// string stays empty and "/" stays "/".
std::string withSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/' && dir[dir.size() - 2] == '/') dir.pop_back();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Existing entry that is not a directory.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives an empty string, which writeFileAtomic
// takes as the current directory.
std::string parentDir(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool makeDirsRaw(const std::string& dir) {
    if (dir.empty()) return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips a leading slash: "/a/b" makes "/a" and then "/a/b", the latter
        // when find returns npos and substr takes the whole string.
        pos = dir.find('/', pos + 1);
        std::string part = dir.substr(0, pos);
        if (part.empty() || part == "." || part == "..") continue;
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file of that name, so the result is checked to be a
    // directory.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool readAll(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was taken; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) {
        if (g_destroyed) log("FileUtils: used after destroyInstance, recreated");
        g_instance = new FileUtils();
    }
    return g_instance;
}

void FileUtils::destroyInstance() {
    if (!g_instance) return;
    delete g_instance;
    g_instance = nullptr;
    g_destroyed = true;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = withSlash(dir);
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path) {
    if (path.empty() || hasNul(path)) return;
    std::string p = withSlash(path);
    // Compared after withSlash, so "img" and "img/" count as one; the first position is kept.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), p) != searchPaths_.end()) return;
    searchPaths_.push_back(p);
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    cache_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

std::string FileUtils::searchDir(const std::string& path) const {
    return isAbsolute(path) ? path : root_ + path;
}

// Root first, then the search paths in the order added; the first hit wins. Absolute names bypass
// both and the cache. Nothing found gives an empty string.
std::string FileUtils::fullPath(const std::string& name) {
    if (name.empty() || hasNul(name)) return "";
    if (isAbsolute(name)) return isFile(name) ? name : "";
    auto hit = cache_.find(name);
    if (hit != cache_.end()) return hit->second;
    // Misses are not cached: a file written later must still be found.
    std::string candidate = root_ + name;
    if (!isFile(candidate)) {
        candidate.clear();
        for (const auto& sp : searchPaths_) {
            std::string c = searchDir(sp) + name;
            if (isFile(c)) {
                candidate = c;
                break;
            }
        }
    }
    if (!candidate.empty()) cache_[name] = candidate;
    return candidate;
}

std::string FileUtils::fullPathFrom(const std::string& name, const std::string& referencingFile) {
    if (name.empty() || hasNul(name)) return "";
    if (!isAbsolute(name) && !referencingFile.empty() && !hasNul(referencingFile)) {
        // For "spark.png" named in "/res/fx/fire.plist" this tries "/res/fx/spark.png" first;
        // without such a file the plain lookup at the end decides.
        std::string ref = isAbsolute(referencingFile) ? referencingFile : fullPath(referencingFile);
        if (!ref.empty()) {
            std::string dir = parentDir(ref);
            std::string c = dir.empty() ? name : withSlash(dir) + name;
            if (isFile(c)) return c;
        } else {
            // The referencing file is not found itself: try its directory along the search paths.
            std::string dir = parentDir(referencingFile);
            if (!dir.empty()) {
                std::string c = fullPath(withSlash(dir) + name);
                if (!c.empty()) return c;
            }
        }
    }
    return fullPath(name);
}

bool FileUtils::exists(const std::string& name) { return !fullPath(name).empty(); }

std::string FileUtils::readText(const std::string& name) {
    std::string out;
    return readFound(name, out) ? out : std::string();
}

bool FileUtils::readBytes(const std::string& name, std::vector<uint8_t>& out) {
    std::string text;
    bool ok = readFound(name, text);
    out.assign(text.begin(), text.end());
    return ok;
}

bool FileUtils::readFound(const std::string& name, std::string& out) {
    out.clear();
    std::string path = fullPath(name);
    if (path.empty()) {
        logError("FileUtils: file not found: %s", name.c_str());
        return false;
    }
    if (!readAll(path, out)) {
        logError("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::string FileUtils::writablePath() {
    if (writable_.empty()) writable_ = kDefaultWritable;
    // writableReady_ stays false after a failure, so the next call tries again; the path is
    // returned either way.
    if (!writableReady_) {
        writableReady_ = makeDirsRaw(writable_);
        if (!writableReady_) {
            logError("FileUtils: cannot create writable directory %s: %s", writable_.c_str(),
                     std::strerror(errno));
        }
    }
    return writable_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    if (hasNul(dir)) {
        logError("FileUtils: writable path with a NUL refused");
        return;
    }
    // An empty dir brings back the default on the next writablePath call; the directory itself is
    // also made there.
    writable_ = withSlash(dir);
    writableReady_ = false;
}

std::string FileUtils::resolveWritable(const std::string& path) {
    return isAbsolute(path) ? path : writablePath() + path;
}

// Same directory as the target, since rename cannot cross file systems.
std::string FileUtils::tempPathFor(const std::string& target) { return target + ".tmp"; }

// Writes a temporary file, syncs it, then renames it over the target, so a reader sees the old
// content or the new, never half. Up to the rename, a failure leaves the target untouched, and
// fail removes the temporary file.
bool FileUtils::writeFileAtomic(const std::string& path, const std::string& bytes) {
    if (path.empty() || hasNul(path) || path.back() == '/') {
        logError("FileUtils: write refused, bad path \"%s\"", path.c_str());
        return false;
    }
    const std::string target = resolveWritable(path);
    const std::string dir = parentDir(target);
    if (!makeDirsRaw(dir)) {
        logError("FileUtils: cannot create directory %s: %s", dir.c_str(), std::strerror(errno));
        return false;
    }
    const std::string tmp = tempPathFor(target);
    ::unlink(tmp.c_str());  // a leftover from an interrupted write

    int fd = -1;
    // fault_ makes a chosen stage fail with a fitting errno, so the error paths run without a
    // broken disk.
    if (fault_ == WriteFault::Open) {
        errno = EACCES;
    } else {
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        logError("FileUtils: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    auto fail = [&](const char* stage) {
        // Saved first, because close and unlink may overwrite errno before it is logged.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        logError("FileUtils: %s failed while writing %s: %s", stage, target.c_str(), std::strerror(err));
        return false;
    };

    if (fault_ == WriteFault::Write) {
        // A short write followed by an error, as a full disk gives.
        writeAll(fd, bytes.data(), bytes.size() / 2);
        errno = ENOSPC;
        return fail("write");
    }
    if (!writeAll(fd, bytes.data(), bytes.size())) return fail("write");
    if (fault_ == WriteFault::Sync) {
        errno = EIO;
        return fail("sync");
    }
    // Must precede the rename: otherwise a crash could leave the target name pointing at data that
    // never reached the disk.
    if (::fsync(fd) != 0) return fail("sync");
    int closed = ::close(fd);
    // Keeps fail from closing the descriptor a second time, even when close itself reported an
    // error.
    fd = -1;
    if (closed != 0) return fail("close");
    if (fault_ == WriteFault::Rename) {
        errno = EXDEV;
        return fail("rename");
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail("rename");

    // Make the rename itself durable. Past this point the new file is in place,
    // so a failure here is reported but nothing is undone.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL is let pass, as some file systems cannot sync a directory. A false from here does not
    // mean the old file is still there.
    if (dfd < 0 || (::fsync(dfd) != 0 && errno != EINVAL)) {
        logError("FileUtils: cannot sync directory of %s: %s", target.c_str(), std::strerror(errno));
        if (dfd >= 0) ::close(dfd);
        return false;
    }
    ::close(dfd);
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty() || hasNul(path)) return false;
    const std::string target = resolveWritable(path);
    if (::unlink(target.c_str()) == 0) return true;
    // A file that was not there is not worth a log line, but the result is still false.
    if (errno != ENOENT) logError("FileUtils: cannot remove %s: %s", target.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::makeDirs(const std::string& dir) {
    if (dir.empty() || hasNul(dir)) return false;
    const std::string target = isAbsolute(dir) ? dir : writablePath() + dir;
    if (makeDirsRaw(target)) return true;
    logError("FileUtils: cannot create directory %s: %s", target.c_str(), std::strerror(errno));
    return false;
}

}  // namespace engine
