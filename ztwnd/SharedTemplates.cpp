// Dialog templates that more than one window of the library is made from,
// registered once here rather than beside one of their users.
#include "ztwnd/Resource.h"
#include "ztwnd/ZtWndModule.h"

namespace {

// A popup with a system menu and no controls; its users place
// their own children and set their own size.
DLGTEMPLATEEX SurplusLossTemplate() {
  DLGTEMPLATEEX t;
  t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
  t.cx = 335;
  t.cy = 312;
  return t;
}

const zt::wnd::DialogResource kSurplusLossTemplate(IDD_SURPLUS_LOSS_WND, SurplusLossTemplate());

}  // namespace
