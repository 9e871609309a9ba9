#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <map>
#include <mutex>
#include <optional>

#include "ztbase/util/FileUtil.h"
#include "ztwnd/infolayout/LuaCalculatorImp.h"

namespace {

using Value = lua_calculator_imp::Value;

// ---- One bounded Lua run -------------------------------------------------------

// What the protected run reads and leaves behind; its results are applied
// to the variables only after the state is closed.
struct ScriptRun {
  const lua_calculator_imp::Variables* vars;
  const std::string* chunk;  // source text, or a chunk the compiler made here
  const std::vector<std::string>* outputs;
  std::vector<std::optional<double>> results;
  bool completed = false;
};

// Precompiled chunks bypass the compiler's checks: only source text is
// accepted from outside.
bool IsPrecompiled(const std::string& text) { return !text.empty() && text[0] == LUA_SIGNATURE[0]; }

// An allocator that refuses to grow a state past the memory bound; Lua turns
// the refusal into a memory error of the run.
void* BoundedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  size_t& used = *static_cast<size_t*>(ud);
  if (nsize == 0) {
    std::free(ptr);
    used -= osize;
    return nullptr;
  }
  if (nsize > osize && used - osize + nsize > kLuaScriptMemoryLimit) return nullptr;
  void* grown = std::realloc(ptr, nsize);
  if (grown != nullptr) used = used - osize + nsize;
  return grown;
}

// The memory of one run: a new state and its libraries are hundreds of
// small blocks, all gone when the state closes, so they are cut from a
// block of the thread's that the next run takes again. What does not fit
// comes from the heap. The bound counts live bytes as BoundedAlloc does.
class RunMemory {
 public:
  static constexpr size_t kArena = 64u << 10;
  // A run inside a run (a script's callback) keeps to the heap.
  RunMemory() : arena_(InUse() ? nullptr : Arena()) {
    if (arena_ != nullptr) InUse() = true;
  }
  ~RunMemory() {
    if (arena_ != nullptr) InUse() = false;
  }
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;

  static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    return static_cast<RunMemory*>(ud)->Realloc(ptr, osize, nsize);
  }

 private:
  static char* Arena() {
    alignas(16) static thread_local char arena[kArena];
    return arena;
  }
  static bool& InUse() {
    static thread_local bool inUse = false;
    return inUse;
  }
  bool Owns(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return arena_ != nullptr && c >= arena_ && c < arena_ + kArena;
  }
  void* Realloc(void* ptr, size_t osize, size_t nsize) {
    if (ptr == nullptr) osize = 0;
    if (nsize == 0) {
      if (ptr != nullptr && !Owns(ptr)) std::free(ptr);
      used_ -= osize;
      return nullptr;
    }
    if (nsize > osize && used_ - osize + nsize > kLuaScriptMemoryLimit) return nullptr;
    void* moved = nullptr;
    if (ptr != nullptr && !Owns(ptr)) {
      moved = std::realloc(ptr, nsize);
    } else if (ptr != nullptr && nsize <= osize) {
      moved = ptr;  // an arena block shrinks in place
    } else {
      const size_t rounded = (nsize + 15) & ~size_t{15};
      if (arena_ != nullptr && next_ + rounded <= kArena) {
        moved = arena_ + next_;
        next_ += rounded;
      } else {
        moved = std::malloc(nsize);
      }
      if (moved != nullptr && ptr != nullptr) std::memcpy(moved, ptr, osize);
    }
    if (moved != nullptr) used_ = used_ - osize + nsize;
    return moved;
  }

  char* arena_;
  size_t next_ = 0;  // the arena's first free byte
  size_t used_ = 0;  // live bytes
};

// Called once the run has used up its instructions.
void StopRunaway(lua_State* L, lua_Debug*) { luaL_error(L, "instruction limit reached"); }

void OpenSafeLibraries(lua_State* L) {
  static const luaL_Reg kLibraries[] = {
      {"", luaopen_base},
      {LUA_MATHLIBNAME, luaopen_math},
      {LUA_STRLIBNAME, luaopen_string},
      {LUA_TABLIBNAME, luaopen_table},
  };
  for (const luaL_Reg& lib : kLibraries) {
    lua_pushcfunction(L, lib.func);
    lua_pushstring(L, lib.name);
    lua_call(L, 1, 0);
  }
  // Files are out of reach, and so is loading more code: a precompiled
  // chunk can break out of the interpreter's checks.
  for (const char* name : {"dofile", "loadfile", "load", "loadstring"}) {
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
  }
}

void PushValue(lua_State* L, const Value& value) {
  switch (value.index()) {
    case 0: lua_pushnumber(L, static_cast<lua_Number>(std::get<0>(value))); break;
    case 1: lua_pushnumber(L, static_cast<lua_Number>(std::get<1>(value))); break;
    case 2: lua_pushnumber(L, std::get<2>(value)); break;
    default: {
      const std::string& text = std::get<3>(value);
      lua_pushlstring(L, text.data(), text.size());
    }
  }
}

// Everything that touches the state runs here, under lua_cpcall: a memory
// error while the globals are set or read ends the run instead of the
// process.
int RunProtected(lua_State* L) {
  ScriptRun& run = *static_cast<ScriptRun*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  OpenSafeLibraries(L);
  for (const auto& [name, value] : *run.vars) {
    PushValue(L, value);
    lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
  }
  if (luaL_loadbuffer(L, run.chunk->data(), run.chunk->size(), "=script") == 0) {
    run.completed = lua_pcall(L, 0, LUA_MULTRET, 0) == 0;
  }
  lua_settop(L, 0);
  for (size_t i = 0; i < run.outputs->size(); ++i) {
    lua_getfield(L, LUA_GLOBALSINDEX, (*run.outputs)[i].c_str());
    if (lua_type(L, -1) == LUA_TNUMBER) run.results[i] = lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  return 0;
}

// Runs a chunk over the variables and stores the numeric outputs; see
// lua_calculator::RunScript.
bool Execute(lua_calculator_imp::Variables& vars, const std::string& chunk, const std::vector<std::string>& outputs) {
  ScriptRun run{&vars, &chunk, &outputs, std::vector<std::optional<double>>(outputs.size())};
  RunMemory memory;
  lua_State* L = lua_newstate(RunMemory::Alloc, &memory);
  if (L == nullptr) return false;
  lua_sethook(L, StopRunaway, LUA_MASKCOUNT, kLuaScriptInstructionLimit);
  const bool protectedOk = lua_cpcall(L, RunProtected, &run) == 0;
  lua_close(L);
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (run.results[i]) vars[outputs[i]] = *run.results[i];
  }
  return protectedOk && run.completed;
}

// ---- Script cache --------------------------------------------------------------

// A script file as read once per process: its text and, when the text
// compiles, the chunk the compiler made of it, so that later runs skip the
// compiler.
struct CachedScript {
  std::string text;
  std::string chunk;
};

int DumpPiece(lua_State*, const void* p, size_t n, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
  return 0;
}

struct Compilation {
  const std::string* text;
  std::string* chunk;
};

int CompileProtected(lua_State* L) {
  const Compilation& c = *static_cast<Compilation*>(lua_touserdata(L, 1));
  if (luaL_loadbuffer(L, c.text->data(), c.text->size(), "=script") == 0) lua_dump(L, DumpPiece, c.chunk);
  return 0;
}

// The compiled chunk of a source text; empty when the text does not compile
// or is no source text.
std::string Compile(const std::string& text) {
  std::string chunk;
  if (IsPrecompiled(text)) return chunk;
  size_t used = 0;
  lua_State* L = lua_newstate(BoundedAlloc, &used);
  if (L == nullptr) return chunk;
  Compilation c{&text, &chunk};
  if (lua_cpcall(L, CompileProtected, &c) != 0) chunk.clear();
  lua_close(L);
  return chunk;
}

// Scripts by path, read once per process and never refreshed.
class ScriptCache {
 public:
  static std::shared_ptr<const CachedScript> Find(const std::string& path) {
    std::lock_guard<std::mutex> lock(Mutex());
    auto it = Scripts().find(path);
    return it == Scripts().end() ? nullptr : it->second;
  }
  static std::shared_ptr<const CachedScript> Insert(const std::string& path, std::string text) {
    auto script = std::make_shared<CachedScript>();
    script->chunk = Compile(text);
    script->text = std::move(text);
    std::lock_guard<std::mutex> lock(Mutex());
    // A second thread that read the same file first keeps its entry.
    return Scripts().emplace(path, std::move(script)).first->second;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<std::string, std::shared_ptr<const CachedScript>>& Scripts() {
    static std::map<std::string, std::shared_ptr<const CachedScript>> scripts;
    return scripts;
  }
};

// ---- Message fields ------------------------------------------------------------

// The value of a field, or of its element `index` when repeated.
Value FieldValue(const google::protobuf::Message& m, const google::protobuf::FieldDescriptor& f, int index) {
  using google::protobuf::FieldDescriptor;
  const google::protobuf::Reflection& r = *m.GetReflection();
  const bool repeated = f.is_repeated();
  switch (f.type()) {
    case FieldDescriptor::TYPE_DOUBLE: return repeated ? r.GetRepeatedDouble(m, &f, index) : r.GetDouble(m, &f);
    case FieldDescriptor::TYPE_INT64: return repeated ? r.GetRepeatedInt64(m, &f, index) : r.GetInt64(m, &f);
    case FieldDescriptor::TYPE_UINT64: return repeated ? r.GetRepeatedUInt64(m, &f, index) : r.GetUInt64(m, &f);
    case FieldDescriptor::TYPE_STRING: return repeated ? r.GetRepeatedString(m, &f, index) : r.GetString(m, &f);
    default: return std::int64_t{0};
  }
}

}  // namespace

// ---- lua_calculator_imp --------------------------------------------------------

std::shared_ptr<lua_calculator> CreateLuaCalculator() { return std::make_shared<lua_calculator_imp>(); }

std::shared_ptr<lua_calculator> lua_calculator_imp::Clone() const {
  return std::make_shared<lua_calculator_imp>(*this);
}

bool lua_calculator_imp::Has(const std::string& name) const { return m_vars.count(name) != 0; }

void lua_calculator_imp::SetString(const std::string& name, const std::string& value) { m_vars[name] = value; }
void lua_calculator_imp::SetDouble(const std::string& name, double value) { m_vars[name] = value; }
void lua_calculator_imp::SetUInt64(const std::string& name, std::uint64_t value) { m_vars[name] = value; }
void lua_calculator_imp::SetInt64(const std::string& name, std::int64_t value) { m_vars[name] = value; }
void lua_calculator_imp::Remove(const std::string& name) { m_vars.erase(name); }

template <typename T>
bool lua_calculator_imp::Get(const std::string& name, T& out) const {
  auto it = m_vars.find(name);
  if (it == m_vars.end()) return false;
  const T* value = std::get_if<T>(&it->second);
  if (value == nullptr) return false;
  out = *value;
  return true;
}

bool lua_calculator_imp::GetString(const std::string& name, std::string& out) const { return Get(name, out); }
bool lua_calculator_imp::GetDouble(const std::string& name, double& out) const { return Get(name, out); }
bool lua_calculator_imp::GetUInt64(const std::string& name, std::uint64_t& out) const { return Get(name, out); }
bool lua_calculator_imp::GetInt64(const std::string& name, std::int64_t& out) const { return Get(name, out); }

void lua_calculator_imp::SetMessage(const google::protobuf::Message& message) {
  std::vector<const google::protobuf::FieldDescriptor*> fields;
  message.GetReflection()->ListFields(message, &fields);
  for (const google::protobuf::FieldDescriptor* f : fields) {
    int index = 0;
    if (f->is_repeated()) {
      index = message.GetReflection()->FieldSize(message, f) - 1;
      if (index < 0) continue;
    }
    m_vars[f->name()] = FieldValue(message, *f, index);
  }
}

bool lua_calculator_imp::RunFile(std::string path, std::vector<std::string> outputs) {
  std::shared_ptr<const CachedScript> script = ScriptCache::Find(path);
  if (script == nullptr) {
    std::string text;
    if (!zt::ReadWholeFile(path, text)) return false;
    script = ScriptCache::Insert(path, std::move(text));
  }
  if (script->chunk.empty()) return RunScript(script->text, std::move(outputs));
  return Execute(m_vars, script->chunk, outputs);
}

bool lua_calculator_imp::RunScript(const std::string& text, std::vector<std::string> outputs) {
  if (IsPrecompiled(text)) return false;
  return Execute(m_vars, text, outputs);
}

void SetLimitPrices(lua_calculator& calc, double upper, double lower) {
  for (const auto& [name, price] : {std::pair{"UpperLimitPrice", upper}, std::pair{"LowerLimitPrice", lower}}) {
    if (price > 0) {
      calc.SetDouble(name, price);
    } else {
      calc.Remove(name);
    }
  }
}
