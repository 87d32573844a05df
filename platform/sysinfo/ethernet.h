// The hardware addresses of the machine's wired Ethernet interfaces, read from sysfs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// An interface of the folder sys_class_net_root counts when its "type" reads 1 (ARPHRD_ETHER),
// it has no "wireless" or "phy80211" entry, and its folder does not resolve into the virtual
// devices (bridges, veth, tun, bonds): <root>/../../devices/virtual, which is
// /sys/devices/virtual for the real root. Interfaces without a readable "ifindex" or
// "address" (six hexadecimal bytes split by ':') are left out too.
//
// Appends the 6-byte address of each, in "ifindex" order, to out as long as a whole address
// fits in capacity_bytes; returns the number appended, -1 when the root cannot be read.
//
// A fake tree for tests mirrors sysfs: <tmp>/class/net/<name> is a folder of its own (a
// device) or a link to <tmp>/devices/<...>/net/<name>, virtual when under <tmp>/devices/virtual.
int GetEthernetAddresses(uint8_t* out, size_t capacity_bytes,
                         std::string_view sys_class_net_root = "/sys/class/net");

}  // namespace plat
