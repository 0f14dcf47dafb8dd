// PNG decoding and saving, the texture cache, render-texture saves and their path rules.
#include <fstream>
#include <iterator>

#include "GLFixture.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/testing/LogCapture.h"

using namespace engine;
using rendertest::FilesTest;
using rendertest::GLTest;
using rendertest::near;

namespace {

// Row 0 is the top row here, because Image keeps the file's order. GLTest::at counts rows from the
// bottom instead, so a y cannot be carried from one to the other unchanged.
std::vector<uint8_t> pixelAt(const Image& img, int x, int y) {
    const auto& d = img.data();
    const std::size_t i = (std::size_t(y) * std::size_t(img.width()) + std::size_t(x)) * 4;
    return {d[i], d[i + 1], d[i + 2], d[i + 3]};
}

// A file that cannot be opened gives an empty string, which is why the caller checks the size
// before it looks at the bytes.
std::string fileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// A w x h render texture showing the picture file, centred.
RenderTexture* drawn(const char* file, int w, int h) {
    RenderTexture* rt = RenderTexture::create(w, h);
    Sprite* s = Sprite::create(file);
    if (!rt || !s) return nullptr;
    // With the sprite's anchor at its centre, half the width and height puts the picture in the
    // middle. A 4 x 4 picture in a 4 x 4 texture then covers it pixel for pixel.
    s->setPosition(float(w) / 2, float(h) / 2);
    rt->beginWithClear(0, 0, 0, 0);
    s->visit();
    rt->end();
    return rt;
}

}  // namespace

TEST_F(FilesTest, EveryPngKindDecodesToStraightRgba) {
    struct Case {
        const char* file;
        int x, y;
        std::vector<uint8_t> rgba;
    };
    // Whatever the file stores, four 8-bit channels are expected: grey is repeated into red, green
    // and blue, and a picture without alpha gets 255.
    const Case cases[] = {
        {"quadrants.png", 0, 0, {255, 0, 0, 255}},  // row 0 is the file's top row
        {"quadrants.png", 3, 3, {255, 255, 255, 255}},
        {"palette.png", 1, 0, {0, 255, 255, 64}},  // tRNS alpha
        {"grey16.png", 1, 0, {255, 255, 255, 255}},
        {"grey_alpha.png", 0, 0, {200, 200, 200, 100}},
        {"rgb.png", 0, 0, {10, 20, 30, 255}},
        {"half_red.png", 0, 0, {255, 0, 0, 128}},  // straight until it becomes a texture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Image img;
        ASSERT_TRUE(img.initWithFile(c.file));
        EXPECT_EQ(pixelAt(img, c.x, c.y), c.rgba);
    }
}

TEST_F(FilesTest, UnreadableOrUndecodablePicturesAreLoggedAndGiveNothing) {
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.png", "image: cannot read missing.png"},
        {"broken.png", "image: cannot decode broken.png"},
        {"atlas.plist", "image: cannot decode atlas.plist: not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::testing::LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithFile(c.file));
        // Checked before the cache and the sprite try the same file, so the message must come from
        // initWithFile itself. The capture is new for each case and cannot match a line logged for
        // the one before.
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_EQ(TextureCache::getInstance()->addImage(c.file), nullptr);
        EXPECT_EQ(Sprite::create(c.file), nullptr);
    }
}

TEST_F(FilesTest, TexturesArePremultipliedAndCachedByFullPath) {
    // Works without a context too: the texels wait for one.
    auto* cache = TextureCache::getInstance();
    Texture* a = cache->addImage("half_red.png");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    EXPECT_EQ(a->contentSize(), Size(2, 2));
    // The same file named by its absolute path gives the same pointer, so both spellings end at
    // one cache entry.
    EXPECT_EQ(cache->addImage(ENGINE_FIXTURES "/render/half_red.png"), a);
    EXPECT_EQ(cache->get("half_red.png"), a);
    EXPECT_EQ(a->path(), ENGINE_FIXTURES "/render/half_red.png");

    Sprite* s = Sprite::createWithTexture(a);
    // Our own reference carries the sprite through the drain. The drain must come before
    // removeUnused, so that references waiting in the pool do not count as use; after it the
    // sprite is what keeps the texture in the cache.
    s->retain();
    PoolManager::drain();
    cache->removeUnused();  // the sprite still holds it
    EXPECT_EQ(cache->get("half_red.png"), a);
    s->release();
    cache->removeUnused();
    // The texture may be gone by now, so the test asks the cache by name and no longer touches the
    // pointer a.
    EXPECT_EQ(cache->get("half_red.png"), nullptr);
    cache->removeForKey("never-loaded.png");  // unknown keys: nothing happens
}

namespace {

// One pixel for every colour and alpha: (c, 255 - c, c ^ 0x5a, a) at x = c, y = a.
Image everyColourAndAlpha() {
    std::vector<uint8_t> px;
    px.reserve(256 * 256 * 4);
    // Alpha is the outer loop, so it becomes the row and the colour becomes the column. The three
    // colour channels run differently across a row, which makes a swapped channel show up.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) px.insert(px.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5a), uint8_t(a)});
    Image img;
    img.initWithRGBA(256, 256, std::move(px));
    return img;
}

// Adding 127 before the integer division rounds to the nearest value: 1 at alpha 128 gives 255 /
// 255 = 1, while 1 at alpha 127 gives 254 / 255 = 0. No exact half can occur, as 255 is odd.
uint8_t rounded(int c, int a) { return uint8_t((c * a + 127) / 255); }

}  // namespace

TEST_F(FilesTest, PremultiplyRoundsEveryColourAndAlphaInPlaceOrIntoACopy) {
    const Image straight = everyColourAndAlpha();
    Image inPlace = straight;
    inPlace.premultiply();
    // Filled with 0xee and not with zeros, so that a byte the copy leaves unwritten differs from
    // the many results that are 0.
    std::vector<uint8_t> copied(straight.data().size(), 0xee);
    // The last argument counts pixels, not bytes, hence the division by 4.
    Image::premultiplyPixels(straight.data().data(), copied.data(), copied.size() / 4);
    EXPECT_EQ(copied, inPlace.data());
    EXPECT_EQ(straight.data(), everyColourAndAlpha().data());  // the source is left straight
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const auto p = pixelAt(inPlace, c, a);
            ASSERT_EQ(p, (std::vector<uint8_t>{rounded(c, a), rounded(255 - c, a), rounded(c ^ 0x5a, a), uint8_t(a)}))
                << "colour " << c << " alpha " << a;
        }
    }

    // Runs of empty, opaque and see-through pixels, mixed and cut at odd places, as atlases hold.
    const uint8_t kinds[][4] = {{0, 0, 0, 0}, {9, 8, 7, 255}, {200, 100, 50, 128}, {30, 60, 90, 0}, {0, 0, 0, 1}};
    // Each number picks a row of kinds, 33 pixels in all. The nine empty pixels make the opaque
    // run start at index 9, so code that works on blocks of 4 or 8 meets a mixed block. Kind 3 has
    // colour under alpha 0 and must come out as all zeros, though it is not empty to begin with.
    const int runs[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 1, 3, 3, 3, 3, 3, 3, 3, 3, 4, 0, 0, 2};
    std::vector<uint8_t> mixed;
    for (int k : runs) mixed.insert(mixed.end(), kinds[k], kinds[k] + 4);
    std::vector<uint8_t> expected;
    for (int k : runs) {
        const uint8_t* p = kinds[k];
        expected.insert(expected.end(), {rounded(p[0], p[3]), rounded(p[1], p[3]), rounded(p[2], p[3]), p[3]});
    }
    std::vector<uint8_t> into(mixed.size());
    Image::premultiplyPixels(mixed.data(), into.data(), std::size(runs));
    EXPECT_EQ(into, expected);
    // Source and destination are the same buffer here. This comes last because it overwrites the
    // straight pixels that the call above reads.
    Image::premultiplyPixels(mixed.data(), mixed.data(), std::size(runs));
    EXPECT_EQ(mixed, expected);
}

TEST_F(FilesTest, SavePathRules) {
    struct Case {
        std::string path;
        bool refused;
        const char* reason;
    };
    // The explicit length of 7 keeps the NUL inside the string; built from the bare literal it
    // would end after the first letter and the case would test a plain name.
    const Case cases[] = {
        {"", true, "empty path"},
        {std::string("a\0b.png", 7), true, "NUL"},
        {"photo\n.png", true, "control character"},
        {"../escape.png", true, "'..'"},
        {"photos/../../x.png", true, "'..'"},
        {"dir/", true, "directory"},
        {"cc.png", false, ""},
        {"/tmp/x..y.png", false, ""},  // dots inside a name are fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        const std::string full = Image::resolveSavePath(c.path, &reason);
        // An empty result is the sign of refusal, and the reason is looked at for refused paths
        // alone.
        EXPECT_EQ(full.empty(), c.refused);
        if (c.refused) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
    // A relative path is joined to the writable folder, while an absolute one comes back as it
    // went in.
    EXPECT_EQ(Image::resolveSavePath("cc.png"), writable_ + "cc.png");
    EXPECT_EQ(Image::resolveSavePath("/abs/cc.png"), "/abs/cc.png");
}

TEST_F(GLTest, RenderTextureSavesUprightStraightPngThatLoadsBackEqual) {
    RenderTexture* rt = drawn("quadrants.png", 4, 4);
    ASSERT_NE(rt, nullptr);

    engine::testing::LogCapture logs;
    ASSERT_TRUE(rt->saveToFile("shots/q.png"));  // missing directory made
    EXPECT_TRUE(logs.contains("saved q.png"));
    EXPECT_FALSE(logs.contains(writable_));  // only the file name is logged
    Image back;
    ASSERT_TRUE(back.initWithFile(writable_ + "shots/q.png"));
    Image original;
    original.initWithFile("quadrants.png");
    // Exact equality is fair here because the quadrants are opaque: at alpha 255, premultiplying
    // and dividing back change nothing.
    EXPECT_EQ(back.data(), original.data());

    // Top-down read-back matches the file; bottom-up starts with its last row.
    auto top = rt->readPixels(true);
    EXPECT_EQ(std::vector<uint8_t>(top.begin(), top.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    auto bottom = rt->readPixels(false);
    // Blue is the file's bottom-left quadrant, so it is the first pixel once the rows run upwards.
    EXPECT_EQ(std::vector<uint8_t>(bottom.begin(), bottom.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(GLTest, SaveUnpremultipliesAndWritesPngWhateverTheExtension) {
    RenderTexture* rt = drawn("half_red.png", 2, 2);
    ASSERT_NE(rt, nullptr);
    const std::string path = writable_ + "new/dir/photo-1.jpg";
    ASSERT_TRUE(rt->saveToFile(path));
    const std::string bytes = fileBytes(path);
    ASSERT_GE(bytes.size(), 8u);
    // The file's first eight bytes are the PNG signature, although its name ends in .jpg.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Image back;
    ASSERT_TRUE(back.initWithPNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const auto p = pixelAt(back, 0, 0);
    // The texture holds (128, 0, 0, 128), and saving divides the colour by alpha again: 128 * 255
    // / 128 = 255. The tolerance of 2 leaves room for 8-bit rounding on the way.
    EXPECT_TRUE(near({p[0], p[1], p[2], p[3]}, 255, 0, 0, 128, 2));

    // Without alpha: opaque RGB.
    ASSERT_TRUE(rt->saveToFile("flat.png", false));
    ASSERT_TRUE(back.initWithFile(writable_ + "flat.png"));
    // The same picture had alpha 128 in the save above, so 255 here shows that the flag dropped
    // it.
    EXPECT_EQ(pixelAt(back, 0, 0)[3], 255);
}

TEST_F(GLTest, RefusedAndFailedSavesReturnFalseAndLogTheReason) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    ASSERT_NE(rt, nullptr);
    engine::testing::LogCapture logs;
    EXPECT_FALSE(rt->saveToFile("../out.png"));
    EXPECT_TRUE(logs.contains("render texture: save refused: path holds a '..' component"));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_TRUE(logs.contains("save refused: empty path"));

    // A file where a directory must go: the write fails, reported as such.
    std::ofstream(writable_ + "blocker") << "x";
    // "blocker" now exists as a plain file, so no directory of that name can be made for the
    // photo. The path itself breaks no rule, which makes this a failed write and not a refused
    // one.
    EXPECT_FALSE(rt->saveToFile("blocker/photo.png"));
    EXPECT_TRUE(logs.contains("photo.png"));
}

TEST_F(GLTest, RenderTargetSizesOutsideTheLimitsAreRefused) {
    engine::testing::LogCapture logs;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(1 << 20, 4), nullptr);
    // One message for each of the three calls: a zero width, a negative height and a width of
    // 1048576. The GL error flag must stay clear as well.
    EXPECT_EQ(logs.count("refused size"), 3u);
    EXPECT_EQ(glErrorFlag(), 0u);
}

TEST_F(GLTest, TexturesFromAnImageOrItsMovedPixelsHoldTheSamePremultipliedTexels) {
    const Image straight = everyColourAndAlpha();
    Image moved = straight;
    RefPtr<Texture> copiedTexture(Texture::createWithImage(straight));
    // The move hands over the image's own pixel buffer, while the line above has to leave its
    // const source whole.
    RefPtr<Texture> movedTexture(Texture::createWithImage(std::move(moved)));
    ASSERT_TRUE(copiedTexture && movedTexture);
    EXPECT_TRUE(moved.empty());  // its pixels went to the texture
    EXPECT_EQ(straight.width(), 256);

    auto texels = [&](Texture* t) {
        // Nearest sampling and a blend of ONE, ZERO put the texel's bytes into the target
        // unfiltered and unmixed. Centred at (128, 128), the 256 x 256 sprite lays one texel on
        // each pixel.
        t->setAlias();
        Sprite* s = Sprite::createWithTexture(t);
        s->setBlendFunc({gl::ONE, gl::ZERO});
        s->setPosition(128, 128);
        return render(s, 256, 256);
    };
    const auto fromCopy = texels(copiedTexture.get());
    // render returns nothing when it has no target, and at does not check its index, so the size
    // is settled before the loops read.
    ASSERT_EQ(fromCopy.size(), 256u * 256u * 4u);
    EXPECT_EQ(texels(movedTexture.get()), fromCopy);
    for (int a : {0, 1, 77, 128, 254, 255}) {
        for (int c : {0, 1, 100, 200, 255}) {
            const int row = 255 - a;  // read bottom-up
            // At alpha 77 and colour 200 the row is 178, and the texel must be exactly (60, 17,
            // 44, 77).
            EXPECT_TRUE(near(at(fromCopy, 256, c, row), rounded(c, a), rounded(255 - c, a), rounded(c ^ 0x5a, a), a, 0))
                << "colour " << c << " alpha " << a;
        }
    }
    EXPECT_EQ(Texture::createWithImage(Image()), nullptr);
}
