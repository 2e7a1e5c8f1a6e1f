// The offer decision over every mixture of the registry texts and the remote switch.
#include "offer/OfferDecision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(OfferDecision, PriceTextKeepsTheDecimalsUpToTwo)
{
    struct Case {
        float price;
        const char* text;
    };
    const Case cases[] = {
        {19.9f, "19.9"}, {19.99f, "19.99"}, {20.0f, "20.0"},   {9.95f, "9.95"},       {9.96f, "9.96"},
        {0.5f, "0.5"},   {0.05f, "0.05"},   {19.999f, "20.0"}, {19.994f, "19.99"},    {1.1f, "1.1"},
        {0.0f, "0.0"},   {-3.14f, "-3.14"}, {-0.001f, "0.0"},  {10000.0f, "10000.0"}, {123456.7f, "123456.7"},
    };
    for (const Case& c : cases) EXPECT_EQ(PriceText(c.price), c.text) << c.price;
    // Whatever the value, a text that fits: no number, or one past every cent.
    EXPECT_EQ(PriceText(std::numeric_limits<float>::quiet_NaN()), "0.0");
    EXPECT_EQ(PriceText(std::numeric_limits<float>::infinity()), "0.0");
    EXPECT_LT(PriceText(std::numeric_limits<float>::max()).size(), 64u);
}

TEST(OfferDecision, OnlyAPositiveFinitePriceWithinReasonIsOffered)
{
    struct Case {
        float price;
        bool offered;
    };
    const Case cases[] = {
        {19.9f, true},
        {0.01f, true},
        {kMaxOfferPrice, true},
        {0.0f, false},
        {-0.0f, false},
        {-5.0f, false},
        {std::nextafter(kMaxOfferPrice, 1e9f), false},
        {std::numeric_limits<float>::max(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(OfferPriceRefusal(c.price) == nullptr, c.offered) << c.price;
}

}  // namespace
