#include "Cp1251.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QStringEncoder>

namespace gmdss {

namespace {

// Bytes 0x80 to 0xBF as the platform's windows-1251 decoder reads them
// (0x98, which the code page leaves unassigned, stands for itself); 0xC0
// to 0xFF are А to я in order, and the lower half is ASCII. Read from a
// table, because the platform's decoder is ICU, whose converter and data
// cost a megabyte of memory at start-up for a fixed one-byte code.
constexpr char16_t UpperQuarter[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

char16_t FromCp1251(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return static_cast<char16_t>(u'\u0410' + (byte - 0xC0));
    return UpperQuarter[byte - 0x80];
}

}  // namespace

QString QStr(const std::string& cp1251) {
    QString text(static_cast<qsizetype>(cp1251.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : cp1251) *out++ = QChar(FromCp1251(static_cast<unsigned char>(c)));
    return text;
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
