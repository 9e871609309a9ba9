// The registry of info-layout tables, read once per process from
// "InfoItem/quote.json" under the layout folder and the files it names: a
// variables file, a conditions file and one layout file per table, the
// table id being the file's position in "layouts" (0 the quote panel, 1 the
// K-line data window, 2 the minute data window, 3 the trade window's order
// book). Missing or broken files and keys leave the affected parts empty;
// nothing is reported.
//
// Threading: the registry is built thread-safely on the first call of
// GetInfoLayoutConfig and lives until exit; like its tables it is used on
// the UI thread only.
#pragma once

#include <map>
#include <memory>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/infolayout/ItemTable.h"

class ZTWND_API CItemTableMap {
 public:
  // The table registered under the id, or null.
  std::shared_ptr<CItemTable> Find(int id) const;
  // Registers the table under the id, in place of any earlier one.
  void Insert(int id, std::shared_ptr<CItemTable> table);
  void Clear();
  size_t Size() const { return m_tables.size(); }

 private:
  std::map<int, std::shared_ptr<CItemTable>> m_tables;
};

// The registry; the first call loads it (LoadItemTables). It is never
// reloaded by itself.
ZTWND_API CItemTableMap& GetInfoLayoutConfig();

// Fills the registry from the files of the current program folder. Each
// table gets the variable set and the condition list whose "id" is its own
// id. A root file that cannot be read leaves the registry as it was. Always
// true.
ZTWND_API bool LoadItemTables();

// Frees every table of the registry.
ZTWND_API void DestroyInfoLayoutConfig();
