#include "engine/base/ref_ptr.hpp"

#include <gtest/gtest.h>

#include <type_traits>

#include "engine/base/ref.hpp"

namespace {

struct Probe : engine::Ref {
    bool initOk = true;
    bool* destroyed = nullptr;
    ~Probe() override
    {
        if (destroyed) {
            *destroyed = true;
        }
    }
};

using ProbePtr = engine::RefPtr<Probe>;

// A raw pointer comes only from a RefPtr that outlives the expression. From a temporary
// (`Probe* p = makeProbe();`) it would point at an object released at the end of the statement.
static_assert(std::is_convertible_v<ProbePtr&, Probe*>);
static_assert(std::is_convertible_v<const ProbePtr&, Probe*>);
static_assert(!std::is_convertible_v<ProbePtr, Probe*>);
static_assert(!std::is_convertible_v<ProbePtr&&, Probe*>);
static_assert(!std::is_convertible_v<const ProbePtr&&, Probe*>);
static_assert(!std::is_constructible_v<Probe*, ProbePtr>);
static_assert(!std::is_convertible_v<ProbePtr, engine::Ref*>);
template <typename P>
concept HandsOutGet = requires
{
    std::declval<P>().get();
};
static_assert(HandsOutGet<ProbePtr&>);
static_assert(!HandsOutGet<ProbePtr>);
// Sharing an object someone else owns is spelled out; adopting it is only done by adopt().
static_assert(!std::is_convertible_v<Probe*, ProbePtr>);
static_assert(std::is_constructible_v<ProbePtr, Probe*>);

TEST(RefPtr, SharesAndReleasesOwnership)
{
    bool destroyed = false;
    auto a = engine::makeRef<Probe>([&](Probe& p) {
        p.destroyed = &destroyed;
        return true;
    });
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    {
        engine::RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        engine::RefPtr<engine::Ref> base = std::move(b);
        EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a.reset();
    EXPECT_TRUE(destroyed);
}

TEST(RefPtr, FailedInitialisationYieldsNoObjectAndFreesIt)
{
    bool destroyed = false;
    auto p = engine::makeRef<Probe>([&](Probe& probe) {
        probe.destroyed = &destroyed;
        return false;
    });
    EXPECT_FALSE(p);
    EXPECT_TRUE(destroyed);
}

}  // namespace
