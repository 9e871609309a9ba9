// CZXPZ: the process-wide watch list as the windows see it: the contract
// ids in the client store's order (a built-in default list for guests and
// after logout), a case-insensitive test, a toggle that asks the store to
// add or remove a contract, and change callbacks for registered windows.
// The store keeps the list on the configuration server; this copy follows
// the store's ids 6 to 8.
//
// Threading: UI thread only. Registration is also locked, so that it stays
// sound should a window register from elsewhere.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ztwnd/ZtWndExport.h"
#include "ztwnd/framework/ZtCmdTarget.h"

class ZTWND_API CZXPZ : public CZtCmdTarget {
 public:
  using Callback = std::function<void(unsigned, long)>;

  static CZXPZ* getInstance();

  // Ids count up from 0 and are never given twice.
  int Register(Callback callback);
  void Cancel(int id);

  // Copies the list; returns its length.
  int GetZXPZs(std::vector<std::string>& out) const;
  bool IsZXPZ(const std::string& id) const;
  // The exchange: the text after the last "."; empty without one.
  static std::string GetXchgID(const std::string& id);
  // Adds the contract to the store's watch list, or removes it when its
  // code is on it. A guest is asked to log in (true); a contract the store
  // does not know gives false. The list changes when the server answered.
  bool HandleZXPZ(const std::string& id);

 private:
  CZXPZ();

  bool NotifyZXPZ(int messageId);
  // A registered id calls that callback only, any other id every one.
  void CallRegMoudleFunc(int id);

  std::map<int, Callback> m_mapCallbacks;
  int m_nNextId = 0;
  const std::vector<std::string> m_vecDefault;
  std::vector<std::string> m_vecCurrent;

  DECLARE_ZT_MSGMAP()
};
