/*
 * Checks when ServiceRegistry makes its services and in which order it ends them. The small
 * service types write to a shared log from their destructors, and the tests compare that log with
 * the expected teardown order. The fixture empties the registry before and after each test, so
 * services do not carry over.
 */
#include "engine/base/service_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"

namespace engine {
namespace {

std::vector<std::string> g_log;

// Services that log their end; B uses A while it is made, C uses nothing.
struct A {
    ~A() { g_log.push_back("~A"); }
};
struct B {
    // A is finished before B's constructor returns, which makes A the older of the two and so the
    // later one to go.
    B() { ServiceRegistry::get<A>(); }
    ~B() { g_log.push_back("~B"); }
};
struct C {
    ~C() { g_log.push_back("~C"); }
};
// Reaches itself and an older service from its destructor, and makes a new one there.
struct Reacher {
    ~Reacher()
    {
        // While its destructor runs, the registry must still find the service at the same address.
        g_log.push_back(ServiceRegistry::peek<Reacher>() == this ? "~Reacher sees itself"
                                                                 : "~Reacher lost itself");
        ServiceRegistry::get<C>();
    }
};
struct Counted : Ref {
    bool* destroyed = nullptr;
    // Writes through the pointer unchecked, so whoever makes a Counted must set `destroyed` before
    // it can be released.
    ~Counted() override { *destroyed = true; }
};
struct SelfReaching {
    SelfReaching() { ServiceRegistry::get<SelfReaching>(); }
};

class ServiceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first because services it tears down still write to the log.
        ServiceRegistry::resetForTests();
        g_log.clear();
    }
    void TearDown() override { ServiceRegistry::resetForTests(); }
};

TEST_F(ServiceRegistryTest, MadeOnFirstUseOnceAndTornDownNewestFirst)
{
    EXPECT_EQ(ServiceRegistry::peek<A>(), nullptr);
    C& c = ServiceRegistry::get<C>();
    B& b = ServiceRegistry::get<B>();  // makes A first, so A is older than B
    EXPECT_EQ(&ServiceRegistry::get<C>(), &c);
    EXPECT_EQ(&ServiceRegistry::get<B>(), &b);
    EXPECT_NE(ServiceRegistry::peek<A>(), nullptr);
    EXPECT_EQ(ServiceRegistry::count(), 3);

    ServiceRegistry::destroyAll();
    // Creation order was C, A, B, with A made on B's behalf; this is the exact reverse.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~B", "~A", "~C"}));
    EXPECT_EQ(ServiceRegistry::count(), 0);
    EXPECT_EQ(ServiceRegistry::peek<B>(), nullptr);
}

TEST_F(ServiceRegistryTest, ResettingSomeKeepsTheOthersAndGoesNewestFirstWhateverTheOrderNamed)
{
    ServiceRegistry::get<A>();
    ServiceRegistry::get<C>();
    ServiceRegistry::get<B>();
    // A is named first but B is newer, so B still goes first.
    ServiceRegistry::resetForTests<A, B>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"~B", "~A"}));
    EXPECT_NE(ServiceRegistry::peek<C>(), nullptr);
    EXPECT_EQ(ServiceRegistry::peek<A>(), nullptr);
    // The next use makes a fresh one.
    ServiceRegistry::get<B>();
    EXPECT_NE(ServiceRegistry::peek<A>(), nullptr);
    EXPECT_EQ(ServiceRegistry::count(), 3);
}

TEST_F(ServiceRegistryTest, ATeardownMayReachItselfAndMakeServicesThatAreTornDownToo)
{
    ServiceRegistry::get<Reacher>();
    // C does not exist until ~Reacher() runs, so destroyAll() has to go on until nothing is left,
    // not just through the services it began with.
    ServiceRegistry::destroyAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"~Reacher sees itself", "~C"}));
    EXPECT_EQ(ServiceRegistry::count(), 0);
}

TEST_F(ServiceRegistryTest, ARefServiceIsReleasedSoItsOtherOwnersKeepIt)
{
    bool destroyed = false;
    // The factory hands over a raw pointer, and the registry takes on the reference the new object
    // starts with.
    Counted& counted = ServiceRegistry::get<Counted>([&] {
        auto* made = new Counted();
        made->destroyed = &destroyed;
        return made;
    });
    // Adds a second reference. The reset gives up only the registry's own, which leaves a count of
    // 1 and the object alive.
    RefPtr<Counted> kept(&counted);
    ServiceRegistry::resetForTests<Counted>();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(ServiceRegistryTest, AServiceReachingItselfWhileBeingMadeIsAProgrammerError)
{
    // The death test runs the statement in a child process, so the aborted construction leaves
    // this process's registry untouched. The text must appear in the child's error output.
    EXPECT_DEATH(ServiceRegistry::get<SelfReaching>(), "reached itself");
}

}  // namespace
}  // namespace engine
