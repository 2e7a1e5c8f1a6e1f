// The welcome pane: its three pages (welcome, progress, finish) and the view and system sides of
// the uninstall flow, which decides; the pane shows, asks and starts the worker.
#pragma once

#include "windows/ChildWindow.h"
#include "windows/UninstallFlow.h"
#include "offer/RemoteConfigFetch.h"
#include "uninstall/ProtectedFolderRule.h"

#include <windows.h>

class UninstallLog;
class UninstallWorker;

class WelcomeWindow : public ChildWindow, private IUninstallFlowView, private IUninstallFlowSystem {
public:
    // `worker` is the frame's, which outlives the pane: the removal, once started, is the
    // worker's, whatever happens to the pane.
    WelcomeWindow(CPaintManagerUI* paintManager, UninstallWorker& worker, UninstallLog& log);
    ~WelcomeWindow() override;

    // Events addressed to the pane itself are dropped.
    void DoEvent(TEventUI& event) override {}
    // Finds the pages and the progress controls and shows the welcome page. The remote
    // configuration's answer is collected once it is in, without holding the first frame back.
    void InitChild() override;
    void Notify(TNotifyUI& msg) override;

    // Windows ends the session: the flow says in the log what the run leaves (an offer without its
    // answer).
    void OnSessionEnd() { m_flow.OnSessionEnd(); }
    // The click on "卸载", as the flow takes it.
    void OnUninstallClick() { m_flow.OnUninstallClick(); }
    // True from the start of the uninstall worker until its thread has ended.
    bool IsUninstallRunning() const;
    // Once the worker's thread has ended: the flow takes the end of the removal (the finish page,
    // the busy state left), once. The pane looks at the thread's handle on a timer, which comes
    // once the queue has been worked through, however full it was; the frame calls this after its
    // waits.
    void TakeRemovalEnd();
    // Collects the configuration fetch (waiting for what is left of its budget) and writes its
    // log line; once.
    void LoadRemoteConfig();

    bool ShowsCoupon() const { return m_flow.ShowsCoupon(); }
    float UninstallPrice() const { return m_flow.UninstallPrice(); }
    // What the configuration fetch at start-up did.
    const RemoteConfigOutcome& GetConfigOutcome() const { return m_configOutcome; }
    // The window whose layout could not be built during the flow ("offer window"), or null: the
    // program's top ends the run for it once the message loop has ended.
    const char* FailedLayout() const { return m_pFailedLayout; }

private:
    // The flow's view.
    void ShowPage(FlowPage page) override;
    bool AskOffer(float price, CouponAnswer& answer) override;
    void EnterBusy() override;
    void LeaveBusy() override;
    void Quit() override;
    bool QuitPending() override;
    void ReportLayoutFailure(const char* window) override;
    void ShowFinishNote(const std::wstring& note) override;
    // The flow's system.
    void AwaitConfiguration() override;
    OfferInputs ReadOfferInputs() override;
    void RecordOfferTaken() override;
    void StartProduct() override;
    bool ProductInstalled() override;
    bool StartWorker() override;
    void Log(const std::string& line) override;
    std::string LogForm(const std::string& ansiText) override;

    // Shows one of the pages; a page missing from the layout is skipped.
    static void SetPageVisible(CControlUI* page, bool visible);
    // The main window the pane lives in: the owner of the coupon window.
    HWND MainWindow() const;
    // The protected folders, gathered at the first of the pane's judgments of the installation
    // folder and kept for the next: the machine's folders do not change between the two.
    const ProtectedFolders& Guarded();

    CControlUI* m_pNormal = nullptr;
    CControlUI* m_pUninstall = nullptr;
    CControlUI* m_pFinish = nullptr;
    CLabelUI* m_pFinishText = nullptr;
    UninstallWorker& m_worker;
    // The run's log, which the removal's record writes to as well.
    UninstallLog& m_log;
    RemoteConfigOutcome m_configOutcome;
    bool m_bConfigCollected = false;
    bool m_bRemovalEndTaken = false;
    ProtectedFolders m_guarded;
    bool m_bGuardedGathered = false;
    UninstallFlow m_flow;
    const char* m_pFailedLayout = nullptr;
};
