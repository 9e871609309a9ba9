#include "platform/base/testing/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Paths.h"

namespace fs = std::filesystem;

namespace zt_test {

std::string TempDir() {
  const char* dir = std::getenv("ZT_TEST_DIR");
  std::string path = dir != nullptr ? dir : zt::GetTempFolder();
  if (!path.empty() && path.back() != '/') {
    path.push_back('/');
  }
  return path;
}

std::string SourceDir() { return ZT_SOURCE_DIR "/"; }

ProgramFolder::ProgramFolder(const std::string& name) : path_(TempDir() + name + "/") {
  fs::create_directories(path_ + "cfg/skin/style");
  fs::create_directories(path_ + "cfg/skin/modules/layout");
  ::setenv(zt::kProgramFolderEnv, path_.c_str(), 1);
}

ProgramFolder::~ProgramFolder() { ::unsetenv(zt::kProgramFolderEnv); }

void ProgramFolder::CopyShippedCfg() const {
  // The pictures of cfg/images/ belong beside the programs, not in cfg/.
  for (const auto& entry : fs::directory_iterator(SourceDir() + "cfg")) {
    if (entry.path().filename() == "images") continue;
    fs::copy(entry.path(), path_ + "cfg/" + entry.path().filename().string(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return fs::exists(path); }

}  // namespace zt_test
