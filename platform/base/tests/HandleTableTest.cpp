// The lifetime rule of the handle tables: a deleted handle stops resolving
// at once on every thread, while an object found before lives on until its
// finder lets go, and is freed outside the table's lock.
#include "platform/base/HandleTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct HTHING__;
using HTHING = HTHING__*;

struct Thing;
using Table = zt::HandleTable<HTHING, Thing>;

struct Thing {
  Thing(Table* table, HTHING* self, bool* freed) : table(table), self(self), freed(freed) {}
  // Looks itself up while it is freed: under the table's lock this would
  // never return.
  ~Thing() {
    EXPECT_EQ(table->Find(*self), nullptr);
    *freed = true;
  }
  Table* table;
  HTHING* self;
  bool* freed;
};

TEST(HandleTableTest, AnObjectDeletedOnAnotherThreadLivesUntilItsFinderLetsGo) {
  Table table(0x700000);
  bool freed = false;
  HTHING handle = nullptr;
  handle = table.Add(std::make_shared<Thing>(&table, &handle, &freed));
  ASSERT_NE(handle, nullptr);

  std::shared_ptr<Thing> held = table.Find(handle);
  ASSERT_NE(held, nullptr);
  std::thread deleter([&] { EXPECT_NE(table.Remove(handle), nullptr); });
  deleter.join();
  EXPECT_EQ(table.Find(handle), nullptr);
  EXPECT_EQ(table.Remove(handle), nullptr);
  EXPECT_FALSE(freed) << "freed while still held";
  EXPECT_EQ(held->self, &handle);
  held.reset();
  EXPECT_TRUE(freed);
}

TEST(HandleTableTest, HandlesAreNeverReusedAndNullsAreRefused) {
  Table table(0x700000);
  bool freed = false;
  HTHING first = nullptr;
  first = table.Add(std::make_shared<Thing>(&table, &first, &freed));
  table.Remove(first);
  EXPECT_TRUE(freed);
  bool freedToo = false;
  HTHING second = nullptr;
  second = table.Add(std::make_shared<Thing>(&table, &second, &freedToo));
  EXPECT_NE(second, first);
  EXPECT_EQ(table.Add(nullptr), nullptr);
  EXPECT_EQ(table.Find(nullptr), nullptr);
  EXPECT_EQ(table.Remove(nullptr), nullptr);
  table.Remove(second);
}

}  // namespace
