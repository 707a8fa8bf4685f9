#pragma once

#include <cstddef>
#include <cstdint>

// The MD5 digest of the bytes (RFC 1321), as the hardware statistics hash
// the device's identifiers. Always succeeds.
bool ComputeMD5(const void* data, size_t length, uint8_t digest[16]);
