// CDrawMulti: the ordered list of a chart window's panes, each a MultiItem
// with its plotting rectangle and kind. The window lays the rectangles out,
// the paint loop asks for the rectangles of each kind, and the mouse and
// keyboard handlers ask which pane lies under a point. In a K-line list the
// main pane (0) comes first, then its overlay (6, 7, or -1 for none), the
// date strip (35) and the indicator panes; a time-share list holds 1, 21,
// 37 and 22. UI thread only; no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Windows.h"
#include "ztwnd/ZtWndExport.h"
#include "ztwnd/chartdraw/DrawContext.h"

struct ZTWND_API MultiItem {
  explicit MultiItem(DrawContext::DataType kind) : type(kind) {}

  // The plotting area in window pixels; the price labels lie in a column to
  // its right, the legend strip in the 15 pixels above it.
  RECT rect{0, 0, 0, 0};
  DrawContext::DataType type;
};

using MultiItemPtr = std::shared_ptr<MultiItem>;

class ZTWND_API CDrawMulti {
 public:
  explicit CDrawMulti(std::uint32_t maximum) : m_nMax(maximum) {}
  virtual ~CDrawMulti() = default;

  // Appends while fewer than the maximum are held; a refused pane is dropped.
  bool AddItem(MultiItemPtr item);
  // Inserts as the second pane while fewer than the maximum are held; false
  // for an empty list, which has no first pane to follow.
  bool InsertPane(MultiItemPtr item);
  // The pane at the index; empty outside the list.
  MultiItemPtr GetItem(int index) const;
  int GetCount() const { return static_cast<int>(m_vecItems.size()); }
  // Position of the first pane of the kind; false when there is none.
  bool FindByType(DrawContext::DataType type, int& index) const;
  // The rectangles of every pane of the kind, in list order.
  std::vector<RECT> GetRectsOfType(DrawContext::DataType type) const;
  // The first pane's rectangle, empty when the list is.
  RECT GetFirstRect() const;
  // Removes the pane at the index (later ones move up); false outside the list.
  bool RemoveAt(int index);
  // Removes the last indicator pane: needs 4 panes when the list holds a
  // main-pane overlay, else 3; false otherwise.
  bool RemoveLastPane();

  // The first pane that strictly contains the point (left < x < right,
  // top < y < bottom): its index (-1 when none), rectangle (empty) or kind,
  // with overlays and the date strip answered as the main pane (0) and -1
  // when none.
  int IndexAt(POINT point) const;
  RECT GetRectAt(POINT point) const;
  DrawContext::DataType GetTypeAt(POINT point) const;

  // Hit areas take in the price labels (72 px right) and the legend strip
  // (15 px above); the date strip is never hit. The indicator pane under
  // the point, from the pane after the overlay (or after the main pane).
  MultiItemPtr HitTestIndicatorPane(POINT point) const;
  // The pane under the point over all panes; an overlay answers the first pane.
  MultiItemPtr HitTestPane(POINT point) const;
  // The first pane in the 15-pixel band above the given one.
  MultiItemPtr FindPaneAbove(const MultiItemPtr& item) const;
  // The first pane from the fourth on lying within the given one's height.
  MultiItemPtr FindPaneWithin(const MultiItemPtr& item) const;

 private:
  bool HasOverlay() const;
  MultiItemPtr FirstHit(std::size_t from, POINT point) const;
  const MultiItem* FirstContaining(POINT point) const;

  std::vector<MultiItemPtr> m_vecItems;
  std::uint32_t m_nMax;
};
