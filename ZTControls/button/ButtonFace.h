// ButtonFace: the whole look of a flat CZTButton in one value (the fill and
// the caption colour of each state, the colour behind it, an optional
// border and corner), with the blue faces the dialogs share, so that a
// dialog names its buttons' look instead of setting it piece by piece.
// UI thread only.
#pragma once

#include <memory>

#include "ZTControls/ZTControlsExport.h"
#include "ZTControls/button/ZTButton.h"

namespace zt_controls {

// A colour of each state of a button.
struct ButtonStates {
  COLORREF normal;
  COLORREF hover;
  COLORREF pressed;
  COLORREF disabled;
};

// A caption state colour that keeps the current one.
inline constexpr COLORREF kKeepColour = static_cast<COLORREF>(-1);

struct ButtonFace {
  ButtonStates fill;
  ButtonStates text;
  COLORREF back = 0;
  bool border = false;
  COLORREF borderColour = 0;
  int corner = -1;  // -1: the button's own
};

// The dialogs' blue and its states.
inline constexpr COLORREF kBlue = RGB(26, 143, 245);
inline constexpr COLORREF kBlueHover = RGB(46, 163, 255);
inline constexpr COLORREF kBluePressed = RGB(6, 123, 225);
// The trade windows' blue, dark enough that a white caption reads in
// every state.
inline constexpr COLORREF kTradeBlue = RGB(21, 112, 208);
inline constexpr COLORREF kTradeBlueHover = RGB(20, 116, 212);
inline constexpr COLORREF kTradeBluePressed = RGB(12, 92, 178);
inline constexpr COLORREF kFaceDisabled = RGB(204, 204, 204);
inline constexpr COLORREF kFaceWhite = RGB(255, 255, 255);

// A blue button with a white caption ("确定", "升级") over `back`.
constexpr ButtonFace BlueFace(COLORREF back) {
  return {{kBlue, kBlueHover, kBluePressed, kFaceDisabled}, {kFaceWhite, kFaceWhite, kFaceWhite, kFaceWhite}, back};
}
// The same in the trade windows' blue.
constexpr ButtonFace TradeBlueFace(COLORREF back) {
  return {{kTradeBlue, kTradeBlueHover, kTradeBluePressed, kFaceDisabled},
          {kFaceWhite, kFaceWhite, kFaceWhite, kFaceWhite},
          back};
}
// A white button outlined and captioned in `blue` that fills with it under
// the mouse ("取消"), over `back`.
constexpr ButtonFace OutlinedFace(COLORREF blue, COLORREF back) {
  return {{kFaceWhite, blue, blue, kFaceDisabled}, {blue, kFaceWhite, kFaceWhite, blue}, back, true, blue};
}

// Gives the button the face.
ZTCONTROLS_API void ApplyButtonFace(CZTButton& button, const ButtonFace& face);
// A visible child button of `parent` (its index `id`) with the caption,
// the face and, when given, the font.
ZTCONTROLS_API std::unique_ptr<CZTButton> MakeFacedButton(CWnd* parent, UINT id, const wchar_t* caption,
                                                          const ButtonFace& face, const LOGFONTW* font = nullptr);

}  // namespace zt_controls
