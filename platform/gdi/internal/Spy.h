// The drawing calls' side of DrawingSpy: the drawing functions ask whether
// any spy is installed (one atomic load) and, if so, report what they are
// about to draw on a context. Internal to the layer.
#pragma once

#include "platform/gdi/DrawingSpy.h"

namespace zt::gdi {

bool Spying();
// Hands the call to every spy installed on the context.
void ReportDrawn(HDC hdc, const DrawnCall& call);

}  // namespace zt::gdi
