#include "ZTControls/grid/TitleTip.h"

IMPLEMENT_DYNAMIC(CTitleTip, CWnd)

CTitleTip::CTitleTip() = default;

CTitleTip::~CTitleTip() { DestroyWindow(); }
