// The uninstall flow's paths, from the click on "卸载" to the removal's start or the program's
// end: what it asks, shows, writes and logs, in order, for each answer the user and the system
// can give.
#include "windows/UninstallFlow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The pane's and the system's side of the flow as a trace of what the flow asked, answering as
// the case says.
struct Script {
    std::string pay;
    std::string uninstCoupon;
    // Each call of QuitPending takes the next answer; false once they are used up.
    std::vector<bool> quitPending;
    bool offerBuilt = true;
    CouponAnswer answer = CouponAnswer::None;
    bool workerStarts = true;
};

class Trace : public IUninstallFlowView, public IUninstallFlowSystem {
public:
    explicit Trace(const Script& script) : m_script(script) {}
    std::vector<std::string> steps;

    void ShowPage(FlowPage page) override
    {
        const char* names[] = {"welcome", "progress", "finish"};
        steps.push_back(std::string("page ") + names[static_cast<int>(page)]);
    }
    bool AskOffer(float price, CouponAnswer& answer) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "ask offer at %g", static_cast<double>(price));
        steps.push_back(text);
        if (onAsk) onAsk();
        if (m_script.offerBuilt) answer = m_script.answer;
        return m_script.offerBuilt;
    }
    void EnterBusy() override { steps.push_back("busy"); }
    void LeaveBusy() override { steps.push_back("not busy"); }
    void Quit() override { steps.push_back("quit"); }
    bool QuitPending() override
    {
        if (m_nextQuitAnswer >= m_script.quitPending.size()) return false;
        return m_script.quitPending[m_nextQuitAnswer++];
    }
    void ReportLayoutFailure(const char* window) override { steps.push_back(std::string("no layout: ") + window); }

    void AwaitConfiguration() override
    {
        steps.push_back("await configuration");
        if (onAwait) onAwait();
    }
    // What happens while the offer is up.
    std::function<void()> onAsk;
    // What comes in while the flow waits for the configuration.
    std::function<void()> onAwait;
    OfferInputs ReadOfferInputs() override
    {
        steps.push_back("read pay and uninstCoupon");
        OfferInputs inputs;
        inputs.pay = m_script.pay;
        inputs.uninstCoupon = m_script.uninstCoupon;
        // The system knows nothing of the switch: a claim the flow must replace with its own.
        inputs.showCoupon = true;
        return inputs;
    }
    void RecordOfferTaken() override { steps.push_back("record uninstCoupon"); }
    void StartProduct() override { steps.push_back("start product"); }
    bool StartWorker() override
    {
        steps.push_back(m_script.workerStarts ? "worker" : "worker refused");
        return m_script.workerStarts;
    }
    void Log(const std::string& line) override { steps.push_back("log " + line); }
    // Brackets show where a registry text went through the conversion.
    std::string LogForm(const std::string& ansiText) override { return "[" + ansiText + "]"; }

private:
    Script m_script;
    size_t m_nextQuitAnswer = 0;
};

using Steps = std::vector<std::string>;

const char kOfferMade[] = "log offer: pay \"[]\", uninstCoupon \"[]\", switch on, price 19.9: offer made";
const Steps kRemoval = {"page progress", "busy", "worker"};

Steps Then(Steps first, const Steps& rest)
{
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

TEST(UninstallFlow, EveryPathFromTheClick)
{
    struct Case {
        const char* name;
        Script script;
        bool showCoupon;
        Steps expected;
    };
    const Case cases[] = {
        {"a paying user: no offer, the removal at once",
         {"1", "", {}, true, CouponAnswer::None, true},
         true,
         Then({"await configuration", "read pay and uninstCoupon",
               "log offer: pay \"[1]\", uninstCoupon \"[]\", switch on, price 19.9: no offer"},
              kRemoval)},
        {"the offer taken once before: no offer again",
         {"", "0", {}, true, CouponAnswer::None, true},
         true,
         Then({"await configuration", "read pay and uninstCoupon",
               "log offer: pay \"[]\", uninstCoupon \"[0]\", switch on, price 19.9: no offer"},
              kRemoval)},
        {"the switch off: no offer",
         {"", "", {}, true, CouponAnswer::Accepted, true},
         false,
         Then({"await configuration", "read pay and uninstCoupon",
               "log offer: pay \"[]\", uninstCoupon \"[]\", switch off, price 19.9: no offer"},
              kRemoval)},
        {"the offer accepted: recorded, the product started, the end, nothing removed",
         {"", "", {}, true, CouponAnswer::Accepted, true},
         true,
         {"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9", "log offer: accepted",
          "record uninstCoupon", "start product", "quit"}},
        {"the offer declined: the removal",
         {"", "", {}, true, CouponAnswer::Declined, true},
         true,
         Then({"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9",
               "log offer: declined"},
              kRemoval)},
        {"the offer closed without an answer: the end, nothing removed",
         {"", "", {}, true, CouponAnswer::None, true},
         true,
         {"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9",
          "log offer: closed without an answer", "quit"}},
        {"declined while the program is ending: nothing starts",
         {"", "", {false, true}, true, CouponAnswer::Declined, true},
         true,
         {"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9", "log offer: declined",
          "log removal: not started, the program is ending"}},
        {"a click queued behind a quit: nothing is read or started",
         {"", "", {true}, true, CouponAnswer::Declined, true},
         true,
         {"log removal: not started, the program is ending"}},
        {"the offer's layout missing: reported upward, nothing else",
         {"", "", {}, false, CouponAnswer::Declined, true},
         true,
         {"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9",
          "no layout: offer window"}},
        {"the worker cannot start: back to the welcome page, out of the busy state",
         {"1", "", {}, true, CouponAnswer::None, false},
         true,
         {"await configuration", "read pay and uninstCoupon",
          "log offer: pay \"[1]\", uninstCoupon \"[]\", switch on, price 19.9: no offer", "page progress", "busy",
          "worker refused", "page welcome", "not busy"}},
    };
    for (const Case& c : cases) {
        Trace trace(c.script);
        UninstallFlow flow(trace, trace);
        flow.SetConfiguration(c.showCoupon, 19.9f);
        flow.OnUninstallClick();
        EXPECT_EQ(trace.steps, c.expected) << c.name;
    }
}

TEST(UninstallFlow, APriceThatIsNoPriceMakesNoOfferAndTheLogSaysWhy)
{
    struct Case {
        float price;
        const char* logged;
    };
    const Case cases[] = {
        {0.0f, "price 0: no offer, the price is not above zero"},
        {-5.0f, "price -5: no offer, the price is not above zero"},
        {20000.0f, "price 20000: no offer, the price is above the highest one offered"},
        {std::numeric_limits<float>::infinity(), "price inf: no offer, the price is not a finite number"},
        {std::numeric_limits<float>::quiet_NaN(), "price nan: no offer, the price is not a finite number"},
    };
    for (const Case& c : cases) {
        Trace trace(Script{"", "", {}, true, CouponAnswer::Accepted, true});
        UninstallFlow flow(trace, trace);
        flow.SetConfiguration(true, c.price);
        flow.OnUninstallClick();
        const std::string line = std::string("log offer: pay \"[]\", uninstCoupon \"[]\", switch on, ") + c.logged;
        EXPECT_EQ(trace.steps, Then({"await configuration", "read pay and uninstCoupon", line}, kRemoval)) << c.price;
    }
}

TEST(UninstallFlow, AClickBeforeTheConfigurationDecidesOnItsAnswer)
{
    Trace trace(Script{"", "", {}, true, CouponAnswer::Declined, true});
    UninstallFlow flow(trace, trace);
    // Nothing is in yet: the switch is off until the answer comes, during the wait.
    EXPECT_FALSE(flow.ShowsCoupon());
    trace.onAwait = [&] { flow.SetConfiguration(true, 19.9f); };
    flow.OnUninstallClick();
    EXPECT_EQ(trace.steps, Then({"await configuration", "read pay and uninstCoupon", kOfferMade, "ask offer at 19.9",
                                 "log offer: declined"},
                                kRemoval));
}

TEST(UninstallFlow, TheEndOfTheSessionDuringTheOfferLogsTheOfferWithoutAnAnswerAtOnce)
{
    Trace trace(Script{"", "", {}, true, CouponAnswer::None, true});
    UninstallFlow flow(trace, trace);
    flow.SetConfiguration(true, 19.9f);
    // Outside the offer the flow has nothing to add.
    flow.OnSessionEnd();
    EXPECT_TRUE(trace.steps.empty());
    trace.onAsk = [&] { flow.OnSessionEnd(); };
    flow.OnUninstallClick();
    const Steps expected = {"await configuration",
                            "read pay and uninstCoupon",
                            kOfferMade,
                            "ask offer at 19.9",
                            "log offer: closed without an answer",
                            "log offer: closed without an answer",
                            "quit"};
    EXPECT_EQ(trace.steps, expected);
}

TEST(UninstallFlow, TheEndOfTheRemovalShowsTheFinishPageThenEndsTheBusyState)
{
    Trace trace(Script{"1", "", {}, true, CouponAnswer::None, true});
    UninstallFlow flow(trace, trace);
    flow.OnUninstallClick();
    trace.steps.clear();
    flow.OnRemovalEnded();
    EXPECT_EQ(trace.steps, (Steps{"page finish", "not busy"}));
    // The flow is over: "卸载" no longer starts anything.
    trace.steps.clear();
    flow.OnUninstallClick();
    EXPECT_TRUE(trace.steps.empty());
}

TEST(UninstallFlow, ASecondClickDuringTheFlowIsIgnoredUnlessTheWorkerCouldNotStart)
{
    struct Case {
        bool workerStarts;
        size_t stepsOfTwoClicks;
    };
    // A paying user: six steps a click that starts the worker, eight for one that cannot.
    const Case cases[] = {{true, 6}, {false, 16}};
    for (const Case& c : cases) {
        Script script{"1", "", {}, true, CouponAnswer::None, c.workerStarts};
        Trace trace(script);
        UninstallFlow flow(trace, trace);
        flow.SetConfiguration(true, 19.9f);
        flow.OnUninstallClick();
        flow.OnUninstallClick();
        EXPECT_EQ(trace.steps.size(), c.stepsOfTwoClicks) << c.workerStarts;
    }
}

TEST(UninstallFlow, GivingUpAndTheGoodbyeEndTheProgramAndTouchNothing)
{
    Script script{"", "", {}, true, CouponAnswer::Accepted, true};
    for (void (UninstallFlow::*click)() : {&UninstallFlow::OnGiveUp, &UninstallFlow::OnBye}) {
        Trace trace(script);
        UninstallFlow flow(trace, trace);
        flow.SetConfiguration(true, 19.9f);
        (flow.*click)();
        EXPECT_EQ(trace.steps, Steps{"quit"});
    }
}

}  // namespace
