// The bus header included before <windows.h>: the later Win32 declaration of SendMessageW must not
// break the class of that name nor the classes built on it.
#include "bus/Messages.h"
#include "bus/UIAdapter.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

class Counter : public HandleMessage {
public:
    void OnMessage(int message, const char* text) override { ++m_nCount; }
    int m_nCount = 0;
};

class Pane : public HandleMessage, public UIAdapter {
public:
    void OnMessage(int message, const char* text) override {}
    // The Win32 function stays reachable by its qualified name.
    static LRESULT Forward(HWND window, UINT message) { return ::SendMessageW(window, message, 0, 0); }
};

TEST(BusWithWindowsHeaderAfter, SenderAndFunctionBothUsable)
{
    Counter counter;
    Pane pane;
    pane.AddListener(&counter);
    pane.AddListener(&counter);
    class SendMessageW& sender = pane;
    sender.Send(MsgClose, "");
    EXPECT_EQ(counter.m_nCount, 1);
    // A message to no window: the function runs and reports nothing.
    EXPECT_EQ(Pane::Forward(nullptr, MsgClose), 0);
}

}  // namespace
