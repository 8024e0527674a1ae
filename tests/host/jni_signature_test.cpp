#include "host/bridge/jni_signature.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "host/bridge/host_object.hpp"

namespace {

using host::JniSignature;
using host::JniType;
using host::Value;

TEST(JniSignature, ParsesTheSignaturesTheGameUses)
{
    const struct {
        const char* text;
        std::vector<std::string> arguments;
        const char* result;
    } cases[] = {
        {"()V", {}, "V"},
        {"(Ljava/lang/String;D)V", {"Ljava/lang/String;", "D"}, "V"},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
         {"Ljava/lang/String;", "Ljava/lang/String;", "Ljava/lang/String;", "I"},
         "V"},
        {"(Ljava/lang/String;II)V", {"Ljava/lang/String;", "I", "I"}, "V"},
        {"()Ljava/lang/String;", {}, "Ljava/lang/String;"},
        {"()Ljava/util/UUID;", {}, "Ljava/util/UUID;"},
        {"([Ljava/lang/String;)V", {"[Ljava/lang/String;"}, "V"},
        {"(ZBCSIJFD[B)Z", {"Z", "B", "C", "S", "I", "J", "F", "D", "[B"}, "Z"},
        {"([[I)[J", {"[[I"}, "[J"},
        {"(Ljp/quobe/billing/plexo/BillingHelper$ConsumableItemInfo;)V",
         {"Ljp/quobe/billing/plexo/BillingHelper$ConsumableItemInfo;"},
         "V"},
    };
    for (const auto& c : cases) {
        const auto sig = JniSignature::parse(c.text);
        ASSERT_TRUE(sig.has_value()) << c.text;
        std::vector<std::string> arguments;
        for (const auto& a : sig->arguments) {
            arguments.push_back(a.descriptor);
        }
        EXPECT_EQ(arguments, c.arguments) << c.text;
        EXPECT_EQ(sig->result.descriptor, c.result) << c.text;
    }
}

TEST(JniSignature, RefusesMalformedText)
{
    for (const char* text :
         {"", "V", "()", "(", ")V", "(V)V", "(I", "(I)", "(Q)V", "()VV", "(Ljava/lang/String)V",
          "(L;)V", "([)V", "()[V", "(I)V ", " ()V", "(Ljava(x;)V", "(Ljava.lang.String;)V"}) {
        EXPECT_FALSE(JniSignature::parse(text).has_value()) << '"' << text << '"';
    }
    // The runtime's limit of array dimensions bounds a hostile text too.
    EXPECT_TRUE(JniSignature::parse("(" + std::string(255, '[') + "I)V").has_value());
    EXPECT_FALSE(JniSignature::parse("(" + std::string(256, '[') + "I)V").has_value());
    EXPECT_FALSE(JniSignature::parse("(" + std::string(100000, '[')).has_value());
}

TEST(JniType, AcceptsOnlyValuesOfItsKind)
{
    auto object = std::make_shared<host::RecordObject>("a/B");
    const struct {
        const char* type;
        Value value;
        bool accepted;
    } cases[] = {
        {"Z", Value(true), true},
        {"Z", Value(int32_t{1}), false},
        {"I", Value(int32_t{3}), true},
        {"I", Value(int64_t{3}), false},
        {"I", Value(3.0), false},
        {"J", Value(int32_t{3}), true},
        {"D", Value(int32_t{3}), true},
        {"D", Value(2.5f), true},
        {"D", Value(true), false},
        {"Ljava/lang/String;", Value("x"), true},
        {"Ljava/lang/String;", Value::null(), true},
        {"Ljava/lang/String;", Value(int32_t{1}), false},
        {"Ljava/lang/String;", Value(object), false},
        {"La/B;", Value(object), true},
        {"La/B;", Value("x"), false},
        {"[B", Value(std::vector<uint8_t>{1, 2}), true},
        {"[B", Value::stringArray({"x"}), false},
        {"[Ljava/lang/String;", Value::stringArray({"a", "b"}), true},
        {"[Ljava/lang/String;", Value(std::vector<Value>{Value("a"), Value(int32_t{1})}), false},
        {"[Ljava/lang/String;", Value::null(), true},
        {"V", Value(), true},
        {"V", Value::null(), false},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        const auto type = host::parseJniType(c.type, pos);
        ASSERT_TRUE(type.has_value()) << c.type;
        EXPECT_EQ(type->accepts(c.value), c.accepted) << c.type << " / " << c.value.describe();
    }
}

TEST(JniType, NormalisesNumbersAndGivesEmptyValues)
{
    const struct {
        const char* type;
        Value in;
        Value out;
    } cases[] = {
        {"D", Value(int32_t{7}), Value(7.0)},
        {"J", Value(int32_t{-7}), Value(int64_t{-7})},
        {"F", Value(0.5), Value(0.5f)},
        // Values that do not fit read as the type's empty value.
        {"I", Value("7"), Value(int32_t{0})},
        {"Z", Value(int32_t{1}), Value(false)},
        {"Ljava/lang/String;", Value(1.0), Value::null()},
        {"[Ljava/lang/String;", Value("a"), Value::null()},
        {"V", Value("x"), Value()},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        const auto type = host::parseJniType(c.type, pos);
        ASSERT_TRUE(type.has_value()) << c.type;
        EXPECT_EQ(type->normalise(c.in), c.out)
            << c.type << ": " << type->normalise(c.in).describe();
    }
}

TEST(Value, ReadersGiveEmptyResultsForOtherKinds)
{
    const Value text("abc");
    EXPECT_EQ(text.asInt(), 0);
    EXPECT_FALSE(text.asBool());
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_EQ(text.asObject(), nullptr);
    EXPECT_EQ(Value::null().asString(), "");
    EXPECT_EQ(Value(static_cast<const char*>(nullptr)).kind(), Value::Kind::Null);
    // Doubles that do not fit an int read 0 instead of overflowing.
    EXPECT_EQ(Value(3.9).asInt(), 3);
    EXPECT_EQ(Value(-3.9).asInt(), -3);
    EXPECT_EQ(Value(1e12).asInt(), 0);
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asLong(), 0);
    EXPECT_EQ(Value(int64_t{1} << 40).asInt(), 0);
    EXPECT_EQ(Value::stringArray({"a", "b"}).asStringArray(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
