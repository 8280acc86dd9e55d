#pragma once
// Decoding of the stored photographs (baseline JPEG) with libjpeg.
#include <QByteArray>
#include <QImage>

namespace gmdss {

// The picture in 24-bit colour (QImage::Format_RGB888), or, asked for
// QImage::Format_RGB32, in the 32-bit form the screens draw fastest; a null
// image when the data is not a complete, undamaged JPEG that libjpeg can
// turn into RGB. Damaged data never crashes it and it never throws.
QImage DecodeJpeg(const QByteArray& data, QImage::Format format = QImage::Format_RGB888);

}  // namespace gmdss
