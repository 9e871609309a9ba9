#include "indicator/utils/JsonParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace utils {
namespace {

// Only a regular file is read: a directory or a device under the name is
// not one the service can use.
bool ReadFile(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string data;
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) data.append(buf, static_cast<size_t>(n));
    else if (n == 0) break;
    else if (errno != EINTR) ok = false;
  }
  ::close(fd);
  if (ok) out.swap(data);
  return ok;
}

}  // namespace

std::optional<std::string> JsonParser::Load(const std::string& path, rapidjson::Document& dest) {
  std::string text;
  if (!ReadFile(path, text)) text = path;
  // Editors may start a file with a byte-order mark; JSON has no use for it.
  std::string_view json = text;
  if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
  // The iterative parser keeps its nesting on the heap: no depth of brackets
  // can overflow the stack.
  dest.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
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
  const std::string bytes = value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : Marshal(value);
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
