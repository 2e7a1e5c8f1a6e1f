// The retention offer: a modal window quoting the lifetime price under a running countdown, with
// "ok" to accept and "uninst" to decline; Escape backs out without an answer, as closing it does.
// The answer goes to the caller's variable.
#pragma once

#include "offer/OfferDecision.h"
#include "toolkit/win32/WindowImplBase.h"

class CLabelUI;

class CouponWindow : public WindowImplBase {
public:
    // The countdown timer on the "hour" label: a short first period so real values show at once.
    static constexpr unsigned kCountdownTimerId = 7001;
    static constexpr unsigned kFirstTickMs = 10;
    static constexpr unsigned kTickMs = 1000;
    // Assistive technology hears the countdown change at most this often.
    static constexpr unsigned kAnnounceMs = 10000;

    // answer may be null; it is written only by the two buttons (and None by Escape), so the
    // caller sets it to None before the run.
    CouponWindow(CouponAnswer* answer, float price);

    LPCTSTR WindowClassName() const override;
    // Escape leaves no answer, as a close does.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    ~CouponWindow() override;
    void InitWindow() override;
    std::wstring SkinFolder() override;
    std::wstring SkinFile() override;
    UILIB_RESOURCETYPE GetResourceType() const override;
    LPCTSTR GetResourceID() const override;
    void Notify(TNotifyUI& msg) override;

    // One countdown tick: the first one moves the timer to its one-second period.
    void UpdateCountdown();

private:
    // Stores the user's answer and ends the window.
    void Answer(CouponAnswer answer);

    CouponAnswer* m_pAnswer;
    CLabelUI* m_pPrice = nullptr;
    CLabelUI* m_pHour = nullptr;
    CLabelUI* m_pMinute = nullptr;
    CLabelUI* m_pSecond = nullptr;
    bool m_bFirstTick = true;
    float m_fPrice;
    bool m_bAnnounced = false;
    DWORD m_dwAnnouncedAt = 0;
};
