/*
 * Implements run-time class information from one CRuntimeClass record per class. IsKindOf climbs
 * from an object's record through the base getters, while the by-name calls search a separate
 * linked list that Register builds. IMPLEMENT_DYNAMIC registers classes from static initializers,
 * so the list head and its mutex are function-local statics, ready at first use whatever the order
 * of initialization.
 */
#include "platform/mfc/Object.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/win/detail/Text.h"

namespace {

std::mutex& RegistryMutex() {
  // Never freed, so it stays usable while static objects are being destroyed at exit.
  static std::mutex* m = new std::mutex;
  return *m;
}

CRuntimeClass*& RegistryHead() {
  static CRuntimeClass* head = nullptr;
  return head;
}

}  // namespace

CObject::~CObject() = default;

CRuntimeClass* CObject::GetThisClass() {
  // The root has no base getter, which ends every climb up the chain.
  static CRuntimeClass rc{"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr, nullptr};
  return &rc;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  if (base == nullptr) return FALSE;
  for (const CRuntimeClass* c = this; c != nullptr; c = c->GetBaseClass()) {
    // Each class has a single record, so comparing addresses is enough. A class counts as derived
    // from itself.
    if (c == base) return TRUE;
  }
  return FALSE;
}

void CRuntimeClass::Register(CRuntimeClass* cls) {
  std::lock_guard lock(RegistryMutex());
  for (CRuntimeClass* c = RegistryHead(); c != nullptr; c = c->m_pNextClass) {
    // Linking a record a second time could make the list circular: if it were the head, it would
    // become its own successor and searches would not end.
    if (c == cls) return;
  }
  cls->m_pNextClass = RegistryHead();
  RegistryHead() = cls;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className) {
  if (className == nullptr) return nullptr;
  std::lock_guard lock(RegistryMutex());
  for (CRuntimeClass* c = RegistryHead(); c != nullptr; c = c->m_pNextClass) {
    if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
  }
  return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCWSTR className) {
  if (className == nullptr) return nullptr;
  return FromName(zt::win::detail::WideToUtf8(className).c_str());
}

CObject* CRuntimeClass::CreateObject(LPCSTR className) {
  CRuntimeClass* c = FromName(className);
  return c != nullptr ? c->CreateObject() : nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCWSTR className) {
  CRuntimeClass* c = FromName(className);
  return c != nullptr ? c->CreateObject() : nullptr;
}
