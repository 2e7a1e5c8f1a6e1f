// A bus sender with its own listeners: every pane and the main frame are one.
#pragma once

#include "bus/HandleMessage.h"
#include "bus/SendMessageW.h"
#include "bus/UIListenerRegister.h"

class UIAdapter : public SendMessageW, public UIListenerRegister<HandleMessage> {
public:
    // Delivers the message to each listener in registration order, synchronously, on the caller's
    // thread. Nothing tells the sender whether anybody listened.
    void Send(int message, const char* text) override
    {
        for (HandleMessage* listener : GetListeners()) {
            if (listener != nullptr) listener->OnMessage(message, text);
        }
    }
};
