#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The texture generator's package: a small graph of pixel nodes whose
// parameters may be bound to the package's inputs, and the outputs that
// name a node each. A package is outside data: TexgenReadPackage checks
// every count, size and reference before anything is kept.
namespace Texgen
{
const uint32_t kPackageMagic = 0x50475456;  // "VTGP"
const uint32_t kPackageVersion = 1;
const uint32_t kNoReference = 0xFFFFFFFFu;
const uint32_t kMaxInputs = 256, kMaxNodes = 1024, kMaxOutputs = 64;
const uint32_t kMaxSizeLog2 = 11;  // 2048 pixels a side at most

// A float from a package or an input as an int in [lo, hi]; NaN gives lo.
inline int ClampToInt(float v, int lo, int hi)
{
    if (!(v >= float(lo)))
        return lo;
    if (v >= float(hi))
        return hi;
    return int(v);
}
const uint32_t kAllComponents = 0xFF;

// Value types of inputs, the kit's numbering.
enum InputType : uint32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInt1 = 4,
    kInputImage = 5,
    kInputInt2 = 8,
    kInputInt3 = 9,
    kInputInt4 = 10,
};

// What an input means to the generator itself, beyond its bindings.
enum InputRole : uint32_t
{
    kRoleValue = 0,
    kRoleOutputSize = 1,  // two integers: log2 of width and height
    kRoleRandomSeed = 2,  // one integer, mixed into every noise node
    kRoleTime = 3,        // one float
};

enum NodeKind : uint32_t
{
    // params: 0 cells (the lattice repeats every cells), 1 octaves, 2 seed, 3 persistence
    kNodeNoise = 0,
    // params: 0-3 colour A, 4-7 colour B; source 0 optional shaping (its red as position)
    kNodeGradient = 1,
    // sources 0 and 1 blended; source 2 optional mask (red); params: 0 mode
    // (0 mix, 1 multiply, 2 add, 3 screen), 1 opacity
    kNodeBlend = 2,
    // source 0; params: 0 in low, 1 in high, 2 gamma, 3 out low, 4 out high
    kNodeLevels = 3,
    // source 0 as height (red); params: 0 strength
    kNodeNormal = 4,
    // source 0 repeated; params: 0 repeats across, 1 repeats down
    kNodeTile = 5,
    // an image input; params: 0 the input's index among the package inputs
    kNodeImage = 6,
    kNodeKindCount = 7,
};

struct PackageInput
{
    uint32_t uid = 0;
    uint32_t type = kInputFloat1;
    uint32_t role = kRoleValue;
    float defaults[4] = {0, 0, 0, 0};
};

// A node parameter taken from an input: component kAllComponents copies the
// input's four components into params[slot..slot+3].
struct ParamBinding
{
    uint32_t input = kNoReference;
    uint32_t slot = 0;
    uint32_t component = 0;
};

struct Node
{
    uint32_t kind = kNodeNoise;
    uint32_t sources[3] = {kNoReference, kNoReference, kNoReference};
    ParamBinding bindings[4];
    float params[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

struct PackageOutput
{
    uint32_t uid = 0;
    uint32_t node = 0;
};

struct Package
{
    uint32_t sizeLog2[2] = {8, 8};
    std::vector<PackageInput> inputs;
    std::vector<Node> nodes;
    std::vector<PackageOutput> outputs;
};

// False with `error` set when the bytes are not a whole, consistent package.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& out, std::string& error);
std::vector<uint8_t> WritePackage(const Package& package);

// One pixel of a node's result.
struct Pixel
{
    float r, g, b, a;
};

// Pixels of an image input as the generator reads them: rows top first,
// `components` bytes (or 16-bit words when `wide`) a pixel.
struct ImageSource
{
    const void* pixels = nullptr;
    int width = 0, height = 0, components = 4;
    bool wide = false;
};

// Evaluates the nodes of a package that `wanted` needs (a node index each)
// at width x height; results[node] holds the pixels of every evaluated node.
// `values` holds four floats per package input; `images` one entry per
// package input (only image inputs are read).
struct Evaluation
{
    int width = 0, height = 0;
    std::vector<std::vector<Pixel>> results;
};
void Evaluate(const Package& package, const float* values, const ImageSource* images, const std::vector<uint32_t>& wanted, int width,
              int height, Evaluation& out);

// The noise every noise node uses: fractal value noise on a lattice that
// repeats every `cells` cells, in [0, 1].
float NoiseAt(float u, float v, int cells, int octaves, float persistence, uint32_t seed);

// The sample material the demonstration and the benchmark use: a noise
// through levels (gamma from the "roughness" input, uid 12) multiplied with a
// flat colour (the colour input, uid 11), and a normal from the levelled
// noise. Inputs: colour 11, roughness 12, output size 13 (log2 w, h), random
// seed 14. Outputs: colour 100 (nodes 0-3), height 101, normal 102.
Package MakeSamplePackage(uint32_t sizeLog2);

// Bytes of working memory an evaluation of `nodeCount` nodes takes.
uint64_t EvaluationBytes(size_t nodeCount, int width, int height);
} // namespace Texgen
