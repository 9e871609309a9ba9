// Numbers in the texts of the edits, the step edit and the spin: what a
// text is worth and how a stepped value is written. Pure functions; any
// thread.
#pragma once

#include "platform/mfc/String.h"

namespace zt_controls {

// The value of the text's plain decimal prefix: an optional sign, digits
// and at most one point ("12.5kg" is 12.5; "-", ".", "abc", "nan" and
// "1e309" read as 0 and 1). Beyond the range of a double it saturates.
double LeadingDecimal(const CString& text);

// The value with `digits` decimals (a negative count is 0), never "-0".
CString FixedText(double value, int digits);

// One unit of the last of `digits` decimals added (up) or taken (down) in
// double precision and rounded to the decimals; below zero gives 0.
double Stepped(double value, int digits, bool up);

}  // namespace zt_controls
