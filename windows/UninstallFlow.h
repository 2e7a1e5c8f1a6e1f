// The uninstall's flow from the click on "卸载" to the start of the removal: whether the offer is
// made, what its answer leads to, when the removal starts, and when nothing may start. The flow
// decides; the welcome pane shows and the system acts, each behind a small interface. No window
// toolkit and no Windows here, so that every path of the flow is tested on the host.
#pragma once

#include "offer/OfferDecision.h"

#include <string>

// The welcome pane's three pages.
enum class FlowPage {
    Welcome,
    Progress,
    Finish,
};

// What the flow asks of the window it runs in.
class IUninstallFlowView {
public:
    // Shows that page and hides the other two.
    virtual void ShowPage(FlowPage page) = 0;
    // The offer at this price, modal over the main window; returns once it has gone, with the
    // user's answer. False when the offer's window cannot be built from the skin.
    virtual bool AskOffer(float price, CouponAnswer& answer) = 0;
    // The main frame's busy state, in which no request ends the program before the removal has.
    virtual void EnterBusy() = 0;
    virtual void LeaveBusy() = 0;
    // Asks the program to end.
    virtual void Quit() = 0;
    // True when the program's end has been asked for already and waits in the window's queue.
    virtual bool QuitPending() = 0;
    // A window's layout cannot be built: the program's top ends the run, as it does for the main
    // window. `window` names it in the log ("offer window").
    virtual void ReportLayoutFailure(const char* window) = 0;

protected:
    ~IUninstallFlowView() = default;
};

// What the flow asks of the system: the product's registry values, the product, the removal's
// thread and the log.
class IUninstallFlowSystem {
public:
    // Returns once the remote configuration is in (SetConfiguration has been called), at most
    // after what is left of the fetch's budget, with the busy cursor meanwhile.
    virtual void AwaitConfiguration() = 0;
    // "pay" and "uninstCoupon" from the product's "Main" key; absent ones read as empty texts.
    virtual OfferInputs ReadOfferInputs() = 0;
    // "uninstCoupon" = "1", the key made first when it is missing: the offer is not made again.
    virtual void RecordOfferTaken() = 0;
    // The product started from its installation folder, after an accepted offer.
    virtual void StartProduct() = 0;
    // Starts the removal's thread; false (with the reason logged) when it cannot be started.
    virtual bool StartWorker() = 0;
    // One line of the run's log, UTF-8.
    virtual void Log(const std::string& line) = 0;
    // A registry text (in the ANSI code page) in the log's UTF-8.
    virtual std::string LogForm(const std::string& ansiText) = 0;

protected:
    ~IUninstallFlowSystem() = default;
};

class UninstallFlow {
public:
    UninstallFlow(IUninstallFlowView& view, IUninstallFlowSystem& system) : m_view(view), m_system(system) {}
    UninstallFlow(const UninstallFlow&) = delete;
    UninstallFlow& operator=(const UninstallFlow&) = delete;

    // What the remote configuration says: the offer's switch and price. Until it is in, the
    // switch is off.
    void SetConfiguration(bool showCoupon, float price);
    bool ShowsCoupon() const { return m_bShowCoupon; }
    float UninstallPrice() const { return m_fUninstallPrice; }

    // "卸载": the offer when it is due, then either the product is started again and the program
    // ends, or the progress page and the removal. An offer closed without an answer, or a quit
    // already waiting, ends the program with nothing removed. Runs once at a time: a click that
    // input queued behind the first is ignored.
    void OnUninstallClick();
    // "再想想" on the welcome page, "完成" on the finish page: the program ends.
    void OnGiveUp();
    void OnBye();
    // The removal's thread has ended (the window thread saw its handle signalled): the finish page,
    // and the busy state ends.
    void OnRemovalEnded();
    // Windows ends the session, maybe with the process, before the run has ended: what the run
    // has to say goes to the log now (an offer that is up ends without an answer).
    void OnSessionEnd();

private:
    // The offer, when it is due; true when the flow goes on to the removal.
    bool Offer();
    void OnOfferAccepted();
    void StartRemoval();
    // The program is ending: nothing may start under it.
    bool RefuseWhileEnding();

    IUninstallFlowView& m_view;
    IUninstallFlowSystem& m_system;
    bool m_bShowCoupon = false;
    float m_fUninstallPrice = 0.0f;
    // The offer or the removal is under way (or the run is ending): clicks on "卸载" are ignored.
    bool m_bInFlow = false;
    // The offer is up, waiting for the user's answer.
    bool m_bInOffer = false;
};
