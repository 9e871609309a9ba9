// Stands in for ztdataservice in the start-up tests: writes how it was
// started (its folder, its arguments, its show command) into
// $ZT_STUB_RECORDS/<pid>.txt, whole or not at all, and then waits to be
// killed, as the service runs until the client ends it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* folder = std::getenv("ZT_STUB_RECORDS");
  if (folder == nullptr) return 1;
  std::string text;
  char cwd[4096] = {};
  text += std::string("cwd=") + (::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "") + "\n";
  text += "arguments=" + std::to_string(argc - 1) + "\n";
  for (int i = 1; i < argc; ++i) text += std::string("argument=") + argv[i] + "\n";
  const char* show = std::getenv("ZT_SHOW_COMMAND");
  text += std::string("show=") + (show != nullptr ? show : "") + "\n";
  const std::string path = std::string(folder) + "/" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream out(path + ".part");
    out << text;
  }
  std::rename((path + ".part").c_str(), path.c_str());
  while (true) ::pause();
}
