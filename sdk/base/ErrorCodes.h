/*
 * Names the positive numbers that SDK code returns on failure, as SetPatchRecogParam does with
 * kUnexpected. The thousands usually point to the family: 2097 / 1000 = 2 for device and image
 * work, 4101 / 1000 = 4 for the network link. The number alone does not always identify the
 * failure, because 2093, 4010, 8001 and 8002 each have two names. The compiler accepts such a
 * repeat silently, so a new code has to be compared with the whole list and not just with its own
 * group.
 */
#pragma once

/// The detailed result codes of the SDK, by family; 0 is success. Hosts see these numbers, so none may change.
/// The eight-digit results of device commands are composed by the commands themselves.
namespace kq5::err {

// Being constexpr, a code can be a case label. Two names for one number cannot both be labels of
// the same switch: kTcpHostUnknown and kTcpReceiveFailed, both 4010, would not compile together.
inline constexpr int kInvalidArgument = 1001;
inline constexpr int kInvalidBarcodeContent = 1009;
inline constexpr int kUnexpected = 1999;

// The core's connection.
inline constexpr int kUnknownLinkType = 2001;
inline constexpr int kEmptyDeviceName = 2002;
inline constexpr int kDisconnectNoLink = 2003;

// Device operations: each has its own code for being called without a link.
inline constexpr int kInformationNoLink = 2004;
// One no-link code serves both directions of an operation here, while the factory functions tell
// them apart: factory data has 2005 here but 7003 for getting and 7004 for setting, and network
// settings have 2006 against 7005 and 7006.
inline constexpr int kFactoryDataNoLink = 2005;
inline constexpr int kNetworkSettingNoLink = 2006;
inline constexpr int kApplicationIdNoLink = 2007;
inline constexpr int kJobListNoLink = 2008;
inline constexpr int kDisplayImageNoLink = 2009;
inline constexpr int kSpeedRateNoLink = 2010;
inline constexpr int kLockDeviceNoLink = 2011;
inline constexpr int kFirstStartupDateNoLink = 2012;
inline constexpr int kLogDataNoLink = 2013;
inline constexpr int kReadMemoryNoLink = 2014;
inline constexpr int kWriteMemoryNoLink = 2015;
inline constexpr int kIoPortNoLink = 2016;
inline constexpr int kUpdateProgramNoLink = 2017;
inline constexpr int kProgramCodeNoLink = 2018;
inline constexpr int kRepresentativeVersionNoLink = 2019;
inline constexpr int kFileSystemNoLink = 2020;
inline constexpr int kMeasurementSheetsNoLink = 2021;
inline constexpr int kGoHomeNoLink = 2022;
inline constexpr int kControlSheetNoLink = 2023;
inline constexpr int kMovePositionNoLink = 2024;
inline constexpr int kDrivePulseNoLink = 2025;
inline constexpr int kGetPositionNoLink = 2026;
inline constexpr int kCaptureNoLink = 2027;
inline constexpr int kLineMeasurementNoLink = 2028;
inline constexpr int kPositionCalibrationNoLink = 2029;
inline constexpr int kWhiteReferenceNoLink = 2030;
// Lies outside the run above because 2031, the number after kWhiteReferenceNoLink, already belongs
// to the sensor unit. A range test from 2004 to 2030 therefore misses this no-link code.
inline constexpr int kDirtDataNoLink = 2067;
// This code and the next two report how an operation went, not that the link was absent. They sit
// between kClippingRecognition (2062) and kWhitenessCalculation (2066), so their neighbours by
// number are unrelated.
inline constexpr int kPollingLeaveTimeout = 2063;
inline constexpr int kPollingReachTimeout = 2064;
inline constexpr int kNoMeasurementPoints = 2065;

// Sensor-unit operations: no link, a request that could not be built, a reply that was refused.
inline constexpr int kSensorStatusNoLink = 2031;
inline constexpr int kSensorStatusRequest = 2032;
inline constexpr int kSensorCalibrationNoLink = 2033;
inline constexpr int kSensorCalibrationRequest = 2034;
inline constexpr int kSensorStartNoLink = 2035;
inline constexpr int kSensorStartRequest = 2036;
// A caller that gets 2093 has to know which operation returned it, since the number alone cannot
// separate a refused start from an absent extractor.
inline constexpr int kSensorStartRefused = 2093; // the same number as kNoExtractor
// The single no-link code of the position family; the block codes 2040 to 2042 have none of their
// own. A reply that could not be used and a block that was refused stay distinct, as 2041 and
// 2042.
inline constexpr int kSensorPositionNoLink = 2037;
inline constexpr int kSensorPositionRequest = 2038;
inline constexpr int kSensorPositionReply = 2039;
inline constexpr int kSensorPositionBlockRequest = 2040;
inline constexpr int kSensorPositionBlockReply = 2041;
inline constexpr int kSensorPositionBlockRefused = 2042;
inline constexpr int kSensorMeasureDataNoLink = 2043;
inline constexpr int kSensorMeasureDataRequest = 2044;
inline constexpr int kSensorRawDataNoLink = 2045;
inline constexpr int kSensorRawDataRequest = 2046;
inline constexpr int kSensorLogNoLink = 2047;
inline constexpr int kSensorLogRequest = 2048;
inline constexpr int kSensorUpdateNoLink = 2049;
inline constexpr int kSensorUpdateRequest = 2050;
inline constexpr int kSensorUniqueValueNoLink = 2051;
inline constexpr int kSensorUniqueValueRequest = 2052;
inline constexpr int kSensorFactoryDataNoLink = 2068;
inline constexpr int kSensorFactoryDataReadRequest = 2070;
inline constexpr int kSensorFactoryDataWriteRequest = 2072;
// Writing and deleting share this no-link code, then have a pair each. Here the refusal comes
// before the request, 2074 before 2075 and 2076 before 2077, whereas the position block has its
// request at 2040 and its refusal at 2042.
inline constexpr int kSensorFirstDayNoLink = 2073;
inline constexpr int kSensorFirstDayWriteRefused = 2074;
inline constexpr int kSensorFirstDayWriteRequest = 2075;
inline constexpr int kSensorFirstDayDeleteRefused = 2076;
inline constexpr int kSensorFirstDayDeleteRequest = 2077;
inline constexpr int kSensorSupportDataNoLink = 2078;
inline constexpr int kSensorSupportDataRequest = 2082;

// Colour values.
inline constexpr int kColourCalculation = 2056;
inline constexpr int kWhitenessCalculation = 2066;
inline constexpr int kFluorescenceD65Calculation = 2099;
inline constexpr int kFluorescenceUserCalculation = 2100;
inline constexpr int kBrightnessCalculation = 2101;
inline constexpr int kBrightnessIlluminant = 2102;
inline constexpr int kWhitenessIlluminant = 2103;

// Pre-measurement, QR symbols and position correction.
inline constexpr int kBarcodeReadUnsupported = 2053;
inline constexpr int kBarcodeWriteUnsupported = 2054;
// Pre-measurement keeps its own codes for conditions that also have a general one: a refused scan
// is 2057 here and 2114 as kScanRefused, and an absent extractor is 2061 here and 2093 as
// kNoExtractor. Swapping one for the other changes the number a host sees.
inline constexpr int kPreMeasureScanRefused = 2057;
inline constexpr int kPreMeasureDetection = 2058;
inline constexpr int kEmptyPaper = 2059;
inline constexpr int kPositionCorrection = 2060;
inline constexpr int kPreMeasureNoExtractor = 2061;
inline constexpr int kOutOfMemory = 2111;
inline constexpr int kPositionCorrectionMemory = 2112;
inline constexpr int kExtractorNotCreated = 2113;
inline constexpr int kScanRefused = 2114;
inline constexpr int kNoBarcodeCandidate = 2144;
inline constexpr int kBarcodeImageWrite = 2145;

// Chart paper image, measurement points and the measuring plan.
inline constexpr int kMeasurePointsUnavailable = 2055;
inline constexpr int kNoExtractor = 2093; // or the extractor has no chart paper image to give
inline constexpr int kPatchOutsideMargins = 2095;
inline constexpr int kNoMatchingResult = 2097;
inline constexpr int kImageBufferTooSmall = 2133;

// Clipping.
inline constexpr int kClippingRecognition = 2062;
inline constexpr int kClipImage = 2088;
inline constexpr int kClippingFoundNothing = 2089;
inline constexpr int kClippingMemory = 2109;

// Alignment of clipping rectangles.
inline constexpr int kClipAlignMemoryException = 2084;
inline constexpr int kClipAlignImageException = 2085;
inline constexpr int kClipAlignException = 2086;
inline constexpr int kDegenerateClipRect = 2091;
inline constexpr int kClipAlignNotCreated = 2092;
inline constexpr int kClipAlignInitialize = 2096;
inline constexpr int kClipAlignReferenceRefused = 2104;
inline constexpr int kClipAlignFailed = 2105;
inline constexpr int kClipAlignVerdict = 2106;
inline constexpr int kClipAlignRecognition = 2107;
inline constexpr int kClipAlignEmptyLayout = 2108;
inline constexpr int kClipAlignRecognitionMemory = 2110;

// Template matching.
inline constexpr int kMatchingInitialize = 2117;
// The colour reference and the grey reference have separate refusals, 2118 and 2132, which do not
// lie next to each other.
inline constexpr int kMatchingColourReferenceRefused = 2118;
inline constexpr int kMatchingFailed = 2119;
inline constexpr int kMatchingMaskedScan = 2120;
inline constexpr int kMatchingAlignedLists = 2121;
inline constexpr int kPreviousMatchingFailed = 2124;
inline constexpr int kMatchingMemoryException = 2129;
inline constexpr int kMatchingImageException = 2130;
inline constexpr int kMatchingException = 2131;
inline constexpr int kMatchingGreyReferenceRefused = 2132;
inline constexpr int kPseudoImage = 2134;
// Refused lists take 2147 to 2150 across two groups: the automatic mode has the first two,
// template matching the last two. 2150 is the highest number in use in the 2000s.
inline constexpr int kMatchingListsRefused = 2149;
inline constexpr int kKeptListsRefused = 2150;

// Recognition modes.
inline constexpr int kAutoDetectionMemory = 2123;
inline constexpr int kAutoMemoryException = 2126;
inline constexpr int kAutoImageException = 2127;
inline constexpr int kAutoDetection = 2128;
inline constexpr int kAutoCheckedListsRefused = 2147;
inline constexpr int kAutoConvertedListsRefused = 2148;
inline constexpr int kMatrixDetectionMemory = 2135;
inline constexpr int kMatrixMemoryException = 2136;
inline constexpr int kMatrixImageException = 2137;
inline constexpr int kMatrixDetection = 2138;
inline constexpr int kCoordinatePreProcess = 2139;
inline constexpr int kCoordinateMemoryException = 2140;
inline constexpr int kCoordinateImageException = 2141;
inline constexpr int kCoordinateException = 2142;
inline constexpr int kCoordinateListsRefused = 2143;

// The USB link.
inline constexpr int kUsbOpen = 3001;
inline constexpr int kUsbHeaderRead = 3003;
inline constexpr int kUsbBadContinuation = 3004;
inline constexpr int kUsbBadDirection = 3005;
inline constexpr int kUsbBadChunkLength = 3006;
inline constexpr int kUsbChunkRead = 3008;
inline constexpr int kUsbFinalChunkRead = 3010;
inline constexpr int kUsbMessageTooLong = 3011;
inline constexpr int kUsbBadSendLength = 3013;
inline constexpr int kUsbChunkWrite = 3014;
inline constexpr int kUsbFinalChunkWrite = 3016;
inline constexpr int kUsbReplyTimeout = 3101;
inline constexpr int kUsbImageReplyTimeout = 3102;

// The network link.
inline constexpr int kTcpOpen = 4001;
inline constexpr int kTcpHeaderRead = 4002;
inline constexpr int kTcpBadContinuation = 4003;
inline constexpr int kTcpBadDirection = 4004;
inline constexpr int kTcpBadChunkLength = 4005;
inline constexpr int kTcpChunkRead = 4006;
inline constexpr int kTcpFinalChunkRead = 4007;
inline constexpr int kTcpMessageTooLong = 4008;
inline constexpr int kTcpHostUnknown = 4010;
// Shares 4010 with kTcpHostUnknown, so an unresolved host and a failed receive look alike to
// whoever sees just the number.
inline constexpr int kTcpReceiveFailed = 4010;
inline constexpr int kTcpBadSendLength = 4011;
// The final chunk has the lower number here, 4012 before 4013, the reverse of the USB link with
// 3014 for a chunk and 3016 for the final one.
inline constexpr int kTcpFinalChunkWrite = 4012;
inline constexpr int kTcpChunkWrite = 4013;
inline constexpr int kTcpReplyTimeout = 4101;
inline constexpr int kTcpImageReplyTimeout = 4102;
// Locking is told apart for ordinary and image replies, just as the timeouts are. The USB group
// has no counterpart.
inline constexpr int kTcpLocked = 4103;
inline constexpr int kTcpImageLocked = 4104;

// The receive and keep-alive threads.
inline constexpr int kReceiveNoLink = 5001;
inline constexpr int kReceiveNoStore = 5002;
inline constexpr int kUnroutedMessage = 5003;
// The keep-alive codes fall in the app's thousand and not beside the receive codes. 8001 and 8002
// are also kBadIlluminant and kBadSecondIlluminant, so the source of the result decides the
// meaning.
inline constexpr int kLifeNoLink = 8001;
inline constexpr int kLifeNoStore = 8002;

// The device data store.
inline constexpr int kScanBufferTooSmall = 6001;
inline constexpr int kNoScan = 6002;
inline constexpr int kNegativeLine = 6003;
inline constexpr int kLineBeyondBuffer = 6004;
inline constexpr int kRecordNotReceived = 6005;
inline constexpr int kPatchNotMeasured = 6006;
// Image sections use 6007 to 6011 and also 6017, with the record codes in between. 6012 is not
// assigned.
inline constexpr int kSectionOverflow = 6007;
inline constexpr int kSectionNoLines = 6008;
inline constexpr int kSectionBufferTooSmall = 6009;
inline constexpr int kSectionStartMissing = 6010;
inline constexpr int kSectionEndMissing = 6011;
inline constexpr int kTooManyRecords = 6013;
inline constexpr int kDataBeyondSequence = 6014;
inline constexpr int kRecordIndexMismatch = 6015;
inline constexpr int kRecordWithoutSample = 6016;
inline constexpr int kSectionOutOfRange = 6017;
inline constexpr int kScanOverflow = 6018;

// Arguments of the factory functions.
inline constexpr int kConnectArgument = 7001;
inline constexpr int kInformationArgument = 7002;
inline constexpr int kGetFactoryDataArgument = 7003;
inline constexpr int kSetFactoryDataArgument = 7004;
inline constexpr int kGetNetworkArgument = 7005;
inline constexpr int kSetNetworkArgument = 7006;
inline constexpr int kApplicationIdArgument = 7007;
inline constexpr int kSetJobListArgument = 7008;
inline constexpr int kDisplayImageArgument = 7009;
inline constexpr int kSpeedRateArgument = 7010;
inline constexpr int kFirstStartupDateArgument = 7011;
inline constexpr int kBaseUnitLogArgument = 7012;
inline constexpr int kReadMemoryArgument = 7013;
inline constexpr int kWriteMemoryArgument = 7014;
inline constexpr int kIoPortArgument = 7015;
inline constexpr int kProgramCodeArgument = 7016;
inline constexpr int kRepresentativeVersionArgument = 7017;
inline constexpr int kMovePositionArgument = 7018;
inline constexpr int kDrivePulseArgument = 7019;
inline constexpr int kGetPositionArgument = 7020;
inline constexpr int kCaptureArgument = 7021;
inline constexpr int kLineMeasurementArgument = 7022;
inline constexpr int kPositionCalibrationArgument = 7023;
inline constexpr int kWhiteReferenceArgument = 7024;
inline constexpr int kSensorStatusArgument = 7025;
inline constexpr int kSensorCalibrationArgument = 7026;
inline constexpr int kSensorStartArgument = 7027;
inline constexpr int kSensorPositionArgument = 7028;
// A second check on the same function as 7028, with its own number, so an unknown kind can be told
// from a bad argument.
inline constexpr int kSensorPositionKind = 7029;
inline constexpr int kSensorMeasureDataArgument = 7030;
inline constexpr int kSensorRawDataArgument = 7031;
inline constexpr int kSensorLogArgument = 7032;
inline constexpr int kSensorUpdateArgument = 7033;
inline constexpr int kSensorUniqueValueArgument = 7034;
inline constexpr int kImageDataArgument = 7035;
inline constexpr int kStatusArgument = 7036;
// Getting the job list is 7037, far from setting it at 7008. After this line the numbers skip to
// 7052.
inline constexpr int kGetJobListArgument = 7037;
inline constexpr int kDeltaEArgument = 7052;
inline constexpr int kPollingModeArgument = 7054;
inline constexpr int kSdkVersionArgument = 7055;
inline constexpr int kImageSectionArgument = 7057;
inline constexpr int kDirtDataArgument = 7058;
inline constexpr int kSensorGetFactoryDataArgument = 7059;
inline constexpr int kSensorSetFactoryDataArgument = 7060;

// Factory functions that judge the sensor unit's result byte themselves.
inline constexpr int kSensorFirstDayResult = 7061;
inline constexpr int kSensorSupportDataResult = 7063;
inline constexpr int kSensorGetFactoryDataResult = 7065;
inline constexpr int kSensorSetFactoryDataResult = 7066;

// The app's options and values.
inline constexpr int kBadIlluminant = 8001;
inline constexpr int kBadSecondIlluminant = 8002;
inline constexpr int kBadObserver = 8003;
inline constexpr int kBadDataType = 8004;
inline constexpr int kSetUnknownOption = 8005;
inline constexpr int kGetUnknownOption = 8006;
inline constexpr int kFactorBufferTooSmall = 8012;
inline constexpr int kNeedsFactors = 8021;
inline constexpr int kValueBufferTooSmall = 8022;
inline constexpr int kUserIlluminantRefused = 8038;

// The app's gates: each request has a code for "not connected" and one for "not in this SDK status".
inline constexpr int kDisconnectNotConnected = 8054;
inline constexpr int kDisconnectWrongStatus = 8064;
// Reading the status has just this one code, and so does reading the network settings (8069);
// neither has a wrong-status partner.
inline constexpr int kStatusNotConnected = 8077;
inline constexpr int kSetNetworkNotConnected = 8067;
inline constexpr int kSetNetworkWrongStatus = 8068;
inline constexpr int kGetNetworkNotConnected = 8069;
inline constexpr int kRegisterJobNotConnected = 8071;
inline constexpr int kRegisterJobWrongStatus = 8072;
inline constexpr int kDeleteJobNotConnected = 8073;
inline constexpr int kDeleteJobWrongStatus = 8074;
inline constexpr int kJobListNotConnected = 8075;
inline constexpr int kJobListWrongStatus = 8076;
inline constexpr int kCaptureNotConnected = 8013;
inline constexpr int kCaptureWrongStatus = 8014;
inline constexpr int kCaptureResultNotConnected = 8015;
inline constexpr int kCaptureResultWrongStatus = 8016;
inline constexpr int kPreMeasurementNotConnected = 8045;
inline constexpr int kPreMeasurementWrongStatus = 8044;
inline constexpr int kRecognitionNotConnected = 8023;
inline constexpr int kRecognitionWrongStatus = 8024;
inline constexpr int kRecogResultNotConnected = 8078;
inline constexpr int kRecogResultWrongStatus = 8079;
inline constexpr int kRecogResult2NotConnected = 8084;
inline constexpr int kRecogResult2WrongStatus = 8085;
inline constexpr int kClippingNotConnected = 8008;
inline constexpr int kClippingWrongStatus = 8007;
inline constexpr int kMatchingNotConnected = 8080;
inline constexpr int kMatchingWrongStatus = 8053;
inline constexpr int kChartImageNotConnected = 8081;
inline constexpr int kChartImageWrongStatus = 8052;
inline constexpr int kMeasurePointNotConnected = 8082;
inline constexpr int kMeasurePointWrongStatus = 8062;
inline constexpr int kMeasurementNotConnected = 8047;
inline constexpr int kMeasurementWrongStatus = 8046;
inline constexpr int kMeasurement2NotConnected = 8017;
inline constexpr int kMeasurement2WrongStatus = 8018;
inline constexpr int kStopNotConnected = 8065;
inline constexpr int kStopWrongStatus = 8066;
inline constexpr int kExitNotConnected = 8009;
inline constexpr int kExitWrongStatus = 8050;

// The app's other refusals and warnings.
inline constexpr int kUnknownJobState = 8010;
inline constexpr int kCalibrationDue = 8011;
inline constexpr int kBadAddressText = 8019;
inline constexpr int kUnknownSdkStatus = 8036;
// The opposite of the gates above: this code and kHandlerWhileConnected refuse because a
// connection exists.
inline constexpr int kDisplayImageWhileConnected = 8039;
inline constexpr int kBadDisplayImage = 8048;
inline constexpr int kHandlerWhileConnected = 8055;
inline constexpr int kBadSheetImage = 8059;
inline constexpr int kBadViewResult = 8060;
inline constexpr int kBadMeasureType = 8063;
inline constexpr int kSetNetworkOverNetwork = 8083;
// Although called a warning it is nonzero, so a plain test against 0 treats it like a failure. Its
// refusing counterpart is the next number, 8089.
inline constexpr int kDisabledPatchWarning = 8088;
inline constexpr int kDisabledPatch = 8089;

// The framework thread: how a sheet ended.
inline constexpr int kFrameworkNoApp = 9001;
inline constexpr int kSheetDeviceError = 9002;
// A lost link has two codes for a sheet, this one and 9007 for a loss that concerns the worker;
// 9002 and 9006 divide errors in the same way.
inline constexpr int kSheetLinkLost = 9003;
inline constexpr int kSheetCancelled = 9004;
inline constexpr int kSheetJobSwitched = 9005;
inline constexpr int kSheetWorkerFailed = 9006;
inline constexpr int kSheetWorkerLinkLost = 9007;

// The workers.
inline constexpr int kPreMeasurementNoApp = 10001;
inline constexpr int kPreMeasurementQrFile = 10002;
inline constexpr int kCaptureNoApp = 16001;
inline constexpr int kCaptureQrFile = 16002;
inline constexpr int kCaptureQrMemory = 16003;
inline constexpr int kCaptureQrDetection = 16004;
inline constexpr int kRecognitionNoApp = 17001;
inline constexpr int kMeasurementNoApp = 110001;

// Device search.
inline constexpr int kSearchUsbRegistry = 12001;
inline constexpr int kSearchUsbFilter = 12002;
inline constexpr int kSearchUsbList = 12003;
inline constexpr int kSearchSocket = 12052;
inline constexpr int kSearchInterfaces = 12053;
inline constexpr int kSearchReuseAddress = 12054;
inline constexpr int kSearchTimeoutOption = 12055;
inline constexpr int kSearchBind = 12056;
inline constexpr int kSearchBroadcastOption = 12057;

// Chart matching and area conversion.
inline constexpr int kUnknownPaperSize = 14081;
inline constexpr int kBothOrientationsMatch = 14082;
inline constexpr int kPartialMatch = 14083;
inline constexpr int kSeveralAreasMatch = 14084;
inline constexpr int kNoAreaMatches = 14085;
inline constexpr int kMatchAreaCount = 14086;
// Stands apart from the matching codes 14081 to 14086, so a test on the thousands does not catch
// it.
inline constexpr int kAreaCountMismatch = 18001;

// The tile sequence.
inline constexpr int kTileRecords = 15001;
inline constexpr int kTileMeasurementCount = 15003;
inline constexpr int kTileCalibration = 15004;
inline constexpr int kTileNoSamples = 15005;
inline constexpr int kTileNotFound = 15006;
inline constexpr int kTileOutOfReach = 15007;

} // namespace kq5::err
