// CGridItemMgr: the quote-list layouts read once from
// "cfg/skin/modules/layout/GridItem/quotelist.json". Callers copy a layout
// and rearrange the copy; the copy shares the store's column objects.
// Threading: created thread-safely on first use; read on the UI thread only.
#pragma once

#include <vector>

#include "ztbase/ZtBaseExport.h"
#include "ztbase/grid/GridLayout.h"

class ZTBASE_API CGridItemMgr {
 public:
  // Position of a layout in the file's list of layouts (entries with
  // "colids"); the quote list uses these three.
  enum EmCGridLayout : int { EmLayoutDomestic = 0, EmLayoutInternational = 1, EmLayoutForex = 2 };

  // The only store; the first call reads the file.
  static CGridItemMgr* GetInstance();

  ~CGridItemMgr();
  CGridItemMgr(const CGridItemMgr&) = delete;
  CGridItemMgr& operator=(const CGridItemMgr&) = delete;

  // The layout at that position, restored to its defaults first when its
  // columns were moved; an empty layout outside the list.
  const CGridLayout& GetCGridItemLayout(EmCGridLayout index);

  // Re-reads the file from the current program folder. The file is
  // otherwise read once; tests point the program folder elsewhere and call
  // this.
  void Reload();

 private:
  CGridItemMgr();
  void LoadCGridItemCfg();

  std::vector<CGridLayout> m_layouts;
};
