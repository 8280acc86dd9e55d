#include "JpegImage.h"

#include <QImageReader>
#include <QSysInfo>

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>

namespace gmdss {

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not
// return. It jumps back to the setjmp in the stage that called libjpeg.
// Those stage functions hold no C++ objects with destructors, so the jump
// skips nothing that needs cleaning up.
struct TJpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<TJpegErrors*>(cinfo->err)->jump, 1); }

// A warning means damaged data (a truncated file gets a made-up end and
// grey rows), so it fails the picture like an error does.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) JpegErrorExit(cinfo);
}

extern "C" void JpegOutputMessage(j_common_ptr) {}

struct TJpegSize {
    int width;
    int height;
};

// Stage 0: set up the decompressor (it can fail when out of memory).
bool CreateJpeg(jpeg_decompress_struct* cinfo, TJpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    return true;
}

// Stage 1: read the header and start the decompressor. False on any error.
bool StartJpeg(jpeg_decompress_struct* cinfo, TJpegErrors* errors, const unsigned char* data, unsigned long size,
               J_COLOR_SPACE space, int components, TJpegSize* out) {
    if (setjmp(errors->jump)) return false;
    jpeg_mem_src(cinfo, data, size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    cinfo->out_color_space = space;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != components) return false;
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    return true;
}

// Stage 2: decode every row into the caller's pixel rows, as many at a
// time as libjpeg will give. False on any error.
bool ReadJpegRows(jpeg_decompress_struct* cinfo, TJpegErrors* errors, JSAMPROW* rows) {
    if (setjmp(errors->jump)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        const JDIMENSION at = cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, rows + at, cinfo->output_height - at) == 0) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, QImage::Format format) {
    if (data.isEmpty()) return QImage();
    // RGB32 is 0xffRRGGBB in native byte order: libjpeg fills the alpha
    // byte of its 32-bit forms with 0xFF.
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    if (format == QImage::Format_RGB32) {
        space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        components = 4;
    } else if (format != QImage::Format_RGB888) {
        return QImage();
    }

    jpeg_decompress_struct cinfo {};
    TJpegErrors errors {};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.emit_message = JpegEmitMessage;
    errors.pub.output_message = JpegOutputMessage;

    QImage image;
    TJpegSize size {};
    if (CreateJpeg(&cinfo, &errors) &&
        StartJpeg(&cinfo, &errors, reinterpret_cast<const unsigned char*>(data.constData()),
                  static_cast<unsigned long>(data.size()), space, components, &size)) {
        image = QImage(size.width, size.height, format);
        std::vector<JSAMPROW> rows;
        if (!image.isNull()) {
            rows.resize(static_cast<std::size_t>(size.height));
            for (int y = 0; y < size.height; ++y) rows[static_cast<std::size_t>(y)] = image.scanLine(y);
        }
        if (image.isNull() || !ReadJpegRows(&cinfo, &errors, rows.data())) image = QImage();
    }
    // Safe also after a failed set-up: it frees whatever was allocated.
    jpeg_destroy_decompress(&cinfo);
    return image;
}

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace gmdss
