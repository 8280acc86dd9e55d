#pragma once
// The keyboard focus, drawn as a clear frame on every button, radio item
// and check box: the style's own mark is a thin light line, and some
// styles draw it only after a key has moved the focus.
namespace gmdss {

// Wraps the application's style; run once, before any screen is created.
// Check boxes' and radio items' marks also grow with a zoomed screen.
void InstallFocusFrames();

// The width of the frame, in pixels.
inline constexpr int FocusFrameWidth = 2;

}  // namespace gmdss
