/*
 * Copies a login reply into a record the caller already holds. The fixed fields are overwritten
 * even when empty; the extension elements are then walked in order, so unknown keys are skipped
 * and a later loginTime or CASCOOKIE replaces an earlier one.
 */
#include "ztwnd/framework/store/LoginRecord.h"

namespace ztwnd_data {

namespace {

void TakeBinding(const std::string& value, bool& flag) {
  if (value == "true") flag = true;
  if (value == "false") flag = false;
}

}  // namespace

void TakeLoginResult(const ztproto::UserLoginRsp::Result& result, const std::string& now, TUserInfo& info) {
  info.token = result.token();
  info.id = result.id();
  info.email = result.email();
  info.nickName = result.nickname();
  info.tgt = result.tgt();
  info.mobile = result.mobile();
  info.userIconUrl = result.headimgurl();
  // Set before the loop, so that a loginTime element can still replace it.
  info.lastAcess = now;
  for (const ztproto::KeyValue& element : result.data().elements()) {
    const std::string& key = element.key();
    if (key == "loginTime") info.lastAcess = element.value();
    if (key == "CASCOOKIE") info.cascookie = element.value();
    if (key == "isBindingQq") TakeBinding(element.value(), info.isBindingQq);
    if (key == "isBindingWx") TakeBinding(element.value(), info.isBindingWx);
    if (key == "isBindingWb") TakeBinding(element.value(), info.isBindingWb);
  }
}

}  // namespace ztwnd_data
