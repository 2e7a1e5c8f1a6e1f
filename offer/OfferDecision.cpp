// The retention offer's decision.
#include "offer/OfferDecision.h"

bool ShouldMakeOffer(const OfferInputs& inputs)
{
    return inputs.uninstCoupon.empty() && inputs.pay != "1" && inputs.showCoupon;
}
