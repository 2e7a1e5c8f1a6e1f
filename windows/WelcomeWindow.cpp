// The welcome pane: its pages, and the flow's view and system sides.
#include "windows/WelcomeWindow.h"

#include "windows/UninstallSite.h"
#include "bus/Messages.h"
#include "offer/CouponWindow.h"
#include "offer/OfferDecision.h"
#include "uninstall/InstallFolderCheck.h"
#include "uninstall/ProductStart.h"
#include "uninstall/ProtectedFolders.h"
#include "uninstall/RemovalLog.h"
#include "uninstall/UninstallWorker.h"
#include "base/ProductFacts.h"
#include "base/SystemHelpers.h"
#include "base/UninstallLog.h"
#include "toolkit/win32/Win32WindowHost.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

namespace {

using product::kCouponValue;
using product::kMainKey;
using product::kProgram;
using product::kRegistryReadSize;
// How often the pane looks whether the configuration's answer is in.
const unsigned kConfigTimerId = 7101;
const unsigned kConfigPollMs = 50;
// How often the pane looks whether the worker's thread has ended.
const unsigned kWorkerTimerId = 7102;
const unsigned kWorkerPollMs = 100;

// True when a process of the product's program runs in the system. A list that cannot be taken
// says no: the product is then started, as it was before anything could tell.
bool ProductRuns()
{
    // The snapshot reports failure as INVALID_HANDLE_VALUE, as CreateFile does.
    win32::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
        if (_wcsicmp(entry.szExeFile, product::kProgramWide.text) == 0) return true;
    return false;
}

}  // namespace

WelcomeWindow::WelcomeWindow(CPaintManagerUI* paintManager, UninstallWorker& worker, UninstallLog& log)
    : ChildWindow(paintManager), m_worker(worker), m_log(log), m_flow(*this, *this)
{
}

WelcomeWindow::~WelcomeWindow() = default;

void WelcomeWindow::SetPageVisible(CControlUI* page, bool visible)
{
    if (page != nullptr) page->SetVisible(visible);
}

void WelcomeWindow::InitChild()
{
    m_pNormal = m_pPaintManager->FindControl(kWelcomePage);
    m_pUninstall = m_pPaintManager->FindControl(kProgressPage);
    m_pFinish = m_pPaintManager->FindControl(kFinishPage);
    m_pFinishText = dynamic_cast<CLabelUI*>(m_pPaintManager->FindControl(L"welcome_finish_text"));

    ShowPage(FlowPage::Welcome);
    // Tab follows the reading order: the first Tab of a page meets its first choice ("卸载",
    // then "再想想" and the close button), and at the end the goodbye.
    m_pPaintManager->AddFirstTabTarget(m_pPaintManager->FindControl(L"welcome_normal_uninst"));
    m_pPaintManager->AddFirstTabTarget(m_pPaintManager->FindControl(L"welcome_finish_bye"));

    m_pPaintManager->SetTimer(this, kConfigTimerId, kConfigPollMs);
}

void WelcomeWindow::LoadRemoteConfig()
{
    if (m_bConfigCollected) return;
    m_bConfigCollected = true;
    m_pPaintManager->KillTimer(this, kConfigTimerId);
    bool showCoupon = false;
    float price = 0.0f;
    m_configOutcome = ::LoadRemoteConfig(showCoupon, price);
    m_flow.SetConfiguration(showCoupon, price);
    const RemoteConfigOutcome& o = m_configOutcome;
    char announced[16] = "none";
    if (o.lengthAnnounced) std::snprintf(announced, sizeof announced, "%lu", o.announcedLength);
    if (o.end == ConfigFetchEnd::Received) {
        m_log.Write("config: GET %s: status %lu, announced length %s, received %lu bytes, %lu ms: switch %s, price %g",
                    o.url.c_str(), o.status, announced, o.receivedLength, o.elapsedMs, o.showCoupon ? "on" : "off",
                    o.uninstallPrice);
    } else {
        m_log.Write("config: GET %s: status %lu, announced length %s, received %lu bytes, %lu ms: defaults stand (%s)",
                    o.url.c_str(), o.status, announced, o.receivedLength, o.elapsedMs, ConfigFetchEndName(o.end));
    }
}

void WelcomeWindow::Notify(TNotifyUI& msg)
{
    if (msg.pSender == this && msg.sType == L"timer" && msg.wParam == kConfigTimerId) {
        if (RemoteConfigFetchEnded()) LoadRemoteConfig();
        return;
    }
    if (msg.pSender == this && msg.sType == L"timer" && msg.wParam == kWorkerTimerId) {
        if (!IsUninstallRunning()) TakeRemovalEnd();
        return;
    }
    if (msg.pSender == nullptr || _wcsicmp(msg.sType.c_str(), L"click") != 0) return;
    const wchar_t* name = msg.pSender->GetName().c_str();
    if (_wcsicmp(name, L"welcome_normal_uninst") == 0) m_flow.OnUninstallClick();
    if (_wcsicmp(name, L"welcome_normal_giveup") == 0) m_flow.OnGiveUp();
    if (_wcsicmp(name, L"welcome_finish_bye") == 0) m_flow.OnBye();
}

void WelcomeWindow::ShowPage(FlowPage page)
{
    SetPageVisible(m_pNormal, page == FlowPage::Welcome);
    SetPageVisible(m_pUninstall, page == FlowPage::Progress);
    SetPageVisible(m_pFinish, page == FlowPage::Finish);
}

bool WelcomeWindow::AskOffer(float price, CouponAnswer& answer)
{
    // Modal over the main window, which it disables meanwhile; the answer is read once the
    // window has gone.
    CouponWindow offer(&answer, price);
    if (!offer.Create(MainWindow(), product::kWindowTitleWide.text, product::kFrameStyle, product::kFrameExStyle, 0, 0,
                      0, 0, nullptr) &&
        offer.HasLayoutFailed())
        return false;
    offer.CenterWindow();
    offer.ShowModal();
    // However the offer ended, the keyboard comes back to the main window and its pages.
    if (HWND main = MainWindow()) {
        ::SetForegroundWindow(main);
        ::SetActiveWindow(main);
        ::SetFocus(main);
    }
    return true;
}

void WelcomeWindow::EnterBusy()
{
    Send(MsgUninstallStarted, "");
}

void WelcomeWindow::LeaveBusy()
{
    Send(MsgUninstallFinished, "");
}

void WelcomeWindow::Quit()
{
    Send(MsgQuit, "");
}

bool WelcomeWindow::QuitPending()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void WelcomeWindow::ReportLayoutFailure(const char* window)
{
    m_pFailedLayout = window;
    Send(MsgQuit, "");
}

void WelcomeWindow::ShowFinishNote(const std::wstring& note)
{
    if (m_pFinishText != nullptr) m_pFinishText->SetText(note);
}

void WelcomeWindow::AwaitConfiguration()
{
    if (m_bConfigCollected) return;
    // What is left of the fetch's budget, with the busy cursor; sent messages are answered.
    HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    LoadRemoteConfig();
    ::SetCursor(before);
}

OfferInputs WelcomeWindow::ReadOfferInputs()
{
    OfferInputs inputs;
    inputs.pay = RegReadString(HKEY_CURRENT_USER, kMainKey, product::kPayValue, kRegistryReadSize, KEY_QUERY_VALUE);
    inputs.uninstCoupon = RegReadString(HKEY_CURRENT_USER, kMainKey, kCouponValue, kRegistryReadSize, KEY_QUERY_VALUE);
    return inputs;
}

void WelcomeWindow::RecordOfferTaken()
{
    if (!RegKeyExists(HKEY_CURRENT_USER, kMainKey)) RegCreateSubKey(HKEY_CURRENT_USER, nullptr, kMainKey, KEY_WRITE);
    RegWriteString(HKEY_CURRENT_USER, kMainKey, kCouponValue, "1", KEY_SET_VALUE);
}

void WelcomeWindow::StartProduct()
{
    // The product was never stopped: the user keeps the copy that runs.
    if (ProductRuns()) {
        m_log.Write("offer: %s runs already, not started again", kProgram);
        return;
    }
    // Only from the folder the removal would judge the product's: "Path" is the user's claim, and
    // a refused or missing one names no program of ours.
    const JudgedFolder install = JudgeInstallFolder(Guarded());
    if (!install.Accepted()) {
        m_log.Write("offer: no installation folder, %s not started", kProgram);
        return;
    }
    const ProductStartResult start = StartProductFrom(install.realPath);
    if (start.started) {
        m_log.Write("offer: %s in \"%s\" started, %s", kProgram, LogText(install.realPath).c_str(), start.how);
    } else {
        m_log.Write("offer: %s in \"%s\" could not be started, error %lu, %s", kProgram,
                    LogText(install.realPath).c_str(), start.error, start.how);
    }
}

bool WelcomeWindow::ProductInstalled()
{
    return !JudgeInstallFolder(Guarded()).missing;
}

const ProtectedFolders& WelcomeWindow::Guarded()
{
    if (!m_bGuardedGathered) {
        m_guarded = GatherProtectedFolders();
        m_bGuardedGathered = true;
    }
    return m_guarded;
}

bool WelcomeWindow::StartWorker()
{
    // The worker shares in what it shows and records with: neither is the pane's.
    if (m_worker.Start(std::make_shared<UninstallSite>(*m_pPaintManager, GetListeners()),
                       std::make_shared<RemovalLog>(m_log))) {
        m_pPaintManager->SetTimer(this, kWorkerTimerId, kWorkerPollMs);
        return true;
    }
    m_log.Write("removal: the worker could not be started, error %lu", GetLastError());
    return false;
}

void WelcomeWindow::Log(const std::string& line)
{
    m_log.Write("%s", line.c_str());
}

std::string WelcomeWindow::LogForm(const std::string& ansiText)
{
    return LogText(ansiText);
}

bool WelcomeWindow::IsUninstallRunning() const
{
    return m_worker.IsRunning();
}

void WelcomeWindow::TakeRemovalEnd()
{
    if (m_bRemovalEndTaken || !m_worker.IsStarted() || m_worker.IsRunning()) return;
    m_bRemovalEndTaken = true;
    m_pPaintManager->KillTimer(this, kWorkerTimerId);
    m_flow.OnRemovalEnded(m_worker.Outcome());
}

HWND WelcomeWindow::MainWindow() const
{
    auto* host = dynamic_cast<Win32WindowHost*>(m_pPaintManager->GetHost());
    return host != nullptr ? host->GetHWND() : nullptr;
}
