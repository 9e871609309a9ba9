// The parser of the client's own "qw://" and "qm://" addresses: the input is
// an address as a page hands it over. Every text field of the result must
// end inside its bounds.
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "ztbase/url/UrlHandle.h"

namespace {

template <std::size_t N>
void CheckField(const wchar_t (&field)[N]) {
  zt_fuzz::Check(std::wmemchr(field, L'\0', N) != nullptr, "a text field without its end inside its bounds");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& folder = zt_fuzz::UseScratchFolder();
  // The default window size comes from the shipped file.
  std::ifstream in(ZT_FUZZ_SOURCE_DIR "/cfg/urlCfg.json", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  zt_fuzz::Check(!text.empty(), "the shipped urlCfg.json is missing");
  zt_fuzz::PutFile(folder + "cfg/urlCfg.json", text);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  URL_HANDLE_RESULT result;
  CUrlHandle().GetParam(std::string(zt_fuzz::Bytes(data, size)), result);
  CheckField(result.cmd);
  CheckField(result.url);
  CheckField(result.title);
  CheckField(result.user);
  CheckField(result.price);
  CheckField(result.variety);
  CheckField(result.status);
  return 0;
}
