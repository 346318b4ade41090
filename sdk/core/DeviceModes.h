#pragma once

/// The modes and kinds that the core's device and sensor-unit operations take.
namespace kq5::mode {

// Factory data, network setting and support data.
inline constexpr unsigned kRead = 0;
inline constexpr unsigned kWrite = 1;
inline constexpr unsigned kDeleteSupportData = 2;

/// For factory data, network setting, speed rate, lock and first start-up date; the instrument defines its effect.
inline constexpr unsigned kErrorRequest = 2;

// SetApplicationID.
inline constexpr unsigned kOrdinary = 0;
inline constexpr unsigned kPriority = 1;

// DisplayImage.
inline constexpr unsigned kTextsOnly = 0;

// ControlSpeedRate.
inline constexpr unsigned kStart = 0;
inline constexpr unsigned kFinish = 1;

// ControlLockDevice.
inline constexpr unsigned kUnlock = 0;
inline constexpr unsigned kLock = 1;

// First start-up date and first measurement day.
inline constexpr unsigned kSetDate = 0;
inline constexpr unsigned kDeleteDate = 1;

// ControlUpdateProgram.
inline constexpr unsigned kUpdate = 0;
inline constexpr unsigned kReboot = 1;

// ControlSheet.
inline constexpr unsigned kEject = 1;

// StartCapture: the kinds, and the parameter of every capture that the SDK starts itself.
inline constexpr unsigned kCaptureRange = 0;
inline constexpr unsigned kCaptureSheet = 1;
inline constexpr unsigned kCaptureParameter = 120;

// StartLineMeasurement.
inline constexpr unsigned kStopMeasuring = 3;

// PollingStatus.
inline constexpr unsigned kUntilLeft = 0;
inline constexpr unsigned kUntilReached = 1;

} // namespace kq5::mode
