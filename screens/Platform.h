#pragma once
// The thin layer between the screens and Qt, one header for each concern:
// the application's set-up, message box and end, CP1251 at the controls,
// the focus frames, fonts, colours, the plain controls, screens,
// photographs, and the two controls Qt has no ready match for.
#include "Application.h"
#include "Colors.h"
#include "Controls.h"
#include "Cp1251.h"
#include "FocusFrame.h"
#include "Fonts.h"
#include "Picture.h"
#include "RadioGroup.h"
#include "Screen.h"
#include "Shape.h"
