#pragma once
#include <optional>
#include <string>

// The checks a photo path from the host must pass before the game writes to it: an
// absolute path without NUL or control characters, without "." or ".." parts, naming
// a picture file (.png, .jpg, .jpeg) inside the album folder when the host names one
// (an absolute folder; symbolic links are resolved on both sides). False with the
// reason otherwise.
bool KVCheckPhotoPath(const std::string& path, const std::optional<std::string>& album, std::string* reason);
