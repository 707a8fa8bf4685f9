/*
 * Packs textures into one atlas and reports where each landed as a rectangle in 0 to 1
 * coordinates. PackIntoAtlas reduces the input to distinct textures, lets PackAtlasRects choose
 * the page size and positions, then copies the pixels across and uploads the page. PackAtlasRects
 * tries one page size after another, each with a new tree of AtlasNode, and shrinks the rectangles
 * once the page is at its limit. It changes the sizes in place, so the copy must use those and not
 * the textures' own.
 */
#include "Runtime/Sprites/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Gives the smallest power of two that is not below v: 300 becomes 512, and anything up to 1
// becomes 1.
int AtlasNextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

int AtlasAlignUp4(int v)
{
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    return (v + 3) & ~3;
}
} // namespace

AtlasNode* AtlasNode::Insert(bool alignTo4, float w, float h, float padding)
{
    // A split node holds no rectangle itself and has both children, so testing left is enough. The
    // right side is tried only when the left has no room.
    if (left != nullptr)
    {
        if (AtlasNode* taken = left->Insert(alignTo4, w, h, padding))
            return taken;
        return right->Insert(alignTo4, w, h, padding);
    }
    // The half unit is slack for rounding. With padding 2, a leaf 64 wide takes rectangles up to
    // 62.5 wide.
    if (used || width - padding + 0.5f < w || height - padding + 0.5f < h)
        return nullptr;
    const float dw = width - w, dh = height - h;
    // A leaf with little to spare is taken whole, as splitting it would leave slivers. With
    // padding 2, a 60x60 rectangle takes a 64x64 leaf, because 4 left over is no more than 2 * 2.
    if ((dw <= 2.0f * padding && dh <= 2.0f * padding) || (alignTo4 && dw < 4.0f && dh < 4.0f))
    {
        used = true;
        return this;
    }
    left = std::make_unique<AtlasNode>();
    right = std::make_unique<AtlasNode>();
    // Cuts along the axis with more room left, which keeps the larger remainder in one piece. A
    // 32x32 rectangle without padding in a 128x64 leaf gives a left child of 32x64 and a right one
    // of 96x64.
    if (dw > dh)
    {
        int s = int(w + padding);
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
    // The left child now fits along the cut axis, so the call either takes it or cuts once more
    // along the other axis.
    return left->Insert(alignTo4, w, h, padding);
}

bool PackAtlasRects(int maximumSize, std::vector<std::pair<int, int>>& sizes, int padding, int& atlasWidth, int& atlasHeight,
                    std::vector<std::pair<int, int>>& positions)
{
    const int max = std::max(maximumSize, 8);
    for (auto& [w, h] : sizes)
    {
        // Halved while too large (never below the step that reached 9 or less).
        while (w > max && w >= 5)
            w /= 2;
        // Each side is halved on its own, so the aspect ratio can change. With a limit of 64, a
        // side of 300 goes to 150, 75 and then 37.
        while (h > max && h >= 5)
            h /= 2;
    }
    // Sorting indices keeps sizes and positions in the caller's order. The largest areas go first,
    // while the page is least divided, and small ones fill what remains.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].first * sizes[a].second > sizes[b].first * sizes[b].second;
    });
    long long area = 0;
    for (const auto& [w, h] : sizes)
        area += (long long)w * h;
    // The first guess is a page about as large as the total area. Three 100x100 rectangles cover
    // 30000, so the width is 173 rounded up to 256 and the height 117 rounded up to 128.
    int W = std::min(max, AtlasNextPowerOfTwo(int(std::sqrt(double(area)))));
    int H = std::min(max, AtlasNextPowerOfTwo(int(area / std::max(W, 1))));
    int shrinks = 0;
    positions.assign(sizes.size(), {0, 0});
    while (shrinks < 100)
    {
        // A failed attempt leaves leaves marked as used, so each attempt starts with an empty
        // tree.
        AtlasNode root;
        root.width = float(W);
        root.height = float(H);
        bool fits = true;
        for (size_t i : order)
        {
            AtlasNode* node = root.Insert(false, float(sizes[i].first), float(sizes[i].second), float(padding));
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
            return true;
        }
        if (W == max && H == max)
        {
            // The page cannot grow further, so the rectangles lose a quarter of each side: 100x40
            // becomes 75x30. Those with a side below 5 keep their size.
            for (auto& [w, h] : sizes)
                if (w >= 5 && h >= 5)
                {
                    w = w * 3 / 4;
                    h = h * 3 / 4;
                }
            // Counts only rounds of shrinking; enlarging the page does not use up the 100 tries.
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
    // The page size is written only on success, but the sizes may have been reduced on failure
    // too.
    return false;
}

bool PackIntoAtlas(Texture2D& atlas, int maximumSize, int count, Texture2D* const* textures, Rectf* rects, int padding, bool finish)
{
    // A device limit of 0 counts as unknown, and the caller's maximum then stands alone.
    const int max = std::min(maximumSize, gGraphicsCaps.maxTextureSize > 0 ? int(gGraphicsCaps.maxTextureSize) : maximumSize);
    std::vector<Texture2D*> unique;
    std::vector<int> entryToUnique(size_t(count), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        auto found = std::find(unique.begin(), unique.end(), textures[i]);
        // For a new texture the search ends at end(), so this index is the place that the
        // push_back below fills. It has to be computed first, as push_back can invalidate the
        // iterator.
        entryToUnique[size_t(i)] = int(found - unique.begin());
        if (found == unique.end())
            unique.push_back(textures[i]);
    }
    if (!unique.empty())
    {
        std::vector<std::pair<int, int>> sizes;
        bool anyMips = false;
        for (Texture2D* t : unique)
        {
            sizes.emplace_back(t->GetDataWidth(), t->GetDataHeight());
            anyMips = anyMips || t->HasMipMap();
        }
        int W = 0, H = 0;
        std::vector<std::pair<int, int>> positions;
        // Failure here comes before the atlas storage is created and before any output rectangle
        // is written.
        if (!PackAtlasRects(max, sizes, padding, W, H, positions))
            return false;
        if (!atlas.CreateStorage(W, H, kTexFormatARGB32, anyMips ? kTexCreateMipMap : 0, 1))
        {
            ErrorString("Unable to init atlas texture");
            return false;
        }
        std::vector<ImageColor32> page(size_t(W) * size_t(H));
        for (size_t u = 0; u < unique.size(); ++u)
        {
            Texture2D& source = *unique[u];
            const int sw = source.GetDataWidth(), sh = source.GetDataHeight();
            std::vector<ImageColor32> pixels(size_t(sw) * size_t(sh));
            // A source whose pixels cannot be read is skipped; its place in the page and its
            // rectangle remain.
            if (!source.GetPixels32(0, pixels.data(), int(pixels.size())))
                continue;
            // The size here is the packed one. If a 300 wide source was packed at 75, column 10
            // reads source column 10 * 300 / 75 = 40.
            const auto [w, h] = sizes[u];
            const auto [px, py] = positions[u];
            // Nearest-pixel scaling when the source was shrunk.
            for (int y = 0; y < h && py + y < H; ++y)
                for (int x = 0; x < w && px + x < W; ++x)
                    page[size_t(py + y) * size_t(W) + size_t(px + x)] = pixels[size_t(y * sh / h) * size_t(sw) + size_t(x * sw / w)];
        }
        atlas.SetPixels32(0, page.data(), int(page.size()));
        const float fw = float(W), fh = float(H);
        std::vector<Rectf> uniqueRects(unique.size());
        for (size_t u = 0; u < unique.size(); ++u)
        {
            const float x = float(positions[u].first), y = float(positions[u].second);
            const float w = float(sizes[u].first), h = float(sizes[u].second);
            // Width and height are differences of normalised edges. A 64 wide rectangle at x 64 in
            // a 256 page gets x 0.25 and width 0.25.
            uniqueRects[u] = Rectf(x / fw, y / fh, (w + x) / fw - x / fw, (h + y) / fh - y / fh);
        }
        // Repeated textures get the same rectangle, and null entries, marked -1 above, an empty
        // one.
        for (int i = 0; i < count; ++i)
            rects[i] = entryToUnique[size_t(i)] >= 0 ? uniqueRects[size_t(entryToUnique[size_t(i)])] : Rectf(0, 0, 0, 0);
    }
    if (finish)
        atlas.Apply(true, false);
    return true;
}
