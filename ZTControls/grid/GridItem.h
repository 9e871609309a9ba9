// The records through which the grid and its callers exchange cells:
// GV_ITEM (one cell's text, image, colours, font, format and state, with
// the mask of the fields that count), GV_DISPINFO (the display request of
// virtual mode and the in-place editor's end report), NM_GRIDNOTIFY (the
// grid's WM_NOTIFY record) and GV_CACHEHINT; with the mask, state and
// next-item bits. Plain values, any thread.
#pragma once

#include "ZTControls/grid/CellRange.h"
#include "platform/base/Windows.h"
#include "platform/mfc/String.h"

// ---- GV_ITEM mask bits ----------------------------------------------------------
constexpr UINT ITM_TEXT = 0x01;
constexpr UINT ITM_IMAGE = 0x02;
constexpr UINT ITM_DATA = 0x04;
constexpr UINT ITM_STATE = 0x08;
constexpr UINT ITM_BACKCOLOUR = 0x10;  // sets both back colours of the cell
constexpr UINT ITM_TEXTCOLOUR = 0x20;
constexpr UINT ITM_FORMAT = 0x40;
constexpr UINT ITM_FONT = 0x80;
constexpr UINT ITM_MARGIN = 0x100;

// ---- Cell state bits ----------------------------------------------------------------
constexpr UINT CST_FOCUSED = 0x01;
constexpr UINT CST_SELECTED = 0x02;
constexpr UINT CST_DROPTARGET = 0x04;
constexpr UINT CST_READONLY = 0x08;
constexpr UINT CST_FIXED = 0x10;
constexpr UINT CST_FIXEDROW = 0x20;
constexpr UINT CST_FIXEDCOL = 0x40;
constexpr UINT CST_MODIFIED = 0x80;

// ---- GetNextItem flags ----------------------------------------------------------------
// A cell matches when it has one of the asked state bits; the direction
// bits say where to look.
constexpr UINT GNI_FOCUSED = 0x0001;
constexpr UINT GNI_SELECTED = 0x0002;
constexpr UINT GNI_DROPTARGET = 0x0004;
constexpr UINT GNI_READONLY = 0x0008;
constexpr UINT GNI_FIXED = 0x0010;
constexpr UINT GNI_MODIFIED = 0x0020;
constexpr UINT GNI_ABOVE = 0x0100;
constexpr UINT GNI_BELOW = 0x0200;
constexpr UINT GNI_TOLEFT = 0x0400;
constexpr UINT GNI_TORIGHT = 0x0800;
constexpr UINT GNI_AREA = GNI_BELOW | GNI_TOLEFT | GNI_TORIGHT;  // the whole non-fixed area, row by row

// ---- Records ----------------------------------------------------------------------------
struct GV_ITEM {
  int cellRow = 0;
  int cellColumn = 0;
  UINT validMask = 0;  // ITM_* bits: which fields below count
  UINT stateBits = 0;
  DWORD drawFormat = 0;  // DrawText flags
  int imageIndex = -1;   // in the grid's image list, -1 none
  COLORREF backColour = CLR_DEFAULT;
  COLORREF textColour = CLR_DEFAULT;
  LPARAM userData = 0;
  LOGFONTW fontSpec{};
  UINT marginPx = 0;
  CString cellText;
};

struct GV_DISPINFO {
  NMHDR hdr{};
  GV_ITEM item;
};

struct NM_GRIDNOTIFY {
  NMHDR hdr{};
  int iRow = 0;
  int iColumn = 0;
};

// The cache hint of virtual mode: the range the grid is about to read.
struct GV_CACHEHINT {
  NMHDR hdr{};
  CCellRange range;
};
