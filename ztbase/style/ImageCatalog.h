// Records of the two image catalogues: "img.json" (the older one) and
// "img0.json" (the one the user interface reads, with its numbered icon
// list). Every field is a path relative to the program folder, with '/' as
// separator. Filled once at start by ZtCfg, read-only afterwards.
#pragma once

#include <string>
#include <vector>

struct TZtImgInfo {
  struct {
    std::string img;
  } back;
  struct {
    std::string style_01_d, style_01_h, style_01_n, style_01_p;
  } btn;
  struct {
    std::string hover, normal, pressed, disabled;
  } button;
  struct {
    std::string disable, hover, normal, part_normal, pressed, s_disabled, s_hover, s_normal, s_pressed;
  } checkbox;
  struct {
    std::string disabled, focus, normal;
  } editbox;
  struct {
    std::string img;
  } heart;
  struct {
    std::string img;
  } icon_on;
  struct {
    std::string img;
  } info;
  struct {
    std::string disabled, hover, normal, pressed;
  } input;
  struct {
    std::string img;
  } live;
  struct {
    std::string img;
  } quot;
  struct {
    std::string normalex, selectedex;
  } radiobox;
  struct {
    std::string img;
  } refresh;
  struct {
    std::string downbacknornal, downhover, downnormal, downpress, midbacknormal, midhover, midnormal, midpress,
        upbacknormal, uphover, upnormal, uppress;
  } scroll_bar;  // "scroll-bar"
  struct {
    std::string img;
  } searchbtn;
  struct {
    std::string img;
  } style;
  struct {
    std::string img;
  } user;
  struct {
    std::string minbtn, normalbtn, closebtn, maxbtn, normalbtn1, minbtn1;
  } systembtn;
};

// The pictures of one icon in its four states.
struct TImgIcon {
  std::string normal;
  std::string light;
  std::string press;
  std::string disabled;
};

struct TMaxMinIcon {
  std::string leftdown;
  std::string rightdown;
  std::string rightup;
  std::string leftup;
};

struct TZtImgInfoNew {
  struct {
    std::string btn_list, btn_add, btn_sub, btn_press;
  } btnicon;
  struct {
    std::string user;
    struct {
      std::string live_nor, live_down;
    } live;
    struct {
      std::string heart_nor, heart_down;
    } heart;
    struct {
      std::string info_nor, info_down;
    } info;
    struct {
      std::string quot_nor, quot_down;
    } quot;
  } navigation;
  struct {
    std::string mid, up, down;
  } scroll;
  struct {
    std::string bigup, midup, smlup, bigdown, middown, smldown;
  } upanddown;
  struct {
    std::string lock, unlock;
  } lock;
  struct {
    std::string network, nonetwork;
  } net;
  std::string searchbtn;
  struct {
    std::string menubarlogo, popupboslogo;
  } logo;
  std::string downarrow;
  std::string pic;
  std::string user;
  struct {
    struct {
      std::string bigwindows_nor, bigwindows_highlight, bigwindows_down;
    } bigwindows;
    struct {
      std::string miniwindow_nor, miniwindow_Highlight, miniwindow_down;
    } minwindows;
    struct {
      std::string closewindow_nor, closewindow_highlight, closewindow_down;
    } closewindows;
    std::string normal;
    std::string normalhight;
  } window;
  std::vector<TImgIcon> icons;  // by EmImgIcon
  TMaxMinIcon maxminicon;
  struct {
    std::string left, right, up, down;
  } indentbtn;
};

// An index into the icon list of "img0.json", counting from 0; a negative
// index is out of range.
using EmImgIcon = int;
