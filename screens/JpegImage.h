#pragma once
// Decoding of the stored pictures: the photographs (baseline JPEG) with
// libjpeg, the window icon's PNGs with Qt's built-in reader.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace gmdss {

// The picture in 24-bit colour (QImage::Format_RGB888), or, asked for
// QImage::Format_RGB32, in the 32-bit form the screens draw fastest; a null
// image when the data is not a complete, undamaged JPEG that libjpeg can
// turn into RGB. Damaged data never crashes it and it never throws.
QImage DecodeJpeg(const QByteArray& data, QImage::Format format = QImage::Format_RGB888);

// A PNG read by Qt's built-in reader alone. Left to guess the format, Qt
// loads every image plugin installed to ask it first, a megabyte of
// libraries for a picture of a few hundred bytes. Null when unreadable.
QImage ReadPng(const QString& path);

}  // namespace gmdss
