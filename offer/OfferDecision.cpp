// The retention offer's decision.
#include "offer/OfferDecision.h"

#include <cmath>
#include <cstdio>

bool ShouldMakeOffer(const OfferInputs& inputs)
{
    return inputs.uninstCoupon.empty() && inputs.pay != "1" && inputs.showCoupon;
}

const char* OfferPriceRefusal(float price)
{
    if (!std::isfinite(price)) return "the price is not a finite number";
    if (!(price > 0.0f)) return "the price is not above zero";
    if (price > kMaxOfferPrice) return "the price is above the highest one offered";
    return nullptr;
}

std::string PriceText(float price)
{
    if (!std::isfinite(price)) return "0.0";
    const double cents = std::round(std::fabs(static_cast<double>(price)) * 100.0);
    const char* sign = price < 0 && cents > 0 ? "-" : "";
    char text[64] = {};
    // Past what a long long holds in cents, the cents no longer show in a float.
    if (cents > 1e15) {
        std::snprintf(text, sizeof text, "%s%.0f.0", sign, cents / 100.0);
        return text;
    }
    const long long whole = static_cast<long long>(cents);
    if (whole % 10 == 0)
        std::snprintf(text, sizeof text, "%s%lld.%lld", sign, whole / 100, whole / 10 % 10);
    else
        std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, whole / 100, whole % 100);
    return text;
}

const char* CouponAnswerName(CouponAnswer answer)
{
    switch (answer) {
    case CouponAnswer::Accepted: return "accepted";
    case CouponAnswer::Declined: return "declined";
    default: return "closed without an answer";
    }
}
