// Modules and the resource tables built in code.
#include "platform/win/Resource.h"

#include <unistd.h>

#include <algorithm>
#include <cwctype>
#include <deque>
#include <map>
#include <mutex>

#include "platform/base/Paths.h"
#include "platform/win/detail/Text.h"

namespace {

// Keeps a process-wide table of modules, each with dialogs, strings and raw data added at run
// time, and answers the Win32 resource calls from it. FindDialogTemplate and FindStringResource
// try one module and then the others, while FindResource and LoadString look only in the module
// given. Raw data is read in steps: FindResource yields a record, from which SizeofResource and
// LoadResource take the size and the bytes. Lookups and additions share one registry behind one
// mutex, but the pointers returned are used after it is released, so entries must stay put.
struct DataKey {
  std::wstring type;
  UINT id;
  bool operator<(const DataKey& o) const { return type != o.type ? type < o.type : id < o.id; }
};

struct Module {
  std::wstring name;
  HMODULE handle = nullptr;
  std::map<UINT, DLGTEMPLATEEX> dialogs;
  std::map<UINT, std::wstring> strings;
  std::map<DataKey, std::vector<BYTE>> data;
};

// One found resource; HRSRC points at it. Records are never removed.
struct Found {
  HMODULE module;
  const std::vector<BYTE>* bytes;
};

struct Registry {
  std::recursive_mutex mutex;
  std::deque<Module> modules;  // stable addresses
  std::deque<Found> found;
  HMODULE current = nullptr;
  // The last handle value given out: the program module takes 0x400000, and the first registered
  // module gets 0x410000.
  ULONG_PTR next = 0x400000;
};

// Built on first use and never destroyed, so it works during static construction and at exit. The
// program module is at the front with an empty name; null handles resolve to it.
Registry& Reg() {
  static Registry* r = [] {
    auto* reg = new Registry;
    Module program;
    program.handle = reinterpret_cast<HMODULE>(reg->next);
    reg->modules.push_back(std::move(program));
    reg->current = reg->modules.front().handle;
    return reg;
  }();
  return *r;
}

// The caller must hold the mutex. Null means the program module, not the current one; an unknown
// handle gives null.
Module* ModuleOf(HMODULE h) {
  Registry& r = Reg();
  if (h == nullptr) return &r.modules.front();
  for (Module& m : r.modules) {
    if (m.handle == h) return &m;
  }
  return nullptr;
}

// Integer types become text, 10 giving "#10", so numeric and named types share one map. Letter
// case counts.
std::wstring TypeKey(LPCWSTR type) {
  if (IS_INTRESOURCE(type)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(type));
  return type;
}

// The given module first, then every other.
template <class F>
auto SearchModules(HMODULE first, F&& find) -> decltype(find(std::declval<Module&>())) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  // Here a null handle means the current module. An unknown handle is no failure: the search then
  // covers the modules in order of registration.
  Module* m = ModuleOf(first != nullptr ? first : r.current);
  if (m != nullptr) {
    if (auto p = find(*m)) return p;
  }
  for (Module& other : r.modules) {
    if (&other == m) continue;
    if (auto p = find(other)) return p;
  }
  return nullptr;
}

// Reduces a path to a comparable name: "/opt/libFoo.so.1" gives "foo". The "lib" test runs before
// lowercasing, so "LibFoo.dll" gives "libfoo".
std::wstring StemOf(std::wstring name) {
  auto slash = name.find_last_of(L"/\\");
  if (slash != std::wstring::npos) name = name.substr(slash + 1);
  if (name.rfind(L"lib", 0) == 0) name = name.substr(3);
  auto dot = name.find(L'.');
  if (dot != std::wstring::npos) name = name.substr(0, dot);
  std::transform(name.begin(), name.end(), name.begin(), ::towlower);
  return name;
}

}  // namespace

namespace zt::win {

HMODULE RegisterModule(const std::wstring& name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  std::wstring stem = StemOf(name);
  for (Module& m : r.modules) {
    // Names with the same stem are one module: "Foo.dll" after "libfoo.so" returns the existing
    // handle.
    if (!m.name.empty() && StemOf(m.name) == stem) return m.handle;
  }
  r.next += 0x10000;
  Module m;
  m.name = name;
  m.handle = reinterpret_cast<HMODULE>(r.next);
  r.modules.push_back(std::move(m));
  return r.modules.back().handle;
}

HMODULE GetResourceModule() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.current;
}

void SetResourceModule(HMODULE module) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (module == nullptr) module = r.modules.front().handle;
  r.current = module;
}

void AddDialogTemplate(HMODULE module, UINT id, DLGTEMPLATEEX tmpl) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (Module* m = ModuleOf(module)) m->dialogs[id] = std::move(tmpl);
}

void AddStringResource(HMODULE module, UINT id, std::wstring text) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (Module* m = ModuleOf(module)) m->strings[id] = std::move(text);
}

void AddDataResource(HMODULE module, LPCWSTR type, UINT id, std::vector<BYTE> bytes) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  // Replacing an entry keeps the vector's address, so earlier Found records see the new bytes, but
  // a pointer from LoadResource to the old bytes must no longer be used.
  if (Module* m = ModuleOf(module)) m->data[DataKey{TypeKey(type), id}] = std::move(bytes);
}

const DLGTEMPLATEEX* FindDialogTemplate(HMODULE module, UINT id) {
  return SearchModules(module, [id](Module& m) -> const DLGTEMPLATEEX* {
    auto it = m.dialogs.find(id);
    return it == m.dialogs.end() ? nullptr : &it->second;
  });
}

const std::wstring* FindStringResource(HMODULE module, UINT id) {
  return SearchModules(module, [id](Module& m) -> const std::wstring* {
    auto it = m.strings.find(id);
    return it == m.strings.end() ? nullptr : &it->second;
  });
}

}  // namespace zt::win

HMODULE GetModuleHandle(LPCWSTR name) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (name == nullptr) return r.modules.front().handle;
  std::wstring stem = StemOf(name);
  for (Module& m : r.modules) {
    if (!m.name.empty() && StemOf(m.name) == stem) return m.handle;
  }
  return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::wstring path;
  {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    Module* m = ModuleOf(module);
    if (m == nullptr) return 0;
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    // readlink writes no terminator, so the length comes from its result.
    std::string self = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
    if (m->name.empty()) {
      path = zt::win::detail::Utf8ToWide(self);
    } else {
      // Rebuilt from the stem, not the registered path: "Foo.dll" becomes "libfoo.so" in the
      // program folder.
      path = zt::win::detail::Utf8ToWide(zt::GetProgramFolder()) + L"lib" + StemOf(m->name) + L".so";
    }
  }
  DWORD copied = std::min<DWORD>(static_cast<DWORD>(path.size()), size - 1);
  std::copy_n(path.c_str(), copied, buffer);
  buffer[copied] = 0;
  // Equality counts as truncation because the terminator needs a place: six characters with size 6
  // copy five and return 6.
  if (path.size() >= size) {
    SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
    return size;
  }
  return copied;
}

HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!IS_INTRESOURCE(name) || type == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  Module* m = ModuleOf(module);
  if (m == nullptr) return nullptr;
  auto it = m->data.find(DataKey{TypeKey(type), static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))});
  if (it == m->data.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // Each successful call adds a record, even for a repeated resource; push_back on a deque leaves
  // earlier records, and so earlier HRSRC values, in place.
  r.found.push_back(Found{m->handle, &it->second});
  return reinterpret_cast<HRSRC>(&r.found.back());
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) return 0;
  return static_cast<DWORD>(reinterpret_cast<const Found*>(resource)->bytes->size());
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (resource == nullptr) return nullptr;
  // Points into the registry's own bytes without a copy, so the caller must not free it.
  return const_cast<BYTE*>(reinterpret_cast<const Found*>(resource)->bytes->data());
}

LPVOID LockResource(HGLOBAL resource) { return resource; }

// Nothing was allocated; FALSE is the Win32 result for success here.
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int count) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  Module* m = ModuleOf(instance);
  if (m == nullptr || buffer == nullptr) return 0;
  auto it = m->strings.find(id);
  if (it == m->strings.end()) {
    if (count > 0) buffer[0] = 0;
    return 0;
  }
  const std::wstring& s = it->second;
  // With count 0, buffer is really the address of a pointer, which receives the stored text itself
  // instead of a copy.
  if (count == 0) {
    *reinterpret_cast<LPCWSTR*>(buffer) = s.c_str();
    return static_cast<int>(s.size());
  }
  // One place is kept for the terminator: "Hello" with count 4 gives "Hel" and returns 3.
  int n = std::min(static_cast<int>(s.size()), count - 1);
  std::copy_n(s.c_str(), n, buffer);
  buffer[n] = 0;
  return n;
}
