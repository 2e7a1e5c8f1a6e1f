// The five layout files the product ships, as text, for tests and benchmarks that need the real
// layouts without the skin folder.
#pragma once

#include <string>

namespace shipped {

// Holds XML layouts as strings in memory, so that code can build the real windows without reading
// files. The font table here is the shared piece: the main frame and the coupon window pull it in
// through their Include element, and labels and buttons refer to its entries by id, so renumbering
// a font means changing every font attribute that uses it. The welcome layout uses font 1 without
// an Include of its own and relies on the table being loaded already. Being inline, each string is
// one object however many sources include the header.
inline const std::string kFontXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Window>\r\n"
    "  <Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\" />\r\n"
    "  <Font id=\"1\" name=\"微软雅黑\" size=\"14\" bold=\"true\" />\r\n"
    "  <Font id=\"2\" name=\"微软雅黑\" size=\"30\" bold=\"false\" />\r\n"
    "  <Font id=\"3\" name=\"微软雅黑\" size=\"12\" underline=\"true\" />\r\n"
    "  <Font id=\"4\" name=\"微软雅黑\" size=\"11\" underline=\"true\" />\r\n"
    "  <Font id=\"5\" name=\"微软雅黑\" size=\"20\" bold=\"true\" />\r\n"
    "  <Font id=\"6\" name=\"微软雅黑\" size=\"28\" bold=\"true\" />\r\n"
    "  <Font id=\"7\" name=\"微软雅黑\" size=\"24\" bold=\"true\" />\r\n"
    "  <Font id=\"8\" name=\"微软雅黑\" size=\"16\" underline=\"true\" />\r\n"
    "</Window>\r\n";

// The 730 by 500 window stacks a 32-pixel spacer, a 26-pixel row and a last row without a height,
// which leaves 442 pixels for the welcome content. The SystemWindow and WelcomeWindow elements
// carry the names of the two layouts that follow. The picture uninstall.png is named twice, as the
// layered image and as the background, so a change of picture has to be made in both places.
inline const std::string kMainFrameWindowXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
    "<Window size=\"730,500\" caption=\"0,0,0,300\" layeredimage=\"uninstall.png\" layeredopacity=\"255\">\r\n"
    "  <Include source=\"Font.xml\" />\r\n"
    "  <HorizontalLayout bkimage=\"uninstall.png\">\r\n"
    "    <Label text=\"卸载\" font=\"1\" float=\"true\" pos=\"40,35\" width=\"200\" height=\"20\" textcolor=\"#FFFFFFFF\" />\r\n"
    "    <VerticalLayout>\r\n"
    "      <HorizontalLayout height=\"32\" />\r\n"
    "      <HorizontalLayout height=\"26\">\r\n"
    "        <VerticalLayout />\r\n"
    "        <VerticalLayout width=\"92\">\r\n"
    "          <SystemWindow name=\"SystemWindow\" />\r\n"
    "        </VerticalLayout>\r\n"
    "      </HorizontalLayout>\r\n"
    "      <HorizontalLayout>\r\n"
    "        <WelcomeWindow name=\"WelcomeWindow\" />\r\n"
    "      </HorizontalLayout>\r\n"
    "    </VerticalLayout>\r\n"
    "  </HorizontalLayout>\r\n"
    "</Window>\r\n";

// Each source rectangle is left, top, right, bottom. The two states of the close button lie one
// above the other in close.png, rows 0 to 24 and 24 to 48, and both are 30 by 24 like the button
// itself, so neither needs stretching. File names and rectangles are in single quotes because the
// attribute around them uses double quotes.
inline const std::string kSystemWindowXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Window>\r\n"
    "  <VerticalLayout>\r\n"
    "    <HorizontalLayout>\r\n"
    "      <Button name=\"system_close\" tooltip=\"关闭\" float=\"true\" pos=\"25,0\" width=\"30\" height=\"24\" "
    "normalimage=\"file='close.png' source='0,0,30,24'\" hotimage=\"file='close.png' source='0,24,30,48'\" />\r\n"
    "    </HorizontalLayout>\r\n"
    "  </VerticalLayout>\r\n"
    "</Window>\r\n";

// Three named panels, normal, uninstall and finish, follow a 320-pixel spacer, and the text marks
// none of them hidden. Positions are centred for the 730-pixel main frame: the two buttons span
// 160 to 570, leaving 160 on the right, and the progress bar spans 60 to 670. Button pictures hold
// their three states in bands of 50 rows. Where a literal ends in a space instead of a line break,
// the tag goes on in the next literal, and without that space two attributes would run together.
inline const std::string kWelcomeWindowXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<Window>\r\n"
    "  <VerticalLayout>\r\n"
    "    <HorizontalLayout height=\"320\" />\r\n"
    "    <HorizontalLayout name=\"normal\">\r\n"
    "      <Button name=\"welcome_normal_uninst\" tooltip=\"卸载\" float=\"true\" pos=\"160,0\" width=\"190\" height=\"50\" "
    "normalimage=\"file='uninst_ok.png' source='0,0,190,50'\" hotimage=\"file='uninst_ok.png' source='0,50,190,100'\" "
    "pushedimage=\"file='uninst_ok.png' source='0,100,190,150'\" />\r\n"
    "      <Button name=\"welcome_normal_giveup\" tooltip=\"再想想\" float=\"true\" pos=\"380,0\" width=\"190\" height=\"50\" "
    "normalimage=\"file='giveup.png' source='0,0,190,50'\" hotimage=\"file='giveup.png' source='0,50,190,100'\" "
    "pushedimage=\"file='giveup.png' source='0,100,190,150'\" />\r\n"
    "    </HorizontalLayout>\r\n"
    "    <HorizontalLayout name=\"uninstall\">\r\n"
    "      <Label name=\"welcome_uninstall_text\" font=\"1\" float=\"true\" align=\"center\" pos=\"60,25\" width=\"610\" "
    "height=\"15\" textcolor=\"#FFFFFFFF\" />\r\n"
    "      <Slider name=\"welcome_uninstall_progress\" value=\"0\" float=\"true\" pos=\"60,60\" width=\"610\" height=\"8\" "
    "mouse=\"false\" min=\"0\" max=\"100\" foreimage=\"file='progress_top.png' corner='3,3,3,3'\" "
    "bkimage=\"file='progress_bottom.png' corner='3,3,3,3'\" />\r\n"
    "    </HorizontalLayout>\r\n"
    "    <HorizontalLayout name=\"finish\">\r\n"
    "      <Button name=\"welcome_finish_bye\" tooltip=\"再见\" float=\"true\" pos=\"270,0\" width=\"190\" height=\"50\" "
    "normalimage=\"file='uninst_finish.png' source='0,0,190,50'\" hotimage=\"file='uninst_finish.png' source='0,50,190,100'\" "
    "pushedimage=\"file='uninst_finish.png' source='0,100,190,150'\" />\r\n"
    "    </HorizontalLayout>\r\n"
    "  </VerticalLayout>\r\n"
    "</Window>\r\n";

// A constant array, not a std::string: the coupon layout below is built from it during static
// initialisation, and not every compiler initialises inline variables in the order written.
inline constexpr char kCouponTip[] =
    "    【温馨提示】\r\n   活动仅限48小时\r\n   全网最低价出售\r\n    永久技术支持\r\n    修复失败退款";

// The tip is wrapped in std::string because two character arrays cannot be joined with +. It lands
// unescaped inside a double-quoted attribute, so it must not contain a double quote, an ampersand
// or a less-than sign. The countdown boxes start at x 110, 197 and 284, a step of 87, with a
// 7-pixel separator between neighbours; the last box ends at 341, which leaves 110 on the right of
// the 451-pixel window. Moving one box means moving the others and the separators with it.
inline const std::string kCouponWindowXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
    "<Window size=\"451,448\" caption=\"0,0,0,0\" layeredimage=\"file='couponbk.png' corner='30,30,30,30'\" "
    "layeredopacity=\"255\">\r\n"
    "  <Include source=\"Font.xml\" />\r\n"
    "  <HorizontalLayout bkimage=\"file='couponbk.png' corner='30,30,30,30'\">\r\n"
    "    <VerticalLayout>\r\n"
    "      <HorizontalLayout>\r\n"
    "        <Label text=\"真的要离开了吗？\" font=\"6\" align=\"center\" float=\"true\" pos=\"0,40\" width=\"451\" height=\"40\" textcolor=\"#FFE44B25\" />\r\n"
    "        <Label text=\"所有会员最低价格\" font=\"5\" align=\"center\" float=\"true\" pos=\"0,190\" width=\"451\" height=\"30\" textcolor=\"#FFE44B25\" />\r\n"
    "        <Label name=\"price\" font=\"5\" align=\"center\" float=\"true\" pos=\"0,220\" width=\"451\" height=\"40\" textcolor=\"#FFE44B25\" />\r\n"
    "        <Label name=\"hour\" text=\"00\" font=\"7\" align=\"center\" float=\"true\" pos=\"110,110\" width=\"57\" height=\"54\" bkimage=\"coupon_time.png\" textcolor=\"#FFFFFFFF\" />\r\n"
    "        <Control float=\"true\" pos=\"179,126\" width=\"7\" height=\"23\" bkimage=\"coupon_mh.png\" />\r\n"
    "        <Label name=\"minute\" text=\"00\" font=\"7\" align=\"center\" float=\"true\" pos=\"197,110\" width=\"57\" height=\"54\" bkimage=\"coupon_time.png\" textcolor=\"#FFFFFFFF\" />\r\n"
    "        <Control float=\"true\" pos=\"266,126\" width=\"7\" height=\"23\" bkimage=\"coupon_mh.png\" />\r\n"
    "        <Label name=\"second\" text=\"00\" font=\"7\" align=\"center\" float=\"true\" pos=\"284,110\" width=\"57\" height=\"54\" bkimage=\"coupon_time.png\" textcolor=\"#FFFFFFFF\" />\r\n"
    "        <Text float=\"true\" font=\"1\" pos=\"30,310\" width=\"120\" height=\"120\" bkcolor=\"#FFFFFFFF\" textcolor=\"#FFE44B25\" borderround=\"4,4\" textpadding=\"0,10,0,0\" text=\"" +
    std::string(kCouponTip) +
    "\" />\r\n"
    "        <Button name=\"ok\" text=\"立即使用\" font=\"5\" float=\"true\" pos=\"204,330\" width=\"200\" height=\"55\" textcolor=\"#FFFFFFFF\" normalimage=\"file='coupon_time.png' corner='10,10,10,10'\" />\r\n"
    "        <Button name=\"uninst\" text=\"仍要卸载\" font=\"8\" align=\"right\" float=\"true\" pos=\"300,395\" width=\"100\" height=\"20\" textcolor=\"#FF333333\" hottextcolor=\"#FF666666\" />\r\n"
    "      </HorizontalLayout>\r\n"
    "    </VerticalLayout>\r\n"
    "  </HorizontalLayout>\r\n"
    "</Window>\r\n";

}  // namespace shipped
