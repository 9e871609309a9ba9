// CZtCmdTarget: the base of every object that handles dispatcher ids
// (DispatchIds.h). From its construction to its destruction it is attached
// to the dispatcher (CMsgDipatch), and its ZT_MSGMAP binds ids to member
// functions, which run on the UI thread. A delivery that arrives after the
// object is gone finds its alive flag expired and is dropped.
//
// Targets are made and destroyed on the UI thread: the dispatcher reads a
// target's map there, at its first delivery, when the object is complete.
//
// A map in the manner of the class library's message maps; an entry of a
// derived class wins over its base's, and within one map the first entry of
// an id wins. One handler may serve several ids:
//   class CMyWnd : public CWnd, public CZtCmdTarget {
//     bool OnQuotes(int id);
//     DECLARE_ZT_MSGMAP()
//   };
//   BEGIN_ZT_MSGMAP(CMyWnd, CZtCmdTarget)
//     ON_ZT_MSG(ZTM_DYNA_UPDATED, &CMyWnd::OnQuotes)
//     ON_ZT_MSG(ZTM_MMP_UPDATED, &CMyWnd::OnQuotes)
//   END_ZT_MSGMAP()
#pragma once

#include <memory>

#include "ztwnd/ZtWndExport.h"

class CZtCmdTarget;

// Calls an entry's handler on the target: a small thunk per entry that casts
// the target to the map's class, so that the call is sound wherever the
// CZtCmdTarget part sits in the object. The handler's result is not used.
using ZT_PMSG = bool (*)(CZtCmdTarget* target, int id);

struct ZT_MSGMAP_ENTRY {
  int nMessage;  // the dispatcher id
  ZT_PMSG pfn;   // null in the closing entry
  bool bLast;    // true only in the closing entry, which is not used
};

struct ZT_MSGMAP {
  const ZT_MSGMAP* (*pfnGetBaseMap)();
  const ZT_MSGMAP_ENTRY* lpEntries;
};

class ZTWND_API CZtCmdTarget {
 public:
  CZtCmdTarget();
  virtual ~CZtCmdTarget();
  CZtCmdTarget(const CZtCmdTarget&) = delete;
  CZtCmdTarget& operator=(const CZtCmdTarget&) = delete;

  // Expires when the object is destroyed.
  std::weak_ptr<bool> GetAliveFlag() const { return m_spAliveFlag; }

 protected:
  // Null here, which ends every chain of base maps.
  static const ZT_MSGMAP* ZtGetThisMessageMap();
  virtual const ZT_MSGMAP* ZtGetMessageMap() const;

 private:
  friend class CMsgDipatch;

  std::shared_ptr<bool> m_spAliveFlag;
};

#define DECLARE_ZT_MSGMAP()                      \
 protected:                                      \
  static const ZT_MSGMAP* ZtGetThisMessageMap(); \
  const ZT_MSGMAP* ZtGetMessageMap() const override;

// Kept as laid out: each macro leaves a brace open for the other to close.
// clang-format off
#define BEGIN_ZT_MSGMAP(theClass, baseClass)                                            \
  const ZT_MSGMAP* theClass::ZtGetMessageMap() const { return ZtGetThisMessageMap(); } \
  const ZT_MSGMAP* theClass::ZtGetThisMessageMap() {                                    \
    using ZtThisClass [[maybe_unused]] = theClass;                                      \
    using ZtBaseClass [[maybe_unused]] = baseClass;                                     \
    static const ZT_MSGMAP_ENTRY zt_entries[] = {

// The member must take the id (int) and return bool.
#define ON_ZT_MSG(id, memberFxn)                                                \
  {id,                                                                          \
   [](CZtCmdTarget* zt_target, int zt_id) -> bool {                             \
     bool (ZtThisClass::*zt_fn)(int) = memberFxn;                               \
     return (static_cast<ZtThisClass*>(zt_target)->*zt_fn)(zt_id);              \
   },                                                                           \
   false},

#define END_ZT_MSGMAP()                                                                \
  {0, nullptr, true}                                                                   \
  };                                                                                   \
  static const ZT_MSGMAP zt_map = {&ZtBaseClass::ZtGetThisMessageMap, &zt_entries[0]}; \
  return &zt_map;                                                                      \
  }
// clang-format on
