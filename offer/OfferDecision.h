// Whether the retention offer is made: a pure rule over the two registry texts and the remote
// switch, so that it can be tested and recorded apart from any window.
#pragma once

#include <string>

// What the decision looks at. Absent registry values read as empty texts.
struct OfferInputs {
    std::string pay;           // "pay" under the product's "Main" key
    std::string uninstCoupon;  // "uninstCoupon" there: set once the offer was accepted
    bool showCoupon = false;   // the remote configuration's switch
};

// True when the offer is made: the offer was never accepted ("uninstCoupon" empty), the user is
// not a paying one ("pay" is not exactly "1", byte for byte), and the remote switch is on.
bool ShouldMakeOffer(const OfferInputs& inputs);

// How the offer ended. Only the user's own answer counts: a window closed from outside (a close
// request, the end of the session, a quit) or destroyed any other way leaves None.
enum class CouponAnswer {
    None,
    Accepted,
    Declined,
};

// The log's words for an answer: "accepted", "declined", "closed without an answer".
const char* CouponAnswerName(CouponAnswer answer);
