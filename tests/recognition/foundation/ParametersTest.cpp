/*
 * Compares the pixel limits with their tuned values, then feeds ImportIniFile small files from the
 * working folder and looks at the globals it sets. These globals outlive a test, so the one that
 * imports a new gl_dPatchWidthMin_mm saves the old value and puts it back.
 */
#include "foundation/Parameters.h"

#include "support/PlantedPipe.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

using testing::ElementsAre;

TEST(Parameters, PixelLimitsAreTruncatedRoundedOrSnappedAsTuned)
{
    EXPECT_THAT((std::array{gl_nPatchWidthMin, gl_nNRPatchHeightMax, gl_nLRPatchWidthMax, gl_nbinSizePatchWidth,
                            gl_nNeighborGapXMax, gl_nMinPatchArea, gl_nMaxLineNum, gl_nPaperMarginM_Bottom}),
                ElementsAre(54, 384, 774, 6, 5, 5022, 103, 390));
    EXPECT_THAT((std::array{gl_nMinPosBarSize, gl_nMaxPosBarSize, gl_nMaxPosBarWidth, gl_nvAroPatchWidthMin,
                            gl_nvAroPatchHeightMax, gl_nMaxPosMarkerHeight, gl_nMinPosMarkerHeight}),
                ElementsAre(8370, 412474, 4365, 71, 284, 283, 10));
    EXPECT_THAT((std::array{gl_nDilateNumX0, gl_nN1X, gl_nErodeNumGapX1, gl_nMergeRhoPitch, gl_nMergeThetaPitch,
                            gl_nSearchNum}),
                ElementsAre(33, 6, 18, 6, 50, 24));
}

TEST(Parameters, IniFileSetsOnlyMillimetres)
{
    EXPECT_EQ(ImportIniFile(), 0);

    const double widthMin = gl_dPatchWidthMin_mm;
    // Set to 1 first, so that the 0 expected below proves that "wide" was read as 0 and not
    // skipped.
    gl_dPatchWidthMax_mm = 1;
    // gl_dPatchHeightMin_mm stands here twice, once with a comment behind it and once as the last
    // line with no value. Neither may change it, and the first must not swallow the name on the
    // next line.
    std::ofstream("DezozEdade.ini") << "[GL_DPATCHWIDTHMIN_MM]\r\n 5.2 // mm\r\n"
                                       "gl_dPatchHeightMin_mm // left out\n"
                                       "gl_dPatchHeightMax_mm\n40\n"
                                       "gl_dPatchWidthMax_mm\nwide\n"
                                       "gl_dPatchHeightMin_mm\n";
    EXPECT_EQ(ImportIniFile(), 1);
    EXPECT_THAT((std::array{gl_dPatchWidthMin_mm, gl_dPatchHeightMin_mm, gl_dPatchWidthMax_mm, gl_dPatchHeightMax_mm}),
                ElementsAre(5.2, 4.7, 0, 40));
    // The import leaves the pixel limit as it was, although the millimetres now read 5.2.
    EXPECT_EQ(gl_nPatchWidthMin, 54);
    gl_dPatchWidthMin_mm = widthMin;

    ZR::ResetWorkingMaxima();
    EXPECT_EQ(gl_dPatchHeightMax_mm, 33);
    EXPECT_THAT((std::array{gl_nPatchWidthMax, gl_nPatchHeightMax, gl_nPatchWidthHistMax, gl_nPatchHeightHistMax}),
                ElementsAre(384, 384, 472, 472));
}

TEST(Parameters, IniFileIsReadOnlyWhenItIsARegularFile)
{
    const double widthMin = gl_dPatchWidthMin_mm;
    std::ofstream("elsewhere.ini") << "gl_dPatchWidthMin_mm\n9\n";
    std::filesystem::create_symlink(std::filesystem::absolute("elsewhere.ini"), "DezozEdade.ini");
    EXPECT_EQ(ImportIniFile(), 0);
    std::filesystem::remove("DezozEdade.ini");
    EXPECT_TRUE(test::ReturnsDespiteAPipe("DezozEdade.ini", [] { EXPECT_EQ(ImportIniFile(), 0); }));
    // Had the link been followed, the 9 of elsewhere.ini would stand here.
    EXPECT_EQ(gl_dPatchWidthMin_mm, widthMin);
}

} // namespace
