#include "screens/JpegImage.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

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

extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<TJpegErrors*>(cinfo->err)->jump, 1);
}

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
bool StartJpeg(jpeg_decompress_struct* cinfo, TJpegErrors* errors, const unsigned char* data,
               unsigned long size, TJpegSize* out) {
    if (setjmp(errors->jump)) return false;
    jpeg_mem_src(cinfo, data, size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3) return false;
    out->width = static_cast<int>(cinfo->output_width);
    out->height = static_cast<int>(cinfo->output_height);
    return true;
}

// Stage 2: decode every row into the caller's pixel rows. False on any error.
bool ReadJpegRows(jpeg_decompress_struct* cinfo, TJpegErrors* errors, unsigned char* bits,
                  std::ptrdiff_t stride) {
    if (setjmp(errors->jump)) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = bits + static_cast<std::ptrdiff_t>(cinfo->output_scanline) * stride;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) return QImage();

    jpeg_decompress_struct cinfo{};
    TJpegErrors errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JpegErrorExit;
    errors.pub.emit_message = JpegEmitMessage;
    errors.pub.output_message = JpegOutputMessage;

    QImage image;
    TJpegSize size{};
    if (CreateJpeg(&cinfo, &errors) &&
        StartJpeg(&cinfo, &errors, reinterpret_cast<const unsigned char*>(data.constData()),
                  static_cast<unsigned long>(data.size()), &size)) {
        image = QImage(size.width, size.height, QImage::Format_RGB888);
        if (image.isNull() ||
            !ReadJpegRows(&cinfo, &errors, image.bits(), image.bytesPerLine())) {
            image = QImage();
        }
    }
    // Safe also after a failed set-up: it frees whatever was allocated.
    jpeg_destroy_decompress(&cinfo);
    return image;
}

}  // namespace gmdss
