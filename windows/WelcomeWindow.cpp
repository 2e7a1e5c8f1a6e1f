// The welcome pane and the uninstall flow it drives.
#include "WelcomeWindow.h"

#include "bus/Messages.h"
#include "offer/CouponWindow.h"
#include "offer/RemoteConfigFetch.h"
#include "shell/SystemHelpers.h"
#include "shell/UninstallLog.h"

#include <cwchar>
#include <string>

namespace {

const char kMainKey[] = "Software\\LumFixora\\Main";
const char kInstallKey[] = "Software\\LumFixora\\Install";
constexpr DWORD kReadBufferSize = 100;
// "正在卸载中 %d%%..." in code page 936.
const char kProgressFormat[] = "\xD5\xFD\xD4\xDA\xD0\xB6\xD4\xD8\xD6\xD0 %d%%...";
// The coupon window's frame: WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX.
constexpr DWORD kCouponStyle = 0x10CE0000;
constexpr DWORD kCouponExStyle = WS_EX_WINDOWEDGE;

}  // namespace

WelcomeWindow::WelcomeWindow(CPaintManagerUI* paintManager) : ChildWindow(paintManager) {}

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

    LoadRemoteConfig();
}

void WelcomeWindow::LoadRemoteConfig() { ::LoadRemoteConfig(m_bShowCoupon, m_fUninstallPrice); }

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
    // 1. The offer is made once, to users who have not paid, while the remote switch allows it.
    std::string pay = RegReadString(HKEY_CURRENT_USER, kMainKey, "pay", kReadBufferSize, KEY_QUERY_VALUE);
    std::string coupon = RegReadString(HKEY_CURRENT_USER, kMainKey, "uninstCoupon", kReadBufferSize, KEY_QUERY_VALUE);
    bool makeOffer = coupon.empty() && pay != "1" && m_bShowCoupon;
    UninstallLog::Write("offer: pay \"%s\", uninstCoupon \"%s\", switch %s, price %g: %s", LogText(pay).c_str(),
                        LogText(coupon).c_str(), m_bShowCoupon ? "on" : "off", m_fUninstallPrice,
                        makeOffer ? "offer made" : "no offer");

    // 2. The offer, modal over the main window; its answer is read once the window has gone.
    if (makeOffer) {
        bool accepted = false;
        {
            CouponWindow offer(&accepted, m_fUninstallPrice);
            offer.Create(GetActiveWindow(), L"Mendara", kCouponStyle, kCouponExStyle, 0, 0, 0, 0, nullptr);
            offer.CenterWindow();
            offer.ShowModal();
        }
        UninstallLog::Write("offer: %s", accepted ? "accepted" : "declined");
        if (accepted) {
            if (!RegKeyExists(HKEY_CURRENT_USER, kMainKey))
                RegCreateSubKey(HKEY_CURRENT_USER, nullptr, kMainKey, KEY_WRITE);
            RegWriteString(HKEY_CURRENT_USER, kMainKey, "uninstCoupon", "1", KEY_SET_VALUE);
            // Without an installation folder there is nothing to start: "\Fixora.exe" would name
            // a file at the root of the current drive.
            std::string folder = RegReadString(HKEY_CURRENT_USER, kInstallKey, "Path", kReadBufferSize, KEY_QUERY_VALUE);
            if (folder.empty()) {
                UninstallLog::Write("offer: no installation folder, Fixora.exe not started");
            } else {
                const bool started = ShellOpen(folder.c_str(), "Fixora.exe", nullptr, SW_RESTORE);
                UninstallLog::Write("offer: Fixora.exe in \"%s\" %s", LogText(folder).c_str(),
                                    started ? "started" : "could not be started");
            }
            Send(MsgQuit, "");
            return;
        }
    }

    // 3. The uninstall: progress page, worker thread, busy state at the main frame.
    Show(m_pNormal, false);
    Show(m_pUninstall, true);
    HANDLE worker = CreateThread(nullptr, 0, UninstallWorker, static_cast<IUninstallSite*>(this), 0, nullptr);
    if (worker == nullptr) {
        UninstallLog::Write("removal: the worker could not be started, error %lu", GetLastError());
        // Nothing runs that would ever leave the progress page: back to the welcome page, and the
        // main frame never enters its busy state.
        Show(m_pUninstall, false);
        Show(m_pNormal, true);
        return;
    }
    // The pane never waits for the worker.
    CloseHandle(worker);
    Send(MsgUninstallStarted, "");
}

void WelcomeWindow::SetProgress(int percent)
{
    char text[kFormatBufferSize] = {};
    FormatNarrowBounded(text, kProgressFormat, percent);
    std::wstring wide = AnsiToWide(text);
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

void WelcomeWindow::SendUninstallFinished() { Send(MsgUninstallFinished, ""); }

void WelcomeWindow::DeleteDirectoryTree(const char* folder) { m_remover.DeleteDirectoryTree(folder); }

void WelcomeWindow::RemoveInstallDirectory() { m_remover.RemoveInstallDirectory(); }
