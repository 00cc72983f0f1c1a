// The run's feed: with no input handed over a run ends exactly as it does without the
// feed, and an input handed over is taken between two instructions and recorded so
// that the history replays the same run.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "sim/History.h"
#include "sim/RunFeed.h"
#include "sim/RunLoop.h"

namespace {

using machine::Machine;

// A random image with few halts, run from a random state.
Machine RandomMachine(std::mt19937& rng) {
    Machine m;
    for (auto& byte : m.CodeMemory) {
        const uint32_t pick = rng() % 100;
        byte = pick == 0 ? static_cast<uint8_t>(0xF0 + rng() % 16)
                         : static_cast<uint8_t>(rng() % (pick < 20 ? 0x10 : 0xF0));
    }
    for (auto& r : m.Regs)
        r = static_cast<uint16_t>(rng() % 4 ? rng() % 5000 : rng());
    m.Regs[5] = static_cast<uint16_t>(rng() % 3);
    return m;
}

TEST(RunFeed, ARunWithTheFeedEndsExactlyAsWithoutIt) {
    std::mt19937 rng(1216);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Machine with = RandomMachine(rng);
        Machine without = with;
        sim::RunSetup setup;
        setup.limit = 1 + rng() % 50000;
        sim::History history;
        history.Begin(with);
        sim::RunFeed feed(history);
        feed.BeginRun(with.Regs, with.Ports);
        const sim::RunResult plain = sim::RunMachine(without, setup);
        setup.Observer = &feed;
        const sim::RunResult fed = sim::RunMachine(with, setup);
        EXPECT_EQ(fed.end, plain.end);
        EXPECT_EQ(fed.executed, plain.executed);
        EXPECT_EQ(with.Regs, without.Regs);
        EXPECT_EQ(with.Ports, without.Ports);
        // The last snapshot is a state the run passed through, never a later one.
        EXPECT_LE(feed.Latest().Executed, fed.executed);
    }
}

TEST(RunFeed, AnInputIsTakenBetweenInstructionsAndTheHistoryReplaysIt) {
    // RDX P3; STX R8; INX R2; BNX R7 back: R8 follows port 3, R2 counts passes.
    Machine m;
    m.CodeMemory[1] = 0xD3;
    m.CodeMemory[2] = 0x58;
    m.CodeMemory[3] = 0x82;
    m.CodeMemory[4] = 0xC7;
    m.Regs[5] = 1;
    m.Regs[7] = static_cast<uint16_t>(-3);
    sim::History history;
    history.Begin(m);
    sim::RunFeed feed(history);
    feed.BeginRun(m.Regs, m.Ports);
    feed.HandOver(3, 99);
    sim::RunSetup setup;
    setup.Observer = &feed;
    setup.limit = 10000;
    const sim::RunResult r = sim::RunMachine(m, setup);
    history.Ran(r, m);
    EXPECT_FALSE(feed.InputsPending());
    EXPECT_EQ(m.Ports[3], 99);
    EXPECT_EQ(m.Regs[8], 99);
    // Taken after the first instruction: the state at count 1 holds it, count 0 not.
    Machine at = m;
    ASSERT_TRUE(history.StateAt(0, at));
    EXPECT_EQ(at.Ports[3], 0);
    ASSERT_TRUE(history.StateAt(1, at));
    EXPECT_EQ(at.Ports[3], 99);
    ASSERT_TRUE(history.StateAt(r.executed, at));
    EXPECT_EQ(at.Regs, m.Regs);
    // Handed over after the run's end, it is taken between runs at the history's count.
    feed.HandOver(3, 7);
    feed.TakeInputs(m.Ports);
    EXPECT_EQ(m.Ports[3], 7);
    ASSERT_TRUE(history.StateAt(history.Count(), at));
    EXPECT_EQ(at.Ports[3], 7);
}

} // namespace
