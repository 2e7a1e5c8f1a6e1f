// The welcome pane and the uninstall flow it drives.
#include "windows/WelcomeWindow.h"

#include "bus/Messages.h"
#include "offer/CouponWindow.h"
#include "offer/OfferDecision.h"
#include "base/ProductFacts.h"
#include "shell/ProgramEnd.h"
#include "base/SystemHelpers.h"
#include "base/UninstallLog.h"
#include "uninstall/DirectoryRemover.h"
#include "toolkit/win32/MessageLoop.h"
#include "toolkit/win32/Win32WindowHost.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

using product::kCouponValue;
using product::kMainKey;
using product::kProgram;
using product::kRegistryReadSize;
// "正在卸载中 %d%%..." in code page 936.
const char kProgressFormat[] = "\xD5\xFD\xD4\xDA\xD0\xB6\xD4\xD8\xD6\xD0 %d%%...";

}  // namespace

WelcomeWindow::WelcomeWindow(CPaintManagerUI* paintManager)
    : ChildWindow(paintManager), m_pRemover(std::make_unique<DirectoryRemover>())
{
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::Show(CControlUI* page, bool visible)
{
    if (page != nullptr) page->SetVisible(visible);
}

void WelcomeWindow::InitChild()
{
    m_pNormal = m_pPaintManager->FindControl(L"normal");
    m_pUninstall = m_pPaintManager->FindControl(L"uninstall");
    m_pFinish = m_pPaintManager->FindControl(L"finish");
    m_pProgressText = dynamic_cast<CLabelUI*>(m_pPaintManager->FindControl(L"welcome_uninstall_text"));
    m_pProgressSlider = dynamic_cast<CProgressUI*>(m_pPaintManager->FindControl(L"welcome_uninstall_progress"));

    Show(m_pNormal, true);
    Show(m_pUninstall, false);
    Show(m_pFinish, false);
    // The first Tab of a page meets the choice that removes nothing, and at the end the goodbye.
    m_pPaintManager->AddFirstTabTarget(m_pPaintManager->FindControl(L"welcome_normal_giveup"));
    m_pPaintManager->AddFirstTabTarget(m_pPaintManager->FindControl(L"welcome_finish_bye"));

    LoadRemoteConfig();
}

void WelcomeWindow::LoadRemoteConfig()
{
    m_configOutcome = ::LoadRemoteConfig(m_bShowCoupon, m_fUninstallPrice);
    const RemoteConfigOutcome& o = m_configOutcome;
    char announced[16] = "none";
    if (o.lengthAnnounced) std::snprintf(announced, sizeof announced, "%lu", o.announcedLength);
    if (o.end == ConfigFetchEnd::Received) {
        UninstallLog::Write(
            "config: GET %s: status %lu, announced length %s, received %lu bytes, %lu ms: switch %s, price %g",
            o.url.c_str(), o.status, announced, o.receivedLength, o.elapsedMs, o.showCoupon ? "on" : "off",
            o.uninstallPrice);
    } else {
        UninstallLog::Write(
            "config: GET %s: status %lu, announced length %s, received %lu bytes, %lu ms: defaults stand (%s)",
            o.url.c_str(), o.status, announced, o.receivedLength, o.elapsedMs, ConfigFetchEndName(o.end));
    }
}

void WelcomeWindow::Notify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr || _wcsicmp(msg.sType.c_str(), L"click") != 0) return;
    const wchar_t* name = msg.pSender->GetName().c_str();
    if (_wcsicmp(name, L"welcome_normal_uninst") == 0) OnUninstallClick();
    if (_wcsicmp(name, L"welcome_normal_giveup") == 0) Send(MsgQuit, "");
    if (_wcsicmp(name, L"welcome_finish_bye") == 0) Send(MsgQuit, "");
}

void WelcomeWindow::OnUninstallClick()
{
    // Input queued before the offer disabled the main window may still reach the pane: the flow
    // runs once at a time.
    if (m_bInFlow) return;
    // A click queued behind a quit: the program is ending, and nothing may start under it.
    if (QuitPending()) {
        UninstallLog::Write("removal: not started, the program is ending");
        return;
    }
    m_bInFlow = true;

    // 1. The offer is made once, to users who have not paid, while the remote switch allows it.
    OfferInputs inputs;
    inputs.pay = RegReadString(HKEY_CURRENT_USER, kMainKey, product::kPayValue, kRegistryReadSize, KEY_QUERY_VALUE);
    inputs.uninstCoupon = RegReadString(HKEY_CURRENT_USER, kMainKey, kCouponValue, kRegistryReadSize, KEY_QUERY_VALUE);
    inputs.showCoupon = m_bShowCoupon;
    const bool makeOffer = ShouldMakeOffer(inputs);
    UninstallLog::Write("offer: pay \"%s\", uninstCoupon \"%s\", switch %s, price %g: %s", LogText(inputs.pay).c_str(),
                        LogText(inputs.uninstCoupon).c_str(), m_bShowCoupon ? "on" : "off", m_fUninstallPrice,
                        makeOffer ? "offer made" : "no offer");

    // 2. The offer, modal over the main window, which it disables meanwhile; its answer is read
    // once the window has gone.
    if (makeOffer) {
        CouponAnswer answer = CouponAnswer::None;
        {
            CouponWindow offer(&answer, m_fUninstallPrice);
            // A skin without the offer's layout: the user is told, and the run ends here.
            if (!offer.Create(MainWindow(), product::kWindowTitleWide.text, product::kFrameStyle,
                              product::kFrameExStyle, 0, 0, 0, 0, nullptr) &&
                offer.HasLayoutFailed())
                EndRunWithoutLayout("offer window");
            offer.CenterWindow();
            offer.ShowModal();
        }
        UninstallLog::Write("offer: %s", CouponAnswerName(answer));
        if (answer == CouponAnswer::Accepted) {
            OnOfferAccepted();
            return;
        }
        // Closed from outside (a close request, the end of the session): the user asked for no
        // removal, so the program ends as after giving up.
        if (answer == CouponAnswer::None) {
            Send(MsgQuit, "");
            return;
        }
        // Declined, but the program is ending (a quit met in the offer's loop): the uninstall must
        // not start under it.
        if (QuitPending()) {
            UninstallLog::Write("removal: not started, the program is ending");
            return;
        }
    }

    // 3. The uninstall.
    if (!StartUninstall()) m_bInFlow = false;
}

void WelcomeWindow::OnOfferAccepted()
{
    if (!RegKeyExists(HKEY_CURRENT_USER, kMainKey)) RegCreateSubKey(HKEY_CURRENT_USER, nullptr, kMainKey, KEY_WRITE);
    RegWriteString(HKEY_CURRENT_USER, kMainKey, kCouponValue, "1", KEY_SET_VALUE);
    // Without an installation folder there is nothing to start: "\Fixora.exe" would name a file
    // at the root of the current drive.
    std::string folder = RegReadString(HKEY_CURRENT_USER, product::kInstallKey, product::kInstallPathValue,
                                       kRegistryReadSize, KEY_QUERY_VALUE);
    if (folder.empty()) {
        UninstallLog::Write("offer: no installation folder, %s not started", kProgram);
    } else {
        const bool started = ShellOpen(folder.c_str(), kProgram, nullptr, SW_RESTORE);
        UninstallLog::Write("offer: %s in \"%s\" %s", kProgram, LogText(folder).c_str(),
                            started ? "started" : "could not be started");
    }
    Send(MsgQuit, "");
}

bool WelcomeWindow::StartUninstall()
{
    // Progress page, busy state at the main frame, then the worker thread, so that no close
    // request can come between the start and the busy state.
    Show(m_pNormal, false);
    Show(m_pUninstall, true);
    Send(MsgUninstallStarted, "");
    m_job.ui = this;
    m_job.remover = m_pRemover.get();
    m_worker.Reset(CreateThread(nullptr, 0, UninstallWorker, &m_job, 0, nullptr));
    if (m_worker) return true;
    UninstallLog::Write("removal: the worker could not be started, error %lu", GetLastError());
    // Nothing runs that would ever leave the progress page: back to the welcome page, and the
    // main frame leaves its busy state.
    Show(m_pUninstall, false);
    Show(m_pNormal, true);
    Send(MsgUninstallFinished, "");
    return false;
}

bool WelcomeWindow::IsUninstallRunning() const
{
    return m_worker && WaitForSingleObject(m_worker.Get(), 0) == WAIT_TIMEOUT;
}

void WelcomeWindow::WaitForUninstall()
{
    if (!IsUninstallRunning()) return;
    // The handle stays open to the pane's end: a wait nested in this one (the end of the session
    // met while the program's end waits) waits on the same thread.
    win32::PumpMessagesUntilSignalled(m_worker.Get());
}

HWND WelcomeWindow::MainWindow() const
{
    auto* host = dynamic_cast<Win32WindowHost*>(m_pPaintManager->GetHost());
    return host != nullptr ? host->GetHWND() : nullptr;
}

bool WelcomeWindow::QuitPending()
{
    // A modal loop that meets WM_QUIT posts it again for the outer loop: it waits in the queue.
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void WelcomeWindow::SetProgress(int percent)
{
    char text[kFormatBufferSize] = {};
    FormatNarrowBounded(text, kProgressFormat, percent);
    std::wstring wide = CodePageToWide(text, kLiteralCodePage);
    m_pPaintManager->PostTask([this, wide, percent] {
        if (m_pProgressText != nullptr) m_pProgressText->SetText(wide.c_str());
        if (m_pProgressSlider != nullptr) m_pProgressSlider->SetValue(percent);
    });
}

void WelcomeWindow::ShowFinishPage()
{
    m_pPaintManager->PostTask([this] {
        Show(m_pUninstall, false);
        Show(m_pFinish, true);
    });
}

void WelcomeWindow::SendUninstallFinished()
{
    Send(MsgUninstallFinished, "");
}
