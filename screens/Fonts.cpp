#include "Fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QString>
#include <QStringList>

namespace gmdss {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(ScreenFace, "Liberation Sans");
    QFont::insertSubstitution("Small Fonts", "Liberation Sans");
    QFont::insertSubstitution("Times New Roman Cyr", "Liberation Serif");
}

namespace {

// The installed families, in lower case and without the foundry that Qt
// appends in brackets when two foundries share a name. Gathered once: the
// installed fonts do not change while the program runs.
const QSet<QString>& InstalledFamilies() {
    static const QSet<QString> families = [] {
        QSet<QString> names;
        for (const QString& family : QFontDatabase::families()) {
            const qsizetype foundry = family.indexOf(QStringLiteral(" ["));
            names.insert((foundry < 0 ? family : family.left(foundry)).toLower());
        }
        return names;
    }();
    return families;
}

// The face itself where it is installed, else its first substitute. Qt
// would find the substitute too, but only after failing to match the face
// and asking fontconfig for its whole fallback list, once for each script
// the text is in; naming the installed face spares that on every font.
QString InstalledFace(const QString& face) {
    const QStringList substitutes = QFont::substitutes(face);
    if (substitutes.isEmpty() || InstalledFamilies().contains(face.toLower())) return face;
    return substitutes.front();
}

}  // namespace

QFont PixelFont(const char* face, int pixels, bool bold) {
    QFont font(InstalledFace(QString::fromUtf8(face)));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace gmdss
