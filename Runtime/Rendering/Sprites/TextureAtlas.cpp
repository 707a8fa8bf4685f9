/*
 * Packs several textures into one atlas and reports where each landed as a fraction of the page.
 * PackIntoAtlas drops null and repeated entries, then BuildTextureAtlas picks a format, has
 * PackAtlasRects find a page size and positions, creates the storage and copies the pixels.
 * Placement uses a binary tree of AtlasNode that is rebuilt for each attempt. Compressed pages are
 * filled block by block and other pages through image blits, which can also scale. The sizes may
 * shrink during packing, so copying and the final rectangles use the sizes that come back from it.
 */
#include "Runtime/Rendering/Sprites/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// The smallest power of two not below v: 100 gives 128, 128 stays, and 0 gives 1.
int AtlasNextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int AtlasAlignUp4(int v)
{
    // Rounds up to a multiple of 4: 5 gives 8 and 8 stays 8.
    return (v + 3) & ~3;
}
} // namespace

// Finds room for w x h in this part of the page, splitting free space as needed. A node is a leaf
// or has both children, which is why right is used without a check. The returned node belongs to
// the tree and lives as long as the root.
AtlasNode* AtlasNode::Insert(bool alignTo4, float w, float h, float padding)
{
    if (left != nullptr)
    {
        if (AtlasNode* taken = left->Insert(alignTo4, w, h, padding))
            return taken;
        return right->Insert(alignTo4, w, h, padding);
    }
    // The padding has to fit beside the rectangle, with half a pixel of tolerance: a node 66 wide
    // with padding 2 takes a width of 64 but not 65.
    if (used || width - padding + 0.5f < w || height - padding + 0.5f < h)
        return nullptr;
    const float dw = width - w, dh = height - h;
    // A leftover this small on both axes is not worth splitting, so the whole node is taken. With
    // padding 2, a width of 64 settles in a node up to 68 wide.
    if ((dw <= 2.0f * padding && dh <= 2.0f * padding) || (alignTo4 && dw < 4.0f && dh < 4.0f))
    {
        used = true;
        return this;
    }
    left = std::make_unique<AtlasNode>();
    right = std::make_unique<AtlasNode>();
    // The cut goes across the axis with more space left, which keeps the larger free piece whole.
    if (dw > dh)
    {
        int s = int(w + padding);
        // The right part starts on a block boundary: 30 pixels without padding put it at 32, and
        // the two columns between stay unused.
        if (alignTo4)
            s = AtlasAlignUp4(s);
        *left = AtlasNode{nullptr, nullptr, x, y, w + padding, height, false};
        right->x = x + float(s);
        right->y = y;
        right->width = width - float(s);
        right->height = height;
    }
    else
    {
        int s = int(h + padding);
        if (alignTo4)
            s = AtlasAlignUp4(s);
        left->x = x;
        left->y = y;
        left->width = width;
        left->height = h + padding;
        right->x = x;
        right->y = y + float(s);
        right->width = width;
        right->height = height - float(s);
    }
    // The left part is exactly the rectangle plus padding along the cut axis, so at most one more
    // cut, across the other axis, follows.
    return left->Insert(alignTo4, w, h, padding);
}

// Positions match sizes by index. The sizes are changed in place when something has to shrink, and
// the caller must use the new ones. The atlas size and outShrinks are written on success alone.
bool PackAtlasRects(int maximumSize, std::vector<std::pair<int, int>>& sizes, int padding, int& atlasWidth, int& atlasHeight,
                    std::vector<std::pair<int, int>>& positions, bool alignTo4, int* outShrinks)
{
    const int max = std::max(maximumSize, 8);
    // The axes are halved separately, so proportions may change: 1000 x 200 with a maximum of 256
    // becomes 250 x 200.
    for (auto& [w, h] : sizes)
    {
        // Halved while too large (never below the step that reached 9 or less).
        while (w > max && w >= 5)
            w /= 2;
        while (h > max && h >= 5)
            h /= 2;
    }
    // Sorting indices instead of sizes keeps the caller's order. Large rectangles go first, while
    // the page still has large free areas.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].first * sizes[a].second > sizes[b].first * sizes[b].second;
    });
    long long area = 0;
    for (const auto& [w, h] : sizes)
        area += (long long)w * h;
    // The first guess is a page of about the total area. Three 100 x 100 textures cover 30000
    // pixels: the root, 173, gives W = 256, and 30000 / 256 = 117 gives H = 128.
    int W = std::min(max, AtlasNextPowerOfTwo(int(std::sqrt(double(area)))));
    int H = std::min(max, AtlasNextPowerOfTwo(int(area / std::max(W, 1))));
    int shrinks = 0;
    positions.assign(sizes.size(), {0, 0});
    while (shrinks < 100)
    {
        // Each attempt starts from an empty tree; positions left by a failed attempt are
        // overwritten.
        AtlasNode root;
        root.width = float(W);
        root.height = float(H);
        bool fits = true;
        for (size_t i : order)
        {
            // Block-aligned places only while the atlas may stay compressed.
            AtlasNode* node = root.Insert(alignTo4 && shrinks == 0, float(sizes[i].first), float(sizes[i].second), float(padding));
            if (node == nullptr)
            {
                fits = false;
                break;
            }
            positions[i] = {int(node->x), int(node->y)};
        }
        if (fits)
        {
            atlasWidth = W;
            atlasHeight = H;
            if (outShrinks != nullptr)
                *outShrinks = shrinks;
            return true;
        }
        // The page grows before the textures shrink. Below the maximum the shorter side doubles,
        // height first on a tie: 256 x 128, 256 x 256, 256 x 512. Shrinks are counted here, so the
        // loop's limit of 100 does not count growth.
        if (W == max && H == max)
        {
            for (auto& [w, h] : sizes)
                if (w >= 5 && h >= 5)
                {
                    // 100 x 60 becomes 75 x 45. Textures with a side under 5 keep their size.
                    w = w * 3 / 4;
                    h = h * 3 / 4;
                }
            ++shrinks;
        }
        else if (W == max)
            H *= 2;
        else if (H == max)
            W *= 2;
        else if (W >= H)
            H *= 2;
        else
            W *= 2;
    }
    return false;
}

namespace
{
// Copies the block rows of one level of a compressed source into an atlas
// level `atlasWidth` pixels wide, at the block holding (x, y).
void CopyAtlasBlocks(const uint8_t* source, int sourceFormat, int sourceWidth, int sourceHeight, uint8_t* atlasLevel, int atlasFormat,
                     int atlasWidth, int x, int y)
{
    // A DXT1 block of 4 x 4 pixels takes 8 bytes, a DXT5 block 16.
    const int atlasBlock = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int sourceBlock = sourceFormat == kTexFormatDXT1 ? 8 : 16;
    // A partly covered block still counts: a width of 6 needs two.
    const int blocksWide = std::max(1, (sourceWidth + 3) / 4), blocksHigh = std::max(1, (sourceHeight + 3) / 4);
    const size_t atlasPitch = size_t(std::max(1, atlasWidth / 4)) * size_t(atlasBlock);
    // Pixel positions become block positions: (8, 4) in a DXT5 level 64 wide is block 1 * 16 + 2 =
    // 18, at byte 288.
    uint8_t* row = atlasLevel + size_t((y / 4) * std::max(1, atlasWidth / 4) + x / 4) * size_t(atlasBlock);
    for (int by = 0; by < blocksHigh; ++by, row += atlasPitch)
    {
        const uint8_t* in = source + size_t(by) * size_t(blocksWide) * size_t(sourceBlock);
        if (sourceFormat == atlasFormat)
        {
            std::memcpy(row, in, size_t(blocksWide) * size_t(sourceBlock));
            continue;
        }
        // The formats differ just when DXT1 goes into a DXT5 page, because BuildTextureAtlas picks
        // DXT5 as soon as one source has it.
        ExpandDXT1ToDXT5(in, blocksWide * 4, 4, row, blocksWide * 4);
    }
}

// A source and its place on the page in level 0 pixels, with the size after packing. The texture
// is not owned.
struct AtlasSource
{
    Texture2D* texture;
    int x, y, w, h;
};

void CopyCompressedAtlasSource(Texture2D& atlas, const AtlasSource& s)
{
    SharedTextureData* data = s.texture->GetSharedData();
    if (data == nullptr)
    {
        const std::string message = std::string("Could not read texture data for texture '") + s.texture->GetName() +
                                    "'. Make sure that Read/Write access is enabled in the texture importer advanced settings\n";
        ErrorString(message.c_str());
        return;
    }
    const int atlasFormat = atlas.GetTextureFormat();
    const int levels = std::min(s.texture->GetMipCountOrOne(), atlas.GetMipCountOrOne());
    const uint8_t* source = data->GetData();
    uint8_t* atlasLevel = atlas.GetSharedData()->GetData();
    int x = s.x, y = s.y, nodeW = s.w, nodeH = s.h;
    int sourceW = data->GetWidth(), sourceH = data->GetHeight();
    int atlasW = atlas.GetDataWidth(), atlasH = atlas.GetDataHeight();
    // Walks both mip chains together; each pointer moves on by its own level's size, as the page
    // and the source differ in size and perhaps in format.
    for (int level = 0; level < levels; ++level)
    {
        CopyAtlasBlocks(source, data->GetFormat(), sourceW, sourceH, atlasLevel, atlasFormat, atlasW, x, y);
        source += CalculateImageSize(sourceW, sourceH, uint32_t(data->GetFormat()));
        atlasLevel += CalculateImageSize(atlasW, atlasH, uint32_t(atlasFormat));
        x /= 2;
        y /= 2;
        nodeW /= 2;
        nodeH /= 2;
        sourceW = std::max(4, sourceW / 2);
        sourceH = std::max(4, sourceH / 2);
        atlasW = std::max(4, atlasW / 2);
        atlasH = std::max(4, atlasH / 2);
        // Blocks can be copied only to block boundaries. A source at x = 8 is at 4 on level 1 and
        // at 2 on level 2, so the copy ends after two levels.
        if (x % 4 != 0 || y % 4 != 0 || nodeW < 8 || nodeH < 8)
            break;
    }
}

void CopyAtlasSource(Texture2D& atlas, const AtlasSource& s, Image& scratch)
{
    const int levels = std::min(atlas.GetMipCountOrOne(), s.texture->GetMipCountOrOne());
    int x = s.x, y = s.y, copyW = s.w, copyH = s.h;
    // Halving can bring a side to 0 before the levels run out, which ends the copy.
    for (int level = 0; level < levels && copyW > 0 && copyH > 0; ++level)
    {
        ImageReference page;
        if (!atlas.GetWriteImageReference(page, 0, level))
            return;
        ImageReference destination = page.ClipImage(x, y, copyW, copyH);
        ImageReference source;
        // Mode 0 goes with equal sizes; mode 2 is passed when packing has shrunk the source and
        // the blit has to scale.
        if (s.texture->GetWriteImageReference(source, 0, level))
            source.BlitImage(destination, source.GetWidth() == copyW && source.GetHeight() == copyH ? 0 : 2);
        else
        {
            // Compressed or without an image view: through 32-bit pixels.
            const int levelW = std::max(1, s.texture->GetDataWidth() >> level), levelH = std::max(1, s.texture->GetDataHeight() >> level);
            // The caller's scratch image is reused from level to level and source to source.
            scratch.SetImage(levelW, levelH, kTexFormatRGBA32, true);
            if (s.texture->GetPixels32(level, reinterpret_cast<ImageColor32*>(scratch.GetImageData()), levelW * levelH))
                scratch.BlitImage(destination, levelW == copyW && levelH == copyH ? 0 : 2);
        }
        x /= 2;
        y /= 2;
        copyW /= 2;
        copyH /= 2;
    }
}
} // namespace

// The entries of textures must not be null, and rects needs room for count results, which are
// written on success alone.
bool BuildTextureAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding)
{
    const int max = std::max(maximumSize, 8);
    std::vector<std::pair<int, int>> sizes;
    // 1 means DXT1 so far, 2 that a DXT5 source was met, 0 that the page cannot be compressed.
    // Once 0 it stays 0, so the order of the sources does not matter.
    int compressed = 1;
    bool withMips = false, withoutMips = false, all16 = true;
    for (int i = 0; i < count; ++i)
    {
        Texture2D& t = *textures[i];
        sizes.emplace_back(t.GetDataWidth(), t.GetDataHeight());
        // A source halved to fit the page cannot keep its blocks.
        if ((sizes.back().first > max && sizes.back().first >= 5) || (sizes.back().second > max && sizes.back().second >= 5))
            compressed = 0;
        // A texture without shared data counts as ARGB32, which rules out block copies for the
        // whole page.
        const int format = t.GetSharedData() != nullptr ? t.GetTextureFormat() : int(kTexFormatARGB32);
        if (format == kTexFormatDXT5)
            compressed = compressed == 1 ? 2 : compressed;
        else if (format != kTexFormatDXT1)
            compressed = 0;
        (t.HasMipMap() ? withMips : withoutMips) = true;
        all16 = all16 && t.GetSharedData() != nullptr && (format == kTexFormatARGB4444 || format == kTexFormatRGBA4444);
    }
    // Block copies cannot create missing mip levels, so a mix of sources with and without them
    // goes through pixels.
    if (withMips && withoutMips)
        compressed = 0;
    int W = 0, H = 0, shrinks = 0;
    std::vector<std::pair<int, int>> positions;
    if (!PackAtlasRects(max, sizes, padding, W, H, positions, compressed != 0, &shrinks))
        return false;
    // Sources scaled by the packer no longer match their stored blocks. This has to be settled
    // before the format is chosen.
    if (shrinks > 0)
        compressed = 0;
    int format = kTexFormatARGB32;
    if (compressed != 0)
        format = compressed == 1 ? kTexFormatDXT1 : kTexFormatDXT5;
    else if (all16 && gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444])
        format = kTexFormatARGB4444;
    else if (all16 && gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444])
        format = kTexFormatRGBA4444;
    if (!atlas.CreateStorage(W, H, format, withMips ? kTexCreateMipMap : 0, 1))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    atlas.UnshareTextureData();
    // Padding and places that no source fills stay zero.
    std::memset(atlas.GetSharedData()->GetData(), 0, atlas.GetSharedData()->GetDataSize());

    Image scratch;
    for (size_t i = 0; i < size_t(count); ++i)
    {
        const AtlasSource source{textures[i], positions[i].first, positions[i].second, sizes[i].first, sizes[i].second};
        if (compressed != 0)
            CopyCompressedAtlasSource(atlas, source);
        else
            CopyAtlasSource(atlas, source, scratch);
    }
    const float fw = float(W), fh = float(H);
    for (int i = 0; i < count; ++i)
    {
        const float x = float(positions[size_t(i)].first), y = float(positions[size_t(i)].second);
        const float w = float(sizes[size_t(i)].first), h = float(sizes[size_t(i)].second);
        // A 32 x 32 texture at (64, 0) on a 128 x 64 page gives x 0.5, y 0, width 0.25 and height
        // 0.5.
        rects[i] = Rectf(x / fw, y / fh, (w + x) / fw - x / fw, (h + y) / fh - y / fh);
    }
    return true;
}

void FinishTextureAtlas(Texture2D& atlas)
{
    // Compressed levels were copied block by block; others are rebuilt.
    const bool compressed = atlas.GetSharedData() != nullptr && IsCompressedTextureFormat(uint32_t(atlas.GetTextureFormat()));
    atlas.Apply(!compressed, false);
}

bool PackIntoAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool finish)
{
    // The device's limit applies when it is known, that is above 0.
    const int max = std::min(maximumSize, gGraphicsCaps.maxTextureSize > 0 ? int(gGraphicsCaps.maxTextureSize) : maximumSize);
    std::vector<Texture2D*> unique;
    // Maps each entry to its place in unique, -1 for null. Entries A, null, A, B give unique A, B
    // and the map 0, -1, 0, 1, so both A entries share one area.
    std::vector<int> entryToUnique(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), textures[i]);
        entryToUnique[size_t(i)] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(textures[i]);
    }
    // With nothing but null entries the rects are left untouched and the result is still true.
    if (!unique.empty())
    {
        std::vector<Rectf> uniqueRects(unique.size());
        if (!BuildTextureAtlas(atlas, max, int(unique.size()), unique.data(), uniqueRects.data(), padding))
            return false;
        for (int i = 0; i < count; ++i)
            rects[i] = entryToUnique[size_t(i)] >= 0 ? uniqueRects[size_t(entryToUnique[size_t(i)])] : Rectf(0, 0, 0, 0);
    }
    if (finish)
        FinishTextureAtlas(atlas);
    return true;
}
