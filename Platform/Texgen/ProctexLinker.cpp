/*
 * Joins several texture packages into one linked package and reads such a package back with full
 * checks. A caller creates a context and a handle, pushes packages, then declares shuffled outputs
 * and sets constants, both of which must name UIDs of packages already pushed. Linking writes the
 * packages, the constants and the selected outputs as one block of bytes. The handle gathers all
 * of this and tracks the UIDs in use, while the context only supplies the callback that reports
 * renamed UIDs.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <set>

#include "Platform/Texgen/ProctexLinkedFormat.h"

namespace Texgen
{
namespace
{
// Copies the value in the machine's own byte order, as LinkedReader reads it.
void PutLinkedU32(std::vector<uint8_t>& out, uint32_t v)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &v, 4);
}

// A cursor over the bytes. U32 does no bounds check of its own, so Has must cover every read
// first.
struct LinkedReader
{
    const uint8_t* at;
    const uint8_t* end;
    // Compares with the bytes left instead of forming at + n, which could point past the end for a
    // large n.
    bool Has(size_t n) const { return size_t(end - at) >= n; }
    uint32_t U32()
    {
        uint32_t v;
        std::memcpy(&v, at, 4);
        at += 4;
        return v;
    }
};

bool LinkedFail(std::string& error, const std::string& text)
{
    error = text;
    return false;
}
} // namespace

// Writes magic, version, then three counted sections: packages, each after its byte length,
// outputs and constants. With all three empty that is 5 values, 20 bytes.
std::vector<uint8_t> WriteLinkedPackage(const LinkedPackage& linked)
{
    std::vector<uint8_t> out;
    PutLinkedU32(out, kLinkedMagic);
    PutLinkedU32(out, kLinkedVersion);
    PutLinkedU32(out, uint32_t(linked.packages.size()));
    for (const Package& p : linked.packages)
    {
        const std::vector<uint8_t> bytes = WritePackage(p);
        PutLinkedU32(out, uint32_t(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    PutLinkedU32(out, uint32_t(linked.outputs.size()));
    for (const ShuffledOutput& o : linked.outputs)
    {
        PutLinkedU32(out, o.uid);
        PutLinkedU32(out, o.formatCode);
        PutLinkedU32(out, o.mipSetting);
        // The mapping goes out as the raw bytes of the struct, so a change to its layout changes
        // the format too.
        const size_t at = out.size();
        out.resize(at + sizeof(ProctexChannelMapping));
        std::memcpy(out.data() + at, &o.mapping, sizeof(ProctexChannelMapping));
    }
    PutLinkedU32(out, uint32_t(linked.constants.size()));
    for (const ConstantInput& c : linked.constants)
    {
        PutLinkedU32(out, c.uid);
        for (int32_t v : c.values)
            PutLinkedU32(out, uint32_t(v));
    }
    return out;
}

// Builds into a local package and moves it to `out` only at the end, so a failure leaves `out` as
// it was.
bool ReadLinkedPackage(const uint8_t* bytes, size_t size, LinkedPackage& out, std::string& error)
{
    // 12 bytes hold the magic, the version and the package count, so the three reads below need no
    // further check.
    if (bytes == nullptr || size < 12)
        return LinkedFail(error, "linked package is shorter than its header");
    LinkedReader r{bytes, bytes + size};
    if (r.U32() != kLinkedMagic || r.U32() != kLinkedVersion)
        return LinkedFail(error, "linked package has a bad magic or version");
    LinkedPackage linked;
    const uint32_t packageCount = r.U32();
    if (packageCount > kMaxLinkedPackages)
        return LinkedFail(error, "linked package holds too many packages");
    // Filled from the packages, so that the outputs and constants that follow can be checked
    // against them.
    std::set<uint32_t> outputUIDs, inputUIDs;
    for (uint32_t i = 0; i < packageCount; ++i)
    {
        if (!r.Has(4))
            return LinkedFail(error, "linked package ends inside package " + std::to_string(i));
        const uint32_t n = r.U32();
        if (!r.Has(n))
            return LinkedFail(error, "linked package ends inside package " + std::to_string(i));
        Package p;
        std::string why;
        if (!ReadPackage(r.at, n, p, why))
            return LinkedFail(error, "linked package " + std::to_string(i) + " " + why);
        // Steps by the stored length, which Has has already checked against the data.
        r.at += n;
        for (const PackageOutput& o : p.outputs)
            outputUIDs.insert(o.uid);
        for (const PackageInput& in : p.inputs)
            inputUIDs.insert(in.uid);
        linked.packages.push_back(std::move(p));
    }
    if (!r.Has(4))
        return LinkedFail(error, "linked package ends before its outputs");
    const uint32_t outputCount = r.U32();
    // The cap is tested first and keeps the product small. Has then covers the whole section at
    // once, which is why the loop reads without checks.
    if (outputCount > kMaxShuffledOutputs || !r.Has(size_t(outputCount) * (12 + sizeof(ProctexChannelMapping))))
        return LinkedFail(error, "linked package has a bad output count");
    for (uint32_t i = 0; i < outputCount; ++i)
    {
        ShuffledOutput o;
        o.uid = r.U32();
        o.formatCode = r.U32();
        o.mipSetting = r.U32();
        std::memcpy(&o.mapping, r.at, sizeof(ProctexChannelMapping));
        r.at += sizeof(ProctexChannelMapping);
        if (o.formatCode != 0)
            return LinkedFail(error, "linked output " + std::to_string(i) + " has an unsupported format");
        // Every entry needs a known source, and its channel must be 0 to 3.
        for (const ProctexChannelEntry& e : o.mapping.entries)
            if (outputUIDs.count(e.sourceUID) == 0 || e.sourceChannel > 3)
                return LinkedFail(error, "linked output " + std::to_string(i) + " maps from an unknown output or channel");
        linked.outputs.push_back(o);
    }
    if (!r.Has(4))
        return LinkedFail(error, "linked package ends before its constants");
    const uint32_t constantCount = r.U32();
    // A constant takes 20 bytes, the UID and four values, so 3 constants need 60 bytes left.
    if (constantCount > kMaxConstants || !r.Has(size_t(constantCount) * 20))
        return LinkedFail(error, "linked package has a bad constant count");
    for (uint32_t i = 0; i < constantCount; ++i)
    {
        ConstantInput c;
        c.uid = r.U32();
        for (int32_t& v : c.values)
            v = int32_t(r.U32());
        if (inputUIDs.count(c.uid) == 0)
            return LinkedFail(error, "linked constant " + std::to_string(i) + " names no input");
        linked.constants.push_back(c);
    }
    // The sections must use up the data exactly; even one byte left over is refused.
    if (r.at != r.end)
        return LinkedFail(error, "linked package has bytes after its end");
    out = std::move(linked);
    return true;
}
} // namespace Texgen

struct ProctexLinkerContext
{
    ProctexUIDCollisionCallback collision = nullptr;
};

// The state of one link job. The context is borrowed, not owned, and is read at each collision, so
// it must outlive the pushes made on this handle.
struct ProctexLinkerHandle
{
    ProctexLinkerContext* context = nullptr;
    Texgen::LinkedPackage linked;
    std::set<uint32_t> usedOutputs, usedInputs;
    // Runs parallel to linked.outputs: entry i says whether output i goes into the next link. Both
    // must grow together.
    std::vector<bool> selected;
    std::vector<uint8_t> bytes;
    uint32_t nextUID = 0x40000000u;

    // Returns the next UID that is not 0 and is in neither set, and moves past it. With 0x40000000
    // taken by a pushed package, the first call gives 0x40000001. The caller enters the result in
    // the sets itself.
    uint32_t FreshUID()
    {
        while (usedOutputs.count(nextUID) != 0 || usedInputs.count(nextUID) != 0 || nextUID == 0)
            ++nextUID;
        return nextUID++;
    }
    // `kind` is 0 for a package output and 1 for a package input.
    void Collided(uint32_t kind, uint32_t previous, uint32_t replacement) const
    {
        if (context->collision != nullptr)
            context->collision(kind, previous, replacement);
    }
};

namespace ProctexLinker
{
int CreateContext(ProctexLinkerContext** context, uint32_t, uint32_t)
{
    if (context == nullptr)
        return kProctexBadArgument;
    *context = new (std::nothrow) ProctexLinkerContext();
    return *context != nullptr ? kProctexOk : kProctexNoMemory;
}

// A null callback is accepted and ends the reports, since Collided tests for it.
int SetCallback(ProctexLinkerContext* context, int number, ProctexUIDCollisionCallback callback)
{
    if (context == nullptr || number != 4)
        return kProctexBadArgument;
    context->collision = callback;
    return kProctexOk;
}

int CreateHandle(ProctexLinkerHandle** handle, ProctexLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kProctexBadArgument;
    *handle = new (std::nothrow) ProctexLinkerHandle();
    if (*handle == nullptr)
        return kProctexNoMemory;
    (*handle)->context = context;
    return kProctexOk;
}

// Each mapping entry must name an output of a pushed package, by its UID after any renaming. The
// new output starts out selected, and its UID comes back in `newUID`.
int DeclareShuffledOutput(ProctexLinkerHandle* handle, uint32_t* newUID, uint32_t formatCode, uint32_t mipSetting, uint32_t,
                          const ProctexChannelMapping* mapping)
{
    if (handle == nullptr || newUID == nullptr || mapping == nullptr)
        return kProctexBadArgument;
    // The generator writes uncompressed pixels only.
    if (formatCode != 0)
        return kProctexUnsupported;
    for (const ProctexChannelEntry& e : mapping->entries)
    {
        bool found = false;
        for (const Texgen::Package& p : handle->linked.packages)
            for (const Texgen::PackageOutput& o : p.outputs)
                found = found || o.uid == e.sourceUID;
        if (!found || e.sourceChannel > 3)
            return kProctexUnknownUID;
    }
    if (handle->linked.outputs.size() >= Texgen::kMaxShuffledOutputs)
        return kProctexOutOfRange;
    Texgen::ShuffledOutput o;
    o.uid = handle->FreshUID();
    o.formatCode = formatCode;
    o.mipSetting = mipSetting;
    o.mapping = *mapping;
    // Keeps the UID reserved: a package pushed later whose output has the same one is renamed.
    handle->usedOutputs.insert(o.uid);
    handle->linked.outputs.push_back(o);
    handle->selected.push_back(true);
    *newUID = o.uid;
    return kProctexOk;
}

// Setting the same input again overwrites its values in place, so an input has at most one
// constant and a repeat works even when the list is full.
int SetConstantInput(ProctexLinkerHandle* handle, uint32_t inputUID, const int32_t* values)
{
    if (handle == nullptr || values == nullptr || handle->usedInputs.count(inputUID) == 0)
        return kProctexUnknownUID;
    for (Texgen::ConstantInput& c : handle->linked.constants)
        if (c.uid == inputUID)
        {
            std::memcpy(c.values, values, sizeof(c.values));
            return kProctexOk;
        }
    if (handle->linked.constants.size() >= Texgen::kMaxConstants)
        return kProctexOutOfRange;
    Texgen::ConstantInput c;
    c.uid = inputUID;
    std::memcpy(c.values, values, sizeof(c.values));
    handle->linked.constants.push_back(c);
    return kProctexOk;
}

int ReleaseHandle(ProctexLinkerHandle* handle)
{
    delete handle;
    return kProctexOk;
}

int ReleaseContext(ProctexLinkerContext* context)
{
    delete context;
    return kProctexOk;
}
} // namespace ProctexLinker

int proctexLinkerHandlePushAssemblyMemory(ProctexLinkerHandle* handle, const uint8_t* bytes, size_t size)
{
    if (handle == nullptr)
        return kProctexBadArgument;
    Texgen::Package package;
    std::string error;
    if (!Texgen::ReadPackage(bytes, size, package, error))
        return kProctexBadData;
    // Tested before any renaming, so a refused package causes no callbacks and leaves the handle
    // unchanged.
    if (handle->linked.packages.size() >= Texgen::kMaxLinkedPackages)
        return kProctexOutOfRange;
    // A UID already taken by an earlier package gets a fresh one, and the
    // caller hears of it so its records follow.
    for (Texgen::PackageOutput& o : package.outputs)
        if (handle->usedOutputs.count(o.uid) != 0)
        {
            const uint32_t previous = o.uid;
            o.uid = handle->FreshUID();
            handle->Collided(0, previous, o.uid);
        }
    for (Texgen::PackageInput& in : package.inputs)
        if (handle->usedInputs.count(in.uid) != 0)
        {
            const uint32_t previous = in.uid;
            in.uid = handle->FreshUID();
            handle->Collided(1, previous, in.uid);
        }
    // Entered only after both loops; entered before them, every UID of this package would collide
    // with itself.
    for (const Texgen::PackageOutput& o : package.outputs)
        handle->usedOutputs.insert(o.uid);
    for (const Texgen::PackageInput& in : package.inputs)
        handle->usedInputs.insert(in.uid);
    handle->linked.packages.push_back(std::move(package));
    return kProctexOk;
}

// Mode 2 with UID 0 deselects all outputs. Mode 1 adds each shuffled output with at least one
// entry drawn from `uid`, which is a package output's UID, not the one DeclareShuffledOutput
// returned. To link only some outputs, clear first and then add.
int proctexLinkerHandleSelectOutputs(ProctexLinkerHandle* handle, uint32_t mode, uint32_t uid)
{
    if (handle == nullptr)
        return kProctexBadArgument;
    if (mode == 2 && uid == 0)
    {
        std::fill(handle->selected.begin(), handle->selected.end(), false);
        return kProctexOk;
    }
    if (mode != 1)
        return kProctexBadArgument;
    bool found = false;
    for (size_t i = 0; i < handle->linked.outputs.size(); ++i)
        for (const ProctexChannelEntry& e : handle->linked.outputs[i].mapping.entries)
            if (e.sourceUID == uid)
            {
                handle->selected[i] = true;
                found = true;
            }
    return found ? kProctexOk : kProctexUnknownUID;
}

// Builds the result from copies, so the handle can be linked again with another selection. The
// bytes belong to the handle and hold until the next link or ReleaseHandle.
int proctexLinkerHandleLink(ProctexLinkerHandle* handle, const uint8_t** bytes, size_t* size)
{
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kProctexBadArgument;
    Texgen::LinkedPackage linked;
    linked.packages = handle->linked.packages;
    linked.constants = handle->linked.constants;
    for (size_t i = 0; i < handle->linked.outputs.size(); ++i)
        if (handle->selected[i])
            linked.outputs.push_back(handle->linked.outputs[i]);
    handle->bytes = Texgen::WriteLinkedPackage(linked);
    *bytes = handle->bytes.data();
    *size = handle->bytes.size();
    return kProctexOk;
}
