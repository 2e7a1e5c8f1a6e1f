// The sending side of the message bus.
//
// The name is the same as that of the Win32 function SendMessageW (declared by <windows.h>, where
// SendMessage is the macro and SendMessageW a real function). C++ allows a class and a function of
// one name in the same scope, whichever is declared first: the function then hides the class. So:
//  - as a base class (`class X : public SendMessageW`) the name always means this class, because
//    the lookup of a base ignores functions;
//  - elsewhere, in a file that also sees <windows.h>, name the class with its elaborated form
//    `class SendMessageW` (for a pointer or reference);
//  - inside a class derived from it, the bare name SendMessageW means the class (the injected
//    base name hides the global function), so call the Win32 function as ::SendMessageW(...).
#pragma once

class SendMessageW {
public:
    // Hands the message to every listener of this sender, at once and on the caller's thread.
    virtual void Send(int message, const char* text) = 0;

protected:
    ~SendMessageW() = default;
};
