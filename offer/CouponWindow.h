// The retention offer: a modal window quoting the lifetime price under a running countdown, with
// "ok" to accept and "uninst" to decline. The answer goes to the caller's flag.
#pragma once

#include "WindowImplBase.h"

class CLabelUI;

class CouponWindow : public WindowImplBase {
public:
    // The countdown timer on the "hour" label: a short first period so real values show at once.
    static constexpr unsigned kCountdownTimerId = 7001;
    static constexpr unsigned kFirstTickMs = 10;
    static constexpr unsigned kTickMs = 1000;
    // Assistive technology hears the countdown change at most this often.
    static constexpr unsigned kAnnounceMs = 10000;

    // accepted may be null; it is written only by the two buttons.
    CouponWindow(bool* accepted, float price);

    LPCTSTR WindowClassName() const override;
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
    bool* m_pAccepted;
    CLabelUI* m_pPrice = nullptr;
    CLabelUI* m_pHour = nullptr;
    CLabelUI* m_pMinute = nullptr;
    CLabelUI* m_pSecond = nullptr;
    bool m_bFirstTick = true;
    float m_fPrice;
    bool m_bAnnounced = false;
    DWORD m_dwAnnouncedAt = 0;
};
