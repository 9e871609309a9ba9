// Local file paths as the callers write them: "\" and "/" both separate
// folders, and the name on disk is the path's UTF-8. Internal to framework/http.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>

#include "ztbase/text/Encoding.h"

namespace ztwnd_http {

inline std::filesystem::path LocalPath(const std::wstring& path) {
  std::string bytes = zt::WideToUtf8(path);
  std::replace(bytes.begin(), bytes.end(), '\\', '/');
  return std::filesystem::path(bytes);
}

}  // namespace ztwnd_http
