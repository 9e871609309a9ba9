/*
 * Turns GBK text into pinyin by looking up each two-byte code in a flat map that CodeMap expands
 * from the sorted syllable table. GbkToPinyin walks the bytes and puts a blank after each unit,
 * and PinyinInitials relies on those blanks to find where a syllable starts.
 */
#include "ztwnd/quote/Pinyin.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ztwnd/quote/PinyinTable.h"

namespace {

using zt::wnd::kPinyinRowCount;
using zt::wnd::kPinyinRows;

const int kFirstCode = kPinyinRows[0].code;
const int kLastCode = kPinyinRows[kPinyinRowCount - 1].code;

// Index code - kFirstCode: the syllable of the last row at or below the code.
const std::vector<const char*>& CodeMap() {
  // Each table row covers the codes up to the next row's code, so the row index only moves forward
  // while the codes ascend; the table must stay sorted by code.
  static const std::vector<const char*> map = [] {
    std::vector<const char*> m(static_cast<size_t>(kLastCode - kFirstCode + 1));
    int row = 0;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
      while (row + 1 < kPinyinRowCount && kPinyinRows[row + 1].code <= code) ++row;
      m[static_cast<size_t>(code - kFirstCode)] = kPinyinRows[row].syllable;
    }
    return m;
  }();
  return map;
}

}  // namespace

void GbkToPinyin(const std::string& gbk, std::string& out) {
  const std::vector<const char*>& map = CodeMap();
  out.clear();
  // Without a zero byte find gives npos, and the minimum is then the full size.
  const size_t end = std::min(gbk.find('\0'), gbk.size());
  out.reserve(end * 6 + 1);
  for (size_t i = 0; i < end; ++i) {
    const auto first = static_cast<unsigned char>(gbk[i]);
    if (first < 0x80) {
      out += static_cast<char>(first);
      out += ' ';
      continue;
    }
    if (i + 1 >= end) {
      // A lead byte without its second byte: nothing to pair it with.
      out += static_cast<char>(first);
      out += ' ';
      break;
    }
    // Reading the bytes as signed gives the table's negative codes: 0xB0 0xA1 is (-80 + 1) * 256 -
    // 95 = -20319, the same as 45217 - 65536.
    const int code = (static_cast<signed char>(first) + 1) * 256 + static_cast<signed char>(gbk[i + 1]);
    if (code >= 1 && code <= 159) {
      // 0xFF and an ASCII byte: not a character; the next byte stands alone.
      out += static_cast<char>(first);
      out += ' ';
      continue;
    }
    if (code >= kFirstCode && code <= kLastCode) {
      out += map[static_cast<size_t>(code - kFirstCode)];
      out += ' ';
    } else if (code > kLastCode) {
      out += "zuo ";
    } else {
      std::printf(
          "The ascii string at(%d) is valid data(may be not a Chinese...), convert function will break the two "
          "character's translation!\n",
          static_cast<int>(i));
    }
    // Steps over the second byte of a pair, even one that gave no text.
    ++i;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
}

void PinyinInitials(const std::string& gbk, std::string& out) {
  std::string pinyin;
  GbkToPinyin(gbk, pinyin);
  out.clear();
  for (size_t i = 0; i < pinyin.size(); ++i) {
    if (i == 0 || pinyin[i - 1] == ' ') out += pinyin[i];
  }
}

std::size_t PinyinCodeCount() { return CodeMap().size(); }
