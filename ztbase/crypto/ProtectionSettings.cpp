#include "ztbase/crypto/ProtectionSettings.h"

#include <rapidjson/document.h>

#include <algorithm>

#include "ztbase/config/ZtCfg.h"

namespace zt::crypto {

namespace {

constexpr unsigned char kDefaultKey[16] = {0x5c, 0x1e, 0x0b, 0x7a, 0x93, 0xd2, 0x4f, 0x68,
                                           0xa0, 0xb1, 0x7c, 0x3e, 0x2d, 0x9f, 0x4a, 0x61};
constexpr char kDefaultIv[] = "Qv7#pL2m!Tz9@wX4";
constexpr char kDefaultMarker[] = "zqjxvkwmhprbtlgfndycsuoeai";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseKey(const std::string& hex, std::array<unsigned char, 16>& key) {
  if (hex.size() != 32) return false;
  std::array<unsigned char, 16> out{};
  for (size_t i = 0; i < 16; ++i) {
    int hi = HexDigit(hex[2 * i]);
    int lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi * 16 + lo);
  }
  key = out;
  return true;
}

bool IsMarker(const std::string& s) {
  if (s.size() != 26) return false;
  for (char c : s) {
    if (c < 'a' || c > 'z') return false;
  }
  return true;
}

std::string Member(const rapidjson::Value& root, const char* name) {
  auto it = root.FindMember(name);
  return it != root.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

}  // namespace

ProtectionSettings LoadProtectionSettings() {
  ProtectionSettings s;
  std::copy(std::begin(kDefaultKey), std::end(kDefaultKey), s.key.begin());
  std::copy(kDefaultIv, kDefaultIv + 16, s.iv.begin());
  s.marker = kDefaultMarker;

  rapidjson::Document doc;
  if (!ZtCfg::ParseJson(ZtCfg().GetConfigFile("protect.json"), doc) || !doc.IsObject()) {
    return s;
  }
  ParseKey(Member(doc, "key"), s.key);
  std::string iv = Member(doc, "iv");
  if (iv.size() == 16) {
    std::copy(iv.begin(), iv.end(), s.iv.begin());
  }
  std::string marker = Member(doc, "marker");
  if (IsMarker(marker)) {
    s.marker = marker;
  }
  return s;
}

}  // namespace zt::crypto
