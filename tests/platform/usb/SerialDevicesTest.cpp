/*
 * Checks the listing of USB serial devices on a fake sysfs tree, including its order and the
 * entries it must skip.
 */
#include "usb/SerialDevices.h"

#include "support/FakeSysfs.h"

#include <gmock/gmock.h>

namespace kq5::usb {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::Optional;

TEST(SerialDevices, ListsUsbTerminalsWithTheirNearestParent)
{
    const test::FakeSysfs sysfs;
    sysfs.Plug("ttyACM1", 0xABCD, 0x00F1, "");
    sysfs.Plug("ttyACM0", 0x1234, 0x5678, "AB 0042");
    sysfs.AddTerminal("ttyS0", sysfs.Root() / "devices/platform/serial");
    // This entry has no device behind it, and the next is a link to nothing; neither may appear or
    // stop the listing.
    std::filesystem::create_directory(sysfs.Root() / "class/tty/console");
    std::filesystem::create_directory_symlink("unplugged", sysfs.Root() / "class/tty/ttyACM2");

    EXPECT_THAT(ListSerialDevices(sysfs.Root()),
                Optional(ElementsAre(FieldsAre("/dev/ttyACM0", 0x1234, 0x5678, "AB 0042"),
                                     FieldsAre("/dev/ttyACM1", 0xABCD, 0x00F1, ""))));
}

TEST(SerialDevices, TellsAMissingTreeFromAnUnreadableOne)
{
    EXPECT_THAT(ListSerialDevices("missing"), Optional(IsEmpty()));
    // A link to itself cannot be resolved, which is an error and not an absence, so no list comes
    // back.
    std::filesystem::create_symlink("loop", "loop");
    EXPECT_FALSE(ListSerialDevices("loop"));
}

} // namespace
} // namespace kq5::usb
