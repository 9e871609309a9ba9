// Owned payloads of posted messages: a heap object posted to a window
// travels with its deleter, so it is freed exactly once whatever happens to
// the message: by the handler that takes it, after the dispatch when the
// handler did not, when the window is destroyed with the message still
// queued, or at once when the post fails. lParam carries a key, never a
// pointer: a key that is not a payload of the message being handled on
// this thread takes nothing.
//
// PostOwned may be called from any thread; TakeOwned only on the window's
// thread inside the handling of the message (or of a message that handler
// sends on to another window of the same thread).
#pragma once

#include <memory>
#include <typeinfo>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

namespace zt::win {

// A type-erased owner of one heap object.
class ZTPLATFORM_API PostedPayload {
 public:
  using Deleter = void (*)(void* object);

  PostedPayload(void* object, Deleter deleter, const std::type_info& type)
      : object_(object), deleter_(deleter), type_(&type) {}
  ~PostedPayload();
  PostedPayload(const PostedPayload&) = delete;
  PostedPayload& operator=(const PostedPayload&) = delete;

  template <class T>
  static std::unique_ptr<PostedPayload> Of(std::unique_ptr<T> object) {
    return std::make_unique<PostedPayload>(
        object.release(), [](void* p) { delete static_cast<T*>(p); }, typeid(T));
  }

  // Hands the object over when it is a `type`; null (and still owned) otherwise.
  void* Release(const std::type_info& type);

 private:
  void* object_;
  Deleter deleter_;
  const std::type_info* type_;
};

// Queues the message with the payload behind a fresh key in lParam. FALSE
// when the window does not exist (or is null): the payload is then freed.
ZTPLATFORM_API BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<PostedPayload> payload);
// The object behind `key` when a message being handled on this thread
// carries it and it is a `type`; null otherwise or once taken.
ZTPLATFORM_API void* TakePayload(LPARAM key, const std::type_info& type);

template <class T>
BOOL PostOwned(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
  if (!payload) return FALSE;
  return PostPayload(hwnd, message, wParam, PostedPayload::Of(std::move(payload)));
}

template <class T>
std::unique_ptr<T> TakeOwned(LPARAM key) {
  return std::unique_ptr<T>(static_cast<T*>(TakePayload(key, typeid(T))));
}

}  // namespace zt::win
