#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kq5::usb {

/// A serial device, with the identity of the USB device that provides it. What that one does not tell is 0 or empty.
struct SerialDevice {
    std::string path; ///< Of the device node.
    std::uint16_t vendor;
    std::uint16_t product;
    std::string serialNumber;
};

/// The USB serial devices that the tree at `sysfs` knows, in the order of their paths.
/// A machine without the tree has none; nothing is returned when it is there but cannot be listed.
std::optional<std::vector<SerialDevice>> ListSerialDevices(const std::filesystem::path& sysfs);

} // namespace kq5::usb
