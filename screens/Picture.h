#pragma once
// A photograph stored with the program, decoded from its JPEG when first
// drawn and stretched over the whole control.
#include <QImage>
#include <QString>
#include <QWidget>

namespace gmdss {

class TPicture : public QWidget {
public:
    TPicture(QWidget* parent, const QString& resource);
    bool Decoded() const { return !image_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString resource_;
    QImage image_;
    bool tried_ = false;
};

}  // namespace gmdss
