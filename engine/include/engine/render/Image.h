#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// RGBA8 pixels, top row first. Only PNG is read or written.
class Image {
public:
    // Through FileUtils; a missing or undecodable file logs one line naming it and gives false.
    bool initWithFile(const std::string& name);
    // Any PNG kind (palette, grey, 16-bit, tRNS) becomes straight RGBA8.
    bool initWithPNG(const uint8_t* data, std::size_t size, std::string* error = nullptr);
    void initWithRGBA(int width, int height, std::vector<uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<uint8_t>& data() const { return pixels_; }
    std::vector<uint8_t>& data() { return pixels_; }

    void premultiply();
    // Premultiplies `count` straight RGBA pixels of `from` into `to` (the same buffer or one
    // that does not overlap it): each colour becomes (c * a + 127) / 255.
    static void premultiplyPixels(const uint8_t* from, uint8_t* to, std::size_t count);
    void unpremultiply();
    void flipVertically();

    // PNG bytes (RGBA, or RGB without alpha); "" on failure.
    std::string encodePNG(bool withAlpha = true) const;

    // Saves PNG bytes whatever the extension, through an atomic write. The path is absolute
    // (leading '/') or relative to the writable path; one that is empty or holds a NUL, a
    // control character or a ".." component is refused; missing directories are made. Logs only
    // the file name. `what` names the caller in the log line.
    bool saveToFile(const std::string& path, bool withAlpha = true, const char* what = "image") const;

    // The full path a save would write, or "" (and the reason) when the path is refused.
    static std::string resolveSavePath(const std::string& path, std::string* reason = nullptr);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
