// The keyboard focus order of a window: its shown, enabled buttons in layout order, and where
// Tab and Shift+Tab move the focus among them, wrapping around at either end.
#pragma once

#include <vector>

class CControlUI;

// Visible together with every container above it, so that it is on screen where the layout puts it.
bool IsShownInWindow(const CControlUI* control);
// A button that is shown and enabled: the only controls the keyboard focus visits.
bool IsFocusable(const CControlUI* control);
// The focusable controls under `root`, depth first in layout order (the order of the files).
std::vector<CControlUI*> FocusOrder(CControlUI* root);

// Where Tab (`forward`) or Shift+Tab moves the focus from `current`:
// 1. From a control of the order, to its neighbour, wrapping around at either end.
// 2. From anything else (nothing, a hidden button, a control that takes no focus), to the first of
//    `firstTargets` that is in the order, so that each page can name the choice the keyboard meets
//    first.
// 3. Failing that, to the first control of the order (Shift+Tab: the last).
// Null when the order is empty.
CControlUI* NextFocus(const std::vector<CControlUI*>& order, const CControlUI* current, bool forward,
                      const std::vector<CControlUI*>& firstTargets);
