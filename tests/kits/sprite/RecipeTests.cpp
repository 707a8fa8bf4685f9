/*
 * Runs the recipe parsers on the demonstration files and on short faulty texts. The good path goes
 * in order: the collection recipe is parsed and checked for its stored form, then the font, and
 * last the animation, whose clips are resolved against the collection already parsed. The faulty
 * texts show that a parser returns false and puts the recipe's name and line number in the error
 * string.
 */
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "kits/sprite/vexoRecipes.h"
#include "kits/sprite/vexoStoredForm.h"
#include "tests/kits/sprite/SpriteKitTestSupport.h"

namespace RecipeTestsFile
{
using namespace SpriteKitTestSupport;

// Reads a whole recipe from the content folder, in binary mode so that line endings reach the
// parser unchanged. A file that cannot be opened gives an empty string without a failure here, so
// it shows up only in the assertion on the parse.
std::string ContentText(const char* file)
{
    // Appended piece by piece: g++ 12 warns falsely on chained concatenation.
    std::string path = VELKO_CONTENT_FOLDER;
    path.append("/kits/sprite/").append(file);
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST(SpriteKitRecipes, TheDemonstrationRecipesMakeTheirCollectionAndFont)
{
    vexoSpriteCollectionData collection;
    std::string error;
    ASSERT_TRUE(ParseCollectionRecipe(ContentText("demo.collection"), "demo.collection", collection, error)) << error;
    EXPECT_EQ(collection.spriteCollectionName, "vexo_demo");
    ASSERT_EQ(collection.spriteDefinitions.size(), 7u);
    EXPECT_EQ(collection.GetSpriteIdByName("grass"), 5);
    // hop0: anchored at its bottom centre, one unit per 16 pixels.
    ExpectVec(collection.spriteDefinitions[0].positions[0], Vector3(-0.5f, 0, 0));
    // Corners 0 and 3 lie diagonally opposite, so the two checks together fix a quad one unit wide
    // and one high, 16 by 16 pixels at this scale.
    ExpectVec(collection.spriteDefinitions[0].positions[3], Vector3(0.5f, 1, 0));
    // Parsing the same text into a fresh object shows that nothing in the result depends on the
    // run: the build key stays 0, and names, positions and texture coordinates are compared for
    // exact equality, without a tolerance.
    vexoSpriteCollectionData again;
    ASSERT_TRUE(ParseCollectionRecipe(ContentText("demo.collection"), "demo.collection", again, error)) << error;
    EXPECT_EQ(again.buildKey, 0) << "the same recipe always makes the same stored fields";
    for (size_t i = 0; i < again.spriteDefinitions.size(); ++i)
    {
        EXPECT_EQ(again.spriteDefinitions[i].name, collection.spriteDefinitions[i].name);
        EXPECT_EQ(again.spriteDefinitions[i].positions, collection.spriteDefinitions[i].positions);
        EXPECT_EQ(again.spriteDefinitions[i].uvs, collection.spriteDefinitions[i].uvs);
    }
    EXPECT_TRUE(CheckStoredCollection(collection, "demo.collection", error)) << error;

    vexoFontData font;
    ASSERT_TRUE(ParseFontRecipe(ContentText("demo.font"), "demo.font", font, error)) << error;
    EXPECT_FLOAT_EQ(font.chars['E'].advance, 0.25f);
    EXPECT_FLOAT_EQ(font.chars['E'].uv0.x, 0.2f);
    EXPECT_FLOAT_EQ(font.chars[' '].advance, 0.25f) << "the space has its empty cell";

    // The animation names its collection's recipe, then its clips by sprite name.
    const std::string animation = ContentText("demo.animation");
    std::string collectionPath;
    // An animation recipe is read in two passes. This one only extracts the path of the
    // collection; the caller loads that collection and hands it to the second pass, which needs it
    // to turn sprite names into ids.
    ASSERT_TRUE(AnimationRecipeCollection(animation, "demo.animation", collectionPath, error)) << error;
    EXPECT_EQ(collectionPath, "kits/sprite/demo.collection");
    vexoSpriteAnimation library;
    ASSERT_TRUE(ParseAnimationRecipe(animation, "demo.animation", collection, library, error)) << error;
    vexoSpriteAnimationClip* hop = library.GetClipByName("hop");
    ASSERT_NE(hop, nullptr);
    EXPECT_FLOAT_EQ(hop->fps, 8.0f);
    ASSERT_EQ(hop->FrameCount(), 4);
    EXPECT_EQ(hop->GetFrame(3)->spriteId, 3);
    // Frames point at the collection they were parsed against and hold no copy, so the collection
    // has to outlive the library.
    EXPECT_EQ(hop->GetFrame(3)->spriteCollection, &collection);
    EXPECT_FLOAT_EQ(font.lineHeight, 6.0f / 16.0f);
}

TEST(SpriteKitRecipes, FaultsNameTheLine)
{
    vexoSpriteCollectionData collection;
    std::string error;
    // The sprite is 64 pixels wide in a texture of 32, and it stands on the second line, hence
    // ":2:" in the message. Lines are counted from 1.
    EXPECT_FALSE(ParseCollectionRecipe("texture 32 32\nsprite a 0 0 64 8 0 0\n", "r.collection", collection, error));
    EXPECT_EQ(error, "r.collection:2: sprite 'a' is not inside the texture (give its size first)");
    EXPECT_FALSE(ParseCollectionRecipe("texture 32 32\nspin a\n", "r.collection", collection, error));
    // rfind with position 0 tests for a prefix: name and line are fixed, the rest of the wording
    // is free to change.
    EXPECT_EQ(error.rfind("r.collection:2:", 0), 0u);
    vexoFontData font;
    EXPECT_FALSE(ParseFontRecipe("texture 8 8\ncells 4 8 3 5 1\nchars \"ABC\"\n", "f.font", font, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos);
    vexoSpriteAnimation library;
    // The fault is found while the clip is parsed, because names are looked up in the collection
    // at that point and not when the clip is played.
    EXPECT_FALSE(ParseAnimationRecipe("clip run 8 loop walk\n", "a.animation", collection, library, error));
    EXPECT_EQ(error, "a.animation:1: the collection has no sprite 'walk'");
    EXPECT_FALSE(ParseAnimationRecipe("clip run 8 sideways a\n", "a.animation", collection, library, error));
    EXPECT_EQ(error, "a.animation:1: 'sideways' is no wrap mode (loop, once, pingpong, single)");
    std::string path;
    // A text that opens with a clip and names no collection is refused by the first pass.
    EXPECT_FALSE(AnimationRecipeCollection("clip run 8 loop a\n", "a.animation", path, error));
}
} // namespace RecipeTestsFile
