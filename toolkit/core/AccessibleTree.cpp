// Roles, names, values and states of the controls that assistive technology sees.
#include "toolkit/core/AccessibleTree.h"

#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CControlUI.h"
#include "toolkit/core/CProgressUI.h"
#include "toolkit/core/FocusOrder.h"

#include <algorithm>
#include <string_view>

// Answers role, name, value and state questions by reading a control's class string, custom
// attributes, text and flags at the time of the call; nothing is cached between calls. The role
// decides what is seen at all: the list of accessible controls is a walk of the tree that keeps
// those with a role. Names and descriptions pass through the same text cleaning, so a caption
// broken over several lines comes out as one.
UIAccessibleRole AccessibleRoleOf(const CControlUI* control)
{
    if (control == nullptr) return UIROLE_NONE;
    // A part of a whole that another control speaks for, as a digit of a clock.
    const wchar_t* accessible = control->GetCustomAttribute(L"accessible");
    if (accessible != nullptr && std::wstring_view(accessible) == L"false") return UIROLE_NONE;
    std::wstring_view kind(control->GetClass());
    if (kind == L"Button") return UIROLE_PUSHBUTTON;
    if (kind == L"Label" || kind == L"Text") return UIROLE_STATICTEXT;
    if (kind == L"Progress" || kind == L"Slider") return UIROLE_PROGRESSBAR;
    return UIROLE_NONE;
}

namespace {

// A control without a role is left out, but its children are still visited, so a button inside a
// plain container is found. For the same reason "accessible" set to "false" hides that control
// alone, not what it contains.
void Collect(CControlUI* control, std::vector<CControlUI*>& controls)
{
    if (control == nullptr) return;
    if (AccessibleRoleOf(control) != UIROLE_NONE) controls.push_back(control);
    if (CContainerUI* container = control->AsContainer())
        for (int i = 0; i < container->GetCount(); ++i) Collect(container->GetItemAt(i), controls);
}

}  // namespace

std::vector<CControlUI*> AccessibleControls(CControlUI* root)
{
    std::vector<CControlUI*> controls;
    Collect(root, controls);
    return controls;
}

std::wstring AccessibleNameOf(const CControlUI* control)
{
    if (control == nullptr) return std::wstring();
    // The attribute wins as soon as it is set: an empty one gives an empty name and does not fall
    // back to the text or the tooltip.
    if (const wchar_t* spoken = control->GetCustomAttribute(L"accessiblename")) return AccessibleText(spoken);
    if (!control->GetText().empty()) return AccessibleText(control->GetText());
    const wchar_t* tooltip = control->GetCustomAttribute(L"tooltip");
    return tooltip != nullptr ? AccessibleText(tooltip) : std::wstring();
}

std::wstring AccessibleDescriptionOf(const CControlUI* root)
{
    const wchar_t* words = root != nullptr ? root->GetCustomAttribute(L"tooltip") : nullptr;
    return words != nullptr ? AccessibleText(words) : std::wstring();
}

std::wstring AccessibleText(std::wstring_view text)
{
    const auto isSpace = [](wchar_t c) { return c == L' ' || c == L'\t' || c == 0x3000; };
    std::wstring spoken;
    size_t start = 0;
    // The last line ends at text.size(), which puts start one past it and ends the loop. A "\r\n"
    // pair yields an empty line between its two characters, which is dropped below.
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(start, end - start);
        while (!line.empty() && isSpace(line.front())) line.remove_prefix(1);
        while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
        if (!line.empty()) {
            // "Save" and "file" on two lines become "Save file"; if either neighbouring character
            // is outside ASCII, the lines join directly.
            if (!spoken.empty() && spoken.back() < 0x80 && line.front() < 0x80) spoken += L' ';
            spoken += line;
        }
        start = end + 1;
    }
    return spoken;
}

std::wstring AccessibleValueOf(const CControlUI* control)
{
    const CProgressUI* bar = dynamic_cast<const CProgressUI*>(control);
    if (bar == nullptr) return std::wstring();
    // The same correction of the range as the painted fill: the reader hears what the bar shows.
    long long lo = bar->GetMinValue();
    // An empty or reversed range becomes one unit long, so the division below never has a zero
    // divisor. With both limits 0, a value of 5 is clamped to 1 and reads "100%".
    long long hi = bar->GetMaxValue() > bar->GetMinValue() ? (long long)bar->GetMaxValue() : lo + 1;
    long long v = std::min(std::max<long long>(bar->GetValue(), lo), hi);
    // Rounds down: 2 in a range of 0 to 3 gives 200 / 3, so "66%".
    long long percent = (v - lo) * 100 / (hi - lo);
    return std::to_wstring(percent) + L"%";
}

unsigned AccessibleStateOf(const CControlUI* control, const CControlUI* focus)
{
    if (control == nullptr) return 0;
    unsigned state = 0;
    if (!IsShownInWindow(control)) state |= UIACCSTATE_INVISIBLE;
    if (!control->IsEnabled()) state |= UIACCSTATE_UNAVAILABLE;
    if (IsFocusable(control)) state |= UIACCSTATE_FOCUSABLE;
    // A control that still holds the focus but can no longer take it is not reported as focused.
    if (focus == control && IsFocusable(control)) state |= UIACCSTATE_FOCUSED;
    return state;
}
