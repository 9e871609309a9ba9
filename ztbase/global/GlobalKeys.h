// The keys of the global store that the system defines: each is a family
// followed directly by a field. Every module that includes this header
// rewrites the reference table "global.txt" in the program folder once while
// it loads; every module writes the same bytes, and the file is replaced
// whole, so loads in any order and in parallel processes are safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ztbase/ZtBaseExport.h"

// X(family, field, description): the catalogue in file order. Descriptions
// are UTF-8 here; the file holds them in GBK.
#define ZT_GLOBAL_KEY_CATALOG(X)                  \
  X(TradeUserInfo, UserName, "用户名称")          \
  X(TradeUserInfo, UserId, "用户ID")              \
  X(TradeUserInfo, AcctType, "账号类型")          \
  X(TradeUserInfo, MemberId, "交易所ID")          \
  X(TradeUserInfo, MemberName, "交易所名称")      \
  X(TradeUserInfo, BranchId, "公司id")            \
  X(TradeUserInfo, BranchName, "公司名称")        \
  X(TradeUserInfo, MSysStat, "")                  \
  X(TradeUserInfo, BSysStat, "")                  \
  X(TradeUserInfo, ExchDate, "")                  \
  X(TradeUserInfo, SysDate, "")                   \
  X(TradeUserInfo, ExchTime, "")                  \
  X(TradeUserInfo, LastExchDate, "")              \
  X(TradeUserInfo, Account, "")                   \
  X(UserInfo, mxtusername, "登录账户")            \
  X(UserInfo, mxtpasswad, "登录密码")             \
  X(UserInfo, token, "登录成功返回的标记值")      \
  X(UserInfo, remember, "是否记录账号和密码")     \
  X(UserInfo, nickName, "呢称")                   \
  X(UserInfo, userIcon, "头像路径")               \
  X(UserInfo, userIconUrl, "头像的网络地址")      \
  X(UserInfo, lastAcess, "最后访问时间")          \
  X(UserInfo, isTourist, "是否是游客")            \
  X(UserInfo, id, "用户ID")                       \
  X(UserInfo, email, "用户邮箱")                  \
  X(UserInfo, tag, "tag")                         \
  X(UserInfo, mobile, "用户电话")                 \
  X(UserInfo, cascookie, "")                      \
  X(Quote, CurExchangeID, "当前交易所ID")         \
  X(Quote, CurObj, "当前合约ID")                  \
  X(Quote, CurObjID, "当前合约ID.当前交易所ID")   \
  X(Quote, CurObjName, "当前合约名")              \
  X(Quote, CurKlinePreiod, "当前K线周期")         \
  X(Quote, CurKlineExchangeID, "当前K线交易所ID") \
  X(Trade, isLogin, "登录标记")                   \
  X(IpAddr, Tcp, "行情地址")                      \
  X(IpAddr, Trade, "交易地址")                    \
  X(IpAddr, Config, "配置地址")

namespace zt::gkey {

// One constant per key, named and spelt as the key: gkey::IpAddrTcp is "IpAddrTcp".
#define ZT_GLOBAL_KEY_CONSTANT(family, field, description) inline constexpr char family##field[] = #family #field;
ZT_GLOBAL_KEY_CATALOG(ZT_GLOBAL_KEY_CONSTANT)
#undef ZT_GLOBAL_KEY_CONSTANT

struct CatalogRow {
  std::string_view family;
  std::string_view field;
  std::string_view description;  // UTF-8
  std::string_view key;
};

#define ZT_GLOBAL_KEY_ROW(family, field, description) {#family, #field, description, #family #field},
inline constexpr CatalogRow kCatalog[] = {ZT_GLOBAL_KEY_CATALOG(ZT_GLOBAL_KEY_ROW)};
#undef ZT_GLOBAL_KEY_ROW

inline constexpr std::size_t kCatalogSize = sizeof kCatalog / sizeof kCatalog[0];

}  // namespace zt::gkey

namespace zt {

// The bytes of "global.txt": a header of four 32-byte columns, then one row
// per key of four columns padded to 30 bytes, in GBK, lines ending in CR LF.
ZTBASE_API std::string GlobalKeyCatalogText();
// Replaces "global.txt" in the program folder when its content differs;
// does nothing when the folder is unknown or cannot be written.
ZTBASE_API void WriteGlobalKeyCatalog();

}  // namespace zt

// Writes the table while the including module loads; one object per module.
class GlobalKeyCatalog {
 public:
  GlobalKeyCatalog() { zt::WriteGlobalKeyCatalog(); }
};
inline const GlobalKeyCatalog g_globalKeyCatalog;
