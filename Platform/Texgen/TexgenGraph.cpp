/*
 * Reads, writes and evaluates texture graphs: a package holds inputs, nodes and outputs, and each
 * node fills one floating-point image from its parameters and the images of earlier nodes.
 * ReadPackage checks everything Evaluate takes for granted, such as sources that point backwards,
 * required sources that are present and bindings that stay inside the parameter array. A Package
 * built in code must keep the same rules. Evaluate marks the nodes the wanted outputs depend on,
 * then runs them in index order, so a source is complete before it is read. Results stay in the
 * caller's Evaluation, whose buffers serve again on the next call.
 */
#include "Platform/Texgen/TexgenGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Texgen
{
namespace
{
// Sizes of the packed records: 28 bytes for the header, 28 an input, 96 a node and 8 an output.
// They must agree with the fields ReadPackage and WritePackage go through, or the exact size test
// refuses valid packages.
const size_t kHeaderBytes = 7 * 4;
const size_t kInputBytes = 3 * 4 + 4 * 4;
const size_t kNodeBytes = 4 + 3 * 4 + 4 * 3 * 4 + 8 * 4;
const size_t kOutputBytes = 2 * 4;

// The reads have no bounds test of their own: ReadPackage compares the size with the header and
// then with the counts before it reads on. memcpy allows fields at any alignment and takes them in
// the machine's byte order.
struct PackageReader
{
    const uint8_t* at;
    const uint8_t* end;
    uint32_t U32()
    {
        uint32_t v;
        std::memcpy(&v, at, 4);
        at += 4;
        return v;
    }
    float F32()
    {
        float v;
        std::memcpy(&v, at, 4);
        at += 4;
        return v;
    }
};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

// Goes through the bits, so a float comes back from ReadPackage exactly as it was written.
void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

bool IsKnownInputType(uint32_t type)
{
    return type <= kInputImage || (type >= kInputInt2 && type <= kInputInt4);
}

// Sources a node kind cannot do without.
int RequiredSources(uint32_t kind)
{
    // The number covers the first source slots in order. Evaluate reads these without a null test,
    // so a new kind that needs a source must be listed here. A gradient's source and a blend's
    // third one, the mask, are optional.
    switch (kind)
    {
    case kNodeBlend:
        return 2;
    case kNodeLevels:
    case kNodeNormal:
    case kNodeTile:
        return 1;
    default:
        return 0;
    }
}

bool Fail(std::string& error, const std::string& text)
{
    error = text;
    return false;
}

// A fixed pseudo-random value for a lattice point, relying on unsigned wraparound. Equal arguments
// give equal results, which is what lets neighbouring noise cells agree on the corners they share.
inline uint32_t HashLattice(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// NaN fails both comparisons and comes back unchanged.
inline float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}


void EvaluateNoise(const float* p, uint32_t seedExtra, int width, int height, Pixel* out)
{
    // The two limits work together: the finest octave has at most 4096 << 11 = 8388608 cells,
    // which fits an int and which a float still counts exactly.
    const int cells = Texgen::ClampToInt(p[0], 1, 4096);
    const int octaves = Texgen::ClampToInt(p[1], 1, 12);
    const float persistence = std::isfinite(p[3]) ? p[3] : 0.5f;
    // The clamped seed may be negative; the conversion and the sum wrap as unsigned numbers, so
    // any pair of seeds is usable.
    const uint32_t seed = uint32_t(Texgen::ClampToInt(p[2], -1000000, 1000000)) + seedExtra;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Sampling at pixel centres keeps both coordinates above 0 and short of 1, the range
            // NoiseAt's cell arithmetic expects.
            const float n = NoiseAt((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height), cells, octaves, persistence, seed);
            out[size_t(y) * size_t(width) + size_t(x)] = {n, n, n, 1.0f};
        }
}
} // namespace

// Sums octaves of smoothed lattice values, doubling the cell count each time. The result tiles
// because lattice coordinates wrap at the period. u and v must not be negative, since the
// remainder would then be negative as well.
float NoiseAt(float u, float v, int cells, int octaves, float persistence, uint32_t seed)
{
    float sum = 0.0f, total = 0.0f, amplitude = 1.0f;
    for (int o = 0; o < octaves; ++o)
    {
        const int period = cells << o;
        const float fx = u * float(period), fy = v * float(period);
        const int ix = int(fx), iy = int(fy);
        const float tx = fx - float(ix), ty = fy - float(iy);
        // The smoothing has zero slope at both ends of a cell, so no creases show along the
        // lattice lines.
        const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
        const uint32_t x0 = uint32_t(ix % period), y0 = uint32_t(iy % period);
        // The neighbour of the last column is column 0: with 4 cells and u = 0.9, fx is 3.6, ix is
        // 3 and x1 is 4 % 4 = 0.
        const uint32_t x1 = uint32_t((ix + 1) % period), y1 = uint32_t((iy + 1) % period);
        // Each octave gets its own seed, so that the same lattice pattern is not repeated at every
        // scale.
        const uint32_t s = seed + uint32_t(o) * 101u;
        const float k = 1.0f / 16777216.0f;
        // Dropping 8 bits leaves 24, which a float holds exactly; multiplied by 2^-24 they give a
        // value from 0 to just below 1.
        const float a = float(HashLattice(x0, y0, s) >> 8) * k, b = float(HashLattice(x1, y0, s) >> 8) * k;
        const float c = float(HashLattice(x0, y1, s) >> 8) * k, d = float(HashLattice(x1, y1, s) >> 8) * k;
        const float top = a + (b - a) * sx, bottom = c + (d - c) * sx;
        sum += (top + (bottom - top) * sy) * amplitude;
        total += amplitude;
        amplitude *= persistence;
    }
    // Dividing by the summed amplitudes keeps the range whatever the octave count: three octaves
    // at persistence 0.5 divide by 1.75. A negative persistence can bring the total to 0, for
    // instance -1 with two octaves, and that gives 0.
    return total > 0.0f ? sum / total : 0.0f;
}

// Builds a small graph that uses noise, levels, gradient, blend and normal nodes. Sources and
// outputs name nodes by their position in p.nodes, and bindings name inputs by their position in
// p.inputs, not by UID, so inserting an entry in the middle means renumbering.
Package MakeSamplePackage(uint32_t sizeLog2)
{
    Package p;
    p.sizeLog2[0] = p.sizeLog2[1] = sizeLog2;
    p.inputs.push_back({11, kInputFloat4, kRoleValue, {0.55f, 0.45f, 0.35f, 1.0f}});
    p.inputs.push_back({12, kInputFloat1, kRoleValue, {1.0f, 0, 0, 0}});
    p.inputs.push_back({13, kInputInt2, kRoleOutputSize, {float(sizeLog2), float(sizeLog2), 0, 0}});
    p.inputs.push_back({14, kInputInt1, kRoleRandomSeed, {0, 0, 0, 0}});
    Node noise;
    noise.kind = kNodeNoise;
    const float nv[8] = {4, 5, 0, 0.55f};
    std::memcpy(noise.params, nv, sizeof(nv));
    Node levels;
    levels.kind = kNodeLevels;
    levels.sources[0] = 0;
    const float lv[8] = {0.1f, 0.9f, 1.0f, 0.15f, 1.0f};
    std::memcpy(levels.params, lv, sizeof(lv));
    // Component 0 of input 1 replaces parameter 2, the gamma of the levels node.
    levels.bindings[0] = {1, 2, 0};
    Node colour;
    colour.kind = kNodeGradient;
    // Both ends of the gradient take the same four floats, in slots 0 to 3 and 4 to 7, which makes
    // it a flat colour that follows the input.
    colour.bindings[0] = {0, 0, kAllComponents};
    colour.bindings[1] = {0, 4, kAllComponents};
    Node blend;
    blend.kind = kNodeBlend;
    blend.sources[0] = 2;
    blend.sources[1] = 1;
    // Mode 1 at opacity 1: the colour is multiplied by the levelled noise.
    blend.params[0] = 1;
    blend.params[1] = 1;
    Node normal;
    normal.kind = kNodeNormal;
    normal.sources[0] = 1;
    normal.params[0] = 2.0f;
    // The order gives the indices used above: noise 0, levels 1, colour 2, blend 3, normal 4.
    p.nodes = {noise, levels, colour, blend, normal};
    p.outputs = {{100, 3}, {101, 1}, {102, 4}};
    return p;
}

// Counts every node, also those an evaluation would skip, so it is an upper bound on the results:
// 5 nodes at 1024 x 1024 count 5242880 pixels. The product is taken in 64 bits to keep large sizes
// from wrapping.
uint64_t EvaluationBytes(size_t nodeCount, int width, int height)
{
    return uint64_t(nodeCount) * uint64_t(width) * uint64_t(height) * sizeof(Pixel);
}

// Builds the package in a local and moves it to `out` at the very end, so a failure leaves `out`
// untouched. The error texts lack a subject; the caller puts the package's name in front.
bool ReadPackage(const uint8_t* bytes, size_t size, Package& out, std::string& error)
{
    if (bytes == nullptr || size < kHeaderBytes)
        return Fail(error, "is shorter than a package header (" + std::to_string(size) + " bytes)");
    PackageReader r{bytes, bytes + size};
    if (r.U32() != kPackageMagic)
        return Fail(error, "is not a texture generator package (bad magic)");
    const uint32_t version = r.U32();
    if (version != kPackageVersion)
        return Fail(error, "has package version " + std::to_string(version) + ", expected " + std::to_string(kPackageVersion));
    Package p;
    p.sizeLog2[0] = r.U32();
    p.sizeLog2[1] = r.U32();
    const uint32_t inputCount = r.U32(), nodeCount = r.U32(), outputCount = r.U32();
    if (p.sizeLog2[0] > kMaxSizeLog2 || p.sizeLog2[1] > kMaxSizeLog2)
        return Fail(error, "has an output size above 2^" + std::to_string(kMaxSizeLog2));
    // Limiting the counts first bounds both the size computed below and the memory the resizes ask
    // for.
    if (inputCount > kMaxInputs || nodeCount > kMaxNodes || outputCount > kMaxOutputs)
        return Fail(error, "has too many inputs, nodes or outputs (" + std::to_string(inputCount) + ", " + std::to_string(nodeCount) +
                               ", " + std::to_string(outputCount) + ")");
    // The sizes must match exactly, so trailing bytes are refused too, and every later read is
    // within the buffer. The sample package needs 28 + 4 * 28 + 5 * 96 + 3 * 8 = 644 bytes.
    const size_t expected = kHeaderBytes + inputCount * kInputBytes + nodeCount * kNodeBytes + outputCount * kOutputBytes;
    if (size != expected)
        return Fail(error, "is " + std::to_string(size) + " bytes, its counts need " + std::to_string(expected));
    p.inputs.resize(inputCount);
    for (uint32_t i = 0; i < inputCount; ++i)
    {
        PackageInput& in = p.inputs[i];
        in.uid = r.U32();
        in.type = r.U32();
        in.role = r.U32();
        for (float& d : in.defaults)
            d = r.F32();
        if (in.uid == 0)
            return Fail(error, "has input " + std::to_string(i) + " with UID 0");
        if (!IsKnownInputType(in.type) || in.role > kRoleTime)
            return Fail(error, "has input " + std::to_string(i) + " of unknown type " + std::to_string(in.type) + " or role " +
                                   std::to_string(in.role));
        // UIDs are unique among inputs and, further down, among outputs; the two groups are not
        // compared with each other.
        for (uint32_t j = 0; j < i; ++j)
            if (p.inputs[j].uid == in.uid)
                return Fail(error, "has two inputs with UID " + std::to_string(in.uid));
    }
    p.nodes.resize(nodeCount);
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        Node& node = p.nodes[n];
        node.kind = r.U32();
        for (uint32_t& s : node.sources)
            s = r.U32();
        for (ParamBinding& b : node.bindings)
        {
            b.input = r.U32();
            b.slot = r.U32();
            b.component = r.U32();
        }
        for (float& v : node.params)
            v = r.F32();
        const std::string what = "node " + std::to_string(n);
        if (node.kind >= kNodeKindCount)
            return Fail(error, "has " + what + " of unknown kind " + std::to_string(node.kind));
        for (int s = 0; s < 3; ++s)
        {
            // Sources point backwards only, so the graph has no cycle.
            if (node.sources[s] != kNoReference && node.sources[s] >= n)
                return Fail(error, "has " + what + " whose source " + std::to_string(s) + " is not an earlier node");
            if (s < RequiredSources(node.kind) && node.sources[s] == kNoReference)
                return Fail(error, "has " + what + " without its source " + std::to_string(s));
        }
        for (const ParamBinding& b : node.bindings)
        {
            if (b.input == kNoReference)
                continue;
            const bool all = b.component == kAllComponents;
            // A binding of all components writes four slots in a row, so with eight parameters it
            // can start at slot 4 at the latest; starting at 5 would write slot 8, past the end. A
            // single component may go to any slot up to 7.
            if (b.input >= inputCount || (!all && b.component > 3) || b.slot > (all ? 4u : 7u))
                return Fail(error, "has " + what + " with a binding to input " + std::to_string(b.input) + " slot " +
                                       std::to_string(b.slot) + " out of range");
        }
        if (node.kind == kNodeImage)
        {
            const float index = node.params[0];
            // Written as a negated range test so that NaN fails it, and placed before the casts
            // because converting an out-of-range float is undefined. The round trip refuses
            // fractions: 1.5 becomes 1, which differs from 1.5.
            if (!(index >= 0.0f && index < float(inputCount)) || float(uint32_t(index)) != index ||
                p.inputs[uint32_t(index)].type != kInputImage)
                return Fail(error, "has image " + what + " that names no image input");
        }
    }
    p.outputs.resize(outputCount);
    for (uint32_t o = 0; o < outputCount; ++o)
    {
        p.outputs[o].uid = r.U32();
        p.outputs[o].node = r.U32();
        if (p.outputs[o].uid == 0 || p.outputs[o].node >= nodeCount)
            return Fail(error, "has output " + std::to_string(o) + " with UID 0 or a node out of range");
        for (uint32_t j = 0; j < o; ++j)
            if (p.outputs[j].uid == p.outputs[o].uid)
                return Fail(error, "has two outputs with UID " + std::to_string(p.outputs[o].uid));
    }
    out = std::move(p);
    return true;
}

// Writes the fields in the order ReadPackage takes them, so the two must change together. Nothing
// is validated here; a package that breaks the rules is refused when it is read.
std::vector<uint8_t> WritePackage(const Package& p)
{
    std::vector<uint8_t> out;
    out.reserve(kHeaderBytes + p.inputs.size() * kInputBytes + p.nodes.size() * kNodeBytes + p.outputs.size() * kOutputBytes);
    PutU32(out, kPackageMagic);
    PutU32(out, kPackageVersion);
    PutU32(out, p.sizeLog2[0]);
    PutU32(out, p.sizeLog2[1]);
    PutU32(out, uint32_t(p.inputs.size()));
    PutU32(out, uint32_t(p.nodes.size()));
    PutU32(out, uint32_t(p.outputs.size()));
    for (const PackageInput& in : p.inputs)
    {
        PutU32(out, in.uid);
        PutU32(out, in.type);
        PutU32(out, in.role);
        for (float d : in.defaults)
            PutF32(out, d);
    }
    for (const Node& node : p.nodes)
    {
        PutU32(out, node.kind);
        for (uint32_t s : node.sources)
            PutU32(out, s);
        for (const ParamBinding& b : node.bindings)
        {
            PutU32(out, b.input);
            PutU32(out, b.slot);
            PutU32(out, b.component);
        }
        for (float v : node.params)
            PutF32(out, v);
    }
    for (const PackageOutput& o : p.outputs)
    {
        PutU32(out, o.uid);
        PutU32(out, o.node);
    }
    return out;
}

// values holds four floats for each input and images one entry for each input, both in package
// order. Results are valid just for the nodes this call needed: the others may be empty or still
// hold pixels of an earlier evaluation, perhaps at another size.
void Evaluate(const Package& package, const float* values, const ImageSource* images, const std::vector<uint32_t>& wanted, int width,
              int height, Evaluation& out)
{
    const size_t count = package.nodes.size();
    out.width = width;
    out.height = height;
    // Results keep their buffers from the last evaluation: a graph computed
    // again (each input change) writes over them instead of faulting in
    // fresh pages.
    out.results.resize(count);
    std::vector<char> needed(count, 0);
    for (uint32_t w : wanted)
        if (w < count)
            needed[w] = 1;
    // Sources point backwards: one walk from the end marks everything needed.
    for (size_t n = count; n-- > 0;)
        if (needed[n])
            for (uint32_t s : package.nodes[n].sources)
                if (s != kNoReference)
                    needed[s] = 1;
    uint32_t seedExtra = 0;
    for (size_t i = 0; i < package.inputs.size(); ++i)
        if (package.inputs[i].role == kRoleRandomSeed)
        {
            // A seed outside the int range (or not a number) is no seed.
            const float seed = values[i * 4];
            // The upper test is strict because 2147483648 itself does not fit an int32_t. Negative
            // seeds wrap: -1 becomes 0xFFFFFFFF. If several inputs have the seed role, the last
            // one counts.
            seedExtra = seed >= -2147483648.0f && seed < 2147483648.0f ? uint32_t(int32_t(seed)) : 0u;
        }
    const size_t pixels = size_t(width) * size_t(height);
    for (size_t n = 0; n < count; ++n)
    {
        if (!needed[n])
            continue;
        const Node& node = package.nodes[n];
        float p[8];
        // The bindings go onto a copy because the package is shared between evaluations and keeps
        // its defaults. They are applied in order, so where two write the same slot the later one
        // wins.
        std::memcpy(p, node.params, sizeof(p));
        for (const ParamBinding& b : node.bindings)
        {
            if (b.input == kNoReference)
                continue;
            const float* v = values + size_t(b.input) * 4;
            if (b.component == kAllComponents)
                std::memcpy(p + b.slot, v, 4 * sizeof(float));
            else
                p[b.slot] = v[b.component];
        }
        std::vector<Pixel>& result = out.results[n];
        // Resizing touches this node's buffer alone. The outer vector already has its final
        // length, so the source pointers taken below stay valid while the node runs.
        result.resize(pixels);
        Pixel* dst = result.data();
        const Pixel* s0 = node.sources[0] != kNoReference ? out.results[node.sources[0]].data() : nullptr;
        const Pixel* s1 = node.sources[1] != kNoReference ? out.results[node.sources[1]].data() : nullptr;
        const Pixel* s2 = node.sources[2] != kNoReference ? out.results[node.sources[2]].data() : nullptr;
        switch (node.kind)
        {
        case kNodeNoise:
            EvaluateNoise(p, seedExtra, width, height, dst);
            break;
        case kNodeGradient:
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const size_t i = size_t(y) * size_t(width) + size_t(x);
                    // Without a source the gradient runs from left to right through pixel centres:
                    // at width 4, t goes from 0.125 to 0.875 and does not quite reach the end
                    // colours.
                    const float t = s0 != nullptr ? Clamp01(s0[i].r) : (float(x) + 0.5f) / float(width);
                    dst[i] = {p[0] + (p[4] - p[0]) * t, p[1] + (p[5] - p[1]) * t, p[2] + (p[6] - p[2]) * t, p[3] + (p[7] - p[3]) * t};
                }
            break;
        case kNodeBlend:
        {
            // The mode picks a mixed colour m, and the result moves from the first source towards
            // it by opacity times mask. Mode 3 on 0.5 and 0.5 gives 0.75; at opacity 0.5 the pixel
            // becomes 0.625. Modes 2 and 3 keep the first source's alpha. Sums are not clamped
            // here and can exceed 1.
            const int mode = Texgen::ClampToInt(p[0], 0, 3);
            const float opacity = Clamp01(p[1]);
            for (size_t i = 0; i < pixels; ++i)
            {
                const Pixel a = s0[i], b = s1[i];
                const float k = s2 != nullptr ? opacity * Clamp01(s2[i].r) : opacity;
                Pixel m;
                if (mode == 1)
                    m = {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
                else if (mode == 2)
                    m = {a.r + b.r, a.g + b.g, a.b + b.b, a.a};
                else if (mode == 3)
                    m = {1 - (1 - a.r) * (1 - b.r), 1 - (1 - a.g) * (1 - b.g), 1 - (1 - a.b) * (1 - b.b), a.a};
                else
                    m = b;
                dst[i] = {a.r + (m.r - a.r) * k, a.g + (m.g - a.g) * k, a.b + (m.b - a.b) * k, a.a + (m.a - a.a) * k};
            }
            break;
        }
        case kNodeLevels:
        {
            const float inLow = p[0], range = p[1] - p[0];
            // A gamma of zero, below zero or NaN counts as 1, which avoids the division.
            const float invGamma = p[2] > 0.0f ? 1.0f / p[2] : 1.0f;
            const float outLow = p[3], outRange = p[4] - p[3];
            const bool linear = invGamma == 1.0f;
            auto level = [&](float v) {
                // Equal bounds turn the node into a threshold instead of dividing by 0. Swapped
                // bounds invert: with low 0.9 and high 0.1, an input of 0.9 gives 0 and 0.1 gives
                // 1.
                float x = range != 0.0f ? Clamp01((v - inLow) / range) : (v >= inLow ? 1.0f : 0.0f);
                if (!linear)
                    x = std::pow(x, invGamma);
                // With input range 0.1 to 0.9, output range 0.15 to 1 and gamma 1, a value of 0.5
                // maps to 0.5 and then to 0.15 + 0.5 * 0.85 = 0.575.
                return outLow + x * outRange;
            };
            for (size_t i = 0; i < pixels; ++i)
                dst[i] = {level(s0[i].r), level(s0[i].g), level(s0[i].b), s0[i].a};
            break;
        }
        case kNodeNormal:
        {
            const float strength = p[0];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    // Neighbours wrap around the edges so that the normals of a tiling height map
                    // tile too; adding the size before the remainder keeps it from going negative
                    // at 0.
                    const int xl = (x + width - 1) % width, xr = (x + 1) % width;
                    const int yu = (y + height - 1) % height, yd = (y + 1) % height;
                    // The size factor keeps the slope alike across resolutions: at 512 pixels a
                    // smooth height changes half as much between neighbours as at 256, and 512 /
                    // 256 makes up for it.
                    const float dx = (s0[size_t(y) * size_t(width) + size_t(xr)].r - s0[size_t(y) * size_t(width) + size_t(xl)].r) *
                                     strength * float(width) / 256.0f;
                    const float dy = (s0[size_t(yd) * size_t(width) + size_t(x)].r - s0[size_t(yu) * size_t(width) + size_t(x)].r) *
                                     strength * float(height) / 256.0f;
                    // The added 1 is the z part of the vector, so the root is never 0. A flat area
                    // gives dx = dy = 0 and the colour 0.5, 0.5, 1.
                    const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
                    dst[size_t(y) * size_t(width) + size_t(x)] = {-dx * inv * 0.5f + 0.5f, -dy * inv * 0.5f + 0.5f, inv * 0.5f + 0.5f, 1.0f};
                }
            break;
        }
        case kNodeTile:
        {
            const int across = Texgen::ClampToInt(p[0], 1, 64), down = Texgen::ClampToInt(p[1], 1, 64);
            for (int y = 0; y < height; ++y)
            {
                // Repeats the source by picking texels without filtering. In the column version
                // below, with 2 repeats at width 256, x = 200 reads 400 % 256 = 144.
                const size_t sy = size_t((int64_t(y) * down) % height);
                for (int x = 0; x < width; ++x)
                    dst[size_t(y) * size_t(width) + size_t(x)] = s0[sy * size_t(width) + size_t((int64_t(x) * across) % width)];
            }
            break;
        }
        case kNodeImage:
        {
            const ImageSource& image = images[size_t(p[0])];
            // An image that was not supplied is no error: the node becomes transparent black and
            // the graph goes on.
            if (image.pixels == nullptr || image.width <= 0 || image.height <= 0)
            {
                std::fill(dst, dst + pixels, Pixel{0, 0, 0, 0});
                break;
            }
            // Must be no more than 4, the size of v below; Compute passes 1, 3 or 4.
            const int c = image.components;
            for (int y = 0; y < height; ++y)
            {
                // The image is fitted to the output by nearest sampling: with 100 rows shown on
                // 256, row 255 reads 255 * 100 / 256 = 99, the last one.
                const size_t sy = size_t(int64_t(y) * image.height / height);
                for (int x = 0; x < width; ++x)
                {
                    // Counted in components, not bytes, so the same offset serves the 8-bit and
                    // the 16-bit pointer.
                    const size_t at = (sy * size_t(image.width) + size_t(int64_t(x) * image.width / width)) * size_t(c);
                    float v[4];
                    for (int k = 0; k < c; ++k)
                        v[k] = image.wide ? float(static_cast<const uint16_t*>(image.pixels)[at + size_t(k)]) / 65535.0f
                                          : float(static_cast<const uint8_t*>(image.pixels)[at + size_t(k)]) / 255.0f;
                    Pixel& d = dst[size_t(y) * size_t(width) + size_t(x)];
                    // One component is spread as grey; one and three components get an alpha of 1.
                    if (c == 1)
                        d = {v[0], v[0], v[0], 1.0f};
                    else if (c == 3)
                        d = {v[0], v[1], v[2], 1.0f};
                    else
                        d = {v[0], v[1], v[2], v[3]};
                }
            }
            break;
        }
        default:
            break;
        }
    }
}
} // namespace Texgen
