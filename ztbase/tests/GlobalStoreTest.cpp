/*
 * Checks the key-value store ZtGlobal, which keeps texts, integers, doubles and booleans apart,
 * and its file global.json. Entries go in through Set with a flag for persistence, Save writes the
 * flagged ones, and LoadGlobalFile sorts the members back by their JSON type. Most tests use a
 * store of their own, so a reload into a second one proves that a value came from the file. The
 * last test uses the shared instance from several threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/testing/TestSupport.h"
#include "ztbase/global/ZtGlobal.h"

namespace {

TEST(GlobalStoreTest, AbsentKeysGiveEmptyValuesAndLeaveTheOutArgument) {
  ZtGlobal store;
  EXPECT_EQ(store.GetStr("none"), "");
  EXPECT_EQ(store.GetInt("none"), 0);
  EXPECT_EQ(store.GetDouble("none"), 0.0);
  // The out argument starts as the opposite of what a careless write would leave. GetBool tells a
  // stored false from an absent key by its return value; the other getters give an empty or zero
  // value for an absent key.
  bool out = true;
  EXPECT_FALSE(store.GetBool("none", out));
  EXPECT_TRUE(out);
  store.Set("flag", false, false);
  EXPECT_TRUE(store.GetBool("flag", out));
  EXPECT_FALSE(out);
}

TEST(GlobalStoreTest, EachValueTypeHasAMapOfItsOwn) {
  ZtGlobal store;
  store.Set("k", std::string("1"), false);
  store.Set("k", 1, false);
  store.Set("k", 2.5, false);
  // A literal converts to bool more readily than to std::string under the overload rules, so Set
  // needs to take const char* itself or this text would land among the booleans.
  store.Set("k", "literal", false);  // a text, not a boolean
  bool b = false;
  EXPECT_FALSE(store.GetBool("k", b));
  EXPECT_EQ(store.GetStr("k"), "literal");
  EXPECT_EQ(store.GetInt("k"), 1);
  EXPECT_EQ(store.GetDouble("k"), 2.5);
  // Keys are exact bytes.
  EXPECT_EQ(store.GetStr("K"), "");
}

TEST(GlobalStoreTest, SaveWritesThePersistentEntriesInKindAndKeyOrder) {
  zt_test::ProgramFolder prog;
  ZtGlobal store;
  store.Set("UserInfomxtusername", "trader01", true);
  store.Set("QuoteCurObjID", "Au(T+D).SGE", true);
  store.Set("bExitToMin", true, true);
  store.Set("IsUrlOnLineEnviroment", true, true);
  store.Set("QuoteCurObj", "Au(T+D)", false);  // not persistent
  store.Set("TradeisLogin", true, false);
  // Secrets stay in memory whatever their flag.
  store.Set("UserInfomxtpasswad", "secret", true);
  store.Set("UserInfotoken", "T0K", true);
  store.Set("UserInfocascookie", "CAS", true);
  EXPECT_TRUE(store.Save());
  // Texts come before booleans whatever the order of the Set calls. Within a kind the keys sort by
  // byte, so "IsUrlOnLineEnviroment" precedes "bExitToMin" because capitals come before small
  // letters.
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("global.json")),
            "{\r\n"
            "    \"QuoteCurObjID\": \"Au(T+D).SGE\",\r\n"
            "    \"UserInfomxtusername\": \"trader01\",\r\n"
            "    \"IsUrlOnLineEnviroment\": true,\r\n"
            "    \"bExitToMin\": true\r\n"
            "}");
  EXPECT_EQ(store.GetStr("UserInfomxtpasswad"), "secret");
}

TEST(GlobalStoreTest, SaveAndReloadKeepTextAndIntegerOfOneKeyApart) {
  zt_test::ProgramFolder prog;
  ZtGlobal store;
  store.Set("k", std::string("1"), true);
  store.Set("k", 1, true);
  store.Set("r", 7.0, true);
  store.Set("inf", std::numeric_limits<double>::infinity(), true);  // JSON cannot hold it
  store.Save();
  // The name "k" appears twice, once for each kind. The double 7.0 is written with its point,
  // since a plain 7 would be loaded as an integer and GetDouble would no longer find it.
  EXPECT_EQ(zt_test::ReadFile(prog.Cfg("global.json")),
            "{\r\n    \"k\": \"1\",\r\n    \"k\": 1,\r\n    \"r\": 7.0\r\n}");
  ZtGlobal loaded;
  loaded.LoadGlobalFile();
  EXPECT_EQ(loaded.GetStr("k"), "1");
  EXPECT_EQ(loaded.GetInt("k"), 1);
  EXPECT_EQ(loaded.GetDouble("r"), 7.0);
}

TEST(GlobalStoreTest, LoadSortsMembersByJsonTypeAndKeepsValuesAlreadySet) {
  zt_test::ProgramFolder prog;
  zt_test::WriteFile(prog.Cfg("global.json"),
                     R"({"i": 7, "r1": 7.5, "r2": 7.0, "e": 1e2, "big": 4294967295, "neg": -4294967297,
                         "s": "text", "b": true, "n": null, "o": {"x": 1}, "a": [1],
                         "dup": 1, "dup": 2, "kept": "file"})");
  ZtGlobal store;
  // This has to be set before loading: the file also has "kept", and the value in memory must win.
  store.Set("kept", "memory", false);
  store.LoadGlobalFile();
  EXPECT_EQ(store.GetInt("i"), 7);
  EXPECT_EQ(store.GetDouble("i"), 0.0);
  EXPECT_EQ(store.GetDouble("r1"), 7.5);
  EXPECT_EQ(store.GetDouble("r2"), 7.0);
  EXPECT_EQ(store.GetInt("r2"), 0);
  EXPECT_EQ(store.GetDouble("e"), 100.0);
  // 4294967295 is 0xFFFFFFFF, and its 32 bits read as a signed integer give -1.
  EXPECT_EQ(store.GetInt("big"), -1);
  EXPECT_EQ(store.GetInt("neg"), -1);  // the low 32 bits of -4294967297
  EXPECT_EQ(store.GetStr("s"), "text");
  bool b = false;
  EXPECT_TRUE(store.GetBool("b", b));
  EXPECT_TRUE(b);
  EXPECT_EQ(store.GetStr("n"), "");
  EXPECT_EQ(store.GetStr("o"), "");
  EXPECT_EQ(store.GetInt("a"), 0);
  // Of two members with the same name and type, the first one stands.
  EXPECT_EQ(store.GetInt("dup"), 1);
  EXPECT_EQ(store.GetStr("kept"), "memory");

  // Loaded entries are persistent; one set again without the flag drops out.
  store.Set("s", "text", false);
  store.Save();
  // "kept" was set without the flag, and meeting the same name in the file did not make it
  // persistent, so it is missing from the saved file just like "s".
  ZtGlobal reread;
  reread.LoadGlobalFile();
  EXPECT_EQ(reread.GetStr("s"), "");
  EXPECT_EQ(reread.GetStr("kept"), "");
  EXPECT_EQ(reread.GetInt("i"), 7);
}

TEST(GlobalStoreTest, FilesThatAreNotAnObjectLoadNothing) {
  zt_test::ProgramFolder prog;
  // The array and the object with a trailing comma both contain "a": 1, so a reader that accepted
  // them would give 1 here. A new store in each round keeps results from carrying over.
  for (const char* bytes : {"[{\"a\": 1}]", "\"a\"", "{\"a\": 1,}", ""}) {
    zt_test::WriteFile(prog.Cfg("global.json"), bytes);
    ZtGlobal store;
    store.LoadGlobalFile();
    EXPECT_EQ(store.GetInt("a"), 0) << bytes;
  }
}

TEST(GlobalStoreTest, InstanceIsSharedAndSafeUnderConcurrentUse) {
  ZtGlobal* first = ZtGlobal::GetInstance();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while threads run. Each thread
    // writes a key of its own, so it must read back exactly what it just set even though all of
    // them change the same store.
    threads.emplace_back([t] {
      ZtGlobal* store = ZtGlobal::GetInstance();
      std::string key = "k" + std::to_string(t);
      for (int i = 0; i < 2000; ++i) {
        store->Set(key, i, false);
        EXPECT_EQ(store->GetInt(key), i);
        // Reads a key that no thread here sets while the others are writing; the result does not
        // matter.
        store->GetStr("shared");
      }
    });
  }
  // All threads must be joined before the final read, which expects the last value written by
  // thread 3.
  for (auto& th : threads) th.join();
  EXPECT_EQ(ZtGlobal::GetInstance(), first);
  EXPECT_EQ(first->GetInt("k3"), 1999);
}

}  // namespace
