/*
 * Runs procedural-texture graphs on the calling thread and hands the finished images to the engine
 * through callbacks. A handle is made by proctexHandleInit from linked bytes, then takes input
 * values with SetInput and output UIDs with PushOutputs. StartComputation passes control to
 * Compute, which evaluates the packages those outputs read, shuffles channels into 8-bit images
 * with mip levels and calls the output callback for each image. Inside that callback the engine
 * uses DescribeOutput to turn the index into a UID and FetchOutput to get the pixels. Both read
 * state that Compute clears before it returns, so calls made later find nothing.
 */
#include "Platform/Texgen/ProctexRuntime.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "Platform/Texgen/ProctexLinkedFormat.h"

// Handles keep a plain pointer to their context, so it must outlive them. The array is indexed by
// callback kind; a null slot is skipped, except that FetchOutput fails without an allocator.
struct ProctexContext
{
    void* userData = nullptr;
    ProctexCallback callbacks[11] = {};
};

namespace
{
// This is 512 MiB, compared with one package's evaluation at a time and not with the sum over a
// computation.
const uint64_t kMaxEvaluationBytes = uint64_t(512) << 20;

// Where a kit input index points: a package and its input.
struct HandleInput
{
    uint32_t package, input;
};

// Pixels hold level 0 first, then the smaller levels back to back, four bytes a pixel. mipSetting
// is kept beside the real level count because FetchOutput reports a whole chain (setting 0) as 0.
struct ComputedOutput
{
    uint32_t width = 0, height = 0, mipSetting = 0;
    int levels = 1;
    std::vector<uint8_t> pixels;
};

uint8_t ToByte(float v)
{
    // A graph can compute NaN (a levels node with an empty range): it is black.
    if (!(v > 0.0f))
        return 0;
    v = v > 1.0f ? 1.0f : v;
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which is cut
    // to 255.
    return uint8_t(v * 255.0f + 0.5f);
}

// Halves the longer side until it is 1, so 256 x 64 has 9 levels; the shorter side stays at 1 once
// it gets there.
int FullMipChain(uint32_t width, uint32_t height)
{
    int levels = 1;
    for (uint32_t s = std::max(width, height); s > 1; s >>= 1)
        ++levels;
    return levels;
}

// Box-filtered levels below level 0, appended.
void AppendMipLevels(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, int levels)
{
    // Offsets are kept instead of pointers because the resize below can move the buffer. On entry
    // the vector must hold level 0 and nothing more, since the next level starts at its end.
    size_t at = 0;
    for (int level = 1; level < levels; ++level)
    {
        const uint32_t w = std::max(1u, width >> (level - 1)), h = std::max(1u, height >> (level - 1));
        const uint32_t nw = std::max(1u, w >> 1), nh = std::max(1u, h >> 1);
        const size_t next = pixels.size();
        pixels.resize(next + size_t(nw) * nh * 4);
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    // Once a side is 1, both samples clamp to the same texel: a 4 x 1 level
                    // averages each pair counted twice, which keeps the brightness.
                    const uint32_t x0 = std::min(w - 1, x * 2), x1 = std::min(w - 1, x * 2 + 1);
                    const uint32_t y0 = std::min(h - 1, y * 2), y1 = std::min(h - 1, y * 2 + 1);
                    const uint32_t sum = pixels[at + (size_t(y0) * w + x0) * 4 + size_t(c)] + pixels[at + (size_t(y0) * w + x1) * 4 + size_t(c)] +
                                         pixels[at + (size_t(y1) * w + x0) * 4 + size_t(c)] + pixels[at + (size_t(y1) * w + x1) * 4 + size_t(c)];
                    // The 2 rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 / 4 gives 2 where 7 / 4
                    // would give 1.
                    pixels[next + (size_t(y) * nw + x) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
                }
        at = next;
    }
}
} // namespace

// Holds what survives between calls. Callers name an input by kit index, a position in `inputs`,
// while values and images are indexed by package and then by the package's own input number.
// Values, image pointers and evaluation buffers last as long as the handle; pending and computed
// are emptied by Compute or EndPushes.
struct ProctexHandle
{
    ProctexContext* context = nullptr;
    Texgen::LinkedPackage linked;
    std::vector<HandleInput> inputs;                  // by kit index
    std::vector<std::vector<float>> values;           // per package, four floats an input
    std::vector<std::vector<const ProctexInputImageRecord*>> images;  // per package, per input
    std::vector<uint32_t> pending;                    // outputs pushed for the next computation
    std::map<uint32_t, ComputedOutput> computed;
    uint64_t budget = 0;
    // Per package, kept between computations for their buffers.
    std::map<uint32_t, Texgen::Evaluation> m_Evaluations;

    // F must be the function type the engine registered for this kind, because calling through a
    // different one is undefined. The result can be null, so callers test it.
    template <class F> F Callback(int kind) const { return reinterpret_cast<F>(context->callbacks[kind]); }

    int FindOutput(uint32_t uid) const
    {
        for (size_t i = 0; i < linked.outputs.size(); ++i)
            if (linked.outputs[i].uid == uid)
                return int(i);
        return -1;
    }
    // The first match in package order wins. On failure package and node are left as they were.
    bool FindSource(uint32_t uid, uint32_t& package, uint32_t& node) const
    {
        for (size_t p = 0; p < linked.packages.size(); ++p)
            for (const Texgen::PackageOutput& o : linked.packages[p].outputs)
                if (o.uid == uid)
                {
                    package = uint32_t(p);
                    node = o.node;
                    return true;
                }
        return false;
    }
    // An input with the output-size role overrides the size stored in the package, and the last
    // such input wins. Its values are powers of two: 9 and 8 give 512 x 256. The clamp applies the
    // same upper limit that ReadPackage puts on stored sizes.
    void SizeOf(uint32_t package, int& width, int& height) const
    {
        const Texgen::Package& p = linked.packages[package];
        uint32_t lw = p.sizeLog2[0], lh = p.sizeLog2[1];
        for (size_t i = 0; i < p.inputs.size(); ++i)
            if (p.inputs[i].role == Texgen::kRoleOutputSize)
            {
                const float* v = values[package].data() + i * 4;
                lw = uint32_t(Texgen::ClampToInt(v[0], 0, int(Texgen::kMaxSizeLog2)));
                lh = uint32_t(Texgen::ClampToInt(v[1], 0, int(Texgen::kMaxSizeLog2)));
            }
        width = 1 << lw;
        height = 1 << lh;
    }
    uint32_t KitIndexOf(uint32_t package, uint32_t input) const
    {
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i].package == package && inputs[i].input == input)
                return uint32_t(i);
        // Constant inputs have no kit index, so a request for one carries this value.
        return 0xFFFFFFFFu;
    }
    int Compute();
};

// Works in three passes: evaluate each package once for all the nodes wanted from it, build every
// pending image, then deliver them. Delivery comes last so that all results are in `computed`
// before the engine hears of the first.
int ProctexHandle::Compute()
{
    // The packages the pushed outputs read, and the nodes of each.
    std::map<uint32_t, std::vector<uint32_t>> wanted;
    // FindOutput's -1 needs no test here because PushOutputs lets in only UIDs it has found. A
    // node may be listed twice; Evaluate just marks it again.
    for (uint32_t uid : pending)
        for (const ProctexChannelEntry& e : linked.outputs[size_t(FindOutput(uid))].mapping.entries)
        {
            uint32_t package = 0, node = 0;
            if (FindSource(e.sourceUID, package, node))
                wanted[package].push_back(node);
        }
    std::map<uint32_t, Texgen::Evaluation>& evaluations = m_Evaluations;
    for (auto& [package, nodes] : wanted)
    {
        const Texgen::Package& p = linked.packages[package];
        int width = 0, height = 0;
        SizeOf(package, width, height);
        // Past this no budget helps: the package asks for more than a device has.
        if (Texgen::EvaluationBytes(p.nodes.size(), width, height) > kMaxEvaluationBytes)
        {
            // The request is dropped, so the next StartComputation does not fail again on the same
            // outputs.
            pending.clear();
            return kProctexNoMemory;
        }
        // The callback is told of the shortage, but the budget is not read again for this package
        // and the evaluation goes ahead. The byte count is capped because the callback takes 32
        // bits.
        if (budget != 0 && Texgen::EvaluationBytes(p.nodes.size(), width, height) > budget)
            if (auto oom = Callback<ProctexOutOfMemoryCallback>(kProctexCallbackOutOfMemory))
                oom(this, uint32_t(std::min<uint64_t>(Texgen::EvaluationBytes(p.nodes.size(), width, height), 0xFFFFFFFFu)));
        // Image inputs are asked of the engine before their nodes run.
        std::vector<Texgen::ImageSource> sources(p.inputs.size());
        // Every image node is asked for, even one that no wanted output reads. The cast below
        // relies on params[0] being a whole, in-range input index, a rule ReadPackage enforces.
        for (const Texgen::Node& node : p.nodes)
        {
            if (node.kind != Texgen::kNodeImage)
                continue;
            const uint32_t input = uint32_t(node.params[0]);
            ProctexInputImageRecord request{};
            request.requestedWidth = uint32_t(width);
            request.requestedHeight = uint32_t(height);
            request.requestedFormat = 0;
            request.requestedMipCount = 1;
            if (auto ask = Callback<ProctexInputImageCallback>(kProctexCallbackInputImage))
                ask(context, this, KitIndexOf(package, input), context->userData, &request);
            // Read after the callback, so a record the engine sets with SetInput from inside it is
            // used at once. Without pixels the source stays empty and Evaluate fills the node with
            // transparent black.
            const ProctexInputImageRecord* given = images[package][input];
            if (given == nullptr || given->image.pixels == nullptr)
                continue;
            Texgen::ImageSource& s = sources[input];
            s.pixels = given->image.pixels;
            s.width = given->image.width;
            s.height = given->image.height;
            // Bits 2 and 3 give the component count and bit 4 the depth: format 0x18 has layout 8,
            // so three components of 16 bits each.
            const uint8_t layout = given->image.format & 0xC;
            s.components = layout == 0 ? 4 : (layout == 8 ? 3 : 1);
            s.wide = (given->image.format & 0x10) != 0;
        }
        Texgen::Evaluate(p, values[package].data(), sources.data(), nodes, width, height, evaluations[package]);
    }
    for (uint32_t uid : pending)
    {
        const Texgen::ShuffledOutput& o = linked.outputs[size_t(FindOutput(uid))];
        uint32_t package = 0, node = 0;
        // The first channel's package sets the size of the image; channels from packages of
        // another size are resampled to it below.
        FindSource(o.mapping.entries[0].sourceUID, package, node);
        const Texgen::Evaluation& base = evaluations[package];
        ComputedOutput out;
        out.width = uint32_t(base.width);
        out.height = uint32_t(base.height);
        out.mipSetting = o.mipSetting;
        const int full = FullMipChain(out.width, out.height);
        out.levels = o.mipSetting == 0 ? full : std::min(int(o.mipSetting), full);
        out.pixels.resize(size_t(out.width) * out.height * 4);
        for (int k = 0; k < 4; ++k)
        {
            const ProctexChannelEntry& e = o.mapping.entries[k];
            uint32_t sp = 0, sn = 0;
            FindSource(e.sourceUID, sp, sn);
            const Texgen::Evaluation& ev = evaluations[sp];
            const Texgen::Pixel* src = ev.results[sn].data();
            const bool mapped = o.mapping.flag == 1;
            for (uint32_t y = 0; y < out.height; ++y)
            {
                // Nearest sampling from the source's own size: with 512 output rows and 256 source
                // rows, row 511 reads 511 * 256 / 512 = 255.
                const size_t sy = size_t(uint64_t(y) * uint32_t(ev.height) / out.height);
                for (uint32_t x = 0; x < out.width; ++x)
                {
                    const Texgen::Pixel& px = src[sy * size_t(ev.width) + size_t(uint64_t(x) * uint32_t(ev.width) / out.width)];
                    float v = e.sourceChannel == 0 ? px.r : e.sourceChannel == 1 ? px.g : e.sourceChannel == 2 ? px.b : px.a;
                    // The range may run backwards: f0 = 1 and f1 = 0 invert the channel, so 0.25
                    // becomes 0.75.
                    if (mapped)
                        v = e.f0 + (e.f1 - e.f0) * v;
                    out.pixels[(size_t(y) * out.width + x) * 4 + size_t(k)] = ToByte(v);
                }
            }
        }
        AppendMipLevels(out.pixels, out.width, out.height, out.levels);
        computed[uid] = std::move(out);
    }
    // The loop runs over a copy because a callback may call back into the handle and change
    // `pending`.
    const std::vector<uint32_t> delivered = pending;
    auto yield = Callback<ProctexYieldCallback>(kProctexCallbackYield);
    auto done = Callback<ProctexOutputCallback>(kProctexCallbackOutput);
    for (size_t i = 0; i < delivered.size(); ++i)
    {
        if (yield != nullptr)
            yield(this);
        // The index is a position in `pending`, which DescribeOutput looks up, so the list must
        // stay filled until the loop is over.
        if (done != nullptr)
            done(this, uint32_t(i));
    }
    pending.clear();
    computed.clear();
    return kProctexOk;
}

namespace ProctexRuntime
{
int InitContext(ProctexContext** context, void* userData, uint32_t, uint32_t)
{
    if (context == nullptr)
        return kProctexBadArgument;
    *context = new (std::nothrow) ProctexContext();
    if (*context == nullptr)
        return kProctexNoMemory;
    (*context)->userData = userData;
    return kProctexOk;
}

int SetContextCallback(ProctexContext* context, int kind, ProctexCallback function)
{
    if (context == nullptr || kind < 0 || kind > 10)
        return kProctexBadArgument;
    context->callbacks[kind] = function;
    return kProctexOk;
}

int ReleaseContext(ProctexContext* context)
{
    delete context;
    return kProctexOk;
}

void* GetContextUserData(ProctexContext* context)
{
    return context != nullptr ? context->userData : nullptr;
}

int SetHardwareResources(ProctexHandle* handle, uint32_t, const ProctexHardwareResources* resources, void*, uint32_t)
{
    if (handle == nullptr || resources == nullptr)
        return kProctexBadArgument;
    // The source is a plain byte array, so the value is copied out instead of read through a cast
    // pointer. A budget of 0 turns the check in Compute off.
    std::memcpy(&handle->budget, resources->bytes + 72, 8);
    return kProctexOk;
}

int SetInput(ProctexHandle* handle, uint32_t pushFlags, uint32_t index, uint32_t type, const void* value, uint32_t)
{
    if (handle == nullptr || index >= handle->inputs.size())
        return kProctexOutOfRange;
    // A hint is accepted without looking at the value or storing it.
    if (pushFlags == kProctexPushHint)
        return kProctexOk;
    if (pushFlags != kProctexPushValue || value == nullptr)
        return kProctexBadArgument;
    const HandleInput where = handle->inputs[index];
    const Texgen::PackageInput& input = handle->linked.packages[where.package].inputs[where.input];
    if (input.type != type)
        return kProctexBadArgument;
    float* stored = handle->values[where.package].data() + size_t(where.input) * 4;
    switch (type)
    {
    case Texgen::kInputFloat1:
    case Texgen::kInputFloat2:
    case Texgen::kInputFloat3:
    case Texgen::kInputFloat4:
        // Four components are copied whatever the type, so value must point at 16 readable bytes
        // even for a single float.
        std::memcpy(stored, value, 4 * sizeof(float));
        return kProctexOk;
    case Texgen::kInputInt1:
    case Texgen::kInputInt2:
    case Texgen::kInputInt3:
    case Texgen::kInputInt4:
    {
        int32_t ints[4];
        std::memcpy(ints, value, sizeof(ints));
        // Evaluate reads all inputs as floats, so integers are converted here; they stay exact up
        // to 2^24.
        for (int k = 0; k < 4; ++k)
            stored[k] = float(ints[k]);
        return kProctexOk;
    }
    case Texgen::kInputImage:
        // The pointer is kept, not the record: both it and its pixels must stay valid until the
        // last computation that reads them, or until another record replaces it.
        handle->images[where.package][where.input] = static_cast<const ProctexInputImageRecord*>(value);
        return kProctexOk;
    default:
        return kProctexUnsupported;
    }
}

int PushOutputs(ProctexHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, uint32_t)
{
    if (handle == nullptr || (uids == nullptr && count != 0))
        return kProctexBadArgument;
    // All UIDs are checked before one is stored, so a refused call leaves the list unchanged.
    // Hints are checked too.
    for (uint32_t i = 0; i < count; ++i)
        if (handle->FindOutput(uids[i]) < 0)
            return kProctexUnknownUID;
    if (flags == kProctexOutputsHint)
        return kProctexOk;
    if (flags != kProctexOutputsValue)
        return kProctexBadArgument;
    // A repeated UID keeps its first position, and that position is the index the output callback
    // receives.
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->pending.begin(), handle->pending.end(), uids[i]) == handle->pending.end())
            handle->pending.push_back(uids[i]);
    return kProctexOk;
}

int StartComputation(ProctexHandle* handle, uint32_t)
{
    if (handle == nullptr)
        return kProctexBadArgument;
    // Nothing pushed: the budget just set takes effect, nothing is computed.
    if (handle->pending.empty())
        return kProctexOk;
    return handle->Compute();
}

int EndPushes(ProctexHandle* handle)
{
    if (handle == nullptr)
        return kProctexBadArgument;
    // Drops outputs that were pushed but not computed. Input values stay set for the next round.
    handle->pending.clear();
    handle->computed.clear();
    return kProctexOk;
}

int DescribeOutput(ProctexHandle* handle, uint32_t outputIndex, ProctexOutputDesc* desc)
{
    if (handle == nullptr || desc == nullptr || outputIndex >= handle->pending.size())
        return kProctexOutOfRange;
    const uint32_t uid = handle->pending[outputIndex];
    const auto it = handle->computed.find(uid);
    // Before the output has been computed the UID is still given, with a size of 0 x 0.
    desc->uid = uid;
    desc->width = it != handle->computed.end() ? it->second.width : 0;
    desc->height = it != handle->computed.end() ? it->second.height : 0;
    return kProctexOk;
}

int FetchOutput(ProctexHandle* handle, uint32_t mode, uint32_t uid, uint32_t count, ProctexImageRecord* record)
{
    if (handle == nullptr || record == nullptr || mode != 2 || count != 1)
        return kProctexBadArgument;
    const auto it = handle->computed.find(uid);
    if (it == handle->computed.end())
        return kProctexUnknownUID;
    auto allocate = handle->Callback<ProctexMallocCallback>(kProctexCallbackMalloc);
    const ComputedOutput& out = it->second;
    // The memory comes from the engine's allocator and the handle keeps no reference to it, so
    // releasing it is up to the caller.
    void* pixels = allocate != nullptr ? allocate(out.pixels.size(), 16) : nullptr;
    if (pixels == nullptr)
        return kProctexNoMemory;
    std::memcpy(pixels, out.pixels.data(), out.pixels.size());
    record->pixels = pixels;
    record->width = uint16_t(out.width);
    record->height = uint16_t(out.height);
    record->format = 0;
    record->channelOrder = 0;
    record->mipCount = out.mipSetting == 0 ? 0 : uint8_t(out.levels);
    record->reserved = 0;
    return kProctexOk;
}

int DescribeInput(ProctexHandle* handle, uint32_t index, ProctexInputDesc* desc)
{
    if (handle == nullptr || desc == nullptr || index >= handle->inputs.size())
        return kProctexOutOfRange;
    const HandleInput where = handle->inputs[index];
    const Texgen::PackageInput& input = handle->linked.packages[where.package].inputs[where.input];
    desc->uid = input.uid;
    desc->type = input.type;
    return kProctexOk;
}

int ReleaseHandle(ProctexHandle* handle)
{
    delete handle;
    return kProctexOk;
}
} // namespace ProctexRuntime

int proctexHandleInit(ProctexHandle** handle, ProctexContext* context, const uint8_t* bytes, size_t size, uint32_t)
{
    if (handle == nullptr || context == nullptr)
        return kProctexBadArgument;
    *handle = nullptr;
    // Parsed before the handle is allocated, so bad data leaves the caller with a null handle and
    // nothing to release.
    Texgen::LinkedPackage linked;
    std::string error;
    if (!Texgen::ReadLinkedPackage(bytes, size, linked, error))
        return kProctexBadData;
    ProctexHandle* h = new (std::nothrow) ProctexHandle();
    if (h == nullptr)
        return kProctexNoMemory;
    h->context = context;
    h->linked = std::move(linked);
    h->values.resize(h->linked.packages.size());
    h->images.resize(h->linked.packages.size());
    for (size_t p = 0; p < h->linked.packages.size(); ++p)
    {
        const Texgen::Package& package = h->linked.packages[p];
        h->values[p].resize(package.inputs.size() * 4);
        h->images[p].assign(package.inputs.size(), nullptr);
        for (size_t i = 0; i < package.inputs.size(); ++i)
        {
            std::memcpy(h->values[p].data() + i * 4, package.inputs[i].defaults, 4 * sizeof(float));
            bool constant = false;
            // Constants are matched by UID in each package and replace the default.
            for (const Texgen::ConstantInput& c : h->linked.constants)
                if (c.uid == package.inputs[i].uid)
                {
                    constant = true;
                    for (int k = 0; k < 4; ++k)
                        h->values[p][i * 4 + size_t(k)] = float(c.values[k]);
                }
            // Constants are left out of the kit's numbering: if package 0 has inputs A and B with
            // B constant, and package 1 has C, then A is 0 and C is 1.
            if (!constant)
                h->inputs.push_back({uint32_t(p), uint32_t(i)});
        }
    }
    *handle = h;
    return kProctexOk;
}
