// The welcome pane: its three pages (welcome, progress, finish), the retention-offer decision,
// and the uninstall it starts on the worker thread and shows the progress of.
#pragma once

#include "windows/ChildWindow.h"
#include "offer/RemoteConfigFetch.h"
#include "uninstall/RemovalLog.h"
#include "uninstall/UninstallWorker.h"
#include "base/Win32Handles.h"

class WelcomeWindow : public ChildWindow, public IUninstallSite {
public:
    explicit WelcomeWindow(CPaintManagerUI* paintManager);
    ~WelcomeWindow() override;

    // Events addressed to the pane itself are dropped.
    void DoEvent(TEventUI& event) override {}
    // Finds the pages and the progress controls, shows the welcome page and fetches the remote
    // configuration (before the main window is first shown).
    void InitChild() override;
    void Notify(TNotifyUI& msg) override;

    // Offer decision, then either the product is started again and the program quits, or the
    // progress page is shown and the uninstall worker starts. An offer closed without an answer,
    // or a quit already waiting, ends the program with nothing removed.
    void OnUninstallClick();
    // True from the start of the uninstall worker until its thread has ended.
    bool IsUninstallRunning() const;
    // Returns once the worker's thread has ended, dispatching the thread's messages meanwhile, so
    // that the window keeps showing the progress and the worker's last messages are handled. A
    // quit met on the way is posted again afterwards.
    void WaitForUninstall();
    void LoadRemoteConfig();

    // Called by the uninstall worker on its own thread; the changes reach the controls on the
    // window thread, in the order they were made.
    void SetProgress(int percent) override;
    void ShowFinishPage() override;
    void SendUninstallFinished() override;

    bool ShowsCoupon() const { return m_bShowCoupon; }
    float UninstallPrice() const { return m_fUninstallPrice; }
    // What the configuration fetch at start-up did.
    const RemoteConfigOutcome& GetConfigOutcome() const { return m_configOutcome; }

private:
    // Shows one of the pages; a page missing from the layout is skipped.
    static void Show(CControlUI* page, bool visible);
    // The main window the pane lives in: the owner of the coupon window.
    HWND MainWindow() const;
    // True when the thread's queue holds a quit request.
    static bool QuitPending();
    // The offer taken: it is recorded as taken, the product is started again from its
    // installation folder, and the program quits with nothing removed.
    void OnOfferAccepted();
    // The progress page and the worker; false when the thread could not be started.
    bool StartUninstall();

    CControlUI* m_pNormal = nullptr;
    CControlUI* m_pUninstall = nullptr;
    CControlUI* m_pFinish = nullptr;
    CLabelUI* m_pProgressText = nullptr;
    CProgressUI* m_pProgressSlider = nullptr;
    // The removal's record in the log.
    RemovalLog m_record;
    // What the worker's thread is started with: this pane and the log's record.
    UninstallJob m_job;
    bool m_bShowCoupon = false;
    float m_fUninstallPrice = 0.0f;
    RemoteConfigOutcome m_configOutcome;
    // The offer or the uninstall is under way: further clicks on the uninstall button are ignored.
    bool m_bInFlow = false;
    // The worker's thread, kept to its end and beyond: the program's end waits for it.
    win32::UniqueKernelHandle m_worker;
};
