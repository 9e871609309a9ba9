// The info-item layouts of the panels drawn from JSON (the quote panel, the
// K-line and minute data windows, the trade window's order book): one
// CItemTable per layout file holds alternative layouts and the conditions
// that choose one of them for a name (a contract id such as "Au(T+D).SGE",
// or a K-line period text), caching the choice per name.
//
// Threading: a table is filled once by Load and afterwards only read, but
// GetIndex (and with it GetItem and GetHeight) writes the name cache without
// a lock: use a table on the UI thread only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ztwnd/ZtWndExport.h"

// One cell of a row: the item's attributes and the position it is drawn at.
// Texts are UTF-8; the six fractions are of the panel width (x) or the row
// height (y).
struct ZTWND_API InfoLayoutItem {
  std::string type;    // "line", "text" or "service"; anything else draws nothing
  std::string value;   // the fixed text of a "text" item
  std::string source;  // kept with the item, unused by the painters
  std::string field;   // the calculator value a "service" item shows
  float posbeg = 0, posend = 0;
  int offsetbeg = 0, offsetend = 0;
  int ctxoffsetxbeg = 0, ctxoffsetxend = 0;
  int ctxoffsetybeg = 0, ctxoffsetyend = 0;
  float xbeg = 0, xend = 0;
  int xoffsetbeg = 0, xoffsetend = 0;
  float ybeg = 0, yend = 0;
  int yoffsetbeg = 0, yoffsetend = 0;
  int deep = 0;                        // how many further rows a line's lower end reaches down
  int align = 0;                       // 0 near, 1 centre, 2 far
  int font = 0;                        // font style number; -1 when the item names none
  std::string bkclr;                   // skin colour of the background; empty: the panel's
  std::string fmt_func;                // number format of the shown value
  std::vector<std::string> ref_field;  // values the shown one is compared with for its colour
  int arrow = 0;                       // rise/fall arrow set: 0 none, 1, 2 or 3
  int onclck = 0;                      // click code carried into the drawn element
};

struct ZTWND_API InfoLayoutRow {
  int height = 0;
  std::vector<InfoLayoutItem> items;
};

// One layout: its rows from the top.
using InfoLayout = std::vector<InfoLayoutRow>;

class ZTWND_API CItemTable {
 public:
  // Named integers that item and position attributes may be written as.
  using Variables = std::map<std::string, int>;
  // Patterns (a Perl regular expression matched against the whole name, or
  // "default") with the layout index each selects, in file order.
  using Conditions = std::vector<std::pair<std::string, int>>;

  // Reads one layout file; a file that cannot be read, or lacks "items" or
  // "layouts", leaves the table without layouts (and the result false).
  // Call once, on a new table.
  bool Load(const std::string& path, const Variables& variables, const Conditions& conditions);

  // The layout index selected for the name: the first pattern that matches
  // the whole name, else the last "default" (letter case ignored), else 0. An
  // empty name gives 0 and is not cached; other answers are cached for good.
  // A pattern the regular-expression engine refuses never matches.
  int GetIndex(const std::string& name);
  // The layout at that index; an empty layout when there is none.
  const InfoLayout& GetItem(const std::string& name);
  // The sum of that layout's row heights; 0 when there is none.
  int GetHeight(const std::string& name);

  size_t LayoutCount() const { return m_layouts.size(); }

 private:
  bool ValidIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < m_layouts.size(); }

  std::vector<InfoLayout> m_layouts;
  Conditions m_conditions;
  std::vector<int> m_heights;
  std::map<std::string, int> m_cache;
};
