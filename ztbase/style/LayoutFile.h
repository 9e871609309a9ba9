// Records of "layout.json": the fixed sizes of the main frame, the popup box,
// buttons, input boxes and check/radio controls, the numbered font styles
// every window asks for, and the items of the trade title bar. ZtCfg reads
// them once at start and hands out copies; read-only afterwards, so any
// thread may call the getters.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Windows.h"

struct TMainFrame {
  int topmenu_w = 0;
  int topmenu_h = 0;
  int leftnavigation_w = 0;
  int leftnavigation_h = 0;
  int leftnavigation_select_w = 0;
  int leftnavigation_select_h = 0;
  int tabnavigation_w = 0;
  int tabnavigation_h = 0;
  int tabnavigation_tabtitle_h = 0;
  int tabnavigation_content_h = 0;
  int rightsidebar_w = 0;
  int rightsidebar_h = 0;
  int rightsidebar_space = 0;
  int leftsidebar_w = 0;
  int leftsidebar_h = 0;
  int leftsidebar_space = 0;
  int wordnavigation_w = 0;
  int wordnavigation_h = 0;
};

struct TPopUpBox {
  int title_word = 0;
  int captions_w = 0;
  int captions_h = 0;
  int msgtab_title_h = 0;
  int msgtab_tabmsg_h = 0;
  int content_box_x = 0;
  int content_box_y = 0;
  int btnspace = 0;
};

struct TBaseInfo {
  int w = 0;
  int h = 0;
  friend bool operator==(const TBaseInfo&, const TBaseInfo&) = default;
};

struct TButtonInfo {
  int word_contrl_w = 0;
  int word_contrl_h = 0;
  std::vector<TBaseInfo> style;
};

struct TInputBox {
  int word_contrl_w = 0;
  std::vector<TBaseInfo> style;
};

// The file lists word-contrl_w first inside each object; the record keeps it last.
struct TControls {
  int checkcontrol_w = 0;
  int checkcontrol_h = 0;
  int checkcontrol_word_contrl_w = 0;
  int radiocontrol_w = 0;
  int radiocontrol_h = 0;
  int radiocontrol_word_contrl_w = 0;
};

struct TLayOutTradeTitle {
  int left = 0;
  int top = 0;
  std::string text;  // UTF-8
};

// Indices into the button sizes, the input-box sizes and the font styles,
// counting from 0; a negative index is out of range.
using EmButtonWH = int;
using EmInputBoxWH = int;
using EmFontStyle = int;
