// The pinyin table of the GB2312 level-1 characters: for every syllable, in
// alphabetical order, the GBK code of its first character (first byte * 256
// + second byte - 65536). Generated once by scripts/make_pinyin_table.py;
// constant data, any thread.
#pragma once

#include "ztwnd/ZtWndExport.h"

namespace zt::wnd {

struct PinyinRow {
  int code;
  const char* syllable;  // at most six lower-case letters
};

inline constexpr int kPinyinRowCount = 395;
ZTWND_API extern const PinyinRow kPinyinRows[kPinyinRowCount];

}  // namespace zt::wnd
