#pragma once

#include <string>
#include <vector>

#include "Platform/Texgen/ProctexRuntime.h"
#include "Platform/Texgen/TexgenGraph.h"

// The linked package the linker writes and a rendering handle reads: the
// pushed packages (their UIDs made unique), the shuffled outputs and the
// inputs made constants.
namespace Texgen
{
const uint32_t kLinkedMagic = 0x4C475456;  // "VTGL"
const uint32_t kLinkedVersion = 1;
const uint32_t kMaxLinkedPackages = 64, kMaxShuffledOutputs = 256, kMaxConstants = 256;

struct ShuffledOutput
{
    uint32_t uid = 0;
    uint32_t formatCode = 0;
    uint32_t mipSetting = 0;
    ProctexChannelMapping mapping{};
};

struct ConstantInput
{
    uint32_t uid = 0;
    int32_t values[4] = {0, 0, 0, 0};
};

struct LinkedPackage
{
    std::vector<Package> packages;
    std::vector<ShuffledOutput> outputs;
    std::vector<ConstantInput> constants;
};

std::vector<uint8_t> WriteLinkedPackage(const LinkedPackage& linked);
// False with `error` set when the bytes are not whole and consistent: every
// shuffled output's sources are package outputs, every constant an input.
bool ReadLinkedPackage(const uint8_t* bytes, size_t size, LinkedPackage& out, std::string& error);
} // namespace Texgen
