/// \file
/// The user interface of the KQ-5 SDK. This header is its reference manual.
///
/// **A job.** Register an event handler, connect, and answer the events:
///
///     SDK_WAIT_FEED_COMPLETION        KQ5_StartPreMeasurement         or  KQ5_StartCapture
///     SDK_WAIT_CAPTURE_COMPLETION     (passes by itself)                  KQ5_StartPatchRecognition
///     SDK_WAIT_PATCHRECOG_COMPLETION  KQ5_StartMeasurement, after KQ5_MatchingChart if there is a definition
///     SDK_WAIT_MEASURE_COMPLETION     KQ5_GetData for each patch, then KQ5_ExitMeasurement
///     a cancel or an error            KQ5_ExitMeasurement
///
/// **Results.** Unless said otherwise a function returns a KQ5_eResult, and leaves a detailed code for
/// KQ5_GetLastError; such codes stand in brackets below. Every function may also give KQ5_ERROR_ARGUMENT for a null
/// pointer that is not called optional or a value out of range, KQ5_ERROR_MEMORY and KQ5_ERROR_OTHER. "Status" lists
/// the KQ5_eSDKStatus values in which a request is accepted, then its codes for KQ5_ERROR_NOT_CONNECTED and
/// KQ5_ERROR_STATUS. No function throws.
///
/// **Threads.** The handler runs on a thread of the SDK, and may call any function but KQ5_Disconnect. No other thread
/// of the host may be inside the SDK during a connect or a disconnect.
///
/// **Logs.** If the working directory holds a folder "DebugImage" or "DebugSDK" when the library is loaded, the SDK
/// writes logs and debug images into it. Each capture or pre-measurement after the first looks for the folder again,
/// and starts a new log.
#pragma once

#include <kq5/Colour.h>
#include <kq5/Enumerations.h>
#include <kq5/Export.h>
#include <kq5/Records.h>

/// The groups into which the detailed codes fall.
enum KQ5_eResult : int {
    KQ5_OK = 0,

    KQ5_ERROR_ARGUMENT = 1001,
    KQ5_ERROR_SEARCH = 1002,          ///< The search for instruments failed.
    KQ5_ERROR_OPEN = 1003,            ///< The link could not be opened.
    KQ5_ERROR_NO_CONNECTION = 1004,   ///< There is nothing to disconnect.
    KQ5_ERROR_BUFFER_SIZE = 1005,     ///< The host's buffer is too small.
    KQ5_ERROR_RESERVED = 1006,        ///< Not returned by this version.
    KQ5_ERROR_COMMUNICATION = 1007,   ///< A transfer failed, or the instrument did not answer in time.
    KQ5_ERROR_RECOGNITION = 1008,     ///< No paper or no patch was found.
    KQ5_ERROR_BARCODE_CONTENT = 1009, ///< A tKQ5_BarcodeData breaks its limits.
    KQ5_ERROR_MEMORY = 1010,

    KQ5_ERROR_SETTING_REFUSED = 1101, ///< The instrument answered a network setting with 201.
    KQ5_ERROR_NOT_CONNECTED = 1102,
    KQ5_ERROR_CONNECTED = 1103,      ///< Allowed only before connecting.
    KQ5_ERROR_STATUS = 1104,         ///< Not allowed in the current SDK status.
    KQ5_ERROR_DEVICE_REFUSED = 1105, ///< The instrument answered a network setting with 301, or a reset with 302.
    KQ5_ERROR_JOB_REFUSED_1 = 1106,  ///< The instrument answered a change of its job list with 201.
    KQ5_ERROR_JOB_REFUSED_2 = 1107,  ///< The instrument answered a change of its job list with 202.
    KQ5_ERROR_SETTING_FAILED = 1108, ///< The instrument answered a network setting with 302.
    KQ5_ERROR_NOT_MATCHED = 1109,    ///< KQ5_MatchingChart has to come first.
    KQ5_ERROR_ILLUMINANT = 1110,     ///< The index is not defined for the second illuminant.
    KQ5_ERROR_NO_VALUE = 1111,       ///< The patch has not been measured, or its index cannot be calculated.
    KQ5_ERROR_NEEDS_USB = 1112,      ///< Not allowed over the network.
    KQ5_ERROR_PATCH_DISABLED = 1113, ///< A recognised patch cannot be measured.

    KQ5_MATCH_UNKNOWN_PAPER = 1201, ///< The sheet has no standard size.
    KQ5_MATCH_AMBIGUOUS = 1202,     ///< Both orientations fit; the first was taken.
    KQ5_MATCH_PARTIAL = 1203,       ///< An area was recognised with other rows or columns.
    KQ5_MATCH_SEVERAL_AREAS = 1204, ///< A defined area meets several recognised ones.
    KQ5_MATCH_NO_AREA = 1205,       ///< A defined area meets no recognised one.
    KQ5_MATCH_AREA_COUNT = 1206,    ///< The numbers of areas differ.
    KQ5_MATCH_OTHER = 1209,         ///< Not returned by this version.

    KQ5_WARNING_CALIBRATION_DUE = 1901, ///< The sensor unit was first used more than 11 months ago.
    KQ5_WARNING_PATCH_DISABLED = 1902,  ///< A recognised patch cannot be measured.

    KQ5_ERROR_OTHER = 1999, ///< See KQ5_GetLastError.
};

/// What a pre-measurement looks for.
enum KQ5_ePreMeasureType : std::uint32_t {
    KQ5_PREMEASURE_AUTO = 0,   ///< Charts of any layout.
    KQ5_PREMEASURE_MATRIX = 1, ///< A vAro chart of given rows and columns.
};

/// Which patches a measurement visits.
enum KQ5_eMeasureType : std::uint32_t {
    KQ5_MEASURE_MATCHED = 0,    ///< Those of the definition given to KQ5_MatchingChart.
    KQ5_MEASURE_RECOGNISED = 1, ///< Those that were recognised.
};

/// Called at every change of the SDK status that the SDK makes by itself, and with SDK_NOTYFY_PATCHCOUNT for progress.
/// `page` counts the job's sheets from 1; with SDK_WAIT_AUTHORITY it is still that of the sheet before. A jam or an
/// open cover before a job is announced twice. The SDK changes no status until the handler returns, but the head
/// measures on.
using KQ5_DeviceEventHandler = void (*)(KQ5_eSDKStatus status, unsigned jobID, unsigned page, unsigned measuredCount);

/// \name Errors
/// \{

/// The detailed code of the last function that returned a KQ5_eResult, on whichever thread.
KQ5_API int KQ5_GetLastError();

/// Why the last capture, pre-measurement or recognition failed, as a KQ5_ePremeasurementError. It leaves the last
/// error alone. A start request that is refused leaves the record of the sheet in hand as it was, but for a
/// recognition request of too many areas, patches, rows or columns, which is recorded in its place.
/// \param pSysErrorNo   Optional: the errno value that went with it.
/// \param pErrorString  Optional: a text such as a file's name, valid until an error is next recorded or cleared.
KQ5_API int KQ5_GetPremeasurementError(int* pSysErrorNo, const char** pErrorString);

/// \}
/// \name Connection
/// \{

/// Finds instruments on USB, and by a broadcast on the local networks, which takes some seconds for each interface.
/// \param capacity  The entries in `pList`, 1 to 100.
/// \return KQ5_ERROR_SEARCH only when nothing was found before the search failed.
KQ5_API int KQ5_GetDeviceList(tKQ5_DeviceData* pList, unsigned* pFound, const unsigned& capacity);

/// Sets the event handler; null removes it. Only before connecting, else KQ5_ERROR_CONNECTED (8055). Once the process
/// has begun to exit, the handler is not called again, and a call of it that is under way ends before the destructors
/// of the static objects that existed at the first registration or connection.
KQ5_API int KQ5_RegisterDeviceEventHandler(KQ5_DeviceEventHandler handler);

/// Connects, and gives the instrument the host's name, of which 20 characters count. A sensor unit that has never been
/// used gets today as its first measurement date. While connected it does nothing, and returns KQ5_OK.
/// \return KQ5_ERROR_OPEN, KQ5_ERROR_COMMUNICATION; KQ5_WARNING_CALIBRATION_DUE (8011) with the connection up. The
///         connection also stays up when only the sensor unit fails; KQ5_GetStatus tells.
KQ5_API int KQ5_Connect(const tKQ5_DeviceData* pDevice, const char* applicationID);

/// As KQ5_Connect, but asks the instrument for priority over other hosts.
KQ5_API int KQ5_TAConnect(const tKQ5_DeviceData* pDevice, const char* applicationID);

/// Ends the connection, and forgets the images of registered jobs. After an error, exit the measurement first.
/// Status 0 or 1, and never from the event handler (8064).
/// \return KQ5_ERROR_NO_CONNECTION (8054) when not connected.
KQ5_API int KQ5_Disconnect();

/// The versions, identity and dates of the instrument. When not connected it leaves the record alone, and returns
/// KQ5_OK.
KQ5_API int KQ5_GetSystemInfo(tKQ5_SystemInfo* pInfo);

/// The SDK status, and the instrument's as last announced. Any status (8077).
KQ5_API int KQ5_GetStatus(tKQ5_Status* pStatus);

/// Reads the instrument's network setting. Any status (8069).
KQ5_API int KQ5_GetNetworkSetting(tKQ5_NetworkData* pSetting);

/// Writes the network setting. Status 0 or 1 (8067, 8068).
/// \return KQ5_ERROR_NEEDS_USB (8083); KQ5_ERROR_ARGUMENT (8019) for a character that no address has.
KQ5_API int KQ5_SetNetworkSetting(const tKQ5_NetworkData* pSetting);

/// \}
/// \name Panel images and jobs
/// The SDK copies every image. It has either width, height and depth 0, or the panel's size and depth 0, 16 or 24.
/// \{

/// Sets the images that ask for a sheet, ask to confirm it, and show during the measurement. Null selects the built-in
/// image; depth 0 with the panel's size changes the texts only. They are taken in the order insert, measuring, OK, and
/// those before a bad one (8048) stay changed. Only before connecting, else KQ5_ERROR_CONNECTED (8039).
KQ5_API int KQ5_RegisterDisplayImage(const tKQ5_DisplayImage* pInsertPaper, const tKQ5_DisplayImage* pInsertOK,
                                     const tKQ5_DisplayImage* pMeasuring);

/// Adds a job to the instrument's list, from which the user starts it. Status 0 or 1 (8071, 8072).
/// \param pJobID      Receives the identifier that the instrument assigns.
/// \param name        16 characters count.
/// \param sheetCount  1 to 100.
/// \param pImages     Optional: for each sheet the image that asks for it (8059 for a bad one). One without pixels
///                    shows its texts with the usual picture.
KQ5_API int KQ5_RegisterJob(unsigned* pJobID, const char* name, const unsigned& sheetCount,
                            const tKQ5_DisplayImage* pImages);

/// Removes the job `jobID`, 1 to JOB_MAX. Status 0 or 1 (8073, 8074).
KQ5_API int KQ5_DeleteJob(const unsigned& jobID);

/// The instrument's jobs. Status 0 or 1 (8075, 8076).
/// \return KQ5_ERROR_OTHER (8010), with the list filled in, when a job is in an unknown state.
KQ5_API int KQ5_GetJobList(tKQ5_JobList* pList);

/// \}
/// \name Capture and recognition
/// A start request returns at once, and an event tells the outcome. While one is being worked on, the next is refused
/// as if the status were wrong.
/// \{

/// Scans the sheet and recognises its patches. The status passes through 4, 5 and 6 to 7. Status 3 (8045, 8044).
/// \param type       A KQ5_ePreMeasureType.
/// \param rows,cols  For KQ5_PREMEASURE_MATRIX, where at least one must not be 0.
KQ5_API int KQ5_StartPreMeasurement(const unsigned& type, const unsigned& rows, const unsigned& cols);

/// Scans the sheet. The status passes through 4 to 5. Status 3 (8013, 8014).
KQ5_API int KQ5_StartCapture();

/// The paper's part of the scan, 8-bit grey at 300 dpi. Call it twice: without an image for the size, then with a
/// buffer of that size. Status 5 (8015, 8016).
/// \param pBarcodeFound  Always BARCODE_NOTFOUND, since this version decodes no QR code.
/// \param pImageSize     Bytes: with an image, its buffer's capacity on entry; the picture's size on return.
/// \param pImage         Optional.
/// \return KQ5_ERROR_OTHER (2093) when there is no picture, or it does not fit.
KQ5_API int KQ5_GetCaptureResult(KQ5_eBarcodeResult* pBarcodeFound, tKQ5_BarcodeData* pBarcodeData,
                                 unsigned* pImageSize, tKQ5_Image* pImage);

/// Recognises the patches of the scan, for the first time or anew. The status passes through 6 to 7. The SDK copies
/// all that it is given. Status 5 or 7 (8023, 8024).
/// \param pChartCoord   The chart's definition: needed for RECOG_DEFINITION and RECOG_COORDINATE, else optional. For
///                      each area, left + columns x intervalX and top + rows x intervalY must lie on the sheet.
/// \param pPatchColors  Needed when RECOG_AUTO or RECOG_DEFINITION gets a definition without a reference image. Only a
///                      reference image of depth 8 or 24 can be aligned. A grey one sharper than a scan, that
///                      keeps fewer than a third of the edges that it keeps blurred by a pixel, fails (status 201,
///                      PREMEASURE_E_DEFDATA_OTHER_MISMATCH) before it is aligned, in RECOG_AUTO and RECOG_DEFINITION.
/// \param rows,cols     For RECOG_MATRIX: 1 to ROW_MAX and 1 to COLUMN_MAX.
/// \note RECOG_AUTO gives an empty result for a sheet without print, but fails (2128) where print was taken for charts
///       of which none could be read, such as wide tone ramps without edges.
/// \note RECOG_COORDINATE leaves out the given patches that the head cannot reach, as the count of measured patches
///       tells, but fails (2143, the error staying the first one recorded, else PREMEASURE_E_DEFDATA_OTHER_MISMATCH)
///       where none of them lies within its reach, as a strip placed in the bottom 34 mm: nothing would be measured.
///       It lays them from the paper's cut edges as the scan shows them, and fails (2139, the error staying the first
///       one recorded, else PREMEASURE_E_UNEXPECTED) where the paper's left or top edge does not show, as where it
///       lies beyond the sensor: there is nothing to lay them from. So it fails where the paper is not the sheet
///       that the definition gives: more than 3 mm narrower or wider, longer or shorter along the feed by what would
///       move the lowest given patch by more than 2 px (as a feed that draws the sheet 0.3 % long), or going on
///       beyond a side found on its print.
/// \note Too many areas, patches, rows or columns are also recorded for KQ5_GetPremeasurementError. That record stays
///       for the rest of the sheet, so a corrected request still ends in SDK_WAIT_ERROR_PREMEASURE.
/// \warning A print whose size or tones differ from the definition's still reaches status 7, and may be another chart.
///          Ask KQ5_GetPremeasurementError before measuring it, and eject a sheet whose reliability word holds one
///          of the alignment's warnings (0x00002000 size, 0x00004000 density, 0x00008000 distortion): a request that
///          repeats the last definition takes the alignment already made, and in RECOG_DEFINITION its error may then
///          be 0 while the word keeps the warning; an alignment made by RECOG_AUTO has its patches judged then, by
///          the checks below of the print under them and of their printed edges, and fails as a first request in
///          RECOG_DEFINITION would. A print that differs in size and whose greys under the aligned
///          patches differ as well fails, in both modes (the error stays the size mismatch): the alignment was laid
///          on its lattice a line or more off, with a line of patches on bare paper. So it does where the aligned
///          patches differ in size from the defined ones by more than 12 px along an axis and a patch that shows
///          printed edges shows both at the defined size apart: a line that shows nothing, as a row of paper-white
///          patches, let the alignment shrink the chart along it about the lines that do. In RECOG_DEFINITION a print
///          of another size than defined fails so too (2121, the error staying the size mismatch) where an aligned
///          patch lies beyond the head's reach: the print runs on into the margins, and its patches there would not be
///          measured. A print of the defined size whose last rows lie there is measured without them.
///          In RECOG_DEFINITION the recognition fails too (2121, the error staying the density mismatch if there is
///          one, else the first one recorded) where any one aligned patch lies on print that is not of one grey, as
///          on stripes wider than half a patch, or on code bars beside a gapless chart of ramps, onto which the
///          alignment slid it along rows that show no edges while the greys still agreed.
///          It fails so too, whatever the alignment's verdict (the error staying the first one recorded), where
///          along either axis no aligned patch shows both of its printed edges and the print under a patch at the
///          chart's end, more than 24 grey levels from the paper's, runs on in its grey a pitch beyond it, where no
///          other area has a patch: the patches lie along stripes about a patch wide, each on one grey. A chart's
///          patches may all lack an edge along an axis (ramps, neighbours of one grey without gaps), but its print
///          ends at its outer patches.
///          It fails so too (the error staying the first one recorded) where every aligned patch of an area, two or
///          more, lies on the paper's grey round it: the alignment laid the definition half a pitch off a chart whose
///          gaps are about as wide as its patches, on the paper between its print, where each gap is bounded by edges
///          as far apart as a patch's and the greys, all the paper's, pass the density check.
///          It fails so too where the aligned patches of an area are folded onto one another, so that the area has no
///          corners, as where the alignment's refinement fitted its map to the few edges of a pale ramp without gaps.
///          It fails so too where the grey reference image keeps edges of one direction only, along the feed or
///          across it: nothing then places the chart along them, and the alignment settles turned and shifted at the
///          right size.
///          It fails so too where an aligned patch that the head cannot reach comes within 2 px of the paper's found
///          edge, or crosses it: that edge was found along the print (paper too bright beside the backing at one end
///          of the sensor), and the patches beyond it would go unmeasured, as RECOG_AUTO refuses them with 0x00400000.
///          It fails so too (the error staying the first one recorded) where no aligned patch lies within the head's
///          reach, as a strip printed in the bottom 34 mm: rows there are left out, and nothing would be measured.
///          RECOG_AUTO gives an empty result with 0x00400000 for it.
///          It fails so too where the printed edges that the patches show, carried over the whole area by a plane along
///          each axis, put any aligned patch more than 3.5 px (0.3 mm) off: light and paper-white patches show no
///          edges, and the alignment can settle turned or stretched about the darker patches that do, which then pass
///          the checks below while the light ones lie farther off. An outer patch counts its edge against the paper
///          alone, half the printed size from its middle, so that a gapless chart of one grey or of a faint ramp,
///          whose patches show no edges between them, is judged by its outline; so does a patch beside a line of
///          paper-white patches, its edge against that line. Defined by a grey picture, whose match leaves the
///          vertical scale at the rough search's step and turns the chart a little to make up for it, the limit is
///          2.5 px (0.21 mm): the plane can read the farthest patch a few tenths short of where it is measured (a small
///          chart beside a larger gapless one, laid 0.4 % short along the feed, read 3.25 px and was measured 3.55 px
///          off), and a patch that it puts 2.5 px off lies beyond the 2 px within which the head is meant to land (two
///          areas, tilted 0.5 to 1.5 degrees, read 2.8 to 2.9 px and were measured so).
///          It fails so too where, defined by a
///          grey picture, no aligned patch lies on print more than 10 grey levels darker than the paper: such patches
///          show no edges to judge the alignment by, and a grey picture's match leaves its vertical scale at the rough
///          search's step. It fails so too where the patches that show print more than 10 grey levels darker than
///          the paper lie in one line, or at one cell, and the defined lattice, square and of the defined pitches, laid
///          through them along that line, puts a cell more than 3.5 px (0.3 mm) from its aligned place: a chart
///          printed paper-white but for a patch or two, between spacer bars along its rows, let the alignment lay the
///          pitch across the bars short, its columns sheared to make up for it at those patches. It fails so too,
///          defined by its colours or a colour picture, where every printed edge that placed the defined areas on the
///          scan lies within a seventh of their width (height), as RECOG_AUTO refuses such a sheet with 0x00040000
///          (0x00080000): the scale along that axis and the turn of the rest were fitted to that short run alone (two
///          columns printed paper white but for one patch, turned 0.26 degrees about it, the last row 5.7 px off its
///          print). It fails so too where spacer bars lie between the aligned rows (columns), their ends at a side of
///          the chart on one straight line within 1.5 px and found beside at least half of the gaps along the aligned
///          outer column (row) there, and that column (row) parts from parallel to that line by 3 px (0.25 mm) or more
///          over its length, as RECOG_AUTO refuses such a grid with 0x00010000 (0x00020000): a single strip between
///          black bars, printed paper white but for two patches, of which only one, at an end, showed edges, was laid
///          turned 0.26 degrees about that patch, whose short sides showed a turn of 0.23 degrees, its far cells 12.5
///          px off their print and parting from the bars' ends by 12 px. But when most of the aligned patches lie on
///          print that is not of one grey (stripes, text), whose mean may pass the density check, the recognition fails
///          with PREMEASURE_E_DEFDATA_OTHER_MISMATCH; in RECOG_DEFINITION it fails so too when both printed edges of an
///          aligned patch, or the outer edges of two touching neighbours, put it more than 2.8 px (0.24 mm) off its
///          place, or all four of its printed edges put it more than 3.5 px (0.3 mm) off in all, though less along each
///          axis (a definition laid a few pixels off the print, as on a long chart of two rows; or patches defined
///          narrower than printed, by more than 1 mm, whose alignment settled along one side of each, or, by less, a
///          gap and more off, each patch's edge on its neighbour's across a wide gap, so that its far printed edge lies
///          just beyond where a patch's edges are looked for, and is looked for on), and when three or more patches of
///          one line show a printed edge at one place inside their middle half (a definition laid so far off that each
///          patch straddles two printed ones, as where the areas' places disagree with the reference image).
KQ5_API int KQ5_StartPatchRecognition(const KQ5_eRecogMode& mode, const tKQ5_ChartCoordinate* pChartCoord,
                                      const tKQ5_PatchColors* pPatchColors, const unsigned& rows, const unsigned& cols);

/// The recognised areas; both records are optional. Status 7 (8084, 8085).
/// \param pReliability  Flags of the checks that gave a warning or an error; 0 for none. RECOG_AUTO judges by the
///                      built-in thresholds, whatever "ConfidenceParam.ini" says. KQ5_StartPreMeasurement with
///                      KQ5_PREMEASURE_AUTO judges as RECOG_AUTO without a definition does, with the same bits; with
///                      KQ5_PREMEASURE_MATRIX, as RECOG_MATRIX, it gives 0. It also looks at the print under
///                      the grid, and refuses with an error bit what it cannot measure in place:
///                      0x00010000 or 0x00020000 when the columns, or the rows, lie on the printed edges or at half
///                      the printed pitch (columns or rows staggered by half a patch, also where most patches have
///                      the paper's white, where neighbours of one grey lie on either side of a spacer, where
///                      white parts such columns into areas of a few patches each, where a grid with gaps parts
///                      one printed patch into two cells, its grey across the gap between them, where a grid of
///                      touching cells lays two cells on each printed patch of every column with print, each column's
///                      pair a cell on from the last one's and the cell outside it at the column's end bare or
///                      running on past the grid, without a definition (staggered columns of few printed patches),
///                      where mottled ink parts the halves of some patches, or where, of the neighbours of one grey,
///                      nearly every other pair shows no line between their middles and hardly any of the pairs between
///                      do, a hairline of another grey parting them across nearly the whole of the middle half of their
///                      breadth, each line's such pairs a cell on from the last one's (staggered rows of near-even ramp
///                      steps with hairline gaps), or where, without
///                      a definition, cells that touch end every line with print in a single cell of the paper's grey,
///                      at its start and at its end by turns from line to line, or where every other line is a
///                      patch shorter, in none and in one at each end by turns, the first or the last such line
///                      short besides by whole patches of two cells each, the pairs from the print's start on
///                      each one patch, whose two cells differ on average by under half as much as the pairs between
///                      them, each of those counted up to the noise of one patch (gapless staggered rows of
///                      near-even ramp steps, also where the last row is short, or the rows hold four patches and
///                      three by turns)), or,
///                      without a definition, at a third
///                      of the printed pitch, where four runs or more of exactly three cells in a line, each of one
///                      patch and beside a cell of the paper's grey, in two lines or more, hold four fifths of the
///                      neighbours that are one patch, and either fewer than one line in three with print has its
///                      cells all printed and unlike their neighbours or at most half the lines with such runs after
///                      the first hold one that starts at the cell of one of the last such line's (rows staggered by
///                      half a pitch, each printed as a chart of its own, whose patches are about three gaps wide,
///                      so that the edges of both kinds of row lie a quarter of a pitch apart, also two by two
///                      between rows of narrow unlike patches), or when the printed edges put the first or the last
///                      column, or row, off the grid's (outer columns of another width, but for a gapless chart's outer
///                      column, or row, printed narrower by up to a fifth whose far edge is
///                      found as a straight line parallel to the others, which is measured midway between its
///                      edges; without a definition, also outer
///                      columns, or rows, printed narrower than the pitch whose only visible edge is the print's end,
///                      looked for from a quarter of a patch outwards of the cells' middles (from an eighth in a
///                      patch that shows none there, unless its print shows an edge inwards too, an eighth to three
///                      eighths of a patch from its middle, as a number's strokes do), and that of the one
///                      cell of a paper-white outer strip that shows print, found from the quarter alone, as a start
///                      bar across
///                      it, and outer columns printed wider, up to twice as wide, laid on the others' pitch, whose
///                      patches run on in their grey beyond their cells to the print's end (a light patch's end that a
///                      soft scan blurs into the paper read at a fainter step), more than 0.3 mm off the cells' middles
///                      (where their ends disagree, each more than 7 px off; in a grid of two or three rows of which
///                      two show their ends, both agreeing and more than 7 px off; in a single row or column, as where
///                      a chart's rows are found as strips of their own, its one patch more than 7 px off; a lone patch
///                      found as a chart of its own is its one column and its one row, and is judged so along both,
///                      as where a row number's stroke beside it cut its cell short), or on which
///                      the grid laid two columns that show one patch in nearly every row (where the gap that the
///                      grid lays between them shows their grey, also with their two cells up to 6 levels apart, as
///                      ink that fades across the page leaves a wide patch's two ends), in both rows of a grid of
///                      two, or of three whose third shows the paper's white under both, or in two or more rows, nearly
///                      all but those white, of a larger gapless grid whose print ends more than 3.5 px from where two
///                      patches at the pitch would, in a single row with gaps where the gap that the grid lays
///                      between those two shows their grey while those between the
///                      others show the paper, or in both of two rows found as charts of their own, one beside the
///                      other on one pitch, where their next two columns in are not both alike (in a gapless grid where
///                      they are, the outer three columns showing one patch in every row that shows them, or in four in
///                      five of them where the outer two show one patch in every row, and in both rows of a grid of
///                      two, while the column beyond is not alike: a wide column beside a like patch, or three like
///                      columns, which the print cannot tell apart; a hairline of another grey across nearly the whole
///                      of the middle half of their breadth parts them, a number printed on a patch does not); or,
///                      without a definition, when a grid of two columns, or rows, lays a gap between them that the
///                      print does not show, their patches touching in three in four of its rows, and three or more
///                      (the edge between two patches of near greys, as of a ramp, read at a step of a third of their
///                      difference), so that one is printed wider than the other, as two like patches side by side
///                      would be (a gapless chart of only two columns, or rows, whose widths differ by 1.2 mm or more,
///                      is refused so where the grid takes the narrower one's size); and
///                      without a definition, two charts of as many columns, or rows, of one patch size,
///                      whose print ends in one place beyond their last, or first, columns but which lay those columns
///                      more than 3.5 px apart: the parts of one print that a paper-white row parts, one of them laid
///                      at another pitch, as a strip target's start bar and first row at its narrower outer strip's),
///                      or when nearly every patch of the first or the last column, or row, that shows both
///                      printed edges about a patch apart puts its middle more than 3 px off the grid's on one side,
///                      however their widths differ (with a definition, a border of the masked scan run over the
///                      print's outer edges, which on a grid of two rows are the edges of both rows; with a
///                      definition also where their median is more than 3 px off and three in four of them more than
///                      1.5 px on that side, as where the outer row leans beside its print and comes nearer to it at
///                      one end),
///                      or when two neighbouring columns, or rows, inside the grid lie more than 3 px nearer or
///                      farther apart than the others (the grid followed some spacers' middles and others' sides),
///                      or when two neighbouring columns, or rows, lie 1.9 times as far apart as the nearest two, or
///                      farther, however few they are (patches of the paper's white among separate patches, which no
///                      edge bounds: the grid skipped their line, and they would not be measured), or, without a
///                      definition, when a chart of one row of two patches (one column of two) has a gap between them
///                      as wide as a patch or wider (a paper-white patch may lie between, with no other line to show
///                      the pitch),
///                      or when an inner patch of a row, or column, lies more than 2.4 px (0.2 mm) off the lattice of
///                      one step fitted to that line's inner patches (the same, spread over several intervals),
///                      or, without a definition, when an inner patch of a grid of at least five rows and five columns
///                      lies more than 2 px off the lattice of parallel rows and columns, each of one pitch, fitted
///                      to all the grid's inner patches, mostly across its column (0x00010000) or its row
///                      (0x00020000) (lines of a whole page that each lean or lie a little off, by less than the
///                      checks of single lines allow, crossing at that patch),
///                      or when both printed edges of any one patch, as far apart as most patches' are printed, put
///                      its middle more than 3.5 px (0.3 mm) off its column, or row, of the grid (a line of the grid
///                      laid beside the print of that patch, or a strip's edge found askew; where all four of its
///                      edges are found so, also when they put its middle more than 3.5 px off in all, though less
///                      along each axis, the bit of the axis along which it lies farther off: lines laid at dark
///                      outlines round the patches moved the grid both ways; without a definition, a patch that shows
///                      none of those edges, as a light one too faint for them, counts the fainter ones that it shows
///                      along both axes so: lone lines in narrow gaps beside it, its darker neighbours' edges, moved
///                      its cell; a patch of the paper's white between two neighbours along the axis printed 48 levels
///                      or more darker counts the middle of the paper between their own edges facing it: such lines
///                      laid a white patch's column 3.6 px off; for two or more touching neighbours that show no edge
///                      between them, too faint to see or not printed between patches of one colour, their outer
///                      edges, as many patches' size apart, as where captions beside a chart gave the grid a wider
///                      pitch than its patches, or where a strip's three black patches, one block of print, left the
///                      grid only the block's ends to space its rows by, and one end was found 5 px beyond the print;
///                      where every patch that shows both
///                      edges shows them one width apart, over 12 px inside the grid's, that width: a short row of
///                      separate patches whose grid took in the gap beside it; where none shows the grid's size but
///                      three or more, and three in four of those that show both, show one width over 12 px beyond
///                      it, that width: two charts of nearly one patch size beside each other, read as one grid whose
///                      rows took the lines of both; where only two patches show both edges
///                      within 12 px (1 mm) of the grid's size, as in a chart of two or three patches or one whose
///                      light patches show no edge, the width on which they agree within 1.5 px: a row of three
///                      outlined patches whose pitch took in an outline and a gap, or a small chart whose pitch, put
///                      out by the lines that gave it, puts its last patch off; for a chart of a single patch, whose
///                      size no other patch shows, its first edges out from its middle, within 12 px (1 mm) of the
///                      grid's size: an outline round a separate patch, or a frame round a logo, whose line the grid
///                      took for one of the patch's edges;
///                      with a definition, in RECOG_AUTO, the grid read from the masked scan is judged so again on the
///                      scan as taken, its outer patches too, the printed size found as above: a small chart that
///                      the alignment laid a few pixels off its print, whose grid took the masked scan's outline of
///                      the defined area for its outer edges; there a first or last patch is judged too by the first
///                      steps out from inside it of half the strength that other edges need, or of half the patch's
///                      own step from the paper where that is less, where its two edges, a printed size apart, put
///                      its middle more than 3.5 px off, or its outer edge lies more than 3.5 px inside the end of its
///                      cell: an outer row of light patches, a small chart's outer patch whose inner edge showed a
///                      neighbour's across a narrow gap, or a light patch 17 levels darker than the paper beside a
///                      paper-white one, whose outline and the light patch's inner edge gave a gapless cell, laid off
///                      its print by the masked scan's outline; and where such edges of a patch along both axes put
///                      its middle more than 3.5 px off in all; where too few patches show both of the stronger edges
///                      to give the printed size, these fainter ones give it, as on a gapless column whose grid was
///                      2.5 px smaller than the print and lay 3.2 px across it),
///                      or when a straight line through the printed middles of two or more patches of one column, or
///                      row, each showing both edges as far apart as most patches' are printed, lies more than 2.4 px
///                      (0.2 mm) from the grid's column, or row, at one of them (the edge of a narrow gap taken from
///                      pieces of both its sides and its middle, which laid the whole line beside its print, or askew,
///                      though no one patch is 3.5 px off; in a chart of a single column, or row, where three or more
///                      patches show both edges, also at any patch of it no farther beyond them than they span,
///                      patches of the paper's white that show no edges among them, and where six or more do, more
///                      than 3.5 px (0.3 mm) at any patch farther out: a strip whose one side was found askew, so that
///                      the white patches at its far end would be measured off their middles; in a chart of several
///                      columns, or rows, more than 3.5 px (0.3 mm) at a cell that a column carries on beyond its
///                      printed patches, from where the print's lattice puts it, at the slope that the printed middles
///                      of all the columns share, through that column's own: a short strip beside the top of a long
///                      one, whose bare cells the grid carried on at the slope of the long strip's edges, found askew
///                      of their print; with a definition, in RECOG_AUTO, the grid read from the masked scan is
///                      judged so again on the scan as taken, its outer columns, or rows, too: a chart of two
///                      columns, both of whose outer ends took the masked scan's outline, each laid about 3 px
///                      outward of its print; and, as RECOG_DEFINITION
///                      judges its aligned patches, where the printed edges that the patches show, carried over the
///                      grid by a plane along each axis, put any of its patches more than 3 px (0.25 mm) off, as a
///                      line of paper-white patches that the grid laid at a pitch 3 % short of the print's, or the
///                      last column of a gapless chart that took the chart's cut-out border beyond the masked
///                      scan's outline for its outer edge, 3.5 px off; and where a first or last line of the paper's
///                      white lies more than 3 px from one printed pitch beyond its printed neighbours' middles, as
///                      the white end of a strip over narrow gaps whose cell took in the gap, 4.6 px off),
///                      or, without a definition, when the first or the last column, or row, holds print in one cell
///                      alone, the paper's grey in its other cells, two or more, and that patch's edges across it,
///                      both found as far apart as most patches' are printed, put its middle more than 2.4 px (0.2 mm)
///                      from the grid's column, or row (the grid fills such a short line up with bare cells on its
///                      own line, so that the one patch tells the whole line's place: a short last row of one patch
///                      below a gap that only it bounds, where the grid took the lower edge of the row above for the
///                      gap and laid the short row 2.8 px above its patch, its bare cells 0.3 mm off the lattice),
///                      or when three or more patches of one column, or row, and at least three in four of those
///                      that show a printed edge inside their middle half, running on across the patch, show it at
///                      one place within 1.5 px of each other (with a definition, the first and the last patch left
///                      out): the print runs at the grid's pitch but a quarter to a half of a patch beside it (two
///                      strips printed in line, a whole number of pitches and a part apart, taken for one); a number
///                      or a mark printed in the middle of every patch does not cross it, and does not count,
///                      or, with a definition, in RECOG_AUTO, when spacer bars between the rows (or columns) end, in
///                      the scan as taken, on one straight line within 1.5 px at a side of the chart, and the grid's
///                      outer column (or row) on that side parts from parallel to that line by 3 px or more over its
///                      length (paper-white patches between bars, whose outer column only the masked scan's outline at
///                      the aligned definition's turn and the short edges of a printed patch or two laid, 0.36 degree
///                      askew, parting from the bars' ends by 5.7 px over its length, its far end 5.2 px off its print;
///                      only bars darker than the paper by 24 levels or more, ending within a quarter of a patch of the
///                      outer cell's side, are judged; a single column (or row) is the outer one on both sides: a strip
///                      of 28 patches between bars, paper-white but for two or three, turned 1.5 degrees about a
///                      printed patch, its last patch 57 px off its print; RECOG_DEFINITION fails such a sheet: 2121,
///                      see KQ5_StartPatchRecognition),
///                      or when one column, or row, leans from the others by more than 2.2 px over its length with
///                      a definition (a border of the masked scan taken for a patch's edge), or by more than 3 px
///                      (0.25 mm) without one, cells of bare paper left out where three or more printed patches
///                      remain (an edge of a narrow gap laid across pieces of both its sides; a short column whose
///                      bare cells, held by dark bars between the rows, kept the slope of its few patches' edges;
///                      without one, the two lines of a chart of only two columns, or rows, each of three or more
///                      printed patches, are judged against each other: a ramp of two columns whose one edge between
///                      them was found askew laid the second column 4 px off at its end),
///                      or, without one, when a patch of an inner column, or row, lies more than 3 px from the line
///                      of the others' median slope laid through that line's place on the lattice that the other
///                      inner lines follow (a row that took one side of a narrow gap laid across it, leaning and
///                      lying off its place at its middle, each by less than the checks above allow),
///                      or, without one, when a column, or row, whose cells show the paper's grey over more than half
///                      its length leans from the others by more than 2 px, fitted through all its cells (a light last
///                      strip of tone ramps whose outer side showed over four rows only, found 0.17 degree askew, its
///                      light cells held to that slope by the bars and the edge beside the next strip, 3.8 px off at
///                      its end),
///                      or when, with or without one, a column, or row, of three or more
///                      patches turns by more than 0.45 degree from the others, however few pixels it leans (a short
///                      column of few rows that took such a line for one side),
///                      or when every boundary of the grid along an axis, between neighbouring columns (rows) and at
///                      its two ends, lies along a band of ink of one width darker than the print on both its sides,
///                      as dark lines printed over a gapless chart's boundaries and round it, and the boundary that
///                      the grid lays at any patch (the middle of the gap it lays, or the cells' meeting, half a pitch
///                      from the patch's middle) lies more than 3.5 px (0.3 mm) from that band's middle (a 3 x 3 chart
///                      under lines 0.63 mm wide, one of whose inner lines showed both its sides, the only gap found,
///                      laid every boundary as such a gap but its outer ends, which lay 4.2 px beyond the lines round
///                      it, and its worst patch 3.97 px off); in RECOG_AUTO (and the automatic
///                      pre-measurement), with a definition or without, a grid of at least five rows and five columns
///                      that these two bits alone refuse is first laid on the one lattice of parallel rows and columns,
///                      each of one pitch, that the printed edges of its patches show in the scan, and judged again
///                      there: it is refused only where a printed middle lies more than 2 px off that lattice, or the
///                      grid laid on it is refused too (the lines of a whole page of narrow gaps, each of which took a
///                      gap's near side, far side or middle);
///                      without a definition, 0x00400000 when a row or a column of the grid is bare paper (marks or
///                      captions beside the chart, gaps as wide as patches; outer rows, or columns, of bare paper that
///                      lie beyond a spacer bar printed across the gap before them, with no print across them or the
///                      band beyond (print past the outer one's middle that runs across the strip short of either
///                      of that bar's ends by more than a quarter of a patch, as a corner mark's foot, bounds no
///                      patch), are left out with the
///                      warning 0x00000200, as a strip target's rows laid over the paper up to its captions or corner
///                      marks, since its spacers bound a paper-white patch too; so
///                      is an outer line of three cells or more, each of the paper's grey, half of which or more hold
///                      print that runs on across the gaps between them, beside patches 1 mm apart or more, as a title
///                      printed a pitch above the chart whose letters' edges gave a row; numbers printed within each
///                      of a line of paper-white patches keep clear of the gaps, and the line is kept), or
///                      when six or more of the grid's cells, and two fifths of them or more, are of the paper's grey
///                      with print on both sides of them along both axes, where they have a neighbour (a checkerboard:
///                      rows staggered by half a pitch, whose gaps along them are about a patch wide, read as one
///                      gapless grid at half the pitch, a cell on bare paper between every two patches; a cell of the
///                      paper's grey whose neighbours are all of it, as a paper-white patch among the gaps, counts
///                      neither way where the grid's print lies on the board's squares of one colour, but for fewer
///                      than two cells or a quarter of them, as a mark in a gap, and it on one of those, so that a
///                      chart most of whose patches print the paper's white, its print so laid, as a diagonal of four
///                      in 4 x 4, is refused too), or
///                      when beyond the spacer bar that ends the grid lie two cells of paper, each followed by a bar at
///                      a spacer's place, that stand apart from the print (paper-white patches between spacers that
///                      the chart was cut out without), or a single such cell whose far bar stands alone, with nothing
///                      else printed from the grid's last bar to half a pitch beyond it (a strip target's end bar,
///                      which lies just so, carries the corner mark at one end), or whose far bar is as broad as a
///                      patch (a strip target's start bar follows its first spacer with no cell between); where black
///                      and white spacers leave a dark outer patch without a bar against it, the bars are read across
///                      the outer patches that have one, and the far bar is judged alone along the whole line; where
///                      the grid's cells lie under 8 px apart, the bars are looked for so where a bar 8 px thick or
///                      more lies against the outer line's light patches, beginning at their edge (a thin spacer that
///                      the grid's edges were found on), or
///                      when the first or the last row
///                      (column) is short, filled up with bare paper, and its patches all show a width (height) more
///                      than 3 px from the grid's printed one (a smaller chart just below, read as the grid's last
///                      row), or when an outer row (column) of the grid ends in two or more cells of bare paper and,
///                      of the patches beside them, in the columns (rows) across those cells or in the rest of that row
///                      (column), two or more and three in four of those that show their edges lie more than 0.3 mm off
///                      their cells' middles or show a width or height more than 3 px from the grid's printed one, or
///                      the only one that shows its edges lies more than 0.3 mm off its cell's middle (a
///                      chart and another of other patches beside it, closer than their gaps, read as one grid on the
///                      pitch of one of them; those patches are judged again with the fainter edges of light ones,
///                      which blur into the paper in steps of half a patch edge's strength, or of a third of their own
///                      step from the paper where that is less), or when of the patches of an outer row (column) that
///                      show their edges two or more and three in four stand apart, with the paper's grey just beyond
///                      both edges along an axis (or a blur further out, where a dark patch on a soft scan blurs into
///                      the paper past the first), are printed more than 3 px wider or narrower (taller or shorter)
///                      that way than the grid's others and lie more than 0.3 mm off their cells' middles that way, or
///                      the only one that shows its edges does so where no row number printed against it moved one
///                      edge, nor a bar printed along the row (column) against it that runs on past its ends, while
///                      fewer than two of the next row (column) in do so (the grid took in the nearest column, or row,
///                      of a chart of other patches beside it, or laid a chart's own wider outer column on the others'
///                      pitch; those patches are judged again with the fainter edges of light ones, as a wide light
///                      patch on a soft scan shows), or
///                      when the first or the last row (column) holds print in one cell alone, with bare paper in its
///                      other cells or in the cell next to it inwards, and that print's edges put its middle more than
///                      0.3 mm off its cell's or show a width or height more than 3 px from the grid's printed one, or
///                      show the printed size in a row (column) more than 0.3 mm off the pitch of the others, or, in
///                      a grid of two rows (columns), off the pitch of its columns (rows), taken for square patches or
///                      gaps alike both ways (a square mark a few millimetres beyond the chart, in line with one of its
///                      columns or rows, also below a single strip, to which the grid was drawn out over bare paper);
///                      along that row (column), in this check and the
///                      one of the only patch beside bare cells, an edge that a caption or a row number printed
///                      against the patch moves is passed over where the other edge lies at the printed size from the
///                      cell's middle and the patch's own edge still crosses its outer parts where the first should
///                      lie, or
///                      when two or more rows (columns) from one side of the grid inwards, short of all of them, each
///                      hold two or more, and three in four, of those of their patches that show their edges printed
///                      more than 3 px wider or narrower (taller or shorter) than the grid's others and more than
///                      0.3 mm off their cells' middles that way (a gapless chart beside separate patches, closer
///                      than their gaps, gathered with them into one grid on their pitch: its touching patches, of
///                      another size, lie off the cells, or, of about theirs, ever farther off them), or
///                      when a chart of a single column, or row, ends in two or more windows of the paper's grey
///                      before its first patch of another grey
///                      (the line ran on over bare paper to a mark or a caption), or ends in one such window more than
///                      0.3 mm nearer to its neighbour, or farther, than its pitch (a caption's edge, or a row
///                      number's stroke, taken for the print's end, where a white patch would lie one pitch on; in a
///                      line of three, the pitch of its two patches of print), or ends in a cell whose window's
///                      halves along the line differ, or whose window has the paper's grey while a printed edge lies
///                      outwards of its middle inside the patch that the cell would hold (a thin bar beyond the
///                      strip's end, narrower than its patches, to which the line ran on: the cell holds the bar's
///                      edge, where a patch of the paper's white would show none), or at the far side of that patch
///                      with print still there a gap and 0.3 mm, and a quarter of a patch, beyond it (a smaller mark
///                      whose edge lies where the patch would end; a spacer beyond a white patch is no wider than the
///                      gap), or with print there that crosses less than nine tenths of the middle three quarters of
///                      the patch's breadth, nearly all the rest of it bare paper (the foot of a page's corner mark a
///                      cell below a strip's last patch; a spacer crosses the whole strip; where more than a tenth of
///                      it is neither, the edge is a light patch's that the paper round the strip misread, and the
///                      print beyond it a caption's stroke), or when, in any row (column), one or two cells of bare
///                      paper lie between two patches whose printed middles stand more than 0.3 mm nearer to each
///                      other, or farther, than the pitch that neighbouring patches of the grid show (two small
///                      charts a patch or so apart, read as one grid with bare paper between them,
///                      where white patches would lie on the print's lattice), or when rows (columns) end in runs of
///                      bare paper and, where those runs meet the print, every row (column) that prints both sides,
///                      two or more, shows a gap between the patches either side more than 0.3 mm narrower or wider
///                      than the gap between the grid's other neighbours along it, or only one shows its edges there
///                      and, in two or more rows (columns) that print both sides, the grid's middles step that much
///                      further or nearer there than between their other neighbours, to the same side (two charts of
///                      one patch size, side by side or one below the other a space apart that is not their gap, one
///                      shorter than the other, read as one grid whose cells beyond the short one's end are bare
///                      paper), or when the
///                      first or the last row
///                      (column) of any grid holds no patch but, in one cell at least, print narrower than the least
///                      patch with paper either side of it (such a bar beside the chart, which the grid took in as a
///                      line of its own), or when one or two rows, or columns,
///                      of the paper's grey break one grid into two charts (patches of the paper's white, which would
///                      not be measured; also where a part of two rows, or columns, keeps the other part's pitch,
///                      at whatever size it reads its patches, as only its outer edges show it and spacer bars
///                      against them widen it; also where
///                      one part, or each, is a single row, or column, or has fewer
///                      columns, or rows, than the other, each continuing one of its lines, where the part beyond them
///                      was read but left out for the low confidence of its lines, even at another size across, as
///                      a strip read with the row numbers beside it for a column, if its rows keep the grid's pitch
///                      and two of the next three cells in line hold solid print, or if it lies over a measured grid,
///                      one of its patches in a measured cell, and two or more of its patches in no measured cell hold
///                      solid print of another grey than the paper's (a column cut out as a strip of its own across a
///                      grid that stopped at a paper-white patch beside an empty cell), and where one grid's pitch runs
///                      over them, two or three times its pitch across to within 0.3 mm; in a single strip, a
///                      run of any length of
///                      such cells, where the longer part's pitch runs on over them to within 0.3 mm, along the strip
///                      and across it; and single strips side by side, the nearest patches of the two a whole number
///                      of pitches along and of patch widths across apart to within 0.3 mm, with only cells of the
///                      paper's grey between them: touching strips whose patches there are paper-white; and a single
///                      line that runs on from one line of a grid on its lattice, to within 0.3 mm, over cells of the
///                      paper's grey: a strip white but for its first patches, read with the next strip as a grid, and
///                      lone patches further down), or when
///                      rows, or columns, found as charts
///                      of their own leave out a patch: a cell of one grid between two patches of a row (column),
///                      beside patches of the next, holds none (among separate patches, each a chart of its own, and
///                      down the columns of rows found as charts of their own (along the rows of columns so found),
///                      also where the line's own pitch, the step back to the patch of its print before, puts whole
///                      cells between two patches of it, to within 5 % of that pitch, and the line beside lacks them
///                      all, as a whole row of paper-white patches does, two cells at most, or holds every one of
///                      them, up to 31), or cells of the paper's grey end more than one row or
///                      column early, though only the last line of a print may be short (patches of the paper's white,
///                      or missed; among separate patches, each a chart of its own, cells before the start of a line
///                      count too, as a print turned about begins with its short line, so that white patches at both
///                      ends of one column are refused; among rows, or columns, found as charts of their own, which are
///                      not filled up, a run of such cells before a line's start, or after the first line's end, is
///                      refused even in one line (white patches there, which a chart of its own leaves out, would
///                      go unmeasured), and so where such a line of two patches or more is a shorter piece of a grid
///                      read as a block beside it, unless the line beside lies at a pitch more than 5 % off that of the
///                      next line across, on either side, or takes a step along it more than 5 % off its steps before
///                      and after, as another chart's a wider space apart that begins elsewhere does; two such charts
///                      on one lattice, or of one line each, scan as one print with white patches, and are refused; so
///                      is a cell of the paper's grey past a line's end that nothing fills but that holds print of its
///                      own inside its box or, beyond an outer line, in the gap up to 2 mm past it and not in the gaps
///                      either side, where the patch one line back shows print so too (a white patch's number; the
///                      cells of a short last line hold none, a caption under the chart runs on past them, and a letter
///                      under each column stands under no patch of the lines before);
///                      separate patches, and rows or columns found as charts of
///                      their own, neighbour each other on their own lattice, however wide their gaps; the lines of a
///                      chart beside them count with theirs, so that their short first or last line ending beside it
///                      is refused, as a white patch there would scan the same; a short line of separate patches that
///                      passes is filled up, to the end of the line of separate patches beside it, with areas of one
///                      patch each, numbered after the other areas, which are measured, as a chart read whole measures
///                      the cells that fill up its short last line, a paper-white patch among them; print more than
///                      three pitches along a line beyond its last patch is another chart's in line with it, and the
///                      line ends before it), or when
///                      the outer column, or row, that a mark beside the
///                      chart (a blot) added
///                      to the grid is bare paper but for cells that hold the mark's edge, or holds that edge in every
///                      one of its cells, two or more (a band of print along the chart taken for one more row), or
///                      when a row (column) found
///                      as a chart of its own reaches, at one end (its last cell within the paper's margins), past
///                      the others by up to three cells, one of
///                      which has the paper's grey, as have all the cells across from it, or holds a mark's edge
///                      across its middle (a bar's edge taken for a light patch's, a bar and a caption taken for two
///                      patches, or the edge of a blot beside a row), or when rows (columns) found as
///                      charts of their own share a row (column) of cells all of the paper's grey, at least two at an
///                      end and three inside (captions taken for a row of patches, or two charts joined across the
///                      paper between them), or when, one pitch beyond the first or the last column, or row, two or
///                      more cells where the next line's patches would lie hold solid ink more than 40 grey levels
///                      darker than the paper, and no recognised patch (last columns of the chart, set apart by light
///                      patches, dropped; beside a single strip, such windows in the band half a patch wide along its
///                      edge: a narrower strip against a wide first strip; beside a gapless grid, also windows 0.3 of
///                      a patch beyond its outer line's edge, an eighth of a patch either side across, that hold solid
///                      print more than 10 grey levels darker than the paper beside every patch of that line, their
///                      greys more than 40 apart: a gapless outer line printed half a patch to 0.7 of one wide, which
///                      gets no cells of its own), or when one such cell, or, beside a chart
///                      of a single patch or across a single strip, a window of its size anywhere up to a patch
///                      beyond it (columns of separate patches lie as far apart as their patches are broad), holds
///                      solid print at most 40 grey levels darker than the paper and more than 10 darker than both the
///                      paper round the chart and the paper just beyond the window, or 6 or more where those two
///                      readings of the paper lie within 10 levels of each other, then under the paper just beyond
///                      the window alone where that is bare, three quarters of it within 4 levels of one grey, and
///                      lighter than the ring by 4 levels at most: the ring round a row whose neighbour lies within
///                      half a patch of it reads over that row's print and over the light patch, a few levels under
///                      the paper (where ink printed over the window,
///                      as a number, leaves it not solid, the half or more of it left without that ink and the 2 px
///                      of blur round it is read so: a light column printed narrower, a number on each patch, which
///                      gets no cells of its own; a light patch, or a row of them, that a noisy or uneven scan's paper
///                      threshold took for paper, which would not be measured; where the chart gives a pitch, such a
///                      cell two or three pitches beyond, past one or two cells of solid print within 4 levels of the
///                      paper: a light last patch of a strip beyond a paper-white one, both taken for paper; a mark
///                      beside a chart is darker; across a strip, the paper is read in the gaps between its patches
///                      where it is lighter there than round the strip, on which light lines on both sides of it lie;
///                      and beside either end patch of a strip, a window at most 40 and 6 or more levels darker than
///                      the paper read just past its far edge, past its end and past the strip's end, where those three
///                      lie within 10 levels of each other: touching light lines on both sides of a touching strip, or
///                      of one whose gaps the scanner's blur darkens, make both the paper round it and in its gaps
///                      their own grey, while a slip of paper round a strip runs on past its ends; and one pitch beyond
///                      the first or last line of a grid, a whole line of solid windows, each at most 40 levels darker
///                      than the paper, one beyond each of its patches, that lies on average more than 4 levels under
///                      both readings of the paper, which lie within 10 levels of each other at each window: a light
///                      outer row, each window too faint alone; the paper round the chart is read in the gap between
///                      its outer patch and the window too, where the ring round a separate patch lies over its
///                      neighbours), or when another chart's patches lie within two pitches past such a line of
///                      windows, which then lies on average more than 4 levels under the paper read in the gaps either
///                      side of each window, both within 10 levels of the paper round the chart (a light column
///                      between two charts found apart, where the paper just beyond each window is the other chart's
///                      print; a single strip takes its pitch from a strip of its size on its other side), or when two
///                      charts found apart, of one patch size and pitch and in line, leave exactly one line of their
///                      lattice between them, and that line's windows, wherever both charts hold a patch either side,
///                      are solid and each more than 4 levels under the paper round the chart (a faint row of a gapless
///                      chart that cut it in two, neither its gaps nor the ring beyond it on the paper, the lower part
///                      perhaps a column narrower); with or without one,
///                      0x00400000 also when an outer row, or column, that no edge bounds is left out as the paper's
///                      (0x00000200), though one of its patches differs from the paper by more than 4 grey levels (a
///                      short last row of patches nearly as light as the paper, which would not be measured; also
///                      where the band beyond it holds the paper beside print of its grey: an outer row printed wider
///                      than a pitch, on which it lay; a row beside the paper's edge, where the scanner's backing lies
///                      beyond it and no paper to compare with, is left out with the warning alone), and when, beside
///                      rows (columns) so left out,
///                      the first or the last column (row) that is kept holds two or more patches, or the only one,
///                      all within 4 grey levels of its cells left out (the paper itself cut out as the chart, as where
///                      the paper's edges were found wrongly on a noisy scan: its margins, bounded by the paper's edge
///                      and the print's, would be measured as patches), and when
///                      no patch of the recognised charts is left to measure (print beside the patches, such as a
///                      corner mark, taken for a chart of its own in their stead), or no chart was read at all (a
///                      blank sheet, or paper found beside its print: the result is 0 with no areas, but nothing
///                      would be measured). 0x00200000 when the sheet holds
///                      more than AREA_MAX charts, or when print cut out as a chart, nearly as large as a chart that
///                      was kept along both axes, or as large as two by two of that chart's pitches, could not be read
///                      (a gapless chart without edges beside another), or was read and left out for its low
///                      confidence (columns that ran on across the paper between two charts), or is one of that
///                      chart's pitches broad and two long (the rest of a strip cut off below a paper-white patch and
///                      read at another patch size, or a row of touching patches that shows no edge between them cut
///                      off above a white row; not read at all, where its print is not one solid piece of one grey, as
///                      a start bar is: a gapless ramp beside a chart is one piece of several), and shows patches, many
///                      windows of it of one even grey, or holds a solid patch of that chart's size, a box of such
///                      windows of one grey four fifths of the patch across (two patches cut out with row numbers that
///                      take most of the print): its patches would not be measured. A QR symbol, text or a photo,
///                      uneven within nearly every window of the least patch size and holding no such box, is passed
///                      over; a flat block of a patch's size beside captions, or a gradient shallow enough to hold one,
///                      is taken for a patch. But print so left unmeasured that lies as another line of a single row,
///                      or column, that was kept (as long as it, both ends within half a patch of its ends, as broad to
///                      within a quarter of a patch, and less than a patch from it) is refused with 0x00200000 however
///                      few of its windows are even: rows of patches of nearly the least size, parted by their gaps
///                      into strips, one of which gave no grid. So are four or more charts left unmeasured that are
///                      each one solid patch, at least four fifths of the least patch size each way and within twice
///                      its shorter side of another such, with no measured patch inside: separate patches a little
///                      under the least size, each cut out alone and too low for a grid, beside a chart that was read.
///                      So is a single row, or column, that was read as a chart of its own and left out for its low
///                      confidence, where it shows patches (as above) of several greys, four or more even windows at
///                      each end of them more than 20 levels apart, or lies beside another such line that shows
///                      patches as a line of the same print (patches of one size to within a quarter of a patch both
///                      ways, as broad to within a quarter of a patch, less than a patch from it, one end within half
///                      a patch of its end): the columns of a chart whose column gaps are three times its row gaps,
///                      each cut out alone and read as a strip of a lower confidence than a grid beside it. A
///                      positioning bar or a start bar of one ink shows one grey; captions and row numbers show no
///                      patches. So is print cut out as a chart that could not be read, of whatever size, with no
///                      measured patch inside it, that holds four or more solid patches of one size (to within 15 %),
///                      each with another of its size in its row and in its column within three of its sides: a chart
///                      of separate patches cut out with a frame far round it and a title inside the frame, whose
///                      edges outvoted the patches' so that no row was read. A legend of two rows or more of small
///                      coloured squares beside a chart is such print too.
///                      With a definition, 0x00200000 also when a defined chart with
///                      only two rows, or columns, was left unread because their widths differ by 5 px or more (the
///                      masked scan's border hid the outer edge of one, and nothing tells which); where it is the only
///                      chart, the recognition fails with 2128 instead.
///                      Without a definition, 0x00200000 also when four or more solid squares of print of the
///                      measured patches' size, each one pitch from another such or from a measured patch, lie outside
///                      every chart that is measured, more of them than the patches measured: most of the print, such
///                      as separate patches too small to be charts of their own, would not be measured; or when one
///                      such square lies on the line of a measured row or column, within a quarter of a patch across
///                      it, beyond its end however far (separate patches of two charts of other sizes gathered into
///                      one grid that fits one of them, or a patch cut off from its column by paper-white ones, as on
///                      a target printed paper white but for a few patches): the grid should have reached it. A
///                      square of the patches' shorter side counts, and so
///                      does a left-out oblong patch, each side against the patch's extent along it; a solid block as
///                      broad as a patch across it (to within 15 %) and a whole number n >= 2 of the measured pitches
///                      long counts as n squares a pitch apart: patches of one colour side by side without gaps print
///                      as one block without an edge inside, cut out as a chart of its own that gives no grid. A bar
///                      as long as a row and a quarter taller than the patches, as targets print before their first
///                      row, is not one. 0x00200000 also when two solid bars of print outside every chart that is
///                      measured, each as broad as the patches across a measured row or column (to within 15 %) and
///                      thinner than half a patch along it, lie on its line beyond its end, the nearer within three
///                      patches of it, with a patch's room between them (0.75 to 1.33 of the patch's extent along the
///                      line): spacer bars of a strip whose patches beyond are printed the paper's white, each bar a
///                      piece of print of its own, which no grid reached and which would not be measured. Where the
///                      chart is a single patch, as a black first patch and the spacer bar against it cut out as one
///                      block, the patch's extent is taken less the thicker bar's for the least room. A bar is solid
///                      where it fills four fifths of the bar that its box holds turned as the measured patches are,
///                      as on a tilted scan. One bar past a strip's end bounds no patch, nor do two farther along its
///                      line, as a double rule or a pair of crop marks.
///                      0x02000000 also when two charts would
///                      measure one patch (a column cut out as a chart of its own beside a blot and taken into the
///                      grid beside it too).
///                      With a definition, in RECOG_AUTO, 0x00040000 (0x00080000) also when the columns (rows) of a
///                      grid of two or more of them lie at a pitch more than 3 % from the one at which the alignment
///                      laid the defined area on its print: the grid took one patch's own edges for its cells (a light
///                      patch's width, without the gap, beside a paper-white patch that shows no edge), and the other
///                      cells lie a gap off their print.
///                      With a definition, in RECOG_AUTO, 0x00040000 (0x00080000) also when the alignment laid the
///                      defined patches more than 12 px (1 mm) narrower or wider (shorter or taller) than defined,
///                      and no patch of the grid shows both of its printed edges across its column (row) in the scan
///                      as taken: nothing sizes the grid but the masked scan's outline of the aligned area (a strip of
///                      paper-white patches between black bars as wide as they are, whose alignment across the strip
///                      was fitted to the bars' short ends and narrowed it by a third, 15 px beside its print).
///                      With a definition given by its colours or a colour picture, in RECOG_AUTO, 0x00040000
///                      (0x00080000) also when every printed edge that placed the defined areas on the scan lies
///                      within a seventh of their width (height): the scale along that axis, and the turn, of the rest
///                      of them are the rough match's, and nothing printed there tells the grid where its cells lie
///                      (a gapless column printed paper white but for one patch, its far end 14.7 px off its print).
///                      RECOG_DEFINITION fails such a sheet instead (2121; see KQ5_StartPatchRecognition).
///                      Without a definition, the errors of the patch width and height (0x00040000, 0x00080000) say
///                      that every other column, or row, of separate patches is bare paper: gaps about as wide as the
///                      patches were taken for patches; or that an inner column (row) of a grid gathered from charts of
///                      their own, on a pitch that leaves less than 0.7 mm between its cells, is bare paper: the paper
///                      between two small charts a patch or two apart was taken for cells (a line of white patches
///                      across a chart of gaps under 0.7 mm, which parts it so, looks the same); or that a row (column)
///                      found as a chart of its own, a line beside another, has patches 1.5 times as wide (high) as the
///                      other's: two neighbours of one grey read as one patch, measured on their edge; or that a chart
///                      of one or two patches, a single one along the axis, has patches 1.8 times as wide (high) as
///                      they are high (wide), or more, and no gap between them across it: two or three gapless
///                      neighbours of one grey print as one such patch, and no other patch of so small a chart tells
///                      the print's size, so a lone patch of that shape is refused too; or that such a chart lies in
///                      line with a gapless chart of two or more patches along the axis, or with a lone patch, as
///                      broad as its own across it, and its patches are 1.8 times as long as that chart's, or more:
///                      two of its oblong patches of one grey, parted from it by a row of paper-white ones, or two
///                      touching patches of one grey read as one under 1.8 times as long as broad, whose line's lone
///                      patch shows them two patches long; or that a patch of such a chart
///                      reads flat in each half along the axis and steps by 2 levels or more between the halves at
///                      its middle, three times as much as either half drifts within itself: two touching oblong
///                      patches of near greys print as one square patch. With or without one, they say
///                      that most patches change in tone from their left to their right side, or from top to bottom,
///                      the same way along their row (column) as its tones run from patch to patch: steps of a tone
///                      ramp too faint for their edges to be seen were taken for one patch (ink mottled by the press,
///                      which shades patches this way and that, does not count; an outer column, or row, none of whose
///                      patches changes so, as a wider first column that set the grid's pitch holds, is left out of
///                      the count where most of the others do; in a grid of two columns, or rows, where the one's
///                      patches do not change so, the other's are judged alone, each changing the way that most do:
///                      a first column as wide as the two ramp steps beside it, read as one, gives such a grid);
///                      charts of fewer than four patches,
///                      as rows of such a ramp found as charts of their own, are judged
///                      together, each patch that changes so counting whichever way its row runs.
///                      Where the grid is read from the print's lines, they also say that a patch's window,
///                      less its rim, holds two solid greys, one in each half across its width (0x00040000) or height
///                      (0x00080000), more than 40 levels apart: the cell lies across the edge of two patches (gapless
///                      neighbours of one grey read as one patch, which gave the grid a pitch of two), and would be
///                      measured there. Two greys in a window otherwise, as a character, give the warning 0x00000400
///                      alone. They also say that a window, less its rim, holds one solid grey along one whole side
///                      of it, over a quarter of it, and over its far half another at least 12 levels from it, one of
///                      the two the paper's: the cell runs past its patch's edge onto the paper (a lone patch and a
///                      wider light mark beside it read as one grid at half their height), and would be measured off
///                      its middle. A part whose commonest grey is the paper's counts as the paper, though characters
///                      printed on it, as a page caption's, darken its mean (a cell laid across the end of a start bar
///                      that the caption cuts in two). So does a window that holds the paper's grey along one whole
///                      side, over a quarter of it, and over its far half the paper too, darker by 12 levels or more
///                      for characters printed on it: no patch lies in the cell (a lone patch's row label beside it
///                      read as a column of its own, and its cell measured as a patch). That counts only in a cell of
///                      the grid's first or last column (row) whose bare side faces away from the grid, where every
///                      cell of that column (row) shows the paper's commonest grey, as a line of labels does: a
///                      paper-white patch of a chart with its number printed in it has other patches beyond its bare
///                      side or along its line, and is read.
///                      Without a definition, 0x00400000 also when print taken for a vAro chart's bar, with fewer than
///                      three markers on a side, was cut out with a frame that cuts through other print, or that holds
///                      print as wide as the bar between the bar and the patches: the patches of the chart beside it,
///                      which went with the bar, would not be measured. With or without a definition, 0x00400000
///                      also when a patch left out as beyond the head's reach comes within 2 px of the paper's found
///                      edge, or crosses it: that edge was found along the print (mottled paper nearly as bright as
///                      the scanner's backing; with a definition, the masked scan of a sheet fed to one end of the
///                      sensor, where the paper's edge is faint, or a side that the alignment, which finds the paper's
///                      edges on its own, found inside the paper at a fall of an uneven scan's gain), and the printed
///                      patches within the margins it gives would not be measured. Without a definition, 0x00400000
///                      also when, beyond a grid's first or last column (or row), the paper's found edge cuts the
///                      place of a next patch, leaving a quarter of it or more on the paper, and print more than 40
///                      grey levels darker than the paper runs there from past the gap to the edge: a patch of a
///                      chart that runs off the paper, narrower than the others, which no chart takes in and which
///                      would not be measured. With a definition, in RECOG_AUTO,
///                      0x00400000 also when the alignment found the print of another size than defined (the size
///                      mismatch of KQ5_GetPremeasurementError) and a patch of the grid read was left out as beyond
///                      the head's reach: the print, larger than its definition, runs on into the margins, and its
///                      patches there would not be measured (a print of another size that keeps within them is
///                      measured, the error telling the mismatch). In RECOG_DEFINITION the recognition fails so
///                      instead (2121; see KQ5_StartPatchRecognition).
///                      With a definition, in RECOG_AUTO, 0x00400000 also when the alignment found greys other
///                      than defined under some of its patches (the density mismatch of KQ5_GetPremeasurementError,
///                      and the warning 0x00004000) and windows of the grid read hold two greys (the warning
///                      0x00000400): the alignment laid the chart a line or more onto other print beside it, such as
///                      code bars, where that line's cells would be measured, and the chart's own line at its other
///                      end would go unmeasured.
///                      Without a definition, 0x00400000 also when the band round a chart is not of one grey, and an
///                      outer row or column of its grid, two cells or more and every one solid, lies within 4 levels
///                      of the grey of one of the band's flat sides, of grey 160 or lighter, and no solid cell of the
///                      grid lighter than that side by more than 4 levels: a light paper on the scanner's lighter
///                      backing, whose edges were not found, cut out whole, the band round it the backing but where
///                      the cut-out ended at the print, and its margins beside the print laid as rows and columns of
///                      patches over bare paper.
///                      In RECOG_AUTO and KQ5_PREMEASURE_AUTO, 0x00400000 also when a row or a column of a grid holds
///                      a cell beyond the head's reach and a printed patch within it: each chart is measured as a
///                      block of rows and columns, so that line would go unmeasured whole, as where a print askew on
///                      its paper has a corner cell in the bottom margin, or the bare cells at the end of a short last
///                      row lie there. Rows that lie wholly beyond the reach, and bare cells alone (patches of the
///                      paper's white look the same), are left out without it.
///                      0x00400000 also when a chart cut out as separate patches has print, none
///                      of the paper's grey, both just beyond (5 to 10 px) and 1.8 to 2.2 mm beyond every one of its
///                      outer sides: separate patches have paper round them, and print that reaches farther than an
///                      outline makes the grid the inside of a block of print beside the chart (a logo), whose middle
///                      would be measured as a patch. A patch with an outline of up to about 1.5 mm passes.
///                      Without a definition, 0x00400000 also when a chart of separate patches, gathered from patches
///                      cut out apart, took in a solid patch of print, at least 4.6 mm across, whose middle lies more
///                      than 0.3 mm from every measured patch's (a cell set aside as beyond the head's reach counts
///                      as measured: its patch goes unmeasured as any in the margins does, and the count shows it):
///                      a lone patch of another size or place beside the
///                      separate patches, gathered with them, which the grid laid on their pitch leaves out or lays
///                      beside (a lone patch on their lattice is measured in its cell), or a grid that took its rows
///                      from other print, such as row captions, and lays every patch beside its cell; so too where
///                      any other chart's cut-out holds two such patches or more: the row of separate patches next
///                      to a gapless chart, closer than their gaps, that blur joined to it, and that its grid on its
///                      own pitch leaves out or drops as paper, would not be measured (there print that holds a
///                      measured patch's middle is that patch, a caption against it, and passes, and one such patch
///                      alone may be a mark beyond a strip's end; print there is what lies more than 10 levels below
///                      the paper's grey, which is the band's just beyond the cut-out where that band is darker by
///                      more than 4 levels than the ring round the chart, but of grey 160 or lighter, as where the
///                      paper ends close round its
///                      print on the scanner's brighter backing); and when such a gathered
///                      chart's first or last row (column) holds print in one cell alone, not at either end, and
///                      bare paper in all its others, while the next row (column) in is printed at both ends: a
///                      patch on the lattice one gap beyond the chart, away from the ends of its line, whose other
///                      cells, bare paper, would be measured as patches (a short last row, filled up from one end,
///                      passes; a row of paper-white patches around one patch scans the same and is refused too).
///                      Without a definition, 0x00400000 also when two charts of a single patch each, of one size,
///                      lie as two cells of one grid without gaps: one patch apart along one axis, their facing
///                      sides in one line, and whole patches apart along the other, counted by the size at which
///                      both print where both show their edges, with the paper's grey in every other cell of the box
///                      they span (a chart printed without gaps, all of whose other patches are of the paper's white,
///                      which no edge bounds and which would not be measured).
///                      Without a definition, 0x00400000 also when two charts without gaps (their pitch above their
///                      patches by less than 1.5 px, or 1.5 % of a patch where that is more), of one patch size, lie on
///                      one lattice without gaps, whole lines of the paper's grey apart, where across those lines
///                      their facing sides run in one line and they share neither a first line, nor a last, nor a
///                      middle, as no layout of two charts printed apart lines them up (the paper-white patches
///                      between them would not be measured); and when a solid patch of print fills a single cell one
///                      pitch beyond an inner patch of a gapless chart's outer line, with the paper's grey in the
///                      cells beside it and beyond it, and no chart measures it (as a lone patch against a column
///                      that was joined with other print into one strip over it).
KQ5_API int KQ5_GetPatchRecognitionResult2(unsigned* pReliability, tKQ5_ChartLayout* pChartLayout,
                                           tKQ5_ChartCoordinate* pChartCoordinate);

/// The recognised areas, and the clipping result if there is one. Status 7 and above (8078, 8079).
/// \param pBarcodeDetected  Always 0, since this version decodes no QR code.
/// \param pChartLayout      Optional.
/// \param pChartCoordinate  Zero it first, or point its `image.data` at room for the whole paper image: the SDK
///                          follows that pointer. It checks the room only if `image` states a width and a height.
/// \return KQ5_WARNING_PATCH_DISABLED (8088), with everything filled in.
KQ5_API int KQ5_GetPatchRecogResult(unsigned* pBarcodeDetected, tKQ5_BarcodeData* pBarcodeData,
                                    tKQ5_ChartLayout* pChartLayout, tKQ5_ChartCoordinate* pChartCoordinate);

/// Matches the host's definition with the recognised areas, so that KQ5_MEASURE_MATCHED measures just the defined
/// patches. They are numbered as in `pResult`, which follows the sheet as it was recognised: on a turned sheet, or with
/// areas found in another order, that is not the definition's numbering. Status 7 (8080, 8053).
/// \param pResult        Zero it first, or prepare its `image.data` as for KQ5_GetPatchRecogResult.
/// \param pMeasurePoint  Receives the centre of each patch; it has `outMeasurePointlength` entries.
/// \param pDefinition    At most AREA_MAX areas.
/// \return A KQ5_MATCH_ value, with the best result filled in; KQ5_ERROR_BUFFER_SIZE (2055).
KQ5_API int KQ5_MatchingChart(tKQ5_ChartCoordinate* pResult, tKQ5_PatchMeasurePoint* pMeasurePoint,
                              const unsigned& outMeasurePointlength, const tKQ5_ChartCoordinate* pDefinition);

/// Recognises only what lies inside 1 to CLIP_MAX quadrilaterals. Status 7 (8008, 8007).
/// \return KQ5_ERROR_RECOGNITION when no patch is found there.
KQ5_API int KQ5_ClippingChart(const tKQ5_ClipRects* pClipRects);

/// The paper's part of the scan, 8-bit grey at 300 dpi, and the patch centres. Status 0, or 7 and above (8081, 8052).
/// \param pImage         On entry, width x height is the capacity of its buffer and depth is 8.
/// \param pMeasurePoint  Optional; it has `length` entries.
/// \return KQ5_ERROR_BUFFER_SIZE (2133 for the image, 2055 for the points); KQ5_ERROR_OTHER (2093) before any scan.
KQ5_API int KQ5_GetChartImage(tKQ5_Image* pImage, tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length);

/// The centre of each recognised patch, into `length` entries (not 0). Those of a clipping come only from
/// KQ5_GetChartImage. Status 7 (8082, 8062).
/// \return KQ5_ERROR_BUFFER_SIZE (2055).
KQ5_API int KQ5_GetMeasurePoint(tKQ5_PatchMeasurePoint* pMeasurePoint, const unsigned& length);

/// \}
/// \name Measurement
/// \{

/// Measures the patches. The status passes through 8 to 9. Status 7 (8047, 8046).
/// Only their order ties the instrument's data to the patches. When a batch of points (at most 110, mostly a rail there
/// and back) brings fewer data than it had points, one was lost on the way: the status becomes SDK_WAIT_ERROR_MEASURE,
/// the patches of the batches before keep their values and the measured count, and the patches of that batch and after
/// it have none (KQ5_ERROR_NO_VALUE). Data that come just after the head has stopped still count.
/// A sheet that has slipped further than the head can follow (about 2 mm, across or along the feed, between the scan
/// and a strip or from one strip to the next) also ends in SDK_WAIT_ERROR_MEASURE, before the patches of that strip are
/// measured, rather than measure them beside their print; so does one that has turned so far that, with the strip
/// turned back by the turn its parts show, fewer than two parts are found again where that turn puts them, or, where a
/// strip follows the sheet by a single part whose halves cannot both be matched, the turn which those halves show
/// beyond the one already taken would put the strip's outermost patch more than 2 px off (on simulated charts, from
/// about 0.9 degree where a strip compares one part of up to 60 mm, and 2.5 degrees where it compares two). A strip
/// that shows only paper, as over rows of white patches, takes the motion of the strip before, unless the two strips
/// that last showed print put its patches more than 2 px apart: the sheet is moving on, and the measurement ends too.
/// \param type    A KQ5_eMeasureType.
/// \param mode    A KQ5_eMeasurementMode. With MEASUREMENT_MODE_FLAG the head does not follow a sheet that slips.
/// \param notice  A progress event follows each time so many more patches are measured; 0 for none.
/// \return KQ5_ERROR_NOT_MATCHED (2097), or KQ5_ERROR_OTHER (2095) for a patch outside the margins, with
///         KQ5_MEASURE_MATCHED; KQ5_ERROR_PATCH_DISABLED (8089) with KQ5_MEASURE_RECOGNISED.
KQ5_API int KQ5_StartMeasurement(const unsigned& type, const unsigned& mode, const unsigned& notice);

/// Measures the recognised patches even if some are disabled, and does not check the mode. Status 7 (8017, 8018).
KQ5_API int KQ5_StartMeasurement2(const unsigned& mode, const unsigned& notice);

/// Cancels the sheet, which is ejected; status 10 follows, unless a measurement is started before the SDK has acted on
/// the request. Status 1 to 8 (8065, 8066).
/// \param bNextFeed  Whether the feeder is to draw the next sheet in without asking the user. After an exit request
///                   that shows a result it always asks.
KQ5_API int KQ5_StopMeasurement(const bool& bNextFeed);

/// Ends the sheet and forgets its measured values. The status becomes 1, without an event. Status 9, 10 or an error
/// (8009, 8050). In SDK_WAIT_ERROR_COMMUNICATION it does so even when it returns an error.
/// \param viewResult  1 shows `pResultImage` on the panel (a bad one as the built-in picture); 0 needs no image.
KQ5_API int KQ5_ExitMeasurement(const unsigned& viewResult, const tKQ5_DisplayImage* pResultImage);

/// \}
/// \name Measured values
/// These need no connection.
/// \{

/// Sets a KQ5_eOption.
KQ5_API int KQ5_SetOption(const unsigned& option, const unsigned& value);

/// Reads a KQ5_eOption.
KQ5_API int KQ5_GetOption(const unsigned& option, unsigned* pValue);

/// Sets what KQ5_ILLUMINANT_USER stands for.
/// \return KQ5_ERROR_ARGUMENT (8038) for a spectrum that is no light.
KQ5_API int KQ5_RegisterUserIlluminant(const tKQ5_UserIlluminant* pIlluminant);

/// The values of one measured patch, of the type that KQ5_OPTION_DATA_TYPE selects. They can be read from the patch's
/// measurement until KQ5_ExitMeasurement. Success leaves the last error alone.
/// \param outPatchPos  For a patch asked for by index, receives its position in the host's definition; otherwise its
///                     position as recognised. Without a definition the two are the same.
/// \param len          The floats in `pData`.
/// \param inPatchPos   Its area, or index, is 0 to PATCH_MAX - 1.
/// \return KQ5_ERROR_NO_VALUE for a patch that has not been measured; the codes of KQ5_CalculateData.
KQ5_API int KQ5_GetData(tKQ5_PatchPosition* outPatchPos, float* pData, const unsigned& len,
                        const tKQ5_PatchPosition& inPatchPos);

/// The same values from data that the host has kept.
/// \param inLength  KQ5_FACTOR_COUNT for pre-radiance factors, or KQ5_SPECTRUM_COUNT for a spectrum.
/// \return KQ5_ERROR_ARGUMENT (8021) for a type that a spectrum cannot give; KQ5_ERROR_BUFFER_SIZE (8022);
///         KQ5_ERROR_ILLUMINANT. When the values cannot be calculated, KQ5_ERROR_NO_VALUE (2066, 2101) for whiteness
///         and brightness, else KQ5_ERROR_OTHER (2056; 2099 or 2100 for fluorescence, which needs a user illuminant).
KQ5_API int KQ5_CalculateData(float* pOut, const unsigned& outLength, const float* pIn, const unsigned& inLength);

/// \}
/// \name Pictures of charts
/// These need no connection.
/// \{

/// Draws a chart at 300 dpi, rows from the top without padding. Free it with KQ5_DeleteChartImage.
/// \param pChart            At most AREA_MAX areas and PATCH_MAX patches; no side longer than the longest scan.
/// \param patchColorArrays  For each area its patches' colours, row by row.
/// \param isRGB             Not 0: an entry is R, G and B from 0 to 255. 0: C, M, Y and K in per cent.
/// \param isColor           Not 0: three bytes a pixel, blue first. 0: 8-bit grey, which is too sharp to be a
///                          reference image until it is blurred (tKQ5_ChartCoordinate::image).
/// \param stride            Bytes from one entry to the next; 0 when they are packed.
KQ5_API int KQ5_CreateChartImage(unsigned char** ppImage, unsigned* pImageWidth, unsigned* pImageHeight,
                                 const tKQ5_ChartCoordinate* pChart, const float* const* patchColorArrays,
                                 unsigned isRGB, unsigned isColor, unsigned stride);

/// Frees an image of KQ5_CreateChartImage; null is allowed.
KQ5_API void KQ5_DeleteChartImage(unsigned char* pImage);

/// Writes such an image to a file. It leaves the last error alone.
/// \return 0, an errno value, or -1 for a failure without one.
KQ5_API int KQ5_WriteBmpFile(const char* path, const unsigned char* pPixels, unsigned width, unsigned height,
                             unsigned isColor);

/// Checks the content of a QR code. This version encodes none, and writes no file.
/// \param errorLv        0 to 3.
/// \param magnification  7 to 10.
/// \return KQ5_ERROR_BARCODE_CONTENT; for good content KQ5_ERROR_OTHER (2054).
KQ5_API int KQ5_CreateBarcodeImage(const char* pOutputName, const tKQ5_BarcodeData* pBarcodeData,
                                   const unsigned& errorLv, const unsigned& magnification);

/// \}
