// The receiving side of the message bus: anything that wants the numbered messages of a sender.
#pragma once

class HandleMessage {
public:
    // Receives one message. The text is lent for the duration of the call only: a listener that
    // needs it later keeps a copy.
    virtual void OnMessage(int message, const char* text) = 0;

protected:
    // Listeners are never destroyed through this interface; their owners know their real type.
    ~HandleMessage() = default;
};
