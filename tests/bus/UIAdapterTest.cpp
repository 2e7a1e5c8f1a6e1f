// Delivery rules of the message bus: order, no duplicates, null entries, the text as lent.
#include "bus/Messages.h"
#include "bus/UIAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Delivery {
    int listener;
    int message;
    const char* text;
};

// Records every delivery into a log shared by all recorders of a test.
class Recorder : public HandleMessage {
public:
    Recorder(int id, std::vector<Delivery>& log) : m_nId(id), m_log(log) {}
    void OnMessage(int message, const char* text) override { m_log.push_back({m_nId, message, text}); }

private:
    int m_nId;
    std::vector<Delivery>& m_log;
};

// A listener that is itself a sender and forwards what it gets, as the panes and the frame are both.
class Relay : public HandleMessage, public UIAdapter {
public:
    void OnMessage(int message, const char* text) override { Send(message + 1, text); }
};

TEST(UIAdapter, DeliversInRegistrationOrderOncePerListenerSkippingNull)
{
    struct Case {
        const char* name;
        std::vector<int> registrations;  // recorder index, or -1 for a null pointer
        std::vector<int> expectedOrder;  // recorder indexes as reached by one Send
    };
    const Case cases[] = {
        {"no listeners", {}, {}},
        {"one listener", {0}, {0}},
        {"order kept", {2, 0, 1}, {2, 0, 1}},
        {"duplicate kept once", {0, 0}, {0}},
        {"duplicate keeps first place", {1, 0, 1, 2, 0}, {1, 0, 2}},
        {"null skipped", {-1}, {}},
        {"null among others", {0, -1, 1, -1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Delivery> log;
        Recorder recorders[] = {{0, log}, {1, log}, {2, log}};
        UIAdapter adapter;
        for (int index : c.registrations) adapter.AddListener(index < 0 ? nullptr : &recorders[index]);

        for (int round = 0; round < 2; ++round) {
            log.clear();
            adapter.Send(MsgQuit, "");
            ASSERT_EQ(log.size(), c.expectedOrder.size());
            for (size_t i = 0; i < log.size(); ++i) {
                EXPECT_EQ(log[i].listener, c.expectedOrder[i]);
                EXPECT_EQ(log[i].message, MsgQuit);
            }
        }
    }
}

TEST(UIAdapter, DuplicateRegistrationLeavesOneEntry)
{
    std::vector<Delivery> log;
    Recorder a(0, log), b(1, log);
    UIAdapter adapter;
    adapter.AddListener(&a);
    adapter.AddListener(&b);
    adapter.AddListener(&a);
    adapter.AddListener(nullptr);
    adapter.AddListener(nullptr);
    const std::vector<HandleMessage*> expected = {&a, &b, nullptr};
    EXPECT_EQ(adapter.GetListeners(), expected);
}

TEST(UIAdapter, LendsTheTextAsGivenAndPassesTheIdentifier)
{
    static const char kEmpty[] = "";
    static const char kText[] = "\xd0\xb6\xd4\xd8";  // narrow text in code page 936
    struct Case {
        int message;
        const char* text;
    };
    const Case cases[] = {
        {MsgMinimize, kEmpty},
        {MsgClose, kText},
        {MsgUninstallStarted, nullptr},
        {-7, kText},
    };
    for (const Case& c : cases) {
        std::vector<Delivery> log;
        Recorder recorder(0, log);
        UIAdapter adapter;
        adapter.AddListener(&recorder);
        adapter.Send(c.message, c.text);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].message, c.message);
        // The very pointer, not a copy: the text is lent for the delivery.
        EXPECT_EQ(log[0].text, c.text);
    }
}

TEST(UIAdapter, ListenerMaySendFromInsideItsDelivery)
{
    std::vector<Delivery> log;
    Recorder first(0, log), last(1, log);
    Relay relay;
    relay.AddListener(&last);
    UIAdapter adapter;
    adapter.AddListener(&first);
    adapter.AddListener(&relay);
    adapter.Send(MsgUninstallStarted, "");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].listener, 0);
    EXPECT_EQ(log[0].message, MsgUninstallStarted);
    EXPECT_EQ(log[1].listener, 1);
    EXPECT_EQ(log[1].message, MsgUninstallFinished);
}

TEST(Messages, IdentifiersAreConsecutiveFromWmUserPlus1001)
{
    const int kWmUser = 0x0400;
    const int ids[] = {MsgMinimize, MsgClose, MsgUninstallStarted, MsgUninstallFinished, MsgQuit};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ids[i], kWmUser + 1001 + i);
}

}  // namespace
