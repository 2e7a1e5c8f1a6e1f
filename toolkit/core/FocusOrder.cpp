// The focus order of a window and the Tab moves over it.
#include "toolkit/core/FocusOrder.h"

#include "toolkit/core/CContainerUI.h"
#include "toolkit/core/CControlUI.h"

#include <algorithm>
#include <string_view>

// Decides which controls the keyboard focus may visit and picks the next one. FocusOrder flattens
// the control tree into a list, and NextFocus works on that list alone, comparing pointers without
// reading through them. The list is a snapshot: collect it again once controls are removed, hidden
// or disabled.
bool IsShownInWindow(const CControlUI* control)
{
    for (const CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->IsVisible()) return false;
    return control != nullptr;
}

bool IsFocusable(const CControlUI* control)
{
    // The class name must match exactly, so a subclass that reports another name is left out.
    return control != nullptr && std::wstring_view(control->GetClass()) == L"Button" && control->IsEnabled() &&
           IsShownInWindow(control);
}

namespace {

void CollectFocusable(CControlUI* control, std::vector<CControlUI*>& order)
{
    // A hidden container hides everything below it.
    if (control == nullptr || !control->IsVisible()) return;
    // This check climbs to the window's top, so a hidden parent above the starting control also
    // leaves the list empty.
    if (IsFocusable(control)) order.push_back(control);
    if (CContainerUI* container = control->AsContainer())
        for (int i = 0; i < container->GetCount(); ++i) CollectFocusable(container->GetItemAt(i), order);
}

}  // namespace

std::vector<CControlUI*> FocusOrder(CControlUI* root)
{
    std::vector<CControlUI*> order;
    CollectFocusable(root, order);
    return order;
}

CControlUI* NextFocus(const std::vector<CControlUI*>& order, const CControlUI* current, bool forward,
                      const std::vector<CControlUI*>& firstTargets)
{
    if (order.empty()) return nullptr;
    // 1. A neighbour in the order.
    auto at = std::find(order.begin(), order.end(), current);
    if (at != order.end()) {
        size_t index = static_cast<size_t>(at - order.begin());
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // among three controls, going back from 0 gives (0 + 3 - 1) % 3 = 2.
        size_t next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
        return order[next];
    }
    // 2. The page's own first choice.
    for (CControlUI* target : firstTargets)
        if (std::find(order.begin(), order.end(), target) != order.end()) return target;
    // 3. An end of the order.
    return forward ? order.front() : order.back();
}
