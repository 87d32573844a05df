// Random bytes from the kernel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// Fills n bytes; false only if the kernel source fails.
bool RandomBytes(void* out, size_t n);
uint32_t RandomU32();

}  // namespace plat
