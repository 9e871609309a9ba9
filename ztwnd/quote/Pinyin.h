// Pinyin of GBK text, for finding contracts by the initials of their names.
// Every GB2312 level-1 character gives its syllable (the table of
// PinyinTable.h, expanded on first use into one entry per code); a later
// GBK character gives "zuo", an earlier symbol nothing. The expanded map is
// built on the first call and only read afterwards: call first from the UI
// thread, then from any.
#pragma once

#include <cstddef>
#include <string>

#include "ztwnd/ZtWndExport.h"

// The text (up to its first zero byte) with every character replaced by
// its pinyin and a blank after each, the last blank removed. An ASCII byte
// stands for itself; a lead byte with nothing after it is copied and ends
// the text. A symbol before the level-1 characters gives nothing and a
// line on the standard output.
ZTWND_API void GbkToPinyin(const std::string& gbk, std::string& out);

// The first letter of each syllable of GbkToPinyin, other characters
// unchanged: 黄金延期 gives "hjyq", "Au(T+D)" stays as it is.
ZTWND_API void PinyinInitials(const std::string& gbk, std::string& out);

// The number of codes of the expanded map.
ZTWND_API std::size_t PinyinCodeCount();
