// The retention offer window: price text, countdown labels and the two answers.
#include "offer/CouponWindow.h"

#include <cwchar>
#include <initializer_list>

#include "toolkit/core/CLabelUI.h"
#include "offer/Countdown.h"
#include "base/SystemHelpers.h"

namespace {

// "终身会员仅%s元" in code page 936, with the price's text.
const char kPriceFormat[] =
    "\xD6\xD5\xC9\xED\xBB\xE1\xD4\xB1\xBD\xF6"
    "%s"
    "\xD4\xAA";
const char kFieldFormat[] = "%02d";

CLabelUI* FindLabel(CPaintManagerUI& manager, const wchar_t* name)
{
    return dynamic_cast<CLabelUI*>(manager.FindControl(name));
}

void SetField(CLabelUI* label, int value)
{
    // Two digits always fit: the values are 0..59 and 12..24.
    char buffer[kFormatBufferSize] = {};
    FormatNarrow(buffer, kFieldFormat, value);
    label->SetText(AnsiToWide(buffer));
}

}  // namespace

CouponWindow::CouponWindow(CouponAnswer* answer, float price) : m_pAnswer(answer), m_fPrice(price) {}

LPCTSTR CouponWindow::WindowClassName() const
{
    return L"Main_CouponWindow";
}

LRESULT CouponWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Escape backs out of the offer as closing it does: no answer, and nothing is removed. A key
    // that another program posts is then worth no more than its close request.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        Answer(CouponAnswer::None);
        return 0;
    }
    return WindowImplBase::HandleMessage(message, wParam, lParam);
}

void CouponWindow::Answer(CouponAnswer answer)
{
    if (m_pAnswer) *m_pAnswer = answer;
    // The owner is enabled before the offer goes, so that the system hands the activation back
    // to it rather than to some other program's window.
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::EnableWindow(owner, TRUE);
    ::DestroyWindow(m_hWnd);
}

CouponWindow::~CouponWindow() = default;

void CouponWindow::InitWindow()
{
    m_pPrice = FindLabel(m_PaintManager, L"price");
    m_pHour = FindLabel(m_PaintManager, L"hour");
    m_pMinute = FindLabel(m_PaintManager, L"minute");
    m_pSecond = FindLabel(m_PaintManager, L"second");

    if (m_pPrice) {
        char buffer[kFormatBufferSize] = {};
        FormatNarrowBounded(buffer, kPriceFormat, PriceText(m_fPrice).c_str());
        m_pPrice->SetText(CodePageToWide(buffer, kLiteralCodePage));
    }
    if (m_pHour) m_PaintManager.SetTimer(m_pHour, kCountdownTimerId, kFirstTickMs);
    // The clock is one text for a reader, with its units, spoken by the hours' label.
    if (m_pHour && m_pMinute && m_pSecond) {
        m_pMinute->SetAttribute(L"accessible", L"false");
        m_pSecond->SetAttribute(L"accessible", L"false");
    }
    // The first Tab meets the answer that keeps the product.
    m_PaintManager.AddFirstTabTarget(m_PaintManager.FindControl(L"ok"));
}

std::wstring CouponWindow::SkinFolder()
{
    return L"..\\skin\\Main";
}

std::wstring CouponWindow::SkinFile()
{
    return L"CouponWindow.xml";
}

UILIB_RESOURCETYPE CouponWindow::GetResourceType() const
{
    return UILIB_ZIPRESOURCE;
}

LPCTSTR CouponWindow::GetResourceID() const
{
    return L"SKINDATA";
}

void CouponWindow::Notify(TNotifyUI& msg)
{
    if (_wcsicmp(msg.sType.c_str(), L"click") == 0 && msg.pSender) {
        const std::wstring& name = msg.pSender->GetName();
        if (_wcsicmp(name.c_str(), L"uninst") == 0) Answer(CouponAnswer::Declined);
        if (_wcsicmp(name.c_str(), L"ok") == 0) Answer(CouponAnswer::Accepted);
    }
    if (msg.sType == L"timer" && msg.wParam == kCountdownTimerId) UpdateCountdown();
}

void CouponWindow::UpdateCountdown()
{
    if (m_pHour && m_bFirstTick) {
        m_bFirstTick = false;
        m_PaintManager.KillTimer(m_pHour, kCountdownTimerId);
        m_PaintManager.SetTimer(m_pHour, kCountdownTimerId, kTickMs);
    }
    if (m_pHour && m_pMinute && m_pSecond) {
        SYSTEMTIME now = {};
        ::GetLocalTime(&now);
        CountdownFields fields = CountdownAt(now.wHour, now.wMinute, now.wSecond);
        SetField(m_pHour, fields.hours);
        SetField(m_pMinute, fields.minutes);
        SetField(m_pSecond, fields.seconds);
        wchar_t spoken[kFormatBufferSize] = {};
        FormatWideBounded(spoken, L"剩余时间%02d小时%02d分%02d秒", fields.hours, fields.minutes, fields.seconds);
        m_pHour->SetAttribute(L"accessiblename", spoken);
        // A reader would otherwise speak over the user once a second.
        const DWORD tick = ::GetTickCount();
        if (!m_bAnnounced || tick - m_dwAnnouncedAt >= kAnnounceMs) {
            m_bAnnounced = true;
            m_dwAnnouncedAt = tick;
            m_PaintManager.RaiseAccessibleEvent(UIACCEVENT_NAMECHANGE, m_pHour);
        }
    }
}
