/*
 * Gives tests a private temporary directory that is removed with its object, and helpers to write,
 * list and read back files as raw bytes.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

// A fresh directory per test (CTest runs the cases of one program in parallel).
class TempDir {
public:
    TempDir() {
        // mkdtemp fills in the X characters in place, so the template must be a writable array; on
        // failure the path stays empty.
        char tmpl[] = "/tmp/engine-platform-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        path_ = made ? made : "";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path, no trailing slash.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

    std::string write(const std::string& rel, const std::string& bytes) const {
        std::string full = *this / rel;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

    // Names directly inside rel ("" for the top).
    std::set<std::string> list(const std::string& rel = "") const {
        std::set<std::string> names;
        // With the error code, a missing directory gives an empty set instead of an exception.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(rel.empty() ? path_ : *this / rel, ec))
            names.insert(e.path().filename().string());
        return names;
    }

private:
    std::string path_;
};

// A missing file reads as an empty string, the same as an empty file.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
