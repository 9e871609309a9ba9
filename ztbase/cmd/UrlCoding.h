// The percent codings of command parameters. Pure functions of their input;
// callable from any thread.
#pragma once

#include <string>

#include "ztbase/ZtBaseExport.h"

// Bits naming the characters PercentEncode leaves as they are.
enum eUrlParseType : unsigned {
  kUrlDigit = 0x1,       // 0-9
  kUrlLower = 0x2,       // a-z
  kUrlUpper = 0x4,       // A-Z
  kUrlUnreserved = 0x8,  // - . _ ~
  kUrlMark = 0x10,       // ! ' ( ) *
  kUrlBracket = 0x20,    // [ ]
  kUrlGenDelim = 0x40,   // # / : ? @
  kUrlSubDelim = 0x80,   // ! $ & ' ( ) * + , ; =
  kUrlJsSafe = 0x100,    // * + - . / @ _
};

namespace zt {

// "+" becomes a blank and "%" with two hexadecimal digits the byte they
// name; any other "%" stays as it is.
ZTBASE_API std::string PercentDecode(const std::string& text);
// ASCII letters and digits stay, a blank becomes "+", every other byte
// "%XX" (upper-case digits).
ZTBASE_API std::string FormEncode(const std::string& text);
// Bytes named by one of the kinds stay; every other byte, blanks included,
// becomes "%XX".
ZTBASE_API std::string PercentEncode(const std::string& text, unsigned kinds);

}  // namespace zt
