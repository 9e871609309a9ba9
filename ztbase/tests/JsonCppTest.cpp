/*
 * Checks how CJsonCpp reads members from a parsed rapidjson document and how CJsonStructParser
 * hands a JSON text to a CJsonObj. The getters run directly over a document that the test parses
 * and keeps alive; the parser runs through Probe, whose fields show whether Parsing was called and
 * what it saw. A number getter yields a fixed value for a member that is absent or does not fit
 * its type, so that value alone does not tell a caller which case it met.
 */
#include <gtest/gtest.h>

#include "ztbase/json/JsonCpp.h"

namespace {

// Records what the parser passes in. Nothing resets calls, so counts add up over a test; hasA and
// a are overwritten by each call, while childValue keeps its earlier value if there is no child
// object.
class Probe : public CJsonObj {
 public:
  bool Parsing(CJsonCpp& json) override {
    ++calls;
    hasA = json.IsHas("a");
    a = json.GetString("a");
    if (CJsonCpp* child = json.CreateObj("child")) childValue = child->GetInt("v");
    return result;
  }
  int calls = 0;
  bool hasA = false;
  std::string a;
  int childValue = 0;
  bool result = true;
};

TEST(JsonCppTest, GettersFallBackToFixedValues) {
  rapidjson::Document doc;
  doc.Parse(R"({"big": 3000000000, "half": 2.5, "five": 5, "neg": -7, "t": true, "ts": "true",
               "s": "text", "arr": [1], "obj": {"v": 1}, "dup": 1, "dup": 2, "exp": 1e2,
               "huge": 18446744073709551615})");
  ASSERT_FALSE(doc.HasParseError());
  CJsonCpp json(doc, true);

  // 3000000000 is above the int maximum of 2147483647, so GetInt gives -1 while the wider getters
  // take it. GetDouble gives 0.0 because it does not convert integers.
  EXPECT_EQ(json.GetInt("big"), -1);
  EXPECT_EQ(json.GetUint("big"), 3000000000u);
  EXPECT_EQ(json.GetInt64("big"), 3000000000);
  EXPECT_EQ(json.GetUint64("big"), 3000000000u);
  EXPECT_EQ(json.GetDouble("big"), 0.0);

  EXPECT_EQ(json.GetDouble("half"), 2.5);
  EXPECT_EQ(json.GetInt("half"), -1);
  EXPECT_EQ(json.GetDouble("five"), 0.0);
  // The exponent makes rapidjson store a double although the value is whole.
  EXPECT_EQ(json.GetDouble("exp"), 100.0);
  EXPECT_EQ(json.GetInt("five"), 5);
  EXPECT_EQ(json.GetUint("neg"), 0u);
  EXPECT_EQ(json.GetUint64("neg"), 0u);
  EXPECT_EQ(json.GetInt64("neg"), -7);
  EXPECT_EQ(json.GetInt64("huge"), 0);
  EXPECT_EQ(json.GetUint64("huge"), 18446744073709551615u);

  EXPECT_TRUE(json.GetBool("t"));
  EXPECT_FALSE(json.GetBool("ts"));
  EXPECT_EQ(json.GetString("s"), "text");
  EXPECT_EQ(json.GetString("five"), "");
  EXPECT_EQ(json.GetInt("missing"), -1);
  EXPECT_EQ(json.GetString("missing"), "");

  EXPECT_TRUE(json.IsHas("arr"));
  EXPECT_FALSE(json.IsObj("arr"));
  EXPECT_EQ(json.CreateObj("arr"), nullptr);
  ASSERT_NE(json.CreateObj("obj"), nullptr);
  EXPECT_EQ(json.CreateObj("obj")->GetInt("v"), 1);
  // With a repeated key the first member wins.
  EXPECT_EQ(json.GetInt("dup"), 1);
}

TEST(JsonCppTest, StringStopsAtTheFirstZeroByte) {
  rapidjson::Document doc;
  doc.Parse(R"({"s": "ab\u0000cd"})");
  CJsonCpp json(doc, true);
  EXPECT_EQ(json.GetString("s"), "ab");
}

TEST(JsonStructParserTest, PicksTheMemberOrTheWholeDocument) {
  Probe probe;
  CJsonStructParser byName(&probe, "ThirdLogin");
  EXPECT_FALSE(byName.JsonToStruct(R"({"Other": {"a": "x"}})"));
  EXPECT_EQ(probe.calls, 0);
  EXPECT_FALSE(byName.JsonToStruct(R"({"ThirdLogin": [1]})"));
  EXPECT_EQ(probe.calls, 0);
  EXPECT_TRUE(byName.JsonToStruct(R"({"ThirdLogin": {"a": "x", "child": {"v": 9}}})"));
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.a, "x");
  EXPECT_EQ(probe.childValue, 9);

  CJsonStructParser whole(&probe, "");
  // The root itself reaches Parsing here and need not be an object: an array is accepted, and
  // IsHas finds no member in it.
  EXPECT_TRUE(whole.JsonToStruct("[1, 2]"));
  EXPECT_EQ(probe.calls, 2);
  EXPECT_FALSE(probe.hasA);

  // The result of Parsing becomes the result of JsonToStruct. The trailing comma in the second
  // text fails before Parsing is reached, so calls goes from 2 to 3, not 4.
  probe.result = false;
  EXPECT_FALSE(whole.JsonToStruct(R"({"a": "y"})"));
  EXPECT_FALSE(whole.JsonToStruct(R"({"a": "y",})"));
  EXPECT_EQ(probe.calls, 3);

  CJsonStructParser none(nullptr, "");
  EXPECT_FALSE(none.JsonToStruct("{}"));
  EXPECT_EQ(whole.StructToJson(), "");
}

}  // namespace
