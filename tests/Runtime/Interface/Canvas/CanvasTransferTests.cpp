/*
 * Checks the stored form of a Canvas and a CanvasGroup in two ways. OwnFields runs an object's own
 * transfer into a type tree and lists the fields that follow m_Enabled, so a field that is moved,
 * renamed or given other flags fails the comparison. CheckedCopy takes bytes written before, reads
 * them through a tree made from the source and hands back a new object, which the caller must
 * delete. The group's bytes are also altered between writing and reading, to show that an
 * out-of-range alpha survives the read and is clamped later.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "tests/Runtime/Interface/Canvas/CanvasTestSupport.h"

namespace CanvasTransferTestsFile
{
using namespace UI;

// The fields after the Behaviour's, with their type-tree meta flags.
std::vector<std::pair<std::string, uint32_t>> OwnFields(Object& object)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    object.VirtualRedirectTransfer(generate);
    std::vector<std::pair<std::string, uint32_t>> fields;
    bool past = false;
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
    {
        // Tested before the flag is updated below, so m_Enabled itself is left out and the list
        // starts with the field after it. The mask keeps the bits 0x4000, 0x800 and 1; a field
        // with other bits set still compares equal.
        if (past)
            fields.emplace_back(field.Name(), field.GetNode().m_MetaFlag & 0x4801u);
        past = past || std::strcmp(field.Name(), "m_Enabled") == 0;
    }
    return fields;
}

// Written, then read through the checked read of its own type tree into a
// fresh object of its class.
template <class T> T* CheckedCopy(T& source, const dynamic_array<uint8_t>& bytes)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    T* copy = static_cast<T*>(Object::Produce(source.GetClassID()));
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, copy->GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(copy)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    // A non-fatal check, because a fatal gtest assertion returns without a value and cannot stand
    // in a function that returns the copy.
    EXPECT_FALSE(read.HasReadError());
    return copy;
}

TEST(CanvasTransfer, ACanvasAndAGroupStoreTheirFieldsInOrderAndReadBack)
{
    CanvasScene scene;
    Canvas& canvas = scene.MakeCanvas("canvas", nullptr, kCanvasScreenSpaceCamera);
    canvas.SetPlaneDistance(42.0f);
    canvas.SetSortingOrder(-3);
    canvas.SetPixelPerfect(true);
    EXPECT_EQ(OwnFields(canvas), (std::vector<std::pair<std::string, uint32_t>>{{"m_RenderMode", 0},
                                                                             {"m_Camera", 0x800},
                                                                             {"m_PlaneDistance", 0},
                                                                             {"m_PixelPerfect", 0},
                                                                             {"m_ReceivesEvents", 0},
                                                                             {"m_OverrideSorting", 0},
                                                                             {"m_OverridePixelPerfect", 0x4000},
                                                                             {"m_SortingLayerID", 1},
                                                                             {"m_SortingOrder", 1}}));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(canvas), bytes, 0));
    Canvas* copy = CheckedCopy(canvas, bytes);
    EXPECT_EQ(copy->GetRenderMode(), kCanvasScreenSpaceCamera);
    EXPECT_EQ(copy->GetPlaneDistance(), 42.0f);
    EXPECT_EQ(copy->GetSortingOrder(), -3);
    DeleteObjectUnderLock(copy);

    // A group on no game object, so that its copy's consistency check looks
    // at its own fields only.
    CanvasGroup& group = *static_cast<CanvasGroup*>(Object::Produce(ClassID::CanvasGroup));
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(OwnFields(group), (std::vector<std::pair<std::string, uint32_t>>{
                                    {"m_Alpha", 0x800}, {"m_Interactable", 0x800}, {"m_BlocksRaycasts", 0x800}, {"m_IgnoreParentGroups", 0x4800}}));
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(group), bytes, 0));
    // A stored alpha of 1.7: the one float 1 of the stream.
    const float one = 1.0f, stored = 1.7f;
    // Stored floats are looked for at four-byte steps, and the bound is written as at + 4 so that
    // a short buffer cannot wrap the unsigned size. A true bool does not match, since its bytes
    // are not those of 1.0f. Exactly one match is required below; with two, the patch would have
    // changed some other field as well.
    int found = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
        if (std::memcmp(bytes.data() + at, &one, 4) == 0)
        {
            std::memcpy(bytes.data() + at, &stored, 4);
            ++found;
        }
    ASSERT_EQ(found, 1);
    CanvasGroup* read = CheckedCopy(group, bytes);
    // The read keeps 1.7 as it was stored; it becomes 1.0 only after CheckConsistency, so the
    // order of these steps matters.
    EXPECT_FLOAT_EQ(read->GetAlpha(), 1.7f);
    EXPECT_FALSE(read->GetBlocksRaycasts());
    EXPECT_TRUE(read->GetInteractable());
    read->CheckConsistency();
    EXPECT_FLOAT_EQ(read->GetAlpha(), 1.0f);
    DeleteObjectUnderLock(read);
    DeleteObjectUnderLock(&group);
}
} // namespace CanvasTransferTestsFile
