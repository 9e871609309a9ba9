/*
 * Holds parameters as plain key and value pairs and turns them into "key=value" text joined by
 * '&'. Parsing splits first and decodes afterwards, so escaped separators inside a value survive.
 * Adding text or another object keeps the values already present, while the setters overwrite
 * them.
 */
#include "ztbase/cmd/UrlParameter.h"

#include "ztbase/cmd/UrlCoding.h"

namespace {

std::string Apply(const CUrlParameter::Coding& coding, const std::string& text) { return coding ? coding(text) : text; }

}  // namespace

CUrlParameter::CUrlParameter(const std::string& text, bool decode, bool plusForm) : decoder_(zt::PercentDecode) {
  // The form affects encoding only: a blank is written as "+" or as "%20", and the decoder reads
  // both. The coders must be in place before the text is added.
  if (plusForm) {
    encoder_ = zt::FormEncode;
  } else {
    encoder_ = [](const std::string& s) { return zt::PercentEncode(s, kUrlDigit | kUrlLower | kUrlUpper); };
  }
  AddUrlParameter(text, decode);
}

CUrlParameter::CUrlParameter() : CUrlParameter(std::string(), false, false) {}

// Stored pairs are not converted again; the new functions apply to later parsing and output. An
// empty function passes text through unchanged.
void CUrlParameter::SetParseFunc(Coding encoder, Coding decoder) {
  encoder_ = std::move(encoder);
  decoder_ = std::move(decoder);
}

// The appended separator closes the last piece, so "a&b" gives "a" and "b". The separator must not
// be empty, or the search would match at the same place forever.
void CUrlParameter::BaseStrSplit(std::string text, std::string separator, std::vector<std::string>& out) {
  text += separator;
  size_t start = 0;
  size_t pos;
  while ((pos = text.find(separator, start)) != std::string::npos) {
    out.push_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
}

// Returns the number of new keys: "a=1&a=2&&b" adds a with "1" and b with an empty value, and
// returns 2.
std::int32_t CUrlParameter::AddUrlParameter(const std::string& text, bool decode) {
  std::vector<std::string> pieces;
  BaseStrSplit(text, "&", pieces);
  std::int32_t added = 0;
  for (const std::string& piece : pieces) {
    if (piece.empty()) {
      continue;
    }
    // Only the first '=' splits, so "k=a=b" gives k the value "a=b".
    size_t eq = piece.find('=');
    std::string key = piece.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
    if (decode) {
      key = Apply(decoder_, key);
      value = Apply(decoder_, value);
    }
    if (pairs_.emplace(std::move(key), std::move(value)).second) {
      ++added;
    }
  }
  return added;
}

std::int32_t CUrlParameter::AddUrlParameter(const CUrlParameter& other) {
  std::int32_t added = 0;
  for (const auto& [key, value] : other.pairs_) {
    if (pairs_.emplace(key, value).second) {
      ++added;
    }
  }
  return added;
}

void CUrlParameter::SetString(const std::string& key, const std::string& value) { pairs_[key] = value; }

void CUrlParameter::SetBuffer(const std::string& key, const unsigned char* bytes, std::int32_t length) {
  if (bytes == nullptr || length <= 0) {
    // The key then exists with an empty value, it is not removed.
    pairs_[key].clear();
    return;
  }
  pairs_[key].assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

bool CUrlParameter::GetString(const std::string& key, std::string& value) const {
  auto it = pairs_.find(key);
  if (it == pairs_.end()) {
    return false;
  }
  value = it->second;
  return true;
}

// Null means that the key is missing; an empty value gives a buffer of length 0.
std::shared_ptr<_buffer<unsigned char>> CUrlParameter::GetBuffer(const std::string& key) const {
  auto it = pairs_.find(key);
  if (it == pairs_.end()) {
    return nullptr;
  }
  const std::string& v = it->second;
  return std::make_shared<_buffer<unsigned char>>(reinterpret_cast<const unsigned char*>(v.data()),
                                                  static_cast<std::int32_t>(v.size()));
}

bool CUrlParameter::IsKeyExsit(const std::string& key) const { return pairs_.count(key) != 0; }

void CUrlParameter::DelKey(const std::string& key) { pairs_.erase(key); }

std::string CUrlParameter::GetUrlParameter() const {
  std::string out;
  for (const auto& [key, value] : pairs_) {
    // Each pair writes at least '=', so out is empty only before the first one.
    if (!out.empty()) {
      out += '&';
    }
    out += Apply(encoder_, key);
    out += '=';
    out += Apply(encoder_, value);
  }
  return out;
}
