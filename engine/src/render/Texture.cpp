/*
 * Turns RGBA pixels into OpenGL textures and shares file-loaded ones through a cache. The
 * factories check the size, then withPixels keeps the bytes in memory until a render context is
 * current; upload hands them to GL and frees the copy, and name() triggers that upload late if
 * needed. Changing texels or filtering first flushes the current renderer, since queued quads may
 * refer to the same GL object. The cache maps resolved paths or caller-chosen keys to textures and
 * holds one reference per entry.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <utility>

#include "GL.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"

namespace engine {

int Texture::maxSize() {
    // Without a context GL cannot be asked, so 8192 is assumed; a query that yields nothing
    // positive falls back to 2048.
    if (!RenderContext::isCurrent()) return 8192;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? int(size) : 2048;
}

namespace {

bool sizeRefused(int width, int height) {
    if (width >= 1 && height >= 1 && width <= Texture::maxSize() && height <= Texture::maxSize()) return false;
    logError("texture: refused size %dx%d", width, height);
    return true;
}

}  // namespace

Texture* Texture::createWithImage(const Image& image) {
    if (image.empty() || sizeRefused(image.width(), image.height())) return nullptr;
    // Premultiplied straight into the texture's own buffer: the one copy.
    std::vector<uint8_t> pixels(image.data().size());
    Image::premultiplyPixels(image.data().data(), pixels.data(), pixels.size() / 4);
    return withPixels(image.width(), image.height(), std::move(pixels), true);
}

Texture* Texture::createWithImage(Image&& image) {
    if (image.empty() || sizeRefused(image.width(), image.height())) return nullptr;
    image.premultiply();
    const int width = image.width();
    const int height = image.height();
    std::vector<uint8_t> pixels = std::move(image.data());
    image.initWithRGBA(0, 0, {});  // left empty, not half-moved
    return withPixels(width, height, std::move(pixels), true);
}

// Copies width * height * 4 bytes, so data must hold that many: 2x3 needs 24. Null data is allowed
// and gives a texture with storage but undefined texels until update().
Texture* Texture::fromRGBA(int width, int height, const uint8_t* data, bool premultiplied) {
    if (sizeRefused(width, height)) return nullptr;
    std::vector<uint8_t> pixels;
    if (data) pixels.assign(data, data + std::size_t(width) * std::size_t(height) * 4);
    return withPixels(width, height, std::move(pixels), premultiplied);
}

// Returns an autoreleased object, so a caller that keeps it must retain it. An empty buffer leaves
// pendingData_ unset, and upload then allocates storage without filling it.
Texture* Texture::withPixels(int width, int height, std::vector<uint8_t> pixels, bool premultiplied) {
    auto* t = new Texture();
    t->width_ = width;
    t->height_ = height;
    t->premultiplied_ = premultiplied;
    if (!pixels.empty()) {
        t->pixels_ = std::move(pixels);
        t->pendingData_ = true;
    }
    if (RenderContext::isCurrent()) t->upload();
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (name_ && RenderContext::isCurrent()) {
        GLuint n = name_;
        glDeleteTextures(1, &n);
    }
}

// The first call creates the GL object and its storage; later calls replace the texels in place,
// which relies on the size being unchanged. Without a context it returns false and leaves the
// pixels pending for another try.
bool Texture::upload() {
    if (!RenderContext::isCurrent()) return false;
    if (!name_) {
        GLuint n = 0;
        glGenTextures(1, &n);
        name_ = n;
        glBindTexture(GL_TEXTURE_2D, name_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLint filter = nearest_ ? GL_NEAREST : GL_LINEAR;
        // GL's default minification filter expects mipmaps; with level 0 alone the texture would
        // be incomplete, so a plain filter must be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pendingData_ ? pixels_.data() : nullptr);
    } else if (pendingData_) {
        glBindTexture(GL_TEXTURE_2D, name_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    pendingData_ = false;
    // Swapping with an empty vector frees the memory, whereas clear() would keep its capacity.
    std::vector<uint8_t>().swap(pixels_);
    return true;
}

unsigned Texture::name() {
    if (!name_ || pendingData_) upload();
    return name_;
}

void Texture::update(const uint8_t* data) {
    if (!data) return;
    if (auto* r = Renderer::current()) r->flush();  // queued quads still show the old texels
    pixels_.assign(data, data + std::size_t(width_) * std::size_t(height_) * 4);
    pendingData_ = true;
    // Before the first upload there is no GL object, so the new pixels wait for name() to send
    // them.
    if (name_) upload();
}

// Filtering belongs to the GL texture object, so quads already queued must be drawn before it
// changes. With no GL name yet this does nothing, and upload() applies nearest_ at creation.
static void setFilter(unsigned name, bool nearest) {
    if (!name || !RenderContext::isCurrent()) return;
    if (auto* r = Renderer::current()) r->flush();
    glBindTexture(GL_TEXTURE_2D, name);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture::setAlias() {
    nearest_ = true;
    setFilter(name_, true);
}

void Texture::setAntiAlias() {
    nearest_ = false;
    setFilter(name_, false);
}

// ---- TextureCache ----

namespace {
TextureCache* g_textureCache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_textureCache) g_textureCache = new TextureCache();
    return g_textureCache;
}

void TextureCache::destroyInstance() {
    delete g_textureCache;
    g_textureCache = nullptr;
}

TextureCache::~TextureCache() {
    for (auto& [key, tex] : textures_) tex->release();
}

std::string TextureCache::keyFor(const std::string& name) { return FileUtils::getInstance()->fullPath(name); }

Texture* TextureCache::addImage(const std::string& name) {
    std::string key = keyFor(name);
    if (key.empty()) {
        logError("texture: cannot find %s", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    Image image;
    if (!image.initWithFile(key)) return nullptr;
    Texture* tex = Texture::createWithImage(std::move(image));
    if (!tex) return nullptr;
    tex->path_ = key;
    // The cache's own reference; the factory's one goes to the autorelease pool.
    tex->retain();
    textures_[key] = tex;
    return tex;
}

Texture* TextureCache::get(const std::string& name) {
    std::string key = keyFor(name);
    // A name that resolves to no file is tried as it stands, which finds textures stored by add()
    // under a made-up key.
    auto it = textures_.find(key.empty() ? name : key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::add(const std::string& key, Texture* texture) {
    if (!texture || key.empty()) return;
    // Retained before the old entry is released, so adding the same texture again under its key
    // cannot destroy it.
    texture->retain();
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[key] = texture;
    }
}

void TextureCache::remove(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeForKey(const std::string& name) {
    std::string key = keyFor(name);
    auto it = textures_.find(key.empty() ? name : key);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means the cache is the sole holder. A texture stored under two keys has at
        // least 2 and stays.
        if (it->second->refCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
