// The test cases of the open test file run as the model's work, a case a slice: the
// same results as the classroom's check of all of them at once, handed over between
// two slices, and STOP leaving the cases after the one under way not run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/Assembler.h"
#include "classroom/CaseRun.h"
#include "workbench/Model.h"

namespace {

// P1 = 3, then a halt.
machine::Machine Image() {
    machine::Machine m;
    assembler::Assembler a;
    const std::vector<std::string> source = {" ORG", " LDX A,3", " WRX P1", " DB 0F0H"};
    EXPECT_EQ(assembler::Compile(m, a, source, "t.s", false).outcome,
              assembler::CompileResult::Outcome::Assembled);
    return m;
}

std::vector<classroom::TestCase> Cases() {
    std::vector<classroom::TestCase> cases(3);
    cases[0].name = "three";
    cases[0].expect.push_back({*classroom::CellNamed("P1"), 3});
    cases[1].name = "four";
    cases[1].expect.push_back({*classroom::CellNamed("P1"), 4});
    cases[2].name = "halts";
    cases[2].halt = true;
    return cases;
}

TEST(TestCases, RunAsWorkTheyGiveTheResultsOfOneCheckOfAll) {
    workbench::Model model;
    model.SetTestCases(Cases());
    ASSERT_TRUE(model.StartTests(Image()));
    EXPECT_TRUE(model.TestsRunning());
    EXPECT_FALSE(model.StartTests(Image())); // one run at a time
    EXPECT_FALSE(model.Start(sim::Session::Kind::Run));
    // The test is the driver: a case a slice, the results taken between two slices.
    std::vector<size_t> seen;
    while (!model.DriverWork()->Advance(model.SliceBudget()).ended) {
        model.TellProgress();
        seen.push_back(model.Tests().Done());
    }
    model.EndWork();
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2}));
    EXPECT_FALSE(model.TestsRunning());
    const std::vector<classroom::CaseResult> whole = classroom::CheckCases(Image(), Cases());
    ASSERT_EQ(model.Tests().Done(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        SCOPED_TRACE(whole[i].name);
        EXPECT_EQ(model.Tests().Result(i)->verdict, whole[i].verdict);
        EXPECT_EQ(model.Tests().Result(i)->reason, whole[i].reason);
    }
    EXPECT_EQ(model.Tests().Result(0)->verdict, classroom::Verdict::Pass);
    EXPECT_EQ(model.Tests().Result(1)->verdict, classroom::Verdict::Fail);
    // Other cases: the results go.
    model.SetTestCases(Cases());
    EXPECT_EQ(model.Tests().Result(0), nullptr);
}

TEST(TestCases, StopLeavesTheCasesAfterTheOneUnderWayNotRun) {
    workbench::Model model;
    model.SetTestCases(Cases());
    ASSERT_TRUE(model.StartTests(Image()));
    EXPECT_FALSE(model.DriverWork()->Advance(1).ended);
    model.Stop();
    while (!model.DriverWork()->Advance(1).ended) {
    }
    model.EndWork();
    EXPECT_EQ(model.Tests().Result(0)->verdict, classroom::Verdict::Pass);
    for (const size_t i : {size_t{1}, size_t{2}})
        EXPECT_EQ(model.Tests().Result(i)->verdict, classroom::Verdict::Error);
    EXPECT_EQ(messages::Text(model.Tests().Result(2)->reason), "not run: stopped before");
}

} // namespace
