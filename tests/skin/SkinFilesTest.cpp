// The shipped skin as bytes: image formats, transparency and state colours, layout file encoding,
// and the packed archive.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes SkinFile(const std::string& name)
{
    return ReadFile(std::string(SKIN_DIR) + "/" + name);
}

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t Little32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t Little16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The chunks of a PNG file by type; empty when the signature, a length or a CRC is wrong.
std::multimap<std::string, Bytes> PngChunks(const Bytes& png, std::string* error)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::multimap<std::string, Bytes> chunks;
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) {
        *error = "no PNG signature";
        return {};
    }
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = BigEndian32(&png[at]);
        if (at + 12 + length > png.size()) {
            *error = "chunk runs past the end";
            return {};
        }
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const uLong crc = crc32(0L, &png[at + 4], static_cast<uInt>(length + 4));
        if (crc != BigEndian32(&png[at + 8 + length])) {
            *error = "bad CRC in " + type;
            return {};
        }
        chunks.insert({type, Bytes(png.begin() + at + 8, png.begin() + at + 8 + length)});
        at += 12 + length;
        if (type == "IEND") return chunks;
    }
    *error = "no IEND";
    return {};
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Image Decode(const std::string& name)
{
    const Bytes png = SkinFile(name);
    Image image;
    int channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &image.width, &image.height, &channels, 4);
    if (pixels) {
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
    }
    return image;
}

const char* const kImages[] = {"close.png",         "close_btn.png", "coupon_mh.png",       "coupon_time.png",
                               "couponbk.png",      "giveup.png",    "progress_bottom.png", "progress_top.png",
                               "uninst_finish.png", "uninst_ok.png", "uninstall.png"};

TEST(SkinImages, SizesAndPngTypes)
{
    struct Case {
        const char* file;
        uint32_t width, height;
        int bitDepth, colourType;
    };
    const Case cases[] = {
        {"uninstall.png", 730, 500, 8, 6},
        {"couponbk.png", 451, 448, 8, 3},
        {"coupon_time.png", 57, 54, 8, 3},
        {"coupon_mh.png", 7, 23, 8, 3},
        {"close.png", 30, 72, 8, 6},
        {"close_btn.png", 80, 20, 4, 3},
        {"uninst_ok.png", 190, 150, 8, 6},
        {"giveup.png", 190, 150, 8, 6},
        {"uninst_finish.png", 190, 150, 8, 6},
        {"progress_top.png", 500, 8, 8, 6},
        {"progress_bottom.png", 500, 10, 8, 6},
    };
    ASSERT_EQ(std::size(cases), std::size(kImages));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        const auto chunks = PngChunks(SkinFile(c.file), &error);
        ASSERT_FALSE(chunks.empty()) << error;
        ASSERT_EQ(chunks.count("IHDR"), 1u);
        const Bytes& ihdr = chunks.find("IHDR")->second;
        ASSERT_EQ(ihdr.size(), 13u);
        EXPECT_EQ(BigEndian32(&ihdr[0]), c.width);
        EXPECT_EQ(BigEndian32(&ihdr[4]), c.height);
        EXPECT_EQ(ihdr[8], c.bitDepth);
        EXPECT_EQ(ihdr[9], c.colourType);
        EXPECT_EQ(ihdr[12], 0) << "interlaced";
        if (c.colourType == 3) {
            // A palette that fits the depth, with transparency for some entries.
            ASSERT_EQ(chunks.count("PLTE"), 1u);
            const size_t entries = chunks.find("PLTE")->second.size() / 3;
            EXPECT_GE(entries, 2u);
            EXPECT_LE(entries, size_t(1) << c.bitDepth);
            ASSERT_EQ(chunks.count("tRNS"), 1u);
            EXPECT_LE(chunks.find("tRNS")->second.size(), entries);
        } else {
            EXPECT_EQ(chunks.count("PLTE"), 0u);
        }
        const Image image = Decode(c.file);
        EXPECT_EQ(image.width, static_cast<int>(c.width));
        EXPECT_EQ(image.height, static_cast<int>(c.height));
    }
}

// Every image also at twice its size for screens above 100 %: the same kind of PNG, exactly
// twice as wide and high, the same picture (each 2 by 2 block averages to the pixel at 100 %),
// and drawn anew rather than enlarged (edges fall inside blocks, which an enlargement never has).
TEST(SkinImages, EachImageAlsoAtTwiceItsSize)
{
    for (const char* file : kImages) {
        const std::string name(file);
        const std::string larger = name.substr(0, name.size() - 4) + "@2x.png";
        SCOPED_TRACE(larger);
        std::string error;
        const auto small = PngChunks(SkinFile(name), &error);
        const auto big = PngChunks(SkinFile(larger), &error);
        ASSERT_FALSE(big.empty()) << error;
        const Bytes& ihdr1 = small.find("IHDR")->second;
        const Bytes& ihdr2 = big.find("IHDR")->second;
        EXPECT_EQ(BigEndian32(&ihdr2[0]), 2 * BigEndian32(&ihdr1[0]));
        EXPECT_EQ(BigEndian32(&ihdr2[4]), 2 * BigEndian32(&ihdr1[4]));
        EXPECT_EQ(ihdr2[8], ihdr1[8]) << "bit depth";
        EXPECT_EQ(ihdr2[9], ihdr1[9]) << "colour type";

        const Image at1 = Decode(name);
        const Image at2 = Decode(larger);
        ASSERT_EQ(at2.width, 2 * at1.width);
        ASSERT_EQ(at2.height, 2 * at1.height);
        long long difference = 0;
        int blended = 0;
        for (int y = 0; y < at1.height; ++y)
            for (int x = 0; x < at1.width; ++x) {
                const uint8_t* block[4] = {at2.At(2 * x, 2 * y), at2.At(2 * x + 1, 2 * y), at2.At(2 * x, 2 * y + 1),
                                           at2.At(2 * x + 1, 2 * y + 1)};
                // Premultiplied, so that the colour of a clear pixel does not count.
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (const uint8_t* p : block) sum += c == 3 ? p[3] : p[c] * p[3] / 255;
                    const uint8_t* q = at1.At(x, y);
                    difference += std::abs(sum / 4 - (c == 3 ? q[3] : q[c] * q[3] / 255));
                }
                if (std::memcmp(block[0], block[3], 4) != 0 || std::memcmp(block[1], block[2], 4) != 0) ++blended;
            }
        const double mean = static_cast<double>(difference) / (4.0 * at1.width * at1.height);
        EXPECT_LT(mean, 4.0) << "mean channel difference";
        EXPECT_GT(blended, 0) << "the larger image is the smaller one enlarged";
    }
}

TEST(SkinImages, DamagedPngIsRejectedByTheChunkCheck)
{
    // The chunk reader above must itself catch damage, or the format test proves nothing.
    struct Case {
        const char* what;
        size_t offset;  // byte to flip; SIZE_MAX truncates instead
    };
    const Case cases[] = {{"signature", 1}, {"IHDR width", 16}, {"IHDR CRC", 29}, {"truncated", SIZE_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes png = SkinFile("close.png");
        if (c.offset == SIZE_MAX)
            png.resize(png.size() / 2);
        else
            png[c.offset] ^= 0x40;
        std::string error;
        EXPECT_TRUE(PngChunks(png, &error).empty());
    }
}

// Alpha bounds over whole areas: the transparent margins and the opaque bodies.
TEST(SkinImages, TransparentAndOpaqueAreas)
{
    struct Case {
        const char* file;
        int l, t, r, b;  // half-open
        int minAlpha, maxAlpha;
    };
    const Case cases[] = {
        // Main frame: the margin around the panel is see-through, the panel solid.
        {"uninstall.png", 0, 0, 30, 500, 0, 0},
        {"uninstall.png", 700, 0, 730, 500, 0, 0},
        {"uninstall.png", 0, 0, 730, 29, 0, 0},
        {"uninstall.png", 0, 471, 730, 500, 0, 0},
        {"uninstall.png", 30, 29, 700, 471, 255, 255},
        // Close button: transparent around the grey cross, solid red in the hot state.
        {"close.png", 0, 0, 8, 24, 0, 0},
        {"close.png", 0, 24, 30, 72, 255, 255},
        // Buttons: transparent corners in every state, solid middles.
        {"uninst_ok.png", 0, 0, 4, 4, 0, 0},
        {"uninst_ok.png", 186, 46, 190, 50, 0, 0},
        {"uninst_ok.png", 0, 100, 4, 104, 0, 0},
        {"giveup.png", 0, 50, 4, 54, 0, 0},
        {"giveup.png", 186, 146, 190, 150, 0, 0},
        {"uninst_finish.png", 0, 0, 4, 4, 0, 0},
        {"uninst_ok.png", 25, 10, 165, 40, 255, 255},
        {"giveup.png", 25, 60, 165, 90, 255, 255},
        {"uninst_finish.png", 25, 110, 165, 140, 255, 255},
        // Progress bars: rounded ends, solid bodies.
        {"progress_top.png", 0, 0, 1, 1, 0, 0},
        {"progress_top.png", 499, 7, 500, 8, 0, 0},
        {"progress_top.png", 4, 0, 496, 8, 255, 255},
        {"progress_bottom.png", 0, 0, 1, 1, 0, 0},
        {"progress_bottom.png", 499, 9, 500, 10, 0, 0},
        {"progress_bottom.png", 5, 0, 495, 10, 255, 255},
        // Countdown box with curved corners, and the colon's two dots.
        {"coupon_time.png", 0, 0, 1, 1, 0, 0},
        {"coupon_time.png", 56, 53, 57, 54, 0, 0},
        {"coupon_time.png", 4, 0, 53, 54, 255, 255},
        {"coupon_time.png", 0, 4, 57, 50, 255, 255},
        {"coupon_mh.png", 0, 7, 7, 16, 0, 0},
        {"coupon_mh.png", 2, 1, 5, 6, 255, 255},
        {"coupon_mh.png", 2, 17, 5, 22, 255, 255},
        // Coupon background: nothing beside the card above the envelope, solid card and envelope.
        {"couponbk.png", 0, 0, 12, 140, 0, 0},
        {"couponbk.png", 439, 0, 451, 140, 0, 0},
        {"couponbk.png", 31, 0, 420, 300, 255, 255},
        {"couponbk.png", 13, 18, 438, 300, 255, 255},
        {"couponbk.png", 0, 155, 451, 420, 255, 255},
        {"couponbk.png", 0, 447, 1, 448, 0, 0},
        {"couponbk.png", 450, 447, 451, 448, 0, 0},
        // The unused close strip: transparent corners of each state.
        {"close_btn.png", 0, 0, 3, 3, 0, 0},
        {"close_btn.png", 77, 17, 80, 20, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.l) + "," + std::to_string(c.t));
        const Image image = Decode(c.file);
        ASSERT_FALSE(image.rgba.empty());
        int bad = 0;
        for (int y = c.t; y < c.b; ++y)
            for (int x = c.l; x < c.r; ++x) {
                const int a = image.At(x, y)[3];
                if (a < c.minAlpha || a > c.maxAlpha) ++bad;
            }
        EXPECT_EQ(bad, 0);
    }
}

TEST(SkinImages, StateColoursAtProbePixels)
{
    struct Case {
        const char* file;
        int x, y;
        uint32_t rgb;
        int tolerance;  // per channel
    };
    const Case cases[] = {
        // Panel gradient, teal to light teal, at the four corners of the panel.
        {"uninstall.png", 30, 29, 0x14C2C8, 2},
        {"uninstall.png", 30, 470, 0x14C2C8, 2},
        {"uninstall.png", 699, 29, 0x2ADFDD, 2},
        {"uninstall.png", 699, 470, 0x2ADFDD, 2},
        {"uninstall.png", 365, 400, 0x1FD1D3, 3},
        // Close button: grey cross, white on red, white on light red.
        {"close.png", 15, 12, 0x746F7B, 0},
        {"close.png", 2, 26, 0xFF1721, 0},
        {"close.png", 15, 36, 0xFFFFFF, 0},
        {"close.png", 2, 50, 0xF1707A, 0},
        {"close.png", 15, 60, 0xFFFFFF, 0},
        // Uninstall button: light grey, grey when hot, light grey pushed.
        {"uninst_ok.png", 30, 25, 0xE8EBED, 0},
        {"uninst_ok.png", 30, 75, 0xB5B5B5, 0},
        {"uninst_ok.png", 30, 125, 0xE8EBED, 0},
        // Blue buttons: the gradient runs light to dark, hot is flat.
        {"giveup.png", 3, 25, 0x70BBEB, 4},
        {"giveup.png", 186, 25, 0x1E87CD, 4},
        {"giveup.png", 30, 75, 0x58A0DD, 0},
        {"giveup.png", 160, 75, 0x58A0DD, 0},
        {"giveup.png", 3, 125, 0x70BBEB, 4},
        {"uninst_finish.png", 3, 25, 0x70BBEB, 4},
        {"uninst_finish.png", 186, 25, 0x1E87CD, 4},
        {"uninst_finish.png", 30, 75, 0x58A0DD, 0},
        {"uninst_finish.png", 186, 125, 0x1E87CD, 4},
        // Progress fill: blue, through 387ACD, to green-teal; the track is black.
        {"progress_top.png", 4, 4, 0x0000FF, 8},
        {"progress_top.png", 250, 4, 0x387ACD, 2},
        {"progress_top.png", 495, 4, 0x009B76, 8},
        {"progress_bottom.png", 250, 5, 0x000000, 0},
        {"progress_bottom.png", 3, 5, 0x000000, 0},
        // Countdown box and colon.
        {"coupon_time.png", 28, 27, 0xFD5C58, 0},
        {"coupon_time.png", 1, 27, 0xFD5C58, 0},
        {"coupon_mh.png", 3, 3, 0xFD5C58, 0},
        {"coupon_mh.png", 3, 19, 0xFD5C58, 0},
        // Coupon background: cream card, red back, pink panel, red pocket on the right.
        {"couponbk.png", 225, 100, 0xFCF4DF, 0},
        {"couponbk.png", 225, 270, 0xFCF4DF, 0},
        {"couponbk.png", 5, 200, 0xD63A30, 0},
        {"couponbk.png", 300, 370, 0xFDE4DE, 0},
        {"couponbk.png", 445, 350, 0xE43B30, 6},
    };
    std::map<std::string, Image> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.x) + "," + std::to_string(c.y));
        if (!images.count(c.file)) images[c.file] = Decode(c.file);
        const Image& image = images[c.file];
        ASSERT_FALSE(image.rgba.empty());
        const uint8_t* p = image.At(c.x, c.y);
        EXPECT_EQ(p[3], 255);
        const int expected[3] = {int(c.rgb >> 16), int((c.rgb >> 8) & 0xFF), int(c.rgb & 0xFF)};
        for (int i = 0; i < 3; ++i)
            EXPECT_LE(std::abs(p[i] - expected[i]), c.tolerance) << "channel " << i << " is " << int(p[i]);
    }
}

// Baked-in texts: enough pixels of the text colour in the middle of each state, none elsewhere.
TEST(SkinImages, BakedTextsSitWhereExpected)
{
    struct Case {
        const char* file;
        int l, t, r, b;  // where the text must be
        uint32_t rgb;
        int minPixels;
    };
    const Case cases[] = {
        {"uninst_ok.png", 60, 5, 130, 45, 0x8D8D8D, 30},      {"uninst_ok.png", 60, 55, 130, 95, 0xE8EBED, 30},
        {"uninst_ok.png", 60, 105, 130, 145, 0x8D8D8D, 30},   {"giveup.png", 50, 5, 140, 45, 0xFFFFFF, 40},
        {"giveup.png", 50, 55, 140, 95, 0xFFFFFF, 40},        {"uninst_finish.png", 60, 5, 130, 45, 0xFFFFFF, 30},
        {"uninstall.png", 265, 276, 468, 301, 0xFFFFFF, 400}, {"uninstall.png", 265, 302, 468, 327, 0xFFFFFF, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.t));
        const Image image = Decode(c.file);
        ASSERT_FALSE(image.rgba.empty());
        const int expected[3] = {int(c.rgb >> 16), int((c.rgb >> 8) & 0xFF), int(c.rgb & 0xFF)};
        auto matches = [&](int x, int y) {
            const uint8_t* p = image.At(x, y);
            for (int i = 0; i < 3; ++i)
                if (std::abs(p[i] - expected[i]) > 12) return false;
            return p[3] == 255;
        };
        int inside = 0;
        for (int y = c.t; y < c.b; ++y)
            for (int x = c.l; x < c.r; ++x) inside += matches(x, y) ? 1 : 0;
        EXPECT_GE(inside, c.minPixels);
    }
    // Outside the picture and the two text lines the main frame's panel is the plain gradient.
    const Image frame = Decode("uninstall.png");
    int stray = 0;
    for (int y = 29; y < 471; ++y)
        for (int x = 30; x < 700; ++x) {
            const bool picture = x >= 253 && x < 466 && y >= 75 && y < 245;
            const bool lines = x >= 265 && x < 468 && y >= 276 && y < 327;
            if (picture || lines) continue;
            const uint8_t* p = frame.At(x, y);
            if (p[0] > 0x2A + 2 || p[0] + 2 < 0x14 || p[2] > 0xDD + 2 || p[2] + 2 < 0xC8) ++stray;
        }
    EXPECT_EQ(stray, 0);
}

TEST(SkinImages, PictureAndEnvelopeShapes)
{
    // The illustration's blue blob and the envelope's notch at the middle.
    const Image frame = Decode("uninstall.png");
    int blue = 0;
    for (int y = 75; y < 245; ++y)
        for (int x = 253; x < 466; ++x) {
            const uint8_t* p = frame.At(x, y);
            if (p[2] > 200 && p[0] < 90 && p[1] < 160) ++blue;
        }
    EXPECT_GT(blue, 2000);

    const Image coupon = Decode("couponbk.png");
    auto isCream = [&](int x, int y) {
        const uint8_t* p = coupon.At(x, y);
        return p[0] == 0xFC && p[1] == 0xF4 && p[2] == 0xDF;
    };
    struct Case {
        int x, y;
        bool cream;
    };
    // The pocket starts at y 246 at the sides and at y 294 in the middle.
    const Case cases[] = {{40, 240, true}, {40, 260, false}, {225, 285, true}, {225, 300, false}, {410, 260, false}};
    for (const Case& c : cases) EXPECT_EQ(isCream(c.x, c.y), c.cream) << c.x << "," << c.y;
    // Salmon on the left of the pocket, red on the right: the green channel falls.
    EXPECT_GT(coupon.At(20, 350)[1], coupon.At(430, 350)[1] + 40);
}

TEST(SkinLayoutFiles, EncodingAndDeclarations)
{
    struct Case {
        const char* file;
        const char* declaration;
        bool bareRoot;  // a Window root without attributes
    };
    const Case cases[] = {
        {"MainFrameWindow.xml", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>", false},
        {"CouponWindow.xml", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>", false},
        {"Font.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>", true},
        {"SystemWindow.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
        {"WelcomeWindow.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes bytes = SkinFile(c.file);
        ASSERT_GT(bytes.size(), 10u);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "byte-order mark";
        EXPECT_EQ(text.substr(0, std::string(c.declaration).size() + 2), std::string(c.declaration) + "\r\n");
        size_t lines = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
                ++lines;
            }
            if (text[i] == '\r') {
                EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
            }
        }
        EXPECT_GT(lines, 5u);
        EXPECT_EQ(text.find("\r\n<Window>\r\n") != std::string::npos, c.bareRoot);
        EXPECT_EQ(text.substr(text.size() - 11), "</Window>\r\n");
    }
}

TEST(SkinLayoutFiles, TextsKeepTheirBlanksAndFullWidthMarks)
{
    const Bytes bytes = SkinFile("CouponWindow.xml");
    const std::string text(bytes.begin(), bytes.end());
    struct Case {
        const char* what;
        std::string fragment;
    };
    const Case cases[] = {
        {"tip box, five lines with blanks 4,3,3,4,4",
         "text=\"    【温馨提示】\r\n   活动仅限48小时\r\n   全网最低价出售\r\n    永久技术支持\r\n    修复失败退款\""},
        {"heading with U+FF1F", "text=\"真的要离开了吗\xEF\xBC\x9F\""},
        {"subtitle", "text=\"所有会员最低价格\""},
        {"accept button", "text=\"立即使用\""},
        {"decline button", "text=\"仍要卸载\""},
    };
    for (const Case& c : cases) EXPECT_NE(text.find(c.fragment), std::string::npos) << c.what;
    EXPECT_EQ(text.find("吗?"), std::string::npos) << "ASCII question mark";

    const Bytes frame = SkinFile("MainFrameWindow.xml");
    const std::string frameText(frame.begin(), frame.end());
    EXPECT_NE(frameText.find("<Window size=\"730,500\" caption=\"0,0,0,300\" layeredimage=\"uninstall.png\" "
                             "layeredopacity=\"255\">\r\n\t<Include source=\"Font.xml\" />"),
              std::string::npos);
}

TEST(SkinLayoutFiles, FontDeclarations)
{
    const Bytes bytes = SkinFile("Font.xml");
    const std::string text(bytes.begin(), bytes.end());
    const char* const fonts[] = {
        "<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\" />",
        "<Font id=\"1\" name=\"微软雅黑\" size=\"14\" bold=\"true\" />",
        "<Font id=\"2\" name=\"微软雅黑\" size=\"30\" bold=\"false\" />",
        "<Font id=\"3\" name=\"微软雅黑\" size=\"12\" underline=\"true\" />",
        "<Font id=\"4\" name=\"微软雅黑\" size=\"11\" underline=\"true\" />",
        "<Font id=\"5\" name=\"微软雅黑\" size=\"20\" bold=\"true\" />",
        "<Font id=\"6\" name=\"微软雅黑\" size=\"28\" bold=\"true\" />",
        "<Font id=\"7\" name=\"微软雅黑\" size=\"24\" bold=\"true\" />",
        "<Font id=\"8\" name=\"微软雅黑\" size=\"16\" underline=\"true\" />",
    };
    size_t last = 0;
    for (const char* font : fonts) {
        const size_t at = text.find(font);
        ASSERT_NE(at, std::string::npos) << font;
        EXPECT_GT(at, last) << "out of order: " << font;
        last = at;
    }
    size_t count = 0;
    for (size_t at = text.find("<Font "); at != std::string::npos; at = text.find("<Font ", at + 1)) ++count;
    EXPECT_EQ(count, 9u);
}

// The DOS date and time (as a ZIP entry holds them) of a moment in seconds since 1970, UTC;
// moments before 1980 give the earliest date a ZIP entry can hold.
struct DosTime {
    uint16_t time;
    uint16_t date;
};
DosTime DosTimeOf(long long epoch)
{
    const std::time_t moment = static_cast<std::time_t>(std::max(epoch, 315532800LL));
    const std::tm* utc = std::gmtime(&moment);
    return {static_cast<uint16_t>((utc->tm_hour << 11) | (utc->tm_min << 5) | (utc->tm_sec / 2)),
            static_cast<uint16_t>(((utc->tm_year - 80) << 9) | ((utc->tm_mon + 1) << 5) | utc->tm_mday)};
}

TEST(SkinArchive, DosTimeOfAMoment)
{
    struct Case {
        long long epoch;
        uint16_t time;
        uint16_t date;
    };
    const Case cases[] = {
        {0, 0x0000, 0x0021},           // before 1980: 1980-01-01 00:00:00
        {315532800, 0x0000, 0x0021},   // 1980-01-01 00:00:00
        {1797609968, 0x80C4, 0x5D92},  // 2026-12-18 16:06:08
        {1797609969, 0x80C4, 0x5D92},  // odd seconds round down
    };
    for (const Case& c : cases) {
        const DosTime dos = DosTimeOf(c.epoch);
        EXPECT_EQ(dos.time, c.time) << c.epoch;
        EXPECT_EQ(dos.date, c.date) << c.epoch;
    }
}

// The archive as packed by the build: the sixteen files of the skin and then the eleven images at
// twice their size (a capability beyond the sixteen, for screens above 100 %: the toolkit still
// draws a skin without them), as root entries, deflated, in package order,
// each the same bytes as the file in the skin folder; every entry dated with the build's one
// date and carrying nothing of the machine that packed it (no owner, no file times).
TEST(SkinArchive, EntriesOrderMethodAndContents)
{
    const DosTime dated = DosTimeOf(SKIN_PACKAGE_EPOCH);
    const Bytes zip = ReadFile(SKIN_ZIP);
    ASSERT_GT(zip.size(), 22u);
    size_t end = zip.size() - 22;
    while (end > 0 && Little32(&zip[end]) != 0x06054b50) --end;
    ASSERT_EQ(Little32(&zip[end]), 0x06054b50u);
    EXPECT_EQ(Little16(&zip[end + 20]), 0) << "archive comment";
    const uint16_t count = Little16(&zip[end + 10]);
    size_t at = Little32(&zip[end + 16]);

    const char* const expected[] = {"CouponWindow.xml",
                                    "Font.xml",
                                    "MainFrameWindow.xml",
                                    "SystemWindow.xml",
                                    "WelcomeWindow.xml",
                                    "close.png",
                                    "close_btn.png",
                                    "coupon_mh.png",
                                    "coupon_time.png",
                                    "couponbk.png",
                                    "giveup.png",
                                    "progress_bottom.png",
                                    "progress_top.png",
                                    "uninst_finish.png",
                                    "uninst_ok.png",
                                    "uninstall.png",
                                    "close@2x.png",
                                    "close_btn@2x.png",
                                    "coupon_mh@2x.png",
                                    "coupon_time@2x.png",
                                    "couponbk@2x.png",
                                    "giveup@2x.png",
                                    "progress_bottom@2x.png",
                                    "progress_top@2x.png",
                                    "uninst_finish@2x.png",
                                    "uninst_ok@2x.png",
                                    "uninstall@2x.png"};
    ASSERT_EQ(count, std::size(expected));
    for (const char* name : expected) {
        SCOPED_TRACE(name);
        ASSERT_LE(at + 46, zip.size());
        ASSERT_EQ(Little32(&zip[at]), 0x02014b50u);
        const uint16_t flags = Little16(&zip[at + 8]);
        const uint16_t method = Little16(&zip[at + 10]);
        const uint32_t compressed = Little32(&zip[at + 20]);
        const uint32_t size = Little32(&zip[at + 24]);
        const uint16_t nameLength = Little16(&zip[at + 28]);
        const uint16_t extraLength = Little16(&zip[at + 30]);
        const uint16_t commentLength = Little16(&zip[at + 32]);
        const uint32_t local = Little32(&zip[at + 42]);
        EXPECT_EQ(std::string(zip.begin() + at + 46, zip.begin() + at + 46 + nameLength), name);
        EXPECT_EQ(flags & 1, 0) << "encrypted";
        EXPECT_EQ(method, 8);
        EXPECT_EQ(Little16(&zip[at + 12]), dated.time);
        EXPECT_EQ(Little16(&zip[at + 14]), dated.date);
        EXPECT_EQ(extraLength, 0);

        // Inflate the entry's data (raw deflate after the local header) and compare.
        ASSERT_EQ(Little32(&zip[local]), 0x04034b50u);
        EXPECT_EQ(Little16(&zip[local + 10]), dated.time);
        EXPECT_EQ(Little16(&zip[local + 12]), dated.date);
        EXPECT_EQ(Little16(&zip[local + 28]), 0) << "local extra field";
        const size_t data = local + 30 + Little16(&zip[local + 26]) + Little16(&zip[local + 28]);
        ASSERT_LE(data + compressed, zip.size());
        Bytes out(size);
        z_stream stream{};
        ASSERT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
        stream.next_in = const_cast<Bytef*>(&zip[data]);
        stream.avail_in = compressed;
        stream.next_out = out.data();
        stream.avail_out = size;
        EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
        inflateEnd(&stream);
        EXPECT_EQ(out, SkinFile(name));
        at += 46 + nameLength + extraLength + commentLength;
    }
}

}  // namespace
