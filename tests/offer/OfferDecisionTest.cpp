// The offer decision over every mixture of the registry texts and the remote switch.
#include "offer/OfferDecision.h"

#include <gtest/gtest.h>

namespace {

TEST(OfferDecision, TableOfCases)
{
    // An absent value reads as the empty text, so "missing" is "".
    struct Case {
        const char* pay;
        const char* uninstCoupon;
        bool showCoupon;
        bool offer;
    };
    const Case cases[] = {
        // A paying user never sees the offer; the test is byte for byte.
        {"1", "", true, false},
        {"1", "0", true, false},
        {"1", "1", true, false},
        {"1", "", false, false},
        {"1", "0", false, false},
        {"1", "1", false, false},
        // A longer text that begins with the digit one is not "1".
        {"10", "", true, true},
        {"10", "0", true, false},
        {"10", "1", true, false},
        {"10", "", false, false},
        {"10", "0", false, false},
        {"10", "1", false, false},
        // Nor is "1" with a blank.
        {"1 ", "", true, true},
        {"1 ", "0", true, false},
        {"1 ", "1", true, false},
        {"1 ", "", false, false},
        {"1 ", "0", false, false},
        {"1 ", "1", false, false},
        // "pay" missing.
        {"", "", true, true},
        {"", "0", true, false},
        {"", "1", true, false},
        {"", "", false, false},
        {"", "0", false, false},
        {"", "1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pay \"" << c.pay << "\", uninstCoupon \"" << c.uninstCoupon << "\", switch "
                                        << (c.showCoupon ? "on" : "off"));
        EXPECT_EQ(ShouldMakeOffer(OfferInputs{c.pay, c.uninstCoupon, c.showCoupon}), c.offer);
    }
}

}  // namespace
