// The ground of the browser runtime's interface: counted references in the
// runtime's manner (CefBase, CefRefPtr, IMPLEMENT_REFCOUNTING), the object
// lock (IMPLEMENT_LOCKING, AutoLock), its text type and its thread ids.
// Reference counts are atomic, so references may be taken and dropped on
// any thread; a CefString is used by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

#include "platform/web/WebExport.h"

// Every object the runtime and its clients share. Interfaces derive from it
// virtually, so that a class implementing several has one count.
class ZTWEB_API CefBase {
 public:
  virtual ~CefBase();
  virtual int AddRef() = 0;
  // Deletes the object when the count reaches zero.
  virtual int Release() = 0;
  virtual int GetRefCt() = 0;
};

// A counted reference: holds one count of the object while it points at it.
template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : ptr_(p) {
    if (ptr_ != nullptr) ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.ptr_) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}
  CefRefPtr(CefRefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  ~CefRefPtr() {
    if (ptr_ != nullptr) ptr_->Release();
  }
  CefRefPtr& operator=(CefRefPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const CefRefPtr& other) const { return ptr_ == other.ptr_; }
  bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

 private:
  T* ptr_ = nullptr;
};

// The count of IMPLEMENT_REFCOUNTING.
class CefRefCount {
 public:
  int AddRef() { return ++count_; }
  int Release() { return --count_; }
  int GetRefCt() const { return count_; }

 private:
  std::atomic<int> count_{0};
};

#define IMPLEMENT_REFCOUNTING(ClassName)                \
 public:                                                \
  int AddRef() override { return refct_.AddRef(); }     \
  int Release() override {                              \
    int left = refct_.Release();                        \
    if (left == 0) delete this;                         \
    return left;                                        \
  }                                                     \
  int GetRefCt() override { return refct_.GetRefCt(); } \
                                                        \
 private:                                               \
  CefRefCount refct_

// The runtime's object lock: a re-entrant critical section.
class CefCriticalSection {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

#define IMPLEMENT_LOCKING(ClassName)   \
 public:                               \
  void Lock() { critsec_.Lock(); }     \
  void Unlock() { critsec_.Unlock(); } \
                                       \
 private:                              \
  CefCriticalSection critsec_

// Holds the lock of an object with IMPLEMENT_LOCKING for a scope.
template <class T>
class AutoLock {
 public:
  explicit AutoLock(T* object) : object_(object) { object_->Lock(); }
  ~AutoLock() { object_->Unlock(); }
  AutoLock(const AutoLock&) = delete;
  AutoLock& operator=(const AutoLock&) = delete;

 private:
  T* object_;
};

// The runtime's text: wide, built from wide text or from UTF-8 (bytes that
// do not decode become U+FFFD; text stops at a NUL).
class ZTWEB_API CefString {
 public:
  CefString() = default;
  CefString(const wchar_t* text) : text_(text != nullptr ? text : L"") {}
  CefString(std::wstring text) : text_(std::move(text)) {}
  CefString(const char* utf8);
  CefString(const std::string& utf8);

  const std::wstring& ToWString() const { return text_; }
  std::string ToString() const;  // UTF-8
  const wchar_t* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  size_t length() const { return text_.size(); }
  bool operator==(const CefString& other) const { return text_ == other.text_; }

 private:
  std::wstring text_;
};

// The runtime's threads. Here one thread, the UI thread of the window
// layer, serves them all: tasks for any id run from its message loop.
enum CefThreadId {
  TID_UI = 0,
  TID_IO,
  TID_FILE,
};
