// What the uninstall worker shows in the main window from its own thread: the progress page's
// text and bar, the finish page, and the word to the frame that the removal is done. It holds no
// pane and no control: each change is a task that finds its page by name when it runs on the
// window thread, so a pane that goes meanwhile leaves nothing behind that points at it.
#pragma once

#include "bus/UIAdapter.h"
#include "uninstall/UninstallWorker.h"
#include "toolkit/core/CPaintManagerUI.h"

#include <vector>

// The welcome pane's pages and progress controls, as its layout names them.
inline constexpr wchar_t kWelcomePage[] = L"normal";
inline constexpr wchar_t kProgressPage[] = L"uninstall";
inline constexpr wchar_t kFinishPage[] = L"finish";
inline constexpr wchar_t kProgressText[] = L"welcome_uninstall_text";
inline constexpr wchar_t kProgressBar[] = L"welcome_uninstall_progress";

class UninstallSite final : public IUninstallSite, private UIAdapter {
public:
    // `manager` is the main window's; it and the `listeners` (the frame) outlive the worker, which
    // the frame owns.
    UninstallSite(CPaintManagerUI& manager, const std::vector<HandleMessage*>& listeners);

    void SetProgress(int percent) override;
    void ShowFinishPage() override;
    // MsgUninstallFinished to the listeners, on the worker's thread: the worker's early word; the
    // end itself is taken from its thread's handle.
    void SendUninstallFinished() override;

private:
    CPaintManagerUI& m_manager;
};
