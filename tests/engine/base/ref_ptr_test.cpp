#include "engine/base/ref_ptr.hpp"

#include <gtest/gtest.h>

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
        EXPECT_FALSE(b);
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
