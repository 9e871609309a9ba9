#include "indicator/utils/JsonParser.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace utils {
namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::optional<std::string> JsonParser::Load(const std::string& path, rapidjson::Document& dest) {
  std::string text;
  if (!ReadFile(path, text)) text = path;
  dest.Parse(text.data(), text.size());
  if (dest.HasParseError()) {
    return std::string("invalid JSON at offset ") + std::to_string(dest.GetErrorOffset()) + ": " +
           rapidjson::GetParseError_En(dest.GetParseError());
  }
  return std::nullopt;
}

std::string JsonParser::Marshal(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::optional<std::string> JsonParser::Save(const std::string& path, const rapidjson::Value& value) {
  const std::string bytes =
      value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : Marshal(value);
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + temp + ": " + std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return "cannot write " + temp;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string err = std::strerror(errno);
    std::remove(temp.c_str());
    return "cannot replace " + path + ": " + err;
  }
  return std::nullopt;
}

}  // namespace utils
