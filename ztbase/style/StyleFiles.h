// Records of the style files in "cfg/skin/style/" that do not belong to a
// named skin: the colour sets of tab strips ("tabstyle.json"), edit boxes
// ("editstyle.json") and buttons ("buttoncolor.json"). The named colours of
// "colorstyle.json" are served by ZtCfg::GetColor. Filled at start and read
// afterwards; ZtButtonStyle::LoadButtonColorFile must not run while another
// thread reads button styles.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/style/RgbBytes.h"

struct TTabStyle {
  TRgbBytes backgroundclr;
  TRgbBytes normalclr;
  TRgbBytes hoverclr;
  TRgbBytes textnormalclr;
  TRgbBytes clickclr;
  TRgbBytes textclickclr;
};

struct TEditStyle {
  TRgbBytes bkgndnormal;
  TRgbBytes bkgndfocus;
  TRgbBytes bkgnddisable;
  TRgbBytes fatherback;
};

struct TButtonStyle {
  TRgbBytes normal;
  TRgbBytes hot;
  TRgbBytes press;
};

// Indices into the tab-style, edit-style and button-style lists, counting
// from 0; a negative index is out of range.
using EmTabStyleClr = int;
using EmEditSyleClr = int;
using EmButtonClrStyle = int;

namespace zt::cfg {
// Forgets the named colours read so far, so that the next LoadOtherFile
// takes "colorstyle.json" afresh: for tests that load several styles in one
// process (a program reads the file once).
ZTBASE_API void ForgetNamedColors();
}  // namespace zt::cfg

// The button colour sets, shared by all objects of the class.
class ZTBASE_API ZtButtonStyle {
 public:
  // Replaces the whole list from the file in the style folder; false, with
  // the list kept, when the file cannot be read or parsed.
  bool LoadButtonColorFile(const std::string& name);
  // The set at that index; all black when out of range.
  TButtonStyle GetButtonStyle(const EmButtonClrStyle& index);
};
