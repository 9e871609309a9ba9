// What the readers and setters of "config.json" share: the rewrite of one
// section, the lock over the class-wide records, and the section readers
// that LoadConfigFile runs. Internal to ztbase.
#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <mutex>
#include <string>

namespace zt::cfg {

// Guards every class-wide record of "config.json" and the rewrites of the
// file, so that a setter may run while another thread reads a record.
std::mutex& ConfigLock();

void AddText(rapidjson::Value& obj, const char* key, const std::string& text,
             rapidjson::Document::AllocatorType& alloc);

// Fills an emptied section object with the members of a record.
using SectionBuilder = std::function<void(rapidjson::Value& section, rapidjson::Document::AllocatorType& alloc)>;

// Replaces the content of section `name` of "config.json" in the
// configuration folder by what `build` adds, keeping every other section in
// its place (a missing section goes last; a missing file gives a file of
// this section alone), and writes it back in the pretty form. A file that
// exists but cannot be read is left as it is. Failures are logged; the
// result says whether the file was written. Called with ConfigLock held.
bool RewriteSection(const char* name, const SectionBuilder& build);

// Section readers of LoadConfigFile.
void ReadShortKey(const rapidjson::Value& root);
void ReadThridLogin(const rapidjson::Value& root);
void ReadZmq(const rapidjson::Value& root);
void ReadBL(const rapidjson::Value& root);
void ReadTcp(const rapidjson::Value& root);
void ReadTrade(const rapidjson::Value& root);
void ReadDealInfo(const rapidjson::Value& root);
void ReadMarkets(const rapidjson::Value& root);
void ReadTradePriceInfos(const rapidjson::Value& root);
void ReadUserInfo(const rapidjson::Value& root);
void ReadTradeCfg(const rapidjson::Value& root);
void ReadTradeUserInfo(const rapidjson::Value& root);
void ReadDebug(const rapidjson::Value& root);
void ReadProxy(const rapidjson::Value& root);

}  // namespace zt::cfg
