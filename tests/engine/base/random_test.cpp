/*
 * Pins down engine::Random in two ways: exact values for fixed seeds, and the rules that hold for
 * any seed, such as inclusive integer bounds, half-open float ranges and even spread. The
 * statistical checks use fixed seeds too, so they give the same result on each run and cannot fail
 * now and then by chance.
 */
#include "engine/base/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Random;

// These numbers are what every seeded run of the game draws; a change here changes every
// recorded run, on every system.
TEST(Random, ASeedGivesTheSameNumbersEverywhere)
{
    Random random(5489u);
    EXPECT_EQ(random.nextWord(), 3499211612u);  // the Mersenne Twister's first word for 5489

    // Seeding starts the sequence over, so nothing below depends on the word drawn above. From
    // here on the order of calls matters: each draw moves the generator on, and an added, removed
    // or reordered one shifts the expected values after it.
    random.seed(20240601u);
    EXPECT_EQ(random.seedValue(), 20240601u);
    std::vector<int> dice;
    for (int i = 0; i < 6; ++i) {
        dice.push_back(random.nextInt(1, 6));
    }
    EXPECT_EQ(dice, (std::vector<int>{4, 3, 4, 1, 6, 3}));
    EXPECT_EQ(random.nextInt(-1000000, 1000000), -892484);
    EXPECT_EQ(random.nextInt(-1000000, 1000000), -370512);
    EXPECT_EQ(random.nextInt(-1000000, 1000000), -868284);
    // The full int range has 2^32 values, a count that no longer fits in 32 bits.
    EXPECT_EQ(random.nextInt(INT_MIN, INT_MAX), 962392235);
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.138750255f);
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.571325362f);
    EXPECT_FLOAT_EQ(random.nextFloat(), 0.206900597f);
    EXPECT_FLOAT_EQ(random.nextFloat(-2.0f, 3.0f), -0.264059067f);
    EXPECT_FLOAT_EQ(random.nextFloat(-2.0f, 3.0f), 1.29628754f);
    EXPECT_FLOAT_EQ(random.nextFloat(-2.0f, 3.0f), 0.69874239f);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.38315534807183327);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.81803757135314348);
    EXPECT_DOUBLE_EQ(random.nextDouble(), 0.69547969479158822);
    std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 8};
    random.shuffle(order);
    EXPECT_EQ(order, (std::vector<int>{5, 4, 1, 8, 3, 7, 2, 6}));
    const std::vector<std::string> letters = {"a", "b", "c", "d"};
    std::string chosen;
    for (int i = 0; i < 6; ++i) {
        chosen += random.choice(letters);
    }
    EXPECT_EQ(chosen, "cddaaa");
}

TEST(Random, ReseedingRepeatsTheSequence)
{
    Random random(77u);
    std::vector<int> first, second;
    for (int i = 0; i < 50; ++i) {
        first.push_back(random.nextInt(0, 99));
    }
    // Reseeding must discard the state left by the 50 draws above, not continue from it.
    random.seed(77u);
    for (int i = 0; i < 50; ++i) {
        second.push_back(random.nextInt(0, 99));
    }
    EXPECT_EQ(first, second);
}

// A range of 2^31 + 1 values: a word at or past 2^31 + 1 would, taken modulo the range, make
// the low half twice as likely, so it is thrown away and the next word decides.
TEST(Random, WordsInTheBiasedTailAreThrownAway)
{
    // The size of the range -1..INT_MAX used below: 2147483647 + 1 + 1 = 2147483649.
    const uint64_t range = (uint64_t(1) << 31) + 1;
    int checked = 0;
    for (uint32_t seed = 1; seed < 200 && checked < 20; ++seed) {
        // A second generator with the same seed foretells the words that Random will draw.
        std::mt19937 words(seed);
        const uint64_t first = words();
        const uint64_t second = words();
        if (first < range || second >= range) {
            continue;  // want a first word in the tail and a second one that is kept
        }
        Random random(seed);
        // The kept word is counted up from the low end: word 0 gives -1 and word 2147483648 gives
        // INT_MAX. The sum is done in 64 bits because the word may not fit in an int.
        EXPECT_EQ(random.nextInt(-1, INT_MAX), int64_t(second) - 1) << "seed " << seed;
        ++checked;
    }
    // About one seed in four has the wanted pair of words, so 199 seeds are plenty. Without this
    // check the test could pass having compared nothing.
    EXPECT_EQ(checked, 20);
}

TEST(Random, RangesHoldTheirEnds)
{
    Random random(3u);
    const struct {
        // {5, 4} is a reversed range, which must give its low end, 5. The last two rows sit at the
        // limits of int, where careless arithmetic would overflow.
        int low, high;
    } ranges[] = {{0, 0}, {0, 1}, {-3, 3}, {5, 4}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 1, INT_MAX}};
    for (const auto& r : ranges) {
        std::vector<int> seen;
        // The widest range here has 7 values, so 200 draws are enough to meet each of them.
        for (int i = 0; i < 200; ++i) {
            const int v = random.nextInt(r.low, r.high);
            EXPECT_GE(v, r.low) << r.low << ".." << r.high;
            EXPECT_LE(v, std::max(r.low, r.high)) << r.low << ".." << r.high;
            seen.push_back(v);
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        // Every value of a small range comes up; an empty range gives its low end.
        const int64_t expected = r.high <= r.low ? 1 : int64_t(r.high) - r.low + 1;
        EXPECT_EQ(int64_t(seen.size()), expected) << r.low << ".." << r.high;
    }
    for (int i = 0; i < 1000; ++i) {
        const float f = random.nextFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        // 1.0000001f is the next float after 1.0f, so 1.0f is the only allowed result. A plain low
        // + f * width would round up to the excluded high end for f above one half.
        const float g = random.nextFloat(1.0f, 1.0000001f);  // two floats apart at most
        EXPECT_GE(g, 1.0f);
        EXPECT_LT(g, 1.0000001f);
        const double d = random.nextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    EXPECT_EQ(random.nextFloat(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(random.nextIndex(1), 0u);
}

TEST(Random, DrawsAreEvenAcrossTheRange)
{
    Random random(11u);
    int counts[3] = {};
    for (int i = 0; i < 30000; ++i) {
        ++counts[random.nextInt(0, 2)];
    }
    for (int count : counts) {
        // The expected spread is about 82, so 400 is a wide margin that still catches a real bias.
        EXPECT_NEAR(count, 10000, 400);
    }
    int heads = 0;
    for (int i = 0; i < 10000; ++i) {
        heads += random.chance(0.25) ? 1 : 0;
    }
    EXPECT_NEAR(heads, 2500, 200);
    // The ends are exact: 0 must not succeed, 1 must not fail.
    EXPECT_FALSE(random.chance(0.0));
    EXPECT_TRUE(random.chance(1.0));
}

TEST(Random, ShuffleKeepsTheElementsAndReachesEveryOrder)
{
    Random random(5u);
    std::vector<std::vector<int>> orders;
    for (int i = 0; i < 600; ++i) {
        std::vector<int> list = {1, 2, 3};
        random.shuffle(list);
        orders.push_back(list);
    }
    // Taken by copy on purpose: sorting the originals would leave a single order for the count
    // below.
    for (auto order : orders) {
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    }
    std::sort(orders.begin(), orders.end());
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    // Three elements have 3! = 6 orders, each expected about 100 times in 600 shuffles.
    EXPECT_EQ(orders.size(), 6u);
    std::vector<int> empty;
    // An empty list has no last index, so a loop counting down from size() - 1 would wrap around.
    random.shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
