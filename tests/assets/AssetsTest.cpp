// The stored pictures and icon, and the JPEG decoder the screens draw them with.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "JpegImage.h"

namespace {

using gmdss::DecodeJpeg;

// Returns an empty array when the file cannot be opened. Callers test isEmpty and stop there, so a
// missing asset fails its test instead of throwing.
QByteArray ReadAsset(const char* name) {
    QFile file(QStringLiteral(GMDSS_ASSETS_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// The cast goes through unsigned char, so bytes 0x80 to 0xFF come out as 128 to 255 and are never
// sign-extended to large or negative values.
unsigned Byte(const QByteArray& data, qsizetype at) { return static_cast<unsigned char>(data.at(at)); }
// Big-endian, as JPEG marker lengths are stored: the bytes FF D8 give 0xFFD8.
unsigned Word16(const QByteArray& data, qsizetype at) { return Byte(data, at) << 8 | Byte(data, at + 1); }
// Little-endian, as ICO and BMP fields are stored: the bytes 20 00 give 32.
unsigned Le16(const QByteArray& data, qsizetype at) { return Byte(data, at) | Byte(data, at + 1) << 8; }
// Built from two little-endian halves, the low one first, so 28 00 00 00 gives 40.
std::uint32_t Le32(const QByteArray& data, qsizetype at) { return Le16(data, at) | Le16(data, at + 2) << 16; }

// The frame header of a JPEG: which SOF marker, and how many components.
struct FrameInfo {
    // The second byte of the frame marker: 0xC0 for baseline, and 0 when no frame header was
    // found.
    unsigned marker = 0;
    // Bits per sample, read from the byte right after the segment length.
    unsigned precision = 0;
    // The component count: 3 for colour and 1 for grey.
    unsigned components = 0;
};

// Walks the marker segments from SOI to the first frame header.
FrameInfo FindFrame(const QByteArray& data) {
    // A zeroed result stands for "not a JPEG" and "no frame header" alike, so the callers' checks
    // fail on a 0 marker rather than reading out of range.
    FrameInfo info;
    // The stream must open with the SOI marker FF D8; the first segment then starts at offset 2.
    if (data.size() < 4 || Word16(data, 0) != 0xFFD8) return info;
    qsizetype at = 2;
    // Each segment is FF, a marker byte and a two-byte length that counts itself but not the
    // marker. The walk stops at the first byte that is not FF, or when fewer than 4 bytes remain.
    while (at + 4 <= data.size() && Byte(data, at) == 0xFF) {
        const unsigned marker = Byte(data, at + 1);
        const unsigned length = Word16(data, at + 2);
        // Markers C0 to CF are frame headers, except C4 (Huffman tables), C8 and CC, which are not
        // frames.
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // After the marker come length (2), precision (1), height (2), width (2) and count (1). So
        // precision sits at +4 and the count at +9, and at + 10 keeps that last byte in range.
        if (isFrame && at + 10 <= data.size()) {
            info.marker = marker;
            info.precision = Byte(data, at + 4);
            info.components = Byte(data, at + 9);
            return info;
        }
        // Skips the marker's 2 bytes plus the length: a 16-byte segment at offset 2 moves the walk
        // to offset 20.
        at += 2 + length;
    }
    return info;
}

// A small JPEG made here with libjpeg, so the decoder's output can be
// checked against known colours. Left half red, right half blue (or, in
// grey, dark and light).
QByteArray EncodeTestJpeg(int width, int height, bool grey) {
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr jerr {};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself and sets buffer and size when
    // compression finishes, which is why the buffer is released with std::free below.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    // Both fields must be set before jpeg_set_defaults, which reads the input colour space to
    // choose its defaults.
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // High quality keeps the decoded colours close to the written ones. TRUE limits the
    // quantisation tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of width × components bytes, refilled and reused for every scanline.
    std::vector<unsigned char> row(static_cast<std::size_t>(width * cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            // Integer halving: for a width of 64, x from 0 to 31 is the left half and 32 to 63 the
            // right.
            const bool left = x < static_cast<std::size_t>(width) / 2;
            if (grey) {
                row[x] = left ? 40 : 220;
            } else {
                // One RGB triple per pixel: pure red on the left, pure blue on the right.
                row[3 * x] = left ? 255 : 0;
                row[3 * x + 1] = 0;
                row[3 * x + 2] = left ? 0 : 255;
            }
        }
        // libjpeg takes an array of row pointers. Writing one row advances next_scanline, which
        // ends the loop after the last row.
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes out before the libjpeg-owned buffer is freed.
    QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return result;
}

// A tolerance of 8 per channel absorbs JPEG loss and colour conversion, and each failure names the
// pixel it was found at.
void ExpectPixelNear(const QImage& image, int x, int y, int r, int g, int b) {
    const QRgb p = image.pixel(x, y);
    EXPECT_NEAR(qRed(p), r, 8) << "at " << x << "," << y;
    EXPECT_NEAR(qGreen(p), g, 8) << "at " << x << "," << y;
    EXPECT_NEAR(qBlue(p), b, 8) << "at " << x << "," << y;
}

// ------------------------------------------------------------- the pictures

struct PictureCase {
    // Becomes the test's name through the instantiation's name lambda, while name is the file
    // read.
    const char* id;
    const char* name;
    int width;
    int height;
};

// Lets gtest print a case as its file name instead of the struct's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, IsBaselineColourJpegOfItsSizeAndDecodes) {
    const PictureCase& c = GetParam();
    const QByteArray data = ReadAsset(c.name);
    ASSERT_FALSE(data.isEmpty()) << c.name;
    // Each picture must stay under 300 KiB.
    EXPECT_LT(data.size(), 300 * 1024);

    // The header is checked apart from the decoder: a progressive, 12-bit or grey file fails here
    // even if it decodes.
    const FrameInfo frame = FindFrame(data);
    EXPECT_EQ(frame.marker, 0xC0u) << "not baseline (SOF0)";
    EXPECT_EQ(frame.precision, 8u);
    EXPECT_EQ(frame.components, 3u);

    const QImage image = DecodeJpeg(data);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.width(), c.width);
    EXPECT_EQ(image.height(), c.height);

    // A scene, not a placeholder: many colours across the frame.
    QSet<QRgb> colours;
    // Every fourth pixel in each direction is sampled. For 800×600 that is 200 × 150 = 30000
    // samples, of which more than 2000 must be distinct colours.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2000);
}

// Each case is named by its id, as in
// Assets/PictureTest.IsBaselineColourJpegOfItsSizeAndDecodes/Course1.
INSTANTIATE_TEST_SUITE_P(
    Assets, PictureTest,
    testing::Values(PictureCase {"Title", "title.jpg", 768, 512}, PictureCase {"Course1", "course1.jpg", 800, 600},
                    PictureCase {"Course2", "course2.jpg", 752, 600}, PictureCase {"Course3", "course3.jpg", 435, 280}),
    [](const testing::TestParamInfo<PictureCase>& param_info) { return std::string(param_info.param.id); });

// ---------------------------------------------------------------- the icon

// The standard 16-colour palette, as RGB.
constexpr std::array<QRgb, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// The least size of the file: header 6, one directory entry 16, bitmap header 40, palette 16 × 4,
// pixels 32 rows × 16 bytes, and an AND mask of 32 rows × 4 bytes.
TEST(IconTest, IsOne32By32ImageIn16ColoursMatchingItsPng) {
    const QByteArray ico = ReadAsset("icon.ico");
    ASSERT_GE(ico.size(), 6 + 16 + 40 + 64 + 512 + 128);
    EXPECT_EQ(Le16(ico, 0), 0u);  // reserved
    EXPECT_EQ(Le16(ico, 2), 1u);  // an icon
    // An ASSERT, because the entry read next at offset 6 is taken to be the only one.
    ASSERT_EQ(Le16(ico, 4), 1u);  // one image

    // Directory entry.
    EXPECT_EQ(Byte(ico, 6), 32u);
    // Height, read from the byte after the width.
    EXPECT_EQ(Byte(ico, 7), 32u);
    // The colour count in the entry; the bit count follows at offset 12 of the file (entry offset
    // 6).
    EXPECT_EQ(Byte(ico, 8), 16u);  // colours
    EXPECT_EQ(Le16(ico, 12), 4u);  // bits per pixel
    // The offset of the image data, at byte 12 of the entry, that is file offset 6 + 12 = 18.
    const std::uint32_t offset = Le32(ico, 18);
    // Bounds the whole bitmap before any read made relative to offset.
    ASSERT_LE(offset + 40 + 64 + 512 + 128, static_cast<std::uint32_t>(ico.size()));

    // Bitmap header: 32 wide, 64 high (image and mask), 4 bits per pixel.
    EXPECT_EQ(Le32(ico, offset + 4), 32u);
    // The height is doubled because the bitmap counts the colour image and the AND mask together.
    EXPECT_EQ(Le32(ico, offset + 8), 64u);
    EXPECT_EQ(Le16(ico, offset + 14), 4u);

    // The palette follows the bitmap header, whose size is its first 32-bit field, so the
    // palette's start is read from the file rather than fixed at 40.
    const qsizetype paletteAt = offset + Le32(ico, offset);
    for (int i = 0; i < 16; ++i) {
        // Palette entries are stored blue, green, red, reserved; they are reassembled here as
        // 0xRRGGBB to compare with kPalette.
        const QRgb rgb = Byte(ico, paletteAt + 4 * i + 2) << 16 | Byte(ico, paletteAt + 4 * i + 1) << 8 |
                         Byte(ico, paletteAt + 4 * i);
        EXPECT_EQ(rgb, kPalette.at(static_cast<std::size_t>(i))) << "palette entry " << i;
    }

    // The same picture as icon-32.png, and not a flat fill.
    const QImage png(QStringLiteral(GMDSS_ASSETS_DIR "/icon-32.png"));
    ASSERT_EQ(png.size(), QSize(32, 32));
    // The pixels follow the 16 four-byte palette entries. Each row of 32 four-bit pixels takes 16
    // bytes, and rows run bottom-up, so picture row y is stored row 31 − y.
    const qsizetype pixelsAt = paletteAt + 16 * 4;
    QSet<int> used;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const unsigned packed = Byte(ico, pixelsAt + (31 - y) * 16 + x / 2);
            // Two pixels share a byte, the even x in the high nibble: 0xA3 gives index 10 at x = 0
            // and index 3 at x = 1.
            const int index = static_cast<int>(x % 2 == 0 ? packed >> 4 : packed & 0x0F);
            used.insert(index);
            // The mask drops the alpha byte that pixel() returns. ASSERT stops at the first
            // mismatch instead of reporting up to 1024.
            ASSERT_EQ(png.pixel(x, y) & 0xFFFFFF, kPalette.at(static_cast<std::size_t>(index)))
                << "at " << x << "," << y;
        }
    }
    // At least six distinct palette indices rule out a flat or near-flat fill.
    EXPECT_GE(used.size(), 6);
    EXPECT_EQ(QImage(QStringLiteral(GMDSS_ASSETS_DIR "/icon-256.png")).size(), QSize(256, 256));
}

// ------------------------------------------------- the icon theme's sizes

QImage AssetImage(const QString& name) {
    // Both sides of each comparison are brought to one format before their pixels are read.
    return QImage(QStringLiteral(GMDSS_ASSETS_DIR "/") + name).convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two images of one size, over every pixel and
// colour channel, from 0 (the same) to 255.
double MeanDifference(const QImage& a, const QImage& b) {
    // Sums the absolute per-channel differences. b must be at least as large as a, since its
    // pixels are read at a's coordinates.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Averaged over every channel: two 2×2 images that differ by 30 in red only, at every pixel,
    // give 4 × 30 / 12 = 10.
    return sum / (3.0 * a.width() * a.height());
}

// Forces a square of the given size with smooth filtering, giving the reference a downscaled icon
// is compared with.
QImage ScaledTo(const QImage& image, int size) {
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

struct IconSizeCase {
    int size;
    double closeTo;  // the largest mean difference from the 256-pixel icon scaled down
};

// Shows a case in gtest output as, for example, "48 px".
void PrintTo(const IconSizeCase& c, std::ostream* os) { *os << c.size << " px"; }

// Every size is the one picture: close to the largest scaled down, and far
// from a flat fill of the picture's ground colour (about 72 apart).
class IconSizeTest : public testing::TestWithParam<IconSizeCase> {};

TEST_P(IconSizeTest, IsTheIconAtItsSize) {
    const IconSizeCase& c = GetParam();
    // Reads icon-16.png, icon-22.png and so on, by the case's size.
    const QImage icon = AssetImage(QStringLiteral("icon-%1.png").arg(c.size));
    ASSERT_EQ(icon.size(), QSize(c.size, c.size));
    const QImage largest = ScaledTo(AssetImage(QStringLiteral("icon-256.png")), c.size);
    // A flat navy square at the same size. The icon must differ from it by more than 40, well
    // short of the roughly 72 a real picture gives.
    QImage ground(c.size, c.size, QImage::Format_RGB32);
    ground.fill(QColor(0, 0, 128));
    EXPECT_LT(MeanDifference(icon, largest), c.closeTo);
    EXPECT_GT(MeanDifference(icon, ground), 40.0);
}

// 32 pixels is the 16-colour icon, each pixel sampled once at its centre,
// so its edges are hard where the others are smooth.
INSTANTIATE_TEST_SUITE_P(Assets, IconSizeTest,
                         testing::Values(IconSizeCase {16, 3}, IconSizeCase {22, 3}, IconSizeCase {24, 3},
                                         IconSizeCase {32, 12}, IconSizeCase {48, 3}, IconSizeCase {64, 3},
                                         IconSizeCase {128, 3}, IconSizeCase {256, 0.5}),
                         [](const testing::TestParamInfo<IconSizeCase>& param_info) {
                             // Names each case by its size, as in Size16 or Size256.
                             return "Size" + std::to_string(param_info.param.size);
                         });

// The scalable icon: well-formed SVG of a square view, made only of the
// plain shapes every icon renderer draws, with nothing fetched from
// elsewhere, and drawing the same picture as the PNG sizes.
TEST(IconSvgTest, IsPlainSvgOfTheSamePicture) {
    const QByteArray svg = ReadAsset("icon.svg");
    ASSERT_FALSE(svg.isEmpty());
    const QSet<QString> plainShapes = {QStringLiteral("svg"),     QStringLiteral("g"),       QStringLiteral("title"),
                                       QStringLiteral("desc"),    QStringLiteral("rect"),    QStringLiteral("circle"),
                                       QStringLiteral("ellipse"), QStringLiteral("polygon"), QStringLiteral("polyline"),
                                       QStringLiteral("path"),    QStringLiteral("line")};
    QXmlStreamReader xml(svg);
    int elements = 0;
    while (!xml.atEnd()) {
        // readNext also yields characters, comments and end elements; only start elements are
        // checked.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // The first start element is the root. It alone must carry the square 32-unit viewBox and
        // a width equal to its height, which also holds when both are absent.
        if (elements++ == 0) {
            EXPECT_EQ(xml.name(), QStringLiteral("svg"));
            EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
            const QXmlStreamAttributes root = xml.attributes();
            EXPECT_EQ(root.value(QStringLiteral("viewBox")), QStringLiteral("0 0 32 32"));
            EXPECT_EQ(root.value(QStringLiteral("width")), root.value(QStringLiteral("height")));
        }
        // Every element, the root included, must be a plain shape and in the SVG namespace.
        EXPECT_TRUE(plainShapes.contains(xml.name().toString())) << xml.name().toString().toStdString();
        EXPECT_EQ(xml.namespaceUri(), QStringLiteral("http://www.w3.org/2000/svg"));
        // name() is the local name without its prefix, so xlink:href is caught as well as a bare
        // href.
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            EXPECT_NE(attribute.name(), QStringLiteral("href")) << "a reference to elsewhere";
    }
    // atEnd() also turns true on a parse error, so malformed XML ends the loop early and is
    // reported here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    // More than ten elements, so a single-rectangle placeholder fails.
    EXPECT_GT(elements, 10);

    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // Drawn small, the renderer's smoothing differs more from the PNG's.
    for (const auto& [size, closeTo] : {std::pair {256, 2.0}, std::pair {16, 8.0}}) {
        // A black canvas of the PNG's size; render() scales the viewBox to fill the whole device.
        QImage drawn(size, size, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QPainter painter(&drawn);
        renderer.render(&painter);
        // Ends painting before the pixels are read for the comparison.
        painter.end();
        EXPECT_LT(MeanDifference(drawn, AssetImage(QStringLiteral("icon-%1.png").arg(size))), closeTo) << size;
    }
}

// -------------------------------------------------------------- the decoder

TEST(DecodeJpegTest, GivesTheColoursOfTheStream) {
    // At 64×32 the halves meet at x = 32. Samples at x = 8 and x = 56 on row 16 stay clear of the
    // blur along that edge.
    const QImage colour = DecodeJpeg(EncodeTestJpeg(64, 32, false));
    ASSERT_EQ(colour.size(), QSize(64, 32));
    EXPECT_EQ(colour.format(), QImage::Format_RGB888);
    ExpectPixelNear(colour, 8, 16, 255, 0, 0);
    ExpectPixelNear(colour, 56, 16, 0, 0, 255);

    // A grey stream must still decode to RGB888, with red, green and blue equal.
    const QImage grey = DecodeJpeg(EncodeTestJpeg(64, 32, true));
    ASSERT_EQ(grey.size(), QSize(64, 32));
    EXPECT_EQ(grey.format(), QImage::Format_RGB888);
    ExpectPixelNear(grey, 8, 16, 40, 40, 40);
    ExpectPixelNear(grey, 56, 16, 220, 220, 220);
}

TEST(DecodeJpegTest, EveryTruncationGivesANullImage) {
    const QByteArray whole = EncodeTestJpeg(24, 16, false);
    ASSERT_FALSE(DecodeJpeg(whole).isNull());
    for (qsizetype length = 0; length < whole.size(); ++length)
        EXPECT_TRUE(DecodeJpeg(whole.left(length)).isNull()) << "first " << length << " bytes";
}

TEST(DecodeJpegTest, GarbageGivesANullImage) {
    const QByteArray good = EncodeTestJpeg(24, 16, false);
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(5);
    QByteArray noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());

    QByteArray zeroHeight = good;  // SOF0 height field := 0
    // The SOF0 segment: after FF C0 come length (2) and precision (1), so the height is at +5 and
    // +6.
    const qsizetype sof = zeroHeight.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    zeroHeight[sof + 5] = 0;
    zeroHeight[sof + 6] = 0;

    QByteArray noScan = good;  // the stream stops before its scan
    // Cut at the start-of-scan marker and closed with EOI, so headers and tables remain but no
    // image data.
    noScan.truncate(noScan.indexOf(QByteArray("\xFF\xDA", 2)));
    noScan.append("\xFF\xD9", 2);

    const QByteArray cases[] = {
        QByteArray("not a picture at all"), noise, QByteArray("\xFF\xD8", 2) + noise, zeroHeight, noScan,
        QByteArray("\xFF\xD8\xFF\xD9", 4),
    };
    int n = 0;
    // n numbers the cases in the order listed, so a failure names which input was accepted.
    for (const QByteArray& data : cases) EXPECT_TRUE(DecodeJpeg(data).isNull()) << "case " << n++;
}

}  // namespace
