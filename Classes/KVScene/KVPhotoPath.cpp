/*
 * Decides whether a host-supplied photo path may be written to. Cheap text checks come first and
 * the file system is asked last, when an album folder is given and both folders are resolved for
 * comparison. The first failed check ends the run and puts its reason in the caller's string, if
 * there is one.
 */
#include "KVScene/KVPhotoPath.h"

#include <cctype>
#include <filesystem>

namespace {

bool IsPictureName(const std::string& name) {
    std::size_t dot = name.rfind('.');
    // A dot at index 0 is refused as well, so ".png" has no name in front of its extension, while
    // "a.PNG" passes once lowered.
    if (dot == std::string::npos || dot == 0) return false;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

}  // namespace

bool KVCheckPhotoPath(const std::string& path, const std::optional<std::string>& album, std::string* reason) {
    namespace fs = std::filesystem;
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (path.empty()) return refuse("empty");
    for (unsigned char c : path) {
        if (c == 0) return refuse("holds a NUL");
        if (c < 0x20 || c == 0x7f) return refuse("holds a control character");
    }
    if (path[0] != '/') return refuse("not absolute");
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "." || part == "..") return refuse("holds a '.' or '..' part");
        start = end + 1;
    }
    std::string name = path.substr(path.rfind('/') + 1);
    if (!IsPictureName(name)) return refuse("not a picture file name");
    if (!album) return true;

    const std::string& folder = *album;
    if (folder.empty() || folder[0] != '/' || folder.find('\0') != std::string::npos) {
        return refuse("the host's album folder is not an absolute path");
    }
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(folder), ec);
    if (ec) return refuse("the host's album folder cannot be resolved");
    fs::path dir = fs::weakly_canonical(fs::path(path).parent_path(), ec);
    if (ec) return refuse("its folder cannot be resolved");
    if (!base.has_filename()) base = base.parent_path();  // a trailing separator
    if (!dir.has_filename()) dir = dir.parent_path();
    // Both sides resolved, so a link inside the album cannot lead out of it.
    fs::path rel = dir.lexically_relative(base);
    // For base "/a/b", the folder "/a/b/c" gives "c" and "/a/b" itself gives ".", and both pass.
    // "/a/x" gives "../x" and is refused. An empty result means that no relative path could be
    // formed.
    if (rel.empty() || *rel.begin() == "..") return refuse("outside the host's album folder");
    return true;
}
