#include "usb/SerialDevices.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace kq5::usb {

namespace {

namespace fs = std::filesystem;

/// The text of one of a device's attribute files; empty when there is none.
std::string get_string_property(const fs::path& device, const char* key)
{
    std::ifstream file(device / key);
    std::string text;
    std::getline(file, text);
    return text;
}

/// The value of a hexadecimal attribute; 0 when there is none.
std::uint16_t get_int_property(const fs::path& device, const char* key)
{
    constexpr int kHexadecimal = 16;
    const std::string text = get_string_property(device, key);
    std::uint16_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, kHexadecimal);
    return value;
}

std::string get_device_path(const fs::path& terminal)
{
    return "/dev" / terminal.filename();
}

/// The nearest USB device above a terminal. Those further up are hubs.
std::optional<fs::path> get_parent_iousb_device(const fs::path& terminal)
{
    std::error_code error;
    for (fs::path folder = fs::canonical(terminal / "device", error); folder.has_relative_path();
         folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error))
            return folder;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<SerialDevice>> ListSerialDevices(const fs::path& sysfs)
{
    std::vector<SerialDevice> devices;
    std::error_code error;
    for (fs::directory_iterator terminal(sysfs / "class/tty", error), end; !error && terminal != end;
         terminal.increment(error)) {
        if (const auto parent = get_parent_iousb_device(*terminal))
            devices.push_back({get_device_path(*terminal), get_int_property(*parent, "idVendor"),
                               get_int_property(*parent, "idProduct"), get_string_property(*parent, "serial")});
    }
    if (error && error != std::errc::no_such_file_or_directory)
        return std::nullopt;
    std::ranges::sort(devices, {}, &SerialDevice::path);
    return devices;
}

} // namespace kq5::usb
