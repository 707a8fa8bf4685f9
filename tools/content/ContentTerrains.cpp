/*
 * Turns the text recipe of a TerrainData object into the fields of a finished terrain: heights,
 * detail patches, tree instances and a texture of layer weights. ExpandTerrainRecipes finds the
 * recipes, reads their files and passes the work through ReuseOrMakeStep, so an unchanged terrain
 * can come from a kept entry. MakeTerrainFields parses the recipe, computes the heights once, and
 * derives everything else from them. Randomness comes from integer hashes and a generator started
 * from the recipe's seed, so the same recipe gives the same terrain.
 */
#include "tools/content/ContentTerrains.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Runtime/Simulation/Terrain/Heightmap.h"
#include "tools/content/ContentSteps.h"
#include "tools/content/ContentTextures.h"

namespace
{
// What a recipe sets, with the values that hold for steps it leaves out. ParseTerrainRecipe checks
// sizes and counts, and the functions after it rely on those ranges without testing them again.
struct TerrainRecipe
{
    int size = 129;
    // The first and last are the distances between samples along x and z, the middle one the
    // height that a sample of 1 stands for.
    float scale[3] = {1.0f, 30.0f, 1.0f};
    int octaves = 5;
    // Each octave has `gain` times the strength of the one before. The frequency is in lattice
    // cells a sample: 0.01 makes the cells of the first octave 100 samples wide.
    float gain = 0.5f, frequency = 0.01f;
    uint32_t seed = 1;
    // The lowest height of the hills, as a part of the full height; see TerrainHeights for the
    // range it leaves them.
    float base = 0.2f;
    struct Slope
    {
        // A ramp from (x0, z0) to (x1, z1) in samples, falling or rising from `high` at its start
        // to `low` at its end, both in parts of the full height. `width` is measured from the axis
        // to one side, so the ramp covers twice that.
        float x0, z0, x1, z1, width, high, low;
    };
    std::vector<Slope> slopes;
    int alphamap = 128, basemap = 256;
    std::vector<std::string> layers;
    // Grass: patches a side, cells a patch side, most objects a cell.
    int grassPatches = 0, grassSamples = 8, grassMost = 0;
    // Trees: how many to try to place, on gentle ground away from the slopes.
    int trees = 0;
    // The trees take turns among this many prototypes.
    int treePrototypes = 1;
};

ContentField TerrainContentField(const std::string& path, ContentValue::Kind kind, const std::string& text, int line)
{
    ContentField field;
    field.path = path;
    field.line = line;
    field.value.kind = kind;
    field.value.text = text;
    field.value.line = line;
    return field;
}

// Numbers are held as text, so callers choose the spelling: std::to_string for integers,
// TerrainFloatText for floats.
ContentValue TerrainNumber(const std::string& text, int line)
{
    ContentValue value;
    value.kind = ContentValue::kNumber;
    value.text = text;
    value.line = line;
    return value;
}

ContentValue TerrainList(int line)
{
    ContentValue value;
    value.kind = ContentValue::kList;
    value.line = line;
    return value;
}

// Nine significant digits are enough for any float to read back as the same value.
std::string TerrainFloatText(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", double(value));
    return buffer;
}

// Smooth value noise: a hashed lattice blended with a quintic fade.
float TerrainLattice(int x, int z, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and large seeds are fine
    // and give the same hash everywhere.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly; the result runs from 0 to 1, both included.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float TerrainValueNoise(float x, float z, uint32_t seed)
{
    // floor rather than a plain cast, which would round negative coordinates towards zero and make
    // the cells on both sides of 0 share an index.
    const int ix = int(std::floor(x)), iz = int(std::floor(z));
    const float fx = x - float(ix), fz = z - float(iz);
    // The fade is flat at 0 and 1, which hides the lattice lines where cells meet; halfway it
    // gives 0.125 * (0.5 * (3 - 15) + 10) = 0.5.
    auto fade = [](float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); };
    const float u = fade(fx), v = fade(fz);
    const float a = TerrainLattice(ix, iz, seed), b = TerrainLattice(ix + 1, iz, seed), c = TerrainLattice(ix, iz + 1, seed),
                d = TerrainLattice(ix + 1, iz + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Reads one step a line, its name first and then its values; '#' starts a comment and blank lines
// are skipped. A repeated step replaces the earlier values, except that slopes and layers add up.
// False with `error` naming the line when a step is unknown or its values don't fit.
bool ParseTerrainRecipe(const std::string& text, const std::string& source, TerrainRecipe& recipe, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string step;
        if (!(words >> step))
            continue;
        bool ok = true;
        if (step == "size")
            ok = bool(words >> recipe.size);
        else if (step == "scale")
            ok = bool(words >> recipe.scale[0] >> recipe.scale[1] >> recipe.scale[2]);
        else if (step == "hills")
            ok = bool(words >> recipe.octaves >> recipe.gain >> recipe.frequency >> recipe.seed);
        else if (step == "base")
            ok = bool(words >> recipe.base);
        else if (step == "slope")
        {
            TerrainRecipe::Slope s{};
            ok = bool(words >> s.x0 >> s.z0 >> s.x1 >> s.z1 >> s.width >> s.high >> s.low);
            recipe.slopes.push_back(s);
        }
        else if (step == "alphamap")
            ok = bool(words >> recipe.alphamap);
        else if (step == "basemap")
            ok = bool(words >> recipe.basemap);
        else if (step == "grass")
            ok = bool(words >> recipe.grassPatches >> recipe.grassSamples >> recipe.grassMost) && recipe.grassPatches > 0 &&
                 recipe.grassPatches <= 256 && recipe.grassSamples > 0 && recipe.grassSamples <= 64 && recipe.grassMost >= 0 &&
                 recipe.grassMost <= 255;
        else if (step == "trees")
        {
            ok = bool(words >> recipe.trees) && recipe.trees >= 0 && recipe.trees <= 100000;
            // The number of prototypes may be left out. A failed read can leave a zero behind,
            // which would later be a division by zero in the choice of prototype, so 1 is put
            // back.
            if (ok && !(words >> recipe.treePrototypes))
                recipe.treePrototypes = 1;
            ok = ok && recipe.treePrototypes >= 1 && recipe.treePrototypes <= 16;
        }
        else if (step == "layers")
        {
            for (std::string layer; words >> layer;)
                recipe.layers.push_back(layer);
            // The limit counts the layers of all such lines together: one RGBA texture has room
            // for four weights.
            ok = !recipe.layers.empty() && recipe.layers.size() <= 4;
        }
        else
        {
            error = source + ":" + std::to_string(number) + ": unknown terrain step '" + step + "'";
            return false;
        }
        if (!ok)
        {
            error = source + ":" + std::to_string(number) + ": the step '" + step + "' wants other values";
            return false;
        }
    }
    bool sizeOk = false;
    // Accepts 17, 33, 65 and so on up to 4097; the default 129 is (16 << 3) + 1.
    for (int levels = 0; levels <= 8; ++levels)
        sizeOk = sizeOk || recipe.size == (16 << levels) + 1;
    // Checked after the last line so that defaults and given values pass the same test. With no
    // octave at all, TerrainHeights would divide zero by zero.
    if (!sizeOk || recipe.alphamap < 16 || recipe.alphamap > 2048 || recipe.basemap < 16 || recipe.basemap > 2048 || recipe.octaves < 1 ||
        recipe.octaves > 12)
    {
        error = source + ": a terrain wants a size of 16 * 2^n + 1 samples, maps of 16 to 2048 and 1 to 12 octaves";
        return false;
    }
    return true;
}

// Heights in 0..1 of the full height.
std::vector<float> TerrainHeights(const TerrainRecipe& recipe)
{
    const int n = recipe.size;
    // Samples are stored with z running fastest: (x, z) is at z + x * n. TerrainLayerWeights
    // indexes the same way.
    std::vector<float> heights(size_t(n) * size_t(n));
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z)
        {
            float sum = 0.0f, amplitude = 1.0f, total = 0.0f, frequency = recipe.frequency;
            for (int o = 0; o < recipe.octaves; ++o)
            {
                // Each octave gets its own seed, or the same lattice would show through at every
                // scale.
                sum += amplitude * TerrainValueNoise(float(x) * frequency, float(z) * frequency, recipe.seed + uint32_t(o) * 101u);
                total += amplitude;
                amplitude *= recipe.gain;
                frequency *= 2.0f;
            }
            // Dividing by the total strength brings the noise back to 0..1 for any number of
            // octaves at the usual gains. With a base of 0.2 the hills then span 0.2 to 0.2 + 0.8
            // * 0.6 = 0.68, which leaves the heights above to the ramps.
            float h = recipe.base + (1.0f - recipe.base) * 0.6f * (sum / total);
            // Slopes are laid in the order of the recipe, each blended over the result of those
            // before it.
            for (const TerrainRecipe::Slope& s : recipe.slopes)
            {
                // Distance along and across the ramp's axis.
                const float dx = s.x1 - s.x0, dz = s.z1 - s.z0, length = std::sqrt(dx * dx + dz * dz);
                // `along` is 0 at the start and 1 at the end, `across` is in samples. For a ramp
                // from (10, 10) to (30, 10) the point (20, 14) has along = 10 * 20 / 400 = 0.5 and
                // across = 4 * 20 / 20 = 4; with high 0.8 and low 0.2 its ramp height is 0.5.
                const float along = ((float(x) - s.x0) * dx + (float(z) - s.z0) * dz) / (length * length);
                const float across = std::fabs((float(x) - s.x0) * dz - (float(z) - s.z0) * dx) / length;
                if (along < -0.1f || along > 1.1f || across > s.width)
                    continue;
                const float t = std::clamp(along, 0.0f, 1.0f);
                const float ramp = s.high + (s.low - s.high) * t;
                // Smoothly into the hills at the sides and the ends.
                float blend = std::clamp((s.width - across) / (0.35f * s.width), 0.0f, 1.0f);
                // Past either end the ramp fades within a tenth of its length: along = 1.05 leaves
                // 1 - 0.05 * 10 = 0.5. That is why the test above lets through -0.1 to 1.1.
                blend *= std::clamp(1.0f - (std::max(0.0f, -along) + std::max(0.0f, along - 1.0f)) * 10.0f, 0.0f, 1.0f);
                blend = blend * blend * (3.0f - 2.0f * blend);
                h = h + (ramp - h) * blend;
            }
            heights[size_t(z) + size_t(x) * size_t(n)] = std::clamp(h, 0.0f, 1.0f);
        }
    return heights;
}

// Layer weights from height and steepness: grass on gentle ground, rock
// where it is steep, dirt in the low ground, snow on the tops.
void TerrainLayerWeights(const TerrainRecipe& recipe, const std::vector<float>& heights, int ax, int az, float weights[4])
{
    const int n = recipe.size;
    // The texel's centre in samples: with 128 texels over 129 samples, texel 0 lies at 0.5 and
    // reads sample 0, texel 127 at 127.5 and reads sample 127.
    const float fx = (float(ax) + 0.5f) / float(recipe.alphamap) * float(n - 1), fz = (float(az) + 0.5f) / float(recipe.alphamap) * float(n - 1);
    const int x = std::clamp(int(fx), 0, n - 1), z = std::clamp(int(fz), 0, n - 1);
    // Clamps both coordinates, because the differences below reach one sample past the border.
    auto at = [&](int px, int pz) { return heights[size_t(std::clamp(pz, 0, n - 1)) + size_t(std::clamp(px, 0, n - 1)) * size_t(n)]; };
    // Rise over run across the two neighbours, in world units, so the steepness follows the
    // recipe's scale.
    const float gx = (at(x + 1, z) - at(x - 1, z)) * recipe.scale[1] / (2.0f * recipe.scale[0]);
    const float gz = (at(x, z + 1) - at(x, z - 1)) * recipe.scale[1] / (2.0f * recipe.scale[2]);
    // No rock up to a gradient of 0.35, all of it from 0.65 on.
    const float steep = std::clamp((std::sqrt(gx * gx + gz * gz) - 0.35f) / 0.3f, 0.0f, 1.0f);
    const float h = at(x, z);
    // Up to 0.04 either way, so that the snow and dirt lines waver instead of following one
    // height.
    const float jitter = (TerrainValueNoise(float(ax) * 0.15f, float(az) * 0.15f, recipe.seed + 7u) - 0.5f) * 0.08f;
    // Without jitter, snow starts at a height of 0.62 and is full at 0.68, while dirt starts below
    // 0.34 and is full at 0.29. Steep ground takes away part of the snow and all of the dirt.
    const float snow = std::clamp((h + jitter - 0.62f) / 0.06f, 0.0f, 1.0f) * (1.0f - steep * 0.7f);
    const float dirt = std::clamp((0.34f - h - jitter) / 0.05f, 0.0f, 1.0f) * (1.0f - steep);
    const float rock = steep * (1.0f - snow * 0.5f);
    float grass = std::max(0.0f, 1.0f - rock - dirt - snow);
    float w[4] = {grass, rock, dirt, snow};
    const float total = w[0] + w[1] + w[2] + w[3];
    for (int i = 0; i < 4; ++i)
        weights[i] = i < int(recipe.layers.size()) && total > 0.0f ? w[i] / total : 0.0f;
}
// The fields a terrain's recipe gives it, and the objects it adds, made
// from the recipe's text, the terrain's name and where it is described.
bool MakeTerrainFields(const std::string& text, const std::string& part, const std::string& name, const std::string& source, int line,
                       std::vector<ContentField>& fields, std::vector<ContentObject>& added, std::string& error)
{
    TerrainRecipe recipe;
    // Parsed before anything is added, so a bad recipe leaves `fields` and `added` as they were.
    if (!ParseTerrainRecipe(text, part, recipe, error))
        return false;

    const std::vector<float> heights = TerrainHeights(recipe);
    std::vector<int16_t> samples(heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
        samples[i] = int16_t(std::lround(heights[i] * kHeightmapFullHeight));
    Heightmap map(nullptr);
    // The runtime's own Heightmap works out the errors, patch bounds and levels from the rounded
    // samples, so the stored values match the stored heights. It has to be filled before the
    // fields below read it, and it serves the grass and trees too.
    map.SetHeights(recipe.size, samples.data(), Vector3f(recipe.scale[0], recipe.scale[1], recipe.scale[2]));

    ContentField heightField = TerrainContentField("m_Heightmap.m_Heights", ContentValue::kList, "", line);
    heightField.value.items.reserve(samples.size());
    for (int16_t h : samples)
        heightField.value.items.push_back(TerrainNumber(std::to_string(h), line));
    fields.push_back(std::move(heightField));
    ContentField errors = TerrainContentField("m_Heightmap.m_PrecomputedError", ContentValue::kList, "", line);
    for (float e : map.m_PrecomputedError)
        errors.value.items.push_back(TerrainNumber(TerrainFloatText(e), line));
    fields.push_back(std::move(errors));
    ContentField bounds = TerrainContentField("m_Heightmap.m_MinMaxPatchHeights", ContentValue::kList, "", line);
    for (float b : map.m_MinMaxPatchHeights)
        bounds.value.items.push_back(TerrainNumber(TerrainFloatText(b), line));
    fields.push_back(std::move(bounds));
    fields.push_back(TerrainContentField("m_Heightmap.m_Width", ContentValue::kNumber, std::to_string(recipe.size), line));
    fields.push_back(TerrainContentField("m_Heightmap.m_Height", ContentValue::kNumber, std::to_string(recipe.size), line));
    fields.push_back(TerrainContentField("m_Heightmap.m_Levels", ContentValue::kNumber, std::to_string(map.GetLevels()), line));
    ContentField scale = TerrainContentField("m_Heightmap.m_Scale", ContentValue::kList, "", line);
    for (float s : recipe.scale)
        scale.value.items.push_back(TerrainNumber(TerrainFloatText(s), line));
    fields.push_back(std::move(scale));
    fields.push_back(
        TerrainContentField("m_SplatDatabase.m_AlphamapResolution", ContentValue::kNumber, std::to_string(recipe.alphamap), line));
    fields.push_back(
        TerrainContentField("m_SplatDatabase.m_BaseMapResolution", ContentValue::kNumber, std::to_string(recipe.basemap), line));

    if (recipe.grassPatches > 0)
    {
        // One detail layer where the grass grows, thinned by a noise.
        const int P = recipe.grassPatches, S = recipe.grassSamples;
        fields.push_back(TerrainContentField("m_DetailDatabase.m_PatchCount", ContentValue::kNumber, std::to_string(P), line));
        fields.push_back(TerrainContentField("m_DetailDatabase.m_PatchSamples", ContentValue::kNumber, std::to_string(S), line));
        ContentField patches = TerrainContentField("m_DetailDatabase.m_Patches", ContentValue::kList, "", line);
        const Vector3f size = map.GetSize();
        for (int pz = 0; pz < P; ++pz)
            for (int px = 0; px < P; ++px)
            {
                ContentValue patch = TerrainList(line);
                ContentValue bounds = TerrainList(line);
                // The bounds are a centre and a half size, over the full height of the terrain:
                // with 4 patches across 128 units, patch 1 has its centre at 48 and a half size of
                // 16.
                for (const Vector3f& v : {Vector3f((px + 0.5f) * size.x / P, size.y * 0.5f, (pz + 0.5f) * size.z / P),
                                          Vector3f(0.5f * size.x / P, size.y * 0.5f, 0.5f * size.z / P)})
                {
                    ContentValue vector = TerrainList(line);
                    for (float c : {v.x, v.y, v.z})
                        vector.items.push_back(TerrainNumber(TerrainFloatText(c), line));
                    bounds.items.push_back(vector);
                }
                patch.items.push_back(bounds);
                ContentValue layersValue = TerrainList(line), counts = TerrainList(line);
                bool any = false;
                for (int cy = 0; cy < S; ++cy)
                    for (int cx = 0; cx < S; ++cx)
                    {
                        // The cell's centre as a part of the whole terrain. With 4 patches of 8
                        // cells, cell 0 of patch 1 is at (1 + 0.0625) / 4 = 0.265625, which is
                        // texel 34 of 128. It stays below 1, so the texel index stays inside the
                        // map.
                        const float u = (float(px) + (float(cx) + 0.5f) / float(S)) / float(P);
                        const float v = (float(pz) + (float(cy) + 0.5f) / float(S)) / float(P);
                        float w[4] = {0, 0, 0, 0};
                        TerrainLayerWeights(recipe, heights, int(u * float(recipe.alphamap)), int(v * float(recipe.alphamap)), w);
                        const float thin = TerrainValueNoise(u * 40.0f, v * 40.0f, recipe.seed + 23u);
                        // Grass needs a weight above 0.6. The noise then thins it: up to 0.1875
                        // gives none, 0.8125 and more gives the most, and 0.5 gives half, 4
                        // objects of a most of 8.
                        const int count = w[0] > 0.6f ? int(std::lround(float(recipe.grassMost) * std::clamp(thin * 1.6f - 0.3f, 0.0f, 1.0f))) : 0;
                        counts.items.push_back(TerrainNumber(std::to_string(count), line));
                        any = any || count > 0;
                    }
                // A patch with grass lists the one layer, 0, and a count for each of its cells; a
                // bare patch has both lists empty.
                if (any)
                    layersValue.items.push_back(TerrainNumber("0", line));
                else
                    counts.items.clear();
                patch.items.push_back(layersValue);
                patch.items.push_back(counts);
                patches.value.items.push_back(std::move(patch));
            }
        fields.push_back(std::move(patches));
    }
    if (recipe.trees > 0)
    {
        // Tree instances on the grass, kept off the ramps, their
        // prototypes taken in turn.
        ContentField instances = TerrainContentField("m_DetailDatabase.m_TreeInstances", ContentValue::kList, "", line);
        uint32_t state = recipe.seed * 2654435761u + 1u;
        // A linear congruential generator on wrapping 32-bit numbers. The upper 24 bits make a
        // float from 0 up to but not including 1.
        auto next = [&state]() {
            state = state * 1664525u + 1013904223u;
            return float(state >> 8) / float(1u << 24);
        };
        for (int i = 0; i < recipe.trees; ++i)
        {
            // Four numbers are drawn for each try before any test, and a fifth only for a tree
            // that is placed. Moving, adding or dropping a draw changes all the trees after it.
            // Positions keep 2% away from the borders.
            const float u = 0.02f + 0.96f * next(), v = 0.02f + 0.96f * next();
            const float scale = 2.5f + 2.0f * next(), turn = next() * 6.2831853f;
            float w[4] = {0, 0, 0, 0};
            TerrainLayerWeights(recipe, heights, int(u * float(recipe.alphamap)), int(v * float(recipe.alphamap)), w);
            bool onRamp = false;
            for (const TerrainRecipe::Slope& slope : recipe.slopes)
                onRamp = onRamp || (std::fabs(v * float(recipe.size - 1) - slope.z0) < slope.width * 1.6f &&
                                    u * float(recipe.size - 1) > slope.x0 - 20.0f && u * float(recipe.size - 1) < slope.x1 + 20.0f);
            // Stricter than the grass, which already grows above 0.6, so trees stand where nearly
            // nothing else is mixed in.
            if (w[0] < 0.9f || onRamp)
                continue;
            ContentValue tree = TerrainList(line);
            ContentValue position = TerrainList(line);
            // The height is divided by the terrain's, so all three coordinates are parts of its
            // size. It is interpolated between samples, which puts the tree on the surface at its
            // exact place.
            const float h = map.GetInterpolatedHeight(u, v) / map.GetSize().y;
            for (float c : {u, h, v})
                position.items.push_back(TerrainNumber(TerrainFloatText(c), line));
            tree.items.push_back(position);
            for (float f : {scale, scale * (1.3f + 0.6f * next()), turn})
                tree.items.push_back(TerrainNumber(TerrainFloatText(f), line));
            for (int colour = 0; colour < 2; ++colour)
            {
                ContentValue rgba = TerrainList(line);
                rgba.items.push_back(TerrainNumber(std::to_string(0xFFFFFFFFu), line));
                tree.items.push_back(rgba);
            }
            // The turn goes by the number of the try, not of the placed tree: with 3 prototypes,
            // tries 0, 1 and 3 take prototypes 0, 1 and 0.
            tree.items.push_back(TerrainNumber(std::to_string(i % recipe.treePrototypes), line));
            instances.value.items.push_back(std::move(tree));
        }
        fields.push_back(std::move(instances));
    }
    if (recipe.layers.empty())
        return true;
    // One alpha texture for up to four layers, red to alpha.
    const int a = recipe.alphamap;
    std::vector<uint8_t> rgba(size_t(a) * size_t(a) * 4);
    for (int az = 0; az < a; ++az)
        for (int ax = 0; ax < a; ++ax)
        {
            float w[4];
            TerrainLayerWeights(recipe, heights, ax, az, w);
            // Texture rows follow z: the bottom row first is z = 0.
            uint8_t* p = &rgba[(size_t(az) * size_t(a) + size_t(ax)) * 4];
            for (int k = 0; k < 4; ++k)
                p[k] = uint8_t(std::lround(std::clamp(w[k], 0.0f, 1.0f) * 255.0f));
        }
    ContentObject alpha;
    alpha.className = "Texture2D";
    // A terrain named Hills gets HillsAlpha0. The reference below goes by this name, not by the
    // m_Name field, so the two must stay the same.
    alpha.name = name + "Alpha0";
    alpha.source = source;
    alpha.line = line;
    alpha.fields.push_back(TerrainContentField("m_Name", ContentValue::kString, "SplatAlpha 0", line));
    alpha.fields.push_back(TerrainContentField("m_TextureSettings.m_WrapMode", ContentValue::kNumber, "1", line));
    SetGeneratedTextureFields(alpha, a, a, rgba, line);
    ContentField textures = TerrainContentField("m_SplatDatabase.m_AlphaTextures", ContentValue::kList, "", line);
    ContentValue reference;
    reference.kind = ContentValue::kReference;
    reference.text = alpha.name;
    reference.line = line;
    textures.value.items.push_back(reference);
    fields.push_back(std::move(textures));
    // Moved only now, after the reference has copied the name.
    added.push_back(std::move(alpha));
    return true;
}

} // namespace

// Replaces the `recipe` field of each TerrainData by the fields made from it and adds the textures
// to the same file. Stops at the first failure with `error` set; terrains before it are already
// expanded, so the description is not to be used then.
bool ExpandTerrainRecipes(ContentDescription& description, const std::string& contentFolder, std::string& error)
{
    for (ContentFile& file : description.files)
    {
        // New objects wait here until the loop is over: growing file.objects inside it would
        // invalidate `object` and the loop itself.
        std::vector<ContentObject> added;
        for (ContentObject& object : file.objects)
        {
            if (object.className != "TerrainData")
                continue;
            auto recipeField =
                std::find_if(object.fields.begin(), object.fields.end(), [](const ContentField& f) { return f.path == "recipe"; });
            if (recipeField == object.fields.end())
                continue;
            const int line = recipeField->line;
            const std::string location = object.source + ":" + std::to_string(line);
            const std::string part = recipeField->value.kind == ContentValue::kString ? recipeField->value.text : std::string();
            // A recipe that is not a string arrives here as an empty path. An absolute path is
            // refused because joining it would replace the content folder; ".." is refused
            // anywhere, even inside a file name.
            if (part.empty() || part.find("..") != std::string::npos || std::filesystem::path(part).is_absolute())
            {
                error = location + ": recipe wants a path under the content folder";
                return false;
            }
            const std::filesystem::path path = std::filesystem::path(contentFolder) / part;
            std::ifstream stream(path, std::ios::binary);
            std::stringstream text;
            text << stream.rdbuf();
            // Catches a file that could not be opened. An empty one passes and gives a terrain of
            // the default values.
            if (!stream)
            {
                error = location + ": \"" + path.string() + "\" could not be read";
                return false;
            }
            // `line`, `part` and `location` are copies taken earlier, since the iterator is no
            // longer valid after this.
            object.fields.erase(recipeField);
            std::string inputs, made;
            // Everything `expand` makes its result from has to be listed here, or an entry made
            // from other values could be taken. Name, source and line count because they are
            // written into the made fields and objects. The content folder is left out, so the
            // same content in another place still finds its entries.
            for (const std::string& piece : {text.str(), part, object.name, object.source, std::to_string(line)})
                AppendStepPiece(inputs, piece);
            auto expand = [&](std::string& result)
            {
                std::vector<ContentField> fields;
                std::vector<ContentObject> objects;
                if (!MakeTerrainFields(text.str(), part, object.name, object.source, line, fields, objects, error))
                    return false;
                AppendStepFields(result, fields, objects);
                return true;
            };
            // A fresh result is read back just like a kept one, so both give the same fields. They
            // are appended to those the object already has.
            if (!ReuseOrMakeStep("terrain", inputs, made, expand) || !ReadStepFields(made, object.fields, added))
            {
                // A failed recipe has already set its own message; an empty one means the result
                // could not be read back.
                if (error.empty())
                    error = location + ": the made terrain is damaged";
                return false;
            }
        }
        for (ContentObject& object : added)
            file.objects.push_back(std::move(object));
    }
    return true;
}
