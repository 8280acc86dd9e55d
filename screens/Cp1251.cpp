#include "Cp1251.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace gmdss {

QString QStr(const std::string& cp1251) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(QByteArrayView(cp1251.data(), static_cast<qsizetype>(cp1251.size())));
}

std::string CpStr(const QString& text) {
    // The codec puts its own substitute byte (26) for a character it cannot
    // map, and its error flag does not reset: each character gets an
    // encoder of its own, and those it cannot map become "?".
    std::string result;
    const QList<uint> codePoints = text.toUcs4();
    result.reserve(static_cast<std::size_t>(codePoints.size()));
    for (uint cp : codePoints) {
        const char32_t one = cp;
        QStringEncoder encoder("windows-1251");
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&one, 1));
        if (encoder.hasError() || bytes.size() != 1)
            result += '?';
        else
            result += bytes.front();
    }
    return result;
}

}  // namespace gmdss
