// The retention offer's decision.
#include "OfferDecision.h"

bool ShouldMakeOffer(const OfferInputs& inputs)
{
    return inputs.uninstCoupon.empty() && inputs.pay != "1" && inputs.showCoupon;
}
