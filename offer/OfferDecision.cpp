// The retention offer's decision.
#include "offer/OfferDecision.h"

bool ShouldMakeOffer(const OfferInputs& inputs)
{
    return inputs.uninstCoupon.empty() && inputs.pay != "1" && inputs.showCoupon;
}

const char* CouponAnswerName(CouponAnswer answer)
{
    switch (answer) {
    case CouponAnswer::Accepted: return "accepted";
    case CouponAnswer::Declined: return "declined";
    default: return "closed without an answer";
    }
}
