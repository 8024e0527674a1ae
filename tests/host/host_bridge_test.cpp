#include "host/bridge/host_bridge.hpp"

#include <gtest/gtest.h>

#include "host/bridge/host_object.hpp"

namespace {

using host::HostBridge;
using host::HostClass;
using host::Value;
using host::ValueList;

constexpr const char* kClass = "jp/example/test/EchoHelper";

struct Call {
    std::string method;
    ValueList args;
};

// A host class that records each call and answers with fixed results.
class RecordingHost : public HostClass {
public:
    explicit RecordingHost(std::vector<Call>* calls) : m_calls(calls)
    {
        define("post", "(Ljava/lang/String;D)V", Value());
        define("name", "()Ljava/lang/String;", Value("host name"));
        define("count", "()I", Value(int32_t{42}));
        define("ready", "()Z", Value(true));
        define("ratio", "()D", Value(0.25));
        // Answers with a value of the wrong kind for its declared result.
        define("broken", "()I", Value("not a number"));
        define("wide", "()J", Value(int32_t{9}));
    }

    void define(const std::string& name, const std::string& signature, Value answer)
    {
        defineMethod(name, signature, [this, name, answer](const ValueList& args) {
            m_calls->push_back({name, args});
            return answer;
        });
    }

private:
    std::vector<Call>* m_calls;
};

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { HostBridge::resetForTests(); }
    void TearDown() override { HostBridge::resetForTests(); }

    void registerRecorder()
    {
        HostBridge::registerHostClass(kClass, std::make_unique<RecordingHost>(&calls));
    }

    std::vector<Call> calls;
};

TEST_F(HostBridgeTest, DispatchesByClassMethodAndSignature)
{
    registerRecorder();
    HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {"today_jump", 12.0});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "post");
    EXPECT_EQ(calls[0].args, (ValueList{"today_jump", 12.0}));

    // The same name with another signature, another name or another class reaches nothing.
    calls.clear();
    HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;I)V", {"today_jump", int32_t{12}});
    HostBridge::callVoid(kClass, "Post", "(Ljava/lang/String;D)V", {"today_jump", 12.0});
    HostBridge::callVoid("jp/example/test/Other", "post", "(Ljava/lang/String;D)V",
                         {"today_jump", 12.0});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(HostBridge::hasMethod(kClass, "post", "(Ljava/lang/String;D)V"));
    EXPECT_FALSE(HostBridge::hasMethod(kClass, "post", "(Ljava/lang/String;I)V"));
}

TEST_F(HostBridgeTest, ArgumentsReachTheHostAsTheirDeclaredTypes)
{
    registerRecorder();
    // An int passed where the signature says double arrives as a double.
    HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {"id", int32_t{3}});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[1].kind(), Value::Kind::Double);
    EXPECT_DOUBLE_EQ(calls[0].args[1].asDouble(), 3.0);
}

TEST_F(HostBridgeTest, ResultsAreReadAsTheDeclaredType)
{
    registerRecorder();
    EXPECT_EQ(HostBridge::callString(kClass, "name", "()Ljava/lang/String;"), "host name");
    EXPECT_EQ(HostBridge::callInt(kClass, "count", "()I"), 42);
    EXPECT_TRUE(HostBridge::callBool(kClass, "ready", "()Z"));
    EXPECT_DOUBLE_EQ(HostBridge::callDouble(kClass, "ratio", "()D"), 0.25);
    // A host answer of the wrong kind reaches the game as the empty value of the declared type.
    EXPECT_EQ(HostBridge::call(kClass, "broken", "()I"), Value(int32_t{0}));
    EXPECT_EQ(HostBridge::call(kClass, "wide", "()J"), Value(int64_t{9}));
}

// Every kind of call, with no host at all and with a host that lacks the method: nothing runs
// and each result reads empty or zero.
TEST_F(HostBridgeTest, MissingClassOrMethodDoesNothingAndGivesEmptyResults)
{
    for (const bool withHost : {false, true}) {
        HostBridge::resetForTests();
        calls.clear();
        if (withHost) {
            registerRecorder();
        }
        const std::string method = withHost ? "absent" : "name";
        EXPECT_EQ(HostBridge::callString(kClass, method, "()Ljava/lang/String;"), "") << withHost;
        EXPECT_EQ(HostBridge::callInt(kClass, method, "()I"), 0) << withHost;
        EXPECT_FALSE(HostBridge::callBool(kClass, method, "()Z")) << withHost;
        EXPECT_EQ(HostBridge::callDouble(kClass, method, "()D"), 0.0) << withHost;
        EXPECT_EQ(HostBridge::call(kClass, method, "()Ljava/util/UUID;"), Value::null())
            << withHost;
        EXPECT_EQ(HostBridge::call(kClass, method, "(Ljava/lang/String;D)V", {"x", 1.0}), Value())
            << withHost;
        EXPECT_TRUE(calls.empty()) << withHost;
    }
}

TEST_F(HostBridgeTest, RegisteringAgainReplacesAndUnregisteringRemoves)
{
    registerRecorder();
    std::vector<Call> second;
    HostBridge::registerHostClass(kClass, std::make_unique<RecordingHost>(&second));
    HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {"a", 1.0});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(second.size(), 1u);

    EXPECT_TRUE(HostBridge::unregisterHostClass(kClass));
    EXPECT_FALSE(HostBridge::unregisterHostClass(kClass));
    HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {"a", 1.0});
    EXPECT_EQ(second.size(), 1u);
}

TEST_F(HostBridgeTest, AHostClassMayRemoveItselfWhileAnswering)
{
    auto hostClass = std::make_unique<HostClass>();
    int runs = 0;
    hostClass->defineMethod("quit", "()I", [&runs](const ValueList&) {
        HostBridge::unregisterHostClass(kClass);
        ++runs;
        return Value(int32_t{5});
    });
    HostBridge::registerHostClass(kClass, std::move(hostClass));
    EXPECT_EQ(HostBridge::callInt(kClass, "quit", "()I"), 5);
    EXPECT_EQ(HostBridge::callInt(kClass, "quit", "()I"), 0);
    EXPECT_EQ(runs, 1);
}

// A host object answers instance methods; the game calls them through the bridge.
class Counter : public host::HostObject {
public:
    std::string classPath() const override { return "jp/example/Counter"; }
    std::optional<Value> callMethod(const std::string& name, const std::string& signature,
                                    const ValueList& args) override
    {
        if (name == "add" && signature == "(I)I") {
            total += args[0].asInt();
            return Value(total);
        }
        return std::nullopt;
    }
    int32_t total = 0;
};

TEST_F(HostBridgeTest, InstanceMethodsOfHostObjects)
{
    auto counter = std::make_shared<Counter>();
    const Value object{std::shared_ptr<host::HostObject>(counter)};
    EXPECT_EQ(HostBridge::callMethod(object, "add", "(I)I", {int32_t{2}}), Value(int32_t{2}));
    EXPECT_EQ(HostBridge::callMethod(object, "add", "(I)I", {int32_t{3}}), Value(int32_t{5}));
    // Another signature, a Null reference or a value that is no object: the empty result.
    EXPECT_EQ(HostBridge::callMethod(object, "add", "(J)J", {int64_t{3}}), Value(int64_t{0}));
    EXPECT_EQ(HostBridge::callMethod(Value::null(), "add", "(I)I", {int32_t{1}}),
              Value(int32_t{0}));
    EXPECT_EQ(HostBridge::callMethod(Value("x"), "toString", "()Ljava/lang/String;"),
              Value::null());
    EXPECT_EQ(counter->total, 5);
}

TEST(RecordObject, FieldsAreFoundByNameAndType)
{
    host::RecordObject item("jp/example/Item");
    item.setField("itemId", "Ljava/lang/String;", Value("pack_1"));
    item.setField("price", "D", Value(int32_t{120}));
    EXPECT_EQ(item.getField("itemId", "Ljava/lang/String;"), Value("pack_1"));
    EXPECT_EQ(item.getField("price", "D"), Value(120.0));
    EXPECT_FALSE(item.getField("price", "I").has_value());
    EXPECT_FALSE(item.getField("title", "Ljava/lang/String;").has_value());
}

// --- callbacks from the host into the game -------------------------------------------------

int g_nextCalls = 0;
std::string g_document;

void onNext()
{
    ++g_nextCalls;
}

void onDocument(const std::string& document)
{
    g_document = document;
}

std::string onGetId()
{
    return "id-from-game";
}

int32_t onAdd(int32_t a, int64_t b, bool negate, double scale)
{
    const double sum = (static_cast<double>(a) + static_cast<double>(b)) * scale;
    return static_cast<int32_t>(negate ? -sum : sum);
}

size_t g_listSize = 0;
void onList(const std::vector<std::string>& ids, const std::vector<uint8_t>& bytes)
{
    g_listSize = ids.size() + bytes.size();
}

class HostBridgeNativeTest : public HostBridgeTest {
protected:
    void SetUp() override
    {
        HostBridgeTest::SetUp();
        g_nextCalls = 0;
        g_document.clear();
        g_listSize = 0;
    }
};

TEST(HostBridgeNames, ExportedNamesFollowTheClassPath)
{
    const struct {
        const char* classPath;
        const char* method;
        const char* exported;
    } cases[] = {
        {"jp/varenko/plexo/lobi/LobiHelper", "postNextRanking",
         "Java_jp_varenko_plexo_lobi_LobiHelper_postNextRanking"},
        {"com/tolvo/plimbo/runner/jni/analytics/AnalyticsHelper", "getMetapsId",
         "Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getMetapsId"},
        {"jp/varenko/plexo/PratformUtils", "pauseBGM",
         "Java_jp_varenko_plexo_PratformUtils_pauseBGM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostBridge::exportedName(c.classPath, c.method), c.exported);
    }
}

TEST_F(HostBridgeNativeTest, SignaturesFollowFromThePlainFunctions)
{
    const struct {
        host::NativeMethod method;
        const char* signature;
    } cases[] = {
        {host::adaptNative(&onNext), "()V"},
        {host::adaptNative(&onDocument), "(Ljava/lang/String;)V"},
        {host::adaptNative(&onGetId), "()Ljava/lang/String;"},
        {host::adaptNative(&onAdd), "(IJZD)I"},
        {host::adaptNative(&onList), "([Ljava/lang/String;[B)V"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.method.signature, c.signature);
    }
}

TEST_F(HostBridgeNativeTest, TheHostInvokesRegisteredCallbacks)
{
    const std::string cls = "jp/varenko/plexo/lobi/LobiHelper";
    HostBridge::registerNative("Java_jp_varenko_plexo_lobi_LobiHelper_postNextRanking", &onNext);
    HostBridge::registerNative("Java_jp_varenko_plexo_lobi_LobiHelper_setTodayRankingJson",
                               &onDocument);
    HostBridge::registerNative("Java_jp_varenko_plexo_lobi_LobiHelper_getId", &onGetId);
    HostBridge::registerNative("Java_jp_varenko_plexo_lobi_LobiHelper_add", &onAdd);
    HostBridge::registerNative("Java_jp_varenko_plexo_lobi_LobiHelper_list", &onList);

    EXPECT_EQ(HostBridge::invokeNative(cls, "postNextRanking", "()V"), Value());
    EXPECT_EQ(g_nextCalls, 1);
    HostBridge::invokeNative(cls, "setTodayRankingJson", "(Ljava/lang/String;)V", {"{}"});
    EXPECT_EQ(g_document, "{}");
    // A null text reaches the plain function as "".
    g_document = "before";
    HostBridge::invokeNative(cls, "setTodayRankingJson", "(Ljava/lang/String;)V", {Value::null()});
    EXPECT_EQ(g_document, "");
    EXPECT_EQ(HostBridge::invokeNative(cls, "getId", "()Ljava/lang/String;"),
              Value("id-from-game"));
    EXPECT_EQ(HostBridge::invokeNative(cls, "add", "(IJZD)I", {int32_t{2}, int32_t{3}, true, 2.0}),
              Value(int32_t{-10}));
    HostBridge::invokeNative(cls, "list", "([Ljava/lang/String;[B)V",
                             {Value::stringArray({"a", "b"}), std::vector<uint8_t>{1, 2, 3}});
    EXPECT_EQ(g_listSize, 5u);
    // A null array reaches the function as an empty one.
    HostBridge::invokeNative(cls, "list", "([Ljava/lang/String;[B)V",
                             {Value::null(), Value::null()});
    EXPECT_EQ(g_listSize, 0u);
}

TEST_F(HostBridgeNativeTest, UnknownCallbacksOrOtherSignaturesRunNothing)
{
    const std::string cls = "jp/varenko/plexo/lobi/LobiHelper";
    EXPECT_FALSE(HostBridge::invokeNative(cls, "postNextRanking", "()V").has_value());
    HostBridge::registerNative(HostBridge::exportedName(cls, "postNextRanking"), &onNext);
    EXPECT_FALSE(HostBridge::invokeNative(cls, "postNextRanking", "()I").has_value());
    EXPECT_FALSE(HostBridge::invokeNative("jp/varenko/plexo/lobi/Other", "postNextRanking", "()V")
                     .has_value());
    EXPECT_EQ(g_nextCalls, 0);
    EXPECT_TRUE(HostBridge::unregisterNative(HostBridge::exportedName(cls, "postNextRanking")));
    EXPECT_FALSE(HostBridge::invokeNative(cls, "postNextRanking", "()V").has_value());
    EXPECT_EQ(g_nextCalls, 0);
}

TEST_F(HostBridgeNativeTest, RegisteringByClassMethodAndSignatureGivesTheExportedName)
{
    HostBridge::registerNativeMethod("jp/varenko/plexo/share/ShareHelper", "onClickShareApp", "()V",
                                     &onNext);
    EXPECT_TRUE(HostBridge::hasNative("Java_jp_varenko_plexo_share_ShareHelper_onClickShareApp"));
    HostBridge::invokeNative("jp/varenko/plexo/share/ShareHelper", "onClickShareApp", "()V");
    EXPECT_EQ(g_nextCalls, 1);
}

// A host that answers inside the call: the callback runs within it and may call the host back.
TEST_F(HostBridgeNativeTest, CallbacksMayCallTheHostAgainWithinOneCall)
{
    auto hostClass = std::make_unique<HostClass>();
    int depth = 0;
    hostClass->defineMethod("ping", "(I)V", [&depth](const ValueList& args) {
        ++depth;
        HostBridge::invokeNative(kClass, "pong", "(I)V", {args[0]});
        return Value();
    });
    HostBridge::registerHostClass(kClass, std::move(hostClass));
    HostBridge::registerNative(HostBridge::exportedName(kClass, "pong"),
                               host::NativeMethod{"(I)V", [](const ValueList& args) {
                                                      if (args[0].asInt() > 0) {
                                                          HostBridge::callVoid(
                                                              kClass, "ping", "(I)V",
                                                              {int32_t{args[0].asInt() - 1}});
                                                      }
                                                      return Value();
                                                  }});
    HostBridge::callVoid(kClass, "ping", "(I)V", {int32_t{3}});
    EXPECT_EQ(depth, 4);
}

TEST(HostBridgeDeathTest, ArgumentsThatDoNotFitTheSignatureAreAProgrammerError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {"only one"}),
                 "do not fit");
    EXPECT_DEATH(HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D)V", {1.0, "x"}),
                 "do not fit");
    EXPECT_DEATH(HostBridge::callVoid(kClass, "post", "(Ljava/lang/String;D", {"x", 1.0}),
                 "malformed");
}

}  // namespace
