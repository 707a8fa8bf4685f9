#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tools/content/ContentFields.h"
#include "tools/content/ContentTextures.h"

namespace
{
const uint8_t* PixelAt(const TextureRecipeImage& image, int x, int y)
{
    return image.rgba.data() + (size_t(y) * image.width + x) * 4;
}

TEST(TextureRecipe, DrawsItsStepsInOrder)
{
    TextureRecipeImage image;
    std::string error;
    ASSERT_TRUE(
        RunTextureRecipe("# a comment\nsize 8 4\nfill #ff0000\nrect 4 0 4 4 #0000ff80   # half-transparent blue\n", "t", image, error))
        << error;
    ASSERT_EQ(8, image.width);
    ASSERT_EQ(4, image.height);
    EXPECT_EQ(255, PixelAt(image, 0, 0)[0]);
    EXPECT_EQ(255, PixelAt(image, 0, 0)[3]);
    EXPECT_NEAR(127, PixelAt(image, 5, 3)[0], 1);
    EXPECT_NEAR(128, PixelAt(image, 5, 3)[2], 1);

    ASSERT_TRUE(RunTextureRecipe("size 16 16\nfill #00000000\ncircle 8 8 4 #ffffff\n", "t", image, error));
    EXPECT_EQ(255, PixelAt(image, 8, 8)[3]);
    EXPECT_EQ(0, PixelAt(image, 0, 0)[3]);
}

// A pose moves the parts a later layer draws: shapes by the first anchor,
// the far end of a line by the second; an anchor never set moves nothing.
TEST(TextureRecipe, AnchorsMoveLaterShapes)
{
    TextureRecipeImage image;
    std::string error;
    ASSERT_TRUE(RunTextureRecipe("size 16 16\nfill #00000000\nanchor head 8 0\n"
                                 "at head\ncircle 2 2 1 #ff0000\n"
                                 "at none head\nline 2 12 2 12 1 #00ff00\n"
                                 "at missing\ncircle 2 8 1 #0000ff\n",
                                 "t", image, error))
        << error;
    EXPECT_EQ(255, PixelAt(image, 10, 2)[0]);
    EXPECT_EQ(0, PixelAt(image, 2, 2)[3]);
    EXPECT_EQ(255, PixelAt(image, 6, 12)[1]) << "the line runs from (2, 12) to (10, 12)";
    EXPECT_EQ(255, PixelAt(image, 2, 8)[2]);
}

TEST(TextureRecipe, FaultsNameTheLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"fill #ffffff\n", "r:1: the recipe must start with size"},
        {"size 4 4\nfill #fffff\n", "r:2: cannot read \"fill #fffff\""},
        {"size 4 4\n\nwobble 1 2\n", "r:3: cannot read \"wobble 1 2\""},
        {"size 0 4\n", "r:1: size wants a width and height of 1 to 1024"},
        {"# nothing\n", "r:1: the recipe has no size"},
        {"size 4 4\nanchor head 1\n", "r:2: anchor wants a name and two offsets"},
        {"size 4 4\nanchor head 1 x\n", "r:2: anchor wants a name and two offsets"},
        {"size 4 4\nat\n", "r:2: at wants one or two anchor names"},
    };
    for (const Case& c : cases)
    {
        TextureRecipeImage image;
        std::string error;
        EXPECT_FALSE(RunTextureRecipe(c.text, "r", image, error)) << c.text;
        EXPECT_EQ(c.error, error);
    }
}

// Every recipe the game ships runs, and its texture reads back whole through
// the engine's own stored form.
TEST(TextureRecipe, ShippedRecipesBecomeTexturesWithMipChains)
{
    ContentDescription description;
    ContentFile file;
    file.path = "sharedassets0.assets";
    auto add = [&](const std::string& source, const std::string& recipeText)
    {
        ContentObject object;
        object.className = "Texture2D";
        object.source = source;
        ContentField recipe;
        recipe.path = "recipe";
        recipe.value.kind = ContentValue::kString;
        recipe.value.text = recipeText;
        object.fields.push_back(recipe);
        file.objects.push_back(object);
    };
    const std::filesystem::path textures = std::filesystem::path(VELKO_CONTENT_FOLDER) / "textures";
    for (const auto& entry : std::filesystem::directory_iterator(textures))
        if (entry.path().extension() == ".texture")
            add(entry.path().filename().string(), "textures/" + entry.path().filename().string());
    // The deer's frames: every pose under the grown look, every look over
    // the standing pose.
    for (const auto& entry : std::filesystem::directory_iterator(textures / "deer"))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pose_", 0) == 0)
            add(name, "textures/deer/" + name + " textures/deer/look_adult.texture");
        else if (name.rfind("look_", 0) == 0)
            add(name, "textures/deer/pose_stand.texture textures/deer/" + name);
    }
    ASSERT_GE(file.objects.size(), 8u);
    description.files.push_back(file);
    std::string error;
    ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
    for (const ContentObject& object : description.files[0].objects)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        Object::AllocateInstanceID(texture);
        texture->Reset();
        const bool applied = ApplyContentFields(
            *texture, object.fields, object.source, [](const std::string&, ContentReference&) { return false; }, error);
        EXPECT_TRUE(applied) << error;
        ASSERT_NE(nullptr, texture->GetSharedData()) << object.source;
        EXPECT_EQ(kTexFormatRGBA32, texture->GetTextureFormat());
        EXPECT_TRUE(texture->HasMipMap());
        EXPECT_EQ(CalculateImageSizeWithMips(texture->GetWidth(), texture->GetHeight(), kTexFormatRGBA32),
                  texture->GetSharedData()->GetCompleteImageSize());
        if (const char* folder = std::getenv("VELKO_TEXTURE_PREVIEWS"))
        {
            ImageReference top(texture->GetWidth(), texture->GetHeight(), texture->GetWidth() * 4, kTexFormatRGBA32,
                               texture->GetSharedData()->GetData());
            std::vector<uint8_t> png;
            EncodeImageToPNG(top, png);
            FILE* out = std::fopen((std::string(folder) + "/" + object.source + ".png").c_str(), "wb");
            if (out != nullptr)
            {
                std::fwrite(png.data(), 1, png.size(), out);
                std::fclose(out);
            }
        }
        DestroyObjectWithChecks(texture, true);
    }
}

// One Texture2D object of "x.content" line 3 drawn from the recipe text.
ContentDescription OneRecipeTexture(const std::string& recipeText)
{
    ContentObject object;
    object.className = "Texture2D";
    object.source = "x.content";
    object.line = 3;
    ContentField recipe;
    recipe.path = "recipe";
    recipe.line = 3;
    recipe.value.kind = ContentValue::kString;
    recipe.value.text = recipeText;
    object.fields.push_back(recipe);
    ContentDescription description;
    description.files.emplace_back();
    description.files[0].objects.push_back(object);
    return description;
}

TEST(TextureRecipe, RecipePathsStayInsideTheContentFolder)
{
    ContentDescription description = OneRecipeTexture("textures/sky.texture ../secrets.texture");
    std::string error;
    EXPECT_FALSE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error));
    EXPECT_EQ("x.content:3: recipe wants a path under the content folder", error);
}

// A picture only ever seen magnified says "m_MipMap = false": level 0 alone.
TEST(TextureRecipe, ATextureWithoutMipMapKeepsLevelZeroAlone)
{
    ContentDescription description = OneRecipeTexture("textures/sky.texture");
    ContentField mipMap;
    mipMap.path = "m_MipMap";
    mipMap.value.kind = ContentValue::kBool;
    mipMap.value.boolean = false;
    description.files[0].objects[0].fields.push_back(mipMap);
    std::string error;
    ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
    const std::vector<ContentField>& fields = description.files[0].objects[0].fields;
    EXPECT_EQ(1, std::count_if(fields.begin(), fields.end(), [](const ContentField& f) { return f.path == "m_MipMap"; }));

    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    Object::AllocateInstanceID(texture);
    texture->Reset();
    ASSERT_TRUE(ApplyContentFields(
        *texture, fields, "x.content", [](const std::string&, ContentReference&) { return false; }, error))
        << error;
    ASSERT_NE(nullptr, texture->GetSharedData());
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(CalculateImageSize(texture->GetWidth(), texture->GetHeight(), kTexFormatRGBA32), texture->GetSharedData()->GetCompleteImageSize());
    DestroyObjectWithChecks(texture, true);
}

// A 1x1 picture's four bytes given as numbers in every form: plain decimal,
// octal and hexadecimal all fill the byte, and one that does not fit a byte
// is refused by its line.
TEST(TextureRecipe, PixelBytesAcceptEveryNumberFormAndRefuseWhatDoesNotFitAsATable)
{
    const struct
    {
        const char* bytes[4];
        uint8_t expected[4];
        const char* error;
    } cases[] = {
        {{"0", "7", "255", "10"}, {0, 7, 255, 10}, ""},
        {{"010", "0x1F", "00", "99"}, {8, 31, 0, 99}, ""},
        {{"1", "256", "0", "0"}, {}, "x.content:5: image data: '256' does not fit a field of type UInt8"},
        {{"-1", "0", "0", "0"}, {}, "x.content:5: image data: '-1' does not fit a field of type UInt8"},
        {{"0", "0", "1.5", "0"}, {}, "x.content:5: image data: '1.5' does not fit a field of type UInt8"},
        {{"0", "0", "0", "1000"}, {}, "x.content:5: image data: '1000' does not fit a field of type UInt8"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(std::string(row.bytes[0]) + " " + row.bytes[1] + " " + row.bytes[2] + " " + row.bytes[3]);
        std::vector<ContentField> fields;
        auto number = [&fields](const char* path, const char* text)
        {
            ContentField field;
            field.path = path;
            field.line = 5;
            field.value.kind = ContentValue::kNumber;
            field.value.text = text;
            field.value.line = 5;
            fields.push_back(field);
        };
        number("m_Width", "1");
        number("m_Height", "1");
        number("m_CompleteImageSize", "4");
        number("m_TextureFormat", std::to_string(int(kTexFormatRGBA32)).c_str());
        number("m_ImageCount", "1");
        number("m_TextureDimension", "2");
        ContentField data;
        data.path = "image data";
        data.line = 5;
        data.value.kind = ContentValue::kList;
        data.value.line = 5;
        for (const char* byte : row.bytes)
        {
            ContentValue item;
            item.kind = ContentValue::kNumber;
            item.text = byte;
            item.line = 5;
            data.value.items.push_back(item);
        }
        fields.push_back(data);

        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        Object::AllocateInstanceID(texture);
        texture->Reset();
        std::string error;
        const bool applied = ApplyContentFields(
            *texture, fields, "x.content", [](const std::string&, ContentReference&) { return false; }, error);
        EXPECT_EQ(row.error, error);
        EXPECT_EQ(*row.error == '\0', applied);
        if (applied)
        {
            ASSERT_NE(nullptr, texture->GetSharedData());
            ASSERT_EQ(4u, texture->GetSharedData()->GetCompleteImageSize());
            const uint8_t* pixels = texture->GetSharedData()->GetData();
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(row.expected[k], pixels[k]) << k;
        }
        DestroyObjectWithChecks(texture, true);
    }
}
} // namespace

namespace
{
// Rows from the top down to where column `x` is drawn (alpha at least half,
// three texels running, so a speck in the sky does not count), the
// picture's height when it never is.
int ClearRowsAbove(const TextureRecipeImage& image, int x)
{
    for (int y = 0; y + 2 < image.height; ++y)
        if (PixelAt(image, x, y)[3] >= 128 && PixelAt(image, x, y + 1)[3] >= 128 && PixelAt(image, x, y + 2)[3] >= 128)
            return y;
    return image.height;
}

// Runs the recipe at `picture` under the content's textures folder.
::testing::AssertionResult RunContentRecipe(const std::string& picture, TextureRecipeImage& image)
{
    const std::filesystem::path path = std::filesystem::path(VELKO_CONTENT_FOLDER) / "textures" / picture;
    std::ifstream in(path);
    if (!in)
        return ::testing::AssertionFailure() << "cannot read " << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!RunTextureRecipe(text, path.string(), image, error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}
} // namespace

// Blocks stand their backdrops side by side, 37 apart, each one picture
// wide: a picture whose right edge does not run on into its left edge shows
// a cliff in the hills at every block's end.
TEST(TextureRecipe, EveryBiomesBackdropRunsOnFromItsRightEdgeIntoItsLeft)
{
    for (const char* biome : {"orchard", "cliff", "swamp", "cave", "snow", "desert", "jungle"})
    {
        SCOPED_TRACE(biome);
        TextureRecipeImage image;
        ASSERT_TRUE(RunContentRecipe("biomes/" + std::string(biome) + "_backdrop.texture", image));
        // Across the seam the skyline moves no more than a texel or two.
        EXPECT_LE(std::abs(ClearRowsAbove(image, 0) - ClearRowsAbove(image, image.width - 1)), 2);
        // And so do the colours, row by row, within the noise.
        int differing = 0;
        for (int y = 0; y < image.height; ++y)
        {
            const uint8_t* left = PixelAt(image, 0, y);
            const uint8_t* right = PixelAt(image, image.width - 1, y);
            int difference = 0;
            for (int channel = 0; channel < 4; ++channel)
                difference = std::max(difference, std::abs(int(left[channel]) - int(right[channel])));
            differing += difference > 48 ? 1 : 0;
        }
        EXPECT_LE(differing, 4) << "rows whose colour jumps at the seam";
    }
}

// The far mountains stand before the sky as ridges without an overhang: a
// texel left clear below a column's skyline is a hole the sky shows
// through (ridges drawn as fans of strokes opened slits near their foot,
// three small marks at the same place of every play frame).
TEST(TextureRecipe, TheFarMountainsAreSolidBelowTheirSkyline)
{
    for (const char* picture : {"bg_far0", "bg_far1", "bg_far2"})
    {
        SCOPED_TRACE(picture);
        TextureRecipeImage image;
        ASSERT_TRUE(RunContentRecipe(std::string(picture) + ".texture", image));
        int holes = 0;
        std::string first;
        for (int x = 0; x < image.width; ++x)
            for (int y = ClearRowsAbove(image, x); y < image.height; ++y)
                if (PixelAt(image, x, y)[3] < 128 && holes++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        EXPECT_EQ(0, holes) << "clear texels under the skyline, the first at " << first;
    }
}

// The earth under the ground tiles down its 24 units four times: a picture
// whose bottom row is darker than its top showed a step across the earth
// every six units wherever the camera looks down into it (beside a basin,
// after a fall). Only a speck cut at the edge may differ.
TEST(TextureRecipe, EveryBiomesEarthRunsOnFromItsBottomRowIntoItsTop)
{
    for (const char* biome : {"orchard", "cliff", "swamp", "cave", "snow", "desert", "jungle"})
    {
        SCOPED_TRACE(biome);
        TextureRecipeImage image;
        ASSERT_TRUE(RunContentRecipe("biomes/" + std::string(biome) + "_earth.texture", image));
        double top = 0.0, bottom = 0.0;
        for (int x = 0; x < image.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                top += PixelAt(image, x, 0)[channel];
                bottom += PixelAt(image, x, image.height - 1)[channel];
            }
        EXPECT_NEAR(top / (3.0 * image.width), bottom / (3.0 * image.width), 6.0) << "mean brightness of the top and bottom rows";
    }
}

// The weather's rain, snow and wind are blended pictures seen many times
// larger than their texels: a clear texel must carry the colour drawn
// beside it, or filtering blends black in and rims every streak and flake
// with grey (the wind's gusts showed as grey-edged bars).
TEST(TextureRecipe, TheWeathersPicturesAreClearInTheirOwnColour)
{
    for (const char* picture : {"raindrop", "snowflake", "wind_streak"})
    {
        SCOPED_TRACE(picture);
        TextureRecipeImage image;
        ASSERT_TRUE(RunContentRecipe(std::string(picture) + ".texture", image));
        const uint8_t* drawn = image.rgba.data();
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            if (image.rgba[i + 3] > drawn[3])
                drawn = image.rgba.data() + i;
        int dark = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            for (int channel = 0; channel < 3; ++channel)
                dark += image.rgba[i + 3] == 0 && std::abs(int(image.rgba[i + channel]) - int(drawn[channel])) > 64 ? 1 : 0;
        EXPECT_EQ(dark, 0) << "clear texels of another colour than the picture's";
    }
}
