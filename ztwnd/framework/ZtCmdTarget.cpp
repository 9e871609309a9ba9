#include "ztwnd/framework/ZtCmdTarget.h"

#include "ztwnd/framework/MsgDipatch.h"

CZtCmdTarget::CZtCmdTarget() : m_spAliveFlag(std::make_shared<bool>(true)) { CMsgDipatch::GetInstance()->Attach(this); }

CZtCmdTarget::~CZtCmdTarget() {
  CMsgDipatch::GetInstance()->DisAttach(this);
  // Jobs already posted for this object find the flag expired.
  m_spAliveFlag.reset();
}

const ZT_MSGMAP* CZtCmdTarget::ZtGetThisMessageMap() { return nullptr; }

const ZT_MSGMAP* CZtCmdTarget::ZtGetMessageMap() const { return ZtGetThisMessageMap(); }
