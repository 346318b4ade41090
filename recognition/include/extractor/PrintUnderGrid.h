#pragma once

#include "foundation/Axis.h"
#include "foundation/ConfidenceFlags.h"
#include "foundation/PatchList.h"

#include <opencv2/core.hpp>

#include <array>
#include <optional>
#include <vector>

namespace ZR {

/// Looks at the print under the valid patches of a list, in the 8-bit grey scan that the list's coordinates refer to,
/// and returns the error flags of grids that cannot be the printed one:
/// - kPatchWidthDeviationError or kPatchHeightDeviationError when the columns, or the rows, come at half the printed
///   pitch, so that every other neighbour is the same patch (columns staggered by half a patch; without a definition,
///   also where a grid with gaps shows a patch's grey across the gap between two of its cells), or when the printed
///   edges of the first or the last column, or row, put its patches off the grid's middles (outer columns printed
///   narrower or wider than the pitch; without a definition, also such a column up to twice as wide laid on the
///   others' pitch, whose patches run on in their grey beyond their cells to the print's end, as does a lone patch's,
///   found as a list of its own, beyond its one cell along either axis, or on which the grid laid two columns that
///   show one patch in nearly every row), or when nearly every patch of such a line that shows
///   both edges about a patch apart puts its middle more than 3 px off the grid's on one side, however their widths
///   differ (a border of the masked scan run over the outer edges of a defined grid), or when both printed edges of one
///   patch, or the outer edges of two touching neighbours whose shared edge is too faint to see, put a patch more
///   than 3.5 px off the grid's middle (without a definition, for a light patch too faint for those edges, its fainter
///   edges along both axes, as where lone lines beside it in narrow gaps moved its cell), or when a straight line
///   through the printed middles of two or more patches of a column, or row, lies more than 2.4 px from the grid's
///   line at one of them (a narrow gap's edge taken from pieces
///   of both its sides and its middle, which laid the whole line beside its print); with a definition (`defined` true),
///   also when one column, or row, of patch centres leans from the others by more than 2.2 px over its length, since
///   the lines of one print are parallel and a border of the masked scan, a little askew beside a patch's edge, can
///   take that edge's place; without a definition, also when a chart printed edge to edge (its neighbours parted by
///   seams darker than both, as where their inks overlap, and nowhere by a gap) ends more than 3 px from half a pitch
///   beyond the middles of the patches of its first or last column, or row, as they agree: a few seams that a soft scan
///   showed as pairs of edges set the gap of that direction, and laid its outer patches off their print; with or
///   without a definition, also when the seams either side of the patches of an inner column, or row, of such a chart
///   put the straight line through their middles more than 2.4 px off the grid's (SeamsPutLinesOffTheirPrint); and
///   without a definition, in a chart of three or more columns, or rows, whose neighbours step faintly as a tone ramp's
///   do, also when a column leans from the print's straight outer ends so far that at its first or last patch it lies 3
///   px or more off the lattice laid evenly between them (a faint edge seen askew; where the grid lays no gap and lays
///   an outer patch of a row farther from its neighbour than the row's inner pitch, by more than 1.5 px, that row's
///   cells share the print's length evenly, so that an outer column laid outward, as on an outer edge found at the
///   cut-out's border along part of its length, is judged by all of its offset), or when the grid lays a gap of under
///   16 px that fewer than half of the neighbours show, and its outer columns stand so far apart, or so close together,
///   that each lies 2.5 px or more from where the print's ends put them without gaps (a faint edge seen as two lines,
///   taken for a gap's sides), unless two or more patches of each outer column show the print's end and a printed edge
///   towards their neighbour that put their middles within 1.5 px of the grid's line (an inner column printed wider);
///   without a definition, also when a column leans from the others by more than 3 px over its length,
///   its bare cells judged by the slope of the columns printed all along, in a chart of two columns too;
/// - kPatchWidthMismatchError or kPatchHeightMismatchError when most patches change in tone from one side to the
///   other across the axis: each holds two or more steps of a ramp too faint for their edges to be seen;
/// - kPatchCountMismatchError when a row or column is bare paper, which marks beside the chart or gaps as wide as
///   patches made a part of it, or when a chart of a single column, or row, ends in two or more windows of the paper's
///   grey before its first patch of another grey, as where it ran on to a mark or a caption, or ends in one such window
///   more than 0.3 mm nearer to its neighbour, or farther, than its pitch (in a line of three, that of its two
///   patches of print), as where it ran on to a caption's edge or a row number's stroke, since a patch of the paper's
///   white would lie one pitch on, or ends in a cell that holds a mark's edge (its
///   window's halves along the line differ, or a printed edge lies outwards of the middle of its window of the paper's
///   grey, inside the patch it would hold, or at its far side the print there crosses only a part of the patch's
///   breadth), as where it ran on to a thin bar beyond its end or a corner mark's foot, or when the first or the
///   last line of any grid holds no patch but print narrower than the least patch, as where a grid took in such a bar
///   beside it as a line of its own. Rows of paper-white patches look the same, so this is asked only where no
///   definition tells how many rows and columns there are
///   (`defined` false).
ConfidenceFlags CheckPrintUnderGrid(const cv::Mat& scan, const PatchList& list, bool defined);

/// Lays the patches of a list of at least five rows and five columns on the one lattice that their print shows: its
/// rows parallel and of one pitch, and so its columns, fitted to the printed middles of the patches that show both
/// edges along each axis, in the scan as taken (8-bit grey, in the list's coordinates). False, with the list as it was,
/// where too few patches show their edges, or none of some column (row) shows those across it, or a printed middle lies
/// more than 2 px off that lattice: the print is not one lattice as the scan shows it. The lattice is as good as the
/// list's rows and columns: where a definition tells them, the list's edges, scattered by narrow gaps, need not be.
bool LayOnPrintedLattice(const cv::Mat& scan, PatchList& list);

/// True when two of the lists are one grid, broken in two by one or two rows, or columns, of the paper's grey where the
/// patches between them would lie: patches of the paper's white, which no edge bounds and which would not be measured.
/// Parts that both show a pitch across the break may differ in their patches' size across, as the parts of a strip
/// target whose strips differ in width do.
/// A part of a single line that continues one line of the other on its lattice, to within 0.3 mm along and across,
/// counts over any number of such cells, as a strip does: a strip white but for a few patches, whose first ones were
/// read with the next strip as a grid and the others each as a chart of their own.
/// So too when one of the lists and one of `setAside`, charts that were read but are not measured, are such a grid: the
/// part set aside would be missing as well. A part set aside may have been read at another size across, as a strip
/// with the row numbers beside it taken for a column; it counts where its patches keep the pitch and size along the
/// lines, lie across a line of the list one or two cells of the paper's grey beyond its end, and two of that line's
/// next three cells in it hold solid print of another grey. And so when one list's pitch along an axis is two or three
/// times the one its print has along it, as taken from the pitch across, with the paper's grey midway between every two
/// neighbours: lines either side of such a row, or column, were found as one grid over it. And so when a part set aside
/// lies over a list, a patch of it inside a measured cell, and two or more of its patches that lie in no measured cell
/// hold solid print of another grey than the paper's: a line cut out as a strip of its own across a grid that stopped
/// at a paper-white patch beside an empty cell, whose further patches only the strip holds. The scan is 8-bit grey, in
/// the lists' coordinates.
bool AreGridsBrokenByPaper(const cv::Mat& scan, const std::vector<PatchList>& lists,
                           const std::vector<PatchList>& setAside = {});

/// True when two lists of a single line each along the axis, of as many patches on one pitch, lie one beside the other,
/// their outer cells at one end across from each other, and at that end each line's outer cell and the next one in
/// show one patch, both of one grey and the print between their middles of that grey too, while the next pair in is
/// not so alike: an outer line printed about twice as wide as the others, laid on their pitch, in rows (or columns)
/// found one by one, gave each two cells on it, each measured off its middle. As for a grid of two lines, both of two
/// are enough. The scan is 8-bit grey, in the lists' coordinates.
bool SplitsOuterLineOfSingleLines(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along);

/// True when two lists with as many lines along the axis, of one patch size along it, see the print end in one place
/// beyond their outer lines on one side, to within the agreement of one print's edges and a lean, but lay those lines
/// more than 0.3 mm apart: two parts of one print, which a row of paper-white patches parts, one of which was laid on
/// another pitch. A strip target prints its outer strips narrower than the others, and the part of its start bar and
/// first row, where an edge between two of its patches is too faint to show, took its pitch from the narrower strip
/// alone. The scan is 8-bit grey, in the lists' coordinates.
bool LaysOnePrintOnTwoLattices(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along);

/// True when one list of a single line along the axis lies a line beside another such, parallel, with patches of the
/// same size across the axis, but 1.5 times as large or more along it: lines of one grid found as charts of their own,
/// of which one took two neighbours of one grey for one patch and is measured on their common edge.
bool DifferInPatchSize(const std::vector<PatchList>& lists, Axis along);

/// True when a list of one or two patches, a single one along the axis, has patches 1.8 times as long along it as
/// across, or longer, and shows no gap between its patches across the axis: gapless neighbours of one grey read as one
/// patch, which would be measured on their common edge. No other patch of so small a chart tells the print's size, so
/// a single oblong patch of that shape is refused as well; targets whose patches are that oblong have many. Where a
/// gapless chart of two or more patches along the axis, or a lone patch, lies in line with it, parallel, its patches
/// as broad across the axis within 5 %, their length along it is the print's: a patch 1.8 times as long is two of them
/// of one grey, parted from that chart by a row of paper-white patches, or touching patches a little broader than long
/// beside a lone one of their line.
bool TakesLikeNeighboursForOne(const std::vector<PatchList>& lists, Axis along);

/// True when a list of one or two patches, a single one along the axis, has a patch whose halves along the axis are
/// each flat and differ in grey by a step at its middle: two gapless neighbours of near greys, oblong across the axis,
/// read as one square patch and measured on their common edge. The scan is 8-bit grey, in the lists' coordinates.
bool ShowsTwoGreysInOnePatch(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along);

/// True when a gapless list of a single line along the axis, of two patches or more that are 1.8 times as long along it
/// as across, or longer, ends beside solid print of another grey that touches its end patch and gives way to the
/// paper's grey about one breadth of the patches beyond it: a patch of the print as long as it is broad, against a cell
/// of two, so that each cell is two gapless neighbours of one grey and would be measured on their common edge, and a
/// white patch at the other end goes unmeasured. The caller raises kPatchWidthMismatchError along x,
/// kPatchHeightMismatchError along y. The scan is 8-bit grey, in the lists' coordinates.
bool EndsBesideAPrintedHalfCell(const cv::Mat& scan, const std::vector<PatchList>& lists, Axis along);

/// True when a list of a single line of two patches along the axis has a gap between them as wide as a patch, or
/// wider: a patch of the paper's white between them, which no edge bounds, would leave them one pitch apart on each
/// side of it and would not be measured. With more lines the pitch of the others shows the skipped one; with two,
/// nothing tells the one print from the other.
bool MayHideAWhitePatch(const std::vector<PatchList>& lists, Axis along);

/// True when two lists of a single patch each, of one size, lie as two cells of one grid without gaps: along one axis
/// one patch's middle lies one patch from the other's, to within 0.3 mm, so that their facing sides run in one line,
/// and along the other a whole number of patches from it, to within 0.3 mm a patch and 15 % of one in all; and every
/// other cell of that grid in the box that the two span has the paper's grey. The patches are counted by the size at
/// which both print, where both show their edges, and by their lists' size otherwise. A chart printed without gaps, all
/// of whose patches but these two are of the paper's white, scans so: no edge bounds the white patches between them,
/// which would not be measured. Patches printed apart keep a gap between their sides. The caller raises
/// kPatchCountMismatchError. The scan is 8-bit grey, in the lists' coordinates.
bool AreLonePatchesOfOneGaplessGrid(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// True when two lists without gaps between their cells, of one patch size, lie on one lattice without gaps, to within
/// 0.3 mm a patch and 15 % of one in all, whole lines apart along one axis, every cell between them of the paper's
/// grey, and, across that axis, their lines overlap or touch but share neither their first line, nor their last, nor
/// their middle: a layout of two charts printed apart lines up their sides or their middles, while a chart printed
/// without gaps, all of whose patches but these parts' are of the paper's white, scans so, and the white patches
/// between them, which no edge bounds, would not be measured. The caller raises kPatchCountMismatchError. The scan is
/// 8-bit grey, in the lists' coordinates.
bool ArePartsOfOneGaplessLattice(const cv::Mat& scan, const std::vector<PatchList>& lists);

/// For each axis, true when most patches of the lists of fewer than four patches, too few to be judged alone, change
/// in tone across it, where together they hold four or more: lines of a tone ramp found as charts of their own, each of
/// whose patches holds steps too faint for the edges between them to be seen. The scan is 8-bit grey, in the lists'
/// coordinates.
std::array<bool, 2> HoldRampSteps(const cv::Mat& scan, const std::vector<PatchList>& lists);

/// True when the lists, as charts of one grid, leave out a patch: a cell of the grid between two measured patches of a
/// row, or column, one to three pitches apart, beside measured patches of the next line, holds no patch of any list
/// (a patch missed, or one of the paper's white, where the grid was split into charts); or cells of the paper's grey
/// just past the ends of lines whose neighbours go on lie in more than one line, or at both ends of one, since only
/// the last line of a print may be short; or such cells lie before the start of a line of rows, or columns, that are
/// charts of their own on one lattice, even in one line: a print turned about begins with its short line, and such
/// lines, unlike separate patches, are not filled up, so a white patch there would go unmeasured; or a cell of the
/// paper's grey past a line's end that no fill takes holds print of its own inside its box or, beyond an outer line, in
/// the gap just past it but not in the gaps either side, where the patch one line back shows print so too: a white
/// patch's number, which the bare cells of a short last line lack, where a caption under the chart runs on past them
/// and a letter under each column stands under no patch of the lines before. The scan is 8-bit grey, in the lists'
/// coordinates.
bool LeavesOutPaperCell(const cv::Mat& scan, const std::vector<PatchList>& lists);

/// A cell of bare paper, or of a paper-white patch, that a short line of separate patches lacks, and the list of the
/// separate patch at that line's end, whose patch it takes after.
struct ShortLineCell {
    cv::Point2d at;
    std::size_t list;
};

/// The cells that fill up the one short line of a lattice of separate patches, each a chart of its own, to the end of
/// the line beside it, where those cells of the paper's grey pass `LeavesOutPaperCell`: a chart read whole fills up its
/// short last line with cells and measures them, and a paper-white patch there with them, which scans as bare paper.
std::vector<ShortLineCell> CellsFillingShortLine(const cv::Mat& scan, const std::vector<PatchList>& lists);

/// True when the first or the last line across an axis holds print in one cell alone, not at either of its ends, and
/// the paper's grey in all its others, while the next line in is printed at both ends. Only the last line of a print
/// may be short, and it holds its patches from one end (a print turned about begins with its short line, its patches at
/// the far end). Among separate patches, such a line is another print on their lattice beyond the chart, a patch of
/// their size one gap away, say, that was gathered with them and drew the grid out along a line whose other cells,
/// bare paper, would be measured as patches; a line of paper-white patches around one patch scans the same. The scan
/// is 8-bit grey, in the list's coordinates.
bool EndsInPrintBetweenBareCells(const cv::Mat& scan, const PatchList& list);

/// True when a line of patches, at one end, reaches past the lines beside it by one to three cells before a cell with
/// two or more lines across, more than each of those, and one of them has the paper's grey, as have the cells of other
/// lines across from it, or holds two halves along the line: every line of one print begins (and, but for the last
/// one, ends) at one place, so the grid took bare paper beyond the print for a patch, as between a bar and a light
/// first patch, a bar and a caption for two, or the edge of a blot beside a row. A paper-white patch at the end of a
/// line beside a short last one has printed patches across from it. True too when lines found as charts of their own
/// share a level of cells all of the paper's grey, at least two at their ends or three inside, as a grid with a bare
/// line: captions taken for patches, or two charts joined across the paper.
bool ReachesPastTheOtherLines(const cv::Mat& scan, const std::vector<PatchList>& lists);

/// Pixels (0.3 mm) by which a patch's printed edges may put its middle off its cell's before it is measured off
/// centre.
constexpr double kFarthestOffPrint = 3.5;

/// True when, along either axis, both printed edges of a valid patch of the list, or the outer edges of two touching
/// neighbours whose shared edge is too faint to see, put the patch more than 2.8 px (0.24 mm) off its place, which it
/// would be measured at: the list was laid on the print a few pixels off. Where a patch shows one printed edge within
/// the search and not the other, the other is looked for on, up to a whole patch from its middle: patches defined a
/// little smaller than printed can be laid a wide gap and more off. True too where all four printed edges of a patch,
/// at the width that most patches show, put its middle more than 3.5 px (0.3 mm) off in all, though less along each
/// axis. The outer patches are judged too, so the scan must be the one that shows their print's ends, not one masked
/// round the areas. The scan is 8-bit grey, in the list's coordinates.
bool MissesPrintedEdges(const cv::Mat& scan, const PatchList& list);
/// The axis along which the patch lies farther off, where planes fitted, along each axis, through the offsets that the
/// fainter printed edges of the patches that show their own put their middles at, over the patches' places, put any
/// valid patch more than 3.5 px (0.3 mm) off in all: the list was laid turned or stretched about the patches that show
/// edges, and the light ones that show none lie farther off. A patch that shows only the edge beyond which the paper
/// lies along an axis, at the list's end or against a paper-white neighbour, puts its middle half the printed size
/// inside that edge, as on a gapless chart of one grey, which shows no edges between its patches, or on light patches
/// beside a line of paper-white ones, which show none. Where the patches that show edges along an axis lie in one
/// line, the turn that the other axis shows carries over; where they lie in one line across it, as beside a line of
/// paper-white patches, and the list is an aligned definition (`defined` given), whose pitch scales with its patches,
/// the size at which two or more of them show both edges, against the list's, gives the slope along it too, and a
/// patch put off either with or without that slope counts. An outer edge that lies beyond its cell's end counts only
/// where, along that axis, the print spans the `defined` chart (the same area before it was aligned, at the scan's
/// scale) to within 3 px, from the outer edge of its first line to that of its last: a caption or a title printed
/// against an outer line makes the print longer; a list laid short on gapless dark patches, which show no edges
/// between them, leaves the print of an outer line running on beyond its cells. So it must along the patch's own line,
/// where both its end patches show an outer edge: a row label printed against a light patch that shows no edge of its
/// own makes that line longer than the others. A patch counts as off beyond `farthest` px, 0.3 mm unless given. The
/// scan is 8-bit grey, in the list's coordinates.
std::optional<Axis> CarriesPatchesOffTheirPrint(const cv::Mat& scan, const PatchList& list,
                                                const PatchList* defined = nullptr,
                                                double farthest = kFarthestOffPrint);
/// True when, along an axis where the aligned patches of a list differ in size from the `defined` ones (the same area
/// before it was aligned, at the scan's scale) by more than 4 px, twice the agreement of one print's edges and more, a
/// patch that shows printed edges of its own shows both at the defined size apart; or when, along either axis, two or
/// more show both one width apart that differs from the aligned size by more than 12 px: the alignment scaled the
/// definition against its print, or kept it where the print has another size. A line of paper-white patches shows no
/// edges, and the alignment can shrink the area along it about the lines that do, which the greys under it and the
/// printed size, read at the aligned size, then pass. The scan is 8-bit grey, in the lists' coordinates.
bool ShowsAnotherSizeThanAligned(const cv::Mat& scan, const PatchList& aligned, const PatchList& defined);
/// True when no valid patch of a list lies on solid print more than 10 grey levels darker than the paper round the
/// list: none shows printed edges of its own, and nothing in the scan tells where the list lies on its print. The scan
/// is 8-bit grey, in the list's coordinates.
bool ShowsNoPatchEdges(const cv::Mat& scan, const PatchList& list);
/// True when the first or the last line of a list of two lines or more, of those that follow one another along the
/// scan's axis `along` (the rows, for y on an upright chart), holds only valid patches on solid print within 10 grey
/// levels of the paper round the list: a line of paper-white patches, which shows no edge to place the list by along
/// that axis. The scan is 8-bit grey, in the list's coordinates.
bool ShowsAPaperWhiteOuterLine(const cv::Mat& scan, const PatchList& list, Axis along);
/// True when the columns of a list of two rows and two columns or more, as the steps between its neighbouring patch
/// centres give them, lie more than 1.5 degrees off square to its rows: one print's lines are square to each other, and
/// where the edges that a chart shows run along a single line, as a printed row beside a row of paper-white patches,
/// an alignment's homographies can shear the chart about that line, leaving the white one beside its print.
bool LaysColumnsAskewToRows(const PatchList& list);
/// True when, with the list's `defined` area (in the list's pixels), the valid patches of the list that show print of
/// their own (more than 10 grey levels darker than the paper) lie in one line, or at one cell, and the defined lattice,
/// square and of the defined pitches, laid through them along that line (at one cell, turned as the list's steps run,
/// as best it fits them), puts a cell more than 3.5 px (0.3 mm) from the list's: the checks of the printed edges place
/// only those patches, and with them the list's steps along their line, not across it. On a chart printed paper-white
/// but for a patch or two, an alignment fitted to their edges and to spacer bars along its rows can lay the pitch
/// across the bars a percent or two short, its columns sheared from square to make up for it at those patches, within
/// every limit there, while the far cells lie off their print by the pitch's error times their reach. The scan is
/// 8-bit grey, in the list's coordinates.
bool LaysFarCellsOffTheDefinedLattice(const cv::Mat& scan, const PatchList& list, const PatchList& defined);
/// True when a single valid patch of a list shows printed edges of its own, more than 10 grey levels darker than the
/// paper, and its sides that run along one of the list's lines turn from that line by more than 0.45 degrees, so far
/// that the list's patches farthest along it lie more than 3.5 px (0.3 mm) off: a strip white but for one patch shows
/// nothing else to place it by, and an alignment can settle turned about that patch, its far patches beside their
/// print, while the printed patch lies in its place. The scan is 8-bit grey, in the list's coordinates.
bool TurnsAboutALonePrintedPatch(const cv::Mat& scan, const PatchList& list);
/// True when spacer bars lie between a list's lines, their ends on one side of the chart on a straight line within
/// 1.5 px and found beside at least half of the gaps along the outer line there, and the list's outer line on that side
/// parts from parallel to them by 3 px (0.25 mm) or more over its length, along either axis (a single line is the outer
/// one on both sides). The bars' ends are printed square with the patches beside them; where nothing else along that
/// line shows its slope, as along a strip white but for a patch, an alignment can settle turned about the print it does
/// show. The scan is 8-bit grey, in the list's coordinates.
bool LeansOffItsBarEnds(const cv::Mat& scan, const PatchList& list);
/// True when, along either axis, no valid patch of a list shows both of its printed edges, and the print under one
/// of its outer patches, solid and more than 24 grey levels from the paper's, runs on in that grey past the list's end,
/// a pitch beyond it, where no other list has a patch: the list lies on bands of print, such as stripes about a patch
/// wide, along their length. Every patch of a chart is bounded on each side by a gap or another grey, but for
/// neighbours of its own grey, as in ramps or runs of one tone without gaps, and where a chart's patches all lack an
/// edge along an axis, its print still ends at its outer patches. The scan is 8-bit grey, in the lists' coordinates.
bool RunsOnPastItsPatches(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// The errors of `MissesPrintedEdges` by axis: kPatchWidthDeviationError where the list misses its print along x,
/// kPatchHeightDeviationError along y. The outer patches are judged too by fainter edges, as a light patch shows on
/// the paper: the error where both put a patch more than 3.5 px off its cell, or its outer edge lies that far inside
/// the cell's end; and where such edges of any patch along both axes put its middle more than 3.5 px off in all. Whole
/// lines are judged as the masked scan's inner ones are, outer lines too: where the straight line through a row's or
/// column's printed middles lies more than 2.4 px from the grid's. A chart of three or more columns, or rows, whose
/// neighbours step faintly is judged by its outline too, as the masked scan's is, which a border of the masked scan
/// inside the print's end can hide: the error where a column lies 2.8 px or more off the lattice laid evenly between
/// the print's outer ends, in the median over the rows, or leans from it so that at its first or last row it lies 3 px
/// or more off (without gaps, where an outer patch lies outward of its row's pitch, off the row's cells sharing the
/// print's length evenly), or where the grid lays a gap of under 16 px that fewer than half of the neighbours show and
/// its outer columns lie 2.5 px or more each from where the print's ends put them without gaps, unless their patches'
/// own printed sides put them on their print.
ConfidenceFlags CheckPrintedEdges(const cv::Mat& scan, const PatchList& list);
/// On a chart printed edge to edge, whose neighbours are parted by seams darker than both, as where their inks overlap,
/// and nowhere by a gap: kPatchWidthDeviationError where, for an inner column, a straight line through the middles
/// between the seams on either side of three or more of its patches lies more than 2.4 px (0.2 mm) from the grid's
/// line at one of them, kPatchHeightDeviationError so for an inner row. Only seams between neighbours within 5 grey
/// levels of each other count, as along a tone ramp: between very different greys a soft scan's step draws the seam's
/// dip towards the darker one. Such neighbours show no printed edge between them, only the seam, and where a soft scan
/// shows its two flanks in pieces the line search can lay the edge between two columns along one flank, or askew
/// across both, while the outer edges and the pitch still agree. The scan is 8-bit grey, in the list's coordinates.
ConfidenceFlags SeamsPutLinesOffTheirPrint(const cv::Mat& scan, const PatchList& list);
/// With a definition: the errors of the lists whose pitch, along an axis of two lines or more, strays by more than 3 %
/// from the pitch at which the alignment laid the defined area on its print (`aligned`, a list for each defined area,
/// in the lists' pixels): kPatchWidthMismatchError along x, kPatchHeightMismatchError along y. The alignment fits the
/// whole print, the grid only the edges that the masked scan shows, and where those are one patch's own, beside a
/// paper-white neighbour that shows none, the grid takes that patch's width for its pitch and lays the other cells a
/// gap off. Where, in a line, one interval between neighbours strays by more than 3 px from the aligned definition's,
/// the line's intervals scaled to the aligned ones, it raises kPatchWidthDeviationError along x, or
/// kPatchHeightDeviationError along y: beside a paper-white patch, the grid may bound its cell by the masked scan's
/// outline and the neighbour's edge, a gap short. The lists are paired with the aligned ones by rows and columns, as
/// the definition's sizes are compared; a pair that differs in them is left to the count's check.
ConfidenceFlags StrayFromAlignedPitch(const std::vector<PatchList>& lists, const std::vector<PatchList>& aligned);
/// With a definition: kPatchWidthDeviationError (kPatchHeightDeviationError) where a list's first or last column (row)
/// lies on the paper's white and its grid lays a patch of it more than 3 px along x (y) from where the print puts it:
/// one printed pitch beyond the printed middle of its neighbour in the next line. The printed pitch is the size at
/// which two or more of those neighbours show both their edges in the scan as taken (on a single strip, its one
/// neighbour and the strip's other printed patches), times the pitch over the size of the `aligned` definition (paired
/// as StrayFromAlignedPitch pairs them). A paper-white line shows no edge of its own, and the grid read from the masked
/// scan bounds its cells by the outline of the aligned area, which follows the alignment's turn and scale: where the
/// alignment settled turned or scaled about the lines that show print, the white line lies off its print by that, while
/// the lines that show print lie within the other checks' limits. The scan is 8-bit grey, in the lists' coordinates.
ConfidenceFlags PlacesAWhiteLineOffItsPrint(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                            const std::vector<PatchList>& aligned);
/// With a definition, kPatchWidthMismatchError (kPatchHeightMismatchError) where the `aligned` definition's patches
/// (paired as StrayFromAlignedPitch pairs them) differ from the `defined` ones by more than 12 px along x (y) and no
/// patch of the list read from the masked scan shows both of its printed edges along that axis in the scan as taken:
/// nothing then sizes the grid but the outline of the aligned area, as where a strip of paper-white patches between
/// bars let the alignment's map along the strip be fitted to the bars' short ends and narrow the area by a third, and
/// the grid, bounded by that outline, lies a part of a patch off its print. The scan is 8-bit grey, in the lists'
/// coordinates.
ConfidenceFlags SizedByTheOutlineAlone(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                       const std::vector<PatchList>& aligned, const std::vector<PatchList>& defined);
/// With a definition, the lists read from the masked scan judged by their print's outer ends in the scan as taken,
/// where the masked scan's border can lie inside them: kPatchWidthDeviationError (kPatchHeightDeviationError) where a
/// chart printed edge to edge ends more than 3 px from half a pitch beyond the middles of its outer columns (rows), as
/// CheckPrintUnderGrid judges it without a definition (CheckPrintedEdges judges the outline of a chart that steps
/// faintly so). A chart whose `aligned` definition (paired as StrayFromAlignedPitch pairs them) lays its patches edge
/// to edge is judged so though no seam shows between them, and though a few of them show paper between them, as
/// abutting patches of one dark tone can, unless most do. Outer patches of the paper's grey, which show no end of
/// their own, are left out.
ConfidenceFlags CheckOuterEndsAsScanned(const cv::Mat& scan, const std::vector<PatchList>& lists,
                                        const std::vector<PatchList>* aligned);
/// True when, one pitch beyond the first or the last line of a list along either axis, two or more cells where the next
/// line's patches would lie hold solid ink much darker than the paper, and no patch of any list: print of the chart
/// that the grid leaves out, as where a line of the chart's light patches set its last lines apart and they were
/// dropped. So too one such cell where it lies beside an end of that line of two patches or more: a short last line
/// holds its patches from one end, and its one patch there, which the half patch round the grid's cells hides from the
/// search for print left out, would not be measured. Beside a single strip, whose pitch across is unknown, the cells
/// are looked for in the band half a patch wide along its edge: a narrower strip touching it, as beside the wide first
/// strip that some targets print to show which way up they lie, is not found as a column of the strip's width; there
/// one such cell anywhere along the strip is print left out too where spacer bars cross the band at three in four of
/// the gaps between the strip's cells, as they cross a touching strip and no mark beside it. Beside a gapless grid,
/// cells are also looked for nearer, 0.3 of a patch beyond the outer line's edge in windows a quarter of a patch
/// across: where every one beside that line holds solid print darker than the paper, of greys more than 40 levels
/// apart, a line printed half a patch to 0.7 of one wide against it, which got no cells of its own, is left out; a
/// bar or a rule is of one tone. The caller raises kPatchCountMismatchError. The scan is 8-bit grey, in the lists'
/// coordinates.
bool LeavesPrintBeyondTheGrid(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// True when a list without gaps across an axis has a single cell one pitch beyond its first or last line along it,
/// beside an inner patch of that line, holding solid print more than 10 grey levels darker than the paper, with the
/// paper's grey in the cells beside it along the line and in the one a pitch farther out, and no other list measures
/// it: a patch of the print that abuts the grid, alone among paper-white patches, left out of it as when a strip was
/// joined over it. Half of it lies within the half patch round the grid's cells, hidden from the search for print left
/// out; a mark beside a chart keeps a gap from it. The caller raises kPatchCountMismatchError. The scan is 8-bit grey,
/// in the lists' coordinates.
bool LeavesALonePatchBesideTheGrid(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// True when a solid window of print more than 10 grey levels darker than the paper, but lighter than ink of 40 levels
/// more, lies where a patch beyond a list's first or last line would: one pitch beyond it, or, across a list of a
/// single line (a strip, or a single patch), anywhere a gap of up to half a patch beyond it; and no list measures it.
/// It must be that much darker than the paper just beyond it too, since the paper round a list may take in the
/// scanner's backing; where those two readings of the paper lie within 10 levels of each other, 6 levels darker than
/// both will do. Where the list gives a pitch, such a window two or three pitches beyond will do too, past one or two
/// solid cells within 4 levels of the paper: a line may end in patches of the paper's white, which read as paper.
/// Across a strip, the paper is the lighter of that round the list and that in the gaps between its
/// patches, since light lines on both sides of the strip lie round it. Beside either end patch of a strip, a window
/// will do too that is at most 40 and 6 or more levels darker than the paper read in bands just past its far edge, past
/// its end and past the strip's end, which lie within 10 levels of each other: light lines lie in the gaps of a strip
/// too narrow to show the paper, while a slip of paper round the strip runs on past its ends. The paper round the list
/// is read in the gap between its outer patch and the window too, where that is lighter: the ring round a separate
/// patch lies over the patches round it. One pitch beyond a list's first or last line, a whole line of such windows,
/// one beyond each of its patches, will do where on average they lie more than 4 levels under both readings of the
/// paper, read to a fraction of a level, those two within 10 levels of each other at each window. Where another list's
/// patches lie within two pitches past such a line, the paper just beyond its windows is that print: the line will do
/// where on average it lies more than 4 levels under the paper in the gaps either side of each window, both within 10
/// levels of the paper round the list; a single strip takes its pitch from a list of its patches' size on its other
/// side. Where two lists of one patch size and pitch, in line, leave exactly one line of their lattice between them,
/// that line will do where it holds two windows or more, one wherever both lists hold a patch either side, each solid
/// and more than 4 levels under the paper round the list (on a gapless print neither its gaps nor the ring beyond it
/// read the paper); a window that lies off the scan or on a measured patch breaks the line. A light patch of the chart
/// that a noisy scan's paper threshold took for paper would not be measured; a mark beside a chart is dark. The scan is
/// 8-bit grey, in the lists' coordinates.
bool LeavesOutALightPatch(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// True when, beyond a list's first or last line along an axis of two or more, the paper's edge (`paper`, its found
/// outline) cuts the place of a next line's patch, leaving a quarter of it or more on the paper, and print more than 40
/// grey levels darker than the paper runs there from past the gap to the edge: a patch of the chart cut by the paper's
/// edge, narrower than the others and so not found, which would not be measured. Printers leave paper round their
/// print; a slip of paper cut close round a chart reads darker than the scanner's backing round it, but not as ink.
/// The scan is 8-bit grey, in the lists' coordinates.
bool RunsOffThePaper(const cv::Mat& scan, const std::vector<PatchList>& lists, const ImageRect& paper);
/// True when solid patches of print, each of about the size of the measured patches and darker than the paper by more
/// than its noise, lie beyond every list's cells, each one of the lists' pitches from another such or from a measured
/// patch, four or more and more of them than the patches measured: most of the print is left out, as where the patches
/// of a chart stood too far apart to be cut out as one and were each too small for a chart of their own, so that only a
/// few that blur joined were read; or when one of them lies on the line of a measured row or column, beyond its end
/// however far: the grid should have reached it, as where separate patches of two charts of other sizes were gathered
/// into one grid that fits only one of them, or a patch was cut off from its column by white ones, more paper than
/// separate patches are gathered across. Characters and marks smaller than a patch, lone squares at a page's corners
/// off the lines of the grid, bars and pictures do not count; but two bars as broad as a measured line's patches and
/// thinner than half of one, on its line beyond its end, the nearer within three patches of it, with a patch's room
/// between them, are a strip's spacer bars round a paper-white patch that no grid reached (beyond a chart of a single
/// patch, which may be a dark patch and the bar against it, a patch's room less a bar's thickness). The scan is 8-bit
/// grey, in the lists' coordinates.
bool LeavesPrintedPatchesUnmeasured(const cv::Mat& scan, const std::vector<PatchList>& lists);
/// True when a solid patch of print, at least the least patch across and lying wholly in the box `cutOut` under which
/// the chart of `list` was cut out, or, where it was `gathered`, over which that chart of separate patches gathered its
/// pieces (in the scan), lies more than 0.3 mm from the middle of every patch that any list measures or set aside as
/// beyond the head's reach (that patch lies in its cell, and the count of measured patches tells it): a separate patch
/// of another size or place than the others, gathered with them, that the grid laid on their pitch leaves out or lays
/// beside; or, two such patches or more in a chart that was not gathered, separate patches that blur joined to a
/// gapless chart beside them and that its grid leaves out (one alone may be a mark beyond a strip's end). Print that
/// holds two measured middles or more is a small gapless chart; in a chart that was not gathered, print that holds one
/// is that patch, with a caption or a mark that touches it. The paper's grey is taken round `list`, or from the band of
/// 12 pixels just beyond `cutOut`, within the scan, where that band is more than 4 levels darker than it but of grey
/// 160 or lighter, as paper is, as where the paper ends close round its print and the ring round `list` lies on the
/// scanner's brighter backing. The scan is 8-bit grey, in the lists' coordinates.
bool LeavesCutOutPrintUnmeasured(const cv::Mat& scan, const std::vector<PatchList>& lists, const PatchList& list,
                                 const cv::Rect& cutOut, bool gathered);
/// True when a patch to be measured in `before` is set aside in `after`, the same list with more of its patches set
/// aside, and holds print: its window's grey differs from the paper's round the chart, or cannot be seen. The bare
/// cells that fill up a short last row hold none. The scan is 8-bit grey, in the lists' coordinates.
bool SetsAsidePrint(const cv::Mat& scan, const PatchList& before, const PatchList& after);
/// True when two lists measure one place: a patch of each, both to be measured, lie within a fifth of a patch's side of
/// each other, as where a column was cut out as a chart of its own and also taken into the grid beside it.
bool MeasuresAPatchTwice(const std::vector<PatchList>& lists);

/// False when most valid patches of the list lie on print that is not of one grey: stripes, text, a picture; with
/// `every`, when any one of them does. The scan is 8-bit grey, in the list's coordinates.
bool IsPrintSolid(const cv::Mat& scan, const PatchList& list, bool every = false);
/// True when every valid patch of the list, two or more, lies on the paper's grey round it: the list was laid on the
/// paper between its print, as half a pitch off a chart whose gaps are about as wide as its patches, where each gap's
/// edges lie as far apart as a patch's. The patches of a chart are printed, and a chart all of the paper's white
/// shows nothing to lay it by. The scan is 8-bit grey, in the list's coordinates.
bool LiesOnBarePaper(const cv::Mat& scan, const PatchList& list);

/// True when print cut out as a chart shows patches: windows half the least patch size across, laid over it at half a
/// window apart, are of one even grey, their nine parts' means within the noise of each other, for four
/// or more and at least a fifth of those that are not of the paper's grey at the print's border. A window inside a
/// patch is even, and so is one across two steps of a faint ramp; a QR symbol, text, a photo or a gradient is uneven
/// within nearly every window. Print that is not 8-bit grey, or smaller than a window, is taken to show patches.
bool ShowsPatches(const cv::Mat& print);

/// True when print cut out as a chart holds a solid patch of about the given size (pixels): a box of the windows of
/// `ShowsPatches` that lie inside four fifths of the patch, all even and of one grey other than the paper's.
/// Text, a QR symbol or a photo holds no such box; a patch beside captions does, whatever share of the print the
/// captions take, and so does any flat block of that size, or a gradient shallow enough to stay within one grey over
/// it. Print that is not 8-bit grey, or smaller than the box, holds none.
bool HoldsSolidPatch(const cv::Mat& print, cv::Size2d patch);

/// True when the even windows of `ShowsPatches` over print cut out as a chart are of two greys or more, four windows
/// or more at each end of their greys more than twice kFaintInk apart: patches of a chart without gaps, which make one
/// solid piece, are; a bar or a mark of one ink is not, however its scan is shaded.
bool ShowsSeveralGreys(const cv::Mat& print);

/// True when print cut out with paper round it is one solid patch: its largest piece darker than the paper round it
/// is at least four fifths of the least patch size along both axes, fills four fifths of its box or more, and holds as
/// much of the print.
bool IsOneSolidPatch(const cv::Mat& print);

/// True when print cut out with paper round it holds four or more solid patches of one size, each with another of its
/// size in its row and in its column, within three of its sides: a chart of separate patches, however much else was
/// cut out with it, as a frame round it and a title inside the frame. A solid patch is a piece darker than the paper
/// round the print, clear of the print's border, at least four fifths of the least patch size along both axes and no
/// more than the largest, at most twice as long as it is broad, and filling four fifths of its box or more. Captions,
/// frames, lone marks and a single line of patches hold none such.
bool HoldsLatticeOfSolidPatches(const cv::Mat& print);

} // namespace ZR
