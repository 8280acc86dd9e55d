#pragma once
// The faces the screens and the printout name, which are seldom installed,
// and the free faces of the same widths that stand in for them.
#include <QFont>

namespace gmdss {

// The face of every screen text but the title's big letters.
inline constexpr const char* ScreenFace = "MS Sans Serif";

// Maps the faces the screens and the printout name to free faces of the
// same widths. Run once, before any screen is created.
void InstallFontSubstitutions();

// A font of `face` (UTF-8) whose size is a character height in pixels.
QFont PixelFont(const char* face, int pixels, bool bold = false);
// The same in the screens' face.
inline QFont PixelFont(int pixels, bool bold = false) { return PixelFont(ScreenFace, pixels, bold); }

}  // namespace gmdss
