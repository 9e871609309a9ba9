// The routes of the simulator's web side, as sim/README.md lists them: the
// trade-key service, the external-account service, the account pictures,
// the update server, the crash-report upload receiver and the pages of the
// web folder under /web/ and /test/. Anything else is 404; a known path
// asked with another verb 405.
//
// Handle runs on the web server's thread; SetUpdate may be called from any
// thread (a request sees the release before or after, never a mixture).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimExport.h"
#include "sim/http/ExternalLogins.h"
#include "sim/http/UpdateRelease.h"
#include "sim/http/WebTypes.h"
#include "sim/quote/Accounts.h"
#include "sim/quote/Logins.h"

namespace ztsim::http {

// What the F10 page shows of a contract.
struct ContractInfo {
  std::string code;
  std::string name;
  std::string exchange;
  std::string exchangeName;
  double tick = 0;
  double unit = 1;
  int decimals = 2;
};

struct WebSetup {
  std::string folder;  // pages/ and img/ below it; ends in '/'
  std::string root;    // "http://host:port" of the server, for the links it hands out
  std::string tradeKey;
  std::string tradeIv;
  const quote::Accounts* accounts = nullptr;
  quote::Logins* logins = nullptr;
  std::vector<ContractInfo> contracts;
  std::unique_ptr<UpdateSigner> signer;
  UpdateOptions update;
};

class ZTSIM_API WebService {
 public:
  // The cookie whose value is the login cookie (CASCOOKIE) of a login.
  static constexpr const char* kLoginCookie = "ztsession";

  explicit WebService(WebSetup setup);

  WebAnswer Handle(const WebRequest& request);
  void SetUpdate(const UpdateOptions& options);

 private:
  WebAnswer TradeKey(const std::string& query) const;
  WebAnswer Update(const std::string& name) const;
  WebAnswer Upload(const WebRequest& request) const;
  WebAnswer Picture(const std::string& rel) const;
  WebAnswer Page(const WebRequest& request, const std::string& prefix, const std::string& rel,
                 const std::string& query) const;
  std::string ContractHtml(const std::string& obj) const;
  std::string GreetingHtml(const WebRequest& request) const;

  WebSetup setup_;
  ExternalLogins external_;
  mutable std::mutex mutex_;  // guards release_
  std::shared_ptr<const UpdateRelease> release_;
};

}  // namespace ztsim::http
