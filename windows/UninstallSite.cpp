// The worker's changes to the main window, carried to the window thread as tasks.
#include "windows/UninstallSite.h"

#include "bus/Messages.h"
#include "base/SystemHelpers.h"
#include "toolkit/core/CLabelUI.h"
#include "toolkit/core/CProgressUI.h"

#include <string>

namespace {

// "正在卸载中 %d%%..." in code page 936.
const char kProgressFormat[] = "\xD5\xFD\xD4\xDA\xD0\xB6\xD4\xD8\xD6\xD0 %d%%...";

}  // namespace

UninstallSite::UninstallSite(CPaintManagerUI& manager, const std::vector<HandleMessage*>& listeners)
    : m_manager(manager)
{
    // Registers the listeners the pane passed on, so that Send reaches the frame without the pane.
    for (HandleMessage* listener : listeners) AddListener(listener);
}

void UninstallSite::SetProgress(int percent)
{
    char text[kFormatBufferSize] = {};
    // The number goes in while the text is still narrow, as the format is: 40 gives a text ending
    // in "40%...".
    FormatNarrowBounded(text, kProgressFormat, percent);
    std::wstring wide = CodePageToWide(text, kLiteralCodePage);
    CPaintManagerUI* manager = &m_manager;
    // The task holds copies and the manager's address, not this site, so it can run after
    // SetProgress has returned.
    m_manager.PostTask([manager, wide, percent] {
        if (auto* label = dynamic_cast<CLabelUI*>(manager->FindControl(kProgressText))) label->SetText(wide.c_str());
        if (auto* bar = dynamic_cast<CProgressUI*>(manager->FindControl(kProgressBar))) bar->SetValue(percent);
    });
}

void UninstallSite::ShowFinishPage()
{
    CPaintManagerUI* manager = &m_manager;
    m_manager.PostTask([manager] {
        if (CControlUI* progress = manager->FindControl(kProgressPage)) progress->SetVisible(false);
        if (CControlUI* finish = manager->FindControl(kFinishPage)) finish->SetVisible(true);
    });
}

void UninstallSite::SendUninstallFinished()
{
    // From the worker's thread the frame posts this to its window; handled while that thread still
    // runs, it leaves the busy state on.
    Send(MsgUninstallFinished, "");
}
