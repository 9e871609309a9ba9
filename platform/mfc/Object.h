// CObject and run-time class information (DECLARE_DYNAMIC, DECLARE_DYNCREATE,
// IsKindOf, CRuntimeClass::CreateObject and the by-name registry), plus the
// debugging macros of the class library. Class records are made once
// (thread-safe) and never change.
#pragma once

#include <cassert>

#include "platform/PlatformExport.h"
#include "platform/base/Windows.h"

#ifndef afx_msg
#define afx_msg
#endif

#define ASSERT(f) assert(f)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define TRACE(...) ((void)0)

class CObject;

struct ZTPLATFORM_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* (*m_pfnGetBaseClass)();
  CRuntimeClass* m_pNextClass;

  // A new object of this class, or null when the class is not creatable.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass != nullptr ? m_pfnGetBaseClass() : nullptr; }

  // The registered class of that name, or null.
  static CRuntimeClass* FromName(LPCSTR className);
  static CRuntimeClass* FromName(LPCWSTR className);
  static CObject* CreateObject(LPCSTR className);
  static CObject* CreateObject(LPCWSTR className);
  // Adds a class to the by-name registry (IMPLEMENT_DYNAMIC does it).
  static void Register(CRuntimeClass* cls);
};

class ZTPLATFORM_API CObject {
 public:
  virtual ~CObject();
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)     \
 public:                                \
  static CRuntimeClass* GetThisClass(); \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define ZT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, create)                      \
  CRuntimeClass* class_name::GetThisClass() {                                               \
    static CRuntimeClass rc{#class_name, static_cast<int>(sizeof(class_name)), 0xFFFF,      \
                            create,      &base_class_name::GetThisClass,       nullptr};    \
    return &rc;                                                                             \
  }                                                                                         \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); } \
  namespace {                                                                               \
  [[maybe_unused]] const bool zt_registered_##class_name =                                  \
      (CRuntimeClass::Register(class_name::GetThisClass()), true);                          \
  }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) ZT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject* class_name::CreateObject() { return new class_name; } \
  ZT_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject)

// The pointer as a `class_name*` when the object is of that class, else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
  ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name*>(object) : nullptr)
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))
