#pragma once
// Decoding of the stored photographs (baseline JPEG) with libjpeg.
#include <QByteArray>
#include <QImage>

namespace gmdss {

// The picture in 24-bit colour (QImage::Format_RGB888), or a null image
// when the data is not a complete, undamaged JPEG that libjpeg can turn into
// RGB. Damaged data never crashes it and it never throws.
QImage DecodeJpeg(const QByteArray& data);

}  // namespace gmdss
