// The system pane's buttons, turned into bus messages for the main frame.
#include "windows/SystemWindow.h"

#include "bus/Messages.h"

#include <cwchar>

void SystemWindow::Notify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr || _wcsicmp(msg.sType.c_str(), L"click") != 0) return;
    if (_wcsicmp(msg.pSender->GetName().c_str(), L"system_min") == 0) Send(MsgMinimize, "");
    if (_wcsicmp(msg.pSender->GetName().c_str(), L"system_close") == 0) Send(MsgClose, "");
}
