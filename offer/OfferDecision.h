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

// The highest price the offer quotes: a lifetime membership above it is a fault of the
// configuration, not an offer.
constexpr float kMaxOfferPrice = 10000.0f;

// Why the offer cannot be made at this price (not a number, infinite, zero or less, above
// kMaxOfferPrice), for the log; null when it can.
const char* OfferPriceRefusal(float price);

// The price as the offer shows it: rounded to the cent and written with its decimals up to two,
// at least one ("19.9", "19.99", "20.0"), in ASCII digits.
std::string PriceText(float price);

// How the offer ended. Only the user's own answer counts: a window closed from outside (a close
// request, the end of the session, a quit) or destroyed any other way leaves None.
enum class CouponAnswer {
    None,
    Accepted,
    Declined,
};

// The log's words for an answer: "accepted", "declined", "closed without an answer".
const char* CouponAnswerName(CouponAnswer answer);
