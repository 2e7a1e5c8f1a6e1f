// The uninstall's flow: the offer's decision and answer, and the start of the removal.
#include "windows/UninstallFlow.h"

#include <cstdio>

namespace {

// The price as the log gives it: "%g" of the value the configuration gave.
std::string LogPrice(float price)
{
    char text[32] = {};
    std::snprintf(text, sizeof text, "%g", static_cast<double>(price));
    return text;
}

}  // namespace

void UninstallFlow::SetConfiguration(bool showCoupon, float price)
{
    m_bShowCoupon = showCoupon;
    m_fUninstallPrice = price;
}

void UninstallFlow::OnGiveUp()
{
    m_view.Quit();
}

void UninstallFlow::OnBye()
{
    m_view.Quit();
}

void UninstallFlow::OnRemovalEnded()
{
    m_view.ShowPage(FlowPage::Finish);
    m_view.LeaveBusy();
}

void UninstallFlow::OnSessionEnd()
{
    if (m_bInOffer) m_system.Log(std::string("offer: ") + CouponAnswerName(CouponAnswer::None));
}

bool UninstallFlow::RefuseWhileEnding()
{
    // A modal loop that meets a quit posts it again for the outer loop: it waits in the queue.
    if (!m_view.QuitPending()) return false;
    m_system.Log("removal: not started, the program is ending");
    return true;
}

void UninstallFlow::OnUninstallClick()
{
    if (m_bInFlow) return;
    // A click queued behind a quit: the program is ending.
    if (RefuseWhileEnding()) return;
    m_bInFlow = true;
    if (!Offer()) return;
    StartRemoval();
}

bool UninstallFlow::Offer()
{
    // 1. The offer is made once, to users who have not paid, while the remote switch allows it.
    //    The window came up before the configuration's answer: a click that is quicker waits.
    m_system.AwaitConfiguration();
    OfferInputs inputs = m_system.ReadOfferInputs();
    inputs.showCoupon = m_bShowCoupon;
    // A price that is no price makes no offer rather than a wrong one.
    const char* refusal = ShouldMakeOffer(inputs) ? OfferPriceRefusal(m_fUninstallPrice) : "";
    const std::string decision = refusal == nullptr ? "offer made"
                                 : *refusal         ? std::string("no offer, ") + refusal
                                                    : "no offer";
    m_system.Log("offer: pay \"" + m_system.LogForm(inputs.pay) + "\", uninstCoupon \"" +
                 m_system.LogForm(inputs.uninstCoupon) + "\", switch " + (m_bShowCoupon ? "on" : "off") + ", price " +
                 LogPrice(m_fUninstallPrice) + ": " + decision);
    if (refusal != nullptr) return true;

    // 2. The offer, modal; its answer is read once its window has gone.
    CouponAnswer answer = CouponAnswer::None;
    m_bInOffer = true;
    const bool asked = m_view.AskOffer(m_fUninstallPrice, answer);
    m_bInOffer = false;
    if (!asked) {
        // A skin without the offer's layout: the run ends, as for the main window's. The flow
        // stays taken, so that nothing starts meanwhile.
        m_view.ReportLayoutFailure("offer window");
        return false;
    }
    m_system.Log(std::string("offer: ") + CouponAnswerName(answer));
    switch (answer) {
    case CouponAnswer::Accepted: OnOfferAccepted(); return false;
    case CouponAnswer::None:
        // Closed from outside (a close request, the end of the session): the user asked for no
        // removal, so the program ends as after giving up.
        m_view.Quit();
        return false;
    case CouponAnswer::Declined:
        // Declined while the program is ending (a quit met in the offer's loop).
        return !RefuseWhileEnding();
    }
    return false;
}

void UninstallFlow::OnOfferAccepted()
{
    m_system.RecordOfferTaken();
    m_system.StartProduct();
    m_view.Quit();
}

void UninstallFlow::StartRemoval()
{
    // 3. Progress page, busy state, then the worker, so that no close request can come between
    // the start and the busy state.
    m_view.ShowPage(FlowPage::Progress);
    m_view.EnterBusy();
    if (m_system.StartWorker()) return;
    // Nothing runs that would ever leave the progress page: back to the welcome page, out of the
    // busy state, and "卸载" may be clicked again.
    m_view.ShowPage(FlowPage::Welcome);
    m_view.LeaveBusy();
    m_bInFlow = false;
}
