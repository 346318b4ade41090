#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

/// A made-up sysfs tree in the working directory, laid out as the kernel's is.
class FakeSysfs {
public:
    FakeSysfs()
    {
        std::filesystem::create_directories(root_ / "class/tty");
        Describe(hub_, 0x1D6B, 0x0002, "0000:00:14.0");
    }

    const std::filesystem::path& Root() const { return root_; }

    /// Plugs a USB serial device into the hub. Without a serial number it has no such file.
    void Plug(const std::string& terminal, unsigned vendor, unsigned product, const std::string& serialNumber) const
    {
        const auto device = hub_ / ("port-" + terminal);
        Describe(device, vendor, product, serialNumber);
        AddTerminal(terminal, device / "interface");
    }

    /// Adds a terminal that the device at `folder` provides.
    void AddTerminal(const std::string& name, const std::filesystem::path& folder) const
    {
        std::filesystem::create_directories(folder / "tty" / name);
        std::filesystem::create_directory_symlink("../..", folder / "tty" / name / "device");
        std::filesystem::create_directory_symlink(folder / "tty" / name, root_ / "class/tty" / name);
    }

private:
    static void Describe(const std::filesystem::path& device, unsigned vendor, unsigned product,
                         const std::string& serialNumber)
    {
        std::filesystem::create_directories(device);
        std::ofstream(device / "idVendor") << std::hex << vendor << '\n';
        std::ofstream(device / "idProduct") << std::hex << product << '\n';
        if (!serialNumber.empty())
            std::ofstream(device / "serial") << serialNumber << '\n';
    }

    std::filesystem::path root_ = std::filesystem::absolute("sys");
    std::filesystem::path hub_ = root_ / "devices/pci/usb1";
};

} // namespace test
