#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Image;

// A 2D GL texture, RGBA8, linear filtering, clamped, no mipmaps. Texel row 0 is the picture's
// top row. Made without a context, it keeps its pixels and uploads on first use.
class Texture : public Ref {
public:
    // Premultiplies the image's straight alpha. Autoreleased; null for an empty image or one
    // of a refused size. Making a texture, the rvalue form premultiplies the image's own
    // pixels and takes them (the image is left empty); the other copies them once.
    static Texture* createWithImage(const Image& image);
    static Texture* createWithImage(Image&& image);
    // `premultiplied` tells what the data holds; it is kept as given. Null data leaves the
    // texels undefined (render targets). Autoreleased; null for a side < 1 or too large.
    static Texture* fromRGBA(int width, int height, const uint8_t* data, bool premultiplied);
    ~Texture() override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size contentSize() const { return Size(float(width_), float(height_)); }
    bool hasPremultipliedAlpha() const { return premultiplied_; }

    void setAlias();      // nearest filtering
    void setAntiAlias();  // linear filtering
    // Replaces every texel; the size stays.
    void update(const uint8_t* data);

    // The GL name, uploading first if needed; 0 without a context.
    unsigned name();
    // The cache key (resolved full path) of a texture loaded from a file, else "".
    const std::string& path() const { return path_; }

    static int maxSize();

private:
    friend class TextureCache;
    Texture() = default;
    // Takes `pixels` (empty: texels undefined); the size is already checked.
    static Texture* withPixels(int width, int height, std::vector<uint8_t> pixels, bool premultiplied);
    bool upload();

    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = true;
    bool nearest_ = false;
    bool pendingData_ = false;
    std::vector<uint8_t> pixels_;  // held only until uploaded
    std::string path_;
};

// Textures by resolved full path.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Loads once; null (logged with the name) when missing or undecodable.
    Texture* addImage(const std::string& name);
    // A loaded texture, or null; nothing is loaded.
    Texture* get(const std::string& name);
    void add(const std::string& key, Texture* texture);
    void remove(Texture* texture);
    void removeForKey(const std::string& name);
    // Drops the textures only the cache holds.
    void removeUnused();
    std::size_t count() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& name);
    std::map<std::string, Texture*> textures_;  // retained
};

}  // namespace engine
