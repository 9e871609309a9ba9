// The global cookie manager: the engine's one store, reached only from the
// runtime's thread.
#include "platform/web/detail/Runtime.h"

namespace zt::web::detail {

namespace {

class GlobalCookieManager final : public CefCookieManager {
 public:
  // The call is logged before the thread check, so a refused one shows up in the log too. Off the
  // UI thread the && stops before the engine's store is touched; the other two methods work the
  // same way.
  bool SetCookie(const CefString& url, const CefCookie& cookie) override {
    RecordCall("SetCookie " + url.ToString() + " " + cookie.name.ToString() + "=" + cookie.value.ToString() +
               "; domain=" + cookie.domain.ToString() + "; path=" + cookie.path.ToString());
    return OnUiThread() && Engines()->Cookies().Set(url.ToString(), cookie);
  }

  bool DeleteCookies(const CefString& url, const CefString& cookieName) override {
    RecordCall("DeleteCookies " + url.ToString() + " " + cookieName.ToString());
    return OnUiThread() && Engines()->Cookies().Delete(url.ToString(), cookieName.ToString());
  }

  bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override {
    RecordCall("VisitUrlCookies " + url.ToString());
    return OnUiThread() && visitor != nullptr && Engines()->Cookies().Visit(url.ToString(), includeHttpOnly, visitor);
  }

  IMPLEMENT_REFCOUNTING(GlobalCookieManager);
};

}  // namespace

}  // namespace zt::web::detail

// The static reference keeps one manager for the whole process. Callers get null while there is no
// engine, which is why the methods can use Engines() without testing it.
CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager() {
  static CefRefPtr<CefCookieManager> manager = new zt::web::detail::GlobalCookieManager;
  return zt::web::detail::Engines() != nullptr ? manager : nullptr;
}
