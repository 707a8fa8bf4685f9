/*
 * Walks objects with RemapPPtrTransfer, which hands the ID of each reference it meets to a
 * GenerateIDFunctor together with the meta flags in force there. The functor's answer is written
 * back only when the transfer was created to read references. The second half tests
 * CollectReferencedIDs, which starts at one ID and follows strong references through two callbacks
 * installed with SetReferencedObjectAccess. Those callbacks are global state, so they must be set
 * before collecting and are reset at the end of the test.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Core/Serialize/RemapPPtrTransfer.h"

namespace
{
// Stands in for the object model's reference type.
struct FakeRef
{
    // Zero stands for a null reference.
    int32_t m_InstanceID = 0;
    // Needed because the reference is used as a map key and as a set element.
    bool operator<(const FakeRef& other) const { return m_InstanceID < other.m_InstanceID; }
};
} // namespace

// This stands outside the unnamed namespace because a template may be specialized only in a
// namespace that encloses it. It must also come before the first use of the traits for FakeRef.
template <> struct SerializeTraits<FakeRef> : SerializeTraitsBase<FakeRef>
{
    static const char* GetTypeString() { return "PPtr<Fake>"; }
    template <class TransferFunction> static void Transfer(FakeRef& data, TransferFunction& transfer)
    {
        // The branch not taken is not instantiated, so other kinds of transfer need no
        // TransferInstanceID and see the reference as a structure with one integer field.
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            transfer.TransferInstanceID(data.m_InstanceID);
        else
            transfer.Transfer(data.m_InstanceID, "m_FileID");
    }
};

namespace
{
// A reference one level down, to show that flags given to a structure reach the references inside
// it. The plain number next to it must stay untouched.
struct Holder
{
    FakeRef m_Inside;
    int32_t m_Number = 5;
    DECLARE_SERIALIZE(Holder)
};
template <class TransferFunction> void Holder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Inside);
    TRANSFER(m_Number);
}

// Puts references in the places a walk has to reach: direct members, a list, a nested structure,
// map values, map keys and a set. m_Plain holds integers that look like IDs but must not be
// reported.
struct FakeObject
{
    int32_t m_ID = 0;
    FakeRef m_Strong;
    FakeRef m_Weak;
    std::vector<FakeRef> m_StrongList;
    Holder m_Holder;
    std::map<int32_t, FakeRef> m_ByNumber;
    std::map<FakeRef, int32_t> m_ByRef;
    std::set<FakeRef> m_RefSet;
    std::vector<int32_t> m_Plain;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Strong, "m_Strong", kStrongReferenceMetaFlag);
        TRANSFER(m_Weak);
        transfer.Transfer(m_StrongList, "m_StrongList", kStrongReferenceMetaFlag);
        // Combining two enum values gives an integer, hence the conversion back. The reference
        // inside must then be seen with 0x40 | 0x1 = 0x41.
        transfer.Transfer(m_Holder, "m_Holder", TransferMetaFlags(kStrongReferenceMetaFlag | kMetaFlag0x1));
        TRANSFER(m_ByNumber);
        TRANSFER(m_ByRef);
        TRANSFER(m_RefSet);
        TRANSFER(m_Plain);
    }
};

// Records the calls in order and answers with the ID plus 1000, so a replaced reference is easy to
// tell from an untouched one. Zero gets no special treatment and becomes 1000.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        calls.emplace_back(instanceID, uint32_t(metaFlags));
        return instanceID + 1000;
    }
    std::vector<std::pair<int32_t, uint32_t>> calls;
};

// Each reference has its own ID, so an entry in the recorded calls points to exactly one field.
// The list also holds a null reference.
FakeObject MakeObject()
{
    FakeObject o;
    o.m_Strong.m_InstanceID = 2;
    o.m_Weak.m_InstanceID = 3;
    o.m_StrongList = {FakeRef{4}, FakeRef{0}};
    o.m_Holder.m_Inside.m_InstanceID = 6;
    o.m_ByNumber = {{1, FakeRef{7}}};
    o.m_ByRef = {{FakeRef{8}, 1}};
    o.m_RefSet = {FakeRef{9}};
    o.m_Plain = {1, 2, 3};
    return o;
}
} // namespace

// The calls must come in the order of the fields in FakeObject::Transfer. The null in the list is
// reported too, and the integer keys and values of the maps are not.
TEST(RemapPPtrTransfer, VisitsEveryReferenceWithCombinedMetaFlags)
{
    FakeObject object = MakeObject();
    RecordingFunctor functor;
    // The second argument is the read-references switch. With false the functor is asked but its
    // answers are dropped.
    RemapPPtrTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.TransferRoot(object, "FakeObject");

    const std::vector<std::pair<int32_t, uint32_t>> expected = {
        {2, 0x40}, {3, 0}, {4, 0x40}, {0, 0x40}, {6, 0x41}, {7, 0}, {8, 0}, {9, 0},
    };
    EXPECT_EQ(expected, functor.calls);
    // Without read references nothing changes, whatever the functor answers.
    EXPECT_EQ(2, object.m_Strong.m_InstanceID);
    EXPECT_EQ(0, object.m_StrongList[1].m_InstanceID);
    EXPECT_EQ(1u, object.m_ByRef.count(FakeRef{8}));
    // The flags are back to zero after the walk, so a strong flag from one field cannot leak into
    // the next or into a later object.
    EXPECT_EQ(0, int32_t(transfer.GetMetaFlags()));
}

TEST(RemapPPtrTransfer, ReadReferencesReplacesEveryReference)
{
    FakeObject object = MakeObject();
    RecordingFunctor functor;
    RemapPPtrTransfer transfer(kNoTransferInstructionFlags, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.TransferRoot(object, "FakeObject");
    EXPECT_EQ(1002, object.m_Strong.m_InstanceID);
    EXPECT_EQ(1003, object.m_Weak.m_InstanceID);
    // Null references also go through the functor: 0 + 1000.
    EXPECT_EQ(1000, object.m_StrongList[1].m_InstanceID);
    EXPECT_EQ(1006, object.m_Holder.m_Inside.m_InstanceID);
    EXPECT_EQ(5, object.m_Holder.m_Number);
    EXPECT_EQ(1007, object.m_ByNumber[1].m_InstanceID);
    // Map keys and set elements are const in place, so looking up the new ID shows that the
    // container itself now holds the changed reference.
    EXPECT_EQ(1u, object.m_ByRef.count(FakeRef{1008}));
    EXPECT_EQ(1u, object.m_RefSet.count(FakeRef{1009}));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), object.m_Plain);
}

namespace
{
// A small object table for the collector: ID -> object.
std::map<int32_t, FakeObject>& FakeTable()
{
    static std::map<int32_t, FakeObject> table;
    return table;
}
int s_Walks = 0;

// Passes a FakeObject off as an Object without ever using it as one. WalkFake casts it back, so
// the two functions must be installed together. An unknown ID gives null.
Object* FindFake(int32_t instanceID)
{
    auto found = FakeTable().find(instanceID);
    return found != FakeTable().end() ? reinterpret_cast<Object*>(&found->second) : nullptr;
}

void WalkFake(Object& object, RemapPPtrTransfer& transfer)
{
    ++s_Walks;
    reinterpret_cast<FakeObject&>(object).Transfer(transfer);
}
} // namespace

// Starting from 1, the walk visits 1, 2 and 4. The reference from 2 back to 1 must not start a
// second visit, or the cycle would not end, so three walks are expected.
TEST(RemapPPtrTransfer, CollectorFollowsStrongReferencesOnce)
{
    FakeTable().clear();
    s_Walks = 0;
    // 1 <-> 2 strongly; 1 -> 3 weakly; 2 -> 4 strongly through a list that
    // also holds a null and a missing object; 4 -> 5 only through a map entry
    // without the strong flag.
    FakeTable()[1].m_Strong.m_InstanceID = 2;
    FakeTable()[1].m_Weak.m_InstanceID = 3;
    FakeTable()[2].m_Strong.m_InstanceID = 1;
    FakeTable()[2].m_StrongList = {FakeRef{4}, FakeRef{0}, FakeRef{999}};
    // Objects 3 and 5 do exist. They are missing from the result because no strong reference leads
    // to them, and not because the lookup failed.
    FakeTable()[3];
    FakeTable()[4].m_ByNumber = {{0, FakeRef{5}}};
    FakeTable()[5];

    ReferencedObjectAccess access;
    access.findOrLoadObject = &FindFake;
    access.remapObjectReferences = &WalkFake;
    SetReferencedObjectAccess(access);

    InstanceIDSet ids;
    CollectReferencedIDs(1, ids);
    EXPECT_EQ((InstanceIDSet{1, 2, 4}), ids);
    EXPECT_EQ(3, s_Walks);

    // A null reference reaches the functor and comes back unchanged.
    IDCollectorFunctor collector(ids);
    EXPECT_EQ(0, collector.GenerateID(0, kStrongReferenceMetaFlag));
    EXPECT_EQ(999, collector.GenerateID(999, kStrongReferenceMetaFlag));
    EXPECT_EQ(3, collector.GenerateID(3, kNoTransferMetaFlags));
    EXPECT_EQ((InstanceIDSet{1, 2, 4}), ids);

    // Takes the callbacks away again, so that later tests do not reach into this table.
    SetReferencedObjectAccess(ReferencedObjectAccess());
    FakeTable().clear();
}
