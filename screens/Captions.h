#pragma once
// Captions that more than one control of the screens shows, in UTF-8.
// Every other caption stands where its control is made.
namespace gmdss::captions {

// The title screen's "Выход" and the question screen's two.
inline constexpr const char* Exit = "Выход";
// The question screen's button and the caption of the screen it opens.
inline constexpr const char* ViewResult = "Просмотр результата";

}  // namespace gmdss::captions
