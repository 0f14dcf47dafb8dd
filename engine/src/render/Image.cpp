/*
 * Holds an RGBA picture, four bytes a pixel with rows packed tightly, and moves it between PNG
 * data, raw pixels and files. Decoding fills width_, height_ and pixels_ together; the pixel
 * operations then work in place, and saving goes from path check to encoding to an atomic write.
 * Nothing records whether the pixels are premultiplied, so the caller has to keep track of that.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Keeps directories out of the save messages.
std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool Image::initWithFile(const std::string& name) {
    auto* fu = FileUtils::getInstance();
    std::string full = fu->fullPath(name);
    std::vector<uint8_t> bytes;
    if (full.empty() || !fu->readBytes(full, bytes)) {
        logError("image: cannot read %s", name.c_str());
        return false;
    }
    std::string error;
    if (!initWithPNG(bytes.data(), bytes.size(), &error)) {
        logError("image: cannot decode %s: %s", name.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The members change only after a full decode, so a failure leaves the earlier picture as it was.
// error may be null.
bool Image::initWithPNG(const uint8_t* data, std::size_t size, std::string* error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // The size test comes first because the signature check reads eight bytes.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (error) *error = "not a PNG file";
        return false;
    }
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    // Makes libpng convert whatever the file holds, such as palette or grey, to four 8-bit
    // channels.
    img.format = PNG_FORMAT_RGBA;
    // Refuse sizes whose buffer would not fit, before allocating.
    if (img.width == 0 || img.height == 0 || img.width > 8192 || img.height > 8192) {
        if (error) *error = "unsupported size";
        png_image_free(&img);
        return false;
    }
    // At the limit of 8192x8192 this is 268435456 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        if (error) *error = img.message;
        png_image_free(&img);
        return false;
    }
    width_ = int(img.width);
    height_ = int(img.height);
    pixels_ = std::move(pixels);
    png_image_free(&img);
    return true;
}

// Unlike a failed decode, a size that does not match the pixel count empties the picture.
void Image::initWithRGBA(int width, int height, std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        width_ = height_ = 0;
        pixels_.clear();
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
}

void Image::premultiply() { premultiplyPixels(pixels_.data(), pixels_.data(), pixels_.size() / 4); }

namespace {

// Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At
// alpha 0 the colour is cleared as well.
inline void premultiplyPixel(const uint8_t* from, uint8_t* to) {
    const unsigned a = from[3];
    if (a == 255) {
        if (to != from) std::memcpy(to, from, 4);
    } else if (a == 0) {
        std::memset(to, 0, 4);
    } else {
        to[0] = uint8_t((from[0] * a + 127) / 255);
        to[1] = uint8_t((from[1] * a + 127) / 255);
        to[2] = uint8_t((from[2] * a + 127) / 255);
        to[3] = uint8_t(a);
    }
}

}  // namespace

// from and to may be the same buffer, as in premultiply, but must not overlap partly, since blocks
// are copied with memcpy.
void Image::premultiplyPixels(const uint8_t* from, uint8_t* to, std::size_t count) {
    // Atlases are mostly opaque or empty: blocks of eight such pixels stay as they are.
    constexpr std::size_t kBlock = 8;
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        const uint8_t* f = from + i * 4;
        uint8_t* t = to + i * 4;
        unsigned alpha = 255;
        // The AND of eight alphas is 255 only if each one is 255.
        for (std::size_t k = 0; k < kBlock; ++k) alpha &= f[k * 4 + 3];
        uint64_t words[kBlock / 2];
        // Eight pixels are 32 bytes, or four words. memcpy works for any alignment of the pixel
        // buffer.
        std::memcpy(words, f, sizeof words);
        const bool opaque = alpha == 255;
        // The empty case needs all channels at 0, not just alpha; a transparent pixel with
        // leftover colour has to go through premultiplyPixel to be cleared.
        if (opaque || (words[0] | words[1] | words[2] | words[3]) == 0) {
            if (t != f) std::memcpy(t, f, sizeof words);
            continue;
        }
        for (std::size_t k = 0; k < kBlock; ++k) premultiplyPixel(f + k * 4, t + k * 4);
    }
    // Handles what does not fill a block: of 20 pixels, the last 4.
    for (; i < count; ++i) premultiplyPixel(from + i * 4, to + i * 4);
}

void Image::unpremultiply() {
    for (std::size_t i = 0; i + 3 < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        // Alpha 0 would divide by zero, and at 255 nothing changes.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Rounding loses a little: 200 at alpha 128 was stored as 100 and comes back as (25500
            // + 64) / 128 = 199. A colour above its alpha, say 200 at alpha 100, gives 510 and is
            // capped.
            unsigned v = (pixels_[i + c] * 255u + a / 2) / a;
            pixels_[i + c] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

void Image::flipVertically() {
    const std::size_t row = std::size_t(width_) * 4;
    // Stops at half the height, as going further would swap rows back. With an odd height the
    // middle row stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::swap_ranges(pixels_.begin() + std::ptrdiff_t(y * row), pixels_.begin() + std::ptrdiff_t((y + 1) * row),
                         pixels_.begin() + std::ptrdiff_t((height_ - 1 - y) * row));
    }
}

// Returns an empty string on failure. PNG stores straight alpha, so premultiplied pixels need
// unpremultiply first.
std::string Image::encodePNG(bool withAlpha) const {
    if (empty()) return "";
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width_);
    img.height = png_uint_32(height_);
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgb;
    const void* source = pixels_.data();
    if (!withAlpha) {
        img.format = PNG_FORMAT_RGB;
        rgb.resize(std::size_t(width_) * std::size_t(height_) * 3);
        // Alpha is dropped, not blended, so transparent pixels show their stored colour.
        for (std::size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) std::memcpy(&rgb[j], &pixels_[i], 3);
        source = rgb.data();
    }
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the size; the second one writes the data.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, source, 0, nullptr)) return "";
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, source, 0, nullptr)) return "";
    out.resize(size);
    return out;
}

// An empty result means refusal, with the cause in reason if given. Relative paths are placed
// under the writable path, absolute ones are returned unchanged.
std::string Image::resolveSavePath(const std::string& path, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return std::string();
    };
    if (path.empty()) return refuse("empty path");
    for (unsigned char c : path) {
        if (c == 0) return refuse("path holds a NUL");
        if (c < 0x20 || c == 0x7f) return refuse("path holds a control character");
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Compares whole components: "a/../b" is refused, "a..b" is not.
        if (path.compare(start, end - start, "..") == 0) return refuse("path holds a '..' component");
        start = end + 1;
    }
    if (path.back() == '/') return refuse("path names a directory");
    if (path[0] == '/') return path;
    return FileUtils::getInstance()->writablePath() + path;
}

bool Image::saveToFile(const std::string& path, bool withAlpha, const char* what) const {
    std::string reason;
    std::string full = resolveSavePath(path, &reason);
    if (full.empty()) {
        logError("%s: save refused: %s", what, reason.c_str());
        return false;
    }
    const std::string name = baseName(full);
    if (empty()) {
        logError("%s: nothing to save as %s", what, name.c_str());
        return false;
    }
    std::string bytes = encodePNG(withAlpha);
    if (bytes.empty()) {
        logError("%s: cannot encode %s", what, name.c_str());
        return false;
    }
    auto* fu = FileUtils::getInstance();
    std::string dir = full.substr(0, full.rfind('/'));
    // For a file directly under the root, dir is empty and there is nothing to create.
    if (!dir.empty() && !fu->makeDirs(dir)) {
        logError("%s: cannot make the directory of %s", what, name.c_str());
        return false;
    }
    if (!fu->writeFileAtomic(full, bytes)) {
        logError("%s: cannot write %s", what, name.c_str());
        return false;
    }
    log("%s: saved %s", what, name.c_str());
    return true;
}

}  // namespace engine
