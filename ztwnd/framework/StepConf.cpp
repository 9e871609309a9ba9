/*
 * Fills step records from JSON in place: STEP_CONF::Parsing reads its own members, then hands each
 * scene object it finds to that record's Parsing. The small readers touch a field only when its
 * member is present, so a record filled beforehand is changed in part. Nothing is rolled back:
 * fields written before a false result stay written.
 */
#include "ztwnd/framework/StepConf.h"

#include "ztbase/config/ZtCfg.h"

namespace {

bool HoldsObject(const CJsonCpp& json) { return json.IsRead() && json.GetValue().IsObject(); }

// Each reader stores a present member, whatever its type: the getters give
// their fixed value for another type.
void ReadBool(const CJsonCpp& json, const char* key, BOOL& out) {
  if (json.IsHas(key)) out = json.GetBool(key) ? TRUE : FALSE;
}

void ReadInt(const CJsonCpp& json, const char* key, int& out) {
  if (json.IsHas(key)) out = json.GetInt(key);
}

void ReadText(const CJsonCpp& json, const char* key, CString& out) {
  if (json.IsHas(key)) out = ZtCfg::UTF8toUNICODE(json.GetString(key));
}

// The list scene leaves a member given as an object as it was.
bool IsPlain(const CJsonCpp& json, const char* key) { return !json.IsObj(key); }

}  // namespace

bool ContractListSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  // The type is checked first because ReadBool stores the getter's fixed value for a member of
  // another type. With "bRightInfoShow": {} the field keeps its value here, while OptionalListSC
  // would overwrite it.
  if (IsPlain(json, "bRightInfoShow")) ReadBool(json, "bRightInfoShow", bRightInfoShow);
  if (IsPlain(json, "strExchageId")) ReadText(json, "strExchageId", strExchageId);
  return true;
}

bool OptionalListSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadBool(json, "bRightInfoShow", bRightInfoShow);
  ReadText(json, "strExchageId", strExchageId);
  return true;
}

bool ContractDetailsSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadBool(json, "bRightInfoShow", bRightInfoShow);
  ReadBool(json, "bDownInfoShow", bDownInfoShow);
  ReadBool(json, "bIsKLineWnd", bIsKLineWnd);
  ReadInt(json, "emKlineCycle", emKlineCycle);
  ReadInt(json, "emKlineMaOrOther", emKlineMaOrOther);
  ReadInt(json, "emKlineIndex", emKlineIndex);
  ReadInt(json, "emKlineMapCount", emKlineMapCount);
  return true;
}

bool LiveSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadText(json, "strURL", strURL);
  return true;
}

bool InformationSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadText(json, "strURL", strURL);
  // Without the member strURL keeps its old text, and the false tells the caller that no address
  // came.
  return json.IsHas("strURL");
}

bool DealDetailSC::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadBool(json, "bRightInfoShow", bRightInfoShow);
  return true;
}

bool STEP_CONF::Parsing(CJsonCpp& json) {
  if (!HoldsObject(json)) return false;
  ReadInt(json, "m_PageType", m_PageType);
  ReadText(json, "m_strContract", m_strContract);
  bool result = true;
  auto scene = [&](const char* key, CJsonObj& record) {
    // Each scene read overwrites the result of the one before, so the order of the calls below
    // matters. An "m_InformationSC" object without "strURL" sets false, and a "DealDetailSC"
    // object read after it sets true again.
    if (CJsonCpp* object = json.CreateObj(key)) result = record.Parsing(*object);
  };
  scene("m_ContractListSC", m_ContractListSC);
  scene("m_OptionalListSC", m_OptionalListSC);
  scene("m_ContractDetailsSC", m_ContractDetailsSC);
  scene("m_LiveSC", m_LiveSC);
  scene(json.IsObj("m_InformationSC") ? "m_InformationSC" : "InformationSC", m_InformationSC);
  scene("DealDetailSC", m_DealDetailSC);
  return result;
}
