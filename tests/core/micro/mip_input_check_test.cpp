// Entries refused before the fate run: they would divide by zero, give negative masses or an
// inlet law that rises with the flow.
#include "core/micro/mip_input_check.h"
#include "core/micro/mip_parameters.h"

#include <gtest/gtest.h>

using namespace nimbel::micro;
using nimbel::Language;

namespace {

TEST(MipInputCheck, ZeroSurfaceAndZeroFreundlichExponentOfAUsedGroupAreRefused)
{
    MipParameters p;
    p.ApplyDefaults();
    EXPECT_TRUE(MipInputProblem(p, Language::English).contains("surface"));
    p.Surface = 100;
    EXPECT_TRUE(MipInputProblem(p, Language::English).isEmpty());

    // A hidden group with n at 0 plays no part in the run.
    p.Mip[1].ChangeMat(OtherMaterial);
    p.Mip[1].ChangeIso(Freundlich);
    ASSERT_EQ(p.Mip[1].N.Value, 0);
    EXPECT_TRUE(MipInputProblem(p, Language::English).isEmpty());
    p.ChangeNb(2);
    EXPECT_EQ(MipInputProblem(p, Language::English),
        "Micropollutant 2: the Freundlich exponent n is 0: enter a value other than 0.");
    EXPECT_TRUE(MipInputProblem(p, Language::French).startsWith("Micropolluant 2 :"));
    p.Mip[1].N.Value = 1.5;
    EXPECT_TRUE(MipInputProblem(p, Language::English).isEmpty());
}

// Negative entries would give negative masses brought in: each is refused with its field.
TEST(MipInputCheck, NegativeSurfaceConcentrationsAndCoefficientsAreRefused)
{
    MipParameters p;
    p.ApplyDefaults();
    p.Surface = -10;
    EXPECT_EQ(MipInputProblem(p, Language::English),
        "The filter surface (Mip_Surface) is negative (-10): enter a surface above 0 m2.");
    p.Surface = 100;
    p.ChangeNb(2);
    p.Mip[1].CMed = -5;
    EXPECT_EQ(MipInputProblem(p, Language::English),
        "Micropollutant 2: CMed (Mip_2_CMed) is negative (-5): enter a value of 0 or more.");
    EXPECT_EQ(MipInputProblem(p, Language::French),
        "Micropolluant 2 : CMed (Mip_2_CMed) est négatif (-5) : saisissez une valeur positive ou nulle.");
    p.Mip[1].CMed = 5;
    p.Mip[0].K.Value = -0.5;
    EXPECT_TRUE(
        MipInputProblem(p, Language::English).startsWith("Micropollutant 1: K (Mip_1_K) is negative"));
}

// The inlet law runs from the maximum at small flows through the median to the minimum at large
// ones: each misplaced concentration is refused naming its field and the one it passes.
TEST(MipInputCheck, ConcentrationsOutOfOrderAreRefusedNamingTheField)
{
    MipParameters p;
    p.ApplyDefaults();
    p.Surface = 100;
    p.ChangeNb(3);
    for (TMip& m : p.Mip) {
        m.CMin = 0.5;
        m.CMed = 0.5; // equal values are in order
        m.CMax = 2;
    }
    EXPECT_TRUE(MipInputProblem(p, Language::English).isEmpty());
    p.Mip[2].CMin = 0.75;
    EXPECT_EQ(MipInputProblem(p, Language::English),
        "Micropollutant 3: the minimum concentration (Mip_3_CMin, 0,75 ug/L) is above the median "
        "(Mip_3_CMed, 0,50 ug/L): enter a minimum at most the median.");
    p.Mip[2].CMin = 0.25;
    p.Mip[1].CMed = 2.5;
    EXPECT_EQ(MipInputProblem(p, Language::French),
        QString::fromUtf8("Micropolluant 2 : la concentration médiane (Mip_2_CMed, 2,50 ug/L) dépasse la "
                          "maximale (Mip_2_CMax, 2,00 ug/L) : saisissez une médiane au plus égale à la "
                          "maximale."));
    // A group the number does not reach plays no part.
    p.ChangeNb(1);
    EXPECT_TRUE(MipInputProblem(p, Language::English).isEmpty());
}

} // namespace
