// The Ethernet addresses over a fake sysfs tree: only wired, physical Ethernet interfaces
// count, in interface-number order, as many as fit; a root that cannot be read answers -1.
#include "platform/sysinfo/ethernet.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/support/temp_program_dir.h"

namespace {

namespace fs = std::filesystem;

// <tmp>/sys/class/net with its interfaces, as the kernel lays them out.
class FakeSysfs {
 public:
  FakeSysfs() { fs::create_directories(NetRoot()); }

  // The root sits two levels below sys, so that <root>/../../devices/virtual lands on
  // sys/devices/virtual in the same temporary tree.
  std::string NetRoot() const { return (dir_.Root() / "sys/class/net").string(); }

  // A device's interface: its folder under devices/<device>/net/ and the class link to it.
  fs::path Device(const std::string& device, const std::string& name, int type, int index,
                  const std::string& address) {
    const fs::path folder = dir_.Root() / "sys/devices" / device / "net" / name;
    Files(folder, type, index, address);
    // The target is relative to the link's own folder: from sys/class/net, ../../devices is
    // sys/devices, where the interface folder was just made.
    fs::create_directory_symlink(fs::path("../../devices") / device / "net" / name,
                                 fs::path(NetRoot()) / name);
    return folder;
  }
  // An interface whose class entry is a folder of its own rather than a link.
  fs::path Plain(const std::string& name, int type, int index, const std::string& address) {
    const fs::path folder = fs::path(NetRoot()) / name;
    Files(folder, type, index, address);
    return folder;
  }

 private:
  static void Files(const fs::path& folder, int type, int index, const std::string& address) {
    fs::create_directories(folder);
    std::ofstream(folder / "type") << type << "\n";
    std::ofstream(folder / "ifindex") << index << "\n";
    std::ofstream(folder / "address") << address << "\n";
  }

  testsupport::TempProgramDir dir_;
};

using Bytes = std::vector<uint8_t>;

Bytes Addresses(const std::string& root, size_t capacity, int* count) {
  // Four guard bytes follow the capacity, and the 0xEE filling shows which bytes the call wrote.
  Bytes out(capacity + 4, 0xEE);  // the bytes past the capacity must stay untouched
  *count = plat::GetEthernetAddresses(out.data(), capacity, root);
  return out;
}

// Gives each reason for rejection an interface of its own, with indexes out of creation order, so
// that both the filter and the sorting show in the result.
TEST(EthernetAddresses, OnlyWiredPhysicalEthernetCountsInInterfaceOrder) {
  FakeSysfs sys;
  sys.Device("pci0000:00/0000:00:1f.6", "enp0s31f6", 1, 5, "00:1a:2b:3c:4d:5e");
  sys.Device("pci0000:00/0000:00:1c.0/0000:02:00.0", "enp2s0", 1, 2, "A0:B1:C2:D3:E4:F5");
  sys.Plain("usb0", 1, 9, "02:00:00:00:00:09");
  sys.Device("virtual", "lo", 772, 1, "00:00:00:00:00:00");
  // The type and address are acceptable here; only the resolved location under devices/virtual
  // rules out br0 and veth1.
  sys.Device("virtual", "br0", 1, 3, "02:00:00:00:00:03");
  sys.Device("virtual", "veth1", 1, 4, "02:00:00:00:00:04");
  fs::create_directory(
      sys.Device("pci0000:00/0000:00:14.3", "wlp0s20f3", 1, 6, "02:00:00:00:00:06") / "wireless");
  // The link's target is never created, so this passes only if the check looks at the link itself
  // instead of following it.
  fs::create_directory_symlink(
      "../../phy0",
      sys.Device("pci0000:00/0000:00:14.4", "wlan1", 1, 7, "02:00:00:00:00:07") / "phy80211");
  sys.Device("pci0000:00/0000:00:1d.0", "ib0", 32, 8, "02:00:00:00:00:08");
  // Five bytes give 14 characters instead of 17, so the address does not parse and the interface
  // is left out.
  sys.Device("pci0000:00/0000:00:1e.0", "broken", 1, 10, "02:00:00:00:00");
  // A regular file among the interface entries must be skipped without failing the whole walk.
  std::ofstream(fs::path(sys.NetRoot()) / "bonding_masters") << "\n";

  int count = 0;
  const Bytes out = Addresses(sys.NetRoot(), 128, &count);
  // Left are enp2s0 (index 2), enp0s31f6 (5) and usb0 (9), in that order.
  ASSERT_EQ(count, 3);
  const Bytes expected = {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0x00, 0x1A, 0x2B,
                          0x3C, 0x4D, 0x5E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x09};
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 18), expected);
  // Three addresses take 18 bytes, so byte 18 is the first that must keep its filling.
  EXPECT_EQ(out[18], 0xEE);
}

TEST(EthernetAddresses, AppendsOnlyWholeAddressesThatFit) {
  FakeSysfs sys;
  // This tree has no devices folder at all, which also covers the case where nothing can be
  // virtual.
  sys.Plain("eth0", 1, 2, "00:00:00:00:00:02");
  sys.Plain("eth1", 1, 3, "00:00:00:00:00:03");
  const struct {
    size_t capacity;
    // The capacities lie on and just below multiples of 6: 11 bytes still hold one address, 12
    // hold two.
    int count;
  } cases[] = {{0, 0}, {5, 0}, {6, 1}, {11, 1}, {12, 2}, {128, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    // The function does not return -2, so a count left unset cannot pass for a result.
    int count = -2;
    const Bytes out = Addresses(sys.NetRoot(), c.capacity, &count);
    EXPECT_EQ(count, c.count);
    // Checks from the end of the last whole address: with capacity 11 and count 1, bytes 6 to 14
    // must be untouched.
    for (size_t i = count * 6u; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
  }
  // A null buffer has room for nothing, whatever capacity is claimed, and is not an error.
  EXPECT_EQ(plat::GetEthernetAddresses(nullptr, 12, sys.NetRoot()), 0);
}

TEST(EthernetAddresses, ARootThatCannotBeReadAnswersMinusOne) {
  const testsupport::TempProgramDir dir;
  uint8_t out[12] = {};
  EXPECT_EQ(plat::GetEthernetAddresses(out, sizeof out, (dir.Root() / "none").string()), -1);
  std::ofstream(dir.Root() / "file") << "x";
  EXPECT_EQ(plat::GetEthernetAddresses(out, sizeof out, (dir.Root() / "file").string()), -1);
  // The folder now holds the regular file written above, which is no interface; a readable root
  // without interfaces answers 0, not -1.
  EXPECT_EQ(plat::GetEthernetAddresses(out, sizeof out, dir.Root().string()), 0);  // empty
}

// The real interfaces differ from machine to machine, so only the sign of the result can be
// checked.
TEST(EthernetAddresses, TheMachinesOwnInterfacesAreRead) {
  uint8_t out[128] = {};
  const int count = plat::GetEthernetAddresses(out, sizeof out);
  if (!fs::is_directory("/sys/class/net")) {
    EXPECT_EQ(count, -1);
  } else {
    EXPECT_GE(count, 0);
  }
}

}  // namespace
