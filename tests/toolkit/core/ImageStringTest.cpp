// Image strings as the layouts write them, and the misfits that end an item list.
#include "toolkit/core/ImageString.h"
#include "base/TextCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ImageStringTest, ReadsItemsUpToTheFirstMisfit)
{
    struct Case {
        std::wstring value;
        std::wstring file;
        Rect source;
        Rect corner;
    };
    const Case cases[] = {
        {L"uninstall.png", L"uninstall.png", {}, {}},
        {L"my skin image.png", L"my skin image.png", {}, {}},
        {L"", L"", {}, {}},
        {L"file='a.png'", L"a.png", {}, {}},
        {L"file='a.png' source='0,0,10,20' corner='1,2,3,4'", L"a.png", {0, 0, 10, 20}, {1, 2, 3, 4}},
        {L"source='5,6,7,8' file='b.png'", L"b.png", {5, 6, 7, 8}, {}},
        {L"file='a b.png'", L"a b.png", {}, {}},
        // A tab after a closing quote ends the list: the corner is dropped.
        {L"file='progress_top.png'\tcorner='3,3,3,3'", L"progress_top.png", {}, {}},
        {L"file='a.png',corner='3,3,3,3'", L"a.png", {}, {}},
        {L"file='a.png'corner='3,3,3,3'", L"a.png", {}, {}},
        // One space leads on; further blanks before the key are skipped.
        {L"  file = 'a.png'   corner\t=\t'3,3,3,3'", L"a.png", {}, {3, 3, 3, 3}},
        {L"file='a.png' ", L"a.png", {}, {}},
        {L"scale9='1,1,2,2' file='c.png'", L"c.png", {}, {1, 1, 2, 2}},
        {L"file='a.png' dest='0,0,5,5' fade='128' corner='4,4,4,4'", L"a.png", {}, {4, 4, 4, 4}},
        {L"file='a.png' file='b.png'", L"b.png", {}, {}},
        // An empty value is ignored; without a file item the whole value is the name.
        {L"file='' source='1,2,3,4'", L"file='' source='1,2,3,4'", {1, 2, 3, 4}, {}},
        {L"file='a.png' corner='' source='1,1,1,1'", L"a.png", {1, 1, 1, 1}, {}},
        {L"source='1,2,3,4'", L"source='1,2,3,4'", {1, 2, 3, 4}, {}},
        // Items that do not fit end the list, keeping what came before.
        {L"file='a.png' source='1,2,3,4", L"a.png", {}, {}},
        {L"file='a.png' source", L"a.png", {}, {}},
        {L"file='a.png' source=1,2,3,4", L"a.png", {}, {}},
        {L"file='a.png' so urce='1,2,3,4'", L"a.png", {}, {}},
        {L"a=b.png", L"a=b.png", {}, {}},
        {L"file='a.png", L"file='a.png", {}, {}},
        {L"FILE='a.png'", L"FILE='a.png'", {}, {}},
        {L"='x' file='d.png'", L"d.png", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.value));
        const TImageStringUI image = ParseImageString(c.value);
        EXPECT_EQ(image.sFile, c.file);
        EXPECT_EQ(image.rcSource, c.source);
        EXPECT_EQ(image.rcCorner, c.corner);
    }
}

TEST(ImageStringTest, ReadsNumberListsOneSeparatorAtATime)
{
    struct Case {
        std::wstring text;
        Rect expected;
    };
    const Case cases[] = {
        {L"0,0,1,1", {0, 0, 1, 1}},
        {L"10,20,30,40", {10, 20, 30, 40}},
        {L"3,3", {3, 3, 0, 0}},
        {L"7", {7, 0, 0, 0}},
        {L"", {0, 0, 0, 0}},
        {L" 1, 2,  3,\t4", {1, 2, 3, 4}},
        {L"1;2 3x4", {1, 2, 3, 4}},
        {L"-1,+2,-0,4", {-1, 2, 0, 4}},
        // A missing number reads 0 and consumes nothing, so its separator is skipped next.
        {L"1,,3,4", {1, 0, 3, 4}},
        {L"-1,2,x,4", {-1, 2, 0, 0}},
        {L"1,-,3", {1, 0, 0, 3}},
        {L"1, ,3,4", {1, 0, 0, 3}},
        {L"99999999999,-99999999999,2147483647,-2147483648", {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
        {L"1,2,3,4,5", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        EXPECT_EQ(ParseRectList(c.text), c.expected);
        EXPECT_EQ(ParseImageString(L"file='x.png' source='" + c.text + L"'").rcSource,
                  c.text.empty() ? Rect{} : c.expected);
    }
    int size[2] = {-5, -5};
    ParseIntList(L"730,500", size, 2);
    EXPECT_EQ(size[0], 730);
    EXPECT_EQ(size[1], 500);
}

}  // namespace
