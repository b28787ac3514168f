// Reference flows from the wet steps' inflows and the concentration-flow law built on them.
#include "core/micro/mip_flow_law.h"

#include <gtest/gtest.h>

using namespace nimbel::micro;

namespace {

TEST(MipFlowLaw, MiddleFlowDependsOnTheCountBeingOddOrEven)
{
    struct Case {
        std::vector<double> inflows; // largest first
        double Qmid;
    };
    for (const Case& c : { Case { { 50, 40, 30, 20, 10 }, 35 }, // odd: 2nd and 3rd averaged
             Case { { 40, 30, 20, 10 }, 30 }, // even: the 2nd alone
             Case { { 8 }, 4 } }) { // one: half of it
        SCOPED_TRACE(c.inflows.size());
        EXPECT_DOUBLE_EQ(ComputeMipFlowFrequencies(c.inflows).Qmid, c.Qmid);
    }
    EXPECT_FALSE(ComputeMipFlowFrequencies({}).Computed);
}

TEST(MipFlowLaw, EqualInflowsCountOnceOnTheLastOfTheirRun)
{
    // Ten wet steps: the run of three 5s reaches 90 % at once.
    const std::vector<double> inflows { 9, 8, 7, 6, 6, 6, 5, 5, 5, 1 };
    const MipFlowFrequencies f = ComputeMipFlowFrequencies(inflows);
    EXPECT_EQ(f.VAL, std::vector<double>({ 1, 1, 1, 0, 0, 3, 0, 0, 3, 1 }));
    EXPECT_EQ(f.FREQ, std::vector<double>({ 10, 20, 30, 30, 30, 60, 60, 60, 90, 100 }));
    EXPECT_EQ(f.Q10, 9); // first above 9.999
    EXPECT_EQ(f.Q90, 5); // first above 89.999
    EXPECT_EQ(f.Qmid, 6); // even count: position 5
}

TEST(MipFlowLaw, ReferenceFlowsFallOnTheirLinesAndDryStepsGetNothing)
{
    MipFlowFrequencies f = ComputeMipFlowFrequencies({ 100, 90, 80, 70, 60, 50, 40, 30, 20, 10 });
    ASSERT_EQ(f.Q10, 100);
    ASSERT_EQ(f.Q90, 20);
    ASSERT_EQ(f.Qmid, 60);
    const int Cmed = 40, Cmax = 100, Cmin = 10;
    const MipFlowLaw law = MakeMipFlowLaw(f, Cmed, Cmax, Cmin);
    EXPECT_EQ(MipInletConcentration(20, f, law, Cmax, Cmin), 100); // Q90: Cmax
    EXPECT_NEAR(MipInletConcentration(60, f, law, Cmax, Cmin), 40, 1e-12); // Qmid: first line
    EXPECT_NEAR(MipInletConcentration(100, f, law, Cmax, Cmin), 10, 1e-12); // Q10: second line
    EXPECT_NEAR(MipInletConcentration(40, f, law, Cmax, Cmin), 70, 1e-12); // halfway up the first line
    EXPECT_EQ(MipInletConcentration(150, f, law, Cmax, Cmin), 10); // above Q10: Cmin
    EXPECT_EQ(MipInletConcentration(5, f, law, Cmax, Cmin), 100);
    EXPECT_EQ(MipInletConcentration(0, f, law, Cmax, Cmin), 0);
    EXPECT_DOUBLE_EQ(MipDissolvedConcentration(40, 25), 30);
}

TEST(MipFlowLaw, CoincidingReferenceFlowsLeaveTheEmptyLineAtZero)
{
    // All wet steps alike: Q10 = Q90 = Qmid, no inflow lies strictly between them.
    const MipFlowFrequencies f = ComputeMipFlowFrequencies({ 3, 3, 3, 3 });
    ASSERT_EQ(f.Q90, 3);
    ASSERT_EQ(f.Qmid, 3);
    ASSERT_EQ(f.Q10, 3);
    const MipFlowLaw law = MakeMipFlowLaw(f, 40, 100, 10);
    EXPECT_EQ(law.s1, 0);
    EXPECT_EQ(law.i1, 0);
    EXPECT_EQ(law.s2, 0);
    EXPECT_EQ(MipInletConcentration(3, f, law, 100, 10), 100);
    EXPECT_EQ(MipInletConcentration(4, f, law, 100, 10), 10);
}

} // namespace
