/*
 * Applies a ButtonFace value through a CZTButton's setters, and builds a ready child button from
 * one. Border and corner are touched only when the face asks for them.
 */
#include "ZTControls/button/ButtonFace.h"

namespace zt_controls {

void ApplyButtonFace(CZTButton& button, const ButtonFace& face) {
  button.SetPureButton(TRUE, face.fill.normal, face.fill.hover, face.fill.pressed, face.fill.disabled);
  button.SetPureTextColor(face.text.normal, face.text.hover, face.text.pressed, face.text.disabled);
  button.SetBackColor(face.back);
  if (face.border) button.SetBorder(TRUE, face.borderColour);
  if (face.corner >= 0) button.SetCornorSize(face.corner);
}

std::unique_ptr<CZTButton> MakeFacedButton(CWnd* parent, UINT id, const wchar_t* caption, const ButtonFace& face,
                                           const LOGFONTW* font) {
  auto button = std::make_unique<CZTButton>();
  button->CreateEx(WS_CHILD | WS_VISIBLE, parent, id);
  button->SetButtonText(caption);
  ApplyButtonFace(*button, face);
  // Must follow CreateEx, because creation loads a default font over one set earlier.
  if (font != nullptr) button->SetFont(*font);
  return button;
}

}  // namespace zt_controls
