/*
 * Reads the service's settings from a JSON file into typed records. LoadConfig takes the file name
 * from the command line, parses the file and passes the document to Decode, which hands each known
 * section to its own decoder. The decoders share one optional error: the first mismatch fills it
 * and later ones leave it alone, while reading goes on. The caller's configuration is replaced
 * only when no step failed.
 */
#include "indicator/cfg/IndiCfg.h"

#include <cstring>
#include <strings.h>

#include "indicator/utils/JsonParser.h"
#include "indicator/utils/LaxFlagSet.h"
#include "indicator/utils/Log.h"

namespace cfg {
namespace {

const char* TypeName(const rapidjson::Value& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "bool";
    case rapidjson::kObjectType: return "object";
    case rapidjson::kArrayType: return "array";
    case rapidjson::kStringType: return "string";
    // Leaves the switch for the return below, which also satisfies compilers that want a value on
    // every path.
    case rapidjson::kNumberType: break;
  }
  return "number";
}

bool KeyIs(const rapidjson::Value& key, const char* name) {
  // The lengths are compared first because strcasecmp stops at a zero byte, which a JSON string
  // may contain.
  return key.GetStringLength() == std::strlen(name) && strcasecmp(key.GetString(), name) == 0;
}

std::string Mismatch(const rapidjson::Value& v, const std::string& field, const char* want) {
  return std::string("cannot decode ") + TypeName(v) + " into " + field + " of type " + want;
}

// Like the decoder of any typed record: a null leaves the field as it was,
// the first type error is reported after the whole value is read.
void DecodeText(const rapidjson::Value& v, const std::string& field, std::string& out,
                std::optional<std::string>& err) {
  if (v.IsNull()) return;
  if (v.IsString()) {
    out.assign(v.GetString(), v.GetStringLength());
  } else if (!err) {
    err = Mismatch(v, field, "string");
  }
}

void DecodeNet(const rapidjson::Value& v, NetCfg& net, std::optional<std::string>& err) {
  if (v.IsNull()) return;
  if (!v.IsObject()) {
    if (!err) err = Mismatch(v, "Net", "object");
    return;
  }
  // Members are taken in document order, so when a key appears twice, even in different letter
  // case, the later value wins.
  for (const auto& m : v.GetObject()) {
    if (KeyIs(m.name, "Port")) DecodeText(m.value, "Net.Port", net.Port, err);
    else if (KeyIs(m.name, "Tcpport")) DecodeText(m.value, "Net.Tcpport", net.Tcpport, err);
    else if (KeyIs(m.name, "Bind")) DecodeText(m.value, "Net.Bind", net.Bind, err);
  }
}

void DecodeCount(const rapidjson::Value& v, const std::string& field, uint64_t& out, std::optional<std::string>& err) {
  if (v.IsNull()) return;
  // Negative numbers and numbers written with a fraction or exponent are refused: 64 is accepted,
  // while -1, 64.0 and "64" are errors.
  if (v.IsUint64()) {
    out = v.GetUint64();
  } else if (!err) {
    err = Mismatch(v, field, "uint64");
  }
}

void DecodeLimits(const rapidjson::Value& v, LimitsCfg& limits, std::optional<std::string>& err) {
  if (v.IsNull()) return;
  if (!v.IsObject()) {
    if (!err) err = Mismatch(v, "Limits", "object");
    return;
  }
  for (const auto& m : v.GetObject()) {
    if (KeyIs(m.name, "QueueBytes")) DecodeCount(m.value, "Limits.QueueBytes", limits.QueueBytes, err);
    else if (KeyIs(m.name, "ReplyBytes")) DecodeCount(m.value, "Limits.ReplyBytes", limits.ReplyBytes, err);
    else if (KeyIs(m.name, "TcpClients")) DecodeCount(m.value, "Limits.TcpClients", limits.TcpClients, err);
    else if (KeyIs(m.name, "TcpFrameTimeoutMs")) {
      DecodeCount(m.value, "Limits.TcpFrameTimeoutMs", limits.TcpFrameTimeoutMs, err);
    }
  }
}

}  // namespace

std::string ListenHost(const NetCfg& net) { return net.Bind.empty() ? "127.0.0.1" : net.Bind; }

std::optional<std::string> Decode(const rapidjson::Value& doc, IndiCfg& cfg) {
  std::optional<std::string> err;
  // A document that is just null counts as no settings: cfg keeps its values and no error is
  // returned.
  if (doc.IsNull()) return err;
  if (!doc.IsObject()) return Mismatch(doc, "the configuration", "object");
  for (const auto& m : doc.GetObject()) {
    if (KeyIs(m.name, "Net")) DecodeNet(m.value, cfg.Net, err);
    else if (KeyIs(m.name, "Limits")) DecodeLimits(m.value, cfg.Limits, err);
  }
  return err;
}

std::optional<std::string> LoadConfig(IndiCfg& cfg) {
  utils::LaxFlagDefault flags;
  std::string* file = flags.Set().String("f", "config.json", "indicfg cfgfile");
  flags.LaxParseDefault();
  // The option's value is valid only after the parse above. Empty here means -f was given an empty
  // value, since leaving it out yields config.json.
  if (file->empty()) {
    utils::LogError("No CommandLine Param");
    return "No CommandLine Param";
  }
  rapidjson::Document doc;
  // Decoding into a fresh record means a failure halfway leaves cfg untouched, and keys absent
  // from the file get the built-in defaults, not what cfg held before.
  IndiCfg loaded;
  std::optional<std::string> err = utils::JsonParser::Load(*file, doc);
  if (!err) err = Decode(doc, loaded);
  if (err) {
    utils::LogError("indicfg::OnInit jsonParser %s", err->c_str());
    return err;
  }
  cfg = std::move(loaded);
  return std::nullopt;
}

}  // namespace cfg
