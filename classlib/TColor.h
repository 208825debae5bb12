// Colours of the class library: an RGB value (0x00BBGGRR), or a system colour
// (the high bit set, the low byte the GetSysColor index), and the identifiers that
// form descriptions use for them.
#pragma once

#include "TPropertyTable.h"

#include <cstdint>

using TColor = int32_t;

namespace colordetail {
constexpr TColor System(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }
}  // namespace colordetail

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = colordetail::System(COLOR_SCROLLBAR);
constexpr TColor clBackground = colordetail::System(COLOR_BACKGROUND);
constexpr TColor clActiveCaption = colordetail::System(COLOR_ACTIVECAPTION);
constexpr TColor clInactiveCaption = colordetail::System(COLOR_INACTIVECAPTION);
constexpr TColor clMenu = colordetail::System(COLOR_MENU);
constexpr TColor clWindow = colordetail::System(COLOR_WINDOW);
constexpr TColor clWindowFrame = colordetail::System(COLOR_WINDOWFRAME);
constexpr TColor clMenuText = colordetail::System(COLOR_MENUTEXT);
constexpr TColor clWindowText = colordetail::System(COLOR_WINDOWTEXT);
constexpr TColor clCaptionText = colordetail::System(COLOR_CAPTIONTEXT);
constexpr TColor clActiveBorder = colordetail::System(COLOR_ACTIVEBORDER);
constexpr TColor clInactiveBorder = colordetail::System(COLOR_INACTIVEBORDER);
constexpr TColor clAppWorkSpace = colordetail::System(COLOR_APPWORKSPACE);
constexpr TColor clHighlight = colordetail::System(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = colordetail::System(COLOR_HIGHLIGHTTEXT);
constexpr TColor clBtnFace = colordetail::System(COLOR_BTNFACE);
constexpr TColor clBtnShadow = colordetail::System(COLOR_BTNSHADOW);
constexpr TColor clGrayText = colordetail::System(COLOR_GRAYTEXT);
constexpr TColor clBtnText = colordetail::System(COLOR_BTNTEXT);
constexpr TColor clInactiveCaptionText = colordetail::System(COLOR_INACTIVECAPTIONTEXT);
constexpr TColor clBtnHighlight = colordetail::System(COLOR_BTNHIGHLIGHT);
constexpr TColor cl3DDkShadow = colordetail::System(COLOR_3DDKSHADOW);
constexpr TColor cl3DLight = colordetail::System(COLOR_3DLIGHT);
constexpr TColor clInfoText = colordetail::System(COLOR_INFOTEXT);
constexpr TColor clInfoBk = colordetail::System(COLOR_INFOBK);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The RGB value a colour stands for now (system colours looked up).
COLORREF ColorToRGB(TColor color);

// The colour identifiers (clBlack ... clInfoBk, clNone, clDefault) for integer properties.
const TIntIdents& ColorIdents();
