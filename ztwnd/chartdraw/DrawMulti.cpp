/*
 * Keeps the ordered, size-limited list of a chart's panes and answers which pane lies at a point
 * or has a given type. Order carries meaning: the front item is the main pane, an overlay is
 * expected right behind it, and searches return the first match. Plain lookups test the bare
 * rectangle, while the hit tests use a larger area that takes in the labels and legend around a
 * pane.
 */
#include "ztwnd/chartdraw/DrawMulti.h"

namespace {

constexpr int kLabelColumn = 72;  // price labels right of a pane
constexpr int kLegendBand = 15;   // legend strip above a pane

// kNone counts as an overlay too, since it holds the place of an empty one; the index arithmetic
// below depends on that.
bool IsOverlay(DrawContext::DataType type) {
  return type == DrawContext::kKlineMa || type == DrawContext::kKlineBoll || type == DrawContext::kNone;
}

bool StrictlyContains(const RECT& r, POINT p) { return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom; }

// For a pane at left 0, top 100, right 600, bottom 200, x may run from 1 to 671 and y from 86 to
// 199. The date strip is never hit.
bool InHitArea(const MultiItem& item, POINT p) {
  const RECT& r = item.rect;
  return item.type != DrawContext::kDateStrip && r.left < p.x && p.x < r.right + kLabelColumn &&
         r.top - kLegendBand < p.y && p.y < r.bottom;
}

}  // namespace

bool CDrawMulti::AddItem(MultiItemPtr item) {
  if (m_vecItems.size() >= m_nMax) return false;
  m_vecItems.push_back(std::move(item));
  return true;
}

// Needs a front item to insert behind; the items from index 1 on move back by one, so indexes
// taken earlier no longer fit.
bool CDrawMulti::InsertPane(MultiItemPtr item) {
  if (m_nMax == 0 || m_vecItems.empty() || m_vecItems.size() >= m_nMax) return false;
  m_vecItems.insert(m_vecItems.begin() + 1, std::move(item));
  return true;
}

MultiItemPtr CDrawMulti::GetItem(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_vecItems[static_cast<std::size_t>(index)];
}

// index is written only on success; on false the caller's value stays as it was.
bool CDrawMulti::FindByType(DrawContext::DataType type, int& index) const {
  for (std::size_t i = 0; i < m_vecItems.size(); ++i) {
    if (m_vecItems[i]->type == type) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::vector<RECT> CDrawMulti::GetRectsOfType(DrawContext::DataType type) const {
  std::vector<RECT> rects;
  for (const MultiItemPtr& item : m_vecItems) {
    if (item->type == type) rects.push_back(item->rect);
  }
  return rects;
}

RECT CDrawMulti::GetFirstRect() const { return m_vecItems.empty() ? RECT{0, 0, 0, 0} : m_vecItems.front()->rect; }

bool CDrawMulti::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  m_vecItems.erase(m_vecItems.begin() + index);
  return true;
}

// Refuses to shrink the list below three items with an overlay or two without one; otherwise the
// last item goes, whatever its type.
bool CDrawMulti::RemoveLastPane() {
  const std::size_t fewest = HasOverlay() ? 4 : 3;
  if (m_vecItems.size() < fewest) return false;
  m_vecItems.pop_back();
  return true;
}

int CDrawMulti::IndexAt(POINT point) const {
  for (std::size_t i = 0; i < m_vecItems.size(); ++i) {
    if (StrictlyContains(m_vecItems[i]->rect, point)) return static_cast<int>(i);
  }
  return -1;
}

// The raw pointer is borrowed from the list, so use it before the list changes.
const MultiItem* CDrawMulti::FirstContaining(POINT point) const {
  int index = IndexAt(point);
  return index < 0 ? nullptr : m_vecItems[static_cast<std::size_t>(index)].get();
}

RECT CDrawMulti::GetRectAt(POINT point) const {
  const MultiItem* item = FirstContaining(point);
  return item != nullptr ? item->rect : RECT{0, 0, 0, 0};
}

// Overlays and the date strip answer as the main pane. kNone comes back both for a point outside
// every item and for an empty overlay.
DrawContext::DataType CDrawMulti::GetTypeAt(POINT point) const {
  const MultiItem* item = FirstContaining(point);
  if (item == nullptr) return DrawContext::kNone;
  if (item->type == DrawContext::kKlineMa || item->type == DrawContext::kKlineBoll ||
      item->type == DrawContext::kDateStrip) {
    return DrawContext::kKlineMain;
  }
  return item->type;
}

bool CDrawMulti::HasOverlay() const {
  for (const MultiItemPtr& item : m_vecItems) {
    if (IsOverlay(item->type)) return true;
  }
  return false;
}

// Enlarged areas can overlap, as a legend band reaches 15 pixels above its pane; the item earlier
// in the list wins.
MultiItemPtr CDrawMulti::FirstHit(std::size_t from, POINT point) const {
  for (std::size_t i = from; i < m_vecItems.size(); ++i) {
    if (InHitArea(*m_vecItems[i], point)) return m_vecItems[i];
  }
  return nullptr;
}

// Skips the main pane, and the overlay at index 1 if there is one.
MultiItemPtr CDrawMulti::HitTestIndicatorPane(POINT point) const { return FirstHit(HasOverlay() ? 2 : 1, point); }

MultiItemPtr CDrawMulti::HitTestPane(POINT point) const {
  MultiItemPtr hit = FirstHit(0, point);
  // An overlay is drawn over the main pane, so a hit on it is handed back as the front item.
  if (hit != nullptr && IsOverlay(hit->type)) return m_vecItems.front();
  return hit;
}

MultiItemPtr CDrawMulti::FindPaneAbove(const MultiItemPtr& item) const {
  if (item == nullptr) return nullptr;
  const RECT& g = item->rect;
  for (const MultiItemPtr& r : m_vecItems) {
    if (r->rect.top >= g.top - kLegendBand && r->rect.left <= g.left && r->rect.bottom <= g.top &&
        r->rect.right <= g.right) {
      return r;
    }
  }
  return nullptr;
}

MultiItemPtr CDrawMulti::FindPaneWithin(const MultiItemPtr& item) const {
  if (item == nullptr) return nullptr;
  const RECT& g = item->rect;
  // The first three items are never returned, and a list of three or fewer gives null.
  for (std::size_t i = 3; i < m_vecItems.size(); ++i) {
    const RECT& r = m_vecItems[i]->rect;
    if (r.top >= g.top && r.left <= g.left && r.bottom <= g.bottom && r.right <= g.right) return m_vecItems[i];
  }
  return nullptr;
}
