#include "Picture.h"

#include <QFile>
#include <QPainter>

#include "JpegImage.h"

namespace gmdss {

TPicture::TPicture(QWidget* parent, const QString& resource) : QWidget(parent), resource_(resource) {}

void TPicture::paintEvent(QPaintEvent*) {
    if (!tried_) {
        tried_ = true;
        // A picture that cannot be decoded stays null and leaves the
        // screen's face showing.
        QFile file(resource_);
        if (file.open(QIODevice::ReadOnly)) image_ = DecodeJpeg(file.readAll(), QImage::Format_RGB32);
    }
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

}  // namespace gmdss
