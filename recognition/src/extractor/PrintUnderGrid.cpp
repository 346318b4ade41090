// What the scan shows under a recognised grid: whether its rows and columns can be the printed ones.

#include "extractor/PrintUnderGrid.h"

#include "foundation/AlgorithmLog.h"
#include "foundation/Axis.h"
#include "foundation/Parameters.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace ZR {
namespace {

using namespace ConfidenceFlag;

/// Whether the checks can read `scan`: an 8-bit grey image.
bool IsGreyScan(const cv::Mat& scan)
{
    return !scan.empty() && scan.type() == CV_8UC1;
}

/// Two windows of one patch differ by the noise alone; neighbouring patches of a target seldom come so close.
constexpr int kSamePatchDiff = 3;
/// Ink that fades across the page leaves the two ends of a patch about twice as wide as its neighbours up to this many
/// levels apart: 4 on a dark one where the ink fades by an eighth across a sheet some seven such patches wide.
constexpr int kFadedPatchDiff = 2 * kSamePatchDiff;
/// A window this near the grey of the paper round the chart is bare paper, or a patch of the paper's white.
constexpr int kBareDiff = 4;
/// So many patches of the paper's white in one line of a target are rare, in an outer one rarer still.
constexpr int kFewestOuterBare = 2;
constexpr int kFewestInnerBare = 3;
/// A side of the ring round a chart is flat, the paper or the backing alone, where this share of its pixels, and at
/// least so many, lie within kBareDiff of its median; print beside the chart, or the paper's edge across it, leaves
/// less.
constexpr double kFlatSideShare = 0.75;
constexpr int kFewestFlatSidePixels = 400;
/// Paper is lighter than this; a flat side darker is print beside the chart, such as a solid band.
constexpr int kLeastPaperGrey = 160;
/// A half pitch makes nearly every other pair of neighbours one patch, and hardly any of the pairs between.
constexpr double kHalfPitchSameShare = 0.8;
constexpr double kHalfPitchOtherShare = 0.3;
/// The band's mean grey across a patch keeps within 1.5 levels of the patch's from one place to the next; a hairline
/// gap between two patches, 0.1 mm of paper, lies 15 levels and more from theirs.
constexpr double kHairlineStep = 8;
/// A hairline crosses nearly the whole breadth of the patches it parts.
constexpr double kHairlineShare = 0.9;
/// Mottled ink parts the halves of some patches by more than kSamePatchDiff, but seldom makes two patches one: over
/// this many pairs, fewer of one parity that are one patch show a half pitch where hardly any of the other are.
constexpr int kFewestMottledPairs = 12;
constexpr double kMottledHalfPitchSameShare = 0.6;
constexpr double kMottledHalfPitchOtherShare = 0.15;
/// A solid patch lies within this many grey levels of its median, but for a mark and the noise.
constexpr int kSolidBand = 16;
constexpr double kSolidShare = 0.75;
/// A window with ink printed over it, a number or a label, is read by what this share of it, at least, left of it.
constexpr double kLeastLeftOfInked = 0.5;
/// The scanner's blur carries ink this many pixels into the print round it.
constexpr int kInkBlurReach = 2;
/// The halves of a window that holds one patch differ by the noise and by a mark at most.
constexpr int kSplitDiff = 12;
/// On a grid that follows the print, only a window beside a blot or a misprint is split.
constexpr double kSplitShare = 0.1;
constexpr int kFewestSplitWindows = 3;
/// A line of patches that all straddle an edge, with no bare cell beside them, is the edge of a band of print.
constexpr int kFewestSplitLine = 2;
/// Fewer pairs than this of one parity tell nothing, unless they leave no doubt: where every pair of the one is one
/// patch, the print between their middles too, and none of the other is, so few as this show a half pitch. A staggered
/// target that white parts into areas of a few patches each gives no more.
constexpr int kFewestPairs = 4;
constexpr int kFewestClearPairs = 3;
/// Lines, each shifted by one cell from the last, that show a half pitch between cells that touch.
constexpr int kFewestShiftedLines = 2;
/// The two cells of one patch, at half the pitch of gapless staggered rows of ramp steps, differed by 0.2 levels on
/// average, against 1.7 between patches; a gapless ramp read at its own pitch, 1.6 against 1.8. A pair between patches
/// counts up to the noise of one patch: a ramp's wrap from its lightest step back to its darkest, between two cells of
/// one row at its own pitch, lifted the mean between them from 1.7 to 10.8 levels, against 1.8.
constexpr double kHalvedStepShare = 0.5;
/// A grid at a third of the pitch over patches with gaps lays three cells on each patch and one on each gap: runs of
/// three neighbours that are one patch, beside a cell of bare paper. A target's neighbours are seldom three alike, and
/// where they are, as along a tone ramp of near steps, their runs are of any length and lie between patches: this
/// many runs of three, in two lines or more, that hold nearly all the pairs that are one patch show it.
constexpr int kFewestSplitRuns = 4;
constexpr int kFewestSplitRunLines = 2;
constexpr double kSplitRunShare = 0.8;
/// A line whose every cell is printed and unlike its neighbours shows the print's own pitch; one in this many of the
/// grid's printed lines, or more, shows that the runs of three are like patches (a chart of such runs beside
/// paper-white patches between rows of unlike patches has every other line so), where the runs keep to the same cells
/// from one line with runs to the next, as like patches printed in columns do. Staggered lines, read at a third of
/// their pitch, hold none, so a lone such line, as print of another kind inside the grid, tells too little to keep the
/// runs apart; where rows of narrow unlike patches lie between them, their runs move on by a cell and a half or so
/// from one line to the next.
constexpr int kLinesToAnUnlikeLine = 3;
/// Staggered rows whose gaps along them are about a patch wide, read as one gapless grid, put the paper's grey in every
/// other cell of each line, a cell on from one line to the next: a checkerboard of bare cells, each between print along
/// both axes. A target seldom prints its paper-white patches so, in so large a share of its cells.
constexpr double kCheckerShare = 0.4;
constexpr int kFewestCheckerCells = 6;
/// Print on the board's squares of the other colour from the most of it shows a chart in line, not staggered rows,
/// only where it is more than a mark in a gap or a gap read a few levels off the paper: this many cells at least, and
/// this share of the printed cells.
constexpr int kFewestOtherColourCells = 2;
constexpr double kLeastOtherColourShare = 0.25;
/// The outer thirds of one patch differ by the noise alone, a few tenths of a level; a step of a tone ramp, about 2.
constexpr double kRampStep = 0.75;
/// Where the grid merged steps of a ramp, nearly every patch holds two or more; a patch beside a blot seldom differs.
constexpr double kRampShare = 0.5;
constexpr int kFewestRampWindows = 4;
/// A grid of fewer windows holds ramp steps only where every one of its windows changes so.
constexpr int kFewestWholeRampWindows = 3;
/// Of one grid, whose windows' steps must also run one way along their lines, two are enough: a ramp of four or five
/// columns in one row, read as two patches each twice as wide, shows its steps in both.
constexpr int kFewestWholeRampWindowsOfAGrid = 2;
/// A step across a patch's edge this strong, in grey levels, shows where the print ends.
constexpr double kEdgeStep = 24;
/// A patch whose printed edges put its middle this far from the grid's, in pixels (about 0.25 mm), is measured off
/// centre.
constexpr double kOffCentre = 3;
/// The printed edges of one line's patches agree within this, in pixels, and do so for most of them.
constexpr double kEdgeAgreement = 1.5;
/// A single patch whose printed edges put its middle this far from the grid's, in pixels (0.3 mm), is measured off
/// centre.
constexpr double kPatchOffCentre = kFarthestOffPrint;
/// A gap that a grid lays between two cells at least this wide, in pixels (0.6 mm), shows the paper or a spacer
/// between two patches, even on a soft scan; where it shows the cells' own grey, both lie on one patch.
constexpr double kLeastBridgedGap = 2 * kPatchOffCentre;
/// Where a definition's aligned patches are themselves the result, a patch whose printed edges along one axis put its
/// middle this far from its place, in pixels (0.24 mm), lies off its print. On sheets that mode reads right, they put
/// no patch more than 2.4 px off; patches defined 6 % smaller than printed were aligned with one 3.3 px off.
constexpr double kDefinedPatchOffCentre = 2.8;
/// A straight line fitted through the printed middles of a line's patches, where two or more show both edges, follows
/// the grid's line to within 2 px where the grid follows the print: each patch is measured within 2 px of its middle,
/// and over a line of patches their edges give its place to a few tenths of a pixel. Where the edges of narrow gaps
/// were taken from pieces of both their sides and their middles, rows lie 2.5 px and more beside their print, or
/// askew, though no single patch's edges reach kPatchOffCentre. This lies between, in pixels (0.2 mm).
constexpr double kLineOffPrint = 2.4;
constexpr std::size_t kFewestLinePatches = 2;
/// Patches that show both edges, over which that line is carried on along a strip to the patches that show none.
constexpr std::size_t kFewestStripEdgePatches = 3;
/// Carried on along a strip farther beyond those patches than they span, the line's own error grows with the distance
/// (on strips measured within 2 px it lay up to 2.4 px from the grid's line out there), so there the grid's line must
/// lie 0.3 mm from it, as far as one patch's edges must put its middle, for the strip to be measured beside its print;
/// and it is carried so far only from twice as many patches, whose slope is the surer.
constexpr double kStripLineFarOffPrint = kPatchOffCentre;
constexpr std::size_t kFewestFarStripEdgePatches = 2 * kFewestStripEdgePatches;
/// The spread of so many consecutive places about their mean, n (n² - 1) / 12, in pitches²: the lines of a chart of
/// two, each taken about its own mean, give as sure a slope where their places spread as far together.
constexpr double kFarStripSpread = static_cast<double>(kFewestFarStripEdgePatches) *
                                   static_cast<double>(kFewestFarStripEdgePatches * kFewestFarStripEdgePatches - 1) /
                                   12;
/// The cells that a line of a chart of several carries on beyond its print must lie as near to where the print's
/// lattice puts them, 0.3 mm, as one patch's edges must put its middle (on sheets read right they lie within 2.9 px).
constexpr double kCarriedOffPrint = kPatchOffCentre;
constexpr double kAgreeingShare = 0.75;
/// The printed size of patches is looked for this far, in pixels, from the grid's (about 1 mm): one stray edge line can
/// put the grid's size out by a narrow gap's width.
constexpr double kPrintedSizeSearch = 12;
constexpr std::size_t kFewestEdgePatches = 3;
/// Aligned patches this much larger or smaller than defined, in pixels, were scaled by the alignment: beyond twice the
/// agreement of one print's edges, no patch shows both its edges at the defined size and at the aligned one alike.
constexpr double kScaledFromDefined = 2 * kEdgeAgreement + 1;
/// An outer line may be printed up to twice as wide as the others: laid on their pitch, its print ends up to this many
/// patches beyond its cells.
constexpr double kWidestOuterLine = 1;
/// Where a patch of such a line shows no inner edge, the grid's line beside it stands for that edge, but only where its
/// print ends more than this share of a patch beyond its cell: a line up to half as wide again as the others, measured
/// in its middle, ends no farther out.
constexpr double kBeyondWithoutInnerEdge = 0.25;
/// Outer patches that each lie this many times kPatchOffCentre off their cells are off however their ends disagree.
constexpr double kFarOffShare = 2;
/// Where the grid has too few lines across for kFewestEdgePatches, so many such patches that agree tell.
constexpr std::size_t kFewestFarOuterPatches = 2;
/// Two patches that show their edges one width apart, far inside the grid's, agree on where the print ends.
constexpr std::size_t kFewestNarrowerPatches = 2;
/// Two patches that show both edges one width apart tell the size a chart is printed at, where too few show theirs
/// for the most common size: a chart of two or three patches, or one whose light patches show no edge.
constexpr std::size_t kFewestAgreeingPatches = 2;
/// Patches narrower than this, in pixels, leave too little of a quarter patch to look for their printed edges in.
constexpr double kLeastEdgeSearch = 8;
/// Two charts are one grid when their pitches, and their patches, agree to this share; and when each line of one
/// continues a line of the other to within this share of a pitch.
constexpr double kSameGridShare = 0.05;
constexpr double kContinuedShare = 0.15;
/// Three lines of paper-white patches in a row are rarer in a target than two charts printed a few pitches apart.
constexpr int kMostBrokenLines = 2;
/// A short line of separate patches is filled up by this many cells at most.
constexpr int kMostFilledCells = 32;
/// A part set aside continues a line of the grid where two of that line's next three cells in it hold print.
constexpr int kFewestContinuedPatches = 2;
/// In a single strip each such line is one patch, and paper-white patches run on in rows of many, as where a strip is
/// filled up with white. Its parts are then one strip where the lattice of the longer part runs on over the cells
/// between to within the reach of a measurement, in pixels (0.3 mm), along the strip and across it.
constexpr double kStripRunsOn = 3.5;
/// Lines of one print lie whole pitches apart, as taken from the pitch across (see `TakenPitch`), to within the reach
/// of a measurement, in pixels (0.3 mm); small charts printed a patch or so apart come within a share of a pitch of it
/// by chance, 6 px off and more on simulated sheets.
constexpr double kOffTakenPitch = 3.5;
/// A line that reaches past the others over a bar, the gap before it and a caption does so by three cells at most.
constexpr std::size_t kMostReachingCells = 3;
/// Lines of centres that follow their patches part from parallel by less than this over their length, in pixels.
constexpr double kLargestLean = 2.2;
/// Without a definition, lines of centres part by this much (about 0.25 mm) only where an edge was laid across pieces
/// of both sides and the middle of a narrow gap; on grids that follow their patches, by about 2 px at most.
constexpr double kLargestLeanWithoutDefinition = 3;
/// A line whose cells show the paper's grey over more than half its length runs, through all its cells, within this of
/// parallel to the others over its length, in pixels: cells beyond its print follow the other lines.
constexpr double kLargestLeanOfFilledLine = 2;
/// Lines of centres that follow their patches point the same way to within this many degrees, however short they are
/// (about 0.4 at most, on grids of three to five rows with narrow gaps): a short line that turns further took for one
/// side a line laid across a gap, though over its few patches it parts by fewer pixels than above.
constexpr double kLargestLeanDegrees = 0.45;
/// The columns of one print are square to its rows. On defined charts read right, the aligned patch centres give them
/// within 0.7 degrees of square, small charts of two lines too, whose centres give the angle over a single pitch.
constexpr double kLargestSkewDegrees = 1.5;
constexpr std::size_t kFewestLeaningPatches = 3;
/// A print has one pitch along each axis. On grids that follow it, an interval between neighbours differs from the
/// line's usual one by 2.5 px at most; on grids that took the middles of some spacers and the sides of others, by 3.5
/// px and more. This lies between, in pixels (about 0.25 mm). The intervals next to the first and the last line may
/// differ, on targets whose outer lines are of another width.
constexpr double kLargestPitchStray = 3;
constexpr std::size_t kFewestPitchIntervals = 4;
/// The inner patches of one line lie on one lattice, as printed: on grids that follow the print, within 1.5 px of the
/// straight line of one step fitted to them; where the grid took the middles of some spacers and the sides of others,
/// beyond 2.5 px. This lies between, in pixels (about 0.2 mm). The first and the last patch may be of another width.
constexpr double kLargestLatticeStray = 2.4;
constexpr std::size_t kFewestLatticePatches = 4;
/// The inner patches of a whole chart lie on one lattice too: its rows are parallel, and so are its columns, each of
/// one pitch. Fitted to many patches, that lattice lies within a fraction of a pixel of the print's, so that a patch
/// farther from it than a measurement may miss its centre by, in pixels, is measured off centre. On grids that follow
/// the print, inner patches lie within 1.7 px of it.
constexpr double kLargestChartLatticeStray = 2;
/// Inner rows and columns that the chart's lattice needs at least, so that it is not fitted to the strays alone.
constexpr unsigned kFewestChartLatticeLines = 3;
/// A line of four patches or more has an interval between its inner ones, which gives the pitch to judge its ends by; a
/// line of three has none, and where one end holds print, the interval between its two patches of print gives it.
constexpr unsigned kFewestEndPitchPatches = 3;
/// Small charts printed a patch or two apart, read as one grid, hold one or two cells of bare paper between them.
constexpr unsigned kMostBareBetween = 2;
/// Lines that must show the gap where a run of bare paper meets the print: at a narrow gap, one line alone can show
/// its two facing edges blurred into one, a gap of nothing.
constexpr std::size_t kFewestLinesAtAMeeting = 2;

/// Centres of one grid's cells agree to this share of the smaller side of a patch.
constexpr double kCellReach = 0.2;
/// Neighbours of one grid lie less than this many patch sides apart; gaps as wide as patches are refused as such.
constexpr double kMostCellPitch = 2;
/// The two steps of a lattice of lines found one by one, across the lines and along them, differ by this factor at
/// most: rows of patches 1 mm apart, each a chart of its own, with gaps of 8.5 mm between the rows, step 2.1 times as
/// far across as along. Beyond twice, the lines' patches agree in size to this share.
constexpr double kMostLatticeRatio = 2.5;
constexpr double kLatticeSizeShare = 0.2;
/// The patches of one print are of one size: lines of one grid, found as charts of their own, whose patches differ by
/// this factor took two neighbours of one grey for one patch. Charts of one print lie parallel within this (a sine).
constexpr double kLargestSizeRatio = 1.5;
constexpr double kMostSkew = 0.01;
/// Two gapless neighbours of one grey show as one patch twice as long as it is broad. In a chart of one or two patches
/// no other patch shows the print's size, so patches this much longer than they are broad may be two, or three; the
/// oblong patches of targets come in charts of many.
constexpr double kLikeNeighboursRatio = 1.8;
constexpr std::size_t kMostPatchesToTellSize = 2;
/// Two gapless neighbours of near greys, oblong across the axis, show as one square patch whose halves along it are
/// each flat and differ by a step at its middle. Bands of this share of the patch's length, this far from its middle,
/// the inner pair kept clear of the seam's blur; a patch of one grey, even shaded, steps between them by the noise
/// alone, or by about what each half drifts within itself.
constexpr double kHalfBandLength = 0.15;
constexpr double kInnerHalfBandFrom = 0.05;
constexpr double kOuterHalfBandFrom = 0.25;
/// Halves this many levels apart, or more, are two greys: the mean over a band stills the noise to a tenth of a level.
constexpr double kLeastHalvesStep = 2;
constexpr double kLeastStepOverDrift = 3;
/// Beyond the end of a line of such oblong cells, print of another grey that touches it, from this share of the cells'
/// breadth to that, and the paper from this to that: a patch as long as the cells are broad, which would be half a
/// cell, of which the cells are two each.
constexpr double kHalfCellFrom = 0.1;
constexpr double kHalfCellTo = 0.7;
constexpr double kPaperPastHalfCellFrom = 1.25;
constexpr double kPaperPastHalfCellTo = 1.75;
/// A gap narrower than this, in pixels (0.25 mm), may be lost in the scanner's blur between two patches of one grey.
constexpr double kMostHiddenGap = 3;
/// A window this much darker than the paper, and solid, holds ink of a patch, not a light tint or bare paper.
constexpr int kInkDiff = 40;
/// Print fills a cell where it shows near both its sides: in windows this share of the cell's pitch from its middle,
/// each reaching this share of a patch either side of its own middle. Those windows lie 0.15 of a patch inside the
/// cell's sides, beyond the few pixels that the scanner's blur carries the paper in.
constexpr double kCellSideReach = 0.35;
constexpr double kCellSideWindow = 0.05;
/// Lines of fewer places than this have no inner place with a neighbour either way.
constexpr unsigned kLeastPlacesBesideALonePatch = 3;
/// A component of ink this share of its box or more, each side within these factors of the measured patch's extent
/// along it, is a patch of the same print; so many of them, and more than the patches measured, are most of the print
/// left out.
constexpr double kSolidPatchShare = 0.8;
constexpr double kLeastSideFactor = 0.75;
constexpr double kMostSideFactor = 1.33;
/// A bar turned by up to this sine of its angle (about 11 degrees, far beyond any tilt that is read) has its sides
/// solved for from its box; beyond, the box is taken as it is.
constexpr double kMostTurnedBoxSine = 0.2;
constexpr std::size_t kFewestPatchesLeftOut = 4;
/// Such a patch that lies on the line of a measured row or column, to within this share of a patch across it, is one
/// that the grid should have reached: separate patches of another chart gathered into its grid off its lattice, or a
/// patch cut off from its column by a white one.
constexpr double kInLineShare = 0.25;
/// Print this many levels darker than the paper is a patch's, light tints too; the paper's noise stays within it.
constexpr int kFaintInk = 10;
/// A chart's print spans its defined extent to within this, in pixels, where it is the chart defined: dot gain widens
/// it by a pixel or two, and each outer edge is found to about a pixel.
constexpr double kOutlineAgreement = 3;
/// Patches of one print stand one pitch apart, to within this share of it.
constexpr double kPitchReach = 0.15;
/// The print is looked for in every so many pixels of every so many rows.
constexpr int kSampleStep = 4;
/// Gapless patches of one colour side by side print as one block, as broad as a patch to within this share; the bars
/// that targets print before their first row, as long as a row, are a quarter broader than their patches.
constexpr double kBlockBreadthShare = 0.15;
/// Spacer bars between a strip's patches are thinner than this share of a patch along the strip.
constexpr double kMostBarShare = 0.5;
/// Bars that bound a strip's cells beyond a measured line begin within so many of its patches of its end.
constexpr double kMostBarsBeyond = 3;
/// A separate patch is at most this many times as long as it is broad; two that blur joins are longer.
constexpr double kMostSeparatePatchRatio = 2;
/// Print this near the border of the box that a chart was cut out or gathered its patches in, in pixels (1 mm), may
/// reach beyond it.
constexpr int kCutOutBorder = 12;
/// So many patches printed one pitch beyond a grid's outer line, each where a cell of the next line would lie, are no
/// lone mark or blot: the grid stops short of its print.
constexpr int kFewestPatchesBeyond = 2;
/// Beyond a gapless line, a line printed narrower against it, down to about half a patch, leaves its middle nearer
/// than a pitch: its cells are looked for this share of a patch beyond the grid's edge as well, in windows this share
/// of a patch across, inside the narrowest such line's print by more than the scanner's blur. A grid is gapless where
/// its pitch exceeds its patches by no more than kGaplessPitchShare of a patch.
constexpr double kNarrowerBeyond = 0.3;
constexpr double kNarrowerWindow = 0.25;
constexpr double kGaplessPitchShare = 0.05;
/// Beside a single strip, the next strip may touch it and be narrower, as beside a wide first strip that some targets
/// print to show which way up they lie: its cells are looked for this many of the strip's patches across from the
/// strip's middle, in the band half a patch wide along its edge.
constexpr double kBesideAStrip = 0.75;
/// So many of the gaps between a single strip's cells that a spacer bar crosses in the band beside it tell a touching
/// strip there, whose one printed patch is the print's too: a mark or caption does not run on across the strip's gaps.
constexpr double kBarredGapsBeside = 0.75;
/// A single patch beside bare cells printed at another size may be a misprint; two tell another print.
constexpr int kFewestPatchesOffLattice = 2;
/// The fewest outer lines of another print's touching patches that a grid may take in before it is refused.
constexpr unsigned kFewestOtherLines = 2;
/// A window of print this much darker than the paper, but lighter than kInkDiff, is a light patch that the cut-out of
/// charts took for paper on a noisy scan; a mark beside a chart is dark. A chart's neighbour lies within this share of
/// a patch's side beyond it, where the chart is a lone patch or a single strip that gives no pitch that way, and is
/// looked for every so many pixels: columns of separate patches are laid as far apart as the patches are broad.
constexpr double kMostLoneGap = 1;
constexpr int kLoneGapStep = 2;
/// Where two readings of the paper near a window agree, a window this many levels under both is a light tint: the mean
/// of a window stills the scanner's noise, and the paper's unevenness over a patch or two stays within a few levels.
constexpr int kFaintestLight = 6;
/// A line of a chart may end in patches of the paper's white, which no edge bounds and which read as paper: the search
/// for a light patch beyond an outer line looks past so many cells of the paper's grey, a pitch at a time.
constexpr int kMostPaperCellsPast = 2;
/// Pixels from a printed edge that are past its blur.
constexpr double kPastEdgeBlur = 3;
/// Pixels across a band read just inside or just outside a printed edge.
constexpr double kEdgeBand = 4;
/// The share of a patch's side, either side of its middle, that a band along the patch's edge reaches.
constexpr double kEdgeBandReach = 0.3;
/// The least share of a patch's side that print cut by the paper's edge keeps on the paper; a sliver at the edge may be
/// a border.
constexpr double kLeastCutShare = 0.25;
/// Pixels either side of a gap's middle that are read for its grey.
constexpr int kGapSample = 2;
/// A cell's box is read this many pixels inside its sides, past the blur of a neighbour's edge and a grid's error.
constexpr int kCellBoxMargin = 6;
/// So many pixels of ink in a cell whose middle is the paper's grey are the strokes of a label, as a patch's number;
/// the scanner's noise never reaches kInkDiff. A label printed beside its patch stands within half the gap of it, and
/// within this many pixels (2 mm): a frame round a chart lies farther out.
constexpr int kFewestLabelPixels = 12;
/// A labelled cell past a line's end lies a pitch from the line's patches; a patch of another chart nearer than this
/// share of the line's patch side lies within the cell.
constexpr double kClearOfLabelledCell = 0.75;
constexpr double kMostLabelDistance = 24;

using Histogram = std::array<int, 256>; // one count for each grey

constexpr int kWhite = 255;

int Total(const Histogram& counts)
{
    return std::accumulate(counts.begin(), counts.end(), 0);
}

int Median(const Histogram& counts)
{
    const int total = Total(counts);
    int seen = 0;
    for (int grey = 0; grey <= kWhite; ++grey) {
        seen += counts[grey];
        if (2 * seen > total)
            return grey;
    }
    return kWhite;
}

/// The median grey to a fraction of a level: where the middle count falls within its level.
double FineMedian(const Histogram& counts)
{
    const int total = Total(counts);
    int seen = 0;
    for (int grey = 0; grey <= kWhite; ++grey) {
        if (counts[grey] > 0 && 2 * (seen + counts[grey]) >= total)
            return grey - 0.5 + (total / 2.0 - seen) / counts[grey];
        seen += counts[grey];
    }
    return kWhite;
}

/// The middle half of a patch: its median grey, and how far those of its halves differ across each axis.
struct Window {
    int grey = 0;
    std::array<int, 2> split{}; ///< Left against right half, top against bottom half.
    bool solid = true;          ///< Most of it lies near its median.
    double fineGrey = 0;        ///< The median to a fraction of a level.
};

/// The window of the scan round `at`, `halfWidth` and `halfHeight` from it; nothing where too little of it lies in the
/// scan. Greys under `leaveOutUnder` are left out, as ink printed over the patch, with the pixels within kInkBlurReach
/// of them, and the window is solid where most of what is left lies near its median; nothing where less than
/// kLeastLeftOfInked of it is left.
std::optional<Window> WindowAround(const cv::Mat& scan, const cv::Point2d& at, double halfWidth, double halfHeight,
                                   int leaveOutUnder = 0)
{
    const cv::Rect window = cv::Rect(cvRound(at.x - halfWidth), cvRound(at.y - halfHeight), cvRound(2 * halfWidth),
                                     cvRound(2 * halfHeight)) &
                            cv::Rect(0, 0, scan.cols, scan.rows);
    if (window.width < 2 || window.height < 2)
        return std::nullopt;

    // The ink left out, with the blur along its edges, which would read as a faint tint.
    cv::Mat inked;
    if (leaveOutUnder > 0) {
        inked = scan(window) < leaveOutUnder;
        cv::dilate(inked, inked, cv::Mat(), cv::Point(-1, -1), kInkBlurReach);
    }
    // Left, right, top, bottom.
    std::array<Histogram, 4> halves{};
    const int middleX = window.x + window.width / 2;
    const int middleY = window.y + window.height / 2;
    for (int y = window.y; y < window.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        const std::uint8_t* ink = inked.empty() ? nullptr : inked.ptr<std::uint8_t>(y - window.y);
        Histogram& vertical = halves[y < middleY ? 2 : 3];
        for (int x = window.x; x < window.br().x; ++x) {
            if (ink != nullptr && ink[x - window.x] != 0)
                continue;
            ++halves[x < middleX ? 0 : 1][row[x]];
            ++vertical[row[x]];
        }
    }
    Histogram all = halves[0];
    for (int grey = 0; grey < 256; ++grey)
        all[grey] += halves[1][grey];
    const double left = Total(all);
    if (left < kLeastLeftOfInked * window.area())
        return std::nullopt;
    const int median = Median(all);
    int near = 0;
    for (int grey = std::max(0, median - kSolidBand); grey <= std::min(255, median + kSolidBand); ++grey)
        near += all[grey];
    return Window{median,
                  {std::abs(Median(halves[0]) - Median(halves[1])), std::abs(Median(halves[2]) - Median(halves[3]))},
                  near >= kSolidShare * left,
                  FineMedian(all)};
}

/// Nothing for a patch that is not measured.
std::optional<Window> MiddleOf(const cv::Mat& scan, const PatchList& list, const Patch& patch)
{
    if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
        return std::nullopt;
    return WindowAround(scan, cv::Point2d(patch.center.x, patch.center.y), std::max(1.0, list.patchSize_.width / 4.0),
                        std::max(1.0, list.patchSize_.height / 4.0));
}

/// The window where a patch of `list` would lie with its middle at `at`.
std::optional<Window> MiddleAt(const cv::Mat& scan, const PatchList& list, const cv::Point2d& at)
{
    Patch probe;
    probe.center = {at.x, at.y};
    return MiddleOf(scan, list, probe);
}

/// The box of a cell at `at`, inside its sides by kCellBoxMargin, where a patch's label is printed in its corner; empty
/// for patches too small to leave a box.
cv::Rect CellBox(const PatchList& list, cv::Point2d at)
{
    const double halfWidth = list.patchSize_.width / 2 - kCellBoxMargin;
    const double halfHeight = list.patchSize_.height / 2 - kCellBoxMargin;
    if (halfWidth < 1 || halfHeight < 1)
        return {};
    return cv::Rect(cv::Point(cvRound(at.x - halfWidth), cvRound(at.y - halfHeight)),
                    cv::Point(cvRound(at.x + halfWidth), cvRound(at.y + halfHeight)));
}

/// The band along a cell's side across the axis `along`, on the side `outward` (+1 or -1 in the scan's coordinates),
/// from `near` to `far` pixels past that side (less than 0 inside it), where a patch's label is printed below (or
/// beside) it; as long along the axis as the cell's box, and `wider` pixels more at each end.
cv::Rect GapBand(const PatchList& list, cv::Point2d at, Axis along, int outward, double near, double far, double wider)
{
    const Axis across = Other(along);
    const double halfSize = Extent(list.patchSize_, along) / 2 - kCellBoxMargin + wider;
    const double side = Coord(at, across) + outward * Extent(list.patchSize_, across) / 2;
    const double from = side + outward * near;
    const double to = side + outward * far;
    return cv::Rect(PointOn(along, cvRound(Coord(at, along) - halfSize), cvRound(std::min(from, to))),
                    PointOn(along, cvRound(Coord(at, along) + halfSize), cvRound(std::max(from, to))));
}

/// The pixels of ink in a region of the scan, kInkDiff under the `paper` grey.
int InkIn(const cv::Mat& scan, const cv::Rect& region, int paper)
{
    const cv::Rect box = region & cv::Rect(0, 0, scan.cols, scan.rows);
    int ink = 0;
    for (int y = box.y; y < box.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        ink += static_cast<int>(
            std::count_if(row + box.x, row + box.br().x, [&](std::uint8_t grey) { return grey < paper - kInkDiff; }));
    }
    return ink;
}

/// The middle greys by row and column.
class GreyGrid {
public:
    GreyGrid(const cv::Mat& scan, const PatchList& list) : rows_(list.rows_), cols_(list.cols_), windows_(rows_ * cols_)
    {
        for (const Patch& patch : list.patches_) {
            if (patch.row < rows_ && patch.column < cols_)
                windows_[patch.row * cols_ + patch.column] = MiddleOf(scan, list, patch);
        }
    }

    unsigned Count(Axis axis) const { return Select(axis, cols_, rows_); }

    /// The grey at `index` along the axis, in line `line` across it.
    std::optional<int> At(Axis axis, unsigned line, unsigned index) const
    {
        const auto& window = axis == Axis::X ? windows_[line * cols_ + index] : windows_[index * cols_ + line];
        return window ? std::optional(window->grey) : std::nullopt;
    }

    /// The window at `index` along the axis, in line `line` across it.
    const std::optional<Window>& WindowAt(Axis axis, unsigned line, unsigned index) const
    {
        return axis == Axis::X ? windows_[line * cols_ + index] : windows_[index * cols_ + line];
    }

    const std::vector<std::optional<Window>>& Windows() const { return windows_; }

private:
    unsigned rows_;
    unsigned cols_;
    std::vector<std::optional<Window>> windows_;
};

/// The median grey of the paper round the list's area, from half a patch to a whole patch away from it.
std::optional<int> PaperGrey(const cv::Mat& scan, const PatchList& list)
{
    const RectL box = list.rect_.BoundingBox();
    const int near = std::max(1, cvRound(std::min(list.patchSize_.width, list.patchSize_.height) / 2));
    const cv::Rect inner = cv::Rect(box.left - near, box.top - near, box.Width() + 2 * near, box.Height() + 2 * near);
    const cv::Rect outer = cv::Rect(inner.x - near, inner.y - near, inner.width + 2 * near, inner.height + 2 * near) &
                           cv::Rect(0, 0, scan.cols, scan.rows);
    Histogram counts{};
    int total = 0;
    // Beside the area, only the strips left and right of it.
    const int innerLeft = std::clamp(inner.x, outer.x, outer.br().x);
    const int innerRight = std::clamp(inner.br().x, innerLeft, outer.br().x);
    for (int y = outer.y; y < outer.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        const bool across = y < inner.y || y >= inner.br().y;
        const auto count = [&](int from, int to) {
            for (int x = from; x < to; ++x)
                ++counts[row[x]];
            total += to - from;
        };
        if (across) {
            count(outer.x, outer.br().x);
        } else {
            count(outer.x, innerLeft);
            count(innerRight, outer.br().x);
        }
    }
    if (total == 0)
        return std::nullopt;
    return Median(counts);
}

/// The median grey of each side of the ring that PaperGrey reads (above, below, left and right of the list's area), for
/// the sides that are flat: three quarters of their pixels or more within kBareDiff of their median.
std::vector<int> FlatGreysBeside(const cv::Mat& scan, const PatchList& list)
{
    const RectL box = list.rect_.BoundingBox();
    const int near = std::max(1, cvRound(std::min(list.patchSize_.width, list.patchSize_.height) / 2));
    const cv::Rect whole(0, 0, scan.cols, scan.rows);
    const int left = box.left - 2 * near;
    const int top = box.top - 2 * near;
    const int width = box.Width() + 4 * near;
    const int height = box.Height() + 4 * near;
    const std::array<cv::Rect, 4> sides = {cv::Rect(left, top, width, near),
                                           cv::Rect(left, top + height - near, width, near),
                                           cv::Rect(left, top + near, near, height - 2 * near),
                                           cv::Rect(left + width - near, top + near, near, height - 2 * near)};
    std::vector<int> greys;
    for (const cv::Rect& side : sides) {
        const cv::Rect strip = side & whole;
        if (strip.area() < kFewestFlatSidePixels)
            continue;
        Histogram counts{};
        for (int y = strip.y; y < strip.br().y; ++y) {
            const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
            for (int x = strip.x; x < strip.br().x; ++x)
                ++counts[row[x]];
        }
        const int median = Median(counts);
        int flat = 0;
        for (int grey = std::max(0, median - kBareDiff); grey <= std::min(255, median + kBareDiff); ++grey)
            flat += counts[static_cast<std::size_t>(grey)];
        if (flat >= kFlatSideShare * strip.area())
            greys.push_back(median);
    }
    return greys;
}

/// True when the ring round the list is not one ground, and an outer line across the axis is bare paper of the grey
/// of one of its flat sides, every cell of it solid: a sheet on a backing lighter than its paper, whose edges were not
/// found, cut out as a chart whole, the paper's margins beside the print laid as rows and columns of patches. The
/// ring's median is then the backing's, and the paper shows only on the side where the cut-out ended at the print.
/// Ink only darkens the paper, so a side darker than a solid cell of the grid is a band printed beside the chart.
bool LaysLinesOnPaperBesideBacking(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int ring)
{
    int lightest = 0;
    for (const std::optional<Window>& window : grid.Windows()) {
        if (window && window->solid)
            lightest = std::max(lightest, window->grey);
    }
    for (const int paper : FlatGreysBeside(scan, list)) {
        if (std::abs(paper - ring) <= kBareDiff || paper < kLeastPaperGrey || lightest > paper + kBareDiff)
            continue;
        for (const Axis along : kAxes) {
            const Axis across = along == Axis::X ? Axis::Y : Axis::X;
            if (grid.Count(along) == 0)
                continue;
            for (const unsigned index : {0U, grid.Count(along) - 1}) {
                int patches = 0;
                bool bare = true;
                for (unsigned line = 0; line < grid.Count(across) && bare; ++line) {
                    if (const auto& window = grid.WindowAt(along, line, index)) {
                        ++patches;
                        bare = window->solid && std::abs(window->grey - paper) <= kBareDiff;
                    }
                }
                if (bare && patches >= kFewestOuterBare) {
                    ZR_LOG("%s(axis:%u): line %u of %d patches is bare paper of grey %d, the ring round the list %d\n",
                           __func__, static_cast<unsigned>(along), index, patches, paper, ring);
                    return true;
                }
            }
        }
    }
    return false;
}

/// True when a line across the axis holds enough patches, all of the paper's grey: marks beside the chart, or
/// gaps as wide as patches, made bare paper a part of the grid.
bool HasBareLine(const GreyGrid& grid, Axis along, int paper)
{
    const Axis across = along == Axis::X ? Axis::Y : Axis::X;
    for (unsigned index = 0; index < grid.Count(along); ++index) {
        int patches = 0;
        bool bare = true;
        for (unsigned line = 0; line < grid.Count(across) && bare; ++line) {
            if (const auto grey = grid.At(along, line, index)) {
                ++patches;
                bare = std::abs(*grey - paper) <= kBareDiff;
            }
        }
        const bool outer = index == 0 || index + 1 == grid.Count(along);
        if (bare && patches >= (outer ? kFewestOuterBare : kFewestInnerBare)) {
            ZR_LOG("%s(axis:%u): line %u of %d patches is bare paper of grey %d\n", __func__,
                   static_cast<unsigned>(along), index, patches, paper);
            return true;
        }
    }
    return false;
}

/// True when the cells of the paper's grey, each between printed cells along both axes (the cells beyond the grid's
/// ends tell nothing), are so many and so large a share of the grid's that they make a checkerboard with the print:
/// staggered rows, or columns, read as one gapless grid whose every other cell lies on a gap. A cell of the paper's
/// grey whose neighbours are all of it too tells nothing either where it may be a patch of the paper's white among the
/// gaps round it: where the print lies on the board's squares of one colour, and it on one of those. A target whose
/// print lies on both colours is no such board, and its cells of the paper's grey count as they are; but a cell or two
/// of the other colour, as a mark in a gap of staggered rows, do not make it one.
bool HasBareCheckerboard(const GreyGrid& grid, int paper)
{
    const unsigned columns = grid.Count(Axis::X);
    const unsigned rows = grid.Count(Axis::Y);
    const auto paperAt = [&](long row, long column) -> std::optional<bool> {
        if (row < 0 || column < 0 || row >= static_cast<long>(rows) || column >= static_cast<long>(columns))
            return std::nullopt;
        const auto grey = grid.At(Axis::X, static_cast<unsigned>(row), static_cast<unsigned>(column));
        return grey ? std::optional(std::abs(*grey - paper) <= kBareDiff) : std::nullopt;
    };
    // The printed cells on each colour of the board, by the parity of their row and column: where nearly all lie on
    // one, a cell of the other may be a gap.
    std::array<int, 2> printedOn{};
    for (long row = 0; row < static_cast<long>(rows); ++row) {
        for (long column = 0; column < static_cast<long>(columns); ++column) {
            if (const auto here = paperAt(row, column); here && !*here)
                ++printedOn[static_cast<std::size_t>((row + column) % 2)];
        }
    }
    const std::size_t printColour = printedOn[0] >= printedOn[1] ? 0 : 1;
    const int otherColour = printedOn[1 - printColour];
    const bool oneColour =
        otherColour < kFewestOtherColourCells || otherColour < kLeastOtherColourShare * (printedOn[0] + printedOn[1]);
    constexpr std::array<std::pair<long, long>, 4> kNeighbours = {std::pair{0L, -1L}, std::pair{0L, 1L},
                                                                  std::pair{-1L, 0L}, std::pair{1L, 0L}};
    const auto bare = [&](long row, long column) -> std::optional<bool> {
        const auto here = paperAt(row, column);
        if (!here || !*here || !oneColour || static_cast<std::size_t>((row + column) % 2) != printColour)
            return here;
        bool enclosed = false;
        for (const auto& [down, across] : kNeighbours) {
            if (const auto next = paperAt(row + down, column + across)) {
                if (!*next)
                    return here;
                enclosed = true;
            }
        }
        return enclosed ? std::nullopt : here;
    };
    int cells = 0;
    int checker = 0;
    for (long row = 0; row < static_cast<long>(rows); ++row) {
        for (long column = 0; column < static_cast<long>(columns); ++column) {
            const auto here = bare(row, column);
            if (!here)
                continue;
            ++cells;
            if (!*here)
                continue;
            bool between = true;
            for (const auto& [down, across] : {std::pair{0L, 1L}, std::pair{1L, 0L}}) {
                int printed = 0;
                for (const long step : {-1L, 1L}) {
                    if (const auto next = bare(row + step * down, column + step * across)) {
                        between = between && !*next;
                        printed += !*next;
                    }
                }
                between = between && printed > 0;
            }
            checker += between;
        }
    }
    if (checker < kFewestCheckerCells || checker < kCheckerShare * cells)
        return false;
    ZR_LOG("%s: %d of %d cells are bare paper between print along both axes, of grey %d\n", __func__, checker, cells,
           paper);
    return true;
}

/// True when a first or last line across the axis is bare paper but for cells whose halves, across the axis, differ: a
/// mark beside the chart, such as a blot, drew the grid out by a line, whose only print is the mark's edge. Where the
/// mark is a band along the chart, every cell of the line holds its edge and none is bare. The patches of a short last
/// line lie in their cells, each of one grey from side to side.
bool TakesInMark(const GreyGrid& grid, Axis along, int paper)
{
    const Axis across = along == Axis::X ? Axis::Y : Axis::X;
    const unsigned count = grid.Count(along);
    for (const unsigned index : {0U, count - 1}) {
        int bare = 0;
        int split = 0;
        int patches = 0;
        for (unsigned line = 0; line < grid.Count(across); ++line) {
            const auto& window = grid.WindowAt(along, line, index);
            if (!window)
                continue;
            if (std::abs(window->grey - paper) <= kBareDiff)
                ++bare;
            else if (window->split[static_cast<std::size_t>(along)] > kSplitDiff)
                ++split;
            else
                ++patches;
        }
        if (count > 1 && patches == 0 && (bare > 0 ? split > 0 : split >= kFewestSplitLine)) {
            ZR_LOG("%s(axis:%u): line %u holds %d cells of bare paper and %d split ones\n", __func__,
                   static_cast<unsigned>(along), index, bare, split);
            return true;
        }
    }
    return false;
}

/// True when so many windows hold two patches, one in each half across the axis, that the lines along it lie on the
/// printed edges rather than between them.
bool StraddlesEdges(const GreyGrid& grid, Axis across)
{
    int windows = 0;
    int split = 0;
    for (const auto& window : grid.Windows()) {
        if (window) {
            ++windows;
            split += window->split[static_cast<std::size_t>(across)] > kSplitDiff;
        }
    }
    ZR_LOG("%s(axis:%u) %d of %d windows split\n", __func__, static_cast<unsigned>(across), split, windows);
    return split >= kFewestSplitWindows && split >= kSplitShare * windows;
}

/// The medians of the outer thirds of a patch: left, right, top and bottom. A sixteenth is left out at each side,
/// for the neighbours of a patch a little off its place.
std::optional<std::array<double, 4>> OuterThirds(const cv::Mat& scan, const PatchList& list, const Patch& patch)
{
    if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
        return std::nullopt;
    const double halfWidth = list.patchSize_.width * 7 / 16;
    const double halfHeight = list.patchSize_.height * 7 / 16;
    const cv::Rect box = cv::Rect(cvRound(patch.center.x - halfWidth), cvRound(patch.center.y - halfHeight),
                                  cvRound(2 * halfWidth), cvRound(2 * halfHeight));
    if (box.width < 6 || box.height < 6 || (box & cv::Rect(0, 0, scan.cols, scan.rows)) != box)
        return std::nullopt;

    std::array<Histogram, 4> thirds{};
    const int left = box.x + box.width / 3;
    const int right = box.br().x - box.width / 3;
    const int top = box.y + box.height / 3;
    const int bottom = box.br().y - box.height / 3;
    for (int y = box.y; y < box.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        Histogram* vertical = y < top ? &thirds[2] : y >= bottom ? &thirds[3] : nullptr;
        for (int x = box.x; x < box.br().x; ++x) {
            if (x < left)
                ++thirds[0][row[x]];
            else if (x >= right)
                ++thirds[1][row[x]];
            if (vertical)
                ++(*vertical)[row[x]];
        }
    }
    return std::array{FineMedian(thirds[0]), FineMedian(thirds[1]), FineMedian(thirds[2]), FineMedian(thirds[3])};
}

/// One window of a line along an axis: its place in the line, how its outer thirds differ across the axis (the far
/// one less the near one), and its tone, the mean of the two.
struct RampWindow {
    unsigned at = 0;
    double step = 0;
    double tone = 0;
};

/// The windows of each line along an axis, by line.
using RampLines = std::map<unsigned, std::vector<RampWindow>>;

/// The windows of a list's patches, and of them those that change in tone across x and across y.
struct RampCount {
    int windows = 0;
    std::array<int, 2> ramps{};

    std::array<bool, 2> Holds(int fewestWhole = kFewestWholeRampWindows) const
    {
        std::array<bool, 2> holds{};
        for (std::size_t axis = 0; axis < 2; ++axis)
            holds[axis] = (windows >= kFewestRampWindows && ramps[axis] >= kRampShare * windows) ||
                          (windows >= fewestWhole && ramps[axis] == windows);
        return holds;
    }
};

/// The windows of the lines that hold steps of a ramp. A ramp's steps run one way along its line, window after
/// window: the median of the line's windows steps so far, each window that counts steps that way, and its tone lies
/// that way from its neighbours' in the line, the one before it and the one after. Mottled ink makes the thirds of a
/// patch differ by as much, but this way and that as its blots fall, not with the run of the tones. A step the other
/// way is where the ramp begins again, or a blot. Where `neighbours` is false the windows are those of lines found one
/// by one, too short to show which way their ramps run, and which may run either way: each window whose thirds differ
/// so counts.
/// Where `byPlace` is given, it is given each place's windows and of them those that count, over all lines.
int RampWindows(RampLines lines, bool neighbours, std::map<unsigned, std::array<int, 2>>* byPlace = nullptr)
{
    int ramps = 0;
    if (byPlace)
        for (const auto& [line, windows] : lines)
            for (const RampWindow& window : windows)
                ++(*byPlace)[window.at][0];
    for (auto& [line, windows] : lines) {
        if (!neighbours) {
            ramps += static_cast<int>(std::ranges::count_if(
                windows, [](const RampWindow& window) { return std::abs(window.step) >= kRampStep; }));
            continue;
        }
        std::ranges::sort(windows, {}, &RampWindow::at);
        std::vector<double> steps;
        for (const RampWindow& window : windows)
            steps.push_back(window.step);
        std::ranges::sort(steps);
        const std::size_t half = steps.size() / 2;
        const double median = steps.size() % 2 ? steps[half] : (steps[half - 1] + steps[half]) / 2;
        if (std::abs(median) < kRampStep)
            continue;
        const double way = median > 0 ? 1 : -1;
        const auto runsOn = [&](const RampWindow& from, const RampWindow& to) {
            return to.at != from.at + 1 || way * (to.tone - from.tone) > 0;
        };
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const bool steps = way * windows[i].step >= kRampStep && (i == 0 || runsOn(windows[i - 1], windows[i])) &&
                               (i + 1 == windows.size() || runsOn(windows[i], windows[i + 1]));
            ramps += steps;
            if (byPlace)
                (*byPlace)[windows[i].at][1] += steps;
        }
    }
    return ramps;
}

/// Adds the list's windows to `lines` along each axis, by line; `oneLine` takes them all as of one line, as where each
/// line was found as a list of its own.
void GatherRampWindows(const cv::Mat& scan, const PatchList& list, bool oneLine, int& windows,
                       std::array<RampLines, 2>& lines)
{
    for (const Patch& patch : list.patches_) {
        if (const auto thirds = OuterThirds(scan, list, patch)) {
            ++windows;
            const auto& [left, right, top, bottom] = *thirds;
            lines[0][oneLine ? 0U : patch.row].push_back({patch.column, right - left, (left + right) / 2});
            lines[1][oneLine ? 0U : patch.column].push_back({patch.row, bottom - top, (top + bottom) / 2});
        }
    }
}

RampCount CountRampSteps(const std::array<RampLines, 2>& lines, int windows, bool neighbours)
{
    RampCount count;
    count.windows = windows;
    for (std::size_t axis = 0; axis < 2; ++axis)
        count.ramps[axis] = RampWindows(lines[axis], neighbours);
    return count;
}

/// The middle one of the values, the upper of the two middle ones of an even count; the values are not empty.
double MedianOf(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// True, for each axis, when most patches change in tone across it: the patches of the grid each hold steps of
/// a ramp too faint for the edges between them to be seen, so that the grid has fewer lines than the print.
/// A wider outer line, as the first column that some charts print to show which way up they lie, may set the grid's
/// pitch: each of its cells holds its one patch, while the others each hold two or more steps of the ramp beside it.
/// Where an outer line across the axis has no window that changes, the share is judged again without it; of two lines,
/// the other's windows are judged alone, by the way that most of them change.
std::array<bool, 2> HoldsRampSteps(const cv::Mat& scan, const PatchList& list)
{
    int windows = 0;
    std::array<RampLines, 2> lines;
    GatherRampWindows(scan, list, false, windows, lines);
    RampCount count;
    count.windows = windows;
    std::array<std::map<unsigned, std::array<int, 2>>, 2> byPlace;
    for (std::size_t axis = 0; axis < 2; ++axis)
        count.ramps[axis] = RampWindows(lines[axis], true, &byPlace[axis]);
    ZR_LOG("%s: of %d windows %d change across x, %d across y\n", __func__, count.windows, count.ramps[0],
           count.ramps[1]);
    auto holds = count.Holds(kFewestWholeRampWindowsOfAGrid);
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (holds[axis] || byPlace[axis].size() < 3)
            continue;
        for (const auto& [at, counted] : {*byPlace[axis].begin(), *byPlace[axis].rbegin()}) {
            if (counted[1] > 0)
                continue;
            RampCount rest;
            rest.windows = windows - counted[0];
            rest.ramps[axis] = count.ramps[axis];
            ZR_LOG("%s: without the outer line %u across %s, of %d windows %d change\n", __func__, at,
                   axis == 0 ? "x" : "y", rest.windows, rest.ramps[axis]);
            holds[axis] = holds[axis] || rest.Holds(kFewestWholeRampWindowsOfAGrid)[axis];
        }
    }
    // A grid of two lines whose one holds a wide patch in each cell and the other two narrow steps of a ramp: each line
    // across holds one window of each, too few to show which way the ramp runs, but the steps of the other line all
    // run one way, cell after cell, where a patch of its own changes in tone across it only as ink fades.
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (holds[axis] || byPlace[axis].size() != 2)
            continue;
        for (const auto& [at, counted] : byPlace[axis]) {
            if (counted[1] > 0)
                continue;
            std::vector<double> steps;
            bool still = true;
            for (const auto& [line, windows] : lines[axis]) {
                for (const RampWindow& window : windows) {
                    if (window.at != at)
                        steps.push_back(window.step);
                    else
                        still = still && std::abs(window.step) < kRampStep;
                }
            }
            if (steps.empty() || !still)
                continue;
            const double median = MedianOf(steps);
            if (std::abs(median) < kRampStep)
                continue;
            RampCount rest;
            rest.windows = static_cast<int>(steps.size());
            rest.ramps[axis] = static_cast<int>(
                std::ranges::count_if(steps, [&](double step) { return (median > 0 ? step : -step) >= kRampStep; }));
            ZR_LOG("%s: beside the line %u across %s, whose windows do not change, of %d windows %d step one way\n",
                   __func__, at, axis == 0 ? "x" : "y", rest.windows, rest.ramps[axis]);
            holds[axis] = holds[axis] || rest.Holds(kFewestWholeRampWindowsOfAGrid)[axis];
        }
    }
    return holds;
}

/// Where the first step of grey along the axis that is strong enough to be a printed edge lies, going from `from`
/// by `span` in the direction of `sign`, in the rows (or columns) of `band` across it; nothing when none is. A step of
/// `least` grey levels is strong enough.
std::optional<double> EdgeFrom(const cv::Mat& scan, Axis along, double from, double span, int sign, cv::Range band,
                               double least = kEdgeStep)
{
    const bool alongX = along == Axis::X;
    const int extent = alongX ? scan.cols : scan.rows;
    const int across = alongX ? scan.rows : scan.cols;
    const int first = std::max(0, cvFloor(std::min(from, from + sign * span)));
    const int last = std::min(extent - 1, cvCeil(std::max(from, from + sign * span)));
    band = band & cv::Range(0, across);
    if (last - first < 4 || band.size() < 1)
        return std::nullopt;
    std::vector<double> means(static_cast<std::size_t>(last - first + 1));
    for (int at = first; at <= last; ++at) {
        double sum = 0;
        for (int line = band.start; line < band.end; ++line)
            sum += alongX ? scan.at<std::uint8_t>(line, at) : scan.at<std::uint8_t>(at, line);
        means[static_cast<std::size_t>(at - first)] = sum / band.size();
    }
    // The step between pixels i + 1 and i + 2 of the profile, over two pixels on either side to bridge a blurred edge.
    const std::size_t steps = means.size() - 3;
    const auto step = [&](std::size_t i) {
        return std::abs(means[i + 2] + means[i + 3] - means[i] - means[i + 1]) / 2;
    };
    for (std::size_t k = 0; k < steps; ++k) {
        std::size_t i = sign > 0 ? k : steps - 1 - k;
        if (step(i) < least)
            continue;
        // Up to the steepest part of this edge.
        while (true) {
            const std::size_t next = sign > 0 ? i + 1 : i - 1;
            if ((sign > 0 ? i + 1 >= steps : i == 0) || step(next) < step(i))
                break;
            i = next;
        }
        double offset = 0;
        if (i > 0 && i + 1 < steps) {
            const double curvature = step(i - 1) - 2 * step(i) + step(i + 1);
            if (curvature < 0)
                offset = std::clamp(0.5 * (step(i - 1) - step(i + 1)) / curvature, -0.5, 0.5);
        }
        // Between pixels i + 1 and i + 2 of the profile.
        return first + static_cast<double>(i) + 1.5 + offset;
    }
    return std::nullopt;
}

/// True when a chart of a single line along the axis ends, at either side, in two or more windows of the paper's grey,
/// with no printed edge between them, before its first patch of another grey: the line ran on over bare paper to a
/// mark or a caption beyond the print. A spacer between two of them shows that the window inside it is a patch of the
/// paper's white.
bool EndsOnBarePaper(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const auto& windows = grid.Windows();
    const double breadth = Extent(list.patchSize_, Other(along));
    if ((alongX ? list.rows_ : list.cols_) != 1 || windows.size() < 3)
        return false;
    for (const int sign : {+1, -1}) {
        int bare = 0;
        const Patch* outer = nullptr; // the last bare window's patch, going inwards
        for (std::size_t k = 0; k < windows.size(); ++k) {
            const auto index = static_cast<unsigned>(sign > 0 ? k : windows.size() - 1 - k);
            const auto& window = windows[index];
            const Patch* patch = alongX ? list.GetPatch(0, index, false) : list.GetPatch(index, 0, false);
            if (!window || !patch)
                continue;
            if (window->solid && std::abs(window->grey - paper) > kBareDiff)
                break;
            if (std::abs(window->grey - paper) > kBareDiff)
                continue;
            if (outer) {
                const double from = alongX ? outer->center.x : outer->center.y;
                const double middle = alongX ? outer->center.y : outer->center.x;
                const double to = alongX ? patch->center.x : patch->center.y;
                const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
                // Spacers lie about halfway; a caption or a mark, about the middle of its window.
                const double reach = std::abs(to - from);
                const int towards = to > from ? +1 : -1;
                if (EdgeFrom(scan, along, from + towards * reach / 4, reach / 2, towards, band))
                    break;
            }
            ++bare;
            outer = patch;
        }
        if (bare >= kFewestOuterBare) {
            ZR_LOG("%s(axis:%u): %d windows of the paper's grey %d at an end\n", __func__, static_cast<unsigned>(along),
                   bare, paper);
            return true;
        }
    }
    return false;
}

/// True when a chart of a single line along the axis ends, at either side, in a window of the paper's grey that lies
/// more than 0.3 mm nearer to, or farther from, its neighbour than the line's pitch: no patch of the print bounds that
/// window, which a white patch one pitch on would, so the grid reached past the print to the edge of a caption or a
/// mark beyond it, and would measure bare paper. Only the inner intervals give the pitch; in a line of three, which
/// has none, the interval between its two patches of print does, where the window at the other end is one: a row
/// number's stroke beside a gapless strip ends such a window as a caption's edge would.
bool EndsOffPitchOnBarePaper(const PatchList& list, const GreyGrid& grid, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    if ((alongX ? list.rows_ : list.cols_) != 1 || count < kFewestEndPitchPatches)
        return false;
    std::vector<cv::Point2d> centres;
    for (unsigned index = 0; index < count; ++index) {
        const Patch* patch = alongX ? list.GetPatch(0, index, false) : list.GetPatch(index, 0, false);
        if (!patch)
            return false;
        centres.emplace_back(patch->center.x, patch->center.y);
    }
    const auto bare = [&](unsigned index) {
        const auto grey = grid.At(along, 0, index);
        return grey && std::abs(*grey - paper) <= kBareDiff;
    };
    const auto printed = [&](unsigned index) {
        const auto grey = grid.At(along, 0, index);
        return grey && std::abs(*grey - paper) > kBareDiff;
    };
    std::vector<double> inner;
    for (unsigned index = 2; index + 1 < count; ++index)
        inner.push_back(cv::norm(centres[index] - centres[index - 1]));
    if (inner.empty()) {
        // Three windows: the two of print give the pitch, and only the bare one at the other end is judged by it.
        if (!printed(1) || !((printed(0) && bare(2)) || (bare(0) && printed(2))))
            return false;
        inner.push_back(cv::norm(printed(0) ? centres[1] - centres[0] : centres[2] - centres[1]));
    }
    const double pitch = MedianOf(inner);
    for (const auto& [outer, next] : {std::pair{0U, 1U}, std::pair{count - 1, count - 2}}) {
        if (!bare(outer))
            continue;
        const double stray = cv::norm(centres[outer] - centres[next]) - pitch;
        if (std::abs(stray) > kPatchOffCentre) {
            ZR_LOG("%s(axis:%u): a window of the paper's grey %d at an end, %.1f px off the pitch %.1f\n", __func__,
                   static_cast<unsigned>(along), paper, stray, pitch);
            return true;
        }
    }
    return false;
}

/// The mean grey along the axis from `from` to `to`, in the rows (or columns) of `band` across it.
double BandMean(const cv::Mat& scan, Axis along, double from, double to, cv::Range band)
{
    const bool alongX = along == Axis::X;
    const int first = std::max(0, cvRound(std::min(from, to)));
    const int last = std::min((alongX ? scan.cols : scan.rows) - 1, cvRound(std::max(from, to)));
    band = band & cv::Range(0, alongX ? scan.rows : scan.cols);
    double sum = 0;
    int count = 0;
    for (int at = first; at <= last; ++at) {
        for (int line = band.start; line < band.end; ++line) {
            sum += alongX ? scan.at<std::uint8_t>(line, at) : scan.at<std::uint8_t>(at, line);
            ++count;
        }
    }
    return count > 0 ? sum / count : kWhite;
}

/// True when a line of another grey than `grey` crosses the middle half of the cells' breadth somewhere between the
/// middles of the two cells `first` and `second` of the line, however narrow, as a hairline gap between two patches
/// does: at one place along the axis, the band's mean lies more than kHairlineStep from `grey`, and so does nearly
/// every pixel across it. A number or a mark printed on a patch moves the band's mean as much, but crosses a part of it
/// only.
bool IsParted(const cv::Mat& scan, const PatchList& list, Axis along, unsigned line, unsigned first, unsigned second,
              double grey)
{
    const bool alongX = along == Axis::X;
    const Patch* from = alongX ? list.GetPatch(line, first, false) : list.GetPatch(first, line, false);
    const Patch* to = alongX ? list.GetPatch(line, second, false) : list.GetPatch(second, line, false);
    if (!from || !to)
        return false;
    const double breadth = Extent(list.patchSize_, Other(along));
    const double middle = alongX ? (from->center.y + to->center.y) / 2 : (from->center.x + to->center.x) / 2;
    const cv::Range band = cv::Range(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4)) &
                           cv::Range(0, alongX ? scan.rows : scan.cols);
    const double start = alongX ? from->center.x : from->center.y;
    const double end = alongX ? to->center.x : to->center.y;
    const int firstAt = std::max(0, cvRound(std::min(start, end)));
    const int lastAt = std::min((alongX ? scan.cols : scan.rows) - 1, cvRound(std::max(start, end)));
    for (int at = firstAt; at <= lastAt && band.size() > 0; ++at) {
        double sum = 0;
        int off = 0;
        for (int across = band.start; across < band.end; ++across) {
            const int value = alongX ? scan.at<std::uint8_t>(across, at) : scan.at<std::uint8_t>(at, across);
            sum += value;
            off += std::abs(value - grey) > kHairlineStep;
        }
        if (std::abs(sum / band.size() - grey) > kHairlineStep && off >= kHairlineShare * band.size())
            return true;
    }
    return false;
}

/// Runs of exactly two pairs in a row that are one patch, three cells of one patch, beside a cell of the paper's grey
/// on one side at least, counted pair by pair along each line of a grid: the runs, the lines that hold them, and the
/// pairs in them. Also the lines whose every cell is printed and unlike its neighbours: each cell there is a patch of
/// its own. And from each line with runs to the next, whether one of its runs starts at the cell of one of the last
/// line's: like patches printed in columns keep their runs there, staggered lines move them on.
class SplitRuns {
public:
    int runs = 0;
    int lines = 0;
    int pairs = 0;
    int unlikeLines = 0;
    int inStepLines = 0;
    int shiftedLines = 0;

    void StartLine()
    {
        run_ = 0;
        at_ = 0;
        bareBefore_ = false;
        lineRuns_ = 0;
        linePairs_ = 0;
        unlike_ = true;
        starts_.clear();
    }
    /// The next pair of neighbours, one patch or not, each cell of the paper's grey or not.
    void Pair(bool one, bool firstBare, bool secondBare)
    {
        ++linePairs_;
        unlike_ = unlike_ && !one && !firstBare && !secondBare;
        if (one) {
            if (run_ == 0)
                start_ = at_;
            ++run_;
            ++at_;
            return;
        }
        EndRun(secondBare);
        bareBefore_ = firstBare;
        ++at_;
    }
    /// A pair that could not be read, or of bare paper both.
    void Break()
    {
        unlike_ = false;
        EndRun(false);
        bareBefore_ = false;
        ++at_;
    }
    void EndLine()
    {
        EndRun(false);
        runs += lineRuns_;
        lines += lineRuns_ > 0;
        unlikeLines += linePairs_ > 0 && unlike_;
        if (lineRuns_ == 0)
            return;
        if (!lastStarts_.empty()) {
            const bool inStep = std::any_of(starts_.begin(), starts_.end(), [&](unsigned start) {
                return std::find(lastStarts_.begin(), lastStarts_.end(), start) != lastStarts_.end();
            });
            inStepLines += inStep;
            shiftedLines += !inStep;
        }
        lastStarts_ = starts_;
    }

private:
    void EndRun(bool bareAfter)
    {
        if (run_ == 2 && (bareBefore_ || bareAfter)) {
            ++lineRuns_;
            pairs += run_;
            starts_.push_back(start_);
        }
        run_ = 0;
    }

    int run_ = 0;             ///< Pairs that are one patch, up to the current one.
    unsigned at_ = 0;         ///< The pair's place along the line.
    unsigned start_ = 0;      ///< The place of the current run's first pair.
    bool bareBefore_ = false; ///< The cell before the run is of the paper's grey.
    int lineRuns_ = 0;
    int linePairs_ = 0;
    bool unlike_ = true; ///< No pair of the line so far is one patch, holds a cell of the paper's grey or is unread.
    std::vector<unsigned> starts_;     ///< The places of the line's runs.
    std::vector<unsigned> lastStarts_; ///< Those of the last line with runs.
};

/// What the pairs of neighbouring cells along an axis show over a whole grid, line by line: the counts from which
/// `HasHalfPitch` tells a grid laid at half the pitch of the print, or at a third of it. Each line counts the pairs of
/// the parity that holds more pairs of one patch, its own, since staggered lines are shifted by one.
struct HalfPitchTally {
    /// Pairs of each line's own parity that are one patch (`samePairs` of `pairs`), those of the other parity
    /// (`otherSame` of `otherPairs`), and of the first, those that are one patch across the gap laid between them.
    int samePairs = 0;
    int pairs = 0;
    int otherSame = 0;
    int otherPairs = 0;
    int bridged = 0;
    // The same, of the pairs that no hairline parts, and the lines that hold such pairs, of those the ones whose parity
    // differs from the last one's as the rows or columns of a staggered target do.
    int unpartedSame = 0;
    int unpartedPairs = 0;
    int unpartedOtherSame = 0;
    int unpartedOtherPairs = 0;
    int unpartedLines = 0;
    int unpartedShifted = 0;
    // Lines in which every pair of one parity is one patch and none of the other, and of those, the neighbours whose
    // parities differ: staggered columns shift each line's patches by half of one.
    int clearLines = 0;
    int shiftedLines = 0;
    int printedLines = 0;
    bool endsPastGrid = true;
    SplitRuns splits;
    // Lines whose print runs on unbroken between at most one cell of the paper's grey at each end (the first or the
    // last line short by whole patches besides), and whose pairs from the print's start are each one patch; and
    // whether each such line's print starts a cell on from the last line's.
    int halvedLines = 0;
    // The grey levels by which the cells of those pairs differ, and those of the other pairs whose cells are printed.
    double halvedDiff = 0;
    int halvedPairs = 0;
    double halvedOtherDiff = 0;
    int halvedOtherPairs = 0;
    bool halvesAlternate = true;
    /// The gap that the grid lays between neighbouring cells along the axis, in pixels.
    double gap = 0;
    /// The paper's grey is known: without a definition, cells of it are bare paper, not patches of the paper's white.
    bool paperKnown = false;

    /// The cells touch, or nearly: no gap between them can show whether a pair is one patch.
    bool Gapless() const { return paperKnown && gap < kLeastBridgedGap; }
};

/// Counts, line by line along the axis, the pairs of neighbouring cells of the grid that show one patch. Two windows of
/// the paper's grey look alike whether they hold one patch of the paper's white or two, so such pairs tell nothing and
/// are left out. Two neighbours of one grey are two patches all the same where the print between their middles is not
/// of their grey, as across a spacer or a gap: on a staggered target of few patches, two black ones beside each other
/// would otherwise pass for one patch, and too many of the pairs between for a half pitch.
HalfPitchTally TallyHalfPitch(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along,
                              std::optional<int> paper)
{
    HalfPitchTally t;
    t.paperKnown = paper.has_value();
    const bool alongX = along == Axis::X;
    const auto isBare = [&](int grey) { return paper && std::abs(grey - *paper) <= kBareDiff; };
    const Axis across = Other(along);
    const double breadth = Extent(list.patchSize_, across);
    const auto isOnePrint = [&](unsigned line, unsigned first, unsigned second, int grey) {
        const Patch* from = alongX ? list.GetPatch(line, first, false) : list.GetPatch(first, line, false);
        const Patch* to = alongX ? list.GetPatch(line, second, false) : list.GetPatch(second, line, false);
        if (!from || !to)
            return true;
        const double middle = alongX ? (from->center.y + to->center.y) / 2 : (from->center.x + to->center.x) / 2;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        const double between =
            BandMean(scan, along, alongX ? from->center.x : from->center.y, alongX ? to->center.x : to->center.y, band);
        return std::abs(between - grey) <= kSamePatchDiff;
    };
    // The middle half of the gap that the grid lays between the two cells shows their grey.
    const double gap = Coord(list.meanInterval_, along) - Extent(list.patchSize_, along);
    t.gap = gap;
    const auto isBridged = [&](unsigned line, unsigned first, unsigned second, int grey) {
        const Patch* from = alongX ? list.GetPatch(line, first, false) : list.GetPatch(first, line, false);
        const Patch* to = alongX ? list.GetPatch(line, second, false) : list.GetPatch(second, line, false);
        if (!paper || gap < kLeastBridgedGap || !from || !to)
            return false;
        const double at = alongX ? (from->center.x + to->center.x) / 2 : (from->center.y + to->center.y) / 2;
        const double middle = alongX ? (from->center.y + to->center.y) / 2 : (from->center.x + to->center.x) / 2;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        return std::abs(BandMean(scan, along, at - gap / 4, at + gap / 4, band) - grey) <= kSamePatchDiff;
    };
    std::optional<std::pair<unsigned, unsigned>> lastUnparted; // line, parity
    std::optional<std::pair<unsigned, bool>> lastHalved;       // line, bare at its start
    std::optional<unsigned> lastClear;
    std::optional<unsigned> lastParity;
    // The cells at the line's ends outside the pairs of parity `more` are bare paper or run on in their grey a quarter
    // of a cell past the grid's end, as halves of staggered patches do.
    const double size = Extent(list.patchSize_, along);
    const double cell = std::max<double>(Coord(list.meanInterval_, along), size);
    const auto loneEndsRunOn = [&](unsigned line, unsigned more) {
        const unsigned cells = grid.Count(along);
        for (const auto& [index, sign] : {std::pair{0U, -1}, std::pair{cells - 1, +1}}) {
            if ((sign < 0 ? more == 0 : (cells - more) % 2 == 0))
                continue;
            const auto grey = grid.At(along, line, index);
            const Patch* patch = alongX ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
            if (!grey || !patch || isBare(*grey))
                continue;
            const double end = (alongX ? patch->center.x : patch->center.y) + sign * cell / 2;
            const double across = alongX ? patch->center.y : patch->center.x;
            const cv::Range band(cvRound(across - breadth / 4), cvRound(across + breadth / 4));
            if (std::abs(BandMean(scan, along, end + sign * kPastEdgeBlur, end + sign * size / 4, band) - *grey) >
                kSolidBand)
                return false;
        }
        return true;
    };
    // The first and the last line with print: a print's first or last line may be short by whole patches.
    std::optional<unsigned> firstPrinted;
    std::optional<unsigned> lastPrinted;
    for (unsigned line = 0; line < grid.Count(across); ++line)
        for (unsigned i = 0; i < grid.Count(along); ++i)
            if (const auto grey = grid.At(along, line, i); grey && !isBare(*grey)) {
                firstPrinted = firstPrinted.value_or(line);
                lastPrinted = line;
                break;
            }
    for (unsigned line = 0; line < grid.Count(across); ++line) {
        std::array<int, 2> same{};
        std::array<int, 2> count{};
        std::array<int, 2> bridgedPairs{};
        std::array<int, 2> unparted{};
        t.splits.StartLine();
        const unsigned cells = grid.Count(along);
        unsigned bareCells = 0;
        bool unread = false;
        for (unsigned i = 0; i < cells; ++i) {
            const auto grey = grid.At(along, line, i);
            unread = unread || !grey;
            bareCells += grey && isBare(*grey);
        }
        const auto bareAt = [&](unsigned index) {
            const auto grey = grid.At(along, line, index);
            return grey && isBare(*grey);
        };
        // The bare cells before the line's print and after it. A halved line ends in one bare cell, at its start or
        // at its end, or where its print is a patch shorter than its neighbours', in one at each end or none; the
        // first or the last line with print may lack whole patches besides, two cells to each.
        unsigned lead = 0;
        while (lead < cells && bareAt(lead))
            ++lead;
        unsigned trail = 0;
        while (trail < cells - lead && bareAt(cells - 1 - trail))
            ++trail;
        const bool outerLine = line == firstPrinted || line == lastPrinted;
        const unsigned run = cells - lead - trail;
        const bool halvedShape = cells >= 3 && !unread && bareCells == lead + trail && run >= 2 && run % 2 == 0 &&
                                 ((lead <= 1 && trail <= 1) || outerLine);
        const bool bareStart = halvedShape && lead % 2 == 1;
        bool halved = halvedShape;
        for (unsigned i = 0; i + 1 < grid.Count(along); ++i) {
            const auto first = grid.At(along, line, i);
            const auto second = grid.At(along, line, i + 1);
            if (!first || !second || (isBare(*first) && isBare(*second))) {
                t.splits.Break();
                continue;
            }
            ++count[i % 2];
            const int grey = (*first + *second) / 2;
            const bool one = std::abs(*first - *second) <= kSamePatchDiff && isOnePrint(line, i, i + 1, grey);
            if (i % 2 == (bareStart ? 1U : 0U) && (!halvedShape || (i >= lead && i + 1 < cells - trail))) {
                halved = halved && one;
                t.halvedDiff += std::abs(*first - *second);
                ++t.halvedPairs;
            } else if (!isBare(*first) && !isBare(*second)) {
                ++t.halvedOtherPairs;
                t.halvedOtherDiff += std::min(std::abs(*first - *second), kSamePatchDiff);
            }
            same[i % 2] += one;
            bridgedPairs[i % 2] += one && isBridged(line, i, i + 1, grey);
            unparted[i % 2] += one && !IsParted(scan, list, along, line, i, i + 1, grey);
            if (paper)
                t.splits.Pair(one, isBare(*first), isBare(*second));
        }
        t.splits.EndLine();
        // Staggered lines are shifted by one: each line has its own parity.
        const unsigned more = same[0] * count[1] >= same[1] * count[0] ? 0 : 1;
        t.samePairs += same[more];
        t.pairs += count[more];
        t.otherSame += same[1 - more];
        t.otherPairs += count[1 - more];
        t.bridged += bridgedPairs[more];
        const unsigned whole = unparted[0] * count[1] >= unparted[1] * count[0] ? 0 : 1;
        t.unpartedSame += unparted[whole];
        t.unpartedPairs += count[whole];
        t.unpartedOtherSame += unparted[1 - whole];
        t.unpartedOtherPairs += count[1 - whole];
        if (unparted[whole] > 0) {
            ++t.unpartedLines;
            t.unpartedShifted +=
                lastUnparted && (lastUnparted->second != whole) == ((line - lastUnparted->first) % 2 == 1);
            lastUnparted = std::pair{line, whole};
        }
        t.printedLines += count[0] + count[1] > 0;
        if (count[0] + count[1] > 0) {
            t.halvedLines += halved;
            t.halvesAlternate =
                t.halvesAlternate && halved &&
                (!lastHalved || (lastHalved->second != bareStart) == ((line - lastHalved->first) % 2 == 1));
            lastHalved = std::pair{line, bareStart};
        }
        if (same[more] > 0 && same[more] == count[more] && same[1 - more] == 0 && count[1 - more] > 0) {
            ++t.clearLines;
            t.shiftedLines += lastClear && (*lastParity != more) == ((line - *lastClear) % 2 == 1);
            t.endsPastGrid = t.endsPastGrid && loneEndsRunOn(line, more);
            lastClear = line;
            lastParity = more;
        }
    }
    return t;
}

/// Pairs of neighbours counted by parity: of each line's own parity, `same` of `pairs` one patch; of the other,
/// `otherSame` of `otherPairs`.
struct ParityCounts {
    int same;
    int pairs;
    int otherSame;
    int otherPairs;
};

/// True where each parity holds `fewest` pairs or more, `sameShare` of those of the lines' own parity or more are one
/// patch, and `otherShare` of the other's at most.
bool SplitsByParity(const ParityCounts& counts, int fewest, double sameShare, double otherShare)
{
    return counts.pairs >= fewest && counts.otherPairs >= fewest && counts.same >= sameShare * counts.pairs &&
           counts.otherSame <= otherShare * counts.otherPairs;
}

/// Without a definition, a grid at a third of the pitch shows as runs of three cells of one patch each, beside a cell
/// of the paper's grey on the gap: patches about three gaps wide in staggered lines, whose edges together lie a quarter
/// of a pitch apart, are read so, and make pairs of both parities one patch alike. Each of their lines is patches three
/// cells wide and gaps; a line whose every cell is printed and unlike its neighbours shows the grid at the print's own
/// pitch, and where one line in three with print or more is so, and most lines with runs hold one at the cell where
/// the last such line does, the runs are three patches of one grey beside patches of the paper's white.
bool ShowsThirdPitchRuns(const HalfPitchTally& t)
{
    return t.splits.runs >= kFewestSplitRuns && t.splits.lines >= kFewestSplitRunLines &&
           t.splits.pairs >= kSplitRunShare * (t.samePairs + t.otherSame) &&
           (t.splits.unlikeLines * kLinesToAnUnlikeLine < t.printedLines ||
            t.splits.shiftedLines >= t.splits.inStepLines);
}

/// Enough pairs of each parity, every one of the lines' own parity one patch and none of the other.
bool ShowsClearParity(const HalfPitchTally& t)
{
    return t.pairs >= kFewestClearPairs && t.otherPairs >= kFewestClearPairs && t.samePairs == t.pairs &&
           t.otherSame == 0;
}

/// Too few pairs to tell by their parity (as in any grid of two cells along the axis), but every pair that is one patch
/// is so across the gap laid between them, while none of the other parity is: the grid parted one printed patch into
/// two cells, as at half the pitch of staggered columns of few patches. A grid with gaps parts no printed patch. With a
/// definition, cells of the paper's grey may be patches of the paper's white, and this is not looked for.
bool ShowsBridgedPairs(const HalfPitchTally& t)
{
    return t.pairs > 0 && t.samePairs == t.pairs && t.bridged == t.samePairs && t.otherSame == 0 &&
           (t.pairs < kFewestClearPairs || t.otherPairs < kFewestClearPairs);
}

/// Where the cells touch, no gap shows it; but where every line with print holds pairs of one parity each one patch,
/// that parity changing from each line to the next (a bare line of staggered columns holds no pair to tell), and the
/// cells outside them at the lines' ends are bare paper or hold print that runs on a quarter of a cell past the grid,
/// the grid halved staggered columns. A gapless chart whose every column holds two like neighbours, a row on from one
/// column to the next, ends each column in a patch of its own that ends with the grid. Not looked for with a
/// definition, as above.
bool ShowsShiftedClearLines(const HalfPitchTally& t)
{
    return t.Gapless() && t.clearLines >= kFewestShiftedLines && t.clearLines == t.printedLines &&
           t.shiftedLines + 1 == t.clearLines && t.endsPastGrid &&
           (t.pairs < kFewestClearPairs || t.otherPairs < kFewestClearPairs);
}

/// Gapless staggered lines read at half the pitch hold no edge inside a line to show it, and near-even ramp steps look
/// one patch across the pairs between patches too. But each patch then fills two cells, and each line's half patch of
/// overhang leaves one cell of bare paper at the end it is shifted away from: the lines end in a single bare cell, at
/// the start and at the end by turns, and the pairs from beside that cell on are each one patch. Where the shifted
/// lines hold a patch fewer, those end in a bare cell at each end and the others in none. The first or the last line
/// may lack whole patches besides, two bare cells to each, at either end. The two cells of one patch differ by the
/// scan's noise alone, far less than the steps between patches do; a gapless ramp of near-even steps read at its own
/// pitch, each row ending in a paper-white patch at alternate ends, shows steps in both.
bool ShowsHalvedLines(const HalfPitchTally& t)
{
    return t.Gapless() && t.printedLines >= kFewestShiftedLines && t.halvedLines == t.printedLines &&
           t.halvesAlternate && t.halvedOtherPairs > 0 &&
           t.halvedDiff / t.halvedPairs < kHalvedStepShare * t.halvedOtherDiff / t.halvedOtherPairs;
}

/// Mottled ink parts the halves of some patches, but over many pairs, most of the lines' own parity one patch and few
/// of the other still show the half pitch.
bool ShowsMottledParity(const HalfPitchTally& t)
{
    return SplitsByParity({t.samePairs, t.pairs, t.otherSame, t.otherPairs}, kFewestMottledPairs,
                          kMottledHalfPitchSameShare, kMottledHalfPitchOtherShare);
}

/// Nearly every pair of the lines' own parity one patch, and hardly any of the other.
bool ShowsParity(const HalfPitchTally& t)
{
    return SplitsByParity({t.samePairs, t.pairs, t.otherSame, t.otherPairs}, kFewestPairs, kHalfPitchSameShare,
                          kHalfPitchOtherShare);
}

/// Near-even steps of a ramp look one patch across the hairline gaps between them, whose paper the band's mean hardly
/// shows, but the hairlines still part them: counted only where no line of another grey crosses the band between their
/// middles, the pairs show the half pitch of staggered lines, each line's hairlines a cell on from the last one's. In
/// lines that follow the print, every pair of neighbours is parted alike, and the lines' pairs alike.
bool ShowsUnpartedParity(const HalfPitchTally& t)
{
    return SplitsByParity({t.unpartedSame, t.unpartedPairs, t.unpartedOtherSame, t.unpartedOtherPairs}, kFewestPairs,
                          kHalfPitchSameShare, kHalfPitchOtherShare) &&
           t.unpartedLines >= kFewestShiftedLines && t.unpartedShifted + 1 == t.unpartedLines;
}

/// True when, along the axis, every other pair of neighbours shows one patch: the grid has twice the printed lines (or
/// three times), as a grid laid over staggered lines of patches does.
bool HasHalfPitch(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along,
                  std::optional<int> paper)
{
    const HalfPitchTally t = TallyHalfPitch(scan, list, grid, along, paper);
    ZR_LOG("%s(axis:%u) same pairs %d of %d, between them %d of %d, %d across a gap of %.1f px, %d of %d lines "
           "clear of %d printed, %d shifted, ends %s; %d runs of three cells in %d lines, %d pairs, %d lines of unlike "
           "patches; unparted by a hairline %d of %d, between them %d of %d, in %d lines, %d shifted; %d lines halved "
           "beside one bare end cell%s, their cells %.2f levels apart, %.2f between them\n",
           __func__, static_cast<unsigned>(along), t.samePairs, t.pairs, t.otherSame, t.otherPairs, t.bridged, t.gap,
           t.clearLines, grid.Count(Other(along)), t.printedLines, t.shiftedLines,
           t.endsPastGrid ? "past the grid" : "with it", t.splits.runs, t.splits.lines, t.splits.pairs,
           t.splits.unlikeLines, t.unpartedSame, t.unpartedPairs, t.unpartedOtherSame, t.unpartedOtherPairs,
           t.unpartedLines, t.unpartedShifted, t.halvedLines, t.halvesAlternate ? ", at alternate ends" : "",
           t.halvedDiff / std::max(1, t.halvedPairs), t.halvedOtherDiff / std::max(1, t.halvedOtherPairs));
    return ShowsThirdPitchRuns(t) || ShowsClearParity(t) || ShowsBridgedPairs(t) || ShowsShiftedClearLines(t) ||
           ShowsHalvedLines(t) || ShowsMottledParity(t) || ShowsParity(t) || ShowsUnpartedParity(t);
}

/// A spacer across a strip covers the whole of a patch's breadth at its end: at every one that bounded a strip's white
/// end patch on the sheets read right, all of it. The foot of a page's corner mark below a strip covered 0.55 to 0.62.
constexpr double kSpacerShare = 0.9;

/// The share of the middle three quarters of a patch's `breadth` across the axis, about `middle`, that print covers at
/// an edge found at `at` along it: at each place across, the darkest grey within 0.3 mm of the edge either way, counted
/// where it lies nearer the darkest of them all than the `paper`'s grey. A spacer, or a patch, runs across the whole
/// patch; the stroke of a mark smaller than the patch does not, and beside it lies bare paper. None where a tenth of
/// the places or more are neither that print nor within half an edge's step of the paper: the edge is then a patch's,
/// of a grey that the paper round a strip misread, and what crosses it beyond is a caption's stroke.
std::optional<double> PrintShareAcross(const cv::Mat& scan, Axis along, double at, double middle, double breadth,
                                       int paper)
{
    const bool alongX = along == Axis::X;
    const int first = std::max(0, cvFloor(at - kPatchOffCentre));
    const int last = std::min((alongX ? scan.cols : scan.rows) - 1, cvCeil(at + kPatchOffCentre));
    const cv::Range band = cv::Range(cvRound(middle - 3 * breadth / 8), cvRound(middle + 3 * breadth / 8)) &
                           cv::Range(0, alongX ? scan.rows : scan.cols);
    if (band.size() < 1 || last < first)
        return 0.0;
    std::vector<int> darkest;
    for (int line = band.start; line < band.end; ++line) {
        int least = 255;
        for (int pos = first; pos <= last; ++pos)
            least = std::min<int>(least, alongX ? scan.at<std::uint8_t>(line, pos) : scan.at<std::uint8_t>(pos, line));
        darkest.push_back(least);
    }
    const int ink = *std::ranges::min_element(darkest);
    const double halfway = (ink + paper) / 2.0;
    const auto covered = std::ranges::count_if(darkest, [&](int grey) { return grey < halfway; });
    const auto bare = std::ranges::count_if(darkest, [&](int grey) { return std::abs(grey - paper) <= kEdgeStep / 2; });
    const double places = static_cast<double>(darkest.size());
    if (static_cast<double>(covered + bare) < kSpacerShare * places)
        return std::nullopt;
    return static_cast<double>(covered) / places;
}

/// True when a chart of a single line along the axis ends, at either side, in a cell that holds the edge of a mark
/// rather than a patch: its window's halves along the line differ, or its window has the paper's grey and a printed
/// edge lies outwards of its middle, inside the patch that the cell would hold, or at its far side with print still
/// there a gap and 0.3 mm, and a quarter of a patch, beyond that edge, or print there that crosses only a part of the
/// patch. A bar beside the strip's end, narrower than a patch, drew the line out by a cell, whose measurement would
/// fall on the bar's edge or on bare paper; so did a smaller mark whose edge lay where a patch there would end, as the
/// foot of a page's corner mark a cell beyond the strip's last patch. A patch of the paper's white shows no edge inside
/// itself, and a spacer beside it lies at its side or in the gap beyond, no wider than the gap, and crosses the strip.
bool EndsInAMarksEdge(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    if ((alongX ? list.rows_ : list.cols_) != 1 || count < 2)
        return false;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    for (const auto& [index, outwards] : {std::pair{0U, -1}, std::pair{count - 1, +1}}) {
        const auto& window = grid.WindowAt(along, 0, index);
        const Patch* patch = alongX ? list.GetPatch(0, index, false) : list.GetPatch(index, 0, false);
        if (!window || !patch)
            continue;
        const bool split = window->split[static_cast<std::size_t>(along)] > kSplitDiff;
        bool edgeBeyond = false;
        bool stroke = false;
        if (!split && std::abs(window->grey - paper) <= kBareDiff) {
            // From the cell's middle out to within an eighth of a patch of where the patch would end.
            const double middle = alongX ? patch->center.x : patch->center.y;
            const double across = alongX ? patch->center.y : patch->center.x;
            const cv::Range band(cvRound(across - breadth / 4), cvRound(across + breadth / 4));
            edgeBeyond = EdgeFrom(scan, along, middle, 3 * size / 8, outwards, band).has_value();
            // At the cell's far side a spacer may follow a white patch, no wider than the gap, with paper beyond it;
            // print that runs on there past the gap, and past a quarter of a patch, is a mark that the grid reached
            // over the bare paper before it.
            if (!edgeBeyond) {
                const double gap = std::max(Coord(list.meanInterval_, along) - size, 0.0);
                if (const auto side =
                        EdgeFrom(scan, along, middle + outwards * 3 * size / 8, size / 4, outwards, band)) {
                    const double past = *side + outwards * std::max(gap + kPatchOffCentre, size / 4);
                    edgeBeyond = std::abs(BandMean(scan, along, past, past + outwards * kPatchOffCentre, band) -
                                          paper) > kEdgeStep / 2;
                    // A spacer runs across the whole patch; the stroke of a smaller mark, as a page's corner mark whose
                    // foot lies where a patch a cell beyond the strip's last would end, covers only a part of it.
                    const auto share =
                        edgeBeyond ? std::nullopt : PrintShareAcross(scan, along, *side, across, breadth, paper);
                    stroke = share && *share < kSpacerShare;
                }
            }
        }
        if (split || edgeBeyond || stroke) {
            ZR_LOG("%s(axis:%u): the cell at index %u holds a mark's edge (%s)\n", __func__,
                   static_cast<unsigned>(along), index,
                   split        ? "its halves differ"
                   : edgeBeyond ? "beyond bare paper"
                                : "a stroke across a part of its far side");
            return true;
        }
    }
    return false;
}

/// A patch's printed edges along the axis, as far from the grid's middle as they are found.
struct PrintedEdges {
    double low;
    double high;
};

/// The printed edges of a patch along the axis, each looked for from a quarter of the patch's `size` inside the grid's
/// middle outwards, in the middle half of its `breadth` across; nothing unless both are found.
std::optional<PrintedEdges> PrintedEdgesOf(const cv::Mat& scan, const Patch& patch, Axis along, double size,
                                           double breadth)
{
    const bool alongX = along == Axis::X;
    const double centre = alongX ? patch.center.x : patch.center.y;
    const double middle = alongX ? patch.center.y : patch.center.x;
    const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    const auto low = EdgeFrom(scan, along, centre - size / 4, size / 2, -1, band);
    const auto high = EdgeFrom(scan, along, centre + size / 4, size / 2, +1, band);
    if (!low || !high)
        return std::nullopt;
    return PrintedEdges{*low, *high};
}

/// How far the print under a patch's cell reaches along the axis, in pixels: the run through the cell's middle of
/// positions whose median grey, across the middle three quarters of the patch's breadth, lies nearer the cell's `grey`
/// than the `paper`'s, looked for up to `reach` either side; nothing where it runs on further. A character printed in
/// a patch covers too little of that breadth to part the run.
std::optional<double> PrintRunThrough(const cv::Mat& scan, const Patch& patch, Axis along, double breadth, double reach,
                                      int grey, int paper)
{
    const bool alongX = along == Axis::X;
    const double centre = alongX ? patch.center.x : patch.center.y;
    const double middle = alongX ? patch.center.y : patch.center.x;
    const cv::Range band = cv::Range(cvRound(middle - 3 * breadth / 8), cvRound(middle + 3 * breadth / 8)) &
                           cv::Range(0, alongX ? scan.rows : scan.cols);
    const int extent = alongX ? scan.cols : scan.rows;
    if (band.size() < 1)
        return std::nullopt;
    const double halfway = (grey + paper) / 2.0;
    std::vector<std::uint8_t> greys(static_cast<std::size_t>(band.size()));
    const auto isPrint = [&](int at) {
        for (int line = band.start; line < band.end; ++line)
            greys[static_cast<std::size_t>(line - band.start)] =
                alongX ? scan.at<std::uint8_t>(line, at) : scan.at<std::uint8_t>(at, line);
        const auto median = greys.begin() + static_cast<std::ptrdiff_t>(greys.size() / 2);
        std::nth_element(greys.begin(), median, greys.end());
        return grey < paper ? *median < halfway : *median > halfway;
    };
    const int from = cvRound(centre);
    if (from < 0 || from >= extent || !isPrint(from))
        return std::nullopt;
    std::array<int, 2> ends{from, from};
    for (const int sign : {-1, +1}) {
        int& end = ends[sign > 0];
        while (true) {
            const int next = end + sign;
            if (next < 0 || next >= extent || std::abs(next - from) > reach)
                return std::nullopt;
            if (!isPrint(next))
                break;
            end = next;
        }
    }
    return static_cast<double>(ends[1] - ends[0] + 1);
}

/// True when the first or the last line across the axis holds no patch, but print narrower along the axis than the
/// least patch: each of its cells holds such print through its middle, ended on both sides by paper or by a grey
/// nearer the paper's, or has the paper's grey, and one at least holds the print. A bar beside the chart, a few
/// millimetres beyond it, drew the grid out by a line whose cells lie on the bar; no patch of any print is so narrow.
bool EndsInANarrowMark(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const Axis across = Other(along);
    const unsigned count = grid.Count(along);
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    const double least = alongX ? gl_nPatchWidthMin : gl_nPatchHeightMin;
    if (count < 2 || size <= least)
        return false;
    for (const unsigned index : {0U, count - 1}) {
        int narrow = 0;
        bool patchLike = false;
        for (unsigned line = 0; line < grid.Count(across) && !patchLike; ++line) {
            const auto& window = grid.WindowAt(along, line, index);
            const Patch* patch = alongX ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
            if (!window || !patch || std::abs(window->grey - paper) <= kBareDiff)
                continue;
            const auto width = PrintRunThrough(scan, *patch, along, breadth, size, window->grey, paper);
            if (width && *width < least)
                ++narrow;
            else
                patchLike = true;
        }
        if (!patchLike && narrow > 0) {
            ZR_LOG("%s(axis:%u): line %u holds %d cells of print narrower than a patch, and no patch\n", __func__,
                   static_cast<unsigned>(along), index, narrow);
            return true;
        }
    }
    return false;
}

/// True when all the cells of the line `index` across the axis but one hold windows of the paper's grey, two or more of
/// them.
bool IsPaperButOneCell(const cv::Mat& scan, const PatchList& list, Axis along, unsigned index)
{
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    int bare = 0;
    int printed = 0;
    for (const Patch& patch : list.patches_) {
        if ((along == Axis::X ? patch.column : patch.row) != index)
            continue;
        if (const auto window = MiddleOf(scan, list, patch))
            ++(std::abs(window->grey - *paper) <= kBareDiff ? bare : printed);
    }
    return printed == 1 && bare >= kFewestOuterBare;
}

/// Where a patch of an outer line shows no print end beyond a quarter of a patch outwards of the grid's middle, the
/// share of a patch from that middle at which its end is looked for again: a line printed at three quarters of the
/// pitch, on which the grid carried the others' pitch, ends a quarter of a patch from that middle, and a search
/// starting there found its end at some tilts only. Nearer the middle, a number printed in the patch shows edges of its
/// own.
constexpr double kNearerEndSearchFrom = 0.125;
/// How far from the grid's middle, as a share of a patch, an edge on the inward side shows that an end found nearer
/// the middle outwards is a stroke of a number printed in the patch: a centred number shows strokes on either side of
/// its middle, while a narrower patch's print runs on evenly inwards of that middle, well short of the edge it shares
/// with its neighbour.
constexpr double kNumberReach = 0.375;

/// True when the patches of an outer line across the axis, on the side given by `sign`, show where the print ends in
/// one place, and that place lies inside the grid's patch by more than twice kOffCentre: the outer patches are narrower
/// than the others. Where neighbouring patches touch, the edge between them is often too faint to find, but the grid's
/// lines between the inner patches follow it; the outer patch then reaches from that shared edge to the print's end,
/// and its middle lies half the difference off. An end found beyond the grid's patch tells nothing, since a spacer
/// printed along the outer line moves it outwards. A line of paper-white patches shows its end only where other print
/// crosses it, as a strip target's start bar crosses every strip: where all its other cells are of the paper's grey,
/// that one end tells. The end is looked for from a quarter of a patch outwards of the grid's middle, and where it
/// shows none there, from kNearerEndSearchFrom of a patch; an edge found so is no end where the print inwards of the
/// middle shows one from kNearerEndSearchFrom out to kNumberReach, however far out the outward one lies, as the strokes
/// of a number in a light patch do.
bool MissesOuterEdgeAlone(const cv::Mat& scan, const PatchList& list, Axis along, int sign)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned index = sign < 0 ? 0 : count - 1;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    std::vector<double> reaches; // from the grid's middle to the print's end, outwards
    bool nearer = false;         // one of them found nearer the middle
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (alongX ? patch.column : patch.row) != index)
            continue;
        const double centre = alongX ? patch.center.x : patch.center.y;
        const double middle = alongX ? patch.center.y : patch.center.x;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        auto edge = EdgeFrom(scan, along, centre + sign * size / 4, size / 2, sign, band);
        if (!edge) {
            edge = EdgeFrom(scan, along, centre + sign * size * kNearerEndSearchFrom,
                            size * (0.75 - kNearerEndSearchFrom), sign, band);
            nearer = nearer || edge.has_value();
            if (edge && EdgeFrom(scan, along, centre - sign * size * kNearerEndSearchFrom,
                                 size * (kNumberReach - kNearerEndSearchFrom), -sign, band))
                edge.reset();
        }
        if (edge)
            reaches.push_back(sign * (*edge - centre));
    }
    // The one printed cell of a paper-white line tells only by an end beyond the quarter: nearer the middle, a number
    // printed in a light patch whose own end shows no step is no end.
    if (reaches.size() < kFewestEdgePatches &&
        (reaches.size() != 1 || nearer || !IsPaperButOneCell(scan, list, along, index)))
        return false;
    const double reach = MedianOf(reaches);
    // The grid's line may part from the print's edge by as much as a line that follows its patches, evenly along it.
    const double band = kEdgeAgreement + kLargestLean / 2;
    const auto agreeing = std::ranges::count_if(reaches, [&](double other) { return std::abs(other - reach) <= band; });
    const double offset = (reach - size / 2) / 2;
    ZR_LOG("%s(axis:%u): line %u, %td of %zu outer edges agree on a middle %.1f px off\n", __func__,
           static_cast<unsigned>(along), index, agreeing, reaches.size(), offset);
    return offset < -kOffCentre && agreeing >= kAgreeingShare * static_cast<double>(reaches.size());
}

/// Either side of the boundary between two neighbouring patches, the grey is read this far out, in pixels: beyond the
/// flanks of a seam on a soft scan, and beyond the grid's boundary lying a few pixels off it.
constexpr int kSeamReach = 8;
/// The least dip below both sides that shows a boundary to be a seam, in levels: more than the noise of a band's mean.
constexpr double kLeastSeamDip = 5;
/// The most light that an overlap of neighbouring inks takes, as so many pixels of ink that takes all; a printed
/// spacer takes far more.
constexpr double kMostSeamLight = 3;
/// How far the print's outer end may lie from half a pitch beyond the middles of the outer patches of a chart printed
/// edge to edge, in pixels: the end found, the middles and the pitch each stray by a pixel or so on a soft scan.
constexpr double kMostEdgeToEdgeEndOff = 3;
/// A chart shows at least so many plain seams where it is printed edge to edge.
constexpr int kFewestSeams = 2;

/// What the grey shows across the boundary halfway between two neighbouring patches.
enum class Boundary {
    Seam,  ///< Darker than both sides, as where their inks overlap, but taking no more light than an overlap can.
    Gap,   ///< Lighter than both sides: the paper between them.
    Other, ///< Neither: a step from one patch to the other, or a seam hidden in a step between very different tones.
};

/// The boundary at `at` along the axis, in the band `band` across it.
Boundary BoundaryAt(const cv::Mat& scan, Axis along, double at, cv::Range band)
{
    std::array<double, 2 * kSeamReach + 1> profile{};
    for (int k = -kSeamReach; k <= kSeamReach; ++k)
        profile[static_cast<std::size_t>(k + kSeamReach)] = BandMean(scan, along, at + k, at + k, band);
    const double before = profile.front();
    const double after = profile.back();
    const double last = static_cast<double>(profile.size() - 1);
    double darkest = std::numeric_limits<double>::max();
    double lightest = 0;
    double taken = 0;
    for (std::size_t k = 1; k + 1 < profile.size(); ++k) {
        darkest = std::min(darkest, profile[k]);
        lightest = std::max(lightest, profile[k]);
        taken += before + (after - before) * static_cast<double>(k) / last - profile[k];
    }
    if (lightest - std::max(before, after) >= kLeastSeamDip)
        return Boundary::Gap;
    if (std::min(before, after) - darkest >= kLeastSeamDip &&
        taken <= kMostSeamLight * std::max(1.0, (before + after) / 2))
        return Boundary::Seam;
    return Boundary::Other;
}

/// The boundary between the patch at `row`, `column` and its next neighbour along the axis, where both are measured.
std::optional<Boundary> BoundaryBeside(const cv::Mat& scan, const PatchList& list, Axis along, unsigned row,
                                       unsigned column)
{
    const bool alongX = along == Axis::X;
    const Patch* patch = list.GetPatch(row, column, false);
    const Patch* next = alongX ? list.GetPatch(row, column + 1, false) : list.GetPatch(row + 1, column, false);
    if (!patch || !next || !patch->IsValid() || !next->IsValid() || patch->HasFlag(PatchFlag::kDeleted) ||
        next->HasFlag(PatchFlag::kDeleted))
        return std::nullopt;
    const double breadth = Extent(list.patchSize_, Other(along));
    const double middle = alongX ? (patch->center.y + next->center.y) / 2 : (patch->center.x + next->center.x) / 2;
    const double at = alongX ? (patch->center.x + next->center.x) / 2 : (patch->center.y + next->center.y) / 2;
    return BoundaryAt(scan, along, at, cv::Range(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4)));
}

/// True when the grid's neighbours show seams between them and no gap anywhere: a chart printed edge to edge, whose
/// inks overlap where they meet. Seams between very different tones hide in the step from one to the other, so a
/// few plain ones are enough; one gap is not, since a chart with gaps shows them between all its neighbours. A chart
/// defined without gaps (`fewestSeams` 0) needs no seam to show: a soft scan blurs a narrow overlap away. Nor is it
/// taken for a chart with gaps unless most of its neighbours show one: where two abutting patches of one dark tone
/// leave a hairline of paper between them, the scan shows it as a faint rise of a few levels there alone.
bool IsPrintedEdgeToEdge(const cv::Mat& scan, const PatchList& list, int fewestSeams = kFewestSeams)
{
    int seams = 0;
    int gaps = 0;
    int boundaries = 0;
    for (unsigned row = 0; row < list.rows_; ++row) {
        for (unsigned column = 0; column < list.cols_; ++column) {
            for (const Axis along : kAxes) {
                const auto boundary = BoundaryBeside(scan, list, along, row, column);
                if (!boundary)
                    continue;
                ++boundaries;
                gaps += boundary == Boundary::Gap;
                seams += boundary == Boundary::Seam;
            }
        }
    }
    if (fewestSeams == 0)
        return 2 * gaps <= boundaries;
    return gaps == 0 && seams >= fewestSeams;
}

/// True when the patches of the outer line across the axis on the side given by `sign` agree that the print ends more
/// than kMostEdgeToEdgeEndOff from half a pitch beyond their middles, on a chart printed edge to edge: there the outer
/// patches reach from the seam to the print's end, which lies half a pitch beyond their middles. On a soft scan a seam
/// shows its two flanks as edges a few pixels apart, much like a narrow gap; where a few seams show so among single
/// edges, those pairs set the gap of the whole direction, and its outer patches were measured up to half that gap off
/// their print. An outer patch of the paper's grey shows no end of its own: the first edge beyond it is of whatever
/// is printed beside the chart, such as its labels, and it is left out.
bool EndsOffAnEdgeToEdgePrint(const cv::Mat& scan, const PatchList& list, Axis along, int sign)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    if (count < 2)
        return false;
    const auto paper = PaperGrey(scan, list);
    const auto showsPaper = [&](const Patch& patch) {
        const auto window = MiddleOf(scan, list, patch);
        return paper && window && std::abs(window->grey - *paper) <= kBareDiff;
    };
    const unsigned outer = sign < 0 ? 0 : count - 1;
    const unsigned next = sign < 0 ? 1 : count - 2;
    const double breadth = Extent(list.patchSize_, Other(along));
    std::vector<double> offsets; // of the print's end from half a pitch beyond the patch's middle, outwards
    for (unsigned line = 0; line < lines; ++line) {
        const Patch* patch = alongX ? list.GetPatch(line, outer, false) : list.GetPatch(outer, line, false);
        const Patch* inner = alongX ? list.GetPatch(line, next, false) : list.GetPatch(next, line, false);
        if (!patch || !inner || !patch->IsValid() || !inner->IsValid() || patch->HasFlag(PatchFlag::kDeleted) ||
            inner->HasFlag(PatchFlag::kDeleted) || showsPaper(*patch))
            continue;
        const double centre = alongX ? patch->center.x : patch->center.y;
        const double pitch = std::abs((alongX ? inner->center.x : inner->center.y) - centre);
        const double middle = alongX ? patch->center.y : patch->center.x;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        if (pitch < kLeastEdgeSearch)
            continue;
        if (const auto end = EdgeFrom(scan, along, centre + sign * pitch / 4, pitch / 2, sign, band))
            offsets.push_back(sign * (*end - centre) - pitch / 2);
    }
    if (offsets.size() < std::min<std::size_t>(kFewestEdgePatches, lines))
        return false;
    const double offset = MedianOf(offsets);
    const auto agreeing = std::ranges::count_if(
        offsets, [&](double other) { return std::abs(other - offset) <= kEdgeAgreement + kLargestLean / 2; });
    ZR_LOG("%s(axis:%u): line %u, %td of %zu patches agree on an end %.1f px off half a pitch\n", __func__,
           static_cast<unsigned>(along), outer, agreeing, offsets.size(), offset);
    return std::abs(offset) > kMostEdgeToEdgeEndOff &&
           static_cast<double>(agreeing) >= kAgreeingShare * static_cast<double>(offsets.size());
}

/// Of a chart printed edge to edge, whether the outer lines across x, and across y, end off the print.
std::array<bool, 2> EndsOffEdgeToEdgePrint(const cv::Mat& scan, const PatchList& list, int fewestSeams = kFewestSeams)
{
    if (!IsPrintedEdgeToEdge(scan, list, fewestSeams))
        return {false, false};
    std::array<bool, 2> off{};
    for (const Axis along : kAxes)
        off[along == Axis::X ? 0 : 1] =
            EndsOffAnEdgeToEdgePrint(scan, list, along, -1) || EndsOffAnEdgeToEdgePrint(scan, list, along, +1);
    return off;
}

/// A patch of a line that shows solid print of another grey than the paper's: its middle along the axis and across
/// it, the band across its middle half in which its edges are looked for, and the least step that they show.
struct PrintedPatch {
    double at = 0;
    double across = 0;
    cv::Range band;
    double least = 0;
    int grey = 0;
};

/// The patches of line `index` along the axis that show solid print of another grey than the paper's.
std::vector<PrintedPatch> PrintedPatchesOfLine(const cv::Mat& scan, const PatchList& list, Axis along, unsigned index,
                                               int paper)
{
    const bool alongX = along == Axis::X;
    const double breadth = Extent(list.patchSize_, Other(along));
    std::vector<PrintedPatch> printed;
    for (const Patch& patch : list.patches_) {
        if ((alongX ? patch.column : patch.row) != index)
            continue;
        const auto window = MiddleOf(scan, list, patch);
        if (!window || !window->solid || std::abs(window->grey - paper) <= kBareDiff)
            continue;
        const double at = alongX ? patch.center.x : patch.center.y;
        const double across = alongX ? patch.center.y : patch.center.x;
        printed.push_back({at, across, cv::Range(cvRound(across - breadth / 4), cvRound(across + breadth / 4)),
                           std::min(kEdgeStep, std::abs(window->grey - paper) / 2.0), window->grey});
    }
    return printed;
}

/// Where the outer line and the next one in each lie one pitch from their neighbours inwards, within this many pixels,
/// the grid carried its pitch out to the outer line rather than laying that line between edges of its own.
constexpr double kCarriedPitch = 1;

/// True when, along the axis, the outer line on the side given by `sign` lies as far from the next line in as that one
/// from the line after it, within kCarriedPitch, in the median over the lines across: the grid laid the outer line on
/// the pitch of the inner ones. An outer line printed narrower or wider, laid midway between its own edges, lies off
/// that pitch. A grid of fewer than three lines has no inner interval to compare.
bool CarriesPitchToOuterLine(const PatchList& list, Axis along, int sign)
{
    const bool alongX = along == Axis::X;
    const int count = static_cast<int>(alongX ? list.cols_ : list.rows_);
    if (count < 3)
        return false;
    const int outer = sign < 0 ? 0 : count - 1;
    std::map<std::pair<int, int>, double> at; // by line across and place along
    for (const Patch& patch : list.patches_) {
        const int place = alongX ? patch.column : patch.row;
        if (place == outer || place == outer - sign || place == outer - 2 * sign)
            at[{alongX ? patch.row : patch.column, place}] = alongX ? patch.center.x : patch.center.y;
    }
    std::vector<double> differences;
    for (const auto& [key, position] : at) {
        if (key.second != outer)
            continue;
        const auto next = at.find({key.first, outer - sign});
        const auto after = at.find({key.first, outer - 2 * sign});
        if (next != at.end() && after != at.end())
            differences.push_back(std::abs(position - next->second) - std::abs(next->second - after->second));
    }
    return !differences.empty() && std::abs(MedianOf(differences)) <= kCarriedPitch;
}

double FainterStep(int grey, int paper);
double FainterStep(const cv::Mat& scan, const PatchList& list, const Patch& patch, int paper);

/// True when the patches of an outer line across the axis, on the side given by `sign`, run on in their own grey
/// beyond their cells to where the print ends, in one place, so far that their middles lie more than 0.3 mm off the
/// grid's: the outer line is printed wider than the others, up to twice as wide, and the grid laid it on their pitch,
/// so that each cell holds only the inner part of its patch. A patch's inner edge, where it shows, gives its inner
/// side, else the grid's line between it and its neighbour does, where the print ends far enough beyond the cell that
/// no wider line measured in its middle would reach so far. The print up to that end must be of the patch's
/// grey: a spacer of another grey along the outer line, or a mark beyond the paper, is not the patch. A light patch's
/// end against the paper is a weaker step than a patch's edge, and is looked for as such; where a soft scan blurs a
/// patch darker than the paper into it by less than that, its end is the first of the fainter steps that FainterStep
/// gives (fainter only for patches more than about 10 levels under the paper; the palest are looked for once). Patches
/// of the paper's grey show no end.
bool RunsOnBeyondOuterCells(const cv::Mat& scan, const PatchList& list, Axis along, int sign, int paper)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned index = sign < 0 ? 0 : count - 1;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    // A lone patch found as its own list is its one line both ways: a glyph's stroke or a mark beside it taken for its
    // edge cuts its cell short of its print, as a wider outer line's pitch does. A strip's one line is not looked at.
    const unsigned across = alongX ? list.rows_ : list.cols_;
    if (count == 0 || (count < 2 && across > 1) || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    // A line laid on the inner lines' pitch was not measured in its middle as a wider one: print that runs on in its
    // grey past its cell by more than twice kPatchOffCentre puts its middle off the cell's, however wide it is.
    const bool carried = CarriesPitchToOuterLine(list, along, sign);
    std::vector<double> offsets; // of the printed middles from the grid's, outwards
    for (const auto& [centre, middle, band, least, grey] : PrintedPatchesOfLine(scan, list, along, index, paper)) {
        const double outwards = size / 4 + kWidestOuterLine * size;
        auto end = EdgeFrom(scan, along, centre + sign * size / 4, outwards, sign, band, least);
        if (!end && grey < paper)
            end = EdgeFrom(scan, along, centre + sign * size / 4, outwards, sign, band, FainterStep(grey, paper));
        if (!end)
            continue;
        const double reach = sign * (*end - centre);
        const double beyond = reach - size / 2;
        if (beyond > kPastEdgeBlur &&
            std::abs(BandMean(scan, along, centre + sign * size / 2, *end - sign * kPastEdgeBlur, band) - grey) >
                kSolidBand)
            continue;
        if (const auto inner = EdgeFrom(scan, along, centre - sign * size / 4, size / 2, -sign, band, least))
            offsets.push_back((reach - sign * (centre - *inner)) / 2);
        else if (beyond > (carried ? 2 * kPatchOffCentre : kBeyondWithoutInnerEdge * size))
            offsets.push_back((reach - size / 2) / 2);
    }
    // A grid of two lines across, or of three of which one patch shows no end, leaves only two to tell; a strip, as
    // where each row of a chart with wide gaps between its rows is found alone, has its one patch.
    const std::size_t telling = across == 1 ? 1 : kFewestFarOuterPatches;
    const bool few = offsets.size() == telling && across <= kFewestEdgePatches;
    if (offsets.size() < kFewestEdgePatches && !few)
        return false;
    const double offset = MedianOf(offsets);
    const double agreement = kEdgeAgreement + kLargestLean / 2;
    const auto agreeing =
        std::ranges::count_if(offsets, [&](double other) { return std::abs(other - offset) <= agreement; });
    const double nearest = std::ranges::min(offsets);
    if (few) {
        ZR_LOG("%s(axis:%u): line %u, %zu of %u patches across run on outwards, %.1f px off at the median, the "
               "nearest %.1f px\n",
               __func__, static_cast<unsigned>(along), index, offsets.size(), across, offset, nearest);
        return agreeing == std::ssize(offsets) && nearest > kFarOffShare * kPatchOffCentre;
    }
    ZR_LOG("%s(axis:%u): line %u, %td of %zu patches that run on outwards agree on a middle %.1f px off, the nearest "
           "%.1f px\n",
           __func__, static_cast<unsigned>(along), index, agreeing, offsets.size(), offset, nearest);
    // Patches whose ends disagree, each of them more than twice as far off as puts a middle off, are none of them
    // measured in the middle, whichever of their ends lies where the print ends.
    return offset > kPatchOffCentre && (agreeing >= kAgreeingShare * static_cast<double>(offsets.size()) ||
                                        nearest > kFarOffShare * kPatchOffCentre);
}

/// Neighbours along a line whose greys differ by this many levels or less, as the steps of a tone ramp, show an edge so
/// faint that a light hairline of paper where they meet inside a pixel can move it by about 2 px or hide it.
constexpr int kFaintStep = 10;
/// Where the grid's lines lie this many pixels or more, at a patch, from those laid evenly between the print's outer
/// ends, faint edges laid them askew or on another pitch than the print's (0.2 mm; grids read right lie within 2 px).
constexpr double kOffOutline = 2.5;
/// With a definition the alignment lays the grid, which can stray from the outline's lattice by up to 2.5 px on sheets
/// read within 2 px: more than this parts it from the print.
constexpr double kOffOutlineDefined = 2.8;

/// The grid's patches of one print, by their line across the axis and then their place along it.
using PatchesByLine = std::map<int, std::map<int, const Patch*>>;

PatchesByLine ByLine(const PatchList& list, Axis along)
{
    const bool alongX = along == Axis::X;
    PatchesByLine lines;
    for (const Patch& patch : list.patches_) {
        if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
            lines[alongX ? patch.row : patch.column][alongX ? patch.column : patch.row] = &patch;
    }
    return lines;
}

/// True when most neighbours along the axis, of one print, differ in grey by no more than kFaintStep.
bool StepsFaintly(const cv::Mat& scan, const PatchList& list, const PatchesByLine& lines, int paper)
{
    int faint = 0;
    int pairs = 0;
    for (const auto& [across, line] : lines) {
        // The grey of each printed patch of the line, by its place; none for bare or uneven ones.
        std::map<int, int> greys;
        for (const auto& [place, patch] : line) {
            const auto window = MiddleOf(scan, list, *patch);
            if (window && window->solid && std::abs(window->grey - paper) > kBareDiff)
                greys[place] = window->grey;
        }
        for (const auto& [place, grey] : greys) {
            const auto next = greys.find(place + 1);
            if (next == greys.end())
                continue;
            ++pairs;
            faint += std::abs(grey - next->second) <= kFaintStep;
        }
    }
    return pairs > 0 && 2 * faint > pairs;
}

/// Where the print ends beyond an outer patch, on the side of `sign` along the axis: the first printed edge from a
/// quarter of the patch inside its cell to a quarter outside. A light patch that a soft scan blurs into the paper
/// steps by less than half its difference from the paper across the pixels that a step is read over, and there its
/// end is the first of the fainter steps that FainterStep gives.
std::optional<double> PrintEndBeside(const cv::Mat& scan, const PatchList& list, const Patch& patch, Axis along,
                                     int sign, int paper)
{
    const auto window = MiddleOf(scan, list, patch);
    if (!window || !window->solid || std::abs(window->grey - paper) <= kBareDiff)
        return std::nullopt;
    const bool alongX = along == Axis::X;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    const double at = alongX ? patch.center.x : patch.center.y;
    const double across = alongX ? patch.center.y : patch.center.x;
    const cv::Range band(cvRound(across - breadth / 4), cvRound(across + breadth / 4));
    if (const auto end = EdgeFrom(scan, along, at + sign * size / 4, size / 2, sign, band,
                                  std::min(kEdgeStep, std::abs(window->grey - paper) / 2.0)))
        return end;
    return EdgeFrom(scan, along, at + sign * size / 4, size / 2, sign, band, FainterStep(scan, list, patch, paper));
}

/// A patch's middle along the axis, and across it.
double AlongOf(const Patch& patch, Axis along)
{
    return along == Axis::X ? patch.center.x : patch.center.y;
}
double AcrossOf(const Patch& patch, Axis along)
{
    return along == Axis::X ? patch.center.y : patch.center.x;
}

/// The print's ends along the axis beside a line's first and last patch, and the line's patches by their place.
struct OutlinedLine {
    double start = 0;
    double end = 0;
    const std::map<int, const Patch*>* patches = nullptr;
};

/// The lines across the axis of a chart of three or more lines along it whose neighbours step faintly, each with the
/// print's ends beside its outer patches, where both show; none for a chart that does not step so.
std::vector<OutlinedLine> LinesBetweenPrintEnds(const cv::Mat& scan, const PatchList& list, const PatchesByLine& lines,
                                                Axis along, int paper)
{
    const int count = static_cast<int>(along == Axis::X ? list.cols_ : list.rows_);
    if (count < 3 || Extent(list.patchSize_, along) < kLeastEdgeSearch || !StepsFaintly(scan, list, lines, paper))
        return {};
    std::vector<OutlinedLine> outlined;
    for (const auto& [across, line] : lines) {
        const auto first = line.find(0);
        const auto last = line.find(count - 1);
        if (first == line.end() || last == line.end())
            continue;
        const auto start = PrintEndBeside(scan, list, *first->second, along, -1, paper);
        const auto end = PrintEndBeside(scan, list, *last->second, along, +1, paper);
        if (start && end)
            outlined.push_back({*start, *end, &line});
    }
    return outlined;
}

/// True when, in a chart of three or more lines along the axis whose neighbours step faintly, as tone ramps do, the
/// grid's lines part from those laid evenly between the print's two outer ends by kOffOutline (kOffOutlineDefined with
/// a definition) or more at a patch, in the median over the lines across; the outer patches lie as far inside those
/// ends on both sides. Where the print meets the paper it shows a strong edge, straight and
/// square to the lines across, that the column gains cannot move; the faint edges between the patches can lie a few
/// pixels off, or a few tenths of a degree askew, and the lines that the grid laid between them and the outer edges
/// with them. Charts of distinct neighbours, as targets whose outer lines are printed narrower, are left to the
/// other checks.
bool StraysFromTheOutline(const cv::Mat& scan, const PatchList& list, Axis along, int paper, bool defined)
{
    const int count = static_cast<int>(along == Axis::X ? list.cols_ : list.rows_);
    const double size = Extent(list.patchSize_, along);
    const PatchesByLine lines = ByLine(list, along);
    std::vector<std::vector<double>> offsets(static_cast<std::size_t>(count));
    for (const OutlinedLine& outlined : LinesBetweenPrintEnds(scan, list, lines, along, paper)) {
        const auto& line = *outlined.patches;
        const Patch& first = *line.at(0);
        const Patch& last = *line.at(count - 1);
        // With a definition, a border of the masked scan can lie inside an outer patch, and show as its end.
        const auto inside = [&](double end, const Patch& patch) {
            return std::abs(end - AlongOf(patch, along)) < size / 2 - kPastEdgeBlur;
        };
        if (defined && (inside(outlined.start, first) || inside(outlined.end, last)))
            continue;
        // The outer patches lie as far inside the print's ends on both sides, whatever the gaps between them.
        const double margin = (AlongOf(first, along) - outlined.start + outlined.end - AlongOf(last, along)) / 2;
        const double pitch = (outlined.end - outlined.start - 2 * margin) / (count - 1);
        for (const auto& [place, patch] : line)
            offsets[static_cast<std::size_t>(place)].push_back(AlongOf(*patch, along) -
                                                               (outlined.start + margin + place * pitch));
    }
    double worst = 0;
    int worstPlace = -1;
    for (int place = 0; place < count; ++place) {
        // A chart of one or two lines across may show its outline in one of them only, beside a light patch.
        const auto& shown = offsets[static_cast<std::size_t>(place)];
        if (shown.empty() || (lines.size() >= kFewestEdgePatches && shown.size() < kFewestEdgePatches))
            continue;
        const double offset = MedianOf(shown);
        if (std::abs(offset) > std::abs(worst)) {
            worst = offset;
            worstPlace = place;
        }
    }
    ZR_LOG("%s(axis:%u): line %d lies %.1f px from where the outline lays it\n", __func__, static_cast<unsigned>(along),
           worstPlace, worst);
    return std::abs(worst) >= (defined ? kOffOutlineDefined : kOffOutline);
}

std::optional<double> EndBeyondTwoPitches(const cv::Mat& scan, const PatchList& list, Axis along, int sign, int paper);

/// True when, at either end along the axis, the outer line and the next one in show one patch in nearly every line
/// across, or in both of two (also both others of three where the third shows the paper's white in both windows, which
/// tells nothing, and in a gapless grid of more lines all those not white, where the print ends away from where two
/// patches at the pitch would): both windows of one grey, and the print between their middles of that grey too, with no
/// gap or edge of another grey, while the next pair in is not so alike. An outer line printed about twice as wide as
/// the others, laid on their pitch, gives the grid two lines on it, each measured off its middle. Patches of the
/// paper's grey tell nothing; neighbours of a tone ramp are alike all along the line, and so are passed over by the
/// pair beside them. Where no gap parts the patches, an outer pair of one grey in every line, with no edge between them
/// in any, may as well be two lines printed alike as one printed twice as wide, and nothing in the print tells which;
/// measuring a wide patch twice, each time off its middle, is the worse answer, so three such lines, or both of two,
/// are enough there too. So are three outer cells of one grey in every line that shows them, three or more, or both
/// of two, or in nearly every such line where the outer pair is one patch in all, where no gap parts them and the line
/// beyond is of another grey: a line twice as wide beside a like neighbour gives the same print as three like lines,
/// its two cells one patch in every line though its neighbour may be printed in another grey in some, while the
/// near-even steps of a ramp come so close in some lines only, in either pair, or show the hairline gaps between them.
/// Where a gap that the grid lays between the outer pair shows their grey, ink that fades across the page may leave the
/// pair's two windows a few levels apart, and they are one patch still.
bool SplitsOuterLine(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const Axis across = Other(along);
    const unsigned count = grid.Count(along);
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (count < 3 || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    const auto patchAt = [&](unsigned line, unsigned index) {
        return alongX ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
    };
    const auto bandAcross = [&](double middle) {
        return cv::Range(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    };
    // The grey of the middle half of the gap that the grid lays between two neighbouring cells of a line.
    const double gap = Coord(list.meanInterval_, along) - size;
    const auto gapGrey = [&](unsigned line, unsigned first, unsigned second) {
        const Patch* from = patchAt(line, first);
        const Patch* to = patchAt(line, second);
        if (!from || !to)
            return std::optional<double>();
        const double at = alongX ? (from->center.x + to->center.x) / 2 : (from->center.y + to->center.y) / 2;
        const double middle = alongX ? (from->center.y + to->center.y) / 2 : (from->center.x + to->center.x) / 2;
        return std::optional(BandMean(scan, along, at - gap / 4, at + gap / 4, bandAcross(middle)));
    };
    // Where the grid lays a gap between the two cells and that gap shows their grey, not the paper, one patch lies
    // under both even where ink that fades across the page leaves its two ends a few levels apart.
    const auto bridgesFadedPair = [&](unsigned line, unsigned first, unsigned second, int oneGrey, int otherGrey) {
        if (gap < kLeastBridgedGap || std::abs(oneGrey - otherGrey) > kFadedPatchDiff)
            return false;
        const auto between = gapGrey(line, first, second);
        return between && std::abs(*between - (oneGrey + otherGrey) / 2.0) <= kSamePatchDiff;
    };
    // A hairline gap between two patches crosses the band between the two cells' middles.
    const auto isParted = [&](unsigned line, unsigned first, unsigned second) {
        const auto& one = grid.WindowAt(along, line, first);
        return one && IsParted(scan, list, along, line, first, second, one->grey);
    };
    const auto isOnePatch = [&](unsigned line, unsigned first, unsigned second, bool throughPrint) {
        const auto& one = grid.WindowAt(along, line, first);
        const auto& other = grid.WindowAt(along, line, second);
        if (!one || !other || !one->solid || !other->solid || std::abs(one->grey - paper) <= kBareDiff)
            return std::optional<bool>();
        if (std::abs(one->grey - other->grey) > kSamePatchDiff &&
            !(throughPrint && bridgesFadedPair(line, first, second, one->grey, other->grey)))
            return std::optional(false);
        if (!throughPrint)
            return std::optional(true);
        const Patch* from = patchAt(line, first);
        const Patch* to = patchAt(line, second);
        if (!from || !to)
            return std::optional<bool>();
        const double middle = alongX ? (from->center.y + to->center.y) / 2 : (from->center.x + to->center.x) / 2;
        const double between = BandMean(scan, along, alongX ? from->center.x : from->center.y,
                                        alongX ? to->center.x : to->center.y, bandAcross(middle));
        return std::optional(std::abs(between - (one->grey + other->grey) / 2.0) <= kSamePatchDiff);
    };
    const auto isPaperWhite = [&](unsigned line, unsigned index) {
        const auto& window = grid.WindowAt(along, line, index);
        return window && window->solid && std::abs(window->grey - paper) <= kBareDiff;
    };
    // A single line across has no other line to show it, but its own gaps can: where the gaps that the grid lays
    // between the other neighbours show paper, lighter than both, while the one between the outer pair shows their
    // grey, one printed patch lies under both cells. Without gaps nothing tells a wide patch from two alike.
    const auto bridgesOuterGapOfALine = [&](unsigned outer, unsigned next) {
        if (grid.Count(across) != 1 || gap < kLeastBridgedGap)
            return false;
        const auto one = isOnePatch(0, outer, next, true);
        const auto outerGap = gapGrey(0, outer, next);
        if (!one || !*one || !outerGap)
            return false;
        const double grey = (grid.WindowAt(along, 0, outer)->grey + grid.WindowAt(along, 0, next)->grey) / 2.0;
        if (std::abs(*outerGap - grey) > kSamePatchDiff)
            return false;
        int pairs = 0;
        int parted = 0;
        for (unsigned i = 1; i + 2 < count; ++i) {
            const auto first = grid.At(along, 0, i);
            const auto second = grid.At(along, 0, i + 1);
            const auto between = gapGrey(0, i, i + 1);
            if (!first || !second || !between)
                continue;
            ++pairs;
            parted += *between > std::max(*first, *second) + kSamePatchDiff;
        }
        ZR_LOG("SplitsOuterLine(axis:%u): the single line's gap of %.1f px between line %u and the next shows their "
               "grey, %d of %d other gaps show paper\n",
               static_cast<unsigned>(along), gap, outer, parted, pairs);
        return parted >= static_cast<int>(kFewestAgreeingPatches) && parted >= kAgreeingShare * pairs;
    };
    for (const unsigned outer : {0U, count - 1}) {
        const unsigned next = outer == 0 ? 1 : count - 2;
        const unsigned further = outer == 0 ? 2 : count - 3;
        int pairs = 0;
        int same = 0;
        int innerPairs = 0;
        int innerSame = 0;
        int white = 0;
        // The outer three cells of one grey, with no edge between them, and the pair beyond them.
        const unsigned beyond = outer == 0 ? 3 : count - 4;
        int runs = 0;
        int runSame = 0;
        int beyondPairs = 0;
        int beyondSame = 0;
        for (unsigned line = 0; line < grid.Count(across); ++line) {
            const auto outerPair = isOnePatch(line, outer, next, true);
            if (outerPair) {
                ++pairs;
                same += *outerPair;
            } else if (isPaperWhite(line, outer) && isPaperWhite(line, next)) {
                ++white;
            }
            if (const auto one = isOnePatch(line, next, further, false)) {
                ++innerPairs;
                innerSame += *one;
            }
            if (count < 4)
                continue;
            if (const auto innerPair = isOnePatch(line, next, further, true); outerPair && innerPair) {
                ++runs;
                runSame += *outerPair && *innerPair && !isParted(line, outer, next) && !isParted(line, next, further);
            }
            if (const auto one = isOnePatch(line, further, beyond, false)) {
                ++beyondPairs;
                beyondSame += *one;
            }
        }
        ZR_LOG("%s(axis:%u): line %u and the next show one patch in %d of %d lines, the next pair in %d of %d, %d "
               "pairs show the paper's white\n",
               __func__, static_cast<unsigned>(along), outer, same, pairs, innerSame, innerPairs, white);
        // A grid of two lines across has no third to show it; there both must show one patch. So must both others of
        // three lines where the outer pair of the third is of the paper's white, and tells nothing.
        // In a larger grid, two like outer neighbours, as of a ramp's saturated end, show the same in a few lines, so
        // the white pairs stay in the count; but where no gap parts the cells and the print beyond the outer line ends
        // away from where two patches at the pitch would, the outer line is one patch printed wider or narrower than
        // two, and its white pairs tell nothing there too.
        const int lines = static_cast<int>(grid.Count(across));
        bool endsApart = false;
        if (lines > static_cast<int>(kFewestEdgePatches) && white > 0 && gap < kLeastBridgedGap) {
            const auto beyond = EndBeyondTwoPitches(scan, list, along, outer == 0 ? -1 : +1, paper);
            endsApart = beyond && std::abs(*beyond) > kPatchOffCentre;
            if (beyond)
                ZR_LOG("%s(axis:%u): beyond line %u the print ends %.1f px from where two patches at the pitch "
                       "would\n",
                       __func__, static_cast<unsigned>(along), outer, *beyond);
        }
        const int telling = lines <= static_cast<int>(kFewestEdgePatches) || endsApart ? lines - white : lines;
        const int fewest = std::min(static_cast<int>(kFewestEdgePatches), telling);
        if (fewest >= 2 && pairs >= fewest && same >= kHalfPitchSameShare * pairs &&
            innerSame < kHalfPitchSameShare * innerPairs)
            return true;
        // Where no gap parts the cells, a wide outer line whose neighbour is printed alike gives three cells of one
        // grey in every line across, as three like lines would, or in nearly every line where its own two cells are
        // one patch in all, and the line beyond them of another grey; the hairline gaps between a ramp's near-even
        // steps part its patches.
        if (gap < kLeastBridgedGap && fewest >= 2 && runs >= fewest &&
            (runSame == runs || (same == pairs && runSame >= kHalfPitchSameShare * runs)) &&
            beyondSame < kHalfPitchSameShare * beyondPairs)
            return true;
        if (bridgesOuterGapOfALine(outer, next))
            return true;
    }
    return false;
}

/// True when a grid of two lines along the axis lays a gap of kLeastBridgedGap or more between them that the print does
/// not show: in three in four of its lines across, and three or more, the facing printed edges of the two patches lie
/// at one place, where the print steps from the one patch's grey to the other's. Of two lines so, one is printed wider
/// than the other by twice that gap, and with no third line to show the pitch nothing tells a wide patch from two
/// alike printed side by side without a gap, as two neighbours of a tone ramp that steps along the other axis are:
/// measured in its middle, such a pair is measured on the edge between them. As with two like outer lines that may be
/// one wide patch (SplitsOuterLine), measuring the pair as one is the worse answer.
bool LaysAGapBetweenTouchingLines(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, Axis along,
                                  int paper)
{
    const bool alongX = along == Axis::X;
    const Axis across = Other(along);
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, across);
    const double gap = Coord(list.meanInterval_, along) - size;
    if (grid.Count(along) != 2 || gap < kLeastBridgedGap || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    int shown = 0;
    int touching = 0;
    for (unsigned line = 0; line < grid.Count(across); ++line) {
        const Patch* first = alongX ? list.GetPatch(line, 0, false) : list.GetPatch(0, line, false);
        const Patch* second = alongX ? list.GetPatch(line, 1, false) : list.GetPatch(1, line, false);
        const auto one = grid.At(along, line, 0);
        const auto other = grid.At(along, line, 1);
        // A light patch shows no edge against the paper, and the search past it finds its neighbour's.
        if (!first || !second || !one || !other || std::abs(*one - paper) <= kEdgeStep / 2 ||
            std::abs(*other - paper) <= kEdgeStep / 2)
            continue;
        const double middle =
            alongX ? (first->center.y + second->center.y) / 2 : (first->center.x + second->center.x) / 2;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        const double from = alongX ? first->center.x : first->center.y;
        const double to = alongX ? second->center.x : second->center.y;
        // Neighbours of a ramp step by less than the strong edges between unlike patches: a third of their
        // difference is enough there.
        const double least = std::clamp(std::abs(*one - *other) / 3.0, kFaintInk / 2.0, kEdgeStep);
        const auto end = EdgeFrom(scan, along, from + size / 4, size, +1, band, least);
        const auto start = EdgeFrom(scan, along, to - size / 4, size, -1, band, least);
        if (!end || !start)
            continue;
        // The edge between them steps from the one patch's grey to the other's.
        const double before = BandMean(scan, along, *end - 2 * kPastEdgeBlur, *end - kPastEdgeBlur, band);
        const double after = BandMean(scan, along, *start + kPastEdgeBlur, *start + 2 * kPastEdgeBlur, band);
        ++shown;
        touching += std::abs(*end - *start) <= kEdgeAgreement && std::abs(before - *one) <= kEdgeStep / 2 &&
                    std::abs(after - *other) <= kEdgeStep / 2;
    }
    ZR_LOG("%s(axis:%u): of %d pairs with a gap of %.1f px laid between them, %d touch\n", __func__,
           static_cast<unsigned>(along), shown, gap, touching);
    return shown >= static_cast<int>(kFewestEdgePatches) && touching >= kAgreeingShare * shown;
}

/// True when nearly every patch of an outer line that shows both its printed edges, as far apart as a patch of the
/// grid's size, puts its middle more than kOffCentre from the grid's on one side: the grid's line lies beside the
/// print, though the edges disagree too much to agree on one width. With a definition a border of the masked scan a few
/// pixels beyond some of the patches widens them, and on a grid of two lines both are outer ones, so that no inner
/// line shows where the print lies. An edge found far beyond, as a light patch's at such a border, is left out. With a
/// definition the line can lean beside its print as well, as where it took for its inner side a line laid across both
/// sides of a narrow gap, and come nearer to it towards one end: there three in four of its patches lying off on the
/// median's side by half as much tell it.
bool LiesBesideOuterPrint(const std::vector<double>& offsets, const std::vector<double>& widths, double size,
                          bool defined)
{
    std::vector<double> shown;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        if (std::abs(widths[k] - size) <= kPrintedSizeSearch)
            shown.push_back(offsets[k]);
    }
    if (shown.size() < kFewestEdgePatches)
        return false;
    const double offset = MedianOf(shown);
    const double side = offset < 0 ? -1 : 1;
    const double least = defined ? kOffCentre / 2 : kOffCentre;
    const auto beyond = std::ranges::count_if(shown, [&](double other) { return side * other > least; });
    ZR_LOG("%s: %td of %zu patches put their middle more than %.1f px off, %.1f px at the median\n", __func__, beyond,
           shown.size(), least, offset);
    return std::abs(offset) > kOffCentre &&
           static_cast<double>(beyond) >= kAgreeingShare * static_cast<double>(shown.size());
}

/// True when, in the first or the last line across the axis, the printed edges of the patches agree on a width and a
/// middle, and that middle is off the grid's: the outer patches are narrower or wider than the pitch, as on targets
/// whose first and last columns differ from the others. Of two lines both are outer, and a grid that took the pair
/// for two patches of the other width misses both. Edges that disagree from patch to patch, such as spacers beside
/// some patches, tell nothing. Without a definition, an outer line whose patches show too few pairs of edges, or pairs
/// that disagree, is judged by its outer edges alone; with one, a border of the masked scan can lie inside an outer
/// patch.
bool MissesOuterEdges(const cv::Mat& scan, const PatchList& list, Axis along, bool defined)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (count < 2 || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    for (const unsigned index : {0U, count - 1}) {
        std::vector<double> offsets;
        std::vector<double> widths;
        for (const Patch& patch : list.patches_) {
            if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (alongX ? patch.column : patch.row) != index)
                continue;
            if (const auto edges = PrintedEdgesOf(scan, patch, along, size, breadth)) {
                offsets.push_back((edges->low + edges->high) / 2 - (alongX ? patch.center.x : patch.center.y));
                widths.push_back(edges->high - edges->low);
            }
        }
        bool agree = false;
        if (offsets.size() >= kFewestEdgePatches) {
            const double offset = MedianOf(offsets);
            const double width = MedianOf(widths);
            std::size_t agreeing = 0;
            for (std::size_t k = 0; k < offsets.size(); ++k)
                agreeing +=
                    std::abs(offsets[k] - offset) <= kEdgeAgreement && std::abs(widths[k] - width) <= kEdgeAgreement;
            ZR_LOG("%s(axis:%u): line %u, %zu of %zu patches agree on a middle %.1f px off\n", __func__,
                   static_cast<unsigned>(along), index, agreeing, offsets.size(), offset);
            agree = agreeing >= kAgreeingShare * offsets.size();
            if ((agree && std::abs(offset) > kOffCentre) || LiesBesideOuterPrint(offsets, widths, size, defined))
                return true;
        }
        // Where too few patches show both edges, or they disagree, the print's outer end may still tell.
        if (!agree && !defined && MissesOuterEdgeAlone(scan, list, along, index == 0 ? -1 : +1))
            return true;
    }
    return false;
}

/// The edges that one patch shows along an axis, each looked for as by PrintedEdgesOf.
struct ShownEdges {
    double centre = 0;
    std::optional<double> low;
    std::optional<double> high;
    bool measured = false;
};

/// The edges of every patch along the axis, by row and column; with a definition, the outer patches are left
/// unmeasured.
std::vector<ShownEdges> EdgesOfEachPatch(const cv::Mat& scan, const PatchList& list, Axis along, bool defined)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    std::vector<ShownEdges> shown(static_cast<std::size_t>(list.rows_) * list.cols_);
    for (const Patch& patch : list.patches_) {
        const unsigned index = alongX ? patch.column : patch.row;
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (defined && (index == 0 || index + 1 >= count)) ||
            patch.row >= list.rows_ || patch.column >= list.cols_)
            continue;
        const double centre = alongX ? patch.center.x : patch.center.y;
        const double middle = alongX ? patch.center.y : patch.center.x;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        shown[patch.row * list.cols_ + patch.column] = {
            centre, EdgeFrom(scan, along, centre - size / 4, size / 2, -1, band),
            EdgeFrom(scan, along, centre + size / 4, size / 2, +1, band), true};
    }
    return shown;
}

/// Looks on for the edge that a patch did not show within its search, up to a whole patch from its middle, where it
/// showed the other. An aligned definition can settle a gap and more off its print, where its patches are defined a
/// little smaller than printed: one of its edges then lies on a neighbour's edge across the gap, each patch's near
/// printed edge lies well inside it, and its far one just beyond the search, so that no patch showed both.
void SeekMissingEdgesFarther(const cv::Mat& scan, const PatchList& list, Axis along, std::vector<ShownEdges>& shown)
{
    const bool alongX = along == Axis::X;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    for (const Patch& patch : list.patches_) {
        if (patch.row >= list.rows_ || patch.column >= list.cols_)
            continue;
        ShownEdges& edges = shown[patch.row * list.cols_ + patch.column];
        if (!edges.measured || edges.low.has_value() == edges.high.has_value())
            continue;
        const double middle = alongX ? patch.center.y : patch.center.x;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        const int sign = edges.low ? +1 : -1;
        (edges.low ? edges.high : edges.low) =
            EdgeFrom(scan, along, edges.centre + sign * size / 4, 3 * size / 4, sign, band);
    }
}

/// The width that two or more patches show, where each shows it within the agreement of one print's patches: their
/// median.
std::optional<double> OneWidth(const std::vector<double>& widths)
{
    if (widths.size() < kFewestAgreeingPatches)
        return std::nullopt;
    const double width = MedianOf(widths);
    if (!std::ranges::all_of(widths, [&](double w) { return std::abs(w - width) <= kEdgeAgreement; }))
        return std::nullopt;
    return width;
}

/// The width at which patches are printed where it is wider than the `size` given, a host's definition or the grid's
/// own, by more than the search: of the patches that show both edges, at least three, and three in four, show them one
/// width apart, that far beyond it. An alignment of the narrower defined patches on such print, or a grid spaced by
/// another print, can settle along either side of each, half the difference off its middle. Where most patches show
/// the width given, a wider span that some show, such as a patch and its spacer, tells nothing.
std::optional<double> WiderThanDefined(const std::vector<ShownEdges>& shown, double size)
{
    std::vector<double> wider;
    std::size_t showing = 0;
    for (const ShownEdges& edges : shown) {
        if (!edges.low || !edges.high)
            continue;
        ++showing;
        if (*edges.high - *edges.low > size + kPrintedSizeSearch)
            wider.push_back(*edges.high - *edges.low);
    }
    if (wider.size() < kFewestEdgePatches)
        return std::nullopt;
    const double width = MedianOf(wider);
    const auto agreeing = std::ranges::count_if(wider, [&](double w) { return std::abs(w - width) <= kEdgeAgreement; });
    if (static_cast<std::size_t>(agreeing) < kFewestEdgePatches ||
        static_cast<double>(agreeing) < kAgreeingShare * static_cast<double>(showing))
        return std::nullopt;
    return width;
}

/// The size at which most patches are printed, where they show it, or where only two show it, the size on which they
/// agree (a short row of outlined patches, one of which shows only its outline); nothing where they tell none. But
/// where every patch that shows both edges shows them one width apart, narrower than the grid's `size` by more than
/// the search, the patches are printed at that width: the grid's lines took in a gap beside the print, as separate
/// patches of one size with wide gaps between them show. And where none shows the grid's size, but most show one wider
/// width (WiderThanDefined), that is the printed size: the grid's lines were spaced by another print beside this one,
/// as two charts of one patch size and other gaps show.
std::optional<double> ShownPrintedSize(const std::vector<ShownEdges>& shown, double size)
{
    std::vector<double> widths;
    std::vector<double> narrower;
    for (const ShownEdges& edges : shown) {
        if (!edges.low || !edges.high)
            continue;
        const double width = *edges.high - *edges.low;
        if (std::abs(width - size) <= kPrintedSizeSearch)
            widths.push_back(width);
        else if (width < size)
            narrower.push_back(width);
    }
    if (widths.size() >= kFewestEdgePatches)
        return MedianOf(widths);
    // A chart of two or three patches, or one whose light patches show no edge, has fewer to go by; where those that
    // show both edges show them one width apart, that is the printed width, and the grid's own size, put out by the
    // lines that gave it, is not.
    if (const auto width = OneWidth(widths))
        return width;
    if (widths.empty() && narrower.size() >= kFewestNarrowerPatches) {
        if (const auto width = OneWidth(narrower))
            return width;
    }
    // Cells far smaller than their patches lie off the patches' middles by as much as the grid's lines are off theirs.
    if (widths.empty())
        return WiderThanDefined(shown, size);
    return std::nullopt;
}

/// The printed size as ShownPrintedSize tells it, else the grid's own `size`, which is only as good as the lines it
/// was measured on.
double PrintedSize(const std::vector<ShownEdges>& shown, double size)
{
    return ShownPrintedSize(shown, size).value_or(size);
}

/// How far from the printed size a patch's two edges may lie apart and still be taken for its own. A list of one
/// patch has no others to show that size: its grid's size is only as good as the lines it was measured on, which an
/// outline or a frame round the patch can give, and the patch's own edges are then the first that its middle meets.
double SizeAgreement(const PatchList& list)
{
    return list.rows_ * list.cols_ == 1 ? kPrintedSizeSearch : kEdgeAgreement;
}

/// How far the patches' own edges put their middles from the grid's: of each patch that shows both edges `printed`
/// apart, and of a run of touching neighbours along the axis, two or more, that show only their outer edges, as many
/// sizes apart as they are patches.
double LargestOffCentre(const std::vector<ShownEdges>& shown, const PatchList& list, Axis along, double printed)
{
    const bool alongX = along == Axis::X;
    const double agreement = SizeAgreement(list);
    double largest = 0;
    for (const ShownEdges& edges : shown) {
        if (edges.low && edges.high && std::abs(*edges.high - *edges.low - printed) <= agreement)
            largest = std::max(largest, std::abs((*edges.low + *edges.high) / 2 - edges.centre));
    }
    // A run of touching neighbours along a line, where the first shows only its low edge, the last only its high one
    // and those between neither, is bounded by those two edges, as many sizes apart as the run has patches.
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned length = alongX ? list.cols_ : list.rows_;
    const auto at = [&](unsigned line, unsigned k) -> const ShownEdges& {
        return shown[alongX ? line * list.cols_ + k : k * list.cols_ + line];
    };
    for (unsigned line = 0; line < lines; ++line) {
        for (unsigned k = 0; k < length; ++k) {
            const ShownEdges& first = at(line, k);
            if (!first.measured || !first.low || first.high)
                continue;
            unsigned end = k + 1;
            while (end < length && at(line, end).measured && !at(line, end).low && !at(line, end).high)
                ++end;
            if (end >= length)
                continue;
            const ShownEdges& last = at(line, end);
            const double span = (end - k + 1) * printed;
            if (last.measured && !last.low && last.high && std::abs(*last.high - *first.low - span) <= kEdgeAgreement)
                largest = std::max({largest, std::abs(*first.low + printed / 2 - first.centre),
                                    std::abs(*last.high - printed / 2 - last.centre)});
        }
    }
    return largest;
}

/// The least-squares line through points: their mean, and the line's slope, which none has where they share one x.
struct FittedLine {
    cv::Point2d mean;
    std::optional<double> slope;
};

FittedLine FitLine(const std::vector<cv::Point2d>& points)
{
    cv::Point2d mean;
    for (const cv::Point2d& point : points)
        mean += point / static_cast<double>(points.size());
    double xx = 0;
    double xy = 0;
    for (const cv::Point2d& point : points) {
        xx += (point.x - mean.x) * (point.x - mean.x);
        xy += (point.x - mean.x) * (point.y - mean.y);
    }
    return {mean, xx > 0 ? std::optional(xy / xx) : std::nullopt};
}

/// Where the grid's lines of a faintly stepping chart lean from its outline, at an end of the line, by this many pixels
/// or more, they lie off the print there (0.25 mm; grids read right lean so by 2.3 px at most).
constexpr double kLeanOffOutline = 3;
/// A grid whose pitch exceeds its patches' size by less than this, in pixels, lays no gap: sizes taken from the edges
/// scatter by a pixel or so (0.9 px on a gapless 7 x 8 ramp).
constexpr double kNoGap = kEdgeAgreement;

/// True when a line of patches lays an outer patch farther from its neighbour than the pitch that its inner patches
/// keep, by more than the agreement of one print's edges: as where the outer edge was found beyond the print's end, at
/// the cut-out's border. Lines of fewer than four patches keep no inner pitch.
bool LaysAnOuterPatchOutward(const std::map<int, const Patch*>& line, int count, Axis along)
{
    constexpr int kFewestWithInnerPitch = 4;
    if (count < kFewestWithInnerPitch)
        return false;
    for (const int place : {0, 1, count - 2, count - 1}) {
        if (!line.contains(place))
            return false;
    }
    const auto at = [&](int place) { return AlongOf(*line.at(place), along); };
    const double inner = (at(count - 2) - at(1)) / (count - 3);
    return at(1) - at(0) - inner > kEdgeAgreement || at(count - 1) - at(count - 2) - inner > kEdgeAgreement;
}

/// True when, in a chart of three or more lines along the axis whose neighbours step faintly, a line of the grid leans
/// from the one laid evenly between the print's outer ends (as the outline check lays it, the outer patches as far
/// inside those ends on both sides) so far that at the first or last patch of the line it lies kLeanOffOutline or
/// more off: the fit of its offsets over the lines across, taken at their ends. The print's ends are straight and
/// square to the lines across; a faint edge that the scan shows a few tenths of a degree askew turns the grid's line
/// with it, and the median over the lines across, which the outline check judges, lies near the middle of the turn.
/// Where the grid lays no gap along the axis and lays an outer patch of a line across farther from its neighbour than
/// the inner pitch (LaysAnOuterPatchOutward), that line's cells share the print's length evenly, each outer middle half
/// a cell inside its end: margins taken from the grid's own outer patches would take up half of that outer patch's
/// offset, as where its outer edge was found at the cut-out's border along part of its length. An outer line printed
/// narrower, on the grid's pitch, keeps the margins.
bool LeansOffTheOutline(const cv::Mat& scan, const PatchList& list, Axis along, int paper)
{
    const int count = static_cast<int>(along == Axis::X ? list.cols_ : list.rows_);
    const PatchesByLine lines = ByLine(list, along);
    const std::vector<OutlinedLine> outlined = LinesBetweenPrintEnds(scan, list, lines, along, paper);
    if (outlined.empty())
        return false;
    const bool gapless = Coord(list.meanInterval_, along) - Extent(list.patchSize_, along) < kNoGap;
    // Of each place along the axis, each patch's place across and its offset from the outline's lattice.
    std::vector<std::vector<cv::Point2d>> offsets(static_cast<std::size_t>(count));
    for (const auto& [start, end, line] : outlined) {
        const Patch& first = *line->begin()->second;
        const Patch& last = *line->rbegin()->second;
        const double margin = gapless && LaysAnOuterPatchOutward(*line, count, along)
                                  ? (end - start) / count / 2
                                  : (AlongOf(first, along) - start + end - AlongOf(last, along)) / 2;
        const double pitch = (end - start - 2 * margin) / (count - 1);
        for (const auto& [place, patch] : *line)
            offsets[static_cast<std::size_t>(place)].emplace_back(
                AcrossOf(*patch, along), AlongOf(*patch, along) - (start + margin + place * pitch));
    }
    double worst = 0;
    for (const auto& shown : offsets) {
        if (shown.size() < kFewestLeaningPatches)
            continue;
        const FittedLine fit = FitLine(shown);
        const auto [low, high] = std::ranges::minmax(shown, {}, &cv::Point2d::x);
        for (const double across : {low.x, high.x}) {
            const double offset = fit.mean.y + fit.slope.value_or(0) * (across - fit.mean.x);
            worst = std::abs(offset) > std::abs(worst) ? offset : worst;
        }
    }
    ZR_LOG("%s(axis:%u): a line lies %.1f px from the outline's at an end\n", __func__, static_cast<unsigned>(along),
           worst);
    return std::abs(worst) >= kLeanOffOutline;
}

/// Spacer bars between the lines along the axis are looked for where those lines lie at least this far apart, in
/// pixels, beyond their patches' size (0.7 mm): narrower gaps leave too thin a band to tell a bar from its edges.
constexpr double kLeastBarGap = 8;
/// The ends of spacer bars that run to both sides of a chart lie on one straight line within this, in pixels: those
/// of bars cut to other lengths, or of a caption beside one, do not, and tell nothing of the print's outline.
constexpr double kBarEndsStraight = kEdgeAgreement;
/// An outer line of the grid parts from parallel to the straight ends of the bars beside it by this many pixels or more
/// over its length (0.25 mm) only where nothing that the scan shows along it laid its slope: on sheets read right, by
/// 2.4 px at most; a column of paper-white patches laid by the masked scan's outline and a printed patch's short edge,
/// by 5.7 px (its far end lay 5.2 px off its print).
constexpr double kLargestLeanFromBarEnds = 3;

/// Where the spacer bar in the gap beside `middle` ends on the side of `sign` along the axis, as the scan shows it: a
/// printed edge within half a patch outwards of a quarter patch inside the outer cell, the bar darker than the paper
/// inside it and the paper's grey beyond it; nothing where the gap holds no bar that ends there.
std::optional<double> BarEndBeside(const cv::Mat& scan, const PatchList& list, cv::Point2d middle, Axis along, int sign,
                                   int paper)
{
    const Axis across = Other(along);
    const double size = Extent(list.patchSize_, along);
    const double gap = Coord(list.meanInterval_, across) - Extent(list.patchSize_, across);
    const double at = Coord(middle, along);
    const double place = Coord(middle, across);
    const cv::Range band(cvRound(place - gap / 4), cvRound(place + gap / 4) + 1);
    const auto end = EdgeFrom(scan, along, at + sign * size / 4, size / 2, sign, band);
    if (!end)
        return std::nullopt;
    const double inside =
        BandMean(scan, along, *end - sign * (kPastEdgeBlur + gap / 2), *end - sign * kPastEdgeBlur, band);
    const double beyond =
        BandMean(scan, along, *end + sign * kPastEdgeBlur, *end + sign * (kPastEdgeBlur + gap / 2), band);
    if (paper - inside < kEdgeStep || std::abs(beyond - paper) > kSolidBand)
        return std::nullopt;
    return end;
}

/// True when spacer bars lie between the lines along the axis and end, on one side of the chart, on a straight line,
/// and the grid's outer line of patches across the axis on that side parts from parallel to it by
/// kLargestLeanFromBarEnds or more over its length. The bars' ends are printed square with the patches beside them,
/// and the scan shows them along the whole chart; where the outer patches are of the paper's white, the grid lays that
/// outer line by what else it finds: with a definition, the outline of the aligned area in the masked scan, which keeps
/// the alignment's turn, and the short edges of a printed patch or two further in. Those can lean a few tenths of a
/// degree from the print, and the patches far along that line lie beside it. A single column (or row) is the outer one
/// on both sides, and is judged against the bars' ends on each. With `besideMostGaps`, a side is judged only where the
/// bars' ends show beside at least half of the gaps along its outer line: the slope of a line through a few ends at one
/// part of it, carried over the whole line, can part from the line by a few pixels though the line lies on its print.
bool LeansOffTheBarEnds(const cv::Mat& scan, const PatchList& list, Axis along, int paper, bool besideMostGaps = false)
{
    const Axis across = Other(along);
    const int count = static_cast<int>(along == Axis::X ? list.cols_ : list.rows_);
    const double gap = Coord(list.meanInterval_, across) - Extent(list.patchSize_, across);
    const PatchesByLine lines = ByLine(list, along);
    if (lines.size() < kFewestLeaningPatches || gap < kLeastBarGap)
        return false;
    double worst = 0;
    for (const int sign : {-1, +1}) {
        const int outer = sign < 0 ? 0 : count - 1;
        std::vector<cv::Point2d> centres; // of the outer patches: across, along
        std::vector<cv::Point2d> middles; // of the gaps between and beyond them, in the scan's coordinates
        const Patch* previous = nullptr;
        int previousLine = 0;
        for (const auto& [line, patches] : lines) {
            const auto found = patches.find(outer);
            if (found == patches.end() || (previous && line != previousLine + 1))
                previous = nullptr;
            if (found == patches.end())
                continue;
            const Patch& patch = *found->second;
            const cv::Point2d here(patch.center.x, patch.center.y);
            centres.emplace_back(AcrossOf(patch, along), AlongOf(patch, along));
            if (previous) {
                const cv::Point2d before(previous->center.x, previous->center.y);
                if (middles.empty())
                    middles.push_back(before - (here - before) / 2);
                middles.push_back((before + here) / 2);
            }
            previous = &patch;
            previousLine = line;
        }
        if (middles.size() < 2)
            continue;
        // Beyond the last line, as far as the first gap lies before the first.
        const cv::Point2d step = middles[1] - middles[0];
        middles.push_back(middles.back() + step);
        std::vector<cv::Point2d> ends; // across, along
        for (const cv::Point2d& middle : middles) {
            if (const auto end = BarEndBeside(scan, list, middle, along, sign, paper))
                ends.emplace_back(Coord(middle, across), *end);
        }
        if (ends.size() < kFewestLeaningPatches || centres.size() < kFewestLeaningPatches ||
            (besideMostGaps && 2 * ends.size() < middles.size()))
            continue;
        const FittedLine bars = FitLine(ends);
        const FittedLine grid = FitLine(centres);
        if (!bars.slope || !grid.slope)
            continue;
        double crooked = 0;
        for (const cv::Point2d& end : ends)
            crooked = std::max(crooked, std::abs(bars.mean.y + *bars.slope * (end.x - bars.mean.x) - end.y));
        const auto [low, high] = std::ranges::minmax(centres, {}, &cv::Point2d::x);
        const double parts = (*grid.slope - *bars.slope) * (high.x - low.x);
        ZR_LOG("%s(axis:%u): %zu bar ends on side %+d lie within %.2f px of a line, from which the outer line parts by "
               "%.2f px over its length\n",
               __func__, static_cast<unsigned>(along), ends.size(), sign, crooked, parts);
        if (crooked <= kBarEndsStraight && std::abs(parts) > std::abs(worst))
            worst = parts;
    }
    return std::abs(worst) >= kLargestLeanFromBarEnds;
}

/// The fewest outer patches of each outer line that must show both their sides for those sides to tell where the
/// line's print lies.
constexpr std::size_t kFewestSidedOuterPatches = 2;

/// True when both outer lines along the axis show their own print's middle under them: at each end, at least
/// kFewestSidedOuterPatches of the outer patches show the print's end beyond them and, towards their neighbour, a
/// printed edge (a step of kEdgeStep or more, as between distinct greys), and every outer patch that shows both puts
/// its middle within kEdgeAgreement of the grid's line. A target can print an inner line wider than the others, and
/// its outer patches then lie less than half a pitch of one width inside the print's ends; a faint step, as between a
/// ramp's neighbours, shows no such edge and leaves the outline to judge.
bool OuterLinesShowTheirSides(const cv::Mat& scan, const PatchList& list, const PatchesByLine& lines, Axis along,
                              int paper)
{
    const int count = static_cast<int>(along == Axis::X ? list.cols_ : list.rows_);
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    std::array<std::size_t, 2> sided{}; // outer patches that show both sides, at the low end and at the high end
    double worst = 0;
    for (const auto& [across, line] : lines) {
        for (const int sign : {-1, +1}) {
            const auto outer = line.find(sign < 0 ? 0 : count - 1);
            if (outer == line.end() || !line.contains(sign < 0 ? 1 : count - 2))
                continue;
            const Patch& patch = *outer->second;
            const auto printEnd = PrintEndBeside(scan, list, patch, along, sign, paper);
            if (!printEnd)
                continue;
            const double at = AlongOf(patch, along);
            const double middle = AcrossOf(patch, along);
            const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
            // From a quarter of the patch inside its cell to a quarter beyond it, towards the neighbour.
            const auto inner = EdgeFrom(scan, along, at - sign * size / 4, size / 2, -sign, band);
            if (!inner)
                continue;
            const double off = (*printEnd + *inner) / 2 - at;
            worst = std::abs(off) > std::abs(worst) ? off : worst;
            ++sided[sign < 0 ? 0 : 1];
        }
    }
    ZR_LOG("%s(axis:%u): %zu and %zu outer patches show both sides, which put a middle %.1f px off\n", __func__,
           static_cast<unsigned>(along), sided[0], sided[1], worst);
    return std::abs(worst) <= kEdgeAgreement && sided[0] >= kFewestSidedOuterPatches &&
           sided[1] >= kFewestSidedOuterPatches;
}

/// True when the grid lays a gap along the axis narrow enough to show the paper's rise between its neighbours
/// (under twice the reach of a seam's profile), fewer than half of those neighbours show one, and its outer lines
/// stand so far apart, or so close together, that each lies kOffOutline or more from where the print's ends put it,
/// in the median over the lines across: in a chart of three or more lines along the axis whose neighbours step
/// faintly, printed without gaps, the middles of the outer patches lie a pitch of the print apart less than its two
/// ends. A faint edge between two steps of a ramp can show as two lines a few pixels apart, the grey running from one
/// side to the other with no rise between them, and the grid takes such pairs for the sides of a gap; its patches then
/// stand narrower and farther apart than the print's, and its outer lines lie inside their patches' middles, while the
/// outline check, which lays the outer patches as far inside the print's ends as the grid does, sees nothing amiss. An
/// outer line printed narrower on one side, as targets print theirs, moves that line's end alone, by half as much;
/// outer lines whose patches show their own sides where the grid lays them (OuterLinesShowTheirSides) lie on their
/// print.
bool SpacesAGapUnseen(const cv::Mat& scan, const PatchList& list, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const int count = static_cast<int>(alongX ? list.cols_ : list.rows_);
    const double gap = Coord(list.meanInterval_, along) - Extent(list.patchSize_, along);
    if (count < 3 || gap >= 2 * kSeamReach)
        return false;
    const PatchesByLine lines = ByLine(list, along);
    const std::vector<OutlinedLine> outlined = LinesBetweenPrintEnds(scan, list, lines, along, paper);
    if (outlined.empty())
        return false;
    int gaps = 0;
    int boundaries = 0;
    for (unsigned row = 0; row < list.rows_; ++row) {
        for (unsigned column = 0; column < list.cols_; ++column) {
            if (const auto boundary = BoundaryBeside(scan, list, along, row, column)) {
                ++boundaries;
                gaps += *boundary == Boundary::Gap;
            }
        }
    }
    if (boundaries == 0 || 2 * gaps >= boundaries)
        return false;
    if (OuterLinesShowTheirSides(scan, list, lines, along, paper))
        return false;
    // Of each line across, how far each outer line lies outwards of where the print's ends put it, gapless.
    std::vector<double> offsets;
    for (const auto& [start, end, line] : outlined) {
        const double span = AlongOf(*line->rbegin()->second, along) - AlongOf(*line->begin()->second, along);
        offsets.push_back((span - (end - start) * (count - 1) / count) / 2);
    }
    const double offset = MedianOf(offsets);
    ZR_LOG("%s(axis:%u): a gap of %.1f px shows at %d of %d neighbours; the outer lines lie %.1f px outwards of the "
           "gapless outline's\n",
           __func__, static_cast<unsigned>(along), gap, gaps, boundaries, offset);
    return std::abs(offset) >= kOffOutline;
}

/// How far the grid's lines lie from their print, near the patches that show it and, along a strip, farther out.
struct LineOffPrint {
    double near = 0;
    double farOut = 0;
    double carried = 0;
};

/// A cell of a line along the axis as the print under it shows it: its place in the line, its middle along the line
/// and the grid's across it (in scan pixels), and where both its edges show the printed size apart, the printed middle.
struct PrintedCell {
    unsigned place;
    double position;
    double centre;
    std::optional<double> middle;
};

/// The measured cells of each line along the axis (each column along x, each row along y).
std::vector<std::vector<PrintedCell>> PrintedCellsByLine(const std::vector<ShownEdges>& shown, const PatchList& list,
                                                         Axis along, double printed)
{
    const bool alongX = along == Axis::X;
    std::vector<std::vector<PrintedCell>> lines(alongX ? list.cols_ : list.rows_);
    for (const Patch& patch : list.patches_) {
        if (patch.row >= list.rows_ || patch.column >= list.cols_)
            continue;
        const ShownEdges& edges = shown[patch.row * list.cols_ + patch.column];
        if (!edges.measured)
            continue;
        std::optional<double> middle;
        if (edges.low && edges.high && std::abs(*edges.high - *edges.low - printed) <= kEdgeAgreement)
            middle = (*edges.low + *edges.high) / 2;
        lines[alongX ? patch.column : patch.row].push_back(
            {alongX ? patch.row : patch.column, alongX ? patch.center.y : patch.center.x, edges.centre, middle});
    }
    return lines;
}

/// The slope that the printed middles of all lines share, each line's taken about its own mean: the lines of one print
/// are parallel. Nothing unless one line gives it from kFewestFarStripEdgePatches patches or more, or, in a chart of
/// two lines, both together where their patches' places spread as far as that many consecutive ones do: the check of
/// their lean judges each only against the other, and so sees nothing of a short line's bare cells carried askew
/// beside a line of few patches that show both edges. Fewer places, or closer ones, give a slope too loose to carry
/// cells far on.
std::optional<double> SharedPrintSlope(const std::vector<std::vector<PrintedCell>>& lines)
{
    double spread = 0;
    double together = 0;
    bool sure = false;
    double placeSpread = 0;
    for (const std::vector<PrintedCell>& line : lines) {
        std::vector<cv::Point2d> middles;
        double places = 0;
        for (const PrintedCell& cell : line) {
            if (cell.middle) {
                middles.emplace_back(cell.position, *cell.middle);
                places += cell.place;
            }
        }
        if (middles.size() < kFewestLinePatches)
            continue;
        const double meanPlace = places / static_cast<double>(middles.size());
        for (const PrintedCell& cell : line) {
            if (cell.middle)
                placeSpread += (cell.place - meanPlace) * (cell.place - meanPlace);
        }
        sure = sure || middles.size() >= kFewestFarStripEdgePatches ||
               (lines.size() == 2 && placeSpread >= kFarStripSpread);
        const cv::Point2d mean = FitLine(middles).mean;
        for (const cv::Point2d& middle : middles) {
            spread += (middle.x - mean.x) * (middle.x - mean.x);
            together += (middle.x - mean.x) * (middle.y - mean.y);
        }
    }
    if (!sure || spread <= 0)
        return std::nullopt;
    return together / spread;
}

/// How far, in a chart of two or more lines along the axis, the cells that a line carries on beyond its printed
/// patches lie from where the print puts them: on the line laid at the print's shared slope through that line's own
/// printed middles. The grid fills a short line up to the others with cells of bare paper, carried on at the slope of
/// the edges found beside the others; where those were found askew of their print, the cells drift off the lattice the
/// farther they reach, though every line lies near its print at the patches that show it. 0 where the print gives no
/// sure slope.
double LargestCarriedOffPrint(const std::vector<ShownEdges>& shown, const PatchList& list, Axis along, double printed)
{
    const std::vector<std::vector<PrintedCell>> lines = PrintedCellsByLine(shown, list, along, printed);
    const std::optional<double> slope = SharedPrintSlope(lines);
    if (!slope)
        return 0;
    double largest = 0;
    for (const std::vector<PrintedCell>& line : lines) {
        double offset = 0;
        std::size_t count = 0;
        unsigned first = std::numeric_limits<unsigned>::max();
        unsigned last = 0;
        for (const PrintedCell& cell : line) {
            if (!cell.middle)
                continue;
            offset += *cell.middle - *slope * cell.position;
            ++count;
            first = std::min(first, cell.place);
            last = std::max(last, cell.place);
        }
        if (count < kFewestLinePatches)
            continue;
        offset /= static_cast<double>(count);
        for (const PrintedCell& cell : line) {
            if (cell.place < first || cell.place > last)
                largest = std::max(largest, std::abs(offset + *slope * cell.position - cell.centre));
        }
    }
    return largest;
}

/// How far the grid's lines lie from their print along the axis: for each column (along x) or row (along y) with at
/// least two patches that show both edges `printed` apart, the largest distance, at one of those patches, between the
/// grid's line and the straight line fitted through their printed middles. The lines of one print are straight, so the
/// fit follows the whole line and leaves out the scatter of each patch's edges. In a chart of that single line, the
/// distance counts at its other patches too: as far beyond those as they span as `near`, and farther out as `farOut`.
/// In a chart of several, the cells that a line carries on beyond its print are judged by the print's shared slope
/// instead (`carried`, see LargestCarriedOffPrint).
LineOffPrint LargestLineOffPrint(const std::vector<ShownEdges>& shown, const PatchList& list, Axis along,
                                 double printed)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.cols_ : list.rows_;
    const unsigned length = alongX ? list.rows_ : list.cols_;
    LineOffPrint largest;
    for (unsigned line = 0; line < lines; ++line) {
        // Each patch's place along the line, and how far its printed middle lies from the grid's.
        std::vector<cv::Point2d> offsets;
        for (unsigned k = 0; k < length; ++k) {
            const ShownEdges& edges = shown[alongX ? k * list.cols_ + line : line * list.cols_ + k];
            if (edges.low && edges.high && std::abs(*edges.high - *edges.low - printed) <= kEdgeAgreement)
                offsets.emplace_back(k, (*edges.low + *edges.high) / 2 - edges.centre);
        }
        if (offsets.size() < kFewestLinePatches)
            continue;
        const FittedLine fit = FitLine(offsets);
        const double slope = fit.slope.value_or(0);
        for (const cv::Point2d& offset : offsets)
            largest.near = std::max(largest.near, std::abs(fit.mean.y + slope * (offset.x - fit.mean.x)));
        if (lines == 1 && offsets.size() >= kFewestStripEdgePatches) {
            // A strip's two sides are parallel, and so its printed middles lie on one straight line all along it, over
            // the patches of the paper's white too, which show no edges; where one side was found askew, the grid's
            // line leans from the print, and its far patches are measured farthest off.
            const double span = offsets.back().x - offsets.front().x;
            for (unsigned k = 0; k < length; ++k) {
                const ShownEdges& edges = shown[alongX ? k * list.cols_ + line : line * list.cols_ + k];
                if (!edges.measured)
                    continue;
                const bool near = k + span >= offsets.front().x && k <= offsets.back().x + span;
                if (!near && offsets.size() < kFewestFarStripEdgePatches)
                    continue;
                double& off = near ? largest.near : largest.farOut;
                off = std::max(off, std::abs(fit.mean.y + slope * (k - fit.mean.x)));
            }
        }
    }
    if (lines > 1)
        largest.carried = LargestCarriedOffPrint(shown, list, along, printed);
    return largest;
}

/// Between neighbours whose greys differ by more than this, in levels, a soft scan's step from one to the other draws
/// the dip of the seam between them towards the darker one; only seams between nearer greys show where they lie.
constexpr double kMostSeamSideStep = 5;
/// The fewest patches of a line, each with a seam found on both sides, through whose middles a straight line is
/// fitted: one stray dip can put two off.
constexpr std::size_t kFewestSeamLinePatches = 3;
/// Once the chart shows plain seams, a dip of this many levels below the line between its sides, in a band's mean,
/// shows where one lies: the mean over half a patch's breadth stills the scanner's noise to a level or less.
constexpr double kLeastLocatedSeamDip = 3;

/// Where the seam between a patch and its next neighbour along the axis lies, in scan pixels along it: the middle of
/// the dip, darker than both sides, that the overlap of their inks prints, read across the middle half of their
/// breadth. Nothing where the boundary is no seam, or the neighbours' greys differ by more than kMostSeamSideStep.
std::optional<double> SeamBeside(const cv::Mat& scan, const PatchList& list, Axis along, const Patch& patch,
                                 const Patch& next)
{
    const cv::Point2d from(patch.center.x, patch.center.y);
    const cv::Point2d to(next.center.x, next.center.y);
    // A list turned a quarter has its neighbours along the other axis of the scan.
    if (std::abs(Coord(to - from, along)) <= std::abs(Coord(to - from, Other(along))))
        return std::nullopt;
    const double breadth = Extent(list.patchSize_, Other(along));
    const double middle = (Coord(from, Other(along)) + Coord(to, Other(along))) / 2;
    const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    const int base = cvRound((Coord(from, along) + Coord(to, along)) / 2);
    std::array<double, 2 * kSeamReach + 1> profile{};
    for (int k = -kSeamReach; k <= kSeamReach; ++k)
        profile[static_cast<std::size_t>(k + kSeamReach)] = BandMean(scan, along, base + k, base + k, band);
    const double before = profile.front();
    const double after = profile.back();
    if (std::abs(after - before) > kMostSeamSideStep)
        return std::nullopt;
    // The light taken below the straight line between the sides, pixel by pixel.
    const double last = static_cast<double>(profile.size() - 1);
    std::array<double, 2 * kSeamReach + 1> depth{};
    double taken = 0;
    double lightest = 0;
    for (std::size_t k = 0; k < profile.size(); ++k) {
        depth[k] = before + (after - before) * static_cast<double>(k) / last - profile[k];
        taken += depth[k];
        lightest = std::max(lightest, profile[k] - std::max(before, after));
    }
    const auto deepest = static_cast<std::size_t>(std::ranges::max_element(depth) - depth.begin());
    // A gap, a printed spacer, or no dip beyond the noise of a band's mean; or one that runs into the sides, beyond
    // the reach of the boundary's reading.
    if (lightest >= kLeastSeamDip || taken > kMostSeamLight * std::max(1.0, (before + after) / 2) ||
        depth[deepest] < kLeastLocatedSeamDip || deepest < 2 || deepest + 2 >= depth.size())
        return std::nullopt;
    // To a fraction of a pixel, by the parabola through the deepest pixel and its neighbours.
    const double curvature = depth[deepest - 1] - 2 * depth[deepest] + depth[deepest + 1];
    const double offset =
        curvature < 0 ? std::clamp(0.5 * (depth[deepest + 1] - depth[deepest - 1]) / -curvature, -0.5, 0.5) : 0.0;
    return base + static_cast<double>(deepest) - kSeamReach + offset;
}

/// How far the grid's lines across the axis lie from where the seams put them, on a chart printed edge to edge: for
/// each column (along x) or row (along y) with kFewestSeamLinePatches or more patches whose seams on both sides along
/// the axis show where they lie, the largest distance, at one of those patches, between the grid's line and the
/// straight line fitted through the middles between their seams. Gapless neighbours of near greys, as a ramp's, show
/// no printed edge between them, only the seam that their overlapping inks print; where a soft scan shows its flanks
/// in pieces, the line search can lay an edge between two columns along one flank, or across both askew, and the
/// patches beside it are measured off their print, though their outer edges and the grid's pitch pass.
double LargestLineOffSeams(const cv::Mat& scan, const PatchList& list, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.cols_ : list.rows_;
    const unsigned length = alongX ? list.rows_ : list.cols_;
    const auto at = [&](unsigned line, unsigned k) -> const Patch* {
        const Patch* patch = alongX ? list.GetPatch(k, line, false) : list.GetPatch(line, k, false);
        return patch && patch->IsValid() && !patch->HasFlag(PatchFlag::kDeleted) ? patch : nullptr;
    };
    double largest = 0;
    for (unsigned line = 1; line + 1 < lines; ++line) {
        std::vector<cv::Point2d> offsets; // each patch's place along the line, and its seams' middle off the grid's
        for (unsigned k = 0; k < length; ++k) {
            const Patch* before = at(line - 1, k);
            const Patch* patch = at(line, k);
            const Patch* after = at(line + 1, k);
            if (!before || !patch || !after)
                continue;
            const auto low = SeamBeside(scan, list, along, *before, *patch);
            const auto high = low ? SeamBeside(scan, list, along, *patch, *after) : std::nullopt;
            if (high)
                offsets.emplace_back(k,
                                     (*low + *high) / 2 - Coord(cv::Point2d(patch->center.x, patch->center.y), along));
        }
        if (offsets.size() < kFewestSeamLinePatches)
            continue;
        const FittedLine fit = FitLine(offsets);
        const double slope = fit.slope.value_or(0);
        for (const cv::Point2d& offset : offsets)
            largest = std::max(largest, std::abs(fit.mean.y + slope * (offset.x - fit.mean.x)));
    }
    return largest;
}

/// True when one patch's printed edges along the axis, both found and as far apart as most patches' are printed, put
/// its middle more than `offCentre` pixels (by default 0.3 mm) from the grid's: the grid's line lies beside the patch,
/// which would be measured off centre. A patch measured in its place is within 2 px of its middle, and its edges are
/// found to about a pixel. Two or more neighbours that touch, where the edges between them are too faint to find or,
/// between patches of one colour, not printed, are judged by their outer edges, as many patches' size apart: as where
/// captions beside a chart gave the grid a pitch wider than its touching patches, or where three black patches at a
/// strip's end, one block of print, left the grid only the block's ends to space its rows by, and one end was found
/// beyond the print. With a definition, the outer patches are passed over: a border of the masked scan beside them can
/// take their outer edge's place. With `wholeLines`, true also when a straight line through the printed middles of a
/// line's patches lies more than 0.2 mm from the grid's line at one of them, or carried on along a strip, where it lies
/// farther from those patches than they span, more than 0.3 mm: the whole line would be measured beside its print. The
/// edges found are left in `found`, when given, for the test along both axes. With `farther`, an edge that a patch does
/// not show within the search is looked for on, where it shows the other (SeekMissingEdgesFarther).
bool MissesPatchEdges(const cv::Mat& scan, const PatchList& list, Axis along, bool defined, bool wholeLines,
                      std::vector<ShownEdges>* found = nullptr, bool sizeIsDefined = false, bool farther = false,
                      double offCentre = kPatchOffCentre)
{
    const double size = along == Axis::X ? list.patchSize_.width : list.patchSize_.height;
    const double breadth = along == Axis::X ? list.patchSize_.height : list.patchSize_.width;
    if (size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    std::vector<ShownEdges> edges;
    std::vector<ShownEdges>& shown = found ? *found : edges;
    shown = EdgesOfEachPatch(scan, list, along, defined);
    if (farther)
        SeekMissingEdgesFarther(scan, list, along, shown);
    const double printed = PrintedSize(shown, size);
    double largest = LargestOffCentre(shown, list, along, printed);
    if (const auto wider = sizeIsDefined ? WiderThanDefined(shown, size) : std::nullopt)
        largest = std::max(largest, LargestOffCentre(shown, list, along, *wider));
    ZR_LOG("%s(axis:%u): a patch's edges put its middle %.1f px off (printed size %.1f, the grid's %.1f)\n", __func__,
           static_cast<unsigned>(along), largest, printed, size);
    if (largest > offCentre)
        return true;
    if (!wholeLines)
        return false;
    const LineOffPrint line = LargestLineOffPrint(shown, list, along, printed);
    ZR_LOG("%s(axis:%u): a line of patches' printed middles lies %.2f px off the grid's, %.2f px farther out; the "
           "cells carried on beyond a line's print lie %.2f px off the print's lattice\n",
           __func__, static_cast<unsigned>(along), line.near, line.farOut, line.carried);
    return line.near > kLineOffPrint || line.farOut > kStripLineFarOffPrint || line.carried > kCarriedOffPrint;
}

/// True when a printed edge found at `edge` in the middle half of a patch's breadth, around `middle` across the axis,
/// runs on over its outer parts: it shows too, if only half as strong, a quarter to three eighths of the breadth either
/// side of the middle. The edge between two patches crosses the whole patch; a number, a dot or a cross printed in the
/// middle of each patch does not reach so far.
bool CrossesThePatch(const cv::Mat& scan, Axis along, double edge, double middle, double breadth)
{
    // Far enough along the axis for an edge that runs a little askew, or whose blur puts it a pixel or two aside.
    constexpr double kReach = kEdgeAgreement + 3;
    const std::array<cv::Range, 2> sides = {
        cv::Range(cvRound(middle - 3 * breadth / 8), cvRound(middle - breadth / 4)),
        cv::Range(cvRound(middle + breadth / 4), cvRound(middle + 3 * breadth / 8))};
    return std::ranges::all_of(sides, [&](const cv::Range& side) {
        return EdgeFrom(scan, along, edge - kReach, 2 * kReach, +1, side, kEdgeStep / 2).has_value();
    });
}

/// True when, in one line along the axis, most of the patches that show a printed edge inside their middle half show
/// it at one place from their middles, in three patches or more: the print of that line runs at the grid's pitch but
/// beside its cells, by a quarter to a half of a patch, so far that the search for each patch's own edges, which starts
/// a quarter of a patch from its middle, finds neither. Every patch of one print has one size and pitch, so such edges
/// agree; a line or a blot over the chart crosses one patch of a line, not one place in each of them. Only edges that
/// cross the patch count: a number or a mark printed in the middle of every patch is no edge between patches. With a
/// definition, the outer patches are passed over, as a border of the masked scan can lie inside them.
bool ShowsEdgesInMiddles(const cv::Mat& scan, const PatchList& list, Axis along, bool defined)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return false;
    std::vector<std::vector<double>> offsets(lines);
    for (const Patch& patch : list.patches_) {
        const unsigned index = alongX ? patch.column : patch.row;
        const unsigned line = alongX ? patch.row : patch.column;
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (defined && (index == 0 || index + 1 >= count)) ||
            line >= lines || index >= count)
            continue;
        const double centre = alongX ? patch.center.x : patch.center.y;
        const double middle = alongX ? patch.center.y : patch.center.x;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        const auto edge = EdgeFrom(scan, along, centre - size / 4, size / 2, +1, band);
        if (edge && CrossesThePatch(scan, along, *edge, middle, breadth))
            offsets[line].push_back(*edge - centre);
    }
    for (unsigned line = 0; line < lines; ++line) {
        if (offsets[line].size() < kFewestEdgePatches)
            continue;
        const double offset = MedianOf(offsets[line]);
        const auto agreeing = std::ranges::count_if(
            offsets[line], [&](double other) { return std::abs(other - offset) <= kEdgeAgreement; });
        ZR_LOG("%s(axis:%u): line %u, %td of %zu patches show an edge %.1f px from their middle\n", __func__,
               static_cast<unsigned>(along), line, agreeing, offsets[line].size(), offset);
        if (static_cast<std::size_t>(agreeing) >= kFewestEdgePatches &&
            static_cast<double>(agreeing) >= kAgreeingShare * static_cast<double>(offsets[line].size()))
            return true;
    }
    return false;
}

/// How far the middle between a patch's two shown edges lies from its cell's, where both show and lie the printed size
/// apart to within `agreement`; none otherwise.
std::optional<double> MiddleOffBy(const ShownEdges& edges, double printed, double agreement)
{
    if (!edges.low || !edges.high || std::abs(*edges.high - *edges.low - printed) > agreement)
        return std::nullopt;
    return (*edges.low + *edges.high) / 2 - edges.centre;
}

/// The axis along which a patch lies farther from its printed middle, where its printed edges along both axes, all
/// four found and each pair as far apart as most patches' are printed, put that middle more than 0.3 mm from the
/// grid's: the head would measure it so far off centre, though along each axis alone the patch lies nearer, as where
/// lines at the patches' outlines moved the grid both ways at once. `found` holds the edges along x and along y where
/// MissesPatchEdges found them already.
std::optional<Axis> MissesPatchMiddles(const cv::Mat& scan, const PatchList& list, bool defined,
                                       std::array<std::vector<ShownEdges>, 2>& found)
{
    if (list.patchSize_.width < kLeastEdgeSearch || list.patchSize_.height < kLeastEdgeSearch)
        return std::nullopt;
    for (const Axis along : kAxes) {
        auto& edges = found[along == Axis::X ? 0 : 1];
        if (edges.empty())
            edges = EdgesOfEachPatch(scan, list, along, defined);
    }
    const std::vector<ShownEdges>& acrossX = found[0];
    const std::vector<ShownEdges>& acrossY = found[1];
    const double printedX = PrintedSize(acrossX, list.patchSize_.width);
    const double printedY = PrintedSize(acrossY, list.patchSize_.height);
    const double agreement = SizeAgreement(list);
    const auto offset = [agreement](const ShownEdges& edges, double printed) {
        return MiddleOffBy(edges, printed, agreement);
    };
    double largest = 0;
    std::optional<Axis> farther;
    for (std::size_t cell = 0; cell < acrossX.size() && cell < acrossY.size(); ++cell) {
        const auto dx = offset(acrossX[cell], printedX);
        const auto dy = offset(acrossY[cell], printedY);
        if (!dx || !dy)
            continue;
        const double distance = std::hypot(*dx, *dy);
        if (distance > largest) {
            largest = distance;
            farther = std::abs(*dx) >= std::abs(*dy) ? Axis::X : Axis::Y;
        }
    }
    ZR_LOG("%s: a patch's edges put its middle %.1f px off\n", __func__, largest);
    return largest > kPatchOffCentre ? farther : std::nullopt;
}

/// Whether a patch can show printed edges of its own: its middle is solid, and more than 10 levels darker than the
/// paper. The first step out of a patch of the paper's grey is other print.
bool ShowsItsOwnEdges(const cv::Mat& scan, const PatchList& list, const Patch& patch, int paper)
{
    const auto window = MiddleOf(scan, list, patch);
    return window && window->solid && window->grey < paper - kFaintInk;
}

/// Whether a valid patch lies on solid print within 10 levels of the `paper`: a patch of the paper's white.
bool LiesOnPaperWhite(const cv::Mat& scan, const PatchList& list, const Patch& patch, int paper)
{
    const auto window = MiddleOf(scan, list, patch);
    return window && window->solid && std::abs(window->grey - paper) <= kFaintInk;
}

/// The step that a patch's fainter edge takes at least: half the strength that other edges need, or a third of the
/// patch's own step from the `paper` where that is less, but no less than half the faintest ink's. A patch only 10 to
/// 36 levels darker than the paper steps into it by less than the other edges need, and its blur spreads that over the
/// pixels either side that a step is read across: on a soft scan, a patch 17 levels darker than the paper steps by
/// about 6 levels across them.
double FainterStep(int grey, int paper)
{
    constexpr double kShareOfOwnStep = 1.0 / 3;
    return std::clamp((paper - grey) * kShareOfOwnStep, kFaintInk / 2.0, kEdgeStep / 2);
}

/// The same for the patch's middle, as MiddleOf reads it.
double FainterStep(const cv::Mat& scan, const PatchList& list, const Patch& patch, int paper)
{
    const auto window = MiddleOf(scan, list, patch);
    return window ? FainterStep(window->grey, paper) : kEdgeStep / 2;
}

/// The first step out from inside a patch on either side along the axis, of the strength that FainterStep gives, as a
/// light patch blurs into the paper beside it over a few pixels, less steeply than the edge between two patches. A
/// spacer or a mark printed against the patch lies beyond that step. They are looked for about the list's size, or
/// about `searched` px where given.
ShownEdges FainterEdgesOf(const cv::Mat& scan, const PatchList& list, const Patch& patch, Axis along, int paper,
                          std::optional<double> searched = std::nullopt)
{
    const bool alongX = along == Axis::X;
    const double size = searched.value_or(Extent(list.patchSize_, along));
    const double breadth = Extent(list.patchSize_, Other(along));
    const double centre = alongX ? patch.center.x : patch.center.y;
    const double middle = alongX ? patch.center.y : patch.center.x;
    const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    const double least = FainterStep(scan, list, patch, paper);
    return {centre, EdgeFrom(scan, along, centre - size / 4, size / 2, -1, band, least),
            EdgeFrom(scan, along, centre + size / 4, size / 2, +1, band, least), true};
}

/// How far a patch's fainter edges put its middle from the grid's, where both show, `printed` apart.
std::optional<double> FainterOffset(const ShownEdges& edges, double printed)
{
    if (!edges.low || !edges.high || std::abs(*edges.high - *edges.low - printed) > kEdgeAgreement)
        return std::nullopt;
    return (*edges.low + *edges.high) / 2 - edges.centre;
}

/// The size at which the patches are printed along the axis, for judging them by their fainter edges: as `shown`
/// tells it, else as the fainter edges of the patches that show their own tell it. Between gapless neighbours, or
/// across a narrow gap, too few patches may show both of the edges that the other checks look for, and the grid's
/// own size, read off the same masked outline that put it off the print, then passes over pairs of fainter edges
/// that lie the printed size apart.
double FainterPrintedSize(const cv::Mat& scan, const PatchList& list, Axis along, int paper,
                          const std::vector<ShownEdges>& shown)
{
    const double size = along == Axis::X ? list.patchSize_.width : list.patchSize_.height;
    if (const auto printed = ShownPrintedSize(shown, size))
        return *printed;
    std::vector<ShownEdges> fainter;
    for (const Patch& patch : list.patches_) {
        if (ShowsItsOwnEdges(scan, list, patch, paper))
            fainter.push_back(FainterEdgesOf(scan, list, patch, along, paper));
    }
    return PrintedSize(fainter, size);
}

/// How far an outer patch's outer edge alone, half the printed size from its middle, puts that middle from the list's
/// along the axis: its low edge on the first line (`first`), its high edge on the last; nothing where it was not found.
std::optional<double> OuterEdgeOffset(const ShownEdges& edges, double printed, bool first)
{
    if (first)
        return edges.low ? std::optional(*edges.low + printed / 2 - edges.centre) : std::nullopt;
    return edges.high ? std::optional(*edges.high - printed / 2 - edges.centre) : std::nullopt;
}

/// True when an outer patch's fainter edges along the axis put it more than 0.3 mm (kPatchOffCentre) off its cell,
/// where the edges that the other checks look for do not show, as on a light patch: both its edges, as far apart as
/// the patches are printed, put its middle so far off; or its outer edge lies so far inside the cell's end, at the
/// printed size. Beyond a chart's outer patches lies paper, so the outer edge shows where the print ends, where the
/// inner one shows a neighbour's edge across a narrow gap instead, or none between gapless neighbours. A print that
/// reaches beyond the cell's end tells nothing alone: a neighbour's or a spacer's end lies there where the step between
/// it and the patch is too faint. `shown` holds the edges of each patch along the axis, outer patches too, which tell
/// the printed size.
bool OuterPatchLiesOffItsCell(const cv::Mat& scan, const PatchList& list, Axis along,
                              const std::vector<ShownEdges>& shown)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    const auto paper = PaperGrey(scan, list);
    if (!paper || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch ||
        shown.size() != static_cast<std::size_t>(list.rows_) * list.cols_)
        return false;
    const double printed = FainterPrintedSize(scan, list, along, *paper, shown);
    double largest = 0;
    for (const Patch& patch : list.patches_) {
        const unsigned index = alongX ? patch.column : patch.row;
        if ((index != 0 && index + 1 != count) || !ShowsItsOwnEdges(scan, list, patch, *paper))
            continue;
        const ShownEdges edges = FainterEdgesOf(scan, list, patch, along, *paper);
        if (const auto offset = FainterOffset(edges, printed))
            largest = std::max(largest, std::abs(*offset));
        // Only an outer edge inside the cell's end counts: the middle that it gives lies inward.
        if (const auto offset = index == 0 ? OuterEdgeOffset(edges, printed, true) : std::nullopt)
            largest = std::max(largest, *offset);
        if (const auto offset = index + 1 == count ? OuterEdgeOffset(edges, printed, false) : std::nullopt)
            largest = std::max(largest, -*offset);
    }
    ZR_LOG("%s(axis:%u): an outer patch's fainter edges put it %.1f px off its cell (printed size %.1f)\n", __func__,
           static_cast<unsigned>(along), largest, printed);
    return largest > kPatchOffCentre;
}

/// The axis along which a patch lies farther off, where its fainter edges along both axes, each pair as far apart as
/// the patches are printed, put its middle more than 0.3 mm (kPatchOffCentre) from the grid's in all, though less along
/// each axis: as MissesPatchMiddles, on light patches, or between gapless neighbours whose shared edge is too faint for
/// the edges that the other checks look for. `shown` holds the edges of each patch along x and along y, which tell the
/// printed size.
std::optional<Axis> MissesMiddlesByFainterEdges(const cv::Mat& scan, const PatchList& list,
                                                const std::array<std::vector<ShownEdges>, 2>& shown)
{
    const auto paper = PaperGrey(scan, list);
    if (!paper || list.patchSize_.width < kLeastEdgeSearch || list.patchSize_.height < kLeastEdgeSearch)
        return std::nullopt;
    const double printedX = FainterPrintedSize(scan, list, Axis::X, *paper, shown[0]);
    const double printedY = FainterPrintedSize(scan, list, Axis::Y, *paper, shown[1]);
    double largest = 0;
    std::optional<Axis> farther;
    for (const Patch& patch : list.patches_) {
        if (!ShowsItsOwnEdges(scan, list, patch, *paper))
            continue;
        const auto dx = FainterOffset(FainterEdgesOf(scan, list, patch, Axis::X, *paper), printedX);
        const auto dy = FainterOffset(FainterEdgesOf(scan, list, patch, Axis::Y, *paper), printedY);
        if (!dx || !dy || std::hypot(*dx, *dy) <= largest)
            continue;
        largest = std::hypot(*dx, *dy);
        farther = std::abs(*dx) >= std::abs(*dy) ? Axis::X : Axis::Y;
    }
    ZR_LOG("%s: a patch's fainter edges put its middle %.1f px off\n", __func__, largest);
    return largest > kPatchOffCentre ? farther : std::nullopt;
}

/// The axis along which a patch lies farther off, where it shows no pair of the edges that MissesPatchMiddles judges
/// but its fainter edges along both axes, each pair as far apart as the patches' edges in `shown` show them printed,
/// put its middle more than 0.3 mm from the grid's. Light patches are the most of these: a light patch steps into the
/// paper of the gaps round it by less than an edge between patches needs, and the grid's lines through those gaps can
/// lie off it unseen, as where lone lines in narrow gaps beside it were the edges of its darker neighbours, not the
/// gaps' middles. Any patch more than 10 levels darker than the paper that shows no such pair is judged alike.
std::optional<Axis> MissesLightPatchMiddles(const cv::Mat& scan, const PatchList& list, int paper,
                                            const std::array<std::vector<ShownEdges>, 2>& shown)
{
    const std::vector<ShownEdges>& acrossX = shown[0];
    const std::vector<ShownEdges>& acrossY = shown[1];
    if (list.patchSize_.width < kLeastEdgeSearch || list.patchSize_.height < kLeastEdgeSearch)
        return std::nullopt;
    const double printedX = PrintedSize(acrossX, list.patchSize_.width);
    const double printedY = PrintedSize(acrossY, list.patchSize_.height);
    const double agreement = SizeAgreement(list);
    const auto offset = [agreement](const ShownEdges& edges, double printed) {
        return MiddleOffBy(edges, printed, agreement);
    };
    double largest = 0;
    std::optional<Axis> farther;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || patch.row >= list.rows_ ||
            patch.column >= list.cols_)
            continue;
        const std::size_t cell = static_cast<std::size_t>(patch.row) * list.cols_ + patch.column;
        if (cell >= acrossX.size() || cell >= acrossY.size() ||
            (offset(acrossX[cell], printedX) && offset(acrossY[cell], printedY)) ||
            !ShowsItsOwnEdges(scan, list, patch, paper))
            continue;
        const auto dx = offset(FainterEdgesOf(scan, list, patch, Axis::X, paper), printedX);
        const auto dy = offset(FainterEdgesOf(scan, list, patch, Axis::Y, paper), printedY);
        if (!dx || !dy || std::hypot(*dx, *dy) <= largest)
            continue;
        largest = std::hypot(*dx, *dy);
        farther = std::abs(*dx) >= std::abs(*dy) ? Axis::X : Axis::Y;
    }
    ZR_LOG("%s: a light patch's fainter edges put its middle %.1f px off\n", __func__, largest);
    return largest > kPatchOffCentre ? farther : std::nullopt;
}

/// True when the first or the last line along the axis (a row, along x) is short, filled up at an end with cells of
/// the paper's grey, and its patches show both edges, two or more of them and all alike, within the search of the
/// grid's size but at a width more than twice the agreement of one print's patches from the grid's printed one. Only
/// the last line of a print may be short, and the patches of one print are of one size: that line is the first of
/// another chart, closer to this one than its gaps, which was read with it as one grid, and whose patches would be
/// measured on this chart's lattice.
bool EndsInAShortLineOfAnotherSize(const PatchList& list, const GreyGrid& grid, int paper,
                                   const std::vector<ShownEdges>& shown, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned length = alongX ? list.cols_ : list.rows_;
    const double size = Extent(list.patchSize_, along);
    if (lines < 2 || length < 3 || shown.size() != static_cast<std::size_t>(list.rows_) * list.cols_)
        return false;
    const double printed = PrintedSize(shown, size);
    const auto isBare = [&](unsigned line, unsigned k) {
        const auto grey = grid.At(along, line, k);
        return grey && std::abs(*grey - paper) <= kBareDiff;
    };
    for (const unsigned line : {0U, lines - 1}) {
        if (!isBare(line, 0) && !isBare(line, length - 1))
            continue;
        std::vector<double> widths;
        for (unsigned k = 0; k < length; ++k) {
            const ShownEdges& edges = shown[alongX ? line * list.cols_ + k : k * list.cols_ + line];
            if (!isBare(line, k) && edges.low && edges.high)
                widths.push_back(*edges.high - *edges.low);
        }
        // Only edges that bound a patch of about the grid's size count: a spacer's outer edge does not.
        if (std::ranges::any_of(widths, [&](double w) { return std::abs(w - size) > kPrintedSizeSearch; }))
            continue;
        if (widths.size() < kFewestNarrowerPatches)
            continue;
        const auto [least, most] = std::ranges::minmax(widths);
        const double width = MedianOf(widths);
        if (most - least <= kEdgeAgreement && std::abs(width - printed) > 2 * kEdgeAgreement) {
            ZR_LOG("%s(axis:%u): the short line %u shows patches %.1f px wide against %.1f\n", __func__,
                   static_cast<unsigned>(along), line, width, printed);
            return true;
        }
    }
    return false;
}

/// The printed edges of whatever patch lies under a cell, along the axis: the first edge either side of the cell's
/// middle, each within one pitch of it, with print on its inner side rather than the paper's grey (the far side of a
/// gap, beyond a light patch whose own edge is too faint). Within a pitch of its middle, a cell of a grid that follows
/// the print shows its own patch's edges, or none where a neighbour of nearly its grey hides one. In the middle half of
/// the grid's patch `size`, here or in the next cell, only an edge that crosses the cell counts: a number printed in a
/// patch's middle shows its strokes' edges there, and they do not run on across the cell as a patch's edge does, while
/// another print's patch may show its edge anywhere, in the middle too. Such a patch, smaller than the cell or
/// beside it across, need not cross it, but has the paper's grey just beyond its edge, where a stroke has the ink of
/// the patch it is printed in. Edges are steps of at least `least` grey levels. Nothing unless both are found.
std::optional<PrintedEdges> EdgesUnderCell(const cv::Mat& scan, const Patch& patch, Axis along, double size,
                                           double pitch, double breadth, int paper, double least = kEdgeStep)
{
    const bool alongX = along == Axis::X;
    const double centre = alongX ? patch.center.x : patch.center.y;
    const double middle = alongX ? patch.center.y : patch.center.x;
    const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    const auto inAMiddleHalf = [&](double edge) {
        const double away = std::abs(edge - centre);
        return away < size / 4 || away > pitch - size / 4;
    };
    const auto isPatchEdge = [&](double edge, int sign) {
        const double beyond = BandMean(scan, along, edge + sign * kPastEdgeBlur, edge + sign * 2 * kPastEdgeBlur, band);
        return std::abs(beyond - paper) <= kBareDiff || CrossesThePatch(scan, along, edge, middle, breadth);
    };
    std::array<double, 2> found{};
    for (const int sign : {-1, +1}) {
        // Each edge passed over moves the search on past its blur, until the pitch is spent.
        double from = centre;
        std::optional<double> edge;
        while ((edge = EdgeFrom(scan, along, from, pitch - std::abs(from - centre), sign, band, least)) &&
               inAMiddleHalf(*edge) && !isPatchEdge(*edge, sign)) {
            from = *edge + sign * kPastEdgeBlur;
            if (std::abs(from - centre) >= pitch) {
                edge.reset();
                break;
            }
        }
        if (!edge)
            return std::nullopt;
        const double inner =
            BandMean(scan, along, *edge - sign * kPastEdgeBlur, *edge - sign * 2 * kPastEdgeBlur, band);
        if (std::abs(inner - paper) <= kBareDiff)
            return std::nullopt;
        found[sign > 0 ? 1 : 0] = *edge;
    }
    return PrintedEdges{found[0], found[1]};
}

/// True when the paper's grey lies just beyond both of a patch's printed `edges` along the axis, in the middle half of
/// its `breadth` across: the patch stands apart from its neighbours. Beyond the strokes of a number printed inside a
/// patch lies the patch's own ink. A dark patch on a soft scan blurs into the paper for more than kPastEdgeBlur: where
/// the print just beyond an edge is within half an edge's step of the paper's grey, the paper's grey a blur further out
/// says the same; a neighbour or a stroke beyond the edge keeps its ink there too.
bool IsPaperBeyond(const cv::Mat& scan, const Patch& patch, Axis along, const PrintedEdges& edges, double breadth,
                   int paper)
{
    const double middle = along == Axis::X ? patch.center.y : patch.center.x;
    const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
    for (const auto& [edge, sign] : {std::pair{edges.low, -1}, std::pair{edges.high, +1}}) {
        const double beyond = BandMean(scan, along, edge + sign * kPastEdgeBlur, edge + sign * 2 * kPastEdgeBlur, band);
        if (std::abs(beyond - paper) <= kBareDiff)
            continue;
        if (std::abs(beyond - paper) >= kEdgeStep / 2)
            return false;
        const double farther =
            BandMean(scan, along, edge + sign * 2 * kPastEdgeBlur, edge + sign * 3 * kPastEdgeBlur, band);
        if (std::abs(farther - paper) > kBareDiff)
            return false;
    }
    return true;
}

/// A cell of the grid, as its row and column.
using GridCell = std::pair<unsigned, unsigned>;

/// The widths and heights at which the grid's patches are printed, for a grid of two or more rows and columns whose
/// patches' `edges` along x and y were looked for; nothing otherwise.
std::optional<std::array<double, 2>> PrintedSizesOfGrid(const PatchList& list,
                                                        const std::array<std::vector<ShownEdges>, 2>& edges)
{
    const std::size_t cells = static_cast<std::size_t>(list.rows_) * list.cols_;
    if (list.rows_ < 2 || list.cols_ < 2 || edges[0].size() != cells || edges[1].size() != cells)
        return std::nullopt;
    return std::array<double, 2>{PrintedSize(edges[0], list.patchSize_.width),
                                 PrintedSize(edges[1], list.patchSize_.height)};
}

/// Of the patches under the `cells` given, less those deleted or of the paper's grey, how many show their printed
/// edges (EdgesUnderCell) along either axis, and how many of those `strays` takes for another print's along one axis
/// at least; `strays` is given the patch, the axis, the edges and the patch's breadth across. Where `fainter`, print
/// under a cell, more than 10 levels darker than the paper, that shows no such edges along an axis is looked at again
/// for the fainter steps of FainterStep, at most half their strength: a light patch blurs into the paper beside it
/// less steeply than the edge between two patches, and one only 20 levels or so darker than the paper, on a soft scan,
/// by less than half that strength.
template <typename Strays>
std::pair<int, int> PatchesOffTheGrid(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int paper,
                                      const std::vector<GridCell>& cells, const Strays& strays, bool fainter = false)
{
    int shown = 0;
    int off = 0;
    for (const auto& [row, column] : cells) {
        const Patch* patch = list.GetPatch(row, column, true);
        const auto grey = grid.At(Axis::X, row, column);
        if (!patch || patch->HasFlag(PatchFlag::kDeleted) || !grey || std::abs(*grey - paper) <= kBareDiff)
            continue;
        bool shows = false;
        bool stray = false;
        for (const Axis axis : kAxes) {
            const double size = Extent(list.patchSize_, axis);
            const double pitch = Coord(list.meanInterval_, axis);
            const double breadth = Extent(list.patchSize_, Other(axis));
            auto under = EdgesUnderCell(scan, *patch, axis, size, pitch > 0 ? pitch : size, breadth, paper);
            if (!under && fainter && *grey < paper - kFaintInk)
                under = EdgesUnderCell(scan, *patch, axis, size, pitch > 0 ? pitch : size, breadth, paper,
                                       FainterStep(*grey, paper));
            if (!under)
                continue;
            shows = true;
            stray = stray || strays(*patch, axis, *under, breadth);
        }
        shown += shows;
        off += stray;
    }
    return {shown, off};
}

/// True when a patch's printed edges along the axis put its middle more than 0.3 mm from its cell's, or show a width
/// or height more than twice the agreement of one print's patches from the grid's `printed` width and height.
bool LiesOffTheLattice(const Patch& patch, Axis axis, const PrintedEdges& under, const std::array<double, 2>& printed)
{
    const double centre = axis == Axis::X ? patch.center.x : patch.center.y;
    return std::abs((under.low + under.high) / 2 - centre) > kPatchOffCentre ||
           std::abs(under.high - under.low - printed[axis == Axis::X ? 0 : 1]) > 2 * kEdgeAgreement;
}

/// True when a patch's printed edges along the axis are those of its own print with a caption or a row number printed
/// against one side: one edge lies where the grid's `printed` size puts it from the cell's middle, and at the other's
/// place the patch's own edge still crosses the patch, in the outer parts of its breadth. The caption moves the edge
/// found in the patch's middle only; a mark's or another print's edges lie elsewhere.
bool ShowsAnEdgeHiddenByACaption(const cv::Mat& scan, const Patch& patch, Axis axis, const PrintedEdges& under,
                                 const std::array<double, 2>& printed)
{
    const bool alongX = axis == Axis::X;
    const double centre = alongX ? patch.center.x : patch.center.y;
    const double middle = alongX ? patch.center.y : patch.center.x;
    const double half = printed[alongX ? 0 : 1] / 2;
    const bool lowHeld = std::abs(under.low - (centre - half)) <= 2 * kEdgeAgreement;
    const bool highHeld = std::abs(under.high - (centre + half)) <= 2 * kEdgeAgreement;
    return lowHeld != highHeld &&
           CrossesThePatch(scan, axis, lowHeld ? centre + half : centre - half, middle, printed[alongX ? 1 : 0]);
}

/// True when the print between the place where the grid's `printed` size puts one of a patch's edges along the axis,
/// from its cell's middle, and the edge found beyond it (`under`) runs on across, past the patch's own ends, at the
/// grey it has beside the patch: a bar printed against the patch, as a frame's side or a strip's start bar, that runs
/// on down the line or in from the margin. A wider patch's own print ends with the patch, with the paper or another
/// grey beyond; print against a patch that ends with it looks the same.
bool RunsOnPastItsEnds(const cv::Mat& scan, const PatchList& list, const Patch& patch, Axis axis,
                       const PrintedEdges& under, const std::array<double, 2>& printed, int paper)
{
    const Axis across = Other(axis);
    const double centre = Coord(patch.center, axis);
    const double half = printed[axis == Axis::X ? 0 : 1] / 2;
    // The side whose edge was found beyond the printed size, and the print there, clear of the edges' blur.
    const bool low = centre - half - under.low > under.high - centre - half;
    const double from = low ? under.low + kPastEdgeBlur : centre + half + kPastEdgeBlur;
    const double to = low ? centre - half - kPastEdgeBlur : under.high - kPastEdgeBlur;
    if (to - from < 2)
        return false;
    const cv::Range beside(cvRound(from), cvRound(to));
    const double pitch = Coord(list.meanInterval_, across);
    const double size = Extent(list.patchSize_, across);
    const auto ends =
        EdgesUnderCell(scan, patch, across, size, pitch > 0 ? pitch : size, Extent(list.patchSize_, axis), paper);
    if (!ends)
        return false;
    const double inside = BandMean(scan, across, ends->low + kPastEdgeBlur, ends->high - kPastEdgeBlur, beside);
    return std::ranges::any_of(std::array{std::pair{ends->low, -1}, std::pair{ends->high, +1}}, [&](const auto& end) {
        const double beyond = BandMean(scan, across, end.first + end.second * kPastEdgeBlur,
                                       end.first + end.second * 2 * kPastEdgeBlur, beside);
        return std::abs(beyond - paper) > kBareDiff && std::abs(beyond - inside) < kEdgeStep / 2;
    });
}

/// True when an outer line of the grid ends in two or more cells of the paper's grey, as a short last line would, and
/// the patches beside them lie off the grid's lattice: those in the lines across the bare cells, or those of the outer
/// line itself, where of the patches that show their printed edges two or more, and three in four, put their middle
/// more than 0.3 mm from the cell's, or show a width or height more than twice the agreement of one print's patches
/// from the grid's printed one, or where the only one that shows them puts its middle so far off; where the next
/// line ends in two or more such cells too, those of both lines are judged together as well. The cells beside a short
/// last line of a print, or beside its patches of the paper's white, hold patches of its own size in their middles.
/// Where a chart and another of other patches beside it, closer than their gaps, were read as one grid on the pitch of
/// one of them, the grid reached over bare paper beside the smaller one, and the other's patches would be measured off
/// their middles.
bool EndsInBareCellsBesideAnotherPrint(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int paper,
                                       const std::array<std::vector<ShownEdges>, 2>& edges)
{
    const auto printed = PrintedSizesOfGrid(list, edges);
    if (!printed)
        return false;
    const unsigned rows = list.rows_;
    const unsigned columns = list.cols_;
    using Cell = GridCell;
    const auto isBare = [&](Cell at) {
        const auto grey = grid.At(Axis::X, at.first, at.second);
        return grey && std::abs(*grey - paper) <= kBareDiff;
    };
    // Of the cells given, those whose patch's printed edges put its middle off the cell's; along the outer line, not
    // where a caption printed against the patch moved one of them. Where `fainter`, a light patch's fainter edges too.
    const auto offMiddle = [&](const std::vector<Cell>& beside, Axis alongLine, bool fainter) {
        return PatchesOffTheGrid(
                   scan, list, grid, paper, beside,
                   [&](const Patch& patch, Axis axis, const PrintedEdges& under, double) {
                       const double centre = axis == Axis::X ? patch.center.x : patch.center.y;
                       return std::abs((under.low + under.high) / 2 - centre) > kPatchOffCentre &&
                              (axis != alongLine || !ShowsAnEdgeHiddenByACaption(scan, patch, axis, under, *printed));
                   },
                   fainter)
            .second;
    };
    // Of the cells given, those whose patch shows its edges along either axis, and those whose edges stray from the
    // grid's lattice; where `fainter`, by a light patch's fainter edges too.
    const auto offLattice = [&](const std::vector<Cell>& beside, bool fainter) {
        return PatchesOffTheGrid(
            scan, list, grid, paper, beside,
            [&](const Patch& patch, Axis axis, const PrintedEdges& under, double) {
                return LiesOffTheLattice(patch, axis, under, *printed);
            },
            fainter);
    };
    for (const Axis along : kAxes) {
        const bool alongX = along == Axis::X;
        const unsigned length = alongX ? columns : rows;
        const unsigned lines = alongX ? rows : columns;
        const auto cell = [&](unsigned line, unsigned k) { return alongX ? Cell{line, k} : Cell{k, line}; };
        for (const unsigned line : {0U, lines - 1}) {
            for (const int sign : {+1, -1}) {
                const auto index = [&](unsigned k) { return sign > 0 ? k : length - 1 - k; };
                unsigned bare = 0;
                while (bare < length && isBare(cell(line, index(bare))))
                    ++bare;
                if (bare < static_cast<unsigned>(kFewestOuterBare) || bare == length)
                    continue;
                std::vector<Cell> across;
                for (unsigned k = 0; k < bare; ++k)
                    for (unsigned other = 0; other < lines; ++other)
                        across.push_back(cell(other, index(k)));
                std::vector<Cell> rest;
                for (unsigned k = bare; k < length; ++k)
                    rest.push_back(cell(line, index(k)));
                // Where the next line ends in bare cells too, bare paper fills the corner two lines each way, and the
                // other print may lie along both lines.
                const unsigned next = line == 0 ? 1 : line - 1;
                std::vector<Cell> twoLines;
                if (isBare(cell(next, index(0))) && isBare(cell(next, index(1)))) {
                    twoLines = rest;
                    for (unsigned k = 0; k < length; ++k)
                        twoLines.push_back(cell(next, index(k)));
                }
                // Judged by the edges of patches, then again with the fainter edges of light ones, which the first
                // look passes over: a light patch of the other print may show its place off its cell only so, and a
                // light one seen so in its cell's middle puts no patch found off its own back into it.
                for (const auto& beside : {across, rest, twoLines}) {
                    for (const bool fainter : {false, true}) {
                        const auto [shown, off] = offLattice(beside, fainter);
                        ZR_LOG("%s(axis:%u): line %u ends in %u cells of the paper's grey %d; beside them %d of %d "
                               "patches lie off the lattice%s\n",
                               __func__, static_cast<unsigned>(along), line, bare, paper, off, shown,
                               fainter ? " by fainter edges too" : "");
                        if (off >= kFewestPatchesOffLattice && off >= kAgreeingShare * shown)
                            return true;
                        // Where one patch alone shows its edges, a misprint may give it another size, but its middle
                        // off the cell's says that the cell would be measured beside its print.
                        if (shown == 1 && off == 1 && offMiddle(beside, along, fainter) == 1)
                            return true;
                    }
                }
            }
        }
    }
    return false;
}

/// Of the patches of a line of the grid along the axis, those that show their printed edges along either axis, and
/// those whose edges there show a width or height more than twice the agreement of one print's patches from the grid's
/// `printed` width and height, with their middle more than 0.3 mm from the cell's that way: patches of another print.
/// Where `apart`, those only that stand apart, with the paper's grey just beyond both those edges; where `against`,
/// not those whose edge print against them moved: a caption (ShowsAnEdgeHiddenByACaption) or a bar (RunsOnPastItsEnds).
std::pair<int, int> PatchesOfAnotherSizeIn(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int paper,
                                           const std::array<double, 2>& printed, Axis along, unsigned line, bool apart,
                                           bool fainter = false, bool against = false)
{
    const bool alongX = along == Axis::X;
    std::vector<GridCell> cells;
    for (unsigned k = 0; k < (alongX ? list.cols_ : list.rows_); ++k)
        cells.push_back(alongX ? GridCell{line, k} : GridCell{k, line});
    return PatchesOffTheGrid(
        scan, list, grid, paper, cells,
        [&](const Patch& patch, Axis axis, const PrintedEdges& under, double breadth) {
            const double centre = axis == Axis::X ? patch.center.x : patch.center.y;
            return std::abs((under.low + under.high) / 2 - centre) > kPatchOffCentre &&
                   std::abs(under.high - under.low - printed[axis == Axis::X ? 0 : 1]) > 2 * kEdgeAgreement &&
                   (!apart || IsPaperBeyond(scan, patch, axis, under, breadth, paper)) &&
                   (!against || (!ShowsAnEdgeHiddenByACaption(scan, patch, axis, under, printed) &&
                                 !RunsOnPastItsEnds(scan, list, patch, axis, under, printed, paper)));
        },
        fainter);
}

/// True when, of the patches counted by `PatchesOfAnotherSizeIn`, two or more, and three in four of those that show
/// their edges, are of another print.
bool HoldsAnotherPrint(std::pair<int, int> counted)
{
    const auto [shown, off] = counted;
    return off >= kFewestPatchesOffLattice && off >= kAgreeingShare * shown;
}

/// True when lines at one side of the grid hold patches of another print, the outer one alone or two or more from it
/// inwards: of a line's patches that show their printed edges, two or more, and three in four, show there a width or
/// height more than twice the agreement of one print's patches from the grid's printed one, with their middle more
/// than 0.3 mm from the cell's that way.
/// - The outer line alone counts where those patches stand apart, with the paper's grey just beyond both edges along an
///   axis, while fewer than two of the next line in do so. Where a chart and another beside it, closer than their
///   gaps, were read as one grid on the pitch of one of them, the grid took in the nearest line of the other, whose
///   patches of their own size and pitch lie off the cells; a chart's own outer line of wider patches laid on the
///   others' pitch lies off them too. Read right, such a line has its patches in its cells' middles. The strokes of a
///   number printed in a patch have the patch's ink beyond them, not the paper: those of one digit, in the first row,
///   lie off the middle where the two digits of the next row's numbers do not.
///   One such patch alone counts too, where no other of the line shows its edges and no caption printed against it,
///   nor a bar that runs on past its ends, moved one of them: a wider outer column whose other patches are nearly the
///   paper's white shows only its dark patch's sides.
/// - Two or more lines count whether their patches stand apart or touch, where a line beyond them does not. Where a
///   chart and a gapless one beside it, closer than their gaps, were read as one grid on the separate patches' pitch,
///   the grid took in two or more lines of the gapless chart: of another size, its patches lie off the cells, or, of
///   about the separate patches' size, ever farther off them as the grid runs on over it. Touching one another, they
///   show no paper beyond their edges. The strokes of the numbers printed in a first row lie off its middles, but those
///   of the next row lie in them.
bool EndsInLinesOfAnotherPrint(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int paper,
                               const std::array<std::vector<ShownEdges>, 2>& edges)
{
    const auto printed = PrintedSizesOfGrid(list, edges);
    if (!printed)
        return false;
    for (const Axis along : kAxes) {
        const unsigned lines = along == Axis::X ? list.rows_ : list.cols_;
        for (const bool fromFirst : {true, false}) {
            // Of the line `k` lines in from this side, the patches that show their edges and those of another size,
            // standing apart where `apart`.
            const auto countIn = [&](unsigned k, bool apart, bool fainter = false, bool against = false) {
                return PatchesOfAnotherSizeIn(scan, list, grid, paper, *printed, along, fromFirst ? k : lines - 1 - k,
                                              apart, fainter, against);
            };
            // Then again with the fainter edges of light patches: a wide patch of a light row may show its sides
            // only so.
            for (const bool fainter : {false, true}) {
                const auto [shown, off] = countIn(0, true, fainter);
                const auto [innerShown, innerOff] = countIn(1, true, fainter);
                ZR_LOG("%s(axis:%u): of the %s line, %d of %d patches are of another size off the cells' middles; of "
                       "the next line in, %d of %d%s\n",
                       __func__, static_cast<unsigned>(along), fromFirst ? "first" : "last", off, shown, innerOff,
                       innerShown, fainter ? " by fainter edges too" : "");
                if (HoldsAnotherPrint({shown, off}) && innerOff < kFewestPatchesOffLattice)
                    return true;
                // Where one patch alone of the line shows its edges, a misprint may give it another size, but its
                // middle off its cell's as well, with the paper's grey beyond both edges, says that the line was laid
                // beside its print; a row number printed against the patch moves only the edge on its side, and a bar
                // printed along the line against it runs on past its ends.
                if (shown == 1 && off == 1 && innerOff < kFewestPatchesOffLattice &&
                    countIn(0, true, fainter, true).second == 1)
                    return true;
            }
            unsigned offLines = 0;
            while (offLines < lines && HoldsAnotherPrint(countIn(offLines, false)))
                ++offLines;
            if (offLines >= kFewestOtherLines && offLines < lines) {
                ZR_LOG("%s(axis:%u): %u lines from the %s hold patches of another size off the cells' middles\n",
                       __func__, static_cast<unsigned>(along), offLines, fromFirst ? "first" : "last");
                return true;
            }
        }
    }
    return false;
}

bool Agree(double one, double other)
{
    return one > 0 && other > 0 && std::abs(one - other) <= kSameGridShare * 0.5 * (one + other);
}

/// True when every window where the patches between each end and its start would lie, `steps` pitches apart, has the
/// paper's grey.
bool IsPaperBetween(const cv::Mat& scan, const PatchList& list, const std::vector<cv::Point2d>& ends,
                    const std::vector<cv::Point2d>& starts, int steps, int paper)
{
    for (int missing = 1; missing < steps; ++missing) {
        for (std::size_t line = 0; line < ends.size(); ++line) {
            const cv::Point2d at = ends[line] + (starts[line] - ends[line]) * (static_cast<double>(missing) / steps);
            const auto window = MiddleAt(scan, list, at);
            if (!window || std::abs(window->grey - paper) > kBareDiff)
                return false;
        }
    }
    return true;
}

/// The pitch along the axis of lines of `list`'s print where only the pitch across is seen, for patches `sizeAlong`
/// along it: a print of square patches has one pitch both ways, which the scan keeps to a pixel or so, while the blur
/// can widen a patch along one axis by two pixels more than along the other; a print of oblong patches is taken to
/// have gaps alike both ways. Nothing where the list shows no pitch across.
double TakenPitch(const PatchList& list, double sizeAlong, Axis along)
{
    const Axis across = Other(along);
    if (Select(across, list.cols_, list.rows_) < 2)
        return 0;
    const double sizeAcross = Extent(list.patchSize_, across);
    const double pitchAcross = Coord(list.meanInterval_, across);
    if (std::abs(sizeAlong - sizeAcross) <= kSameGridShare * sizeAcross)
        return pitchAcross;
    return sizeAlong + std::max(pitchAcross - sizeAcross, 0.0);
}

/// The pitch along the axis of a grid that a line of paper-white patches parts into two single lines, as the middle row
/// of three: neither shows it. Where the print's gaps differ, the lines do not lie a whole number of such pitches
/// apart, and are not taken for one grid.
double PitchOfSingleLines(const PatchList& one, const PatchList& other, Axis along)
{
    const Axis across = Other(along);
    const PatchList& shown =
        Select(across, one.cols_, one.rows_) >= Select(across, other.cols_, other.rows_) ? one : other;
    return TakenPitch(shown, (Extent(one.patchSize_, along) + Extent(other.patchSize_, along)) / 2, along);
}

/// The places of `list` along the axis: its columns along x, its rows along y.
unsigned CountAlong(const PatchList& list, Axis along)
{
    return Select(along, list.cols_, list.rows_);
}

/// The patch at `index` along the axis in the line `line` across it.
const Patch* PatchAlong(const PatchList& list, Axis along, unsigned index, unsigned line)
{
    return along == Axis::X ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
}

/// The pitch along the axis of one grid that the lists may be parts of, where both have patches and are of one pitch
/// and one patch size (across the axis, one pitch where both show one); none where they differ.
std::optional<double> PitchOfOneGrid(const PatchList& one, const PatchList& other, Axis along)
{
    const Axis across = Other(along);
    const auto count = [along](const PatchList& list) { return CountAlong(list, along); };
    const auto lines = [across](const PatchList& list) { return CountAlong(list, across); };
    // A part of a single line along the axis, as where a row of paper-white patches cuts off the first row, takes the
    // pitch of the other; where both show one, they agree. Its size along the axis comes only from its own two edges,
    // which spacers beside it widen, so only its size across is compared; so too where a part has two lines, both of
    // them outer ones: the spacer bars against the paper-white lines on both sides of such a part widened its patches
    // by a bar's width, 138 px over patches printed 133 px tall. A part may have fewer lines, as where the cut runs
    // through a short last column: each of its lines then continues one of the other's.
    if (lines(one) == 0 || lines(other) == 0 || count(one) == 0 || count(other) == 0)
        return std::nullopt;
    const bool bothSingle = count(one) < 2 && count(other) < 2;
    const double pitch =
        bothSingle ? PitchOfSingleLines(one, other, along) : Coord((count(one) < 2 ? other : one).meanInterval_, along);
    const bool bothShowPitch = count(one) >= 2 && count(other) >= 2;
    const bool bothShowInnerLines = count(one) > 2 && count(other) > 2;
    // A strip target may print some strips wider than others, and each part takes its size across from the patches
    // whose both edges show, which may lie in strips of either width: where both show a pitch across, it tells their
    // lattice.
    const bool bothShowPitchAcross = lines(one) >= 2 && lines(other) >= 2;
    const bool agreeAcross =
        Agree(Extent(one.patchSize_, across), Extent(other.patchSize_, across)) ||
        (bothShowPitchAcross && Agree(Coord(one.meanInterval_, across), Coord(other.meanInterval_, across)));
    if ((bothShowPitch && !Agree(pitch, Coord(other.meanInterval_, along))) ||
        (bothShowInnerLines && !Agree(Extent(one.patchSize_, along), Extent(other.patchSize_, along))) || !agreeAcross)
        return std::nullopt;
    return pitch;
}

/// Two lists taken for parts of one grid along an axis, in their order along it.
struct PartsOfOneGrid {
    Axis along;
    const PatchList& before;
    const PatchList& after;
    bool isBeforeNarrow;  ///< `before` has fewer lines across the axis than `after`.
    unsigned shift;       ///< The line of the part with more lines that the other's first line continues.
    double pitch;         ///< Along the axis, as PitchOfOneGrid gives it.
    double acrossPitch;   ///< Across it.
    double stripPitch;    ///< Along it, of the part with more patches.
    bool bothSingle;      ///< Neither part shows a pitch along the axis.
    cv::Point2d forward;  ///< A unit vector along the axis.
    cv::Point2d sideways; ///< A unit vector across it.
};

/// The lists as parts of one grid of `pitch` along the axis, `before` the one whose first patch comes first; none where
/// a part has no first patch, no pitch shows either way, or the first line of the part with fewer lines across the
/// axis continues none of the other's.
std::optional<PartsOfOneGrid> OrderParts(const PatchList& one, const PatchList& other, Axis along, double pitch)
{
    const Axis across = Other(along);
    const auto count = [along](const PatchList& list) { return CountAlong(list, along); };
    const auto lines = [across](const PatchList& list) { return CountAlong(list, across); };
    // Along a row runs `direction_`; along a column, the direction turned a quarter towards increasing y.
    const cv::Point2d row(one.direction_.x, one.direction_.y);
    const cv::Point2d forward = along == Axis::X ? row : cv::Point2d(-row.y, row.x);
    const cv::Point2d sideways = along == Axis::X ? cv::Point2d(-row.y, row.x) : row;
    const Patch* firstOfOne = PatchAlong(one, along, 0, 0);
    const Patch* firstOfOther = PatchAlong(other, along, 0, 0);
    if (!firstOfOne || !firstOfOther)
        return std::nullopt;
    const bool oneFirst = (cv::Point2d(firstOfOther->center.x, firstOfOther->center.y) -
                           cv::Point2d(firstOfOne->center.x, firstOfOne->center.y))
                              .dot(forward) > 0;
    const PatchList& before = oneFirst ? one : other;
    const PatchList& after = oneFirst ? other : one;
    const PatchList& shown = lines(one) != lines(other) ? (lines(one) > lines(other) ? one : other)
                             : count(one) < 2           ? other
                                                        : one;
    const double acrossPitch = lines(shown) > 1 ? Coord(shown.meanInterval_, across) : Extent(shown.patchSize_, across);
    if (pitch <= 0 || acrossPitch <= 0)
        return std::nullopt;
    // Which line of the part with more lines the first line of the other continues.
    const bool isBeforeNarrow = lines(before) < lines(after);
    const PatchList& narrow = isBeforeNarrow ? before : after;
    const PatchList& wide = isBeforeNarrow ? after : before;
    unsigned shift = 0;
    if (lines(narrow) != lines(wide)) {
        const Patch* firstOfNarrow = PatchAlong(narrow, along, 0, 0);
        const Patch* firstOfWide = PatchAlong(wide, along, 0, 0);
        if (!firstOfNarrow || !firstOfWide)
            return std::nullopt;
        const double offset = (cv::Point2d(firstOfNarrow->center.x, firstOfNarrow->center.y) -
                               cv::Point2d(firstOfWide->center.x, firstOfWide->center.y))
                                  .dot(sideways) /
                              acrossPitch;
        const long whole = std::lround(offset);
        if (whole < 0 || whole > static_cast<long>(lines(wide) - lines(narrow)) ||
            std::abs(offset - static_cast<double>(whole)) > kContinuedShare)
            return std::nullopt;
        shift = static_cast<unsigned>(whole);
    }
    // The pitch that the cells between follow is best known from the part with more patches.
    const double stripPitch = Coord((count(one) >= count(other) ? one : other).meanInterval_, along);
    return PartsOfOneGrid{.along = along,
                          .before = before,
                          .after = after,
                          .isBeforeNarrow = isBeforeNarrow,
                          .shift = shift,
                          .pitch = pitch,
                          .acrossPitch = acrossPitch,
                          .stripPitch = stripPitch,
                          .bothSingle = count(one) < 2 && count(other) < 2,
                          .forward = forward,
                          .sideways = sideways};
}

/// The lines of a grid in two parts that run across the gap between them: the end patch of each in the part before,
/// and the start patch in the part after, a whole number of pitches on.
struct LinesAcrossTheGap {
    int steps = 0;
    std::vector<cv::Point2d> ends;
    std::vector<cv::Point2d> starts;
};

/// The lines of the part with fewer lines across the axis, each continued in the other part by one of its lines across
/// one whole number of pitches; none where any of them is not.
std::optional<LinesAcrossTheGap> ContinuedLines(const PartsOfOneGrid& parts)
{
    const auto& [along, before, after, isBeforeNarrow, shift, pitch, acrossPitch, stripPitch, bothSingle, forward,
                 sideways] = parts;
    const Axis across = Other(along);
    // A single line continues one line of the other part as a strip does: where the patches between print the paper's
    // white, a strip of a target that is white but for a few patches is read as a grid above and lone patches below
    // it, on its lattice.
    const unsigned narrowLines = CountAlong(isBeforeNarrow ? before : after, across);
    const bool isStrip = narrowLines == 1;
    LinesAcrossTheGap lines;
    for (unsigned line = 0; line < narrowLines; ++line) {
        const Patch* end =
            PatchAlong(before, along, CountAlong(before, along) - 1, isBeforeNarrow ? line : line + shift);
        const Patch* start = PatchAlong(after, along, 0, isBeforeNarrow ? line + shift : line);
        if (!end || !start)
            return std::nullopt;
        const cv::Point2d from(end->center.x, end->center.y);
        const cv::Point2d step = cv::Point2d(start->center.x, start->center.y) - from;
        const double pitches = step.dot(forward) / pitch;
        const int whole = static_cast<int>(std::lround(pitches));
        const bool runsOn = isStrip && std::abs(step.dot(forward) - whole * stripPitch) <= kStripRunsOn &&
                            std::abs(step.dot(sideways)) <= kStripRunsOn;
        const bool offPitch = bothSingle ? std::abs(step.dot(forward) - whole * pitch) > kOffTakenPitch
                                         : std::abs(pitches - whole) > kContinuedShare;
        if (whole < 2 || (whole > kMostBrokenLines + 1 && !runsOn) || offPitch ||
            std::abs(step.dot(sideways)) > kContinuedShare * acrossPitch || (lines.steps != 0 && whole != lines.steps))
            return std::nullopt;
        lines.steps = whole;
        lines.ends.push_back(from);
        lines.starts.push_back(from + step);
    }
    return lines;
}

/// True when the lists are one grid that lines of the paper's grey across the axis break in two: they have as many
/// lines along it, of one pitch and one patch size (across the axis, one pitch where both show one), and each of them
/// continues one of the other's across a whole number of pitches, with nothing but windows of the paper's grey where
/// the patches between would lie.
bool AreOneGridApart(const cv::Mat& scan, const PatchList& one, const PatchList& other, Axis along)
{
    const auto pitch = PitchOfOneGrid(one, other, along);
    const auto parts = pitch ? OrderParts(one, other, along, *pitch) : std::nullopt;
    const auto lines = parts ? ContinuedLines(*parts) : std::nullopt;
    if (!lines)
        return false;
    const auto paper = PaperGrey(scan, parts->before);
    if (!paper || !IsPaperBetween(scan, parts->before, lines->ends, lines->starts, lines->steps, *paper))
        return false;
    ZR_LOG("%s(axis:%u): %d line(s) of %zu patches of the paper's grey %d between two charts\n", __func__,
           static_cast<unsigned>(along), lines->steps - 1, lines->ends.size(), *paper);
    return true;
}

/// The unit vector along an axis of a list: along its rows for x, across them for y.
cv::Point2d AxisOf(const PatchList& list, Axis along)
{
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    return along == Axis::X ? row : cv::Point2d(-row.y, row.x);
}

/// The lattice on which two strips, each a single line along an axis, would lie side by side: the longer strip's pitch
/// along the axis and its patches' breadth across it, which touching strips step by.
struct StripLattice {
    const PatchList* longer = nullptr;
    const PatchList* shorter = nullptr;
    cv::Point2d forward;  ///< The unit vector along the strips.
    cv::Point2d sideways; ///< Across them.
    double pitch = 0;
    double breadth = 0;

    /// The middle of the cell `ahead` pitches along and `aside` breadths across from `from`.
    cv::Point2d CellFrom(cv::Point2d from, long ahead, long aside) const
    {
        return from + forward * (static_cast<double>(ahead) * pitch) +
               sideways * (static_cast<double>(aside) * breadth);
    }
};

/// The lattice of two strips, each a single line along the axis, whose patches agree in breadth and, where both show
/// one, in pitch; none for other lists.
std::optional<StripLattice> LatticeOfStrips(const PatchList& one, const PatchList& other, Axis along)
{
    const Axis across = Other(along);
    const auto count = [along](const PatchList& list) { return Select(along, list.cols_, list.rows_); };
    const auto lines = [across](const PatchList& list) { return Select(across, list.cols_, list.rows_); };
    if (lines(one) != 1 || lines(other) != 1 || std::max(count(one), count(other)) < 2)
        return std::nullopt;
    StripLattice lattice;
    lattice.longer = count(one) >= count(other) ? &one : &other;
    lattice.shorter = lattice.longer == &one ? &other : &one;
    lattice.pitch = Coord(lattice.longer->meanInterval_, along);
    lattice.breadth = Extent(lattice.longer->patchSize_, across);
    if (lattice.pitch <= 0 || !Agree(lattice.breadth, Extent(lattice.shorter->patchSize_, across)) ||
        (count(*lattice.shorter) >= 2 && !Agree(lattice.pitch, Coord(lattice.shorter->meanInterval_, along))))
        return std::nullopt;
    lattice.forward = AxisOf(*lattice.longer, along);
    lattice.sideways = AxisOf(*lattice.longer, across);
    return lattice;
}

/// The two measured patches, one of each list, nearest to one another (the earliest pair of equally near ones): where
/// the lists are strips, each ends there towards the other.
std::optional<std::pair<const Patch*, const Patch*>> NearestMeasuredPatches(const PatchList& one,
                                                                            const PatchList& other)
{
    const auto isMeasured = [](const Patch& patch) { return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted); };
    std::optional<std::pair<const Patch*, const Patch*>> pair;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Patch& end : one.patches_) {
        for (const Patch& start : other.patches_) {
            const double distance =
                isMeasured(end) && isMeasured(start)
                    ? cv::norm(cv::Point2d(start.center.x - end.center.x, start.center.y - end.center.y))
                    : std::numeric_limits<double>::infinity();
            if (distance < nearest) {
                nearest = distance;
                pair.emplace(&end, &start);
            }
        }
    }
    return pair;
}

/// The whole numbers of pitches along and of breadths across the lattice by which `step` reaches, each to within
/// kStripRunsOn; none where it reaches off the lattice.
std::optional<std::pair<long, long>> StepsOnLattice(const StripLattice& lattice, cv::Point2d step)
{
    const long ahead = std::lround(step.dot(lattice.forward) / lattice.pitch);
    const long aside = std::lround(step.dot(lattice.sideways) / lattice.breadth);
    if (std::abs(step.dot(lattice.forward) - static_cast<double>(ahead) * lattice.pitch) > kStripRunsOn ||
        std::abs(step.dot(lattice.sideways) - static_cast<double>(aside) * lattice.breadth) > kStripRunsOn)
        return std::nullopt;
    return std::pair(ahead, aside);
}

/// Whether every cell of the lattice's rectangle from the one at `from` to the one `ahead` pitches along and `aside`
/// breadths across, but those two, holds a window of the `paper`'s grey.
bool IsPaperBetweenCorners(const cv::Mat& scan, const StripLattice& lattice, cv::Point2d from, long ahead, long aside,
                           int paper)
{
    for (long k = std::min(0L, ahead); k <= std::max(0L, ahead); ++k) {
        for (long j = std::min(0L, aside); j <= std::max(0L, aside); ++j) {
            if ((k == 0 && j == 0) || (k == ahead && j == aside))
                continue;
            Patch probe;
            const cv::Point2d at = lattice.CellFrom(from, k, j);
            probe.center = {at.x, at.y};
            const auto window = MiddleOf(scan, *lattice.longer, probe);
            if (!window || std::abs(window->grey - paper) > kBareDiff)
                return false;
        }
    }
    return true;
}

/// True when two strips, each a single line along the axis, lie side by side on one lattice: a patch of one lies a
/// whole number of the longer strip's pitches along the axis, and of patch widths across it, from the nearest patch of
/// the other, to within the reach of a measurement, and every other cell of the rectangle that those two patches span
/// holds a window of the paper's grey. Strips of one target touch; where the patches between two that show print the
/// paper's white, no edge bounds them, and each strip's patches are read as a chart of their own.
bool AreStripsSideBySide(const cv::Mat& scan, const PatchList& one, const PatchList& other, Axis along)
{
    const auto lattice = LatticeOfStrips(one, other, along);
    if (!lattice)
        return false;
    const auto nearest = NearestMeasuredPatches(*lattice->longer, *lattice->shorter);
    if (!nearest)
        return false;
    const auto [from, to] = *nearest;
    const cv::Point2d start(from->center.x, from->center.y);
    const auto steps = StepsOnLattice(*lattice, cv::Point2d(to->center.x, to->center.y) - start);
    // Strips in line, or level with one another, are parts of one grid along the one axis or the other, which
    // `AreOneGridApart` judges.
    if (!steps || steps->first == 0 || steps->second == 0)
        return false;
    const auto [ahead, aside] = *steps;
    const auto paper = PaperGrey(scan, *lattice->longer);
    if (!paper || !IsPaperBetweenCorners(scan, *lattice, start, ahead, aside, *paper))
        return false;
    ZR_LOG("%s(axis:%u): strips side by side on one lattice, %ld pitches along and %ld across, the cells between of "
           "the paper's grey %d\n",
           __func__, static_cast<unsigned>(along), ahead, aside, *paper);
    return true;
}

/// True when a line of `list` runs on, past one or two windows of the paper's grey, into `setAside`, a part read but
/// not measured whose patches keep the list's pitch and size along the axis, with solid print of another grey than the
/// paper's in two or more of the windows of the next three cells that the line would have there: the patches of one
/// grid beyond a line of paper-white ones, which would be missing. A part of a strip cut out with the row numbers
/// beside it may have been read with the numbers' band for a column of its own, so only its extent is compared across
/// the axis.
bool RunsOnIntoSetAside(const cv::Mat& scan, const PatchList& list, const PatchList& setAside, Axis along)
{
    const Axis across = Other(along);
    const unsigned count = Select(along, list.cols_, list.rows_);
    const unsigned lines = Select(across, list.cols_, list.rows_);
    if (count < 2 || lines == 0 || Select(along, setAside.cols_, setAside.rows_) < kFewestContinuedPatches ||
        !Agree(Coord(list.meanInterval_, along), Coord(setAside.meanInterval_, along)) ||
        !Agree(Extent(list.patchSize_, along), Extent(setAside.patchSize_, along)))
        return false;
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    const cv::Point2d forward = along == Axis::X ? row : cv::Point2d(-row.y, row.x);
    const cv::Point2d sideways = along == Axis::X ? cv::Point2d(-row.y, row.x) : row;
    const auto centreOf = [](const Patch& patch) { return cv::Point2d(patch.center.x, patch.center.y); };
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    double left = std::numeric_limits<double>::max();
    double right = std::numeric_limits<double>::lowest();
    for (const Patch& patch : setAside.patches_) {
        if (!patch.IsValid())
            continue;
        first = std::min(first, centreOf(patch).dot(forward));
        last = std::max(last, centreOf(patch).dot(forward));
        left = std::min(left, centreOf(patch).dot(sideways));
        right = std::max(right, centreOf(patch).dot(sideways));
    }
    const double halfAcross = Extent(setAside.patchSize_, across) / 2;
    const auto paper = PaperGrey(scan, list);
    if (first > last || !paper)
        return false;
    const auto patchAt = [&](unsigned index, unsigned line) {
        return along == Axis::X ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
    };
    for (unsigned line = 0; line < lines; ++line) {
        for (const bool forwards : {true, false}) {
            const Patch* end = patchAt(forwards ? count - 1 : 0, line);
            const Patch* next = patchAt(forwards ? count - 2 : 1, line);
            if (!end || !next)
                continue;
            const cv::Point2d from = centreOf(*end);
            const cv::Point2d step = from - centreOf(*next);
            const double pitch = step.dot(forward) * (forwards ? 1 : -1);
            const double sideOf = from.dot(sideways);
            if (pitch <= 0 || sideOf < left - halfAcross || sideOf > right + halfAcross)
                continue;
            const double pitches = ((forwards ? first : last) - from.dot(forward)) * (forwards ? 1 : -1) / pitch;
            const int whole = static_cast<int>(std::lround(pitches));
            if (whole < 2 || whole > kMostBrokenLines + 1 || std::abs(pitches - whole) > kContinuedShare)
                continue;
            if (!IsPaperBetween(scan, list, {from}, {from + whole * step}, whole, *paper))
                continue;
            int printed = 0;
            for (int k = 0; k < kFewestContinuedPatches + 1; ++k) {
                Patch probe;
                const cv::Point2d at = from + (whole + k) * step;
                probe.center = {at.x, at.y};
                const auto window = MiddleOf(scan, list, probe);
                if (window && window->solid && std::abs(window->grey - *paper) > kBareDiff)
                    ++printed;
            }
            if (printed >= kFewestContinuedPatches) {
                ZR_LOG("%s(axis:%u): a line runs on past %d window(s) of the paper's grey %d into a part set aside, "
                       "with print in %d of its next cells\n",
                       __func__, static_cast<unsigned>(along), whole - 1, *paper, printed);
                return true;
            }
        }
    }
    return false;
}

/// True when the list's pitch along the axis runs over one or two lines of the paper's grey: it is two or three times
/// the pitch that its print has along the axis, as taken from the pitch across, and every window midway between
/// neighbours has the paper's grey. A line of paper-white patches parts a chart of narrow gaps into lines one patch
/// and two gaps apart, which may be found as one grid on twice the pitch, as the outer columns of three; the white
/// patches would not be measured. A chart whose gaps one way are a pitch wider than the other's looks the same.
bool RunsOverPaperLines(const cv::Mat& scan, const PatchList& list, Axis along)
{
    const Axis across = Other(along);
    const unsigned count = Select(along, list.cols_, list.rows_);
    const unsigned lines = Select(across, list.cols_, list.rows_);
    if (count < 2 || lines < 2)
        return false;
    const double printedPitch = TakenPitch(list, Extent(list.patchSize_, along), along);
    if (printedPitch <= 0)
        return false;
    const double pitches = Coord(list.meanInterval_, along) / printedPitch;
    const int steps = static_cast<int>(std::lround(pitches));
    if (steps < 2 || steps > kMostBrokenLines + 1 ||
        std::abs(Coord(list.meanInterval_, along) - steps * printedPitch) > kOffTakenPitch)
        return false;
    std::vector<cv::Point2d> ends;
    std::vector<cv::Point2d> starts;
    for (unsigned line = 0; line < lines; ++line) {
        for (unsigned index = 0; index + 1 < count; ++index) {
            const Patch* end = along == Axis::X ? list.GetPatch(line, index, false) : list.GetPatch(index, line, false);
            const Patch* start =
                along == Axis::X ? list.GetPatch(line, index + 1, false) : list.GetPatch(index + 1, line, false);
            if (!end || !start || !end->IsValid() || !start->IsValid())
                continue;
            ends.emplace_back(end->center.x, end->center.y);
            starts.emplace_back(start->center.x, start->center.y);
        }
    }
    const auto paper = PaperGrey(scan, list);
    if (ends.empty() || !paper || !IsPaperBetween(scan, list, ends, starts, steps, *paper))
        return false;
    ZR_LOG("%s(axis:%u): a pitch of %.1f px runs over %d line(s) of the paper's grey %d between %zu pairs\n", __func__,
           static_cast<unsigned>(along), Coord(list.meanInterval_, along), steps - 1, *paper, ends.size());
    return true;
}

/// The slope of the least-squares line through points, and the length that they span; nothing for too few points.
std::optional<std::pair<double, double>> SlopeAndSpan(const std::vector<cv::Point2d>& points)
{
    if (points.size() < kFewestLeaningPatches)
        return std::nullopt;
    const std::optional<double> slope = FitLine(points).slope;
    if (!slope)
        return std::nullopt;
    const auto [low, high] = std::ranges::minmax(points, {}, &cv::Point2d::x);
    return std::pair{*slope, high.x - low.x};
}

/// True when a chart of fewer lines than a median needs still has a slope to judge its lines of few printed patches by:
/// one line at least gives a slope of its own, and one at least does not. The bare cells of a short second column are
/// laid along the slope of its few patches' short edges, and drift from the lattice as far as those lean, where the
/// column beside it, printed all along, shows the print's own slope.
bool JudgesFewPrintedByTheOthers(std::size_t lines, std::size_t printedLines)
{
    return printedLines > 0 && printedLines < lines;
}

/// The farthest that a point of an inner line lies from the line of the typical slope laid through that line's place
/// on the lattice of the other inner lines: their offsets at the typical slope, fitted as a + b index by least squares.
/// A line that took for one side a line laid across a narrow gap both leans and lies off its place at its middle, each
/// by less than the lean and pitch checks allow, and at its end by both. The outer lines are left out, since a bar or a
/// spacer before them may put them off the pitch of the others; 0 where fewer than three inner lines give a place.
template <typename Lines>
double StrayFromTypicalSlope(const Lines& lines, unsigned count, double typical)
{
    struct Inner {
        double index;
        double offset;
        std::span<const cv::Point2d> points;
    };
    std::vector<Inner> inner;
    for (const auto& line : lines) {
        if (line.index == 0 || line.index + 1 >= count)
            continue;
        double sum = 0;
        for (const cv::Point2d& point : line.points)
            sum += point.y - typical * point.x;
        inner.push_back({static_cast<double>(line.index), sum / static_cast<double>(line.points.size()), line.points});
    }
    double largest = 0;
    for (const Inner& judged : inner) {
        std::vector<const Inner*> others;
        for (const Inner& other : inner) {
            if (&other != &judged)
                others.push_back(&other);
        }
        if (others.size() < 2)
            return 0;
        double meanIndex = 0;
        double meanOffset = 0;
        for (const Inner* other : others) {
            meanIndex += other->index;
            meanOffset += other->offset;
        }
        meanIndex /= static_cast<double>(others.size());
        meanOffset /= static_cast<double>(others.size());
        double spread = 0;
        double together = 0;
        for (const Inner* other : others) {
            spread += (other->index - meanIndex) * (other->index - meanIndex);
            together += (other->index - meanIndex) * (other->offset - meanOffset);
        }
        if (spread <= 0)
            continue;
        const double place = meanOffset + (judged.index - meanIndex) * together / spread;
        for (const cv::Point2d& point : judged.points)
            largest = std::max(largest, std::abs(point.y - typical * point.x - place));
    }
    return largest;
}

/// True when a line along the axis leans from the others by more than `largest` pixels over its length, or turns from
/// them by more than kLargestLeanDegrees: the rows (or columns) of one print are parallel, and one that is not was laid
/// on something else at one end. With a definition, the chart is cut from a scan masked round its areas, and a border
/// of the mask that runs a little askew beside a patch's edge can take its place. Without one, an edge of a narrow gap
/// can be laid across pieces of both its sides. Given the paper's grey, cells of bare paper are left out: the grid
/// fills a short line up to the others with them, placed by that line's own short edge. A line of too few printed
/// patches to give a slope of their own is judged by all its cells: its edges showed only beside those few, and where
/// the bars between the rows held its bare cells to the slope that they gave, those cells drift off the lattice. Such
/// lines are judged against the slope of the lines that give their own, and take no part in it where any line does:
/// a few lines of bare cells that lean alike would draw the typical slope toward a printed line that leans too.
/// Without a definition, no patch of an inner line may lie farther than `largest` from the typical slope laid through
/// its line's place either (see `StrayFromTypicalSlope`); and of a chart of only two lines, each of enough printed
/// patches to give a slope, each is judged against the other's.
bool LeansFromTheOthers(const PatchList& list, Axis along, double largest, const GreyGrid* grid = nullptr,
                        std::optional<int> paper = std::nullopt)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.rows_ : list.cols_;
    const auto isBare = [&](const Patch& patch) {
        if (!grid || !paper)
            return false;
        const auto grey = grid->At(Axis::X, patch.row, patch.column);
        return !grey || std::abs(*grey - *paper) <= kBareDiff;
    };
    struct Line {
        unsigned index;
        std::vector<cv::Point2d> points; // those that gave its slope
        double slope;
        double span;
    };
    std::vector<Line> lines;
    std::vector<double> printedSlopes;                  // of the lines that give a slope of their own
    std::vector<std::pair<double, double>> filledLines; // through all the cells of those mostly bare
    for (unsigned index = 0; index < count; ++index) {
        std::vector<cv::Point2d> printed;
        std::vector<cv::Point2d> cells;
        for (const Patch& patch : list.patches_) {
            if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (alongX ? patch.row : patch.column) != index)
                continue;
            const cv::Point2d point(alongX ? patch.center.x : patch.center.y, alongX ? patch.center.y : patch.center.x);
            cells.push_back(point);
            if (!isBare(patch))
                printed.push_back(point);
        }
        const bool fewPrinted = printed.size() < kFewestLeaningPatches;
        if (!fewPrinted && 2 * printed.size() < cells.size()) {
            if (const auto line = SlopeAndSpan(cells))
                filledLines.push_back(*line);
        }
        std::vector<cv::Point2d>& points = fewPrinted ? cells : printed;
        if (const auto line = SlopeAndSpan(points)) {
            lines.push_back({index, std::move(points), line->first, line->second});
            if (!fewPrinted)
                printedSlopes.push_back(line->first);
        }
    }
    // Of two lines, each printed, neither tells which one leans; without a definition they are judged against each
    // other, as the one edge between two columns of a ramp, found askew, makes the column beside it lean, by how far
    // one moves from the other over the length that both print, alone.
    const bool printedPair = paper && lines.size() == 2 && printedSlopes.size() == 2;
    if (printedPair) {
        const double parting = std::abs(lines[0].slope - lines[1].slope) * std::min(lines[0].span, lines[1].span);
        ZR_LOG("%s(axis:%u): two lines part by %.2f px\n", __func__, static_cast<unsigned>(along), parting);
        return parting > largest;
    }
    if (lines.size() < kFewestLeaningPatches && !JudgesFewPrintedByTheOthers(lines.size(), printedSlopes.size()))
        return false;
    std::vector<double> slopes = printedSlopes;
    if (slopes.empty()) {
        for (const Line& line : lines)
            slopes.push_back(line.slope);
    }
    const double typical = MedianOf(slopes);
    double parting = 0;
    double turning = 0;
    for (const Line& line : lines) {
        parting = std::max(parting, std::abs(line.slope - typical) * line.span);
        turning = std::max(turning, std::abs(std::atan(line.slope) - std::atan(typical)) * 180 / CV_PI);
    }
    double filledParting = 0;
    for (const auto& [slope, span] : filledLines)
        filledParting = std::max(filledParting, std::abs(slope - typical) * span);
    // With a definition the lines lie where its places put them, which need not be one pitch apart.
    const double straying = paper ? StrayFromTypicalSlope(lines, count, typical) : 0;
    ZR_LOG("%s(axis:%u): a line parts by %.2f px, turns by %.3f degrees; through all its cells, by %.2f px; a patch "
           "lies %.2f px off its line's place at the typical slope\n",
           __func__, static_cast<unsigned>(along), parting, turning, filledParting, straying);
    return parting > largest || turning > kLargestLeanDegrees || filledParting > kLargestLeanOfFilledLine ||
           straying > largest;
}

/// The measured patches of one line along the axis, by their place in it; null where the line has none.
std::vector<const Patch*> PatchesOfLine(const PatchList& list, Axis along, unsigned line)
{
    const bool alongX = along == Axis::X;
    std::vector<const Patch*> patches(alongX ? list.cols_ : list.rows_, nullptr);
    for (const Patch& patch : list.patches_) {
        const unsigned index = alongX ? patch.column : patch.row;
        if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) && (alongX ? patch.row : patch.column) == line &&
            index < patches.size())
            patches[index] = &patch;
    }
    return patches;
}

/// Grey levels by which both neighbours of a patch of the paper's white must lie under the paper for their edges facing
/// it to show as plainly as an edge between patches does: twice the step that such an edge takes.
constexpr int kPlainNeighbour = 2 * static_cast<int>(kEdgeStep);

/// How far, in pixels, a patch of the paper's white lies along the axis from the middle of the paper between its two
/// neighbours, where both are printed plainly darker: the most of any such patch. Such a patch shows no edge of its
/// own, and the gaps either side of it are of its grey: the paper runs from the one neighbour's edge to the other's,
/// the patch and both gaps, and its middle is the patch's, whatever the gap. Only paper that ends at the neighbours'
/// own edges facing it, as `shown` holds them, counts: a spacer between them, or a mark or a number printed on the
/// patch, ends it sooner.
std::optional<double> WhitePatchOffPaperBetween(const cv::Mat& scan, const PatchList& list, Axis along, int paper,
                                                const std::vector<ShownEdges>& shown)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (size < kLeastEdgeSearch || breadth < kLeastEdgeSearch || count < 3 ||
        shown.size() != static_cast<std::size_t>(list.rows_) * list.cols_)
        return std::nullopt;
    const auto plain = [&](const Patch* patch) {
        const auto window = patch ? MiddleOf(scan, list, *patch) : std::nullopt;
        return window && window->solid && window->grey <= paper - kPlainNeighbour;
    };
    const auto edgesOf = [&](const Patch& patch) -> const ShownEdges& {
        return shown[static_cast<std::size_t>(patch.row) * list.cols_ + patch.column];
    };
    const auto agree = [](std::optional<double> found, std::optional<double> own) {
        return found && own && std::abs(*found - *own) <= kEdgeAgreement;
    };
    std::optional<double> largest;
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        for (unsigned index = 1; index + 1 < count; ++index) {
            const Patch* patch = patches[index];
            if (!patch || !LiesOnPaperWhite(scan, list, *patch, paper) || !plain(patches[index - 1]) ||
                !plain(patches[index + 1]))
                continue;
            const double centre = alongX ? patch->center.x : patch->center.y;
            const double middle = alongX ? patch->center.y : patch->center.x;
            const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
            const auto low = EdgeFrom(scan, along, centre - size / 4, size / 2, -1, band);
            const auto high = EdgeFrom(scan, along, centre + size / 4, size / 2, +1, band);
            if (!agree(low, edgesOf(*patches[index - 1]).high) || !agree(high, edgesOf(*patches[index + 1]).low))
                continue;
            largest = std::max(largest.value_or(0.0), std::abs(0.5 * (*low + *high) - centre));
        }
    }
    return largest;
}

/// True when a patch of the paper's white lies more than 0.3 mm (kPatchOffCentre) off the middle of the paper between
/// its neighbours along the axis (WhitePatchOffPaperBetween): the grid's lines beside it come from other lines'
/// edges, or from a neighbour's edge taken for a narrow gap's middle, and can lie off it unseen by the checks that read
/// a patch's own edges.
bool MissesWhitePatchMiddles(const cv::Mat& scan, const PatchList& list, Axis along, int paper,
                             const std::vector<ShownEdges>& shown)
{
    const auto offset = WhitePatchOffPaperBetween(scan, list, along, paper, shown);
    if (!offset)
        return false;
    ZR_LOG("%s(axis:%u): a paper-white patch lies %.2f px from the middle of the paper between its neighbours\n",
           __func__, static_cast<unsigned>(along), *offset);
    return *offset > kPatchOffCentre;
}

/// True when, in a line along the axis, an interval between neighbours strays from the line's usual one: the grid
/// followed edges that are not all the patches' own, such as the middles of some spacers and the sides of others.
bool StraysFromOnePitch(const PatchList& list, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    double largest = 0;
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        std::vector<std::pair<unsigned, double>> intervals; // after each index
        for (unsigned index = 0; index + 1 < count; ++index) {
            if (patches[index] && patches[index + 1])
                intervals.emplace_back(index, std::hypot(patches[index + 1]->center.x - patches[index]->center.x,
                                                         patches[index + 1]->center.y - patches[index]->center.y));
        }
        if (intervals.size() < kFewestPitchIntervals)
            continue;
        std::vector<double> lengths;
        for (const auto& interval : intervals)
            lengths.push_back(interval.second);
        const double usual = MedianOf(lengths);
        for (const auto& [index, length] : intervals) {
            if (index > 0 && index + 2 < count)
                largest = std::max(largest, std::abs(length - usual));
        }
    }
    ZR_LOG("%s(axis:%u): an interval strays by %.2f px\n", __func__, static_cast<unsigned>(along), largest);
    return largest > kLargestPitchStray;
}

/// True when, in a line along the axis, one or two windows of the paper's grey lie between two patches of print whose
/// middles stand more than 0.3 mm nearer to each other, or farther, than the intervals between them would be on the
/// print's lattice, as two neighbouring patches of print show them: those next to the first and the last line apart,
/// as targets print their outer lines at another width, where any show them. Patches of the paper's white between
/// the two would lie on that lattice; two small charts printed a patch or so apart, read as one grid with a cell of
/// bare paper between them, lie on none, and that cell would be measured. A patch's middle is the one that its printed
/// `shown` edges give, where it shows both at the printed size, since a grid laid over two prints spreads the
/// difference over its cells; else the grid's.
bool SpansBarePaperOffPitch(const PatchList& list, const GreyGrid& grid, Axis along, int paper,
                            const std::vector<ShownEdges>& shown)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const double printed = PrintedSize(shown, alongX ? list.patchSize_.width : list.patchSize_.height);
    const auto middleOf = [&](const Patch& patch) {
        const std::size_t cell = static_cast<std::size_t>(patch.row) * list.cols_ + patch.column;
        if (cell < shown.size()) {
            const ShownEdges& edges = shown[cell];
            if (edges.low && edges.high && std::abs(*edges.high - *edges.low - printed) <= kEdgeAgreement)
                return (*edges.low + *edges.high) / 2;
        }
        return alongX ? patch.center.x : patch.center.y;
    };
    // The interval before `index` is next to the first line, next to the last, or inner.
    const auto kind = [count](unsigned index) { return index == 1 ? 0 : index + 1 == count ? 2 : 1; };
    std::vector<std::vector<std::optional<double>>> middles; // of each line, its patches of print by index
    std::vector<std::vector<bool>> bare;                     // of each line, its windows of the paper's grey
    std::array<std::vector<double>, 3> intervals;            // between neighbouring patches of print, of each kind
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        std::vector<std::optional<double>> middle(count);
        std::vector<bool> paperAt(count, false);
        for (unsigned index = 0; index < count; ++index) {
            const auto grey = grid.At(along, line, index);
            if (grey && patches[index] && std::abs(*grey - paper) > kBareDiff)
                middle[index] = middleOf(*patches[index]);
            else
                paperAt[index] = grey && patches[index];
        }
        for (unsigned index = 1; index < count; ++index) {
            if (middle[index - 1] && middle[index])
                intervals[kind(index)].push_back(std::abs(*middle[index] - *middle[index - 1]));
        }
        middles.push_back(std::move(middle));
        bare.push_back(std::move(paperAt));
    }
    std::vector<double> all;
    for (const auto& some : intervals)
        all.insert(all.end(), some.begin(), some.end());
    if (all.empty())
        return false;
    // Where no neighbours show an interval of one kind, the inner ones stand for it, or else any.
    std::array<double, 3> pitch{};
    for (const int which : {0, 1, 2}) {
        const std::vector<double>& shownBy = !intervals[which].empty() ? intervals[which] : intervals[1];
        pitch[which] = MedianOf(!shownBy.empty() ? shownBy : all);
    }
    for (unsigned line = 0; line < lines; ++line) {
        for (unsigned from = 0; from < count; ++from) {
            if (!middles[line][from])
                continue;
            unsigned to = from + 1;
            double span = pitch[kind(to)];
            while (to < count && to <= from + kMostBareBetween && bare[line][to]) {
                ++to;
                if (to < count)
                    span += pitch[kind(to)];
            }
            if (to == from + 1 || to >= count || !middles[line][to])
                continue;
            const double stray = std::abs(*middles[line][to] - *middles[line][from]) - span;
            if (std::abs(stray) > kPatchOffCentre) {
                ZR_LOG("%s(axis:%u): %u windows of the paper's grey %d in line %u, %.1f px off the lattice\n", __func__,
                       static_cast<unsigned>(along), to - from - 1, paper, line, stray);
                return true;
            }
        }
    }
    return false;
}

/// True when lines along the axis end in runs of windows of the paper's grey, and where such a run meets the print,
/// every line that prints both sides, two or more, shows a gap between them more than 0.3 mm narrower, or wider,
/// than the gap between the chart's other neighbours along the axis. Two charts of one patch size printed side by
/// side, or one below the other, a space apart that is not their gap, one shorter than the other, are read as one
/// grid whose cells beyond the short one are bare paper, and would be measured. The patches of one print,
/// paper-white ones too, stand one gap apart. A gap counts only between edges that lie half the printed size from
/// their patches' middles, so that an edge found on a neighbour, or a patch misprinted wider, does not. Where light
/// patches there show no edges and only one line shows the gap, the grid's own lines must bear it out: they follow
/// each print's edges, so every line that prints both sides, two or more, steps from cell to cell there by more than
/// 0.3 mm more, or less, than between its other neighbours, to the side the gap lies. One edge found astray on a
/// chart of one lattice is not borne out so.
bool EndsInBareCellsBeyondAnotherGap(const PatchList& list, const GreyGrid& grid, Axis along, int paper,
                                     const std::vector<ShownEdges>& shown)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    if (count < 3 || shown.size() != static_cast<std::size_t>(list.rows_) * list.cols_)
        return false;
    const double half = PrintedSize(shown, Extent(list.patchSize_, along)) / 2;
    // A patch's edge on the side `sign` counts where it lies the printed half size from the patch's middle.
    const auto edgeAt = [&](unsigned line, unsigned index, int sign) -> std::optional<double> {
        const ShownEdges& edges = shown[alongX ? line * list.cols_ + index : index * list.cols_ + line];
        const std::optional<double>& edge = sign < 0 ? edges.low : edges.high;
        if (!edge || std::abs(*edge - (edges.centre + sign * half)) > kOffCentre)
            return std::nullopt;
        return edge;
    };
    std::vector<std::vector<double>> gaps(count - 1);  // after each index, as the lines that print both sides show it
    std::vector<std::vector<double>> steps(count - 1); // after each index, between the grid's middles of print
    std::set<unsigned> meetings;                       // the intervals at which a line's run of paper meets its print
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        enum class Cell { None, Print, Paper };
        std::vector<Cell> cells(count, Cell::None);
        for (unsigned index = 0; index < count; ++index) {
            if (const auto grey = grid.At(along, line, index); grey && patches[index])
                cells[index] = std::abs(*grey - paper) <= kBareDiff ? Cell::Paper : Cell::Print;
        }
        for (unsigned index = 0; index + 1 < count; ++index) {
            const auto before = edgeAt(line, index, +1);
            const auto after = edgeAt(line, index + 1, -1);
            if (cells[index] != Cell::Print || cells[index + 1] != Cell::Print)
                continue;
            if (before && after)
                gaps[index].push_back(*after - *before);
            steps[index].push_back(alongX ? patches[index + 1]->center.x - patches[index]->center.x
                                          : patches[index + 1]->center.y - patches[index]->center.y);
        }
        unsigned first = 0;
        while (first < count && cells[first] == Cell::Paper)
            ++first;
        unsigned last = count;
        while (last > 0 && cells[last - 1] == Cell::Paper)
            --last;
        if (first == count)
            continue;
        if (first > 0 && cells[first] == Cell::Print)
            meetings.insert(first - 1);
        if (last < count && cells[last - 1] == Cell::Print)
            meetings.insert(last - 1);
    }
    // The median of what the lines show after every index but `meeting`; nothing where they show none.
    const auto elsewhereOf = [count](const std::vector<std::vector<double>>& shownAfter,
                                     unsigned meeting) -> std::optional<double> {
        std::vector<double> others;
        for (unsigned index = 0; index + 1 < count; ++index) {
            if (index != meeting)
                others.insert(others.end(), shownAfter[index].begin(), shownAfter[index].end());
        }
        return others.empty() ? std::nullopt : std::optional(MedianOf(others));
    };
    // +1 where every value lies more than 0.3 mm above `elsewhere`, -1 where every one lies that far below, else 0.
    const auto sideOf = [](const std::vector<double>& values, double elsewhere) {
        const auto [least, most] = std::ranges::minmax(values);
        return least - elsewhere > kPatchOffCentre ? 1 : elsewhere - most > kPatchOffCentre ? -1 : 0;
    };
    for (const unsigned meeting : meetings) {
        const auto elsewhere = elsewhereOf(gaps, meeting);
        if (gaps[meeting].empty() || !elsewhere)
            continue;
        // Every line that shows the gap there must show it off, and to one side, as the lines of another print do.
        const int side = sideOf(gaps[meeting], *elsewhere);
        if (side == 0)
            continue;
        if (gaps[meeting].size() < kFewestLinesAtAMeeting) {
            const auto stepElsewhere = elsewhereOf(steps, meeting);
            if (steps[meeting].size() < kFewestLinesAtAMeeting || !stepElsewhere ||
                sideOf(steps[meeting], *stepElsewhere) != side)
                continue;
        }
        const auto [narrowest, widest] = std::ranges::minmax(gaps[meeting]);
        ZR_LOG("%s(axis:%u): paper of grey %d meets the print after index %u, where the gap is %.1f to %.1f px in "
               "%zu lines, elsewhere %.1f px\n",
               __func__, static_cast<unsigned>(along), paper, meeting, narrowest, widest, gaps[meeting].size(),
               *elsewhere);
        return true;
    }
    return false;
}

/// True when, in a line along the axis, an inner patch lies off the lattice of one step that the line's other inner
/// patches follow: the grid followed edges that are not all the patches' own, though each interval alone is near the
/// usual one.
bool StraysFromOneLattice(const PatchList& list, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    double largest = 0;
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        std::vector<std::pair<double, cv::Point2d>> inner; // index along the line, centre
        for (unsigned index = 1; index + 1 < count; ++index) {
            if (patches[index])
                inner.emplace_back(index, cv::Point2d(patches[index]->center.x, patches[index]->center.y));
        }
        if (inner.size() < kFewestLatticePatches)
            continue;
        double meanIndex = 0;
        cv::Point2d meanCentre;
        for (const auto& [index, centre] : inner) {
            meanIndex += index;
            meanCentre += centre;
        }
        meanIndex /= static_cast<double>(inner.size());
        meanCentre /= static_cast<double>(inner.size());
        double spread = 0;
        cv::Point2d together;
        for (const auto& [index, centre] : inner) {
            spread += (index - meanIndex) * (index - meanIndex);
            together += (index - meanIndex) * (centre - meanCentre);
        }
        if (spread <= 0)
            continue;
        const cv::Point2d step = together / spread;
        for (const auto& [index, centre] : inner)
            largest = std::max(largest, cv::norm(centre - (meanCentre + (index - meanIndex) * step)));
    }
    ZR_LOG("%s(axis:%u): a patch lies %.2f px off its line's lattice\n", __func__, static_cast<unsigned>(along),
           largest);
    return largest > kLargestLatticeStray;
}

/// The least-squares fit of values at (column, row), each sample (column, row, value), as a + b column + c row; nothing
/// for samples on one line, or too few. Over whole indices the normal matrix is whole, and its determinant 0 for
/// samples on one line and 2 or more for four or more that are not.
std::optional<cv::Vec3d> FitPlane(const std::vector<cv::Vec3d>& samples)
{
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Vec3d right;
    for (const cv::Vec3d& sample : samples) {
        const cv::Vec3d at(1, sample[0], sample[1]);
        normal += at * at.t();
        right += sample[2] * at;
    }
    if (std::abs(cv::determinant(normal)) <= 1)
        return std::nullopt;
    return normal.inv() * right;
}

/// A fitted plane's value at (column, row).
double OnPlane(const cv::Vec3d& plane, double column, double row)
{
    return plane[0] + plane[1] * column + plane[2] * row;
}

/// Where an inner patch lies farther than kLargestChartLatticeStray from the lattice fitted to all the chart's inner
/// patches, the flag of the axis across which it strays most; 0 otherwise. Each line of a long chart takes its own
/// angle, and where several of them lean a little, each by less than the lean and line lattice checks allow, a patch
/// where a leaning row crosses a leaning column can still lie beyond a measurement's tolerance.
ConfidenceFlags StraysFromTheChartsLattice(const PatchList& list)
{
    if (list.rows_ < kFewestChartLatticeLines + 2 || list.cols_ < kFewestChartLatticeLines + 2)
        return 0;
    const auto isInner = [&](const Patch& patch) {
        return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) && patch.row > 0 && patch.column > 0 &&
               static_cast<unsigned>(patch.row) + 1 < list.rows_ &&
               static_cast<unsigned>(patch.column) + 1 < list.cols_;
    };
    // The centres as one affine map of (column, row), by least squares: a plane for each coordinate.
    std::array<std::vector<cv::Vec3d>, 2> centres; // x and y of each inner patch, at its (column, row)
    for (const Patch& patch : list.patches_) {
        if (!isInner(patch))
            continue;
        centres[0].emplace_back(patch.column, patch.row, patch.center.x);
        centres[1].emplace_back(patch.column, patch.row, patch.center.y);
    }
    if (centres[0].size() < kFewestChartLatticeLines * kFewestChartLatticeLines)
        return 0;
    const auto acrossX = FitPlane(centres[0]);
    const auto acrossY = FitPlane(centres[1]);
    if (!acrossX || !acrossY)
        return 0;
    cv::Vec2d worst;
    for (std::size_t k = 0; k < centres[0].size(); ++k) {
        const double column = centres[0][k][0];
        const double row = centres[0][k][1];
        const cv::Vec2d off(centres[0][k][2] - OnPlane(*acrossX, column, row),
                            centres[1][k][2] - OnPlane(*acrossY, column, row));
        if (cv::norm(off) > cv::norm(worst))
            worst = off;
    }
    ZR_LOG("%s: an inner patch lies %.2f px off the chart's lattice\n", __func__, cv::norm(worst));
    if (cv::norm(worst) <= kLargestChartLatticeStray)
        return 0;
    return std::abs(worst[0]) >= std::abs(worst[1]) ? kPatchWidthDeviationError : kPatchHeightDeviationError;
}

/// The paper round all the charts of a sheet, whose grey is found when first asked: round one row of a grid split
/// into rows lie the rows beside it.
class PaperRoundAll {
public:
    PaperRoundAll(const cv::Mat& scan, const std::vector<PatchList>& lists) : scan_(scan)
    {
        cv::Rect around;
        std::size_t largest = 0;
        for (const PatchList& list : lists) {
            const RectL box = list.rect_.BoundingBox();
            const cv::Rect rect(box.left, box.top, box.Width(), box.Height());
            around = around.empty() ? rect : around | rect;
            if (list.patches_.size() > largest) {
                largest = list.patches_.size();
                all_.patchSize_ = list.patchSize_;
            }
        }
        all_.rect_ = ImageRect::FromCvRect(around);
    }

    /// How near a point lies to a cell of the largest chart to stand for it.
    double CellReach() const { return kCellReach * std::min(all_.patchSize_.width, all_.patchSize_.height); }

    bool Shows(const std::optional<Window>& window)
    {
        const std::optional<int> paper = Grey();
        return window && paper && std::abs(window->grey - *paper) <= kBareDiff;
    }

    /// The paper's grey round all the charts, where it can be read.
    std::optional<int> Grey()
    {
        if (!grey_)
            grey_ = PaperGrey(scan_, all_);
        return *grey_;
    }

private:
    const cv::Mat& scan_;
    PatchList all_;
    std::optional<std::optional<int>> grey_;
};

struct MeasuredCentre {
    cv::Point2d at;
    std::size_t list;
};

/// The ends of a grid's lines along each axis: past the last patch, and before the first.
constexpr std::array<std::pair<Axis, bool>, 4> kLineEnds{
    {{Axis::X, false}, {Axis::Y, false}, {Axis::X, true}, {Axis::Y, true}}};

/// Cells of the paper's grey past the ends of lines may all belong to the one short line that a print may end with:
/// they lie in one line, at one end of its patches, with no patch between any two of them.
bool LieAtOneEndOfOneLine(const std::vector<cv::Point2d>& pastEnds, cv::Point2d row,
                          const std::vector<MeasuredCentre>& measured, double reach)
{
    for (const cv::Point2d& line : {row, cv::Point2d(-row.y, row.x)}) {
        const cv::Point2d across(-line.y, line.x);
        const auto inLine = [&](const cv::Point2d& at) {
            return std::abs((at - pastEnds.front()).dot(across)) <= reach;
        };
        if (!std::ranges::all_of(pastEnds, inLine))
            continue;
        const auto between = [&](const cv::Point2d& one, const cv::Point2d& other) {
            const double from = std::min(one.dot(line), other.dot(line));
            const double to = std::max(one.dot(line), other.dot(line));
            return std::ranges::any_of(measured, [&](const MeasuredCentre& centre) {
                return inLine(centre.at) && centre.at.dot(line) > from + reach && centre.at.dot(line) < to - reach;
            });
        };
        if (std::ranges::none_of(pastEnds, [&](const cv::Point2d& one) { return between(one, pastEnds.front()); }))
            return true;
    }
    return false;
}

struct SheetCell {
    cv::Point2d at;
    bool isMeasured = false;
    std::optional<std::optional<Window>> window; // found when first asked
};

/// Every valid cell of every chart of a sheet, measured or not.
std::vector<SheetCell> CellsOf(const std::vector<PatchList>& lists)
{
    std::vector<SheetCell> cells;
    for (const PatchList& list : lists) {
        for (const Patch& patch : list.patches_) {
            if (patch.IsValid())
                cells.push_back({{patch.center.x, patch.center.y}, !patch.HasFlag(PatchFlag::kDeleted), {}});
        }
    }
    return cells;
}

/// For each line of a list along an axis (a row along x), the indices of its first and last valid cells: cells
/// beyond the paper's margins, which are not measured, are no part of it.
std::map<unsigned, std::pair<unsigned, unsigned>> LineEnds(const PatchList& list, Axis along)
{
    std::map<unsigned, std::pair<unsigned, unsigned>> ends;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid())
            continue;
        const unsigned index = along == Axis::X ? patch.column : patch.row;
        const auto [end, isNew] = ends.try_emplace(along == Axis::X ? patch.row : patch.column, index, index);
        end->second = {std::min(end->second.first, index), std::max(end->second.second, index)};
    }
    return ends;
}

/// The lines of one list along one axis, among the cells of all the sheet's charts.
class LinesAmongCells {
public:
    LinesAmongCells(const cv::Mat& scan, const PatchList& list, Axis along, std::vector<SheetCell>& cells,
                    PaperRoundAll& paper)
        : scan_(scan), list_(list), along_(along), cells_(cells), paper_(paper)
    {
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        const cv::Point2d column(-row.y, row.x);
        ahead_ = along == Axis::X ? row : column;
        aside_ = along == Axis::X ? column : row;
        size_ = Extent(list.patchSize_, along);
        breadth_ = Extent(list.patchSize_, Other(along));
        reach_ = kCellReach * std::min(list.patchSize_.width, list.patchSize_.height);
    }

    /// Lines found one by one that share a level of bare paper, at least two at an end and three inside, took marks
    /// or bare paper beside the print for a line of patches, as a grid does.
    bool ShareABareLevel(const cv::Point2d& at, bool isEnd)
    {
        const auto here = std::ranges::find_if(
            cells_, [&](const SheetCell& cell) { return cv::norm(cell.at - at) <= reach_ && cell.isMeasured; });
        const auto across = AcrossFrom(at);
        const int level = static_cast<int>(across.size()) + 1;
        if (here == cells_.end() || level < (isEnd ? kFewestOuterBare : kFewestInnerBare) ||
            !IsBareAcross(*here, across))
            return false;
        ZR_LOG("%s(axis:%u): lines found one by one share a level of %d cells of the paper's grey at (%.1f, %.1f)\n",
               __func__, static_cast<unsigned>(along_), level, at.x, at.y);
        return true;
    }

    /// From the end at `at`, going inwards in the direction `sign`, the cells that reach past the lines beside, up
    /// to the first that has two or more lines across from it and more than each of them: one of them shows the
    /// paper's grey all across, or two halves along the line, as a mark's edge does.
    bool ReachesPastFromEnd(const cv::Point2d& at, double sign)
    {
        // The cell after `from` in its own line, going away from the end.
        const auto nextFrom = [&](const cv::Point2d& from, double least, double most) {
            return std::ranges::find_if(cells_, [&](const SheetCell& cell) {
                const cv::Point2d d = cell.at - from;
                const double forward = sign * d.dot(ahead_);
                return forward > least && forward < most && std::abs(d.dot(aside_)) <= reach_;
            });
        };
        if (nextFrom(at, -kMostCellPitch * size_, -size_ / 2) != cells_.end())
            return false;
        std::vector<cv::Point2d> reaching{at};
        std::size_t mostAcross = AcrossFrom(at).size();
        bool isInside = false;
        while (!isInside && reaching.size() < kMostReachingCells) {
            const auto next = nextFrom(reaching.back(), size_ / 2, kMostCellPitch * size_);
            if (next == cells_.end())
                break;
            const std::size_t across = AcrossFrom(next->at).size();
            isInside = across >= 2 && across > mostAcross;
            if (!isInside) {
                reaching.push_back(next->at);
                mostAcross = std::max(mostAcross, across);
            }
        }
        if (!isInside)
            return false;
        for (const cv::Point2d& point : reaching) {
            const auto cell = std::ranges::find_if(
                cells_, [&](const SheetCell& other) { return cv::norm(other.at - point) <= reach_; });
            if (cell == cells_.end())
                continue;
            const auto& window = WindowOf(*cell);
            const bool isSplit = window && window->split[along_ == Axis::X ? 0 : 1] > kSplitDiff;
            if (isSplit || IsBareAcross(*cell, AcrossFrom(point))) {
                ZR_LOG("%s(axis:%u): a cell of the paper's grey or of two halves at (%.1f, %.1f), %zu from the end at "
                       "(%.1f, %.1f), reaches past the other lines\n",
                       __func__, static_cast<unsigned>(along_), point.x, point.y, reaching.size(), at.x, at.y);
                return true;
            }
        }
        return false;
    }

private:
    /// The cells of other lines across this one, through `at`.
    std::vector<std::size_t> AcrossFrom(const cv::Point2d& at) const
    {
        std::vector<std::size_t> across;
        for (std::size_t index = 0; index < cells_.size(); ++index) {
            const cv::Point2d d = cells_[index].at - at;
            if (std::abs(d.dot(ahead_)) <= reach_ && std::abs(d.dot(aside_)) > breadth_ / 2)
                across.push_back(index);
        }
        return across;
    }

    const std::optional<Window>& WindowOf(SheetCell& cell)
    {
        if (!cell.window) {
            Patch probe;
            probe.center = {cell.at.x, cell.at.y};
            cell.window = MiddleOf(scan_, list_, probe);
        }
        return *cell.window;
    }

    /// Bare paper all across: no patch, not even a light one of a short last line, lies there.
    bool IsBareAcross(SheetCell& cell, const std::vector<std::size_t>& across)
    {
        return paper_.Shows(WindowOf(cell)) &&
               std::ranges::all_of(across, [&](std::size_t other) { return paper_.Shows(WindowOf(cells_[other])); });
    }

    const cv::Mat& scan_;
    const PatchList& list_;
    Axis along_;
    std::vector<SheetCell>& cells_;
    PaperRoundAll& paper_;
    cv::Point2d ahead_;
    cv::Point2d aside_;
    double size_ = 0;
    double breadth_ = 0;
    double reach_ = 0;
};

/// The box of a list's patches, widened by half a patch: print there is measured with that list.
cv::Rect2d MeasuredArea(const PatchList& list)
{
    cv::Rect2d area;
    for (const Patch& patch : list.patches_) {
        const cv::Rect2d cell(patch.center.x - list.patchSize_.width, patch.center.y - list.patchSize_.height,
                              2 * list.patchSize_.width, 2 * list.patchSize_.height);
        area = area.empty() ? cell : (area | cell);
    }
    return area;
}

/// True when the first or the last line across an axis holds print in one cell alone, with bare paper beside it (the
/// line's other cells, or the cell next to it inwards, have the paper's grey), and that print lies off the grid's
/// lattice (`LiesOffTheLattice`; along the line, not where a caption moved one of its edges), or shows its edges at the
/// print's size in a line that lies more than 0.3 mm off the pitch between the grid's other lines. A solid mark of
/// about a patch's size, a few millimetres beyond a chart in line with one of its rows or columns, drew the grid out to
/// it over the bare paper between or beside it, which would be measured as patches. The only patch of a short last
/// line, or of a line of paper-white patches, lies in its cell's middle at the print's size and pitch.
bool EndsInALoneMarkOffTheGrid(const cv::Mat& scan, const PatchList& list, const GreyGrid& grid, int paper,
                               const std::array<std::vector<ShownEdges>, 2>& edges)
{
    const std::size_t cells = static_cast<std::size_t>(list.rows_) * list.cols_;
    if (edges[0].size() != cells || edges[1].size() != cells)
        return false;
    const std::array<double, 2> printed{PrintedSize(edges[0], list.patchSize_.width),
                                        PrintedSize(edges[1], list.patchSize_.height)};
    const auto greyAt = [&](GridCell at) { return grid.At(Axis::X, at.first, at.second); };
    const auto isBare = [&](GridCell at) {
        const auto grey = greyAt(at);
        return grey && std::abs(*grey - paper) <= kBareDiff;
    };
    for (const Axis along : kAxes) {
        const bool alongX = along == Axis::X;
        const unsigned count = alongX ? list.cols_ : list.rows_;
        const unsigned lines = alongX ? list.rows_ : list.cols_;
        if (count < 2)
            continue;
        const auto cell = [&](unsigned line, unsigned k) { return alongX ? GridCell{line, k} : GridCell{k, line}; };
        for (const auto& [index, inwards] : {std::pair{0U, 1U}, std::pair{count - 1, count - 2}}) {
            std::vector<GridCell> printedCells;
            int bare = 0;
            for (unsigned line = 0; line < lines; ++line) {
                const GridCell at = cell(line, index);
                if (isBare(at))
                    ++bare;
                else if (greyAt(at))
                    printedCells.push_back(at);
            }
            if (printedCells.size() != 1)
                continue;
            const unsigned loneLine = alongX ? printedCells.front().first : printedCells.front().second;
            if (bare == 0 && !isBare(cell(loneLine, inwards)))
                continue;
            const Axis alongLine = Other(along);
            const auto [shown, off] = PatchesOffTheGrid(
                scan, list, grid, paper, printedCells,
                [&](const Patch& patch, Axis axis, const PrintedEdges& under, double) {
                    return LiesOffTheLattice(patch, axis, under, printed) &&
                           (axis != alongLine || !ShowsAnEdgeHiddenByACaption(scan, patch, axis, under, printed));
                });
            // The interval from the next line in, against the usual one between the grid's other lines.
            const std::vector<const Patch*> patches = PatchesOfLine(list, along, loneLine);
            const auto interval = [&](unsigned k) -> std::optional<double> {
                if (!patches[k] || !patches[k + 1])
                    return std::nullopt;
                return std::hypot(patches[k + 1]->center.x - patches[k]->center.x,
                                  patches[k + 1]->center.y - patches[k]->center.y);
            };
            std::vector<double> others;
            for (unsigned k = 0; k + 1 < count; ++k) {
                if (k != std::min(index, inwards))
                    if (const auto length = interval(k))
                        others.push_back(*length);
            }
            // A grid of two lines shows no other interval along the lone print's line. A print has one pitch both
            // ways, or gaps alike both ways, so the pitch across stands for it; a single strip and a mark in line
            // with one of its patches, a few millimetres beyond it, lie farther apart than the strip's pitch.
            const double usual =
                !others.empty() ? MedianOf(others) : TakenPitch(list, Extent(list.patchSize_, along), along);
            const auto outer = interval(std::min(index, inwards));
            const double offPitch = outer && usual > 0 ? std::abs(*outer - usual) : 0;
            ZR_LOG("%s(axis:%u): line %u holds print in one cell beside %d bare ones, %d of %d showing its edges off "
                   "the lattice, %.1f px off the pitch\n",
                   __func__, static_cast<unsigned>(along), index, bare, off, shown, offPitch);
            if (off > 0 || (shown > 0 && offPitch > kPatchOffCentre))
                return true;
        }
    }
    return false;
}

/// The axis across which a short outer line of the grid lies beside its print: the first or the last line holds print
/// in one cell alone, the paper's grey in its others, and that patch's printed edges across the line, both found as
/// far apart as the grid's patches are printed, put its middle more than 0.2 mm from its cell's. The grid fills the
/// short line up to the others with bare cells on that line, so the one patch tells the whole line's place, as the
/// printed middles of two or more do for a longer line (kLineOffPrint). Where a short last row of one patch lay below
/// a gap that only that patch bounds, the grid took the edge of the row above for the gap and laid the short row
/// 2.8 px above its patch's middle, its bare cells more than 0.3 mm off the lattice.
std::optional<Axis> ShortLineLiesBesideItsPatch(const PatchList& list, const GreyGrid& grid, int paper,
                                                const std::array<std::vector<ShownEdges>, 2>& edges)
{
    const auto printed = PrintedSizesOfGrid(list, edges);
    if (!printed)
        return std::nullopt;
    for (const Axis along : kAxes) {
        const bool alongX = along == Axis::X;
        const unsigned length = alongX ? list.cols_ : list.rows_;
        const unsigned lines = alongX ? list.rows_ : list.cols_;
        const Axis across = Other(along);
        const std::vector<ShownEdges>& shown = edges[across == Axis::X ? 0 : 1];
        for (const unsigned line : {0U, lines - 1}) {
            std::optional<unsigned> lone;
            unsigned bare = 0;
            for (unsigned k = 0; k < length; ++k) {
                const auto grey = grid.At(along, line, k);
                if (grey && std::abs(*grey - paper) <= kBareDiff)
                    ++bare;
                else if (grey)
                    lone = k;
            }
            // All cells but the one of print are bare.
            if (!lone || bare + 1 != length || bare < static_cast<unsigned>(kFewestOuterBare))
                continue;
            const ShownEdges& patch = shown[alongX ? line * list.cols_ + *lone : *lone * list.cols_ + line];
            if (!patch.low || !patch.high ||
                std::abs(*patch.high - *patch.low - (*printed)[across == Axis::X ? 0 : 1]) > kEdgeAgreement)
                continue;
            const double off = (*patch.low + *patch.high) / 2 - patch.centre;
            ZR_LOG("%s(axis:%u): line %u holds one patch beside %u bare cells, its printed middle %.2f px off\n",
                   __func__, static_cast<unsigned>(along), line, bare, off);
            if (std::abs(off) > kLineOffPrint)
                return across;
        }
    }
    return std::nullopt;
}

} // namespace

bool EndsInPrintBetweenBareCells(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return false;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    const GreyGrid grid(scan, list);
    const auto isBare = [&](const std::optional<int>& grey) { return grey && std::abs(*grey - *paper) <= kBareDiff; };
    const auto isPrinted = [&](const std::optional<int>& grey) { return grey && !isBare(grey); };
    for (const Axis along : kAxes) {
        const unsigned length = grid.Count(along);
        const unsigned lines = along == Axis::X ? list.rows_ : list.cols_;
        if (length < 3 || lines < 2)
            continue;
        for (const auto& [line, inwards] : {std::pair{0U, 1U}, std::pair{lines - 1, lines - 2}}) {
            const auto at = [&](unsigned l, unsigned k) { return grid.At(along, l, k); };
            unsigned printed = 0;
            unsigned bare = 0;
            for (unsigned k = 0; k < length; ++k) {
                printed += isPrinted(at(line, k));
                bare += isBare(at(line, k));
            }
            const bool bareEnds = isBare(at(line, 0)) && isBare(at(line, length - 1));
            const bool nextGoesOn = isPrinted(at(inwards, 0)) && isPrinted(at(inwards, length - 1));
            if (bareEnds && printed == 1 && bare + 1 == length && nextGoesOn) {
                ZR_LOG("%s(axis:%u): line %u holds print in one cell between cells of the paper's grey %d at both its "
                       "ends\n",
                       __func__, static_cast<unsigned>(along), line, *paper);
                return true;
            }
        }
    }
    return false;
}

namespace {

/// True when the patch's middle lies inside the cell of one of the list's patches.
bool LiesInAMeasuredCell(const PatchList& list, const cv::Point2d& at)
{
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    const cv::Point2d column(-row.y, row.x);
    return std::ranges::any_of(list.patches_, [&](const Patch& patch) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
            return false;
        const cv::Point2d offset = at - cv::Point2d(patch.center.x, patch.center.y);
        return std::abs(offset.dot(row)) <= list.patchSize_.width / 2 &&
               std::abs(offset.dot(column)) <= list.patchSize_.height / 2;
    });
}

/// True when `setAside`, a part read but not measured, lies over a measured list, one of its patches inside a measured
/// cell, and holds solid print of another grey than the paper's in two or more patches that lie in no measured cell: a
/// line of the print cut out as a strip of its own across a grid that ends early, at a patch of the paper's white
/// beside an empty cell, whose further patches only the strip holds and which would be missing.
bool SetsAsidePrintBeyondAnOverlappedGrid(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                          const PatchList& setAside)
{
    const auto centreOf = [](const Patch& patch) { return cv::Point2d(patch.center.x, patch.center.y); };
    const auto isMeasured = [&](const cv::Point2d& at) {
        return std::ranges::any_of(lists, [&](const PatchList& list) { return LiesInAMeasuredCell(list, at); });
    };
    const auto overlapped = std::ranges::find_if(lists, [&](const PatchList& list) {
        return std::ranges::any_of(setAside.patches_, [&](const Patch& patch) {
            return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) && LiesInAMeasuredCell(list, centreOf(patch));
        });
    });
    if (overlapped == lists.end())
        return false;
    const auto paper = PaperGrey(scan, *overlapped);
    if (!paper)
        return false;
    int printed = 0;
    for (const Patch& patch : setAside.patches_) {
        if (isMeasured(centreOf(patch)))
            continue;
        const auto window = MiddleOf(scan, setAside, patch);
        if (window && window->solid && std::abs(window->grey - *paper) > kBareDiff)
            ++printed;
    }
    if (printed < kFewestContinuedPatches)
        return false;
    ZR_LOG("%s: a part set aside over a measured grid holds print in %d patches that no measured cell covers (paper's "
           "grey %d)\n",
           __func__, printed, *paper);
    return true;
}

} // namespace

bool AreGridsBrokenByPaper(const cv::Mat& scan, const std::vector<PatchList>& lists,
                           const std::vector<PatchList>& setAside)
{
    if (!IsGreyScan(scan))
        return false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (std::ranges::any_of(kAxes, [&](Axis axis) { return RunsOverPaperLines(scan, lists[i], axis); }))
            return true;
        for (std::size_t j = i + 1; j < lists.size() + setAside.size(); ++j) {
            const bool isSetAside = j >= lists.size();
            const PatchList& other = isSetAside ? setAside[j - lists.size()] : lists[j];
            for (const Axis axis : kAxes) {
                if (AreOneGridApart(scan, lists[i], other, axis) ||
                    (!isSetAside && AreStripsSideBySide(scan, lists[i], other, axis)) ||
                    (isSetAside && RunsOnIntoSetAside(scan, lists[i], other, axis)))
                    return true;
            }
        }
    }
    return std::ranges::any_of(
        setAside, [&](const PatchList& part) { return SetsAsidePrintBeyondAnOverlappedGrid(scan, lists, part); });
}

std::array<bool, 2> HoldRampSteps(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    if (!IsGreyScan(scan))
        return {};
    // The lists large enough were judged each on its own.
    int windows = 0;
    std::array<RampLines, 2> lines;
    for (const PatchList& list : lists) {
        if (list.patches_.size() < kFewestRampWindows)
            GatherRampWindows(scan, list, true, windows, lines);
    }
    const RampCount pooled = CountRampSteps(lines, windows, false);
    ZR_LOG("%s: of %d windows of small lists %d change across x, %d across y\n", __func__, pooled.windows,
           pooled.ramps[0], pooled.ramps[1]);
    return pooled.Holds();
}

namespace {

/// Where the print of a list ends beyond an outer line, and where that line's middle lies, as places along one axis.
struct OuterEnd {
    double end = 0;
    double middle = 0;
};

/// Where the print of a list ends beyond its outer line on the side given by `sign` along the axis, and where that
/// line's middle lies, both as places along `ahead`: the medians over the line's patches that show solid print of
/// another grey than the paper's, each up to its first printed edge within a patch beyond its cell, looked for from
/// `from` patches outwards of its middle (from inside its window where negative). Nothing where no patch shows it, or
/// where the ends that they show do not agree.
std::optional<OuterEnd> PrintEndBeyondOuterLine(const cv::Mat& scan, const PatchList& list, Axis along, int sign,
                                                int paper, const cv::Point2d& ahead, double from = 0.25)
{
    const bool alongX = along == Axis::X;
    const unsigned count = Select(along, list.cols_, list.rows_);
    const unsigned index = sign < 0 ? 0 : count - 1;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (count == 0 || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return std::nullopt;
    std::vector<double> ends;
    std::vector<double> middles;
    for (const PrintedPatch& patch : PrintedPatchesOfLine(scan, list, along, index, paper)) {
        const auto end =
            EdgeFrom(scan, along, patch.at + sign * from * size, (1.5 - from) * size, sign, patch.band, patch.least);
        if (!end)
            continue;
        const auto place = [&](double at) {
            return alongX ? cv::Point2d(at, patch.across) : cv::Point2d(patch.across, at);
        };
        ends.push_back(place(*end).dot(ahead));
        middles.push_back(place(patch.at).dot(ahead));
    }
    if (ends.empty())
        return std::nullopt;
    const double end = MedianOf(ends);
    if (!std::ranges::all_of(ends,
                             [&](double other) { return std::abs(other - end) <= kEdgeAgreement + kLargestLean; }))
        return std::nullopt;
    return OuterEnd{end, MedianOf(middles)};
}

/// How far beyond where two patches at the list's pitch, its outer line's and the next one's, would end, its print ends
/// on the side given by `sign` along the axis, in pixels: outwards positive, one and a half pitches from the next
/// line's middle, in the medians over the lines across. The end is looked for from the inner side of the outer cells'
/// windows, as a patch printed 1.5 to 2 pitches wide over both cells ends within the outer one. Nothing where the
/// print's end does not show.
std::optional<double> EndBeyondTwoPitches(const cv::Mat& scan, const PatchList& list, Axis along, int sign, int paper)
{
    const unsigned count = Select(along, list.cols_, list.rows_);
    if (count < 3)
        return std::nullopt;
    const cv::Point2d ahead = AxisOf(list, along);
    const auto end = PrintEndBeyondOuterLine(scan, list, along, sign, paper, ahead, -0.25);
    if (!end)
        return std::nullopt;
    const unsigned next = sign < 0 ? 1 : count - 2;
    const unsigned further = sign < 0 ? 2 : count - 3;
    std::vector<double> nexts;
    std::vector<double> pitches;
    for (unsigned line = 0; line < Select(along, list.rows_, list.cols_); ++line) {
        const Patch* one = along == Axis::X ? list.GetPatch(line, next, false) : list.GetPatch(next, line, false);
        const Patch* other =
            along == Axis::X ? list.GetPatch(line, further, false) : list.GetPatch(further, line, false);
        if (!one || !other)
            continue;
        const double at = ahead.dot(cv::Point2d(one->center.x, one->center.y));
        nexts.push_back(at);
        pitches.push_back(std::abs(at - ahead.dot(cv::Point2d(other->center.x, other->center.y))));
    }
    if (nexts.empty())
        return std::nullopt;
    return sign * (end->end - MedianOf(nexts)) - 1.5 * MedianOf(pitches);
}

/// Whether the outer pair of cells at an end of a single line shows one patch, and whether the next pair in is alike;
/// nothing where its windows tell nothing.
struct OuterPairs {
    std::optional<bool> outer;
    std::optional<bool> inner;
};

/// For each end of a single line along the axis, first and last: whether its outer cell and the next one in show one
/// patch, both windows of one grey and the print between their middles of that grey too, with no gap or edge of
/// another grey, and whether the next pair in is alike (as SplitsOuterLine judges the pairs of a grid's lines).
std::array<OuterPairs, 2> OuterPairsShowOnePatch(const cv::Mat& scan, const PatchList& list, Axis along, int paper)
{
    std::array<OuterPairs, 2> ends{};
    const GreyGrid grid(scan, list);
    const unsigned count = grid.Count(along);
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, Other(along));
    if (grid.Count(Other(along)) != 1 || count < 3 || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
        return ends;
    const auto patchAt = [&](unsigned index) {
        return along == Axis::X ? list.GetPatch(0, index, false) : list.GetPatch(index, 0, false);
    };
    const auto alike = [&](unsigned first, unsigned second, bool throughPrint) -> std::optional<bool> {
        const auto& one = grid.WindowAt(along, 0, first);
        const auto& other = grid.WindowAt(along, 0, second);
        if (!one || !other || !one->solid || !other->solid || std::abs(one->grey - paper) <= kBareDiff)
            return std::nullopt;
        if (std::abs(one->grey - other->grey) > kSamePatchDiff)
            return false;
        if (!throughPrint)
            return true;
        const Patch* from = patchAt(first);
        const Patch* to = patchAt(second);
        if (!from || !to)
            return std::nullopt;
        const double middle = (AcrossOf(*from, along) + AcrossOf(*to, along)) / 2;
        const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
        const double between = BandMean(scan, along, AlongOf(*from, along), AlongOf(*to, along), band);
        return std::abs(between - (one->grey + other->grey) / 2.0) <= kSamePatchDiff;
    };
    for (const unsigned end : {0U, 1U}) {
        const unsigned outer = end == 0 ? 0 : count - 1;
        const unsigned next = end == 0 ? 1 : count - 2;
        const unsigned further = end == 0 ? 2 : count - 3;
        ends[end] = {alike(outer, next, true), alike(next, further, false)};
    }
    return ends;
}

} // namespace

bool SplitsOuterLineOfSingleLines(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along)
{
    if (!IsGreyScan(scan))
        return false;
    const Axis across = Other(along);
    struct Single {
        const PatchList* list;
        std::array<OuterPairs, 2> ends;
    };
    std::vector<Single> singles;
    for (const PatchList& list : lists) {
        const auto paper = PaperGrey(scan, list);
        if (paper && Select(across, list.cols_, list.rows_) == 1 && Select(along, list.cols_, list.rows_) >= 3)
            singles.push_back({&list, OuterPairsShowOnePatch(scan, list, along, *paper)});
    }
    const auto patchAt = [along](const PatchList& list, unsigned index) {
        return along == Axis::X ? list.GetPatch(0, index, false) : list.GetPatch(index, 0, false);
    };
    for (std::size_t i = 0; i < singles.size(); ++i) {
        for (std::size_t j = i + 1; j < singles.size(); ++j) {
            const PatchList& one = *singles[i].list;
            const PatchList& other = *singles[j].list;
            const unsigned count = Select(along, one.cols_, one.rows_);
            if (Select(along, other.cols_, other.rows_) != count ||
                !Agree(Coord(one.meanInterval_, along), Coord(other.meanInterval_, along)))
                continue;
            const double size = Extent(one.patchSize_, along);
            const double breadth = Extent(one.patchSize_, across);
            for (const unsigned end : {0U, 1U}) {
                // Both outer pairs show one patch, and the next pairs in are not both alike.
                const OuterPairs& a = singles[i].ends[end];
                const OuterPairs& b = singles[j].ends[end];
                if (!a.outer || !*a.outer || !b.outer || !*b.outer || !a.inner || !b.inner ||
                    (*a.inner + *b.inner) >= kHalfPitchSameShare * 2)
                    continue;
                // The two outer pairs lie across from each other, the lines no farther apart than two of their
                // breadths and a gap.
                const Patch* first = patchAt(one, end == 0 ? 0 : count - 1);
                const Patch* second = patchAt(other, end == 0 ? 0 : count - 1);
                if (!first || !second || std::abs(AlongOf(*first, along) - AlongOf(*second, along)) > size / 4 ||
                    std::abs(AcrossOf(*first, along) - AcrossOf(*second, along)) > 2 * breadth + kLeastBridgedGap)
                    continue;
                ZR_LOG("%s(axis:%u): two single lines each show one patch in their %s pair, across from each other\n",
                       __func__, static_cast<unsigned>(along), end == 0 ? "first" : "last");
                return true;
            }
        }
    }
    return false;
}

bool LaysOnePrintOnTwoLattices(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along)
{
    if (!IsGreyScan(scan))
        return false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t j = i + 1; j < lists.size(); ++j) {
            const PatchList& one = lists[i];
            const PatchList& other = lists[j];
            const unsigned count = Select(along, one.cols_, one.rows_);
            if (count < 2 || count != Select(along, other.cols_, other.rows_) ||
                !Agree(Extent(one.patchSize_, along), Extent(other.patchSize_, along)))
                continue;
            const auto paper = PaperGrey(scan, one);
            if (!paper)
                continue;
            const PatchList& larger = one.patches_.size() >= other.patches_.size() ? one : other;
            const cv::Point2d ahead = AxisOf(larger, along);
            for (const int sign : {-1, +1}) {
                const auto end = PrintEndBeyondOuterLine(scan, one, along, sign, *paper, ahead);
                const auto otherEnd = PrintEndBeyondOuterLine(scan, other, along, sign, *paper, ahead);
                if (!end || !otherEnd || std::abs(end->end - otherEnd->end) > kEdgeAgreement + kLargestLean)
                    continue;
                const double apart = std::abs(end->middle - otherEnd->middle);
                ZR_LOG("%s(axis:%u): two charts' print ends in one place, %+d, their outer lines %.1f px apart\n",
                       __func__, static_cast<unsigned>(along), sign, apart);
                if (apart > kPatchOffCentre)
                    return true;
            }
        }
    }
    return false;
}

bool DifferInPatchSize(const std::vector<PatchList>& lists, Axis along)
{
    const Axis across = Other(along);
    // Lines of one grid found one by one: a chart of several lines is a chart of its own, whatever its patches' size.
    const auto isOneLine = [along](const PatchList& list) { return Select(along, list.rows_, list.cols_) == 1; };
    for (const PatchList& one : lists) {
        for (const PatchList& other : lists) {
            if (&one == &other || !isOneLine(one) || !isOneLine(other))
                continue;
            const double size = Extent(one.patchSize_, along);
            const double otherSize = Extent(other.patchSize_, along);
            const double breadth = Extent(one.patchSize_, across);
            if (size <= 0 || otherSize <= 0 || breadth <= 0 || size <= otherSize * kLargestSizeRatio ||
                std::abs(breadth - Extent(other.patchSize_, across)) > kSameGridShare * 3 * breadth ||
                std::abs(one.direction_.x * other.direction_.y - one.direction_.y * other.direction_.x) > kMostSkew)
                continue;
            const cv::Point2d row(one.direction_.x, one.direction_.y);
            const cv::Point2d ahead = along == Axis::X ? row : cv::Point2d(-row.y, row.x);
            const cv::Point2d aside(-ahead.y, ahead.x);
            // A patch of the other lies in the line beside one of these, a pitch away, within its reach along it.
            for (const Patch& patch : one.patches_) {
                if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
                    continue;
                const bool beside = std::ranges::any_of(other.patches_, [&](const Patch& next) {
                    if (!next.IsValid() || next.HasFlag(PatchFlag::kDeleted))
                        return false;
                    const cv::Point2d d(next.center.x - patch.center.x, next.center.y - patch.center.y);
                    const double apart = std::abs(d.dot(aside));
                    return apart > breadth / 2 && apart < kMostCellPitch * breadth && std::abs(d.dot(ahead)) < size / 2;
                });
                if (beside) {
                    ZR_LOG("%s(axis:%u): patches of %.1f px beside a chart's of %.1f px, one line apart\n", __func__,
                           static_cast<unsigned>(along), size, otherSize);
                    return true;
                }
            }
        }
    }
    return false;
}

namespace {

/// The size along the axis of the patches of another list that prints the small list's line on: a gapless chart of
/// two or more patches along the axis, or a lone patch, parallel, whose patches are as broad across it and one of
/// which lies in line with one of the small list's; nothing where no list does. Oblong patches of one print tell its
/// size so, and so does a lone patch of the same line, which is one cell of it.
std::optional<double> SizeInLineWith(const PatchList& list, const std::vector<PatchList>& lists, Axis along)
{
    const Axis across = Other(along);
    const double breadth = Extent(list.patchSize_, across);
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    const cv::Point2d aside = along == Axis::X ? cv::Point2d(-row.y, row.x) : row;
    std::optional<double> least;
    for (const PatchList& other : lists) {
        const double otherSize = Extent(other.patchSize_, along);
        const bool lone = other.cols_ == 1 && other.rows_ == 1;
        if (&other == &list || otherSize <= 0 ||
            (!lone && (Select(along, other.cols_, other.rows_) < 2 ||
                       Coord(other.meanInterval_, along) - otherSize > kMostHiddenGap)) ||
            std::abs(Extent(other.patchSize_, across) - breadth) > kSameGridShare * breadth ||
            std::abs(list.direction_.x * other.direction_.y - list.direction_.y * other.direction_.x) > kMostSkew)
            continue;
        const bool inLine = std::ranges::any_of(list.patches_, [&](const Patch& patch) {
            return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) &&
                   std::ranges::any_of(other.patches_, [&](const Patch& next) {
                       const cv::Point2d d(next.center.x - patch.center.x, next.center.y - patch.center.y);
                       return next.IsValid() && !next.HasFlag(PatchFlag::kDeleted) &&
                              std::abs(d.dot(aside)) < kCellReach * breadth;
                   });
        });
        if (inLine)
            least = std::min(least.value_or(otherSize), otherSize);
    }
    return least;
}

/// The measured patches of a list of one or two in a single line across the axis, too few to tell their size from
/// their neighbours'; 0 for any other list.
std::ptrdiff_t FewPatchesInOneLine(const PatchList& list, Axis along)
{
    const auto patches = std::ranges::count_if(
        list.patches_, [](const Patch& patch) { return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted); });
    if (static_cast<std::size_t>(patches) > kMostPatchesToTellSize || Select(along, list.cols_, list.rows_) != 1)
        return 0;
    return patches;
}

} // namespace

bool TakesLikeNeighboursForOne(const std::vector<PatchList>& lists, Axis along)
{
    const Axis across = Other(along);
    for (const PatchList& list : lists) {
        const auto patches = FewPatchesInOneLine(list, along);
        const double size = Extent(list.patchSize_, along);
        const double breadth = Extent(list.patchSize_, across);
        if (patches == 0 || breadth <= 0)
            continue;
        // A patch as long as it is broad may be two oblong ones of a chart that prints its line.
        const double printed = std::min(breadth, SizeInLineWith(list, lists, along).value_or(breadth));
        if (size < kLikeNeighboursRatio * printed)
            continue;
        // Neighbours across with a gap between them show that the print has gaps, which would part two of one grey.
        const double gap = Coord(list.meanInterval_, across) - breadth;
        if (Select(across, list.cols_, list.rows_) > 1 && gap > kMostHiddenGap)
            continue;
        ZR_LOG("%s(axis:%u): %d patches of %.1f by %.1f px, where the print's are %.1f long\n", __func__,
               static_cast<unsigned>(along), static_cast<int>(patches), size, breadth, printed);
        return true;
    }
    return false;
}

bool ShowsTwoGreysInOnePatch(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along)
{
    if (!IsGreyScan(scan))
        return false;
    const Axis across = Other(along);
    for (const PatchList& list : lists) {
        const double size = Extent(list.patchSize_, along);
        const double breadth = Extent(list.patchSize_, across);
        if (FewPatchesInOneLine(list, along) == 0 || size <= 0 || breadth <= 0)
            continue;
        for (const Patch& patch : list.patches_) {
            if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
                continue;
            const cv::Point2d at(patch.center.x, patch.center.y);
            const double middle = Coord(at, along);
            const cv::Range band(cvRound(Coord(at, across) - breadth / 4), cvRound(Coord(at, across) + breadth / 4));
            // The mean grey of the band that starts `from` shares of the length from the middle, to the side `sign`.
            const auto mean = [&](double from, int sign) {
                return BandMean(scan, along, middle + sign * from * size,
                                middle + sign * (from + kHalfBandLength) * size, band);
            };
            const double step = std::abs(mean(kInnerHalfBandFrom, -1) - mean(kInnerHalfBandFrom, +1));
            const double drift = std::max(std::abs(mean(kOuterHalfBandFrom, -1) - mean(kInnerHalfBandFrom, -1)),
                                          std::abs(mean(kOuterHalfBandFrom, +1) - mean(kInnerHalfBandFrom, +1)));
            ZR_LOG("%s(axis:%u): a patch of %.1f by %.1f px, its halves %.2f levels apart, each drifting %.2f\n",
                   __func__, static_cast<unsigned>(along), size, breadth, step, drift);
            if (step >= kLeastHalvesStep && step >= kLeastStepOverDrift * drift)
                return true;
        }
    }
    return false;
}

bool EndsBesideAPrintedHalfCell(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along)
{
    if (!IsGreyScan(scan))
        return false;
    const Axis across = Other(along);
    for (const PatchList& list : lists) {
        const double size = Extent(list.patchSize_, along);
        const double breadth = Extent(list.patchSize_, across);
        const unsigned count = Select(along, list.cols_, list.rows_);
        if (count < 2 || Select(across, list.cols_, list.rows_) != 1 || breadth <= 0 ||
            size < kLikeNeighboursRatio * breadth || Coord(list.meanInterval_, along) - size > kMostHiddenGap)
            continue;
        const auto paper = PaperGrey(scan, list);
        if (!paper)
            continue;
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        const cv::Point2d ahead = along == Axis::X ? row : cv::Point2d(-row.y, row.x);
        // Windows a quarter of the breadth to each side of the line's middle, `from` to `to` breadths beyond its end.
        const auto beyond = [&](const cv::Point2d& end, double outward, double from, double to) {
            const cv::Point2d at = end + outward * (from + to) / 2 * breadth * ahead;
            const double halfAlong = (to - from) / 2 * breadth;
            return along == Axis::X ? WindowAround(scan, at, halfAlong, breadth / 4)
                                    : WindowAround(scan, at, breadth / 4, halfAlong);
        };
        for (const Patch& patch : list.patches_) {
            const unsigned index = Select(along, patch.column, patch.row);
            if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (index != 0 && index + 1 != count))
                continue;
            const double outward = index == 0 ? -1.0 : 1.0;
            const cv::Point2d end = cv::Point2d(patch.center.x, patch.center.y) + outward * size / 2 * ahead;
            // The end of the cell, the print touching it and the paper where that print would end as a square patch.
            const auto own = beyond(end, -outward, kHalfCellFrom, kHalfCellTo);
            const auto next = beyond(end, outward, kHalfCellFrom, kHalfCellTo);
            const auto after = beyond(end, outward, kPaperPastHalfCellFrom, kPaperPastHalfCellTo);
            if (!own || !next || !after || !own->solid || !next->solid ||
                std::abs(next->grey - own->grey) <= kSplitDiff || next->grey >= *paper - kFaintInk ||
                std::abs(after->grey - *paper) > kBareDiff)
                continue;
            ZR_LOG("%s(axis:%u): cells of %.1f by %.1f px end in %d, beside print of %d a breadth long (paper %d)\n",
                   __func__, static_cast<unsigned>(along), size, breadth, own->grey, next->grey, *paper);
            return true;
        }
    }
    return false;
}

bool MayHideAWhitePatch(const std::vector<PatchList>& lists, Axis along)
{
    const Axis across = Other(along);
    for (const PatchList& list : lists) {
        if (Select(along, list.cols_, list.rows_) != 2 || Select(across, list.cols_, list.rows_) != 1 ||
            std::ranges::count_if(list.patches_, [](const Patch& patch) {
                return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted);
            }) != 2)
            continue;
        const double size = Extent(list.patchSize_, along);
        const double gap = Coord(list.meanInterval_, along) - size;
        if (size <= 0 || gap < size)
            continue;
        ZR_LOG("%s(axis:%u): two patches of %.1f px, %.1f px apart, and no other line to give the pitch\n", __func__,
               static_cast<unsigned>(along), size, gap);
        return true;
    }
    return false;
}

namespace {

/// A list of one measured patch.
const Patch* LonePatchOf(const PatchList& list)
{
    if (list.rows_ != 1 || list.cols_ != 1 || list.patches_.size() != 1)
        return nullptr;
    const Patch& patch = list.patches_.front();
    return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) ? &patch : nullptr;
}

/// How many patch sizes `offset` spans, signed, none too, where it spans a whole number of them to within
/// kOffTakenPitch each (one for none), and to within kContinuedShare of a patch in all: many patches apart, a pixel or
/// two each would let any offset pass. Nothing otherwise.
std::optional<long> WholeCellsIn(double offset, double size)
{
    const long whole = std::lround(offset / size);
    const double off = std::abs(offset - static_cast<double>(whole) * size);
    if (off > std::min(kOffTakenPitch * static_cast<double>(std::max(1L, std::abs(whole))), kContinuedShare * size))
        return std::nullopt;
    return whole;
}

/// How many patch sizes, one or more, `offset` spans either way, as WholeCellsIn takes them. Nothing otherwise.
std::optional<long> WholePatchesIn(double offset, double size)
{
    const auto whole = WholeCellsIn(std::abs(offset), size);
    return whole && *whole >= 1 ? whole : std::nullopt;
}

/// The size along the axis at which two lone patches are printed, where both show both edges within the search of the
/// grid's `size` and agree on one width; nothing otherwise.
std::optional<double> LonePatchesPrintedSize(const cv::Mat& scan, const Patch& first, const Patch& second, Axis along,
                                             double size, double breadth)
{
    std::vector<double> widths;
    for (const Patch* patch : {&first, &second}) {
        const auto edges = PrintedEdgesOf(scan, *patch, along, size, breadth);
        if (edges && std::abs(edges->high - edges->low - size) <= kPrintedSizeSearch)
            widths.push_back(edges->high - edges->low);
    }
    return OneWidth(widths);
}

/// True when the lone patches of `one` and `other`, of one size, are two cells of one grid without gaps, one cell
/// apart along an axis and one or more along the other, with the paper's grey in every other cell of the box of cells
/// they span.
bool AreCellsOfOneGaplessGrid(const cv::Mat& scan, const PatchList& one, const PatchList& other)
{
    const Patch* first = LonePatchOf(one);
    const Patch* second = LonePatchOf(other);
    if (!first || !second || !Agree(one.patchSize_.width, other.patchSize_.width) ||
        !Agree(one.patchSize_.height, other.patchSize_.height))
        return false;
    const cv::Point2d row(one.direction_.x, one.direction_.y);
    const cv::Point2d column(-row.y, row.x);
    const cv::Point2d from(first->center.x, first->center.y);
    const cv::Point2d offset = cv::Point2d(second->center.x, second->center.y) - from;
    cv::Size2d size((one.patchSize_.width + other.patchSize_.width) / 2.0,
                    (one.patchSize_.height + other.patchSize_.height) / 2.0);
    // A lone patch's list takes its size from the corners of its cell, to a pixel or two, which adds up over many rows;
    // where both patches show their edges, the print gives it nearer.
    const Axis rowAxis = std::abs(row.x) >= std::abs(row.y) ? Axis::X : Axis::Y;
    if (const auto width = LonePatchesPrintedSize(scan, *first, *second, rowAxis, size.width, size.height))
        size.width = *width;
    if (const auto height = LonePatchesPrintedSize(scan, *first, *second, Other(rowAxis), size.height, size.width))
        size.height = *height;
    const auto columns = WholePatchesIn(offset.dot(row), size.width);
    const auto rows = WholePatchesIn(offset.dot(column), size.height);
    // Sides that face each other across one axis run in one line: no gap parts the print's lines.
    if (!columns || !rows || std::min(*columns, *rows) != 1)
        return false;
    const auto paper = PaperGrey(scan, one);
    if (!paper)
        return false;
    const cv::Point2d stepRight = row * (offset.dot(row) < 0 ? -size.width : size.width);
    const cv::Point2d stepDown = column * (offset.dot(column) < 0 ? -size.height : size.height);
    for (long down = 0; down <= *rows; ++down) {
        for (long right = 0; right <= *columns; ++right) {
            if ((down == 0 && right == 0) || (down == *rows && right == *columns))
                continue;
            const cv::Point2d at = from + stepRight * static_cast<double>(right) + stepDown * static_cast<double>(down);
            const auto window = WindowAround(scan, at, size.width / 4, size.height / 4);
            if (!window || !window->solid || std::abs(window->grey - *paper) > kBareDiff)
                return false;
        }
    }
    ZR_LOG("%s: two lone patches of %.1fx%.1f px, %ld columns and %ld rows apart without gaps, the paper's grey %d "
           "between\n",
           __func__, size.width, size.height, *columns, *rows, *paper);
    return true;
}

} // namespace

bool AreLonePatchesOfOneGaplessGrid(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    if (!IsGreyScan(scan))
        return false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t j = i + 1; j < lists.size(); ++j) {
            if (AreCellsOfOneGaplessGrid(scan, lists[i], lists[j]))
                return true;
        }
    }
    return false;
}

namespace {

/// The first and the last of a part's lines along an axis, counted on another part's lattice.
struct LineSpan {
    long first = 0;
    long last = 0;
};

/// A list laid on a lattice without gaps: the middle of its cell (0, 0), and its spans of columns and rows there.
struct GaplessPart {
    cv::Point2d origin;
    std::array<LineSpan, 2> spans{};
};

/// A part's pitch exceeds its patch size by up to this share of the patch where it lays no gap, if by more than
/// kNoGap: sizes taken from edges scatter the more, the larger the patch (a block whose printed patches meet only at a
/// corner read 140 px patches at a pitch of 141.75 px).
constexpr double kNoGapShare = 0.015;

/// The list as a part of a lattice without gaps, where it lays none between its cells either way (a single line lays
/// none across itself) and measures a patch; nothing otherwise.
std::optional<GaplessPart> GaplessPartOf(const PatchList& list)
{
    if (list.patchSize_.width <= 0 || list.patchSize_.height <= 0 || list.cols_ < 1 || list.rows_ < 1)
        return std::nullopt;
    std::array<double, 2> pitch{};
    for (const Axis axis : kAxes) {
        const bool isLine = Select(axis, list.cols_, list.rows_) == 1;
        const double size = Extent(list.patchSize_, axis);
        pitch[static_cast<std::size_t>(axis)] = isLine ? size : Coord(list.meanInterval_, axis);
        if (!isLine && pitch[static_cast<std::size_t>(axis)] - size > std::max(kNoGap, kNoGapShare * size))
            return std::nullopt;
    }
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    const cv::Point2d column(-row.y, row.x);
    cv::Point2d sum(0, 0);
    int measured = 0;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
            continue;
        sum += cv::Point2d(patch.center.x, patch.center.y) - row * (patch.column * pitch[0]) -
               column * (patch.row * pitch[1]);
        ++measured;
    }
    if (measured == 0)
        return std::nullopt;
    return GaplessPart{
        sum / measured,
        {LineSpan{0, static_cast<long>(list.cols_) - 1}, LineSpan{0, static_cast<long>(list.rows_) - 1}}};
}

/// True when every cell of a gapless lattice of `list`'s patch size and directions, its cell (0, 0) at `origin`, on the
/// lines `lines` along `apart` and the places `places` across them, shows the paper's grey: nothing is printed there.
bool AreCellsOfPaper(const cv::Mat& scan, const PatchList& list, const cv::Point2d& origin, Axis apart, LineSpan lines,
                     LineSpan places, int paper)
{
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    const cv::Point2d column(-row.y, row.x);
    for (long line = lines.first; line <= lines.last; ++line) {
        for (long place = places.first; place <= places.last; ++place) {
            const long x = apart == Axis::X ? line : place;
            const long y = apart == Axis::X ? place : line;
            const cv::Point2d at = origin + row * (static_cast<double>(x) * list.patchSize_.width) +
                                   column * (static_cast<double>(y) * list.patchSize_.height);
            const auto window = WindowAround(scan, at, list.patchSize_.width / 4, list.patchSize_.height / 4);
            if (!window || !window->solid || std::abs(window->grey - paper) > kBareDiff)
                return false;
        }
    }
    return true;
}

/// True when two spans of lines overlap or touch, but share neither first line, nor last, nor middle: as no layout of
/// two charts printed apart lines them up, since it lines up their sides or their middles.
bool StandOutOfLayout(LineSpan one, LineSpan other)
{
    const bool meet = other.first <= one.last + 1 && one.first <= other.last + 1;
    return meet && one.first != other.first && one.last != other.last &&
           one.first + one.last != other.first + other.last;
}

/// True when the lists `one` and `other`, without gaps and of one patch size, are parts of one lattice, whole lines of
/// the paper's grey apart along an axis, and across it stand out of any layout of two charts (StandOutOfLayout).
bool ArePartsOfOneGaplessLattice(const cv::Mat& scan, const PatchList& one, const PatchList& other)
{
    if (!Agree(one.patchSize_.width, other.patchSize_.width) || !Agree(one.patchSize_.height, other.patchSize_.height))
        return false;
    const auto first = GaplessPartOf(one);
    const auto second = GaplessPartOf(other);
    const auto paper = PaperGrey(scan, one);
    if (!first || !second || !paper)
        return false;
    const cv::Point2d row(one.direction_.x, one.direction_.y);
    const cv::Point2d column(-row.y, row.x);
    const cv::Point2d offset = second->origin - first->origin;
    const auto columns = WholeCellsIn(offset.dot(row), one.patchSize_.width);
    const auto rows = WholeCellsIn(offset.dot(column), one.patchSize_.height);
    if (!columns || !rows)
        return false;
    std::array<LineSpan, 2> spans = second->spans;
    spans[0] = {spans[0].first + *columns, spans[0].last + *columns};
    spans[1] = {spans[1].first + *rows, spans[1].last + *rows};
    for (const Axis apart : kAxes) {
        const Axis across = Other(apart);
        const LineSpan& own = first->spans[static_cast<std::size_t>(apart)];
        const LineSpan& its = spans[static_cast<std::size_t>(apart)];
        const bool isAfter = its.first > own.last + 1;
        // Across, the facing sides of the two parts' lines run in one line, to within 0.3 mm a patch as two lone
        // patches do (AreCellsOfOneGaplessGrid): a gap that parts two charts printed apart lies between them.
        const double acrossOffset = across == Axis::X ? offset.dot(row) : offset.dot(column);
        const double acrossSize = (Extent(one.patchSize_, across) + Extent(other.patchSize_, across)) / 2;
        const long acrossCells = across == Axis::X ? *columns : *rows;
        const double acrossOff = std::abs(acrossOffset - static_cast<double>(acrossCells) * acrossSize);
        if ((!isAfter && own.first <= its.last + 1) ||
            acrossOff > std::min(kOffTakenPitch * static_cast<double>(std::max(1L, std::abs(acrossCells))),
                                 kContinuedShare * acrossSize) ||
            !StandOutOfLayout(first->spans[static_cast<std::size_t>(across)], spans[static_cast<std::size_t>(across)]))
            continue;
        // Every cell between the two, across both of them, has the paper's grey: nothing else is printed there.
        const LineSpan between =
            isAfter ? LineSpan{own.last + 1, its.first - 1} : LineSpan{its.last + 1, own.first - 1};
        const LineSpan wide{std::min(first->spans[static_cast<std::size_t>(across)].first,
                                     spans[static_cast<std::size_t>(across)].first),
                            std::max(first->spans[static_cast<std::size_t>(across)].last,
                                     spans[static_cast<std::size_t>(across)].last)};
        if (!AreCellsOfPaper(scan, one, first->origin, apart, between, wide, *paper))
            continue;
        ZR_LOG("%s(axis:%u): parts of %ldx%ld and %ldx%ld cells of %.1fx%.1f px, %ld lines of the paper's grey %d "
               "apart, out of line across, %.1f px off its lattice\n",
               __func__, static_cast<unsigned>(apart), first->spans[0].last + 1, first->spans[1].last + 1,
               spans[0].last - spans[0].first + 1, spans[1].last - spans[1].first + 1, one.patchSize_.width,
               one.patchSize_.height, between.last - between.first + 1, *paper, acrossOff);
        return true;
    }
    return false;
}

} // namespace

bool ArePartsOfOneGaplessLattice(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    if (!IsGreyScan(scan))
        return false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t j = 0; j < lists.size(); ++j) {
            if (i != j && ArePartsOfOneGaplessLattice(scan, lists[i], lists[j]))
                return true;
        }
    }
    return false;
}

namespace {

/// A sheet of several lists, read for cells that its grids leave out: every cell of every grid, the measured ones with
/// their lists, and the paper round all the charts.
struct SheetOfGrids {
    SheetOfGrids(const cv::Mat& scanned, const std::vector<PatchList>& charts)
        : scan(scanned), lists(charts), paper(scanned, charts)
    {
        for (std::size_t index = 0; index < lists.size(); ++index) {
            for (const Patch& patch : lists[index].patches_) {
                if (!patch.IsValid())
                    continue;
                cells.emplace_back(patch.center.x, patch.center.y);
                if (!patch.HasFlag(PatchFlag::kDeleted))
                    measured.push_back({cells.back(), index});
            }
        }
    }

    const cv::Mat& scan;
    const std::vector<PatchList>& lists;
    std::vector<MeasuredCentre> measured;
    std::vector<cv::Point2d> cells; ///< Every cell of every grid, measured or not.
    PaperRoundAll paper;
};

/// True when one of `points`, at the place that `position` gives it, lies within `reach` of `at`.
template <typename Points, typename Position = std::identity>
bool AnyNear(const Points& points, cv::Point2d at, double reach, Position position = {})
{
    return std::ranges::any_of(
        points,
        [&](const cv::Point2d& point) {
            const cv::Point2d d = point - at;
            return d.dot(d) <= reach * reach;
        },
        position);
}

/// The nearest measured patch from `from` in the direction `ahead`, farther than `least`, no farther than `reach` from
/// that line along `aside`.
const MeasuredCentre* NextAlong(const std::vector<MeasuredCentre>& measured, const cv::Point2d& from, cv::Point2d ahead,
                                cv::Point2d aside, double least, double reach)
{
    const MeasuredCentre* nearest = nullptr;
    double distance = 0;
    for (const MeasuredCentre& other : measured) {
        const cv::Point2d d = other.at - from;
        const double forward = d.dot(ahead);
        if (forward > least && std::abs(d.dot(aside)) <= reach && (!nearest || forward < distance)) {
            nearest = &other;
            distance = forward;
        }
    }
    return nearest;
}

/// True when the middle of a cell of `list` at `at` shows the paper round all the charts.
bool IsPaperCell(SheetOfGrids& sheet, const PatchList& list, cv::Point2d at)
{
    return sheet.paper.Shows(MiddleAt(sheet.scan, list, at));
}

/// A list of one patch: a separate patch that is a chart of its own.
bool IsSeparatePatch(const PatchList& list)
{
    return list.patches_.size() == 1;
}

/// Separate patches, rows or columns that are charts of their own, or their pieces.
bool IsFoundLineByLine(const PatchList& list)
{
    return list.rows_ == 1 || list.cols_ == 1;
}

/// The patches of lists `one` and `other` are of one size, as those of one print are.
bool AreOfOneSize(const PatchList& one, const PatchList& other)
{
    const cv::Size2f a = one.patchSize_;
    const cv::Size2f b = other.patchSize_;
    return std::abs(a.width - b.width) <= kLatticeSizeShare * std::max(a.width, b.width) &&
           std::abs(a.height - b.height) <= kLatticeSizeShare * std::max(a.height, b.height);
}

/// A row or column of more than one patch, beside a block of patches of its size: a grid read as a block and a shorter
/// piece of one of its outer lines, whose line beside, in the block, shows where the line would begin.
bool IsPieceOfBlock(const PatchList& piece, const PatchList& block)
{
    return IsFoundLineByLine(piece) && !IsSeparatePatch(piece) && AreOfOneSize(piece, block);
}

/// The step from `from` to `to` is not `pitch`, or there is no `to` and the step is taken as it.
bool StepDiffers(const MeasuredCentre* from, const MeasuredCentre* to, double pitch)
{
    const double length = to ? cv::norm(to->at - from->at) : pitch;
    return std::abs(length - pitch) > kSameGridShare * std::max(length, pitch);
}

/// The line through `beside` and `besideNext` neighbours the one of `first`: lines of one grid lie within
/// kMostCellPitch patch sides of each other. Lines found one by one, separate patches or rows that are charts of their
/// own, may stand further apart than their patches' size, their gaps as wide as they like; among them the lattice that
/// they show bounds it, as neither of its steps, across the lines and along them, is more than kMostLatticeRatio times
/// the other.
bool AreNeighbourLines(const std::vector<PatchList>& lists, const MeasuredCentre& first, const MeasuredCentre& beside,
                       const MeasuredCentre& besideNext, double size, double breadth)
{
    const double apart = cv::norm(beside.at - first.at);
    const double step = cv::norm(besideNext.at - beside.at);
    if (apart <= kMostCellPitch * breadth && step <= kMostCellPitch * size)
        return true;
    if (!IsFoundLineByLine(lists[first.list]) || !IsFoundLineByLine(lists[beside.list]) ||
        !IsFoundLineByLine(lists[besideNext.list]))
        return false;
    if (apart <= kMostCellPitch * step && step <= kMostCellPitch * apart)
        return true;
    // Further apart, only lines of patches of one size, as of one print: the patches of a strip, each a line across it,
    // and separate ones of twice their size beside it show such a lattice too.
    return apart <= kMostLatticeRatio * step && step <= kMostLatticeRatio * apart &&
           AreOfOneSize(lists[first.list], lists[beside.list]) &&
           AreOfOneSize(lists[first.list], lists[besideNext.list]);
}

/// Adds to `fills` the cells that a short line of separate patches lacks, from the one past `first` on, up to the end
/// of the line of separate patches beside it, `shift` away, as a chart read whole fills its own. A line beside it that
/// runs on into other charts, or cells on the way that hold print, leave the line as it is.
void FillShortLine(SheetOfGrids& sheet, std::vector<ShortLineCell>& fills, const MeasuredCentre& first,
                   cv::Point2d step, cv::Point2d shift)
{
    const PatchList& list = sheet.lists[first.list];
    const double reach = kCellReach * std::min(list.patchSize_.width, list.patchSize_.height);
    // Each cell is laid across from its patch of the line beside, and the next one is looked for a step beyond that
    // patch: one step carried on over many cells would add up its pixel of error at each.
    cv::Point2d besideAt = first.at + shift;
    std::vector<cv::Point2d> lacking;
    for (int cell = 1; cell <= kMostFilledCells; ++cell) {
        const cv::Point2d ahead = besideAt + step;
        const auto next = std::ranges::find_if(
            sheet.measured, [&](const MeasuredCentre& centre) { return cv::norm(centre.at - ahead) <= reach; });
        if (next == sheet.measured.end())
            break;
        besideAt = next->at;
        const cv::Point2d at = besideAt - shift;
        if (!IsSeparatePatch(sheet.lists[next->list]) || AnyNear(sheet.cells, at, reach) ||
            !IsPaperCell(sheet, list, at))
            return;
        lacking.push_back(at);
    }
    if (lacking.size() == static_cast<std::size_t>(kMostFilledCells))
        return;
    for (const cv::Point2d& at : lacking) {
        if (std::ranges::none_of(fills, [&](const ShortLineCell& fill) { return cv::norm(fill.at - at) <= reach; }))
            fills.push_back({at, first.list});
    }
}

/// The end of a line at the measured patch `first`: the line runs along `along`, on past `first` towards `ahead`, a
/// unit vector, before its start where `fromStart`; `aside` points across it. `size` and `breadth` are its patches'
/// sides along and across it, and a point within `reach` of a cell stands for it.
struct LineEnd {
    const MeasuredCentre& first;
    Axis along;
    bool fromStart;
    cv::Point2d ahead;
    cv::Point2d aside;
    double size;
    double breadth;
    double reach;
};

/// Whether the cell at `at`, past the end of the line, holds its label: in its corner, or in the gap, `gap` px wide,
/// beyond its side `away` from the line beside, where no line lies on that side to print there. A caption under the
/// chart runs on from that gap into the gaps either side of the cell along the line; a label stays within its cell.
/// Labels stand beside every patch alike, so the patch at `back`, one line back in the cell's column, shows one in its
/// gap too; a chart's captions, one under each column, stand only beyond it.
bool HoldsLabel(const SheetOfGrids& sheet, const LineEnd& end, cv::Point2d at, cv::Point2d back, cv::Point2d away,
                double gap, int paperGrey)
{
    const PatchList& list = sheet.lists[end.first.list];
    // A patch of another chart within the cell's box is print of its own, no label.
    const double clear = kClearOfLabelledCell * std::min(list.patchSize_.width, list.patchSize_.height);
    if (std::ranges::any_of(sheet.measured,
                            [&](const MeasuredCentre& other) { return cv::norm(other.at - at) < clear; }))
        return false;
    if (InkIn(sheet.scan, CellBox(list, at), paperGrey) >= kFewestLabelPixels)
        return true;
    const Axis along = end.along;
    if (NextAlong(sheet.measured, end.first.at, away, end.ahead, end.breadth / 2, end.reach))
        return false;
    const int outward = Coord(away, Other(along)) > 0 ? 1 : -1;
    const double beyond = std::clamp(gap / 2, 0.0, kMostLabelDistance);
    if (InkIn(sheet.scan, GapBand(list, at, along, outward, -kCellBoxMargin, beyond, 0), paperGrey) <
        kFewestLabelPixels)
        return false;
    // Past the blur of the neighbours' edges, the band runs on into the gaps either side of the cell.
    const int inBand = InkIn(sheet.scan, GapBand(list, at, along, outward, kCellBoxMargin, beyond, 0), paperGrey);
    const int wider =
        InkIn(sheet.scan, GapBand(list, at, along, outward, kCellBoxMargin, beyond, 2 * kCellBoxMargin), paperGrey);
    if (wider - inBand >= kFewestLabelPixels)
        return false;
    return InkIn(sheet.scan, GapBand(list, back, along, outward, kCellBoxMargin, beyond, 0), paperGrey) >=
           kFewestLabelPixels;
}

/// Separate patches, or a row (column) that is a chart of its own, which lies across a line along `along`.
bool IsLineAcross(const PatchList& list, Axis along)
{
    return IsSeparatePatch(list) || (along == Axis::X ? list.cols_ : list.rows_) == 1;
}

/// Between separate patches of one print, or rows (columns) that are charts of their own, along a column (row), the
/// line's own pitch, the step back to the patch of its print before the line end's patch, counts whole cells to `next`:
/// the cells on the way are missed, whatever they show, where the line beside, `shift` away at the step `step`, lacks
/// them too (a whole line of paper-white patches across the grid, which leaves the line beside at twice the pitch) or
/// holds every one of them (more cells than lie between two patches found one by one).
bool SkipsCells(const SheetOfGrids& sheet, const LineEnd& end, const MeasuredCentre* next, cv::Point2d step,
                cv::Point2d shift)
{
    const MeasuredCentre& first = end.first;
    const std::vector<PatchList>& lists = sheet.lists;
    const double reach = end.reach;
    const MeasuredCentre* back = NextAlong(sheet.measured, first.at, -end.ahead, end.aside, end.size / 2, reach);
    const auto ownPrint = [&](const MeasuredCentre* centre) {
        return centre && centre->list != first.list && IsLineAcross(lists[centre->list], end.along) &&
               AreOfOneSize(lists[first.list], lists[centre->list]);
    };
    if (!IsLineAcross(lists[first.list], end.along) || !ownPrint(back) || !ownPrint(next))
        return false;
    const cv::Point2d pitch = first.at - back->at;
    const double length = cv::norm(pitch);
    const double forward = (next->at - first.at).dot(end.ahead);
    const long steps = std::lround(forward / length);
    const long besideCells = std::lround(cv::norm(step) / length);
    if (steps < 2 || steps > kMostFilledCells || besideCells < 1 ||
        std::abs(forward - static_cast<double>(steps) * length) > kSameGridShare * length ||
        std::abs(cv::norm(step) - static_cast<double>(besideCells) * length) > kSameGridShare * length)
        return false;
    int besides = 0;
    for (long cell = 1; cell < steps; ++cell) {
        const cv::Point2d at = first.at + pitch * static_cast<double>(cell);
        if (AnyNear(sheet.cells, at, reach))
            return false;
        besides += AnyNear(sheet.measured, at + shift, reach, &MeasuredCentre::at) ? 1 : 0;
    }
    const bool lineMissed = besides == 0 && besideCells == steps && steps <= kMostBrokenLines + 1;
    if (!lineMissed && besides != steps - 1)
        return false;
    ZR_LOG("LeavesOutPaperCell: %ld cell(s) from (%.1f, %.1f) at its line's pitch of %.1f px before the next "
           "patch of its print, %d of them beside a patch\n",
           steps - 1, first.at.x, first.at.y, length, besides);
    return true;
}

/// Cells of the paper's grey just past the end of a line whose neighbour goes on. Only the last line of a print may be
/// short, so they all lie in one line. A print turned about reads from the other end, so among separate patches, and
/// rows or columns that are charts of their own, the cells before the start of a line count as well; a chart beside
/// another may begin after it, but a grid read as a block and a shorter piece of an outer line shows the piece's start
/// in the block's line beside it. Only separate patches are filled up: before the start of a row or column that is a
/// chart of its own, white patches would go unmeasured, and such cells refuse the sheet.
struct CellsPastEnds {
    std::vector<cv::Point2d> cells;
    bool unfilledStart = false;
    /// Cells past the end of a line, whose middles are the paper's grey, that hold print of their own: paper-white
    /// patches with their labels. One that no fill takes would go unmeasured, and refuses the sheet; a cell that print
    /// does not tell from bare paper passes, as the same grid with that cell left empty scans the same.
    std::vector<cv::Point2d> labelled;
};

/// The line beside the one of a line end, towards `across`: its patch `beside`, `shift` from the end's patch, and the
/// next one along it, `next`, a `step` on.
struct LineBeside {
    const MeasuredCentre& beside;
    const MeasuredCentre& next;
    cv::Point2d across;
    cv::Point2d shift;
    cv::Point2d step;
};

/// Rows or columns that are charts of their own are one print where they lie on one lattice: a line beside at another
/// pitch than the next line across, on either side, or a step along it other than the steps before and after, is
/// another chart's, which may begin elsewhere.
bool LieOnOneLattice(const std::vector<MeasuredCentre>& measured, const LineEnd& end, const LineBeside& line)
{
    const auto& [first, along, fromStart, ahead, aside, size, breadth, reach] = end;
    const auto& [beside, besideNext, across, shift, step] = line;
    const double apart = cv::norm(beside.at - first.at);
    const double pitch = cv::norm(besideNext.at - beside.at);
    return !(StepDiffers(&first, NextAlong(measured, first.at, -across, ahead, breadth / 2, reach), apart) ||
             StepDiffers(&beside, NextAlong(measured, beside.at, across, ahead, breadth / 2, reach), apart) ||
             StepDiffers(&beside, NextAlong(measured, beside.at, -ahead, aside, size / 2, reach), pitch) ||
             StepDiffers(&besideNext, NextAlong(measured, besideNext.at, ahead, aside, size / 2, reach), pitch));
}

/// Notes in `pastEnds` the cell of the paper's grey at `at`, a step past the end of the line, with its label unless
/// `fillsAsked`, and adds to `filling` the cells that fill up the line where it is a short line of separate patches.
void NoteCellPastEnd(SheetOfGrids& sheet, const LineEnd& end, const LineBeside& line, cv::Point2d at, bool fillsAsked,
                     CellsPastEnds& pastEnds, std::vector<ShortLineCell>& filling)
{
    const auto& [first, along, fromStart, ahead, aside, size, breadth, reach] = end;
    const auto& [beside, besideNext, across, shift, step] = line;
    const std::vector<PatchList>& lists = sheet.lists;
    const PatchList& list = lists[first.list];
    pastEnds.cells.push_back(at);
    pastEnds.unfilledStart = pastEnds.unfilledStart || (fromStart && !IsSeparatePatch(list));
    const std::optional<int> paperGrey = sheet.paper.Grey();
    if (!fillsAsked && !fromStart && paperGrey &&
        HoldsLabel(sheet, end, at, besideNext.at, -across, cv::norm(shift) - breadth, *paperGrey))
        pastEnds.labelled.push_back(at);
    // Cells are filled only from a line of this one's print: patches of its size at its own step, where it shows one.
    // Another chart's last line a few millimetres aside may run on at its own pitch, and cells laid at that pitch would
    // land on paper beyond this line.
    if (IsSeparatePatch(list) && AreOfOneSize(list, lists[beside.list]) && AreOfOneSize(list, lists[besideNext.list])) {
        // The line's own step is the one back to a separate patch of its size. Print behind it of another size, as a
        // larger chart in line a few millimetres on, is another chart's, and a line of one patch shows no step of its
        // own.
        const MeasuredCentre* back = NextAlong(sheet.measured, first.at, -ahead, aside, size / 2, reach);
        const bool ownBack = back && IsSeparatePatch(lists[back->list]) && AreOfOneSize(list, lists[back->list]);
        if (!StepDiffers(&first, ownBack ? back : nullptr, cv::norm(step)))
            FillShortLine(sheet, filling, first, step, shift);
    }
}

/// True when the line of `end`, whose next patch along it is `next`, leaves out a cell that the line beside it, towards
/// `across`, shows: between two of its own patches, or whole cells at its pitch. A cell of the paper's grey just past
/// its end goes to `pastEnds`, its label looked for unless `fillsAsked`, and the cells that fill up a short line of
/// separate patches to `filling`.
bool LeavesOutCellBeside(SheetOfGrids& sheet, const LineEnd& end, const MeasuredCentre* next, cv::Point2d across,
                         bool fillsAsked, CellsPastEnds& pastEnds, std::vector<ShortLineCell>& filling)
{
    const auto& [first, along, fromStart, ahead, aside, size, breadth, reach] = end;
    const std::vector<PatchList>& lists = sheet.lists;
    const std::vector<MeasuredCentre>& measured = sheet.measured;
    const PatchList& list = lists[first.list];
    // The neighbouring line, a pitch away, shows the grid's step along this one.
    const MeasuredCentre* beside = NextAlong(measured, first.at, across, ahead, breadth / 2, reach);
    if (!beside || (fromStart && !IsFoundLineByLine(lists[beside->list]) && !IsPieceOfBlock(list, lists[beside->list])))
        return false;
    const MeasuredCentre* besideNext = NextAlong(measured, beside->at, ahead, aside, size / 2, reach);
    if (!besideNext || !AreNeighbourLines(lists, first, *beside, *besideNext, size, breadth))
        return false;
    const LineBeside line{*beside, *besideNext, across, beside->at - first.at, besideNext->at - beside->at};
    const cv::Point2d& shift = line.shift;
    const cv::Point2d& step = line.step;
    // Lines whose own pitch shows a whole line skipped are one print, read from either end.
    if (SkipsCells(sheet, end, next, step, shift))
        return true;
    if (fromStart && !IsSeparatePatch(list) && !LieOnOneLattice(measured, end, line))
        return false;
    // The line runs on where its next patch lies within the cells that it may lack between two of its own; print
    // further along it is another chart's in line with it, as a larger chart's row a few millimetres beyond the last
    // of many separate patches, and the line ends before that.
    const bool runsOn = next && (next->at - first.at).dot(ahead) <= (kMostBrokenLines + 1) * cv::norm(step) + reach;
    int empty = 0;
    while (empty <= kMostBrokenLines && !AnyNear(sheet.cells, first.at + step * (empty + 1), reach))
        ++empty;
    if (empty == 0)
        return false;
    const auto besidePatch = [&](int cell) {
        return AnyNear(measured, first.at + step * cell + shift, reach, &MeasuredCentre::at);
    };
    if (!besidePatch(1))
        return false;
    // Between two patches of one line, a cell without a patch is one missed, whatever it shows.
    const bool enclosed = empty <= kMostBrokenLines && runsOn &&
                          cv::norm(next->at - (first.at + step * (empty + 1))) <= reach &&
                          (empty < 2 || besidePatch(2));
    if (enclosed) {
        ZR_LOG("LeavesOutPaperCell(axis:%u): %d cell(s) of the paper's grey from (%.1f, %.1f) between two patches of "
               "one grid\n",
               static_cast<unsigned>(along), empty, first.at.x, first.at.y);
        return true;
    }
    if (!runsOn && IsPaperCell(sheet, list, first.at + step))
        NoteCellPastEnd(sheet, end, line, first.at + step, fillsAsked, pastEnds, filling);
    return false;
}

/// True when the cells of the paper's grey past the ends of lines refuse the sheet: they lie past the ends of more than
/// one line, or one of them holds print of its own that no fill in `filling` takes, or they lie before the start of a
/// row or column that is a chart of its own. `firstRow` is the direction of the rows where the first of them was found.
bool RefusesCellsPastEnds(const SheetOfGrids& sheet, const CellsPastEnds& pastEnds,
                          const std::vector<ShortLineCell>& filling, cv::Point2d firstRow)
{
    if (LieAtOneEndOfOneLine(pastEnds.cells, firstRow, sheet.measured, sheet.paper.CellReach())) {
        const auto unfilled = std::ranges::find_if(pastEnds.labelled, [&](const cv::Point2d& at) {
            return std::ranges::none_of(
                filling, [&](const ShortLineCell& cell) { return cv::norm(cell.at - at) <= sheet.paper.CellReach(); });
        });
        if (unfilled != pastEnds.labelled.end()) {
            ZR_LOG("LeavesOutPaperCell: a cell of the paper's grey past the end of a line holds print of its own at "
                   "(%.1f, %.1f)\n",
                   unfilled->x, unfilled->y);
            return true;
        }
        if (!pastEnds.unfilledStart)
            return false;
        ZR_LOG("LeavesOutPaperCell: cells of the paper's grey before the start of a row or column that is a chart of "
               "its own, first at (%.1f, %.1f)\n",
               pastEnds.cells.front().x, pastEnds.cells.front().y);
        return true;
    }
    ZR_LOG("LeavesOutPaperCell: cells of the paper's grey past the ends of more than one line, first at (%.1f, %.1f)\n",
           pastEnds.cells.front().x, pastEnds.cells.front().y);
    return true;
}

/// `LeavesOutPaperCell`; where it passes the sheet, `fills` (when given) takes the cells that fill up its short line of
/// separate patches.
bool LeavesOutPaperCell(const cv::Mat& scan, const std::vector<PatchList>& lists, std::vector<ShortLineCell>* fills)
{
    // One chart fills its grid.
    if (!IsGreyScan(scan) || lists.size() < 2)
        return false;
    SheetOfGrids sheet(scan, lists);
    CellsPastEnds pastEnds;
    // The cells that fill up a short line of separate patches; where none are asked for, those that would.
    std::vector<ShortLineCell> wouldFill;
    std::vector<ShortLineCell>& filling = fills ? *fills : wouldFill;
    cv::Point2d firstRow;
    for (const MeasuredCentre& first : sheet.measured) {
        const PatchList& list = lists[first.list];
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        const cv::Point2d column(-row.y, row.x);
        const double reach = kCellReach * std::min(list.patchSize_.width, list.patchSize_.height);
        if (reach <= 0)
            continue;
        if (pastEnds.cells.empty())
            firstRow = row;
        for (const auto& [along, fromStart] : kLineEnds) {
            if (fromStart && !IsFoundLineByLine(list))
                continue;
            const LineEnd end{first,
                              along,
                              fromStart,
                              (along == Axis::X ? row : column) * (fromStart ? -1.0 : 1.0),
                              along == Axis::X ? column : row,
                              Extent(list.patchSize_, along),
                              Extent(list.patchSize_, Other(along)),
                              reach};
            const MeasuredCentre* next = NextAlong(sheet.measured, first.at, end.ahead, end.aside, end.size / 2, reach);
            for (const cv::Point2d across : {end.aside, -end.aside}) {
                if (LeavesOutCellBeside(sheet, end, next, across, fills != nullptr, pastEnds, filling))
                    return true;
            }
        }
    }
    return RefusesCellsPastEnds(sheet, pastEnds, filling, firstRow);
}

} // namespace

bool LeavesOutPaperCell(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    return LeavesOutPaperCell(scan, lists, nullptr);
}

std::vector<ShortLineCell> CellsFillingShortLine(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    std::vector<ShortLineCell> fills;
    if (LeavesOutPaperCell(scan, lists, &fills))
        fills.clear();
    return fills;
}

bool ReachesPastTheOtherLines(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    // One chart fills its grid.
    if (!IsGreyScan(scan) || lists.size() < 2)
        return false;
    std::vector<SheetCell> cells = CellsOf(lists);
    PaperRoundAll paper(scan, lists);
    for (const PatchList& list : lists) {
        if (kCellReach * std::min(list.patchSize_.width, list.patchSize_.height) <= 0)
            continue;
        for (const Axis along : kAxes) {
            LinesAmongCells lines(scan, list, along, cells, paper);
            // A line of its own: the lines beside it are other lists.
            const bool isOneLine = (along == Axis::X ? list.rows_ : list.cols_) == 1;
            const auto ends = LineEnds(list, along);
            for (const Patch& patch : list.patches_) {
                const unsigned index = along == Axis::X ? patch.column : patch.row;
                const auto end = ends.find(along == Axis::X ? patch.row : patch.column);
                const bool isEnd = end != ends.end() && (index == end->second.first || index == end->second.second);
                if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (!isOneLine && !isEnd))
                    continue;
                const cv::Point2d at(patch.center.x, patch.center.y);
                if (isOneLine && lines.ShareABareLevel(at, isEnd))
                    return true;
                if (isEnd && (lines.ReachesPastFromEnd(at, 1.0) || lines.ReachesPastFromEnd(at, -1.0)))
                    return true;
            }
        }
    }
    return false;
}

bool SetsAsidePrint(const cv::Mat& scan, const PatchList& before, const PatchList& after)
{
    if (before.patches_.size() != after.patches_.size())
        return true;
    const bool canLook = !scan.empty() && scan.type() == CV_8UC1;
    // Greys of 0 to 255; -1 where the paper, or a patch's window, cannot be seen.
    const int paper = canLook ? PaperGrey(scan, before).value_or(-1) : -1;
    for (std::size_t i = 0; i < before.patches_.size(); ++i) {
        const Patch& patch = before.patches_[i];
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || after.patches_[i].IsValid())
            continue;
        int grey = -1;
        if (canLook) {
            if (const auto window = MiddleOf(scan, before, patch))
                grey = window->grey;
        }
        if (paper < 0 || grey < 0 || std::abs(grey - paper) > kBareDiff) {
            ZR_LOG("%s: row %u column %u holds print (%d against the paper's %d)\n", __func__, unsigned{patch.row},
                   unsigned{patch.column}, grey, paper);
            return true;
        }
    }
    return false;
}

bool MeasuresAPatchTwice(const std::vector<PatchList>& lists)
{
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t j = i + 1; j < lists.size(); ++j) {
            const double reach = kCellReach * std::min({lists[i].patchSize_.width, lists[i].patchSize_.height,
                                                        lists[j].patchSize_.width, lists[j].patchSize_.height});
            for (const Patch& one : lists[i].patches_) {
                if (!one.IsValid() || one.HasFlag(PatchFlag::kDeleted))
                    continue;
                for (const Patch& other : lists[j].patches_) {
                    if (!other.IsValid() || other.HasFlag(PatchFlag::kDeleted))
                        continue;
                    const double dx = one.center.x - other.center.x;
                    const double dy = one.center.y - other.center.y;
                    if (dx * dx + dy * dy <= reach * reach) {
                        ZR_LOG("%s: charts %zu and %zu both measure the patch at (%.1f, %.1f)\n", __func__, i, j,
                               one.center.x, one.center.y);
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

/// The mean grey of the few pixels round `at`, the middle of a gap; none where they reach beyond the scan.
std::optional<double> GapGrey(const cv::Mat& scan, const cv::Point2d& at)
{
    const cv::Rect box =
        cv::Rect(cvRound(at.x) - kGapSample, cvRound(at.y) - kGapSample, 2 * kGapSample + 1, 2 * kGapSample + 1);
    if ((box & cv::Rect(0, 0, scan.cols, scan.rows)) != box)
        return std::nullopt;
    return cv::mean(scan(box))[0];
}

namespace {

/// A list judged on the paper round it: the paper's grey there, its rows' and columns' directions, and the areas that
/// the lists measure, to tell a cell that another list measures.
struct ListOnPaper {
    const PatchList& list;
    int paper;
    cv::Point2d row;
    cv::Point2d column;
    const std::vector<cv::Rect2d>& areas;
    std::size_t index;

    /// True when a list other than this one measures the cell at `at`.
    bool IsMeasuredByAnother(const cv::Point2d& at) const
    {
        return std::ranges::any_of(areas,
                                   [&](const cv::Rect2d& area) { return &area != &areas[index] && area.contains(at); });
    }
};

/// True when `judge` holds for any of the lists that shows the paper's grey round it and a patch size. The scan is
/// 8-bit grey, in the lists' coordinates.
template <typename Judge>
bool AnyListOnItsPaper(const cv::Mat& scan, const std::vector<PatchList>& lists, Judge&& judge)
{
    if (!IsGreyScan(scan))
        return false;
    std::vector<cv::Rect2d> areas;
    for (const PatchList& list : lists)
        areas.push_back(MeasuredArea(list));
    for (std::size_t index = 0; index < lists.size(); ++index) {
        const PatchList& list = lists[index];
        const auto paper = PaperGrey(scan, list);
        if (!paper || std::min(list.patchSize_.width, list.patchSize_.height) <= 0)
            continue;
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        if (judge(ListOnPaper{list, *paper, row, cv::Point2d(-row.y, row.x), areas, index}))
            return true;
    }
    return false;
}

/// True when the windows beside a line's `places` patches, by place, are all solid print, darker than the paper, and of
/// greys more than kInkDiff apart: a line of gapless patches runs along the whole line, where a bar or a rule is of one
/// tone.
bool RunsAlongTheWholeLine(const std::map<unsigned, std::pair<cv::Point2d, std::optional<Window>>>& probes,
                           unsigned places, int paper)
{
    if (places < kFewestPatchesBeyond || probes.size() != places)
        return false;
    int darkest = 255;
    int lightest = 0;
    for (const auto& [place, probe] : probes) {
        const std::optional<Window>& window = probe.second;
        if (!window || !window->solid || window->grey >= paper - kFaintInk)
            return false;
        darkest = std::min(darkest, window->grey);
        lightest = std::max(lightest, window->grey);
    }
    return lightest - darkest > kInkDiff;
}

} // namespace

bool LeavesPrintBeyondTheGrid(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    return AnyListOnItsPaper(scan, lists, [&](const ListOnPaper& on) {
        const auto& [list, paper, row, column, areas, index] = on;
        for (const Axis along : kAxes) {
            const unsigned count = along == Axis::X ? list.cols_ : list.rows_;
            const double patchAcross = along == Axis::X ? list.patchSize_.width : list.patchSize_.height;
            const double pitch = count > 1 ? Coord(list.meanInterval_, along) : kBesideAStrip * patchAcross;
            const double pitchAlongLine = Coord(list.meanInterval_, along == Axis::X ? Axis::Y : Axis::X);
            if (count < 1 || pitch <= 0 || pitchAlongLine <= 0)
                continue;
            const cv::Point2d outwards = along == Axis::X ? row : column;
            const cv::Point2d stepAlongLine = (along == Axis::X ? column : row) * pitchAlongLine;
            // A narrower line against a gapless grid's edge is looked for nearer, in a window narrower across, and
            // counts only where it runs along the whole line: its patches of distinct greys, no bar's or mark's.
            const bool gapless = count > 1 && pitch <= (1 + kGaplessPitchShare) * patchAcross;
            struct Reach {
                double fromMiddle;
                double halfAcross;
                bool wholeLine;
            };
            std::vector<Reach> reaches{{pitch, patchAcross / 4.0, false}};
            if (gapless)
                reaches.push_back({pitch / 2 + kNarrowerBeyond * patchAcross, kNarrowerWindow * patchAcross / 2, true});
            for (const auto& [reach, halfAcross, wholeLine] : reaches)
                for (const double sign : {-1.0, 1.0}) {
                    const unsigned end = sign < 0 ? 0 : count - 1;
                    // Beyond each patch of the outer line, by its place along the line: the grey of the cell where the
                    // next line's patch would lie.
                    std::map<unsigned, std::pair<cv::Point2d, std::optional<Window>>> probes;
                    const double halfAlong = Extent(list.patchSize_, Other(along)) / 4.0;
                    for (const Patch& patch : list.patches_) {
                        if ((along == Axis::X ? patch.column : patch.row) != end || !patch.IsValid() ||
                            patch.HasFlag(PatchFlag::kDeleted))
                            continue;
                        const cv::Point2d at = cv::Point2d(patch.center.x, patch.center.y) + sign * reach * outwards;
                        probes[along == Axis::X ? patch.row : patch.column] = {
                            at, on.IsMeasuredByAnother(at)
                                    ? std::nullopt
                                    : WindowAround(scan, at, std::max(1.0, along == Axis::X ? halfAcross : halfAlong),
                                                   std::max(1.0, along == Axis::X ? halfAlong : halfAcross))};
                    }
                    const auto isInk = [&](const std::optional<Window>& window) {
                        return window && window->solid && window->grey < paper - kInkDiff;
                    };
                    // A patch stands apart from its neighbours along the line, by their grey or by the paper of a gap
                    // between; a bar or other mark runs on in one tone.
                    const auto standsApart = [&](unsigned place, int side) {
                        const auto& [at, window] = probes.at(place);
                        const auto next = probes.find(static_cast<unsigned>(static_cast<int>(place) + side));
                        if (next == probes.end())
                            return true;
                        const auto& [nextAt, nextWindow] = next->second;
                        if (!nextWindow || std::abs(nextWindow->grey - window->grey) > kInkDiff)
                            return true;
                        const auto gap = GapGrey(scan, at + 0.5 * side * stepAlongLine);
                        return gap && *gap > window->grey + kInkDiff;
                    };
                    int beyond = 0;
                    int gaps = 0;
                    int barred = 0;
                    bool atAnEnd = false;
                    const unsigned places = along == Axis::X ? list.rows_ : list.cols_;
                    for (const auto& [place, probe] : probes) {
                        const bool isPatch = isInk(probe.second) && standsApart(place, -1) && standsApart(place, 1);
                        beyond += isPatch;
                        atAnEnd = atAnEnd || (isPatch && (place == 0 || place + 1 == places));
                        if (probes.contains(place + 1)) {
                            const auto gap = GapGrey(scan, probe.first + 0.5 * stepAlongLine);
                            ++gaps;
                            barred += gap && *gap < paper - kInkDiff;
                        }
                    }
                    // A short last line holds its patches from one end, and its one patch there is the print's too; so
                    // is one anywhere in a touching strip beside a single strip, whose spacer bars cross the band.
                    const bool isBarredStrip =
                        count == 1 && gaps >= kFewestPatchesBeyond && barred >= kBarredGapsBeside * gaps;
                    const bool found =
                        wholeLine ? RunsAlongTheWholeLine(probes, places, paper)
                                  : beyond >= kFewestPatchesBeyond ||
                                        (beyond == 1 && (atAnEnd || isBarredStrip) && places >= kFewestPatchesBeyond);
                    if (found) {
                        ZR_LOG("%s(axis:%u): %d patches of ink %.1f px beyond the middles of line %u\n", __func__,
                               static_cast<unsigned>(along), beyond, reach, end);
                        return true;
                    }
                }
        }
        return false;
    });
}

namespace {

/// How one cell beyond a grid's outer line reads: solid print, or the paper's grey, or neither.
enum class CellReading { Print, Paper, Other };

CellReading ReadCellBeside(const cv::Mat& scan, const PatchList& list, const cv::Point2d& at, int paper)
{
    const auto window =
        WindowAround(scan, at, std::max(1.0, list.patchSize_.width / 4.0), std::max(1.0, list.patchSize_.height / 4.0));
    if (!window || !window->solid)
        return CellReading::Other;
    if (std::abs(window->grey - paper) <= kBareDiff)
        return CellReading::Paper;
    return window->grey < paper - kFaintInk ? CellReading::Print : CellReading::Other;
}

/// True when the print at `at` runs out to both sides of its cell across the line, `step` its pitch that way: a patch
/// fills its cell, a dot or a letter there keeps inside it.
bool FillsItsCell(const cv::Mat& scan, const PatchList& list, const cv::Point2d& at, const cv::Point2d& step, int paper)
{
    const double half = std::max(1.0, kCellSideWindow * std::min(list.patchSize_.width, list.patchSize_.height));
    return std::ranges::all_of(std::array{-kCellSideReach, kCellSideReach}, [&](double reach) {
        const auto window = WindowAround(scan, at + reach * step, half, half);
        return window && window->solid && window->grey < paper - kFaintInk;
    });
}

/// True when the cell at `at`, one pitch `step` beyond the grid's outer line, holds a patch of print alone: it fills
/// the cell, and the cells beside it along the line, `stepAlongLine` either way, and the one a pitch farther out have
/// the paper's grey.
bool HoldsALonePatch(const cv::Mat& scan, const PatchList& list, const cv::Point2d& at, const cv::Point2d& step,
                     const cv::Point2d& stepAlongLine, int paper)
{
    return ReadCellBeside(scan, list, at, paper) == CellReading::Print && FillsItsCell(scan, list, at, step, paper) &&
           ReadCellBeside(scan, list, at + step, paper) == CellReading::Paper &&
           ReadCellBeside(scan, list, at - stepAlongLine, paper) == CellReading::Paper &&
           ReadCellBeside(scan, list, at + stepAlongLine, paper) == CellReading::Paper;
}

} // namespace

namespace {

/// `LeavesALonePatchBesideTheGrid` for the lines of one list along the axis.
bool LeavesALonePatchBesideLine(const cv::Mat& scan, const ListOnPaper& on, Axis along)
{
    const auto& [list, paper, row, column, areas, index] = on;
    const Axis alongLine = Other(along);
    const unsigned count = Select(along, list.cols_, list.rows_);
    const unsigned places = Select(along, list.rows_, list.cols_);
    const double size = Extent(list.patchSize_, along);
    const double pitch = count > 1 ? Coord(list.meanInterval_, along) : size;
    const double pitchAlongLine = Coord(list.meanInterval_, alongLine);
    // Only a grid without gaps across the axis lays its next line's cells against its own; a line with neighbours
    // either way tells the pitch along it.
    if (count < 1 || places < kLeastPlacesBesideALonePatch || pitch - size > kNoGap || pitchAlongLine <= 0)
        return false;
    const cv::Point2d step = Select(along, row, column) * pitch;
    const cv::Point2d stepAlongLine = Select(along, column, row) * pitchAlongLine;
    for (const Patch& patch : list.patches_) {
        const unsigned line = Select(along, patch.column, patch.row);
        const unsigned place = Select(along, patch.row, patch.column);
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || place == 0 || place + 1 == places ||
            (line != 0 && line + 1 != count))
            continue;
        for (const double sign : {-1.0, 1.0}) {
            if ((sign < 0 && line != 0) || (sign > 0 && line + 1 != count))
                continue;
            const cv::Point2d at = cv::Point2d(patch.center.x, patch.center.y) + sign * step;
            if (on.IsMeasuredByAnother(at) || !HoldsALonePatch(scan, list, at, sign * step, stepAlongLine, paper))
                continue;
            ZR_LOG("LeavesALonePatchBesideTheGrid(axis:%u): a lone patch of print against the grid at (%.1f, %.1f), "
                   "paper %d\n",
                   static_cast<unsigned>(along), at.x, at.y, paper);
            return true;
        }
    }
    return false;
}

} // namespace

bool LeavesALonePatchBesideTheGrid(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    return AnyListOnItsPaper(scan, lists, [&](const ListOnPaper& on) {
        return std::ranges::any_of(kAxes, [&](Axis along) { return LeavesALonePatchBesideLine(scan, on, along); });
    });
}

/// The greys of the half ring round a patch-sized window at `at`, from three quarters of a patch to a whole patch from
/// its middle, on the side that `away`, a unit vector, points to: the paper beyond that window.
Histogram HalfRingBeyond(const cv::Mat& scan, const PatchList& list, const cv::Point2d& at, const cv::Point2d& away)
{
    const double size = std::max(list.patchSize_.width, list.patchSize_.height);
    const cv::Rect box =
        cv::Rect(cvFloor(at.x - size), cvFloor(at.y - size), cvCeil(2 * size) + 1, cvCeil(2 * size) + 1) &
        cv::Rect(0, 0, scan.cols, scan.rows);
    Histogram counts{};
    for (int y = box.y; y < box.br().y; y += kSampleStep) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        for (int x = box.x; x < box.br().x; x += kSampleStep) {
            const cv::Point2d d(x - at.x, y - at.y);
            const double reach = std::max(std::abs(d.x), std::abs(d.y));
            if (reach >= 0.75 * size && reach <= size && d.dot(away) > 0)
                ++counts[row[x]];
        }
    }
    return counts;
}

/// The median grey of the gaps between neighbouring patches of a list of a single line across `across`, in the middle
/// of each: the paper that the line is printed on, which no backing beyond the paper's edge reaches. Gaps too narrow
/// for the scanner's blur read darker.
std::optional<int> PaperBetweenThePatches(const cv::Mat& scan, const PatchList& list, Axis across)
{
    const Axis along = Other(across);
    std::map<unsigned, cv::Point2d> centres;
    for (const Patch& patch : list.patches_) {
        if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
            centres[along == Axis::X ? patch.column : patch.row] = {patch.center.x, patch.center.y};
    }
    Histogram counts{};
    for (auto next = centres.begin(); next != centres.end() && std::next(next) != centres.end(); ++next) {
        if (std::next(next)->first != next->first + 1)
            continue;
        if (const auto grey = GapGrey(scan, 0.5 * (next->second + std::next(next)->second)))
            ++counts[cvRound(*grey)];
    }
    if (Total(counts) == 0)
        return std::nullopt;
    return Median(counts);
}

/// The mean grey of a band from `from` to `to` pixels from `at` towards `away`, reaching `reach` pixels either side of
/// `at` along `along` (unit vectors, at right angles); none where it leaves the scan.
std::optional<double> BandGrey(const cv::Mat& scan, const cv::Point2d& at, const cv::Point2d& away, double from,
                               double to, const cv::Point2d& along, double reach)
{
    double sum = 0;
    int count = 0;
    for (double across = from; across <= to; ++across) {
        for (double side = -reach; side <= reach; ++side) {
            const cv::Point2d point = at + across * away + side * along;
            const int x = cvRound(point.x);
            const int y = cvRound(point.y);
            if (x < 0 || y < 0 || x >= scan.cols || y >= scan.rows)
                return std::nullopt;
            sum += scan.at<std::uint8_t>(y, x);
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

namespace {

/// A solid window of light print where a patch would lie, and two readings of the paper near it.
struct LightWindow {
    int grey;
    int paper;         ///< Round the list, or in the gap beside it.
    int beyond;        ///< Just beyond the window, away from the list.
    double fineGrey;   ///< The window's median to a fraction of a level.
    double fineBeyond; ///< The paper beyond it so.
    bool bareBeyond;   ///< The paper beyond is flat: bare paper, no print or edge in it.
};

/// How far, on average, a line of light windows one pitch beyond an outer line of `patches` patches lies under the
/// paper round the list and under the paper just beyond each window, each read to a fraction of a level; nothing
/// unless there is a window beyond each patch, and kFewestOuterBare or more, and the two readings of the paper agree at
/// each. The mean over a line stills the scanner's noise and the rounding that a single window shows, and each window
/// is read against the paper just beyond it, in its own columns (rows), past the scanner's uneven gains.
std::optional<std::pair<double, double>> LineUnderThePaper(const std::vector<LightWindow>& line, unsigned patches)
{
    if (line.size() < kFewestOuterBare || line.size() != patches ||
        !std::ranges::all_of(
            line, [](const LightWindow& light) { return std::abs(light.beyond - light.paper) <= kFaintInk; }))
        return std::nullopt;
    double underPaper = 0;
    double underBeyond = 0;
    for (const LightWindow& light : line) {
        underPaper += light.paper - light.fineGrey;
        underBeyond += light.fineBeyond - light.fineGrey;
    }
    const auto windows = static_cast<double>(line.size());
    return std::pair(underPaper / windows, underBeyond / windows);
}

/// A window where a patch would lie between an outer line of a list and another list's print beyond it, and the paper
/// in the gaps either side of it: the ring beyond such a window lies over that print, and only these gaps read the
/// paper there.
struct WindowBetween {
    double fineGrey;
    double before; ///< The gap between the outer patch and the window.
    double after;  ///< The gap between the window and the print beyond it.
};

/// How far, on average, a line of windows between two lists lies under the paper in the gaps either side of each;
/// nothing unless there is a window beside each of the outer line's `patches` patches, and kFewestOuterBare or more,
/// and at each the two gaps read the paper round the list, `paper`, to within 10 levels.
std::optional<double> LineUnderItsGaps(const std::vector<WindowBetween>& line, unsigned patches, int paper)
{
    if (line.size() < kFewestOuterBare || line.size() != patches ||
        !std::ranges::all_of(line, [&](const WindowBetween& light) {
            return std::abs(light.before - paper) <= kFaintInk && std::abs(light.after - paper) <= kFaintInk;
        }))
        return std::nullopt;
    double under = 0;
    for (const WindowBetween& light : line)
        under += (light.before + light.after) / 2 - light.fineGrey;
    return under / static_cast<double>(line.size());
}

/// A list searched for light print left out beside it: the list on its paper, and the centre of every patch that the
/// sheet's lists measure, each with its list, to tell where another list's print lies.
struct ListAmongMeasured {
    const ListOnPaper& on;
    const std::vector<PatchList>& lists;
    const std::vector<MeasuredCentre>& measured;
};

/// The centre of every measured patch of `lists`, with the index of its list.
std::vector<MeasuredCentre> MeasuredCentres(const std::vector<PatchList>& lists)
{
    std::vector<MeasuredCentre> measured;
    for (std::size_t index = 0; index < lists.size(); ++index) {
        for (const Patch& patch : lists[index].patches_) {
            if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
                measured.push_back({{patch.center.x, patch.center.y}, index});
        }
    }
    return measured;
}

/// The solid window of light print where a patch would lie at `at`, read against `paper` and against the paper just
/// beyond it along `away`, a unit vector pointing away from the list; none off the scan, in a cell that another list
/// measures, or where the window is not solid or is ink. Where `pastInk`, a window that ink printed over the light
/// print leaves unsolid is read by the rest of it, as a number printed in a light patch would.
std::optional<LightWindow> ReadLightWindow(const cv::Mat& scan, const ListOnPaper& on, const cv::Point2d& at,
                                           const cv::Point2d& away, int paper, bool pastInk = false)
{
    if (!cv::Rect2d(0, 0, scan.cols, scan.rows).contains(at) || on.IsMeasuredByAnother(at))
        return std::nullopt;
    auto window = MiddleAt(scan, on.list, at);
    if (pastInk && window && !window->solid)
        window = WindowAround(scan, at, std::max(1.0, on.list.patchSize_.width / 4.0),
                              std::max(1.0, on.list.patchSize_.height / 4.0), paper - kInkDiff);
    if (!window || !window->solid || window->grey < paper - kInkDiff)
        return std::nullopt;
    // The paper round the list may take in the scanner's brighter backing beyond the paper's edge, or light print
    // beside the list; the paper just beyond the window, away from the list, tells the grey it is printed on.
    const Histogram beyond = HalfRingBeyond(scan, on.list, at, away);
    const int total = Total(beyond);
    if (total == 0)
        return std::nullopt;
    const int median = Median(beyond);
    int flat = 0;
    for (int grey = std::max(0, median - kBareDiff); grey <= std::min(255, median + kBareDiff); ++grey)
        flat += beyond[static_cast<std::size_t>(grey)];
    return LightWindow{
        window->grey, paper, median, window->fineGrey, FineMedian(beyond), flat >= kFlatSideShare * total};
}

/// True when a light patch lies at `at`, under `paper` and under the paper just beyond it along `away`. Where the two
/// readings of the paper agree, both are the paper, and a tint only a few levels under it shows. The ring round a row
/// whose neighbour lies within half a patch of it reads over that row's print and over the light patch itself, and
/// its median drops to the paper's darker pixels, a few levels under the paper; where the paper just beyond the window
/// is bare and at most that much lighter than the ring, it is the paper. Lighter still, it is the scanner's backing
/// past the paper's edge, or paper that the scanner's uneven gains lighten there.
bool IsLightPatch(const cv::Mat& scan, const ListOnPaper& on, const cv::Point2d& at, const cv::Point2d& away, int paper)
{
    const auto light = ReadLightWindow(scan, on, at, away, paper, true);
    if (!light)
        return false;
    const bool agree = std::abs(light->beyond - paper) <= kFaintInk;
    const int least = agree ? kFaintestLight : kFaintInk + 1;
    const bool ringUnderPaper = light->bareBeyond && light->beyond > paper && light->beyond - paper <= kBareDiff;
    const int ground = ringUnderPaper ? light->beyond : std::min(paper, light->beyond);
    return light->grey <= ground - least;
}

/// True when the window at `at`, beside the end patch `end` of a strip along `away`, ends like a light line; `onwards`
/// points past the strip's end, and `across` is the axis that `away` runs along.
///
/// Light lines beside a strip of patches without gaps, or with gaps too narrow to show the paper, lie in the ring
/// round it and in its gaps: neither reads the paper. Beside each end patch of the strip, the paper shows just past
/// the light patch's far edge, past its end, and past the strip's end, where a slip of paper round the strip would run
/// on in its own grey; and the light patch reaches its far edge, where a next line's patch would end.
bool EndsLikeALightLine(const cv::Mat& scan, const ListOnPaper& on, const cv::Point2d& end, const cv::Point2d& at,
                        const cv::Point2d& away, const cv::Point2d& onwards, Axis across)
{
    if (on.IsMeasuredByAnother(at))
        return false;
    const PatchList& list = on.list;
    const double sizeAcross = Extent(list.patchSize_, across);
    const double sizeAlong = Extent(list.patchSize_, Other(across));
    const double edge = 0.5 * sizeAcross;
    const double endEdge = 0.5 * sizeAlong;
    const auto window = MiddleAt(scan, list, at);
    const auto inside = BandGrey(scan, at, away, edge - kPastEdgeBlur - kEdgeBand, edge - kPastEdgeBlur, onwards,
                                 kEdgeBandReach * sizeAlong);
    const auto past = BandGrey(scan, at, away, edge + kPastEdgeBlur, edge + kPastEdgeBlur + kEdgeBand, onwards,
                               kEdgeBandReach * sizeAlong);
    const auto pastItsEnd = BandGrey(scan, at, onwards, endEdge + kPastEdgeBlur, endEdge + kPastEdgeBlur + kEdgeBand,
                                     away, kEdgeBandReach * sizeAcross);
    const auto pastTheStrip = BandGrey(scan, end, onwards, endEdge + kPastEdgeBlur, endEdge + kPastEdgeBlur + kEdgeBand,
                                       away, kEdgeBandReach * sizeAcross);
    if (!window || !window->solid || !inside || !past || !pastItsEnd || !pastTheStrip)
        return false;
    const auto [darkest, lightest] = std::minmax({*past, *pastItsEnd, *pastTheStrip});
    const double light = std::max<double>(window->grey, *inside);
    return lightest - darkest <= kFaintInk && light >= darkest - kInkDiff && light <= darkest - kFaintestLight;
}

/// The distance to the nearest measured patch of another list from `from` along `away`, farther than `least`, in line
/// with it to within half of `breadth` along `lengthwise`; of that list's size alone where `sized`.
std::optional<double> OtherListAlong(const ListAmongMeasured& among, const cv::Point2d& from, const cv::Point2d& away,
                                     const cv::Point2d& lengthwise, double breadth, double least, bool sized)
{
    const cv::Size2f own = among.on.list.patchSize_;
    std::optional<double> nearest;
    for (const MeasuredCentre& other : among.measured) {
        const cv::Size2f its = among.lists[other.list].patchSize_;
        if (other.list == among.on.index ||
            (sized && (std::abs(its.width - own.width) > kLatticeSizeShare * std::max(its.width, own.width) ||
                       std::abs(its.height - own.height) > kLatticeSizeShare * std::max(its.height, own.height))))
            continue;
        const cv::Point2d d = other.at - from;
        const double forward = d.dot(away);
        if (forward > least && std::abs(d.dot(lengthwise)) <= breadth / 2 && (!nearest || forward < *nearest))
            nearest = forward;
    }
    return nearest;
}

/// The window `step` beyond the outer patch at `centre` along `away`, where another list's patches lie past it, within
/// two more steps, and the paper in the gaps either side of it; `across` is the axis that `away` runs along.
std::optional<WindowBetween> ReadWindowBetween(const cv::Mat& scan, const ListAmongMeasured& among,
                                               const cv::Point2d& centre, const cv::Point2d& away,
                                               const cv::Point2d& lengthwise, double step, Axis across)
{
    const PatchList& list = among.on.list;
    const double size = Extent(list.patchSize_, across);
    const double breadth = Extent(list.patchSize_, Other(across));
    const cv::Point2d at = centre + step * away;
    if (step <= size || !cv::Rect2d(0, 0, scan.cols, scan.rows).contains(at) ||
        std::ranges::any_of(among.measured, [&](const MeasuredCentre& other) {
            return cv::norm(other.at - at) < 0.5 * std::min(size, breadth);
        }))
        return std::nullopt;
    const auto beyond = OtherListAlong(among, centre, away, lengthwise, breadth, step + 0.5 * size, false);
    if (!beyond || *beyond > 3 * step)
        return std::nullopt;
    const auto window = MiddleAt(scan, list, at);
    if (!window || !window->solid || window->grey < among.on.paper - kInkDiff)
        return std::nullopt;
    const double edge = 0.5 * size;
    const auto before = BandGrey(scan, centre, away, edge + kPastEdgeBlur, edge + kPastEdgeBlur + kEdgeBand, lengthwise,
                                 kEdgeBandReach * breadth);
    const auto after = BandGrey(scan, at, away, edge + kPastEdgeBlur, edge + kPastEdgeBlur + kEdgeBand, lengthwise,
                                kEdgeBandReach * breadth);
    if (!before || !after)
        return std::nullopt;
    return WindowBetween{window->fineGrey, *before, *after};
}

/// The lines of a list across one axis, as the search for light print beyond its outer lines walks them.
struct OuterLines {
    Axis along;
    unsigned count;         ///< Lines across the axis.
    unsigned length;        ///< Places along each line.
    double size;            ///< A patch's side along the axis.
    double breadth;         ///< A patch's side along the lines.
    double pitch;           ///< From one line to the next.
    cv::Point2d ahead;      ///< A unit vector from one line to the next.
    cv::Point2d lengthwise; ///< A unit vector along the lines.

    /// True when the list gives a pitch from one line to the next.
    bool HasPitch() const { return count >= 2 && pitch > 0; }
};

OuterLines OuterLinesOf(const ListOnPaper& on, Axis along)
{
    const PatchList& list = on.list;
    return {along,
            Select(along, list.cols_, list.rows_),
            Select(along, list.rows_, list.cols_),
            Extent(list.patchSize_, along),
            Extent(list.patchSize_, Other(along)),
            Coord(list.meanInterval_, along),
            Select(along, on.row, on.column),
            Select(along, on.column, on.row)};
}

/// How far beyond an outer line a light patch is looked for: one pitch where the list gives one; across a single
/// strip or beside a lone patch, which give no pitch that way, anywhere a gap of up to a patch on.
std::vector<double> StepsBeyond(const OuterLines& lines)
{
    std::vector<double> steps;
    if (lines.HasPitch())
        steps.push_back(lines.pitch);
    else if (lines.count == 1)
        for (double step = lines.size; step <= (1 + kMostLoneGap) * lines.size; step += kLoneGapStep)
            steps.push_back(step);
    return steps;
}

/// The paper that the print beyond the outer lines is read against. Light lines on both sides of a single strip lie in
/// the ring round it and make it their grey; the gaps between the strip's patches show the paper they are printed on.
int GroundOf(const cv::Mat& scan, const ListOnPaper& on, const OuterLines& lines)
{
    return lines.count == 1 ? std::max(on.paper, PaperBetweenThePatches(scan, on.list, lines.along).value_or(on.paper))
                            : on.paper;
}

/// The paper beside the outer patch at `centre`, towards `away`. The ring round a list of separate patches lies over
/// the patches round it, a light one among them; the gap between the outer patch and the window, past the blur of both
/// their edges, is the paper. Narrower gaps read darker, and `ground` stands.
int PaperBeside(const cv::Mat& scan, const OuterLines& lines, const cv::Point2d& centre, const cv::Point2d& away,
                int ground)
{
    const auto gap =
        BandGrey(scan, centre, away, 0.5 * lines.size + kPastEdgeBlur, 0.5 * lines.size + kPastEdgeBlur + kEdgeBand,
                 lines.lengthwise, kEdgeBandReach * lines.breadth);
    return gap ? std::max(ground, static_cast<int>(std::lround(*gap))) : ground;
}

/// The windows beyond each outer line of an axis, before and after the list, with the outer patches that each line
/// has: one pitch beyond it, and between it and another list's print.
struct WindowsBeyond {
    std::array<std::vector<LightWindow>, 2> outerLine;
    std::array<unsigned, 2> outerPatches{};
    std::array<std::vector<WindowBetween>, 2> lineBetween;
    std::array<unsigned, 2> patchesBetween{};
};

/// Adds to `windows` those beyond the outer patch at `centre`, on the side `sign` of the list, where `near` is the
/// paper beside it.
void GatherWindowsBeyond(const cv::Mat& scan, const ListAmongMeasured& among, const OuterLines& lines,
                         const cv::Point2d& centre, double sign, int near, WindowsBeyond& windows)
{
    const std::size_t side = sign < 0 ? 0 : 1;
    if (lines.HasPitch()) {
        ++windows.outerPatches[side];
        if (const auto light =
                ReadLightWindow(scan, among.on, centre + sign * lines.pitch * lines.ahead, sign * lines.ahead, near))
            windows.outerLine[side].push_back(*light);
    }
    // A single line gives no pitch across it; a line of its patches' size beside it, on the other side, does.
    const auto lineStep = lines.HasPitch() ? std::optional<double>(lines.pitch)
                                           : OtherListAlong(among, centre, -sign * lines.ahead, lines.lengthwise,
                                                            lines.breadth, lines.size, true);
    ++windows.patchesBetween[side];
    if (lineStep && *lineStep <= kMostCellPitch * lines.size) {
        if (const auto light =
                ReadWindowBetween(scan, among, centre, sign * lines.ahead, lines.lengthwise, *lineStep, lines.along))
            windows.lineBetween[side].push_back(*light);
    }
}

/// The outer patch of a list at `centre`, on the side `sign` of it, with the paper beside it, `near`; at an end of a
/// strip (`endsTheStrip`), `onwards` points past that end.
struct OuterPatch {
    cv::Point2d centre;
    double sign;
    int near;
    bool endsTheStrip;
    cv::Point2d onwards;
};

/// True when the window at `at` is a cell of the `paper`'s grey on the scan, which no other list measures.
bool IsPaperCell(const cv::Mat& scan, const ListOnPaper& on, const cv::Point2d& at, int paper)
{
    if (!cv::Rect2d(0, 0, scan.cols, scan.rows).contains(at) || on.IsMeasuredByAnother(at))
        return false;
    const auto window = MiddleAt(scan, on.list, at);
    return window && window->solid && std::abs(window->grey - paper) <= kBareDiff;
}

/// True when a light patch lies one of `steps` beyond the outer patch, or a light line ends there beside an end of a
/// strip; or, where the list gives a pitch, when one lies on its lattice past cells of the paper's grey beyond it.
bool ShowsALightPatchBeyond(const cv::Mat& scan, const ListOnPaper& on, const OuterLines& lines,
                            const std::vector<double>& steps, const OuterPatch& outer)
{
    const auto& [centre, sign, near, endsTheStrip, onwards] = outer;
    for (const double step : steps) {
        const cv::Point2d beside = centre + sign * step * lines.ahead;
        if (IsLightPatch(scan, on, beside, sign * lines.ahead, near) ||
            (endsTheStrip && EndsLikeALightLine(scan, on, centre, beside, sign * lines.ahead, onwards, lines.along))) {
            ZR_LOG("LeavesOutALightPatch(axis:%u): a light patch %.1f px beyond (%.1f, %.1f), the paper %d\n",
                   static_cast<unsigned>(lines.along), sign * step, centre.x, centre.y, near);
            return true;
        }
    }
    if (!lines.HasPitch())
        return false;
    for (int past = 1; past <= kMostPaperCellsPast; ++past) {
        if (!IsPaperCell(scan, on, centre + sign * past * lines.pitch * lines.ahead, near))
            return false;
        const double step = (past + 1) * lines.pitch;
        if (IsLightPatch(scan, on, centre + sign * step * lines.ahead, sign * lines.ahead, near)) {
            ZR_LOG("LeavesOutALightPatch(axis:%u): a light patch %.1f px beyond (%.1f, %.1f), past %d cells of the "
                   "paper's grey, the paper %d\n",
                   static_cast<unsigned>(lines.along), sign * step, centre.x, centre.y, past, near);
            return true;
        }
    }
    return false;
}

/// True when a whole line of light print lies one pitch beyond an outer line, or between it and another list's print;
/// `paper` is the paper round the list.
bool ShowsALightLineBeyond(const OuterLines& lines, const WindowsBeyond& windows, int paper)
{
    const unsigned count = lines.count;
    // A whole line of light print one pitch beyond an outer line; one within 4 levels of the paper is taken for paper,
    // as an outer line of a grid laid there would be.
    for (std::size_t side = 0; side < 2; ++side) {
        const auto under = LineUnderThePaper(windows.outerLine[side], windows.outerPatches[side]);
        if (under && under->first > kBareDiff && under->second > kBareDiff) {
            ZR_LOG("LeavesOutALightPatch(axis:%u): a line of %zu light patches one pitch beyond line %u, %.1f levels "
                   "under the paper round the list, %.1f under the paper beyond them\n",
                   static_cast<unsigned>(lines.along), windows.outerLine[side].size(), side == 0 ? 0 : count - 1,
                   under->first, under->second);
            return true;
        }
        // Between two lists, the ring beyond each window lies over the other list's print, and the gaps either side
        // of the window read the paper.
        const auto between = LineUnderItsGaps(windows.lineBetween[side], windows.patchesBetween[side], paper);
        if (between && *between > kBareDiff) {
            ZR_LOG("LeavesOutALightPatch(axis:%u): a line of %zu light patches between line %u and another list's "
                   "print, %.1f levels under the paper in the gaps either side\n",
                   static_cast<unsigned>(lines.along), windows.lineBetween[side].size(), side == 0 ? 0 : count - 1,
                   *between);
            return true;
        }
    }
    return false;
}

/// `LeavesOutALightPatch` for the outer lines of one list across the axis.
bool LeavesOutALightPatchAlong(const cv::Mat& scan, const ListAmongMeasured& among, Axis along)
{
    const OuterLines lines = OuterLinesOf(among.on, along);
    const std::vector<double> steps = StepsBeyond(lines);
    const int ground = GroundOf(scan, among.on, lines);
    WindowsBeyond windows;
    for (const Patch& patch : among.on.list.patches_) {
        const unsigned at = Select(along, patch.column, patch.row);
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (at != 0 && at + 1 != lines.count))
            continue;
        const cv::Point2d centre(patch.center.x, patch.center.y);
        const unsigned place = Select(along, patch.row, patch.column);
        const bool endsTheStrip = lines.count == 1 && lines.length >= 2 && (place == 0 || place + 1 == lines.length);
        const cv::Point2d onwards = (place == 0 ? -1.0 : 1.0) * lines.lengthwise;
        for (const double sign : {-1.0, 1.0}) {
            if ((sign < 0 && at != 0) || (sign > 0 && at + 1 != lines.count))
                continue;
            const int near = PaperBeside(scan, lines, centre, sign * lines.ahead, ground);
            GatherWindowsBeyond(scan, among, lines, centre, sign, near, windows);
            if (ShowsALightPatchBeyond(scan, among.on, lines, steps, {centre, sign, near, endsTheStrip, onwards}))
                return true;
        }
    }
    return ShowsALightLineBeyond(lines, windows, among.on.paper);
}

/// Two lists of one patch size and pitch along `along`, whose lines run the same way.
bool ShareALattice(const PatchList& one, const PatchList& other, Axis along)
{
    const auto near = [](double a, double b) { return std::abs(a - b) <= kLatticeSizeShare * std::max(a, b); };
    const cv::Point2d way(one.direction_.x, one.direction_.y);
    const cv::Point2d otherWay(other.direction_.x, other.direction_.y);
    const unsigned count = along == Axis::X ? other.cols_ : other.rows_;
    return count >= 2 && near(one.patchSize_.width, other.patchSize_.width) &&
           near(one.patchSize_.height, other.patchSize_.height) &&
           near(Coord(one.meanInterval_, along), Coord(other.meanInterval_, along)) &&
           std::abs(way.cross(otherWay)) <= kMostSkew && way.dot(otherWay) > 0;
}

/// True when a list other than this one, of its lattice along `along`, measures a patch whose middle lies within
/// kLatticeSizeShare of `least`, the list's shorter side, of `next`.
bool AnotherListOfItsLatticeAt(const ListAmongMeasured& among, const cv::Point2d& next, Axis along, double least)
{
    return std::ranges::any_of(among.measured, [&](const MeasuredCentre& other) {
        return other.list != among.on.index && cv::norm(other.at - next) <= kLatticeSizeShare * least &&
               ShareALattice(among.on.list, among.lists[other.list], along);
    });
}

/// How far under the paper round the list lie the windows of the line one pitch beyond its outer line on the side
/// `sign`, at each outer patch that has another list of its lattice a line further on; none where any such window lies
/// off the scan, on a measured patch, or is not solid print more than kBareDiff under the paper.
std::optional<std::vector<double>> LineBetweenUnderThePaper(const cv::Mat& scan, const ListAmongMeasured& among,
                                                            const OuterLines& lines, double sign)
{
    const PatchList& list = among.on.list;
    const unsigned outer = sign < 0 ? 0 : lines.count - 1;
    const double least = std::min(list.patchSize_.width, list.patchSize_.height);
    std::vector<double> under;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) ||
            Select(lines.along, patch.column, patch.row) != outer)
            continue;
        const cv::Point2d centre(patch.center.x, patch.center.y);
        const cv::Point2d at = centre + sign * lines.pitch * lines.ahead;
        if (!AnotherListOfItsLatticeAt(among, centre + 2 * sign * lines.pitch * lines.ahead, lines.along, least))
            continue;
        // A window whose middle lies off the scan breaks the line, though the part of it on the scan would read.
        if (!cv::Rect2d(0, 0, scan.cols, scan.rows).contains(at))
            return std::nullopt;
        const auto window = MiddleAt(scan, list, at);
        if (std::ranges::any_of(among.measured,
                                [&](const MeasuredCentre& other) { return cv::norm(other.at - at) < 0.5 * least; }) ||
            !window || !window->solid || window->fineGrey >= among.on.paper - kBareDiff)
            return std::nullopt;
        under.push_back(among.on.paper - window->fineGrey);
    }
    return under;
}

/// True when the list and another of its lattice, found apart, leave exactly one of its lines between them, and that
/// line's windows, wherever both lists hold a patch either side, are solid and more than 4 levels under the paper round
/// the list: a row of faint print about the scan's paper threshold cut a gapless chart in two, and its patches would go
/// unmeasured. Neither the ring beyond such a window nor the gaps either side of it read the paper on a gapless print,
/// and the lower part may be a column narrower, its last column the paper's white. A caption or a title between two
/// charts is not solid in a patch's window, and a line of the paper's white is not under it.
bool LeavesALineBetweenTwoLists(const cv::Mat& scan, const ListAmongMeasured& among)
{
    for (const Axis along : kAxes) {
        const OuterLines lines = OuterLinesOf(among.on, along);
        if (!lines.HasPitch())
            continue;
        for (const double sign : {-1.0, 1.0}) {
            const auto under = LineBetweenUnderThePaper(scan, among, lines, sign);
            if (under && under->size() >= kFewestOuterBare) {
                ZR_LOG("%s(axis:%u): a line of %zu patches %.1f to %.1f levels under the paper's %d between line "
                       "%u and another list of its lattice\n",
                       __func__, static_cast<unsigned>(along), under->size(), std::ranges::min(*under),
                       std::ranges::max(*under), among.on.paper, sign < 0 ? 0 : lines.count - 1);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool LeavesOutALightPatch(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    const std::vector<MeasuredCentre> measured = MeasuredCentres(lists);
    const bool beyondALine = AnyListOnItsPaper(scan, lists, [&](const ListOnPaper& on) {
        const ListAmongMeasured among{on, lists, measured};
        return std::ranges::any_of(kAxes, [&](Axis along) { return LeavesOutALightPatchAlong(scan, among, along); });
    });
    return beyondALine || AnyListOnItsPaper(scan, lists, [&](const ListOnPaper& on) {
               return LeavesALineBetweenTwoLists(scan, {on, lists, measured});
           });
}

/// The distance from `at` along `away`, a unit vector, to the nearest side of `outline` that it meets; none where it
/// meets none.
std::optional<double> DistanceToOutline(const cv::Point2d& at, const cv::Point2d& away, const ImageRect& outline)
{
    const auto corners = outline.Clockwise();
    std::optional<double> nearest;
    for (std::size_t side = 0; side < corners.size(); ++side) {
        const cv::Point2d from(corners[side].x, corners[side].y);
        const cv::Point2d to(corners[(side + 1) % corners.size()].x, corners[(side + 1) % corners.size()].y);
        const cv::Point2d along = to - from;
        const double turn = away.cross(along);
        if (std::abs(turn) < 1e-9)
            continue;
        const double reach = (from - at).cross(along) / turn;
        const double share = (from - at).cross(away) / turn;
        if (reach > 0 && share >= 0 && share <= 1 && (!nearest || reach < *nearest))
            nearest = reach;
    }
    return nearest;
}

bool RunsOffThePaper(const cv::Mat& scan, const std::vector<PatchList>& lists, const ImageRect& paper)
{
    if (!IsGreyScan(scan))
        return false;
    for (const PatchList& list : lists) {
        // The paper round a list on a slip cut close to it is mostly the scanner's brighter backing, against which
        // the slip's own paper reads darker: only ink tells print.
        const auto paperGrey = PaperGrey(scan, list);
        if (!paperGrey)
            continue;
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        const cv::Point2d column(-row.y, row.x);
        for (const Axis along : kAxes) {
            const unsigned count = along == Axis::X ? list.cols_ : list.rows_;
            const double pitch = Coord(list.meanInterval_, along);
            const double size = Extent(list.patchSize_, along);
            const double breadth = Extent(list.patchSize_, Other(along));
            if (count < 2 || pitch <= 0 || size <= 0)
                continue;
            const cv::Point2d ahead = along == Axis::X ? row : column;
            const cv::Point2d across = along == Axis::X ? column : row;
            // Where the next patch of the line would begin, past the gap and the blur of its edge.
            const double next = pitch - size / 2 + kPastEdgeBlur;
            for (const Patch& patch : list.patches_) {
                const unsigned at = along == Axis::X ? patch.column : patch.row;
                if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || (at != 0 && at + 1 != count))
                    continue;
                const cv::Point2d centre(patch.center.x, patch.center.y);
                for (const double sign : {-1.0, 1.0}) {
                    if ((sign < 0 && at != 0) || (sign > 0 && at + 1 != count))
                        continue;
                    const cv::Point2d away = sign * ahead;
                    const auto edge = DistanceToOutline(centre, away, paper);
                    // Only a next patch whose place the paper's edge cuts, with a share of it on the paper.
                    if (!edge || *edge < next + kLeastCutShare * size || *edge > pitch + size / 2)
                        continue;
                    const auto start =
                        BandGrey(scan, centre, away, next, next + kEdgeBand, across, kEdgeBandReach * breadth);
                    const auto end = BandGrey(scan, centre, away, *edge - kPastEdgeBlur - kEdgeBand,
                                              *edge - kPastEdgeBlur, across, kEdgeBandReach * breadth);
                    if (start && end && *start < *paperGrey - kInkDiff && *end < *paperGrey - kInkDiff) {
                        ZR_LOG("%s(axis:%u): print from %.1f px to the paper's edge %.1f px beyond (%.1f, %.1f)\n",
                               __func__, static_cast<unsigned>(along), next, *edge, centre.x, centre.y);
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

bool IsPrintSolid(const cv::Mat& scan, const PatchList& list, bool every)
{
    if (!IsGreyScan(scan))
        return true;
    int windows = 0;
    int solid = 0;
    for (const Patch& patch : list.patches_) {
        if (const auto window = MiddleOf(scan, list, patch)) {
            ++windows;
            solid += window->solid;
        }
    }
    ZR_LOG("%s: %d of %d windows solid\n", __func__, solid, windows);
    return every ? solid == windows : 2 * solid >= windows;
}

bool LiesOnBarePaper(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan))
        return false;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    int bare = 0;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
            continue;
        const auto window = MiddleOf(scan, list, patch);
        if (!window || !window->solid || std::abs(window->grey - *paper) > kBareDiff)
            return false;
        ++bare;
    }
    ZR_LOG("%s: %d patches, all of the paper's grey %d\n", __func__, bare, *paper);
    return bare >= kFewestOuterBare;
}

namespace {

/// The paper's grey round print that was cut out with paper round it: the median of the image's outermost pixels.
int PaperRound(const cv::Mat& print)
{
    std::vector<std::uint8_t> border;
    for (int x = 0; x < print.cols; ++x) {
        border.push_back(print.at<std::uint8_t>(0, x));
        border.push_back(print.at<std::uint8_t>(print.rows - 1, x));
    }
    for (int y = 1; y + 1 < print.rows; ++y) {
        border.push_back(print.at<std::uint8_t>(y, 0));
        border.push_back(print.at<std::uint8_t>(y, print.cols - 1));
    }
    std::nth_element(border.begin(), border.begin() + border.size() / 2, border.end());
    return border[border.size() / 2];
}

} // namespace

namespace {

/// Windows half the least patch size across, laid over print cut out as a chart at half a window apart, each with the
/// mean of its grey and whether it is even: its nine parts' means within the noise of each other. Windows of the
/// paper's grey at the print's border are neither even nor uneven: `means` holds NaN for them.
struct EvenWindows {
    int step = 0;
    int window = 0;
    int paper = 0;
    cv::Mat means; ///< CV_64F, one a window, rows and columns as the windows lie.
    cv::Mat even;  ///< CV_8U, 1 where the window is even.
    int counted = 0;
    int evenCount = 0;
};

std::optional<EvenWindows> FindEvenWindows(const cv::Mat& print)
{
    constexpr int kParts = 3;
    const int part = std::max(2, std::min(gl_nPatchWidthMin, gl_nPatchHeightMin) / (2 * kParts));
    EvenWindows found;
    found.window = kParts * part;
    if (print.empty() || print.type() != CV_8UC1 || print.cols < found.window || print.rows < found.window)
        return std::nullopt;
    found.paper = PaperRound(print);
    found.step = std::max(1, found.window / 2);

    cv::Mat sums;
    cv::integral(print, sums, CV_32S);
    const auto mean = [&](int x, int y) {
        const int sum = sums.at<int>(y + part, x + part) - sums.at<int>(y, x + part) - sums.at<int>(y + part, x) +
                        sums.at<int>(y, x);
        return static_cast<double>(sum) / (part * part);
    };
    const int columns = (print.cols - found.window) / found.step + 1;
    const int rows = (print.rows - found.window) / found.step + 1;
    found.means = cv::Mat(rows, columns, CV_64F, cv::Scalar::all(std::numeric_limits<double>::quiet_NaN()));
    found.even = cv::Mat::zeros(rows, columns, CV_8U);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = column * found.step;
            const int y = row * found.step;
            double least = 255;
            double most = 0;
            double total = 0;
            for (int i = 0; i < kParts * kParts; ++i) {
                const double m = mean(x + i % kParts * part, y + i / kParts * part);
                least = std::min(least, m);
                most = std::max(most, m);
                total += m;
            }
            const double average = total / (kParts * kParts);
            if (std::abs(average - found.paper) <= kBareDiff)
                continue;
            ++found.counted;
            found.means.at<double>(row, column) = average;
            if (most - least <= kSamePatchDiff) {
                found.even.at<std::uint8_t>(row, column) = 1;
                ++found.evenCount;
            }
        }
    }
    return found;
}

} // namespace

bool ShowsPatches(const cv::Mat& print)
{
    // Even windows are no more than a few of the print of a QR symbol or a photo; inside patches they are most.
    constexpr int kFewestEven = 4;
    constexpr double kEvenShare = 0.2;
    const auto windows = FindEvenWindows(print);
    if (!windows)
        return true;
    const int even = windows->evenCount;
    ZR_LOG("%s: %d of %d windows beside the paper's grey %d are even\n", __func__, even, windows->counted,
           windows->paper);
    return even >= kFewestEven && even >= kEvenShare * windows->counted;
}

bool HoldsSolidPatch(const cv::Mat& print, cv::Size2d patch)
{
    const auto windows = FindEvenWindows(print);
    if (!windows || patch.width <= 0 || patch.height <= 0)
        return false;
    // As many windows along each axis as lie inside that share of the patch wherever the windows' lattice falls on
    // it, and two at least: a QR symbol's finder holds one window of a small patch's.
    constexpr int kFewestWindows = 2;
    const auto spanning = [&](double extent) {
        return std::max(kFewestWindows, cvFloor((kSolidPatchShare * extent - windows->window) / windows->step));
    };
    const cv::Size box(spanning(patch.width), spanning(patch.height));
    if (box.width > windows->means.cols || box.height > windows->means.rows)
        return false;
    // Over each box of windows, the darkest and lightest of their means: an uneven or bare window among them puts the
    // two far apart, as no patch's grey does.
    constexpr double kApart = 1000;
    cv::Mat highest = cv::Mat(windows->means.size(), CV_64F, cv::Scalar::all(kApart));
    cv::Mat lowest = cv::Mat(windows->means.size(), CV_64F, cv::Scalar::all(-kApart));
    windows->means.copyTo(highest, windows->even);
    windows->means.copyTo(lowest, windows->even);
    const cv::Mat kernel = cv::Mat::ones(box, CV_8U);
    const cv::Point anchor(0, 0);
    cv::Mat most;
    cv::Mat least;
    cv::dilate(highest, most, kernel, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar::all(kApart));
    cv::erode(lowest, least, kernel, anchor, 1, cv::BORDER_CONSTANT, cv::Scalar::all(-kApart));
    const cv::Mat range = most - least;
    double narrowest = 0;
    cv::minMaxLoc(range, &narrowest);
    const bool holds = narrowest <= kSamePatchDiff;
    ZR_LOG("%s: boxes of %d x %d windows for a patch of %.0f x %.0f px, the evenest within %.1f levels -> %d\n",
           __func__, box.width, box.height, patch.width, patch.height, narrowest, holds);
    return holds;
}

bool ShowsSeveralGreys(const cv::Mat& print)
{
    // A few windows at either end stand for a grey: one window of noise or of a blurred edge does not.
    constexpr std::size_t kFewestOfAGrey = 4;
    // Side by side patches differ by more than a shadow or the scanner's uneven gains change one bar's grey over it.
    constexpr double kApartGreys = 2 * kFaintInk;
    const auto windows = FindEvenWindows(print);
    if (!windows)
        return false;
    std::vector<double> greys;
    for (int row = 0; row < windows->means.rows; ++row) {
        for (int column = 0; column < windows->means.cols; ++column) {
            if (windows->even.at<std::uint8_t>(row, column) != 0)
                greys.push_back(windows->means.at<double>(row, column));
        }
    }
    if (greys.size() < 2 * kFewestOfAGrey)
        return false;
    std::ranges::sort(greys);
    const double darker = greys[kFewestOfAGrey - 1];
    const double lighter = greys[greys.size() - kFewestOfAGrey];
    ZR_LOG("%s: of %zu even windows the greys %.1f to %.1f\n", __func__, greys.size(), darker, lighter);
    return lighter - darker > kApartGreys;
}

namespace {

/// The print's ink, all that lies darker than its paper by more than faint ink, and the pieces it falls into.
struct InkPieces {
    cv::Mat ink;
    /// Per piece, as `cv::connectedComponentsWithStats` gives them; piece 0 is the paper.
    cv::Mat stats;
    int count = 0;
};

InkPieces InkPiecesOf(const cv::Mat& print)
{
    InkPieces pieces;
    cv::threshold(print, pieces.ink, PaperRound(print) - kFaintInk - 1, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels;
    cv::Mat middles;
    pieces.count = cv::connectedComponentsWithStats(pieces.ink, labels, pieces.stats, middles, 8, CV_32S);
    return pieces;
}

} // namespace

bool IsOneSolidPatch(const cv::Mat& print)
{
    if (print.empty() || print.type() != CV_8UC1)
        return false;
    const auto [ink, stats, components] = InkPiecesOf(print);
    int largest = 0;
    for (int label = 1; label < components; ++label) {
        if (largest == 0 || stats.at<int>(label, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = label;
    }
    if (largest == 0)
        return false;
    const int width = stats.at<int>(largest, cv::CC_STAT_WIDTH);
    const int height = stats.at<int>(largest, cv::CC_STAT_HEIGHT);
    const int area = stats.at<int>(largest, cv::CC_STAT_AREA);
    // Cut out by its blurred outline, a patch a little under the least size still counts: the grid may miss it, and
    // its print would go unmeasured. A mark's or a caption's other pieces take a share of the print that a patch's
    // have not.
    return width >= kSolidPatchShare * gl_nPatchWidthMin && height >= kSolidPatchShare * gl_nPatchHeightMin &&
           area >= kSolidPatchShare * width * height && area >= kSolidPatchShare * cv::countNonZero(ink);
}

bool HoldsLatticeOfSolidPatches(const cv::Mat& print)
{
    // Patches of one print scan as one size to within this share, whatever their greys do to their blurred outlines.
    constexpr double kOneSizeShare = 0.15;
    // A patch's neighbour along its row or column stands within so many of its sides, centre to centre.
    constexpr double kMostSidesApart = 3;
    if (print.empty() || print.type() != CV_8UC1)
        return false;
    const auto [ink, stats, components] = InkPiecesOf(print);
    std::vector<cv::Rect2d> squares;
    for (int label = 1; label < components; ++label) {
        const cv::Rect piece(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                             stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
        // What reaches the border may be print cut through by it.
        if (piece.x == 0 || piece.y == 0 || piece.br().x == print.cols || piece.br().y == print.rows)
            continue;
        const bool tooLarge = (gl_nPatchWidthMax > 0 && piece.width > gl_nPatchWidthMax) ||
                              (gl_nPatchHeightMax > 0 && piece.height > gl_nPatchHeightMax);
        if (piece.width < kSolidPatchShare * gl_nPatchWidthMin ||
            piece.height < kSolidPatchShare * gl_nPatchHeightMin || tooLarge ||
            std::max(piece.width, piece.height) > kMostSeparatePatchRatio * std::min(piece.width, piece.height) ||
            stats.at<int>(label, cv::CC_STAT_AREA) < kSolidPatchShare * piece.area())
            continue;
        squares.emplace_back(piece);
    }
    const auto oneSize = [](const cv::Rect2d& a, const cv::Rect2d& b) {
        return std::abs(a.width - b.width) <= kOneSizeShare * a.width &&
               std::abs(a.height - b.height) <= kOneSizeShare * a.height;
    };
    // A neighbour in the line through `a` along the axis: as far off across it as a tilt or the scanner's skew puts
    // the next patch, and near enough along it to be the next one or the one after a paper-white patch.
    const auto neighbour = [&](const cv::Rect2d& a, Axis along) {
        const cv::Point2d middle = (a.tl() + a.br()) / 2.0;
        return std::ranges::any_of(squares, [&](const cv::Rect2d& b) {
            const cv::Point2d apart = (b.tl() + b.br()) / 2.0 - middle;
            const double forward = std::abs(along == Axis::X ? apart.x : apart.y);
            const double across = std::abs(along == Axis::X ? apart.y : apart.x);
            return &a != &b && oneSize(a, b) && across <= kInLineShare * Extent(a.size(), Other(along)) &&
                   forward <= kMostSidesApart * Extent(a.size(), along);
        });
    };
    const auto onLattice = std::ranges::count_if(
        squares, [&](const cv::Rect2d& square) { return neighbour(square, Axis::X) && neighbour(square, Axis::Y); });
    ZR_LOG("%s: %zu solid pieces of a patch's size, %d of them with one of their size along their row and column\n",
           __func__, squares.size(), static_cast<int>(onLattice));
    return onLattice >= static_cast<std::ptrdiff_t>(kFewestPatchesLeftOut);
}

namespace {

/// Where the fainter printed edges of a patch that shows its own put its middle along an axis, less where the list
/// lays it; `place` is the patch's place in the list, along a row and across it, from the list's middle.
struct ShownOffset {
    cv::Point2d place;
    double offset = 0;
    unsigned column = 0;
    unsigned row = 0;
};

/// The least-squares plane a + b u + c v through the offsets over their places, leaving out a term whose direction
/// the patches that show edges do not span (all in one column, or one row); nothing for none.
struct OffsetPlane {
    cv::Vec3d plane;
    std::array<bool, 2> spans{}; ///< Whether the places span u, and v.
    cv::Point2d middle;          ///< Of the places.

    double At(cv::Point2d place) const { return plane[0] + plane[1] * place.x + plane[2] * place.y; }
};

std::optional<OffsetPlane> FitOffsets(const std::vector<ShownOffset>& offsets)
{
    if (offsets.empty())
        return std::nullopt;
    OffsetPlane fitted;
    std::array<bool, 2>& spans = fitted.spans;
    const auto [columns, rows] = [&] {
        std::set<unsigned> c, r;
        for (const ShownOffset& o : offsets) {
            c.insert(o.column);
            r.insert(o.row);
        }
        return std::pair{c.size(), r.size()};
    }();
    spans = {columns > 1, rows > 1};
    // Two offsets in other columns and rows leave the plane undetermined: the slope across the rows goes, which a turn
    // shown along the other axis may give back. One offset lies in one column and one row, and gives neither slope.
    if (1 + spans[0] + spans[1] > static_cast<int>(offsets.size()))
        spans[1] = false;
    const int terms = 1 + spans[0] + spans[1];
    cv::Mat design(static_cast<int>(offsets.size()), terms, CV_64F);
    cv::Mat values(static_cast<int>(offsets.size()), 1, CV_64F);
    for (int k = 0; k < design.rows; ++k) {
        const ShownOffset& o = offsets[static_cast<std::size_t>(k)];
        int term = 0;
        design.at<double>(k, term++) = 1;
        if (spans[0])
            design.at<double>(k, term++) = o.place.x;
        if (spans[1])
            design.at<double>(k, term++) = o.place.y;
        values.at<double>(k) = o.offset;
        fitted.middle += o.place;
    }
    fitted.middle /= static_cast<double>(offsets.size());
    cv::Mat solution;
    cv::solve(design, values, solution, cv::DECOMP_SVD);
    int term = 0;
    fitted.plane[0] = solution.at<double>(term++);
    fitted.plane[1] = spans[0] ? solution.at<double>(term++) : 0;
    fitted.plane[2] = spans[1] ? solution.at<double>(term++) : 0;
    return fitted;
}

/// Whether the paper lies beyond a patch along an axis on one side, so that its outer edge there shows where the print
/// ends; and whether that edge counts outward of the patch's cell too.
struct OpenSide {
    bool paper = false;
    bool outward = false;
};

/// How far a patch's fainter edges along an axis put its middle from the list's: both edges, where they lie `printed`
/// apart; else, where the paper lies beyond its low (high) side, that edge alone, half the printed size from its
/// middle, where that edge lies inside the patch's cell, or outward of it where `outward` is set there. Beyond the
/// outer patches lies the paper, and beyond a patch beside a line of paper-white ones as well, so their outer edges
/// show where the print ends, where gapless patches of one grey, or of a ramp, show no edges between them; an outer
/// edge beyond the cell's end tells nothing alone, as a caption or a title printed against the patch ends there, but
/// for a print that spans the defined chart. Both edges found at another width tell nothing either: other print lies
/// against the patch.
std::optional<double> ShownOffsetOf(const ShownEdges& edges, double printed, OpenSide below, OpenSide above)
{
    if (edges.low && edges.high)
        return FainterOffset(edges, printed);
    // Unless told otherwise, only an outer edge inside the cell's end counts: the middle that it gives lies inward.
    if (const auto offset = below.paper ? OuterEdgeOffset(edges, printed, true) : std::nullopt;
        offset && (below.outward || *offset > 0))
        return offset;
    if (const auto offset = above.paper ? OuterEdgeOffset(edges, printed, false) : std::nullopt;
        offset && (above.outward || *offset < 0))
        return offset;
    return std::nullopt;
}

/// The chart's extent along the axis as each line across it prints it: from the outer edge of its first patch to that
/// of its last, each found as FainterEdgesOf finds it, where both end patches show their own; nothing for the others.
std::vector<std::optional<double>> LineExtents(const cv::Mat& scan, const PatchList& list, Axis along, int paper)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const cv::Point2d axis = AxisOf(list, along);
    const auto at = [&](unsigned line, unsigned index) -> const Patch* {
        const Patch* patch = alongX ? list.GetPatch(line, index, true) : list.GetPatch(index, line, true);
        return patch && !patch->HasFlag(PatchFlag::kDeleted) && ShowsItsOwnEdges(scan, list, *patch, paper) ? patch
                                                                                                            : nullptr;
    };
    // A point of the edge found along the axis through the patch's middle.
    const auto pointOf = [&](const Patch& patch, double edge) {
        return alongX ? cv::Point2d(edge, patch.center.y) : cv::Point2d(patch.center.x, edge);
    };
    std::vector<std::optional<double>> extents(lines);
    for (unsigned line = 0; count > 0 && line < lines; ++line) {
        const Patch* first = at(line, 0);
        const Patch* last = at(line, count - 1);
        if (!first || !last)
            continue;
        const auto low = FainterEdgesOf(scan, list, *first, along, paper).low;
        const auto high = FainterEdgesOf(scan, list, *last, along, paper).high;
        if (low && high)
            extents[line] = (pointOf(*last, *high) - pointOf(*first, *low)).dot(axis);
    }
    return extents;
}

/// The chart's extent along the axis as its print shows it: the median of the lines' extents, nothing where no line
/// shows both ends.
std::optional<double> PrintedExtent(const std::vector<std::optional<double>>& lineExtents)
{
    std::vector<double> extents;
    for (const auto& extent : lineExtents) {
        if (extent)
            extents.push_back(*extent);
    }
    if (extents.empty())
        return std::nullopt;
    return MedianOf(extents);
}

/// The defined chart's extent along the axis: from the low end of its first line's cells to the high end of its last.
std::optional<double> DefinedExtent(const PatchList& defined, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned count = alongX ? defined.cols_ : defined.rows_;
    const cv::Point2d axis = AxisOf(defined, along);
    std::array<double, 2> sums{};
    std::array<int, 2> counted{};
    for (const Patch& patch : defined.patches_) {
        const unsigned index = alongX ? patch.column : patch.row;
        if (!patch.IsValid() || (index != 0 && index + 1 != count))
            continue;
        const std::size_t end = index == 0 ? 0 : 1;
        sums[end] += cv::Point2d(patch.center.x, patch.center.y).dot(axis);
        ++counted[end];
    }
    if (count < 2 || counted[0] == 0 || counted[1] == 0)
        return std::nullopt;
    return sums[1] / counted[1] - sums[0] / counted[0] + Extent(defined.patchSize_, along);
}

/// For each line across the axis, whether its outer edges show where the chart ends, outward of their cells too. Where
/// the chart's print spans the defined extent along the axis to within kOutlineAgreement, nothing else is printed
/// against its outer lines; but a line whose own ends lie farther apart or nearer than that shows other print at an
/// end, as a row label does where a light patch beside it shows no edge of its own, and its outer edges tell nothing
/// beyond their cells. A line that does not show both ends follows the others. All false where the print does not
/// span the defined extent.
std::vector<bool> OutlinedLines(const cv::Mat& scan, const PatchList& list, const PatchList& defined, Axis along,
                                int paper)
{
    const std::vector<std::optional<double>> lines = LineExtents(scan, list, along, paper);
    const auto printed = PrintedExtent(lines);
    const auto wanted = DefinedExtent(defined, along);
    if (!printed || !wanted)
        return std::vector<bool>(lines.size(), false);
    ZR_LOG("%s(axis:%u): the print spans %.1f px, the definition %.1f px\n", __func__, static_cast<unsigned>(along),
           *printed, *wanted);
    const auto spans = [&](double extent) { return std::abs(extent - *wanted) <= kOutlineAgreement; };
    if (!spans(*printed))
        return std::vector<bool>(lines.size(), false);
    std::vector<bool> outlined(lines.size(), true);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (lines[line] && !spans(*lines[line])) {
            outlined[line] = false;
            ZR_LOG("%s(axis:%u): line %zu spans %.1f px, other print at an end\n", __func__,
                   static_cast<unsigned>(along), line, *lines[line]);
        }
    }
    return outlined;
}

/// Whether the paper lies beyond a patch along the axis, on its low (`sign` -1) or high side: it is the list's first
/// (last) along it, or its neighbour there lies on solid print within 10 levels of the `paper`, a paper-white patch.
bool PaperLiesBeyond(const cv::Mat& scan, const PatchList& list, const Patch& patch, Axis along, int sign, int paper)
{
    const bool alongX = along == Axis::X;
    const unsigned at = alongX ? patch.column : patch.row;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    if (sign < 0 ? at == 0 : at + 1 >= count)
        return true;
    const unsigned next = sign < 0 ? at - 1 : at + 1;
    const Patch* neighbour = alongX ? list.GetPatch(patch.row, next, true) : list.GetPatch(next, patch.column, true);
    return neighbour && LiesOnPaperWhite(scan, list, *neighbour, paper);
}

/// Gives a plane fitted without one of its terms that term, keeping its value at the middle of its places.
void AddTerm(OffsetPlane& fitted, int term, double slope)
{
    fitted.plane[term] = slope;
    fitted.plane[0] -= slope * (term == 1 ? fitted.middle.x : fitted.middle.y);
}

/// The size at which two or more patches that show their own edges along the axis show both one width apart, as
/// FainterEdgesOf finds them about that size, `printed`: the print's own size along the axis, where they agree.
std::optional<double> SizeShownAlong(const cv::Mat& scan, const PatchList& list, Axis along, int paper, double printed)
{
    std::vector<double> widths;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || !ShowsItsOwnEdges(scan, list, patch, paper))
            continue;
        const ShownEdges edges = FainterEdgesOf(scan, list, patch, along, paper, printed);
        if (edges.low && edges.high)
            widths.push_back(*edges.high - *edges.low);
    }
    return OneWidth(widths);
}

} // namespace

std::optional<Axis> CarriesPatchesOffTheirPrint(const cv::Mat& scan, const PatchList& list, const PatchList* defined,
                                                double farthest)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0 || list.patchSize_.width < kLeastEdgeSearch ||
        list.patchSize_.height < kLeastEdgeSearch)
        return std::nullopt;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return std::nullopt;
    const auto valid = [](const Patch& patch) { return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted); };
    cv::Point2d middle;
    int count = 0;
    for (const Patch& patch : list.patches_) {
        if (valid(patch)) {
            middle += cv::Point2d(patch.center.x, patch.center.y);
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    middle /= count;
    const cv::Point2d along(list.direction_.x, list.direction_.y);
    const cv::Point2d across(-along.y, along.x);
    const auto placeOf = [&](const Patch& patch) {
        const cv::Point2d from = cv::Point2d(patch.center.x, patch.center.y) - middle;
        return cv::Point2d(from.dot(along), from.dot(across));
    };

    std::array<std::optional<OffsetPlane>, 2> planes;
    std::array<double, 2> printedSizes{};
    for (const Axis axis : kAxes) {
        const std::vector<ShownEdges> shown = EdgesOfEachPatch(scan, list, axis, false);
        const double printed = FainterPrintedSize(scan, list, axis, *paper, shown);
        printedSizes[axis == Axis::X ? 0 : 1] = printed;
        const std::vector<bool> outlined =
            defined ? OutlinedLines(scan, list, *defined, axis, *paper) : std::vector<bool>();
        const unsigned count = axis == Axis::X ? list.cols_ : list.rows_;
        std::vector<ShownOffset> offsets;
        for (const Patch& patch : list.patches_) {
            if (!valid(patch) || !ShowsItsOwnEdges(scan, list, patch, *paper))
                continue;
            const unsigned index = axis == Axis::X ? patch.column : patch.row;
            const unsigned line = axis == Axis::X ? patch.row : patch.column;
            const bool outward = line < outlined.size() && outlined[line];
            const OpenSide below{PaperLiesBeyond(scan, list, patch, axis, -1, *paper), outward && index == 0};
            const OpenSide above{PaperLiesBeyond(scan, list, patch, axis, +1, *paper), outward && index + 1 == count};
            const ShownEdges edges = FainterEdgesOf(scan, list, patch, axis, *paper);
            if (const auto offset = ShownOffsetOf(edges, printed, below, above))
                offsets.push_back({placeOf(patch), *offset, patch.column, patch.row});
        }
        const auto index = static_cast<std::size_t>(axis == Axis::X ? 0 : 1);
        planes[index] = FitOffsets(offsets);
    }
    // The alignment scales the pitch with the patches: where the patches that show edges along an axis lie in one
    // line across it, as beside a line of paper-white patches, their places give no slope along it, but the size at
    // which two or more of them show both edges, against the aligned size, tells how far the list was laid short or
    // long. A grid read from the scan sizes its cells apart from its pitch, so only an aligned definition tells so.
    // Either reading that puts a patch off refuses it: the size is one more thing that the print shows.
    std::array<std::optional<OffsetPlane>, 2> scaled = planes;
    for (const Axis axis : kAxes) {
        if (!defined)
            break;
        const auto index = static_cast<std::size_t>(axis == Axis::X ? 0 : 1);
        std::optional<OffsetPlane>& plane = scaled[index];
        const double size = Extent(list.patchSize_, axis);
        if (!plane || plane->spans[index] || size <= 0)
            continue;
        if (const auto shown = SizeShownAlong(scan, list, axis, *paper, printedSizes[index])) {
            ZR_LOG("%s(axis:%u): the patches in one line show %.1f px between their edges, the list's size %.1f\n",
                   __func__, static_cast<unsigned>(axis), *shown, size);
            AddTerm(*plane, static_cast<int>(index) + 1, *shown / size - 1);
        }
    }
    double largest = 0;
    Axis farther = Axis::X;
    for (std::array<std::optional<OffsetPlane>, 2>* read : {&planes, &scaled}) {
        std::array<std::optional<OffsetPlane>, 2>& each = *read;
        // A turn moves the patches across x in proportion to their place across the rows, and across y in proportion
        // to their place along them, by one angle: where the patches that show edges along one axis lie in one line,
        // the turn that those along the other axis show carries over.
        if (each[0] && each[1]) {
            if (!each[0]->spans[1] && each[1]->spans[0])
                AddTerm(*each[0], 2, -each[1]->plane[1]);
            else if (!each[1]->spans[0] && each[0]->spans[1])
                AddTerm(*each[1], 1, -each[0]->plane[2]);
        }
        for (const Patch& patch : list.patches_) {
            if (!valid(patch))
                continue;
            const cv::Point2d place = placeOf(patch);
            const auto offAlong = [&](const std::optional<OffsetPlane>& plane) {
                return plane ? plane->At(place) : 0.0;
            };
            const double dx = offAlong(each[0]);
            const double dy = offAlong(each[1]);
            if (std::hypot(dx, dy) > largest) {
                largest = std::hypot(dx, dy);
                farther = std::abs(dx) >= std::abs(dy) ? Axis::X : Axis::Y;
            }
        }
    }
    ZR_LOG("%s: the printed edges, carried over the list, put a patch %.1f px off\n", __func__, largest);
    return largest > farthest ? std::optional(farther) : std::nullopt;
}

bool ShowsAnotherSizeThanAligned(const cv::Mat& scan, const PatchList& aligned, const PatchList& defined)
{
    if (!IsGreyScan(scan))
        return false;
    const auto paper = PaperGrey(scan, aligned);
    if (!paper)
        return false;
    for (const Axis along : kAxes) {
        const double size = Extent(aligned.patchSize_, along);
        const double wanted = Extent(defined.patchSize_, along);
        const double breadth = Extent(aligned.patchSize_, Other(along));
        if (wanted < kLeastEdgeSearch || breadth < kLeastEdgeSearch)
            continue;
        // Where the alignment kept the defined size, the print may still show its own: the match's scales stop short
        // of it, and a line of paper-white patches lets it settle about the lines that show print.
        const bool scaled = std::abs(size - wanted) > kScaledFromDefined;
        std::vector<double> widths;
        for (const Patch& patch : aligned.patches_) {
            if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) ||
                !ShowsItsOwnEdges(scan, aligned, patch, *paper))
                continue;
            // Looked for about the defined size: at the aligned one, the search may end short of an edge.
            const ShownEdges edges = FainterEdgesOf(scan, aligned, patch, along, *paper, wanted);
            if (scaled && FainterOffset(edges, wanted)) {
                ZR_LOG(
                    "%s(axis:%u): a patch shows %.1f px between its edges, the aligned size %.1f, the defined %.1f\n",
                    __func__, static_cast<unsigned>(along), *edges.high - *edges.low, size, wanted);
                return true;
            }
            if (edges.low && edges.high)
                widths.push_back(*edges.high - *edges.low);
        }
        // A print of another size than defined, whose line of paper-white patches let the alignment scale it further,
        // shows its own size, neither the defined nor the aligned one.
        if (const auto width = OneWidth(widths); width && std::abs(*width - size) > kPrintedSizeSearch) {
            ZR_LOG(
                "%s(axis:%u): the patches show %.1f px between their edges, the aligned size %.1f, the defined %.1f\n",
                __func__, static_cast<unsigned>(along), *width, size, wanted);
            return true;
        }
    }
    return false;
}

bool ShowsNoPatchEdges(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan))
        return false;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    int faint = 0;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
            continue;
        if (ShowsItsOwnEdges(scan, list, patch, *paper))
            return false;
        ++faint;
    }
    ZR_LOG("%s: none of %d patches is more than %d levels darker than the paper's %d\n", __func__, faint, kFaintInk,
           *paper);
    return faint > 0;
}

bool ShowsAPaperWhiteOuterLine(const cv::Mat& scan, const PatchList& list, Axis along)
{
    if (!IsGreyScan(scan))
        return false;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    // The list's rows lie along the scan's x, unless the chart is turned a quarter.
    const bool rowsAlongX = std::abs(list.direction_.x) >= std::abs(list.direction_.y);
    const bool byColumn = (along == Axis::X) == rowsAlongX;
    const unsigned count = byColumn ? list.cols_ : list.rows_;
    if (count < 2)
        return false;
    const auto isPaperWhite = [&](unsigned line) {
        bool any = false;
        for (const Patch& patch : list.patches_) {
            if ((byColumn ? patch.column : patch.row) != line || !patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
                continue;
            if (!LiesOnPaperWhite(scan, list, patch, *paper))
                return false;
            any = true;
        }
        return any;
    };
    for (const unsigned line : {0U, count - 1}) {
        if (isPaperWhite(line)) {
            ZR_LOG("%s(axis:%u): outer line %u lies on the paper's white, %d\n", __func__, static_cast<unsigned>(along),
                   line, *paper);
            return true;
        }
    }
    return false;
}

namespace {

/// The mean step between neighbouring patch centres of a list along its rows (`alongRows`) or its columns, in the
/// list's pixels; nothing where no two valid neighbours lie so.
std::optional<cv::Point2d> MeanNeighbourStep(const PatchList& list, bool alongRows)
{
    std::map<std::pair<unsigned, unsigned>, cv::Point2d> centres;
    for (const Patch& patch : list.patches_) {
        if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
            centres[{patch.row, patch.column}] = cv::Point2d(patch.center.x, patch.center.y);
    }
    cv::Point2d sum;
    int count = 0;
    for (const auto& [cell, centre] : centres) {
        const auto next =
            centres.find(alongRows ? std::pair{cell.first, cell.second + 1} : std::pair{cell.first + 1, cell.second});
        if (next == centres.end())
            continue;
        sum += next->second - centre;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

/// The slope of a patch's printed sides that run along `step`, the list's step between neighbours along one of its
/// axes: across that step per pixel along it, from the fainter edges of each side found in several bands along it,
/// fitted side by side; nothing where either side shows in fewer than three bands.
std::optional<double> SlopeOfPrintedSides(const cv::Mat& scan, const PatchList& list, const Patch& patch, int paper,
                                          cv::Point2d step)
{
    constexpr int kBands = 5;
    constexpr std::size_t kFewestBands = 3;
    // Sides that run along y are found along x, in bands spread along y over the middle two thirds of the patch.
    const Axis across = std::abs(step.y) >= std::abs(step.x) ? Axis::X : Axis::Y;
    const bool acrossX = across == Axis::X;
    const double size = Extent(list.patchSize_, across);
    const double length = Extent(list.patchSize_, Other(across));
    const double centre = acrossX ? patch.center.x : patch.center.y;
    const double middle = acrossX ? patch.center.y : patch.center.x;
    const double least = FainterStep(scan, list, patch, paper);
    std::array<std::vector<cv::Point2d>, 2> sides; // (place along, edge across) of the low and the high side
    for (int band = 0; band < kBands; ++band) {
        const double along = middle + length * (band - (kBands - 1) / 2.0) / (kBands + 1);
        const cv::Range range(cvRound(along - length / (4 * kBands)), cvRound(along + length / (4 * kBands)) + 1);
        if (const auto low = EdgeFrom(scan, across, centre - size / 4, size / 2, -1, range, least))
            sides[0].emplace_back(along, *low);
        if (const auto high = EdgeFrom(scan, across, centre + size / 4, size / 2, +1, range, least))
            sides[1].emplace_back(along, *high);
    }
    if (sides[0].size() < kFewestBands || sides[1].size() < kFewestBands)
        return std::nullopt;
    const auto low = FitLine(sides[0]).slope;
    const auto high = FitLine(sides[1]).slope;
    if (!low || !high)
        return std::nullopt;
    return (*low + *high) / 2;
}

} // namespace

bool TurnsAboutALonePrintedPatch(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan))
        return false;
    const auto paper = PaperGrey(scan, list);
    if (!paper)
        return false;
    const Patch* printed = nullptr;
    for (const Patch& patch : list.patches_) {
        if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) || !ShowsItsOwnEdges(scan, list, patch, *paper))
            continue;
        if (printed)
            return false;
        printed = &patch;
    }
    if (!printed || Extent(list.patchSize_, Axis::X) < kLeastEdgeSearch ||
        Extent(list.patchSize_, Axis::Y) < kLeastEdgeSearch)
        return false;
    for (const bool alongRows : {true, false}) {
        const auto step = MeanNeighbourStep(list, alongRows);
        if (!step)
            continue;
        const auto slope = SlopeOfPrintedSides(scan, list, *printed, *paper, *step);
        if (!slope)
            continue;
        const bool acrossX = std::abs(step->y) >= std::abs(step->x);
        const double listSlope = acrossX ? step->x / step->y : step->y / step->x;
        const double turn = std::atan(*slope) - std::atan(listSlope);
        // How far along the step the list reaches from the printed patch, where its far patches lie off by the turn.
        const double unit = cv::norm(*step);
        double reach = 0;
        for (const Patch& patch : list.patches_) {
            if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
                reach = std::max(reach, std::abs((patch.center.x - printed->center.x) * step->x +
                                                 (patch.center.y - printed->center.y) * step->y) /
                                            unit);
        }
        const double off = std::abs(std::tan(turn)) * reach;
        ZR_LOG("%s: the lone printed patch's sides turn %.2f degrees from the list's line, %.1f px over %.0f px\n",
               __func__, turn * 180 / CV_PI, off, reach);
        if (std::abs(turn) * 180 / CV_PI > kLargestLeanDegrees && off > kPatchOffCentre)
            return true;
    }
    return false;
}

bool LeansOffItsBarEnds(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return false;
    const auto paper = PaperGrey(scan, list);
    return paper && (LeansOffTheBarEnds(scan, list, Axis::X, *paper, true) ||
                     LeansOffTheBarEnds(scan, list, Axis::Y, *paper, true));
}

bool LaysColumnsAskewToRows(const PatchList& list)
{
    const auto alongRows = MeanNeighbourStep(list, true);
    const auto alongColumns = MeanNeighbourStep(list, false);
    if (!alongRows || !alongColumns)
        return false;
    const double lengths = cv::norm(*alongRows) * cv::norm(*alongColumns);
    if (lengths <= 0)
        return false;
    const double skew =
        std::abs(std::asin(std::clamp(alongRows->dot(*alongColumns) / lengths, -1.0, 1.0))) * 180 / CV_PI;
    ZR_LOG("%s: the columns lie %.2f degrees off square to the rows\n", __func__, skew);
    return skew > kLargestSkewDegrees;
}

bool LaysFarCellsOffTheDefinedLattice(const cv::Mat& scan, const PatchList& list, const PatchList& defined)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return false;
    const auto paper = PaperGrey(scan, list);
    const double pitchX = Coord(defined.meanInterval_, Axis::X);
    const double pitchY = Coord(defined.meanInterval_, Axis::Y);
    if (!paper || pitchX <= 0 || pitchY <= 0)
        return false;
    // The list's steps between neighbours; along a single line there is none across, and no cell off that line.
    const cv::Point2d alongRows = MeanNeighbourStep(list, true).value_or(cv::Point2d());
    const cv::Point2d alongColumns = MeanNeighbourStep(list, false).value_or(cv::Point2d());
    const auto valid = [](const Patch& patch) { return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted); };
    // Cells in the defined lattice's pixels, so that its steps are square and of one length.
    const auto definedPlace = [&](const Patch& patch) {
        return cv::Point2d(patch.column * pitchX, patch.row * pitchY);
    };
    // The list's step for a step of one defined pixel along `way`, in the defined lattice.
    const auto listStep = [&](cv::Point2d way) { return way.x / pitchX * alongRows + way.y / pitchY * alongColumns; };
    std::vector<cv::Point2d> judged;
    for (const Patch& patch : list.patches_) {
        if (valid(patch) && ShowsItsOwnEdges(scan, list, patch, *paper))
            judged.push_back(definedPlace(patch));
    }
    if (judged.empty())
        return false;
    cv::Point2d middle;
    for (const cv::Point2d& place : judged)
        middle += place;
    middle /= static_cast<double>(judged.size());
    // The checks of the printed edges place the patches that show print, and with them the list's steps along the
    // ways that those patches span. Where they span a single line, or a point, the steps across it are the list's
    // alone: the defined lattice, laid through those patches, tells where the cells off that line lie.
    double xx = 0;
    double xy = 0;
    double yy = 0;
    for (const cv::Point2d& place : judged) {
        const cv::Point2d from = place - middle;
        xx += from.x * from.x;
        xy += from.x * from.y;
        yy += from.y * from.y;
    }
    const double count = static_cast<double>(judged.size());
    const double mean = (xx + yy) / 2 / count;
    const double spread = std::hypot((xx - yy) / 2 / count, xy / count);
    const double across = std::sqrt(std::max(mean - spread, 0.0));
    if (across > std::min(pitchX, pitchY) / 2)
        return false;
    // The strays of the list's steps from the defined lattice's, along the line of the patches that show print and
    // across it; along a line the defined lattice takes the list's own step, and across, that step turned square.
    std::array<std::pair<cv::Point2d, cv::Point2d>, 2> strays; // the way, in defined pixels, and the stray along it
    std::size_t ways = 0;
    if (judged.size() >= 2 && spread > 0) {
        const double angle = std::atan2(2 * xy, xx - yy) / 2;
        const cv::Point2d way(std::cos(angle), std::sin(angle));
        const cv::Point2d square(-way.y, way.x);
        const cv::Point2d step = listStep(way);
        const cv::Point2d stepAcross = listStep(square);
        const double length = cv::norm(step);
        if (length <= 0)
            return false;
        cv::Point2d laidAcross = cv::Point2d(-step.y, step.x) / length;
        if (laidAcross.dot(stepAcross) < 0)
            laidAcross = -laidAcross;
        strays[ways++] = {square, stepAcross - laidAcross};
    } else {
        // A single patch, or patches at one cell: the defined lattice turned as the list's steps run, as best it fits.
        const double turn =
            std::atan2(pitchX * alongRows.y - pitchY * alongColumns.x, pitchX * alongRows.x + pitchY * alongColumns.y);
        const cv::Point2d row(std::cos(turn), std::sin(turn));
        const cv::Point2d column(-row.y, row.x);
        strays[ways++] = {{1, 0}, listStep({1, 0}) - (alongRows == cv::Point2d() ? cv::Point2d() : row)};
        strays[ways++] = {{0, 1}, listStep({0, 1}) - (alongColumns == cv::Point2d() ? cv::Point2d() : column)};
    }
    double farthest = 0;
    for (const Patch& patch : list.patches_) {
        if (!valid(patch))
            continue;
        const cv::Point2d from = definedPlace(patch) - middle;
        cv::Point2d off;
        for (std::size_t way = 0; way < ways; ++way)
            off += from.dot(strays[way].first) * strays[way].second;
        farthest = std::max(farthest, cv::norm(off));
    }
    ZR_LOG("%s: %zu patches show print, %.1f px across their line; the defined lattice, laid through them, puts a cell "
           "%.1f px off\n",
           __func__, judged.size(), across, farthest);
    return farthest > kPatchOffCentre;
}

bool MissesPrintedEdges(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return false;
    // Laid half a patch or so off, a list's patches straddle their print: neither edge of a patch is found as far from
    // its middle as its printed size, but each shows the edge between two printed neighbours at one place inside it.
    // Laid a little off along both axes, each less than the limit, a patch is measured as far off as both together.
    std::array<std::vector<ShownEdges>, 2> edges; // of each patch along x and y
    return MissesPatchEdges(scan, list, Axis::X, false, false, &edges[0], true, true, kDefinedPatchOffCentre) ||
           MissesPatchEdges(scan, list, Axis::Y, false, false, &edges[1], true, true, kDefinedPatchOffCentre) ||
           ShowsEdgesInMiddles(scan, list, Axis::X, false) || ShowsEdgesInMiddles(scan, list, Axis::Y, false) ||
           MissesPatchMiddles(scan, list, false, edges).has_value();
}

namespace {

/// True when the middle half of a patch of `list` at `at` reaches onto a valid patch of one of the other lists: its
/// middle lies within three quarters of a patch of `at` along both axes, as the patches of a column staggered by half a
/// patch beside it do.
bool ReachesAnotherListsPatch(const std::vector<PatchList>& lists, const PatchList& list, const cv::Point2d& at)
{
    return std::ranges::any_of(lists, [&](const PatchList& other) {
        return &other != &list && std::ranges::any_of(other.patches_, [&](const Patch& patch) {
            return patch.IsValid() &&
                   std::abs(patch.center.x - at.x) < 0.75 * (list.patchSize_.width + other.patchSize_.width) / 2 &&
                   std::abs(patch.center.y - at.y) < 0.75 * (list.patchSize_.height + other.patchSize_.height) / 2;
        });
    });
}

/// RunsOnPastItsPatches for one of the lists.
bool ListRunsOnPastItsPatches(const cv::Mat& scan, const std::vector<PatchList>& lists, const PatchList& list)
{
    if (list.rows_ == 0 || list.cols_ == 0)
        return false;
    const auto paper = PaperGrey(scan, list);
    const cv::Point2d row(list.direction_.x, list.direction_.y);
    for (const Axis along : kAxes) {
        const bool alongX = along == Axis::X;
        const unsigned count = alongX ? list.cols_ : list.rows_;
        const double size = Extent(list.patchSize_, along);
        if (size < kLeastEdgeSearch || Extent(list.patchSize_, Other(along)) < kLeastEdgeSearch)
            continue;
        // Where one patch shows both edges, the list lies on print bounded as a chart's patches are.
        const std::vector<ShownEdges> shown = EdgesOfEachPatch(scan, list, along, false);
        if (std::ranges::any_of(shown, [](const ShownEdges& edges) { return edges.low && edges.high; }))
            continue;
        const double pitch = Coord(list.meanInterval_, along);
        const double step = count >= 2 && pitch > 0 ? pitch : size;
        const cv::Point2d ahead = alongX ? row : cv::Point2d(-row.y, row.x);
        for (const Patch& patch : list.patches_) {
            if (patch.row >= list.rows_ || patch.column >= list.cols_)
                continue;
            const ShownEdges& edges = shown[patch.row * list.cols_ + patch.column];
            const unsigned at = alongX ? patch.column : patch.row;
            const auto window = MiddleOf(scan, list, patch);
            // A patch so near the paper's grey shows no edge against it, and the paper runs on past it.
            if (!edges.measured || !window || !window->solid || (paper && std::abs(window->grey - *paper) <= kEdgeStep))
                continue;
            for (const int sign : {-1, +1}) {
                const bool outer = sign < 0 ? at == 0 : at + 1 == count;
                if (!outer || (sign < 0 ? edges.low : edges.high))
                    continue;
                Patch past = patch;
                past.center.x += sign * step * ahead.x;
                past.center.y += sign * step * ahead.y;
                const auto beyond = MiddleOf(scan, list, past);
                // Another area of the definition may lie beside the list, its patches of any grey.
                if (beyond && beyond->solid && std::abs(beyond->grey - window->grey) <= kSplitDiff &&
                    !ReachesAnotherListsPatch(lists, list, {past.center.x, past.center.y})) {
                    ZR_LOG("%s(axis:%u): no patch shows both edges, and the grey %d of (%.1f, %.1f) runs on past "
                           "the list\n",
                           __func__, static_cast<unsigned>(along), window->grey, patch.center.x, patch.center.y);
                    return true;
                }
            }
        }
    }
    return false;
}

} // namespace

bool RunsOnPastItsPatches(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    if (!IsGreyScan(scan))
        return false;
    return std::ranges::any_of(lists,
                               [&](const PatchList& list) { return ListRunsOnPastItsPatches(scan, lists, list); });
}

ConfidenceFlags CheckPrintedEdges(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return 0;
    ConfidenceFlags flags = 0;
    std::array<std::vector<ShownEdges>, 2> edges; // of each patch along x and y
    if (const auto axis = MissesPatchMiddles(scan, list, false, edges))
        flags |= *axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    if (const auto axis = MissesMiddlesByFainterEdges(scan, list, edges))
        flags |= *axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    // Whole lines too, the outer ones among them: the outline of the aligned area in the masked scan can stand for the
    // outer ends of both columns of a chart of two, where neither tells the other's width, and move both outward alike,
    // less than one patch's edges would show but the whole column beside its print.
    if (MissesPatchEdges(scan, list, Axis::X, false, true, nullptr, true) ||
        ShowsEdgesInMiddles(scan, list, Axis::X, false) || OuterPatchLiesOffItsCell(scan, list, Axis::X, edges[0]))
        flags |= kPatchWidthDeviationError;
    if (MissesPatchEdges(scan, list, Axis::Y, false, true, nullptr, true) ||
        ShowsEdgesInMiddles(scan, list, Axis::Y, false) || OuterPatchLiesOffItsCell(scan, list, Axis::Y, edges[1]))
        flags |= kPatchHeightDeviationError;
    // The masked scan's border can lie inside the print's end and hide it there; the scan as taken shows it.
    if (const auto paper = PaperGrey(scan, list)) {
        if (StraysFromTheOutline(scan, list, Axis::X, *paper, true) ||
            LeansOffTheOutline(scan, list, Axis::X, *paper) || SpacesAGapUnseen(scan, list, Axis::X, *paper) ||
            LeansOffTheBarEnds(scan, list, Axis::X, *paper))
            flags |= kPatchWidthDeviationError;
        if (StraysFromTheOutline(scan, list, Axis::Y, *paper, true) ||
            LeansOffTheOutline(scan, list, Axis::Y, *paper) || SpacesAGapUnseen(scan, list, Axis::Y, *paper) ||
            LeansOffTheBarEnds(scan, list, Axis::Y, *paper))
            flags |= kPatchHeightDeviationError;
    }
    return flags;
}

namespace {

/// A grid read with a definition keeps the pitch of the aligned definition to within this share. On grids that follow
/// their print, the two agree within 2.3 % (small charts of 5 to 7 mm patches, whose pitch spans few pixels); a grid
/// that took a light patch's own width for the pitch of a chart of two, beside a paper-white patch, strays by 9 %.
constexpr double kAlignedPitchShare = 0.03;

/// The most that one interval between neighbours of a line strays from the aligned definition's, once the line's
/// intervals are scaled to the aligned ones, in pixels: a line's outer cell bounded by the outline of the masked scan
/// and a neighbour's edge, beside a paper-white patch that shows none, comes out a gap short.
std::optional<double> LargestIntervalStray(const PatchList& list, const PatchList& defined, Axis along)
{
    const bool alongX = along == Axis::X;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const unsigned count = alongX ? list.cols_ : list.rows_;
    std::optional<double> largest;
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> read = PatchesOfLine(list, along, line);
        const std::vector<const Patch*> laid = PatchesOfLine(defined, along, line);
        const auto length = [](const Patch* a, const Patch* b) {
            return std::hypot(b->center.x - a->center.x, b->center.y - a->center.y);
        };
        std::vector<std::pair<double, double>> intervals; // read, laid
        for (unsigned index = 0; index + 1 < count; ++index) {
            if (read[index] && read[index + 1] && laid[index] && laid[index + 1])
                intervals.emplace_back(length(read[index], read[index + 1]), length(laid[index], laid[index + 1]));
        }
        if (intervals.size() < kFewestAgreeingPatches)
            continue;
        // The chart may be read turned a half about the definition: the aligned intervals are taken either way.
        double stray = std::numeric_limits<double>::max();
        for (const bool reversed : {false, true}) {
            std::vector<double> ratios;
            for (std::size_t k = 0; k < intervals.size(); ++k) {
                const double laidLength = intervals[reversed ? intervals.size() - 1 - k : k].second;
                if (laidLength > 0)
                    ratios.push_back(intervals[k].first / laidLength);
            }
            if (ratios.size() != intervals.size())
                continue;
            const double scale = MedianOf(ratios);
            double worst = 0;
            for (std::size_t k = 0; k < intervals.size(); ++k)
                worst = std::max(worst, std::abs(intervals[k].first -
                                                 scale * intervals[reversed ? intervals.size() - 1 - k : k].second));
            stray = std::min(stray, worst);
        }
        if (stray < std::numeric_limits<double>::max())
            largest = std::max(largest.value_or(0), stray);
    }
    return largest;
}

/// The lists' indices ordered by rows and columns.
std::vector<std::size_t> ByRowsAndColumns(const std::vector<PatchList>& lists)
{
    std::vector<std::size_t> order(lists.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        return std::tie(lists[a].rows_, lists[a].cols_) < std::tie(lists[b].rows_, lists[b].cols_);
    });
    return order;
}

/// The lists paired with the aligned ones by rows and columns, as the definition's sizes are compared: the index of
/// each list and of its aligned one, for the pairs that agree in both.
std::vector<std::pair<std::size_t, std::size_t>> PairedWithAligned(const std::vector<PatchList>& lists,
                                                                   const std::vector<PatchList>& aligned)
{
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    if (lists.size() != aligned.size())
        return pairs;
    const auto read = ByRowsAndColumns(lists);
    const auto laid = ByRowsAndColumns(aligned);
    for (std::size_t k = 0; k < read.size(); ++k) {
        if (lists[read[k]].rows_ == aligned[laid[k]].rows_ && lists[read[k]].cols_ == aligned[laid[k]].cols_)
            pairs.emplace_back(read[k], laid[k]);
    }
    return pairs;
}

} // namespace

ConfidenceFlags StrayFromAlignedPitch(const std::vector<PatchList>& lists, const std::vector<PatchList>& aligned)
{
    ConfidenceFlags flags = 0;
    for (const auto& [index, laid] : PairedWithAligned(lists, aligned)) {
        const PatchList& list = lists[index];
        const PatchList& defined = aligned[laid];
        for (const Axis axis : kAxes) {
            const double pitch = Coord(list.meanInterval_, axis);
            const double alignedPitch = Coord(defined.meanInterval_, axis);
            // Along a single line the interval is the patch's own size.
            if (Select(axis, list.cols_, list.rows_) < 2 || alignedPitch <= 0)
                continue;
            const double share = pitch / alignedPitch - 1;
            ZR_LOG("%s(axis:%d): list %zu's pitch %.2f px, the aligned definition's %.2f px (%+.2f %%)\n", __func__,
                   static_cast<int>(axis), index, pitch, alignedPitch, share * 100);
            if (std::abs(share) > kAlignedPitchShare)
                flags |= axis == Axis::X ? kPatchWidthMismatchError : kPatchHeightMismatchError;
            if (const auto stray = LargestIntervalStray(list, defined, axis)) {
                ZR_LOG("%s(axis:%d): an interval of list %zu strays by %.2f px from the aligned definition's\n",
                       __func__, static_cast<int>(axis), index, *stray);
                // Its lines lie beside their print, as a grid's over narrow gaps may before it is laid on its
                // print's lattice.
                if (*stray > kLargestPitchStray)
                    flags |= axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
            }
        }
    }
    return flags;
}

namespace {

/// A patch of the line next to a paper-white outer line that shows both its own edges along the axis, with those
/// edges, and the white line's patch beside it.
struct PrintedNeighbour {
    const Patch* white = nullptr;
    const Patch* printed = nullptr;
    ShownEdges edges;
};

/// Whether every valid patch of the list's outer line `white` across the axis lies on the paper's white, and one does.
bool IsPaperWhiteLine(const cv::Mat& scan, const PatchList& list, Axis along, unsigned white, int paper)
{
    bool any = false;
    for (const Patch& patch : list.patches_) {
        if ((along == Axis::X ? patch.column : patch.row) != white || !patch.IsValid() ||
            patch.HasFlag(PatchFlag::kDeleted))
            continue;
        if (!LiesOnPaperWhite(scan, list, patch, paper))
            return false;
        any = true;
    }
    return any;
}

/// How far the grid lays a patch of its outer line `white`, a line of the paper's white that shows no edges, along the
/// axis from where its print puts it: one printed pitch beyond the printed middle of its neighbour in the next line,
/// which shows its own edges. The printed pitch is the size at which those neighbours show both their edges, times the
/// aligned definition's pitch over its size. The largest offset, by its sign; nothing where fewer than two neighbours
/// show both edges one size apart.
std::optional<double> WhiteLineOffset(const cv::Mat& scan, const PatchList& list, const PatchList& aligned, Axis along,
                                      unsigned white, int paper)
{
    const double alignedSize = Extent(aligned.patchSize_, along);
    const double alignedPitch = Coord(aligned.meanInterval_, along);
    if (alignedSize <= 0 || alignedPitch <= 0)
        return std::nullopt;
    const unsigned lines = along == Axis::X ? list.rows_ : list.cols_;
    const unsigned next = white == 0 ? 1 : white - 1;
    std::vector<PrintedNeighbour> neighbours;
    std::vector<double> widths;
    for (unsigned line = 0; line < lines; ++line) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, line);
        if (!patches[white] || !patches[next] || !ShowsItsOwnEdges(scan, list, *patches[next], paper))
            continue;
        const ShownEdges edges = FainterEdgesOf(scan, list, *patches[next], along, paper);
        if (!edges.low || !edges.high)
            continue;
        widths.push_back(*edges.high - *edges.low);
        neighbours.push_back({patches[white], patches[next], edges});
    }
    // A single strip has one neighbour: the strip's other printed patches, printed at its size, confirm it.
    if (lines == 1 && neighbours.size() == 1) {
        const std::vector<const Patch*> patches = PatchesOfLine(list, along, 0);
        for (unsigned index = 0; index < patches.size(); ++index) {
            if (index == white || index == next || !patches[index] ||
                !ShowsItsOwnEdges(scan, list, *patches[index], paper))
                continue;
            const ShownEdges edges = FainterEdgesOf(scan, list, *patches[index], along, paper);
            if (edges.low && edges.high)
                widths.push_back(*edges.high - *edges.low);
        }
    }
    const auto size = OneWidth(widths);
    if (!size)
        return std::nullopt;
    const double pitch = (white == 0 ? -1 : +1) * *size * alignedPitch / alignedSize;
    std::optional<double> largest;
    for (const auto& [whitePatch, printed, edges] : neighbours) {
        const auto offset = FainterOffset(edges, *size);
        if (!offset)
            continue;
        const double placed = Coord(printed->center, along) + *offset + pitch;
        const double off = Coord(whitePatch->center, along) - placed;
        if (!largest || std::abs(off) > std::abs(*largest))
            largest = off;
    }
    return largest;
}

} // namespace

ConfidenceFlags PlacesAWhiteLineOffItsPrint(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                            const std::vector<PatchList>& aligned)
{
    if (!IsGreyScan(scan))
        return 0;
    ConfidenceFlags flags = 0;
    for (const auto& [index, laid] : PairedWithAligned(lists, aligned)) {
        const PatchList& list = lists[index];
        const PatchList& defined = aligned[laid];
        // The edges are looked for along the scan's axes, which the lines follow unless the chart is turned a quarter.
        if (std::abs(list.direction_.x) < std::abs(list.direction_.y))
            continue;
        const auto paper = PaperGrey(scan, list);
        if (!paper)
            continue;
        for (const Axis axis : kAxes) {
            const unsigned count = Select(axis, list.cols_, list.rows_);
            if (count < 2)
                continue;
            for (const unsigned white : {0U, count - 1}) {
                if (!IsPaperWhiteLine(scan, list, axis, white, *paper))
                    continue;
                const auto off = WhiteLineOffset(scan, list, defined, axis, white, *paper);
                if (!off)
                    continue;
                ZR_LOG("%s(axis:%d): list %zu's paper-white line %u lies %.2f px off where its printed neighbours "
                       "put it\n",
                       __func__, static_cast<int>(axis), index, white, *off);
                if (std::abs(*off) > kOffCentre)
                    flags |= axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
            }
        }
    }
    return flags;
}

ConfidenceFlags SizedByTheOutlineAlone(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                       const std::vector<PatchList>& aligned, const std::vector<PatchList>& defined)
{
    if (!IsGreyScan(scan) || defined.size() != aligned.size())
        return 0;
    ConfidenceFlags flags = 0;
    for (const auto& [index, laid] : PairedWithAligned(lists, aligned)) {
        const PatchList& list = lists[index];
        const auto paper = PaperGrey(scan, list);
        if (!paper)
            continue;
        for (const Axis axis : kAxes) {
            const double size = Extent(aligned[laid].patchSize_, axis);
            const double wanted = Extent(defined[laid].patchSize_, axis);
            if (wanted <= 0 || std::abs(size - wanted) <= kPrintedSizeSearch)
                continue;
            // A patch that shows both its printed edges along the axis sizes the grid by its print.
            const bool printSizes = std::ranges::any_of(list.patches_, [&](const Patch& patch) {
                if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted) ||
                    !ShowsItsOwnEdges(scan, list, patch, *paper))
                    return false;
                const ShownEdges edges = FainterEdgesOf(scan, list, patch, axis, *paper);
                return edges.low.has_value() && edges.high.has_value();
            });
            ZR_LOG("%s(axis:%d): list %zu aligned %.1f px against the defined %.1f px, %s\n", __func__,
                   static_cast<int>(axis), index, size, wanted,
                   printSizes ? "a patch shows its printed edges" : "no patch shows its printed edges");
            if (!printSizes)
                flags |= axis == Axis::X ? kPatchWidthMismatchError : kPatchHeightMismatchError;
        }
    }
    return flags;
}

namespace {

/// An aligned definition whose patch size lies within this many pixels of its pitch lays its neighbours edge to edge.
constexpr double kDefinedWithoutGap = 1;

/// True when the aligned definition lays the neighbours of each axis of two lines or more edge to edge, with no gap.
bool IsDefinedEdgeToEdge(const PatchList& defined)
{
    return std::ranges::all_of(kAxes, [&](Axis axis) {
        return Select(axis, defined.cols_, defined.rows_) < 2 ||
               std::abs(Coord(defined.meanInterval_, axis) - Extent(defined.patchSize_, axis)) <= kDefinedWithoutGap;
    });
}

} // namespace

ConfidenceFlags CheckOuterEndsAsScanned(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                        const std::vector<PatchList>* aligned)
{
    if (!IsGreyScan(scan))
        return 0;
    // Which lists the definition lays edge to edge, paired with the aligned ones as their pitches are.
    std::vector<bool> definedEdgeToEdge(lists.size(), false);
    if (aligned) {
        for (const auto& [index, laid] : PairedWithAligned(lists, *aligned))
            definedEdgeToEdge[index] = IsDefinedEdgeToEdge((*aligned)[laid]);
    }
    ConfidenceFlags flags = 0;
    for (std::size_t k = 0; k < lists.size(); ++k) {
        const PatchList& list = lists[k];
        if (list.rows_ == 0 || list.cols_ == 0)
            continue;
        const auto endsOff = EndsOffEdgeToEdgePrint(scan, list, definedEdgeToEdge[k] ? 0 : kFewestSeams);
        if (endsOff[0])
            flags |= kPatchWidthDeviationError;
        if (endsOff[1])
            flags |= kPatchHeightDeviationError;
    }
    return flags;
}

namespace {

/// Rows and columns that a grid needs at least before its print's lattice is fitted to it: enough inner lines that no
/// one of them decides the fit.
constexpr unsigned kFewestFittedLines = kFewestChartLatticeLines + 2;
/// Of the patches, at least this share must show both printed edges along each axis for the lattice to be fitted.
constexpr double kFewestFittedShare = 0.5;
/// The printed middles of one print's patches lie on its lattice to within the error of their edges, about a pixel
/// (on whole pages of narrow gaps, within 1.3 px); a middle farther off shows another print or edges of something
/// else, and the print is not taken to be one lattice. In pixels.
constexpr double kLargestFittedStray = 2;

/// Grey levels by which a dark line printed over a boundary of the grid lies below the print on both its sides: well
/// above the scan's noise, and more than a seam between overlapping inks shows.
constexpr int kDarkLineContrast = 16;
/// Lines printed over a chart's boundaries and round it are of one width: a band wider or narrower than the median of
/// the grid's along the axis by more than this many pixels, or this share of that median, is other print, as the end
/// of a target's strip beyond its outer patch, and shows no boundary.
constexpr double kDarkLineWidthSlack = 2;
constexpr double kDarkLineWidthShare = 0.25;

/// A band of ink across the axis darker than the print on both its sides: its middle, and its width between the
/// places where its grey comes half way back to each side's.
struct DarkBand {
    double middle = 0;
    double width = 0;
};

/// The band of dark ink that crosses the axis within `reach` of `at`, in the rows (or columns) of `band` across it: its
/// middle lies midway between where the profile's grey comes half way back from its darkest to each side's, the grey
/// at `reach` from `at`. The scanner blurs a line alike on both its sides, so that those two places keep its middle
/// whatever the print beside it. Nothing where the darkest lies at the window's end or less than kDarkLineContrast
/// below either side, where the grey does not come back half way within the window, or where it darkens past half way
/// again beyond those places, as between the two outlines of neighbouring patches: one band of two.
std::optional<DarkBand> DarkBandAcross(const cv::Mat& scan, Axis along, double at, double reach, cv::Range band)
{
    const bool alongX = along == Axis::X;
    const int first = cvFloor(at - reach);
    const int last = cvCeil(at + reach);
    band = band & cv::Range(0, alongX ? scan.rows : scan.cols);
    if (first < 0 || last >= (alongX ? scan.cols : scan.rows) || last - first < 4 || band.size() < 1)
        return std::nullopt;
    std::vector<double> means(static_cast<std::size_t>(last - first + 1));
    for (int place = first; place <= last; ++place) {
        double sum = 0;
        for (int line = band.start; line < band.end; ++line)
            sum += alongX ? scan.at<std::uint8_t>(line, place) : scan.at<std::uint8_t>(place, line);
        means[static_cast<std::size_t>(place - first)] = sum / band.size();
    }
    const auto grey = [&](std::ptrdiff_t k) { return means[static_cast<std::size_t>(k)]; };
    const std::ptrdiff_t count = std::ssize(means);
    const std::ptrdiff_t darkest = std::ranges::min_element(means) - means.begin();
    const double ink = grey(darkest);
    if (darkest == 0 || darkest + 1 == count || ink + kDarkLineContrast > std::min(means.front(), means.back()))
        return std::nullopt;
    // Where the grey comes half way back from the ink to `side`'s, stepping from the darkest by `direction`, where it
    // stays so from there to the window's end.
    const auto halfWayTo = [&](double side, int direction) -> std::optional<double> {
        const double halfWay = (ink + side) / 2;
        for (auto k = darkest; k + direction >= 0 && k + direction < count; k += direction) {
            if (grey(k + direction) < halfWay)
                continue;
            for (auto beyond = k + direction; beyond >= 0 && beyond < count; beyond += direction) {
                if (grey(beyond) < halfWay)
                    return std::nullopt;
            }
            return first + k + direction * (halfWay - grey(k)) / std::max(grey(k + direction) - grey(k), 1e-9);
        }
        return std::nullopt;
    };
    const auto lower = halfWayTo(means.front(), -1);
    const auto upper = halfWayTo(means.back(), +1);
    if (!lower || !upper)
        return std::nullopt;
    return DarkBand{(*lower + *upper) / 2, *upper - *lower};
}

/// Where every boundary of the grid along the axis, between neighbouring cells and at its two ends, lies along a band
/// of ink darker than the print on both its sides, as dark lines printed over a gapless chart's boundaries and round
/// it, or the dark ground between the patches of a chart printed on one, are: the largest distance, at any patch,
/// between such a band's middle and the boundary the grid lays there, half a pitch from the patch's middle (the middle
/// of the gap it lays, or the cells' meeting). A patch as dark as the line beside it shows none, so that a boundary
/// need show its band beside one of its patches only; bands of another width than the others' show none. Nothing
/// where some boundary shows none beside any.
std::optional<double> LargestBoundaryOffDarkLines(const cv::Mat& scan, const PatchList& list, Axis along)
{
    const bool alongX = along == Axis::X;
    const Axis across = Other(along);
    const unsigned count = alongX ? list.cols_ : list.rows_;
    const unsigned lines = alongX ? list.rows_ : list.cols_;
    const double size = Extent(list.patchSize_, along);
    const double breadth = Extent(list.patchSize_, across);
    const double pitch = Coord(list.meanInterval_, along);
    if (count < 2 || size < kLeastEdgeSearch || breadth < kLeastEdgeSearch || pitch < size)
        return std::nullopt;
    // Of each band found, its boundary (k before cell k, `count` after the last) and how far it lies from the grid's.
    std::vector<std::tuple<unsigned, DarkBand, double>> found;
    std::vector<double> widths;
    for (unsigned line = 0; line < lines; ++line) {
        for (unsigned cell = 0; cell < count; ++cell) {
            const Patch* patch = alongX ? list.GetPatch(line, cell, false) : list.GetPatch(cell, line, false);
            if (!patch || !patch->IsValid() || patch->HasFlag(PatchFlag::kDeleted))
                continue;
            const double middle = AcrossOf(*patch, along);
            const cv::Range band(cvRound(middle - breadth / 4), cvRound(middle + breadth / 4));
            for (const int sign : {-1, +1}) {
                const double laid = AlongOf(*patch, along) + sign * pitch / 2;
                if (const auto dark = DarkBandAcross(scan, along, laid, size / 4, band)) {
                    found.emplace_back(sign < 0 ? cell : cell + 1, *dark, dark->middle - laid);
                    widths.push_back(dark->width);
                }
            }
        }
    }
    if (found.empty())
        return std::nullopt;
    const double width = MedianOf(widths);
    const double slack = std::max(kDarkLineWidthSlack, kDarkLineWidthShare * width);
    std::vector<bool> shown(count + 1, false);
    double largest = 0;
    for (const auto& [boundary, dark, off] : found) {
        if (std::abs(dark.width - width) > slack)
            continue;
        shown[boundary] = true;
        largest = std::max(largest, std::abs(off));
    }
    if (const auto bare = std::ranges::find(shown, false); bare != shown.end()) {
        ZR_LOG("%s(axis:%u): boundary %td shows no dark line %.1f px wide\n", __func__, static_cast<unsigned>(along),
               bare - shown.begin(), width);
        return std::nullopt;
    }
    ZR_LOG("%s(axis:%u): every boundary lies along a dark line %.1f px wide, at most %.2f px from the grid's\n",
           __func__, static_cast<unsigned>(along), width, largest);
    return largest;
}

} // namespace

bool LayOnPrintedLattice(const cv::Mat& scan, PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ < kFewestFittedLines || list.cols_ < kFewestFittedLines ||
        list.patchSize_.width < kLeastEdgeSearch || list.patchSize_.height < kLeastEdgeSearch)
        return false;
    std::size_t patches = 0;
    for (const Patch& patch : list.patches_)
        patches += patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted) && patch.GetSampleId() == 0;
    // Of each axis, the printed middles along it of the patches that show both edges at the printed size, and the
    // plane through them over (column, row).
    std::array<cv::Vec3d, 2> planes;
    double stray = 0;
    for (const Axis along : kAxes) {
        const std::vector<ShownEdges> shown = EdgesOfEachPatch(scan, list, along, false);
        const double printed = PrintedSize(shown, Extent(list.patchSize_, along));
        std::vector<cv::Vec3d> middles;
        for (unsigned row = 0; row < list.rows_; ++row) {
            for (unsigned column = 0; column < list.cols_; ++column) {
                const ShownEdges& edges = shown[row * list.cols_ + column];
                if (edges.low && edges.high && std::abs(*edges.high - *edges.low - printed) <= kEdgeAgreement)
                    middles.emplace_back(column, row, (*edges.low + *edges.high) / 2);
            }
        }
        if (static_cast<double>(middles.size()) < kFewestFittedShare * static_cast<double>(patches))
            return false;
        // Every column's place across x, and every row's across y, is shown by a patch of its own: a line laid wholly
        // over bare paper, as where the grid ran a pitch beyond its print, has none, and would only be carried on to.
        const unsigned lines = along == Axis::X ? list.cols_ : list.rows_;
        for (unsigned line = 0; line < lines; ++line) {
            if (std::ranges::none_of(middles, [&](const cv::Vec3d& middle) {
                    return std::lround(middle[along == Axis::X ? 0 : 1]) == static_cast<long>(line);
                }))
                return false;
        }
        const auto plane = FitPlane(middles);
        if (!plane)
            return false;
        planes[along == Axis::X ? 0 : 1] = *plane;
        for (const cv::Vec3d& middle : middles)
            stray = std::max(stray, std::abs(OnPlane(*plane, middle[0], middle[1]) - middle[2]));
    }
    ZR_LOG("%s: the printed middles lie within %.2f px of one lattice\n", __func__, stray);
    if (stray > kLargestFittedStray)
        return false;
    // Laid on a copy, so that a list whose geometry then fails is left as it was.
    PatchList laid = list;
    for (Patch& patch : laid.patches_) {
        if (patch.row >= laid.rows_ || patch.column >= laid.cols_)
            continue;
        const cv::Point2d move(OnPlane(planes[0], patch.column, patch.row) - patch.center.x,
                               OnPlane(planes[1], patch.column, patch.row) - patch.center.y);
        patch.center.x += move.x;
        patch.center.y += move.y;
        patch.rect += PositionT<int>{cvRound(move.x), cvRound(move.y)};
    }
    if (!laid.CalcGeometry())
        return false;
    list = std::move(laid);
    return true;
}

ConfidenceFlags CheckPrintUnderGrid(const cv::Mat& scan, const PatchList& list, bool defined)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0)
        return 0;
    const GreyGrid grid(scan, list);
    const auto paper = defined ? std::nullopt : PaperGrey(scan, list);
    ConfidenceFlags flags = 0;
    std::array<std::vector<ShownEdges>, 2> edges; // of each patch along x and y, once found
    const auto ramps = HoldsRampSteps(scan, list);
    if (ramps[0])
        flags |= kPatchWidthMismatchError;
    if (ramps[1])
        flags |= kPatchHeightMismatchError;
    if (HasHalfPitch(scan, list, grid, Axis::X, paper) || StraddlesEdges(grid, Axis::X) ||
        MissesOuterEdges(scan, list, Axis::X, defined) ||
        MissesPatchEdges(scan, list, Axis::X, defined, true, &edges[0]) ||
        ShowsEdgesInMiddles(scan, list, Axis::X, defined))
        flags |= kPatchWidthDeviationError;
    if (HasHalfPitch(scan, list, grid, Axis::Y, paper) || StraddlesEdges(grid, Axis::Y) ||
        MissesOuterEdges(scan, list, Axis::Y, defined) ||
        MissesPatchEdges(scan, list, Axis::Y, defined, true, &edges[1]) ||
        ShowsEdgesInMiddles(scan, list, Axis::Y, defined))
        flags |= kPatchHeightDeviationError;
    if (const auto axis = MissesPatchMiddles(scan, list, defined, edges))
        flags |= *axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    if (const auto axis = paper ? MissesLightPatchMiddles(scan, list, *paper, edges) : std::nullopt)
        flags |= *axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    if (paper && MissesWhitePatchMiddles(scan, list, Axis::X, *paper, edges[0]))
        flags |= kPatchWidthDeviationError;
    if (paper && MissesWhitePatchMiddles(scan, list, Axis::Y, *paper, edges[1]))
        flags |= kPatchHeightDeviationError;
    // With a definition, the masked scan's border can lie inside the print's end, and tells nothing of it.
    if (!defined) {
        const auto endsOff = EndsOffEdgeToEdgePrint(scan, list);
        if (endsOff[0])
            flags |= kPatchWidthDeviationError;
        if (endsOff[1])
            flags |= kPatchHeightDeviationError;
    }
    if (StraysFromOnePitch(list, Axis::X) || StraysFromOneLattice(list, Axis::X))
        flags |= kPatchWidthDeviationError;
    if (StraysFromOnePitch(list, Axis::Y) || StraysFromOneLattice(list, Axis::Y))
        flags |= kPatchHeightDeviationError;
    if (!defined)
        flags |= StraysFromTheChartsLattice(list);
    if (defined ? LeansFromTheOthers(list, Axis::X, kLargestLean)
                : paper && LeansFromTheOthers(list, Axis::X, kLargestLeanWithoutDefinition, &grid, paper))
        flags |= kPatchHeightDeviationError;
    if (defined ? LeansFromTheOthers(list, Axis::Y, kLargestLean)
                : paper && LeansFromTheOthers(list, Axis::Y, kLargestLeanWithoutDefinition, &grid, paper))
        flags |= kPatchWidthDeviationError;
    if (paper && LaysLinesOnPaperBesideBacking(scan, list, grid, *paper))
        flags |= kPatchCountMismatchError;
    if (paper && (HasBareLine(grid, Axis::X, *paper) || HasBareLine(grid, Axis::Y, *paper) ||
                  HasBareCheckerboard(grid, *paper) || EndsOnBarePaper(scan, list, grid, Axis::X, *paper) ||
                  EndsOnBarePaper(scan, list, grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    if (paper &&
        (EndsOffPitchOnBarePaper(list, grid, Axis::X, *paper) || EndsOffPitchOnBarePaper(list, grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    if (paper && (SpansBarePaperOffPitch(list, grid, Axis::X, *paper, edges[0]) ||
                  SpansBarePaperOffPitch(list, grid, Axis::Y, *paper, edges[1])))
        flags |= kPatchCountMismatchError;
    if (paper && (EndsInBareCellsBeyondAnotherGap(list, grid, Axis::X, *paper, edges[0]) ||
                  EndsInBareCellsBeyondAnotherGap(list, grid, Axis::Y, *paper, edges[1])))
        flags |= kPatchCountMismatchError;
    if (paper && (EndsInAShortLineOfAnotherSize(list, grid, *paper, edges[0], Axis::X) ||
                  EndsInAShortLineOfAnotherSize(list, grid, *paper, edges[1], Axis::Y)))
        flags |= kPatchCountMismatchError;
    if (paper && (TakesInMark(grid, Axis::X, *paper) || TakesInMark(grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    if (paper &&
        (EndsInAMarksEdge(scan, list, grid, Axis::X, *paper) || EndsInAMarksEdge(scan, list, grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    if (paper &&
        (EndsInANarrowMark(scan, list, grid, Axis::X, *paper) || EndsInANarrowMark(scan, list, grid, Axis::Y, *paper)))
        flags |= kPatchCountMismatchError;
    if (paper && (RunsOnBeyondOuterCells(scan, list, Axis::X, -1, *paper) ||
                  RunsOnBeyondOuterCells(scan, list, Axis::X, +1, *paper)))
        flags |= kPatchWidthDeviationError;
    if (paper && (RunsOnBeyondOuterCells(scan, list, Axis::Y, -1, *paper) ||
                  RunsOnBeyondOuterCells(scan, list, Axis::Y, +1, *paper)))
        flags |= kPatchHeightDeviationError;
    // A definition lays its grid on the print as well, and its lines between faint edges can stray as far; but the
    // masked scan's border can lie inside an outer patch, so such a grid is judged by the scan as taken
    // (CheckPrintedEdges).
    const auto outlined = paper ? paper : PaperGrey(scan, list);
    if (!defined && outlined && StraysFromTheOutline(scan, list, Axis::X, *outlined, false))
        flags |= kPatchWidthDeviationError;
    if (!defined && outlined && StraysFromTheOutline(scan, list, Axis::Y, *outlined, false))
        flags |= kPatchHeightDeviationError;
    if (paper && (LeansOffTheOutline(scan, list, Axis::X, *paper) || SpacesAGapUnseen(scan, list, Axis::X, *paper)))
        flags |= kPatchWidthDeviationError;
    if (paper && (LeansOffTheOutline(scan, list, Axis::Y, *paper) || SpacesAGapUnseen(scan, list, Axis::Y, *paper)))
        flags |= kPatchHeightDeviationError;
    if (paper && (SplitsOuterLine(scan, list, grid, Axis::X, *paper) ||
                  LaysAGapBetweenTouchingLines(scan, list, grid, Axis::X, *paper)))
        flags |= kPatchWidthDeviationError;
    if (paper && (SplitsOuterLine(scan, list, grid, Axis::Y, *paper) ||
                  LaysAGapBetweenTouchingLines(scan, list, grid, Axis::Y, *paper)))
        flags |= kPatchHeightDeviationError;
    if (paper && EndsInBareCellsBesideAnotherPrint(scan, list, grid, *paper, edges))
        flags |= kPatchCountMismatchError;
    if (paper && EndsInLinesOfAnotherPrint(scan, list, grid, *paper, edges))
        flags |= kPatchCountMismatchError;
    if (paper && EndsInALoneMarkOffTheGrid(scan, list, grid, *paper, edges))
        flags |= kPatchCountMismatchError;
    if (const auto axis = paper ? ShortLineLiesBesideItsPatch(list, grid, *paper, edges) : std::nullopt)
        flags |= *axis == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    flags |= SeamsPutLinesOffTheirPrint(scan, list);
    for (const Axis along : kAxes) {
        if (const auto off = LargestBoundaryOffDarkLines(scan, list, along); off && *off > kPatchOffCentre)
            flags |= along == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    }
    ZR_LOG("%s -> 0x%X\n", __func__, flags);
    return flags;
}

namespace {

/// Solid squares of print of the measured patches' size that no list measures, and the patches of solid blocks.
struct PrintLeftOut {
    std::vector<cv::Point2d> squares; ///< Their middles.
    /// Of them those that belong to the print: one of its pitches from another such, or from a measured patch.
    std::vector<cv::Point2d> patches;
    /// The other solid pieces of print left out, such as spacer bars, in the scan.
    std::vector<cv::Rect2d> bars;
    std::size_t measured = 0;
};

/// The patches that a sheet's lists measure, their pitches, and the list with most of them, whose patch size and paper
/// are the print's.
struct MeasuredPrint {
    std::vector<cv::Point2d> centres;
    std::vector<double> pitches;
    const PatchList* largest = nullptr;
};

MeasuredPrint MeasuredPrintOf(const std::vector<PatchList>& lists)
{
    MeasuredPrint print;
    std::size_t most = 0;
    for (const PatchList& list : lists) {
        const std::size_t before = print.centres.size();
        for (const Patch& patch : list.patches_) {
            if (patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted))
                print.centres.emplace_back(patch.center.x, patch.center.y);
        }
        if (print.centres.size() - before > most) {
            most = print.centres.size() - before;
            print.largest = &list;
        }
        for (const Axis axis : kAxes) {
            if (Coord(list.meanInterval_, axis) > 0)
                print.pitches.push_back(Coord(list.meanInterval_, axis));
        }
    }
    return print;
}

/// Print darker than `paper`, in every kSampleStep-th pixel of every kSampleStep-th row: the least patch is still some
/// 14 of them across, the gaps between separate patches 6.
cv::Mat SampledPrint(const cv::Mat& scan, int paper)
{
    cv::Mat sampled;
    cv::resize(scan, sampled, cv::Size(scan.cols / kSampleStep, scan.rows / kSampleStep), 0, 0, cv::INTER_NEAREST);
    cv::Mat printed;
    cv::threshold(sampled, printed, paper - kFaintInk - 1, 255, cv::THRESH_BINARY_INV);
    return printed;
}

/// The sampled print less what lies within half a patch of any list's cells.
cv::Mat InkLeftOut(const cv::Mat& printed, const std::vector<PatchList>& lists)
{
    cv::Mat ink = printed.clone();
    const cv::Rect whole(0, 0, ink.cols, ink.rows);
    for (const PatchList& list : lists) {
        const cv::Rect2d area = MeasuredArea(list);
        const cv::Point from(cvFloor(area.x / kSampleStep), cvFloor(area.y / kSampleStep));
        const cv::Point to(cvCeil(area.br().x / kSampleStep) + 1, cvCeil(area.br().y / kSampleStep) + 1);
        const cv::Rect box = cv::Rect(from, to) & whole;
        if (!box.empty())
            ink(box).setTo(0);
    }
    return ink;
}

/// True when a component of `width` by `height` sampled pixels fits a patch of `patchSize`: a square of the patches'
/// shorter side, or a patch of their size each side along its own axis. The patches of targets are often oblong, and a
/// mark of about the shorter side that a grid was drawn out to lies in its line.
bool FitsAPatch(int width, int height, cv::Size2d patchSize)
{
    const auto within = [](int length, double extent) {
        return length * kSampleStep >= kLeastSideFactor * extent && length * kSampleStep <= kMostSideFactor * extent;
    };
    const double side = std::min(patchSize.width, patchSize.height);
    return (within(width, side) && within(height, side)) ||
           (within(width, patchSize.width) && within(height, patchSize.height));
}

/// True when the component `label` fills its box as solid print does.
bool IsSolidComponent(const cv::Mat& stats, int label)
{
    return stats.at<int>(label, cv::CC_STAT_AREA) >=
           kSolidPatchShare * stats.at<int>(label, cv::CC_STAT_WIDTH) * stats.at<int>(label, cv::CC_STAT_HEIGHT);
}

/// True when the component `label` is solid print turned by the angle whose sine is `sine`. The print lies turned as
/// the measured patches do, while the boxes are laid square on the sampled grid: a bar turned by the angle t in a box
/// of W x H is w x h, with W = w cos t + h sin t and H = w sin t + h cos t, and leaves the box's corners bare. Near a
/// long bar's end those corners come to a sampled row, a fifth of a thin bar's box. The sides are solved for only at
/// small angles: towards 45 degrees cos² t - sin² t, which they are divided by, goes to nothing, and there the box
/// itself is taken.
bool IsSolidTurnedComponent(const cv::Mat& stats, int label, double sine)
{
    const double cosine = std::sqrt(1 - sine * sine);
    const double width = stats.at<int>(label, cv::CC_STAT_WIDTH);
    const double height = stats.at<int>(label, cv::CC_STAT_HEIGHT);
    double turned = width * height;
    if (sine <= kMostTurnedBoxSine) {
        const double scale = cosine * cosine - sine * sine;
        const double w = (width * cosine - height * sine) / scale;
        const double h = (height * cosine - width * sine) / scale;
        if (w > 0 && h > 0)
            turned = std::max(w * h, 1.0);
    }
    return stats.at<int>(label, cv::CC_STAT_AREA) >= kSolidPatchShare * turned;
}

/// The middle of the component `label` in the scan.
cv::Point2d MiddleInScan(const cv::Mat& middles, int label)
{
    return cv::Point2d(middles.at<double>(label, 0) + 0.5, middles.at<double>(label, 1) + 0.5) * kSampleStep;
}

/// Adds to `found` the solid pieces of `ink`, the print that no list measures: squares of the size of the patches of
/// `largest`, and the other pieces as bars.
void FindSolidPiecesLeftOut(const cv::Mat& ink, const PatchList& largest, PrintLeftOut& found)
{
    const cv::Size2d patchSize = largest.patchSize_;
    const double sine = std::min(std::abs(largest.direction_.y), std::abs(largest.direction_.x));
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat middles;
    const int components = cv::connectedComponentsWithStats(ink, labels, stats, middles, 8, CV_32S);
    for (int label = 1; label < components; ++label) {
        const bool fitsAPatch =
            FitsAPatch(stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT), patchSize);
        if (fitsAPatch ? !IsSolidComponent(stats, label) : !IsSolidTurnedComponent(stats, label, sine))
            continue;
        if (fitsAPatch)
            found.squares.push_back(MiddleInScan(middles, label));
        else
            found.bars.emplace_back(stats.at<int>(label, cv::CC_STAT_LEFT) * kSampleStep,
                                    stats.at<int>(label, cv::CC_STAT_TOP) * kSampleStep,
                                    stats.at<int>(label, cv::CC_STAT_WIDTH) * kSampleStep,
                                    stats.at<int>(label, cv::CC_STAT_HEIGHT) * kSampleStep);
    }
}

/// The number of patches that a solid block of `length` by `breadth` sampled pixels along `along` holds: as broad as a
/// patch of `patchSize` across it and a whole number of `pitch` long, that many, a pitch apart; none otherwise.
int PatchesInBlock(int length, int breadth, Axis along, cv::Point2d pitch, cv::Size2d patchSize)
{
    const double step = Coord(pitch, along);
    const double across = Extent(patchSize, Other(along));
    if (step <= 0 || std::abs(breadth * kSampleStep - across) > kBlockBreadthShare * across)
        return 0;
    const int count = cvRound(length * kSampleStep / step);
    return count >= 2 && std::abs(length * kSampleStep - count * step) <= kPitchReach * step ? count : 0;
}

/// Adds to `leftOut` the middles of the patches in solid blocks of `printed` that hold the middle of no list's cell.
///
/// Gapless patches of one colour side by side print as one block without an edge inside, whose metrics fail when it is
/// cut out as a chart of its own. Such a block, as broad as a patch across it and a whole number of pitches long, holds
/// that many patches a pitch apart. It is looked for in all the print, as a patch of a row left out lies within the
/// half patch round the next row's cells when there is a gap between them; print that holds the middle of any list's
/// cell is that list's.
void FindPatchesInBlocks(const cv::Mat& printed, const std::vector<PatchList>& lists, cv::Point2d pitch,
                         cv::Size2d patchSize, std::vector<cv::Point2d>& leftOut)
{
    const cv::Rect whole(0, 0, printed.cols, printed.rows);
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat middles;
    const int components = cv::connectedComponentsWithStats(printed, labels, stats, middles, 8, CV_32S);
    std::vector<bool> listed(static_cast<std::size_t>(components), false);
    for (const PatchList& list : lists) {
        for (const Patch& patch : list.patches_) {
            const cv::Point at(cvFloor(patch.center.x / kSampleStep), cvFloor(patch.center.y / kSampleStep));
            if (whole.contains(at))
                listed[static_cast<std::size_t>(labels.at<int>(at))] = true;
        }
    }
    for (int label = 1; label < components; ++label) {
        if (listed[static_cast<std::size_t>(label)] || !IsSolidComponent(stats, label))
            continue;
        const int width = stats.at<int>(label, cv::CC_STAT_WIDTH);
        const int height = stats.at<int>(label, cv::CC_STAT_HEIGHT);
        for (const Axis along : kAxes) {
            const int count = along == Axis::X ? PatchesInBlock(width, height, along, pitch, patchSize)
                                               : PatchesInBlock(height, width, along, pitch, patchSize);
            const cv::Point2d middle = MiddleInScan(middles, label);
            for (int k = 0; k < count; ++k) {
                cv::Point2d at = middle;
                Coord(at, along) += (k - (count - 1) / 2.0) * Coord(pitch, along);
                leftOut.push_back(at);
            }
            if (count > 0)
                ZR_LOG("FindPrintLeftOut: a block of %dx%d px at (%.1f %.1f) holds %d patches\n", width * kSampleStep,
                       height * kSampleStep, middle.x, middle.y, count);
        }
    }
}

/// True when one of `others` lies one of `pitches` from `at`.
bool LiesOnePitchFrom(const cv::Point2d& at, const std::vector<cv::Point2d>& others, const std::vector<double>& pitches)
{
    return std::ranges::any_of(others, [&](const cv::Point2d& other) {
        const double distance = cv::norm(other - at);
        return std::ranges::any_of(pitches,
                                   [&](double pitch) { return std::abs(distance - pitch) <= kPitchReach * pitch; });
    });
}

/// The print that the lists of a sheet leave out.
PrintLeftOut FindPrintLeftOut(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    const MeasuredPrint print = MeasuredPrintOf(lists);
    PrintLeftOut found;
    found.measured = print.centres.size();
    if (!print.largest || print.pitches.empty())
        return found;
    const cv::Size2d patchSize = print.largest->patchSize_;
    const cv::Point2d pitch(print.largest->meanInterval_.x, print.largest->meanInterval_.y);
    const auto paper = PaperGrey(scan, *print.largest);
    if (!paper || patchSize.width <= 0 || patchSize.height <= 0)
        return found;
    const cv::Mat printed = SampledPrint(scan, *paper);
    FindSolidPiecesLeftOut(InkLeftOut(printed, lists), *print.largest, found);
    FindPatchesInBlocks(printed, lists, pitch, patchSize, found.squares);
    // A patch of the print has a neighbour, left out or measured, one of the print's pitches away; a mark at a corner
    // of the page, or a lone square beside a chart, has none.
    std::ranges::copy_if(found.squares, std::back_inserter(found.patches), [&](const cv::Point2d& at) {
        return LiesOnePitchFrom(at, found.squares, print.pitches) || LiesOnePitchFrom(at, print.centres, print.pitches);
    });
    return found;
}

/// A measured row or column, along the direction `forward`, and how far beside it a patch of its print may lie.
struct MeasuredLine {
    cv::Point2d forward;
    cv::Point2d sideways;
    double first = std::numeric_limits<double>::infinity(); ///< Of its patches' middles, along `forward`.
    double last = -std::numeric_limits<double>::infinity();
    double across = 0; ///< The mean of its patches' middles, along `sideways`.
    double beside = 0;
    double length = 0;  ///< Of its patches, along `forward`.
    double breadth = 0; ///< Of its patches, along `sideways`.
    bool lone = false;  ///< Whether its list measures one patch alone.

    /// True when the point lies on the line, beyond its first or last patch.
    bool RunsOnTo(const cv::Point2d& at) const
    {
        const double beyond = std::max(first - at.dot(forward), at.dot(forward) - last);
        return std::abs(at.dot(sideways) - across) <= beside && beyond > 0;
    }
};

/// The rows and columns of the lists, each reaching beside it by kInLineShare of a patch. Beyond its ends a line
/// reaches as far as the print: paper-white patches after the last printed one of a column leave it cut off by bare
/// paper, farther than separate patches are gathered across.
std::vector<MeasuredLine> MeasuredLines(const std::vector<PatchList>& lists)
{
    std::vector<MeasuredLine> all;
    for (const PatchList& list : lists) {
        const cv::Point2d row(list.direction_.x, list.direction_.y);
        const cv::Point2d column(-row.y, row.x);
        const bool lone = std::ranges::count_if(list.patches_, [](const Patch& patch) {
                              return patch.IsValid() && !patch.HasFlag(PatchFlag::kDeleted);
                          }) == 1;
        for (const Axis along : kAxes) {
            std::map<unsigned, std::pair<MeasuredLine, int>> lines; // by index, with the count of its patches
            for (const Patch& patch : list.patches_) {
                if (!patch.IsValid() || patch.HasFlag(PatchFlag::kDeleted))
                    continue;
                auto& [line, count] = lines[along == Axis::X ? patch.row : patch.column];
                line.forward = along == Axis::X ? row : column;
                line.sideways = along == Axis::X ? column : row;
                const cv::Point2d centre(patch.center.x, patch.center.y);
                line.first = std::min(line.first, centre.dot(line.forward));
                line.last = std::max(line.last, centre.dot(line.forward));
                line.across += centre.dot(line.sideways);
                ++count;
            }
            for (auto& [index, entry] : lines) {
                auto& [line, count] = entry;
                line.across /= count;
                line.length = Extent(list.patchSize_, along);
                line.breadth = Extent(list.patchSize_, Other(along));
                line.beside = kInLineShare * line.breadth;
                line.lone = lone;
                all.push_back(line);
            }
        }
    }
    return all;
}

/// True when two spacer bars beyond the line's end, each as broad as its patches across it and thinner than half a
/// patch along it, bound a patch's room between them: a strip of paper-white patches between bars runs on there, each
/// bar a piece of print of its own, and no grid reached it. A single bar past a strip's last patch bounds nothing.
bool BoundsACellBeyond(const MeasuredLine& line, const std::vector<cv::Rect2d>& bars)
{
    const bool alongX = std::abs(line.forward.x) >= std::abs(line.forward.y);
    std::vector<std::pair<double, double>> beyond; // (middle along the line, thickness), for each end's side
    std::vector<std::pair<double, double>> before;
    for (const cv::Rect2d& bar : bars) {
        const double thickness = alongX ? bar.width : bar.height;
        const double broad = alongX ? bar.height : bar.width;
        const cv::Point2d middle = (bar.tl() + bar.br()) / 2.0;
        if (std::abs(broad - line.breadth) > kBlockBreadthShare * line.breadth ||
            thickness > kMostBarShare * line.length || !line.RunsOnTo(middle))
            continue;
        const double at = middle.dot(line.forward);
        (at > line.last ? beyond : before).emplace_back(at, thickness);
    }
    // A chart of one patch may be a dark first patch and the bar beside it, which scan as one block cut out as a chart
    // of its own: that patch is a bar's thickness longer than the room between two bars. A row of a single column, or
    // a line across a single strip, measures its patches at their own length.
    const bool lone = line.lone;
    for (auto* side : {&beyond, &before}) {
        std::ranges::sort(*side);
        for (std::size_t k = 1; k < side->size(); ++k) {
            const auto& [nearer, nearerThickness] = (*side)[k - 1];
            const auto& [farther, fartherThickness] = (*side)[k];
            const double room = farther - nearer - (nearerThickness + fartherThickness) / 2;
            // The white run starts at the line's end, where the bars next to it lie in the measured area's margin: the
            // pair's nearer bar lies within kMostBarsBeyond patches of the end. Bars farther along are other print,
            // such as a double rule or a pair of crop marks in line with a row.
            const double fromEnd = side == &beyond ? nearer - line.last : line.first - farther;
            const double least =
                kLeastSideFactor * (lone ? line.length - std::max(nearerThickness, fartherThickness) : line.length);
            if (fromEnd <= kMostBarsBeyond * line.length && room >= least && room <= kMostSideFactor * line.length) {
                ZR_LOG("%s: bars at %.1f and %.1f px along a line of patches %.1f px long leave %.1f px between\n",
                       __func__, nearer, farther, line.length, room);
                return true;
            }
        }
    }
    return false;
}

/// The median grey of the band of `box` that lies beyond `inner`, a rectangle inside it; nothing where `inner` fills
/// the box.
std::optional<int> MedianGreyOfBand(const cv::Mat& scan, const cv::Rect& box, const cv::Rect& inner)
{
    Histogram counts{};
    int total = 0;
    for (int y = box.y; y < box.br().y; ++y) {
        const std::uint8_t* row = scan.ptr<std::uint8_t>(y);
        const bool across = y < inner.y || y >= inner.br().y;
        for (int x = box.x; x < box.br().x; ++x) {
            if (across || x < inner.x || x >= inner.br().x) {
                ++counts[row[x]];
                ++total;
            }
        }
    }
    if (total == 0)
        return std::nullopt;
    return Median(counts);
}

} // namespace

bool LeavesPrintedPatchesUnmeasured(const cv::Mat& scan, const std::vector<PatchList>& lists)
{
    if (!IsGreyScan(scan))
        return false;
    const PrintLeftOut leftOut = FindPrintLeftOut(scan, lists);
    // One in line with a measured row or column needs no neighbour to tell it from a mark: it lies where the grid runs.
    const std::vector<MeasuredLine> lines = MeasuredLines(lists);
    const auto inLine = std::ranges::count_if(leftOut.squares, [&](const cv::Point2d& at) {
        return std::ranges::any_of(lines, [&](const MeasuredLine& line) { return line.RunsOnTo(at); });
    });
    ZR_LOG("%s: %zu squares of the measured size left out, %zu of them one pitch from another or a measured patch, %d "
           "in line with a measured row or column, %zu measured\n",
           __func__, leftOut.squares.size(), leftOut.patches.size(), static_cast<int>(inLine), leftOut.measured);
    if (inLine > 0 || (leftOut.patches.size() >= kFewestPatchesLeftOut && leftOut.patches.size() > leftOut.measured))
        return true;
    return std::ranges::any_of(lines, [&](const MeasuredLine& line) { return BoundsACellBeyond(line, leftOut.bars); });
}

bool LeavesCutOutPrintUnmeasured(const cv::Mat& scan, const std::vector<PatchList>& lists, const PatchList& list,
                                 const cv::Rect& cutOut, bool gathered)
{
    if (!IsGreyScan(scan))
        return false;
    auto paper = PaperGrey(scan, list);
    const cv::Rect box =
        (cutOut + cv::Size(2 * kCutOutBorder, 2 * kCutOutBorder) - cv::Point(kCutOutBorder, kCutOutBorder)) &
        cv::Rect(0, 0, scan.cols, scan.rows);
    if (!paper || box.width <= 2 || box.height <= 2)
        return false;
    // The ring round the list lies half a patch to a patch beyond the print: on a sheet whose paper ends close round
    // it, the ring shows the scanner's backing, and an ink threshold below the backing's grey takes the paper for ink,
    // the whole cut-out one piece. The band just beyond the cut-out, which ends at the print, shows the paper. Ink only
    // darkens the paper, so a band darker than the ring but not as dark as ink gives the paper's grey.
    if (const auto band = MedianGreyOfBand(scan, box, cutOut & box);
        band && *band >= kLeastPaperGrey && *band < *paper - kBareDiff) {
        ZR_LOG("%s: the band round the cut-out is of grey %d, the ring round the list %d: the paper's is the band's\n",
               __func__, *band, *paper);
        paper = band;
    }
    // A cell set aside as beyond the head's reach is the grid's own: its patch lies where the grid put it, and goes
    // unmeasured only as every patch in the margins does, which the host sees in the count of measured patches.
    std::vector<cv::Point2d> measured;
    for (const PatchList& other : lists) {
        for (const Patch& patch : other.patches_) {
            if ((patch.IsValid() || patch.HasFlag(PatchFlag::kMarginal)) && !patch.HasFlag(PatchFlag::kDeleted))
                measured.emplace_back(patch.center.x, patch.center.y);
        }
    }

    cv::Mat ink;
    cv::threshold(scan(box), ink, *paper - kFaintInk - 1, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels;
    cv::Mat stats;
    cv::Mat middles;
    const int components = cv::connectedComponentsWithStats(ink, labels, stats, middles, 8, CV_32S);
    // One lone patch gathered with separate patches is left out; beside a chart cut out as one, a lone square is as
    // likely a mark beyond a strip's end, and the separate patches that blur joined to a chart are a row of them.
    const int fewestUnmeasured = gathered ? 1 : 2;
    int unmeasured = 0;
    for (int label = 1; label < components; ++label) {
        const cv::Rect piece(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                             stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
        // What reaches the border may be other print beside the box.
        if (piece.x == 0 || piece.y == 0 || piece.br().x == box.width || piece.br().y == box.height)
            continue;
        const int shorter = std::min(piece.width, piece.height);
        if (piece.width < gl_nPatchWidthMin || piece.height < gl_nPatchHeightMin || piece.width > gl_nPatchWidthMax ||
            piece.height > gl_nPatchHeightMax ||
            std::max(piece.width, piece.height) > kMostSeparatePatchRatio * shorter ||
            stats.at<int>(label, cv::CC_STAT_AREA) < kSolidPatchShare * piece.area())
            continue;
        // Print that holds the middles of two measured patches or more is a gapless chart of its own, small as a patch.
        // In a chart cut out as one, print that holds one is that patch, with a caption or a mark that touches it.
        const cv::Rect2d inScan(cv::Rect(box.tl() + piece.tl(), piece.size()));
        const auto middlesHeld =
            std::ranges::count_if(measured, [&](const cv::Point2d& centre) { return inScan.contains(centre); });
        if (middlesHeld > (gathered ? 1 : 0))
            continue;
        const cv::Point2d middle = (inScan.tl() + inScan.br()) / 2.0;
        const bool isMeasured = std::ranges::any_of(
            measured, [&](const cv::Point2d& centre) { return cv::norm(centre - middle) <= kPatchOffCentre; });
        if (!isMeasured) {
            ZR_LOG("%s: a patch of %dx%d px at (%.1f %.1f) lies in no measured cell\n", __func__, piece.width,
                   piece.height, middle.x, middle.y);
            if (++unmeasured >= fewestUnmeasured)
                return true;
        }
    }
    return false;
}

ConfidenceFlags SeamsPutLinesOffTheirPrint(const cv::Mat& scan, const PatchList& list)
{
    if (!IsGreyScan(scan) || list.rows_ == 0 || list.cols_ == 0 || !IsPrintedEdgeToEdge(scan, list))
        return 0;
    ConfidenceFlags flags = 0;
    for (const Axis along : kAxes) {
        const double largest = LargestLineOffSeams(scan, list, along);
        ZR_LOG("%s(axis:%u): a line of patches' middles between their seams lies %.2f px off the grid's\n", __func__,
               static_cast<unsigned>(along), largest);
        if (largest > kLineOffPrint)
            flags |= along == Axis::X ? kPatchWidthDeviationError : kPatchHeightDeviationError;
    }
    return flags;
}

} // namespace ZR
