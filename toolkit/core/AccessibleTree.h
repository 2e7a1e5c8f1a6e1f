// What assistive technology is told about a window's controls: which controls it sees, in which
// role, with which name, value and state. The window layer answers its questions from this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CControlUI;

enum UIAccessibleRole {
    UIROLE_NONE = 0,     // not shown to assistive technology (containers, plain pictures)
    UIROLE_PUSHBUTTON,   // a Button
    UIROLE_STATICTEXT,   // a Label or a Text
    UIROLE_PROGRESSBAR,  // a Progress or a Slider
};

enum UIAccessibleState : unsigned {
    UIACCSTATE_FOCUSED = 0x1,
    UIACCSTATE_FOCUSABLE = 0x2,
    UIACCSTATE_INVISIBLE = 0x4,
    UIACCSTATE_UNAVAILABLE = 0x8,
};

// Changes a reader should hear about, raised by the paint manager and its controls.
enum UIAccessibleEvent {
    UIACCEVENT_FOCUS = 1,    // the control took the keyboard focus
    UIACCEVENT_SHOW,         // the control came on screen (its page was shown)
    UIACCEVENT_HIDE,         // the control left the screen
    UIACCEVENT_VALUECHANGE,  // a progress value moved
    UIACCEVENT_NAMECHANGE,   // a text worth announcing changed
};

// None for a control whose attribute `accessible` is "false": a part that another speaks for.
UIAccessibleRole AccessibleRoleOf(const CControlUI* control);
// The controls under `root` that have a role, depth first in layout order, hidden ones included:
// a control keeps its place (and so its child id) while pages come and go.
std::vector<CControlUI*> AccessibleControls(CControlUI* root);
// The control's attribute `accessiblename` when it has one (what a whole made of parts says),
// else its text, as a reader should say it (AccessibleText); for a picture-only button without
// text, its `tooltip` attribute, which holds the words its picture shows.
std::wstring AccessibleNameOf(const CControlUI* control);
// What a window's background picture says, for a reader: the `tooltip` attribute of the window's
// root control, which holds the words its picture shows; empty without one.
std::wstring AccessibleDescriptionOf(const CControlUI* root);
// A text as written, without its layout: each line's leading and trailing spaces (also the
// ideographic space) and its empty lines go, and the lines are joined, with one space only
// between two that end and begin in ASCII.
std::wstring AccessibleText(std::wstring_view text);
// A progress bar's position in its range as a whole percentage ("20%"); empty for other roles.
std::wstring AccessibleValueOf(const CControlUI* control);
// UIACCSTATE_* flags; `focus` is the control that has the window's keyboard focus.
unsigned AccessibleStateOf(const CControlUI* control, const CControlUI* focus);
