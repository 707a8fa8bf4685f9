/*
 * Translates a script class into a flat list of commands and runs that list over an instance to
 * read, write, describe or remap its fields. TransferScriptInstance fetches the list from the
 * class's cache or builds a temporary one, and the executor calls each command's function with a
 * frame that holds target, cursor and transfer. The commands of a nested object directly follow
 * their owner, which takes them off the shared cursor, so builders and execute functions must
 * agree on order and count. Array commands load the field into a holder, let an element function
 * work on it and store it back. Leaf values are read into locals and reach script memory once the
 * read has proved intact.
 */
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/PersistentManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptValueTypes.h"
#include "Runtime/Simulation/Scripting/Serialization/SerializationCommands.h"

// One family of builders and execute functions per transfer kind, all from
// the templates below; the kind is the transfer class.

// The element of reference arrays: what a wrapper stands for.
struct ScriptObjectReference
{
    // Zero stands for no object.
    int32_t instanceID = 0;
};

// Lets a vector of references go through TransferSTLStyleArray like other element types. The type
// string names no class; type trees use MakePPtrTypeName instead, which does.
template <> struct SerializeTraits<ScriptObjectReference> : SerializeTraitsBase<ScriptObjectReference>
{
    static const char* GetTypeString() { return "PPtr<$>"; }
    template <class TransferFunction> static void Transfer(ScriptObjectReference& data, TransferFunction& transfer);
};

// References are read whatever class their stored type name carries.
template <> struct SafeBinaryReadAcceptsAnyType<ScriptObjectReference> : std::true_type
{
};

namespace
{
// Scratch storage in temporary memory. Such vectors are locals of one function and must not be
// kept beyond it.
template <class T> using TempVector = std::vector<T, stl_allocator<T, kMemTempAlloc>>;

// Has no general definition, so that a transfer class without its own key fails to compile instead
// of sharing another kind's list.
template <class TF> struct TransferKind;
template <> struct TransferKind<StreamedBinaryRead<false>>
{
    static constexpr SerializationCommandKey kKey{kSerializeStreamedRead, 0};
};
template <> struct TransferKind<StreamedBinaryRead<true>>
{
    static constexpr SerializationCommandKey kKey{kSerializeSwappedRead, 0};
};
template <> struct TransferKind<StreamedBinaryWrite>
{
    static constexpr SerializationCommandKey kKey{kSerializeWrite, 0};
};
template <> struct TransferKind<SafeBinaryRead>
{
    static constexpr SerializationCommandKey kKey{kSerializeSafeRead, 0};
};
template <> struct TransferKind<GenerateTypeTreeTransfer>
{
    static constexpr SerializationCommandKey kKey{kSerializeTypeTree, 0};
};
template <> struct TransferKind<RemapPPtrTransfer>
{
    // The 1 sets referencesOnly. With it the builders drop fields that hold no references, so a
    // remap list can be shorter than the lists of the other kinds.
    static constexpr SerializationCommandKey kKey{kSerializeRemap, 1};
};

// Kinds that read values from a stream (streamed and safe reads).
template <class TF> constexpr bool IsStreamReading()
{
    // The remap is ruled out by name, whatever its IsReading answers: it walks live objects and
    // has no stream that could run short.
    return TF::IsReading() && !TF::IsRemapPPtrTransfer();
}

// A read that found the data short or inconsistent leaves the fields as they are.
template <class TF> bool IsReadIntact(TF& transfer)
{
    // HasReadError is named only inside this branch, so the other transfer classes need not offer
    // it.
    if constexpr (IsStreamReading<TF>())
        return !transfer.HasReadError();
    else
        return true;
}

// The cast is unchecked. It holds because a list is built and run with the same transfer class;
// running it with another one would treat the transfer as the wrong type.
template <class TF> TF& TransferOf(const SerializationExecutionFrame& frame)
{
    return *static_cast<TF*>(frame.transfer);
}

// Field offsets count the 16-byte object header; inline struct data has none.
void* FieldAddress(const SerializationTarget& target, int32_t offset)
{
    // Null passes through, so that commands can tell a missing instance, as in type-tree
    // generation, from a real address.
    if (target.pointer == nullptr)
        return nullptr;
    char* base = static_cast<char*>(target.pointer);
    // With the 16-byte header, a field at offset 24 is found at base + 24 in an object and at base
    // + 8 in inline struct data.
    return target.isObject ? base + offset : base + offset - Trellis::kObjectHeaderSize;
}

// Runs the constructor, so data read afterwards lands on top of the class's own defaults, and
// fields that the data lacks keep them. ScriptingObjectNew alone skips this step.
ScriptingObjectPtr NewConstructedObject(ScriptingClassPtr klass)
{
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    RunDefaultConstructorLogException(object);
    return object;
}

// The UTF-8 text of a script string (none for null).
void ScriptStringToCoreString(ScriptingStringPtr string, std::string& text)
{
    // Null and empty strings give the same text, so written data does not tell them apart.
    if (string == nullptr)
        text.clear();
    else
        text = ScriptingStringToUTF8(string);
}

// The object a class-typed field of the target holds; a null field gets a
// new one (constructor run), stored into the field only when asked. A target
// without instance has none.
SerializationTarget GetOrCreateFieldObject(const SerializationFieldCommandData& data, const SerializationTarget& target, bool store)
{
    if (target.pointer == nullptr)
        return SerializationTarget{true, nullptr, nullptr};
    // A reference to the field itself, so the assignment below puts the new object into the owner.
    ScriptingObjectPtr& slot = *static_cast<ScriptingObjectPtr*>(FieldAddress(target, data.offset));
    ScriptingObjectPtr object = slot;
    if (object == nullptr)
    {
        object = NewConstructedObject(data.fieldClass);
        // Callers that still have to fill the object pass false and store it themselves when it is
        // complete, as SetArrayField does.
        if (store)
            slot = object;
    }
    // Reports the declared class, not the object's own. The commands were built from the declared
    // class, so an object of a derived class is handled through its base fields.
    return SerializationTarget{true, object, data.fieldClass};
}

// ---- Execution ---------------------------------------------------------------

template <class TF>
void ExecuteSerializationCommandRange(SerializationCommandCursor& cursor, TF& transfer, const SerializationTarget& target)
{
    // The holder stays null at this level; TransferArrayFieldCommand supplies one to its element
    // function. The frame points to the cursor instead of copying it, so a command that takes its
    // sub-commands also moves this loop past them.
    SerializationExecutionFrame frame{target, &cursor, &transfer, nullptr};
    while (cursor.current != cursor.end)
    {
        const SerializationCommand& command = *cursor.current;
        // Advanced before the call, because a command expects the cursor to stand on the first of
        // its own sub-commands. Advancing afterwards would make an owner take itself as its first
        // child.
        ++cursor.current;
        cursor.remaining = uint32_t(cursor.end - cursor.current);
        command.execute(command, frame);
    }
}

template <class TF>
void ExecuteSerializationCommands(const SerializationCommandArray& list, TF& transfer, const SerializationTarget& target)
{
    if (list.empty())
        return;
    const uint32_t count = uint32_t(list.size());
    // The cursor points into the list, so the list must not change or go away while the commands
    // run.
    SerializationCommandCursor cursor{list.data(), list.data(), list.data() + count, count, count};
    ExecuteSerializationCommandRange(cursor, transfer, target);
}

// Moves the outer cursor past the command's own sub-commands and returns a
// cursor over them.
SerializationCommandCursor TakeSubCommands(const SerializationExecutionFrame& frame, uint32_t count)
{
    // With the outer list N, a, b, c and a count of 2 for N, the cursor stands on a. The result
    // covers a and b, and the outer loop goes on at c. The count has to include the commands of
    // deeper levels, since those lie in the same flat run.
    SerializationCommandCursor& outer = *frame.cursor;
    const SerializationCommand* begin = outer.current;
    outer.current += count;
    outer.remaining = uint32_t(outer.end - outer.current);
    return SerializationCommandCursor{begin, begin, begin + count, count, count};
}

// ---- Named nodes ---------------------------------------------------------------

// Runs `body` inside the field's node as the kind needs it: the safe read
// looks the field up (false when it is not stored, or stored under another
// type: then `converted` gets the converter's target), type-tree generation
// opens a node; the streamed kinds just run the body.
template <class TF, class Body>
bool TransferNamedField(TF& transfer, const char* name, const char* typeName, const void* address, uint32_t metaFlags, bool acceptAnyType,
                        void* convertTarget, Body body)
{
    if constexpr (TF::IsSafeBinaryRead())
    {
        ConversionFunction converter = nullptr;
        const int status = transfer.BeginTransfer(name, typeName, &converter, acceptAnyType);
        // Returns without EndTransfer, because no node was entered. Callers that test the result
        // then leave their field as it was.
        if (status == 0)
            return false;
        // A positive status means that the stored form can be read directly. Otherwise the
        // converter, if there is one, fills convertTarget; without converter or target nothing is
        // read, yet the field still counts as found and the local keeps its starting value.
        if (status > 0)
            body();
        else if (converter != nullptr && convertTarget != nullptr)
            converter(convertTarget, transfer);
        transfer.EndTransfer();
        return true;
    }
    else if constexpr (TF::IsGeneratingTypeTree())
    {
        // The node has to be open while the body runs, so that the nodes the body makes become its
        // children.
        transfer.BeginTransfer(name, typeName, address, TransferMetaFlags(metaFlags));
        body();
        transfer.EndTransfer();
        return true;
    }
    else
    {
        (void)name, (void)typeName, (void)address, (void)metaFlags, (void)acceptAnyType, (void)convertTarget;
        // Streamed data carries no names or types. The position alone identifies a field, so
        // reader and writer must run the same commands in the same order.
        body();
        return true;
    }
}

// A string: ("Array" > "size", "data" of "char"), aligned after the characters.
template <class TF> void TransferStringValue(TF& transfer, std::string& text)
{
    transfer.TransferSTLStyleArray(text, kMetaFlag0x1);
    // A text of 5 characters, for instance, is followed by 3 bytes of padding, so that the next
    // field starts on a multiple of four.
    transfer.Align();
}

template <class TF> void TransferStringField(TF& transfer, std::string& text, const char* name, uint32_t metaFlags)
{
    // The same text serves the body and the converter, so a string stored under a convertible type
    // ends up in it as well.
    TransferNamedField(transfer, name, "string", &text, metaFlags, false, &text, [&] { TransferStringValue(transfer, text); });
}

// The stored form of a reference: "m_FileID", "m_PathID". With serialized-file
// flags the pair is the object's file location, otherwise the file ID holds
// the instance ID itself.
template <class TF> void TransferReferenceID(TF& transfer, int32_t& instanceID)
{
    TransferObjectReferenceID(transfer, instanceID);
}

// A class named Foo gives "PPtr<$Foo>", and no class gives "PPtr<$>".
std::string MakePPtrTypeName(ScriptingClassPtr klass)
{
    std::string name("PPtr<$");
    if (klass != nullptr)
        name += ScriptingClassGetName(klass);
    name += '>';
    return name;
}
} // namespace

// Defined only here because it needs the reference helper above. It keeps array elements in the
// same stored form as single reference fields.
template <class TransferFunction>
void SerializeTraits<ScriptObjectReference>::Transfer(ScriptObjectReference& data, TransferFunction& transfer)
{
    TransferReferenceID(transfer, data.instanceID);
}

namespace
{
// ---- Engine value types ----------------------------------------------------------

template <class TF> void TransferValueChildren(TF& transfer, const ScriptValueTypeForm& form, uint32_t* words, int first, int count)
{
    // Handles the children first to first + count - 1 of a value held as 4-byte words. The range
    // exists for bounds, whose two halves are transferred by separate calls.
    for (int i = first; i < first + count; ++i)
    {
        // Stored order and memory order can differ. If memoryOrder[1] were 4, the second stored
        // child would belong to words[4]; without a table the two orders are the same.
        uint32_t& word = words[form.memoryOrder != nullptr ? form.memoryOrder[i] : i];
        // The halves of a bounds value share three names: child 4 is the second child of the
        // extent and takes name 1.
        const char* name = form.childNames[form.isBounds ? i % 3 : i];
        // The first letter of the child type tells float children from integer ones.
        if (form.childType[0] == 'f')
        {
            // Goes through a float local and memcpy, because accessing the integer storage through
            // a float pointer would break the aliasing rules. Starting from the present word lets
            // a write see the value and lets a child missing from the data keep it.
            float value;
            std::memcpy(&value, &word, 4);
            transfer.Transfer(value, name, TransferMetaFlags(form.childMetaFlags));
            std::memcpy(&word, &value, 4);
        }
        else if (form.isRawBytes && transfer.ConvertEndianess())
        {
            // The colour's bytes are stored in their own order in both byte
            // orders; the checked reader reverses its "unsigned int", so it is
            // given reversed and reversed back. A missing field stays as it was.
            uint32_t stored = SwapEndianBytesCopy(word);
            transfer.Transfer(stored, name, TransferMetaFlags(form.childMetaFlags));
            word = SwapEndianBytesCopy(stored);
        }
        else
        {
            transfer.Transfer(word, name, TransferMetaFlags(form.childMetaFlags));
        }
    }
}

// With a resource image pending, the stream holds the array's count and its
// offset in the image instead of the elements: both are read and the request
// is done with, so it does not reach the next array. Answers whether it was so.
template <class TF> bool SkipResourceImageArray(TF& transfer)
{
    CachedReader& reader = transfer.GetCachedReader();
    if (reader.GetActiveResourceImage() == nullptr)
        return false;
    uint32_t count = 0, offset = 0;
    transfer.TransferBasicData(count);
    transfer.TransferBasicData(offset);
    reader.ClearActiveResourceImage();
    return true;
}

// One value's children (the node itself is the caller's).
template <class TF> void TransferScriptValue(TF& transfer, const ScriptValueTypeForm& form, ScriptValueStorage& value)
{
    if constexpr (TF::IsGeneratingTypeTree())
    {
        // Version 0 means that no version is recorded on the node.
        if (form.version != 0)
            transfer.SetVersion(form.version);
    }
    if constexpr (!TF::IsGeneratingTypeTree() && !TF::IsSafeBinaryRead())
    {
        // Streamed kinds move raw-byte values as one block, in the same byte order for every
        // target. Type trees and the checked read go on, as they need the child nodes, which is
        // where the reversal in TransferValueChildren applies.
        if (form.isRawBytes)
        {
            if constexpr (TF::IsWriting())
                transfer.WriteDirect(value.words, form.size);
            else
                transfer.ReadDirect(value.words, form.size);
            return;
        }
    }
    if (form.isBounds)
    {
        static const char* const kHalves[] = {"m_Center", "m_Extent"};
        // Words 0 to 2 are the centre and words 3 to 5 the extent, each inside a node of its own.
        // A half that is missing from the data keeps its words.
        for (int half = 0; half < 2; ++half)
        {
            TransferNamedField(transfer, kHalves[half], "Vector3f", nullptr, 0x200000, true, nullptr,
                               [&] { TransferValueChildren(transfer, form, value.words, half * 3, 3); });
        }
        return;
    }
    TransferValueChildren(transfer, form, value.words, 0, form.childCount);
}

// "Array" of values with one prototype "data" in type trees; counts read from
// data are bounded by the bytes left.
template <class TF>
void TransferScriptValueArray(TF& transfer, const ScriptValueTypeForm& form,
                              std::vector<ScriptValueStorage, stl_allocator<ScriptValueStorage, kMemTempAlloc>>& vector)
{
    if constexpr (TF::IsGeneratingTypeTree())
    {
        // A type tree describes the element form and not the content, so one prototype is emitted
        // and the vector is not looked at.
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferMetaFlags);
        ScriptValueStorage element{};
        transfer.BeginTransfer("data", form.typeName, nullptr, TransferMetaFlags(form.metaFlags));
        TransferScriptValue(transfer, form, element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
    }
    else if constexpr (TF::IsSafeBinaryRead())
    {
        int32_t count = int32_t(vector.size());
        // The call replaces count with the stored number. When no array is found, the vector stays
        // as it is.
        if (!transfer.BeginArrayTransfer("Array", "Array", count))
            return;
        const size_t end = transfer.GetCachedReader().GetRangeEnd();
        const size_t position = transfer.GetActivePosition();
        // The comparison keeps the unsigned subtraction from wrapping round when the position is
        // already past the end.
        const size_t remaining = position < end ? end - position : 0;
        // Divides instead of multiplying, so a huge count cannot overflow the test. With 100 bytes
        // left and 12-byte values, at most 8 elements are accepted.
        if (count < 0 || size_t(count) > remaining / form.size)
        {
            // The vector is not resized, and the array node is still closed below so that begin
            // and end calls stay paired. The caller's IsReadIntact test then keeps the script
            // array unchanged.
            transfer.GetCachedReader().ReportCorruption();
        }
        else
        {
            vector.resize(size_t(count));
            transfer.ReadArrayElements(count, form.typeName, true,
                                       [&](int32_t i) { TransferScriptValue(transfer, form, vector[size_t(i)]); });
        }
        transfer.EndArrayTransfer();
    }
    else if constexpr (TF::IsWriting())
    {
        int32_t count = int32_t(vector.size());
        transfer.TransferBasicData(count);
        for (ScriptValueStorage& element : vector)
            TransferScriptValue(transfer, form, element);
    }
    else
    {
        // Comes before the count is read, since in this case the stream holds no elements. The
        // caller then receives an empty array.
        if (SkipResourceImageArray(transfer))
        {
            vector.clear();
            return;
        }
        const int32_t count = transfer.ReadArrayCount(form.size);
        // A negative count has to stop here: converted to size_t it would ask resize for an
        // enormous vector.
        if (count < 0)
            return;
        vector.resize(size_t(count));
        for (ScriptValueStorage& element : vector)
            TransferScriptValue(transfer, form, element);
    }
}

// ---- Single fields -------------------------------------------------------------

// Fields of 1 and 2 bytes are followed by padding to 4.
template <class TF, class V> void TransferScalarCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    // Empty for the remap, as a scalar holds no reference. The function must still exist for that
    // kind, because the command tables take its address; the builder keeps it out of remap lists.
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        const SerializationFieldCommandData& data = command.data;
        V* address = static_cast<V*>(FieldAddress(frame.target, data.offset));
        // Starts as the field's present value. A write thus has its data, and a checked read that
        // does not find the field puts the same value back. Without an instance the value is zero.
        V value{};
        if (address != nullptr)
            value = *address;
        // Given as the conversion target too, so a number stored under another type can be
        // converted into the local.
        TransferNamedField(transfer, data.name, SerializeTraits<V>::GetTypeString(), address, data.metaFlags, false, &value,
                           [&] { transfer.TransferBasicData(value); });
        if constexpr (IsStreamReading<TF>())
        {
            // A stored boolean other than 0 or 1 is still one of the two.
            if (data.commandTypeCode == Trellis::kTypeBoolean)
                value = value != 0 ? 1 : 0;
            if (address != nullptr && IsReadIntact(transfer))
                *address = value;
        }
        // Done outside the node and after the field is stored, in each kind except the remap, so
        // that sizes and type trees agree on the padding.
        if constexpr (sizeof(V) < 4)
            transfer.Align();
    }
}

template <class TF> void TransferStringCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        const SerializationFieldCommandData& data = command.data;
        ScriptingStringPtr* slot = static_cast<ScriptingStringPtr*>(FieldAddress(frame.target, data.offset));
        // A read leaves this empty until data arrives; the old string of the field is not loaded,
        // as it would be replaced as a whole.
        std::string text;
        if constexpr (TF::IsWriting())
            ScriptStringToCoreString(*slot, text);
        bool found = true;
        // Only the checked read can miss a field. Its answer is kept so that a missing string
        // leaves the old one in place instead of replacing it with the empty local.
        if constexpr (TF::IsSafeBinaryRead())
        {
            // A string stored under another type without a converter reads as empty.
            found = TransferNamedField(transfer, data.name, "string", slot, data.metaFlags, false, &text,
                                       [&] { TransferStringValue(transfer, text); });
        }
        else
        {
            TransferStringField(transfer, text, data.name, data.metaFlags);
        }
        if constexpr (IsStreamReading<TF>())
        {
            // Strings are stored by giving the field a new object. The text is passed with its
            // length, so zero characters inside it do not cut it short.
            if (found && slot != nullptr && IsReadIntact(transfer))
                *slot = ScriptingStringNewLen(text.data(), text.size());
        }
    }
}

// A reference field's node: "PPtr<$" + its class's name + ">" with the
// reference's own children.
void GenerateTypeTreeForPPtrField(GenerateTypeTreeTransfer& transfer, const SerializationFieldCommandData& data, void* address,
                                  int32_t& instanceID)
{
    // Type trees carry the field's class in the node's type name, while the stream kinds use the
    // fixed "PPtr<$>" and accept any class.
    const std::string typeName = MakePPtrTypeName(data.fieldClass);
    transfer.BeginTransfer(data.name, typeName.c_str(), address, TransferMetaFlags(data.metaFlags));
    TransferReferenceID(transfer, instanceID);
    transfer.EndTransfer();
}

template <class TF> void TransferObjectReferenceCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(FieldAddress(frame.target, data.offset));
    // Zero when there is no instance, which is the case while a type tree is generated without an
    // object.
    int32_t instanceID = slot != nullptr ? ScriptingObjectGetInstanceID(*slot) : 0;
    if constexpr (TF::IsRemapPPtrTransfer())
    {
        // The flags are in force just while this ID is visited. Push and pop are guarded by the
        // same test, so they stay paired.
        if (data.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(data.metaFlags));
        transfer.TransferInstanceID(instanceID);
        if (data.metaFlags != 0)
            transfer.PopMetaFlag();
        // Stores the wrapper for the ID as it stands after the visit, which may differ from the
        // one before.
        if (slot != nullptr)
            *slot = ScriptFieldObjectForInstanceID(instanceID, transfer.GetFlags());
    }
    else if constexpr (TF::IsGeneratingTypeTree())
    {
        GenerateTypeTreeForPPtrField(transfer, data, slot, instanceID);
    }
    else
    {
        // Accepts any stored type name, since the name contains the referenced class and may
        // differ from the field's present one. No converter target is given.
        const bool found = TransferNamedField(transfer, data.name, "PPtr<$>", slot, data.metaFlags, true, nullptr,
                                              [&] { TransferReferenceID(transfer, instanceID); });
        if constexpr (IsStreamReading<TF>())
        {
            if (found && slot != nullptr && IsReadIntact(transfer))
            {
                *slot = ScriptFieldObjectForInstanceID(instanceID, transfer.GetFlags());
                // The ID gave no wrapper yet, so the slot is noted to be filled later. The call
                // needs the object that contains the slot as its owner; inside inline struct data
                // the target pointer is no object, so nothing is deferred there.
                if (*slot == nullptr && frame.target.isObject)
                    DeferScriptReference(static_cast<ScriptingObjectPtr>(frame.target.pointer), slot, instanceID);
            }
        }
    }
}

// Fixed-layout engine values (vectors, colours, matrices, bounds, masks).
template <class TF> void TransferValueCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        const SerializationFieldCommandData& data = command.data;
        // valueKind was put into the command by ChooseTransferCommand when the list was built.
        const ScriptValueTypeForm& form = GetScriptValueTypeForm(command.valueKind);
        void* address = FieldAddress(frame.target, data.offset);
        ScriptValueStorage value{};
        // The work is done on a local copy, so a read that breaks off half way does not leave a
        // vector with mixed old and new components. It also supplies the old words for children
        // that the data lacks.
        if (address != nullptr)
            std::memcpy(&value, address, form.size);
        // The field's own flags and those of the value type are both recorded on the node.
        TransferNamedField(transfer, data.name, form.typeName, address, data.metaFlags | form.metaFlags, true, nullptr,
                           [&] { TransferScriptValue(transfer, form, value); });
        if constexpr (IsStreamReading<TF>())
        {
            if (address != nullptr && IsReadIntact(transfer))
                std::memcpy(address, &value, form.size);
        }
    }
}

// ---- Nested objects ------------------------------------------------------------

SerializationTarget GetNestedObjectTarget(const SerializationFieldCommandData& data, const SerializationTarget& target)
{
    ScriptingClassPtr klass = data.fieldClass;
    // Decides between inline data and a separate object: a struct lives inside its owner, a class
    // instance behind a reference.
    const bool isValueType = data.typeCode == Trellis::kTypeValueType;
    if (target.pointer != nullptr)
    {
        // The address points at the struct's first byte with no header, so the target is marked as
        // not being an object and FieldAddress corrects the offsets of its fields.
        if (isValueType)
            return SerializationTarget{false, FieldAddress(target, data.offset), klass};
        // Creates and stores a missing object for each kind of transfer that has an instance.
        // Writing an owner with a null field of such a class therefore leaves a new object in that
        // field.
        return GetOrCreateFieldObject(data, target, true);
    }
    if (isValueType)
        return SerializationTarget{true, nullptr, klass};
    // Without an owner a bare object stands in, so that the nested commands have a target. No
    // constructor runs for it and it is stored nowhere.
    return SerializationTarget{true, ScriptingObjectNew(klass), klass};
}

// One nested object's node: typed by the target's class, "Generic Trellis"
// without one, holding the nested commands' nodes.
void GenerateTypeTreeForNestedObject(GenerateTypeTreeTransfer& transfer, SerializationCommandCursor& cursor, const SerializationTarget& target,
                                     const char* name, uint32_t metaFlags, const void* address = nullptr)
{
    transfer.BeginTransfer(name, target.klass != nullptr ? ScriptingClassGetName(target.klass) : "Generic Trellis", address,
                           TransferMetaFlags(metaFlags));
    // Runs the nested commands between begin and end, so their nodes become children of this one.
    ExecuteSerializationCommandRange(cursor, transfer, target);
    transfer.EndTransfer();
}

template <class TF> void TransferNestedObjectCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    const SerializationTarget nested = GetNestedObjectTarget(data, frame.target);
    // Taken in each kind and before anything can be skipped. If the children stayed on the outer
    // cursor, the outer loop would run them against the wrong target.
    SerializationCommandCursor cursor = TakeSubCommands(frame, command.subCommandCount);
    if constexpr (TF::IsGeneratingTypeTree())
    {
        GenerateTypeTreeForNestedObject(transfer, cursor, nested, data.name, data.metaFlags, FieldAddress(frame.target, data.offset));
    }
    else if constexpr (TF::IsRemapPPtrTransfer())
    {
        // Holds the field's flags over the whole nested run, so they cover the references found at
        // deeper levels too.
        if (data.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(data.metaFlags));
        ExecuteSerializationCommandRange(cursor, transfer, nested);
        if (data.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
    {
        // When the checked read does not find the node, the nested commands do not run. A
        // class-typed field has its object by then, with the values that the constructor gave it.
        TransferNamedField(transfer, data.name, data.typeName, FieldAddress(frame.target, data.offset), data.metaFlags, true, nullptr,
                           [&] { ExecuteSerializationCommandRange(cursor, transfer, nested); });
    }
}

// ---- Arrays --------------------------------------------------------------------

// Array fields hold the array itself; generic list fields a list object whose
// backing array and count stand for it.
void GetArrayField(void* address, bool isList, ScriptArrayHolder& holder)
{
    if (!isList)
    {
        ScriptingArrayPtr array = *static_cast<ScriptingArrayPtr*>(address);
        // Length -1 means that there is no array, as opposed to 0 for an empty one.
        // TransferArrayFieldCommand relies on the difference to leave a null field null.
        holder = array != nullptr ? ScriptArrayHolder{array, int32_t(Trellis::ScriptArrayLength(array))} : ScriptArrayHolder{nullptr, -1};
        return;
    }
    Trellis::ScriptList* list = *static_cast<Trellis::ScriptList**>(address);
    if (list == nullptr || list->_items == nullptr)
    {
        holder = ScriptArrayHolder{nullptr, -1};
        return;
    }
    const int32_t capacity = int32_t(Trellis::ScriptArrayLength(list->_items));
    // The count is kept within the backing array before anyone copies by it: a size of 7 over a
    // capacity of 4 counts as 4, and a negative size as 0.
    const int32_t count = list->_size < 0 ? 0 : (list->_size > capacity ? capacity : list->_size);
    holder = ScriptArrayHolder{list->_items, count};
}

void SetArrayField(const SerializationFieldCommandData& data, const SerializationTarget& target, bool isList, const ScriptArrayHolder& holder)
{
    void* address = FieldAddress(target, data.offset);
    if (!isList)
    {
        *static_cast<ScriptingArrayPtr*>(address) = holder.array;
        return;
    }
    // Asks for the list without storing it. A new one is filled first and put into the field by
    // the last line, so the field does not refer to a list without its items.
    Trellis::ScriptList* list = static_cast<Trellis::ScriptList*>(GetOrCreateFieldObject(data, target, false).pointer);
    list->_items = holder.array;
    list->_size = holder.length;
    // Marks the list as changed, so that an enumeration begun on the old content can detect it.
    list->_version++;
    *static_cast<Trellis::ScriptList**>(address) = list;
}

// A new array of `count` elements unless the holder's already has that many.
void ResizeScriptArray(ScriptArrayHolder& holder, ScriptingClassPtr elementClass, int32_t count)
{
    // An array of the right length is reused with its elements, so objects in it are read into
    // instead of replaced. For a list the length is its count: three elements in an array of
    // capacity 8 keep that array when three are read.
    if (holder.array != nullptr && holder.length == count)
        return;
    // The old elements are not carried over; whoever resizes fills the new array.
    holder.array = ScriptingArrayNew(elementClass, 0, count);
    holder.length = count;
}

// The shared outer part of the array commands: load the field into a holder, run the element
// function, store the result. Element functions deal only with the holder and need not know
// whether the field is an array or a list.
template <class TF> void TransferArrayFieldCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    const bool isList = IsGenericList(data.fieldClass);
    ScriptArrayHolder holder{nullptr, -1};
    void* address = FieldAddress(frame.target, data.offset);
    if (address != nullptr)
    {
        GetArrayField(address, isList, holder);
        // A missing array is written and remapped as an empty one.
        if constexpr (TF::IsWriting() || TF::IsRemapPPtrTransfer())
        {
            // commandClass is the element class here, so the substitute has the right element
            // type.
            if (holder.length < 0)
                holder = ScriptArrayHolder{ScriptingArrayNew(data.commandClass, 0, 0), 0};
        }
    }
    // A copy of the frame, so the holder is visible to the element function alone. The copy still
    // points to the same cursor, which lets that function take its sub-commands off the outer
    // list.
    SerializationExecutionFrame elementFrame = frame;
    elementFrame.holder = &holder;
    command.elementExecute(command, elementFrame);
    // A length that is still negative means that the field was null and nothing was read for it,
    // so it stays null.
    if (address == nullptr || holder.length < 0)
        return;
    // Writing and type-tree generation leave the field alone. The remap stores it only when it
    // reads the references back, as its setting tells at run time.
    bool store = IsStreamReading<TF>();
    if constexpr (TF::IsRemapPPtrTransfer())
        store = transfer.IsReadingPPtr();
    if (store)
        SetArrayField(data, frame.target, isList, holder);
}

// Copies the elements as bytes, so V has to match the script element's size. A missing array, with
// length -1, gives an empty vector.
template <class V> void ScriptArrayToVector(const ScriptArrayHolder& holder, TempVector<V>& vector)
{
    vector.resize(holder.length > 0 ? size_t(holder.length) : 0);
    if (!vector.empty())
        std::memcpy(vector.data(), Trellis::ScriptArrayData(holder.array), vector.size() * sizeof(V));
}

template <class V> void VectorToScriptArray(const TempVector<V>& vector, ScriptArrayHolder& holder, ScriptingClassPtr elementClass)
{
    // May put a new array into the holder, which is why the copy below asks the holder for its
    // data afterwards.
    ResizeScriptArray(holder, elementClass, int32_t(vector.size()));
    if (!vector.empty())
        std::memcpy(Trellis::ScriptArrayData(holder.array), vector.data(), vector.size() * sizeof(V));
}

// Arrays of 1-byte elements are padded after the "Array" node in type trees as
// well; arrays of 1- and 2-byte elements after the whole field.
template <class TF, class V> void TransferScalarArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        ScriptArrayHolder& holder = *frame.holder;
        TempVector<V> vector;
        if constexpr (TF::IsWriting())
            ScriptArrayToVector(holder, vector);
        const bool found = TransferNamedField(transfer, command.data.name, "vector", nullptr, command.data.metaFlags, true, nullptr,
                                              [&]
                                              {
                                                  // The count and the elements are handled by the
                                                  // vector's own transfer; the script array is
                                                  // converted before or after.
                                                  transfer.TransferSTLStyleArray(vector);
                                                  if constexpr (TF::IsGeneratingTypeTree() && std::is_same_v<V, uint8_t>)
                                                      transfer.Align();
                                              });
        // Placed ahead of the early return below, so the padding is consumed even when the data is
        // then rejected. Three 2-byte elements, for instance, take 6 bytes and are followed by 2
        // of padding.
        if constexpr (sizeof(V) < 4)
            transfer.Align();
        if constexpr (IsStreamReading<TF>())
        {
            if (!found || !IsReadIntact(transfer))
                return;
            // Brings each element to 0 or 1, as the single-field command does.
            if (command.data.commandTypeCode == Trellis::kTypeBoolean)
            {
                for (V& value : vector)
                    value = value != 0 ? 1 : 0;
            }
            VectorToScriptArray(vector, holder, command.data.commandClass);
        }
    }
}

// Strings and references need their own element nodes in type trees: the
// string's "Array" carries meta flag 1, a reference names its class.
template <class TF, class Element, class ElementBody>
void TransferElementArray(TF& transfer, TempVector<Element>& vector, const char* elementTypeName, ElementBody elementBody)
{
    // Type trees get one prototype element, described by elementBody under the given type name.
    // The other kinds use the element type's own transfer, so the body and that transfer have to
    // describe the same stored form.
    if constexpr (TF::IsGeneratingTypeTree())
    {
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferMetaFlags);
        Element element{};
        transfer.BeginTransfer("data", elementTypeName, &element, kNoTransferMetaFlags);
        elementBody(element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
    }
    else
    {
        (void)elementTypeName, (void)elementBody;
        transfer.TransferSTLStyleArray(vector);
    }
}

template <class TF> void TransferStringArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        ScriptArrayHolder& holder = *frame.holder;
        TempVector<std::string> vector;
        if constexpr (TF::IsWriting())
        {
            // The length is not negative when writing: TransferArrayFieldCommand has already
            // replaced a missing array by an empty one.
            vector.resize(size_t(holder.length));
            for (int32_t i = 0; i < holder.length; ++i)
                ScriptStringToCoreString(ScriptingArrayGetString(holder.array, i), vector[size_t(i)]);
        }
        const bool found = TransferNamedField(
            transfer, command.data.name, "vector", nullptr, command.data.metaFlags, true, nullptr,
            [&] { TransferElementArray(transfer, vector, "string", [&](std::string& text) { TransferStringValue(transfer, text); }); });
        if constexpr (IsStreamReading<TF>())
        {
            if (!found || !IsReadIntact(transfer))
                return;
            // Sized only after the read has proved intact, so a failed read keeps the old strings.
            ResizeScriptArray(holder, command.data.commandClass, int32_t(vector.size()));
            for (size_t i = 0; i < vector.size(); ++i)
                ScriptingArraySetString(holder.array, int(i), ScriptingStringNewLen(vector[i].data(), vector[i].size()));
        }
    }
}

// A reference array's node: "vector" > "Array" > one "data" of the
// element class's reference type.
void GenerateTypeTreeForPPtrVector(GenerateTypeTreeTransfer& transfer, const SerializationFieldCommandData& data)
{
    // Stays empty; it only tells TransferElementArray the element type.
    TempVector<ScriptObjectReference> vector;
    const std::string elementTypeName = MakePPtrTypeName(data.commandClass);
    transfer.BeginTransfer(data.name, "vector", nullptr, TransferMetaFlags(data.metaFlags));
    TransferElementArray(transfer, vector, elementTypeName.c_str(),
                         [&](ScriptObjectReference& reference) { TransferReferenceID(transfer, reference.instanceID); });
    transfer.EndTransfer();
}

template <class TF> void TransferObjectReferenceArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    ScriptArrayHolder& holder = *frame.holder;
    const SerializationFieldCommandData& data = command.data;
    TempVector<ScriptObjectReference> vector;
    if constexpr (TF::IsWriting() || TF::IsRemapPPtrTransfer())
    {
        vector.resize(size_t(holder.length > 0 ? holder.length : 0));
        // Collects plain IDs first. From here on the work is done on numbers, and the script array
        // is not touched until the result is complete.
        for (size_t i = 0; i < vector.size(); ++i)
            vector[i].instanceID = ScriptingObjectGetInstanceID(ScriptingArrayGetObject(holder.array, int(i)));
    }
    bool found = true;
    if constexpr (TF::IsRemapPPtrTransfer())
    {
        // One push covers the references of the whole array, not one push per element.
        if (data.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(data.metaFlags));
        for (ScriptObjectReference& reference : vector)
            transfer.TransferInstanceID(reference.instanceID);
        if (data.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else if constexpr (TF::IsGeneratingTypeTree())
    {
        GenerateTypeTreeForPPtrVector(transfer, data);
    }
    else
    {
        found = TransferNamedField(transfer, data.name, "vector", nullptr, data.metaFlags, true, nullptr,
                                   [&]
                                   {
                                       TransferElementArray(transfer, vector, "PPtr<$>",
                                                            [&](ScriptObjectReference& reference)
                                                            { TransferReferenceID(transfer, reference.instanceID); });
                                   });
    }
    // Remapping stores the wrappers whether or not it reads the IDs back.
    if constexpr (TF::IsReading() || TF::IsRemapPPtrTransfer())
    {
        // Concerns only stream reads. For the remap found stays true and IsReadIntact answers
        // true, so it goes on to store its wrappers.
        if (!found || !IsReadIntact(transfer))
            return;
        // For the remap the count is unchanged, so the array stays and just its elements are set.
        ResizeScriptArray(holder, data.commandClass, int32_t(vector.size()));
        for (size_t i = 0; i < vector.size(); ++i)
        {
            ScriptingObjectPtr element = ScriptFieldObjectForInstanceID(vector[i].instanceID, transfer.GetFlags());
            ScriptingArraySetElement(holder.array, int(i), element);
            if constexpr (IsStreamReading<TF>())
            {
                // The array itself is the owner here, and the slot is the element's address inside
                // it. The array must therefore have its final size before this point.
                if (element == nullptr)
                    DeferScriptReference(holder.array, static_cast<ScriptingObjectPtr*>(Trellis::ScriptArrayData(holder.array)) + i,
                                         vector[i].instanceID);
            }
        }
    }
}

// Values stored in their memory layout (all but the matrix) go between the
// stream and the script array as one block of words, each word turned for the
// other byte order unless the value is raw bytes.
template <class TF>
void TransferPackedValueArray(TF& transfer, const SerializationCommand& command, ScriptArrayHolder& holder, const ScriptValueTypeForm& form)
{
    if constexpr (TF::IsWriting())
    {
        // The count comes first in the stream, as in the element-by-element form, so both forms
        // give the same layout.
        const int32_t count = holder.length > 0 ? holder.length : 0;
        transfer.TransferBasicData(count);
        const size_t bytes = size_t(count) * form.size;
        if (bytes == 0)
            return;
        const void* data = Trellis::ScriptArrayData(holder.array);
        // No word needs turning, so the script array's memory is written as it is.
        if (!transfer.ConvertEndianess() || form.isRawBytes)
        {
            transfer.WriteDirect(data, bytes);
            return;
        }
        // The words are turned in a copy, because turning them in place would change the script's
        // live data.
        TempVector<uint32_t> words(bytes / 4);
        std::memcpy(words.data(), data, bytes);
        for (uint32_t& word : words)
            SwapEndianBytes(word);
        transfer.WriteDirect(words.data(), bytes);
    }
    else
    {
        if (SkipResourceImageArray(transfer))
        {
            // An array whose data lies in the resource image becomes an empty one.
            ResizeScriptArray(holder, command.data.commandClass, 0);
            return;
        }
        const int32_t count = transfer.ReadArrayCount(form.size);
        if (count < 0)
            return;
        const size_t bytes = size_t(count) * form.size;
        // Read into scratch memory and checked before the holder changes, so short data leaves the
        // old array and its content intact.
        TempVector<uint32_t> words(bytes / 4);
        if (bytes != 0)
            transfer.ReadDirect(words.data(), bytes);
        if (!IsReadIntact(transfer))
            return;
        // Only the swapped reader needs this: a float of 1.0, the word 0x3F800000, arrives there
        // as 0x0000803F. Raw-byte values keep their bytes in both orders.
        if constexpr (std::is_same_v<TF, StreamedBinaryRead<true>>)
        {
            if (!form.isRawBytes)
            {
                for (uint32_t& word : words)
                    SwapEndianBytes(word);
            }
        }
        // An array of the same count is overwritten in place, otherwise the holder gets a new one.
        ResizeScriptArray(holder, command.data.commandClass, count);
        if (bytes != 0)
            std::memcpy(Trellis::ScriptArrayData(holder.array), words.data(), bytes);
    }
}

template <class TF> void TransferValueArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    if constexpr (!TF::IsRemapPPtrTransfer())
    {
        TF& transfer = TransferOf<TF>(frame);
        ScriptArrayHolder& holder = *frame.holder;
        const ScriptValueTypeForm& form = GetScriptValueTypeForm(command.valueKind);
        if constexpr (!TF::IsSafeBinaryRead() && !TF::IsGeneratingTypeTree())
        {
            // Without a reordering table the stored words and the memory words have the same
            // order, so the block path applies. Values with a table, and kinds that need child
            // nodes, take the element path below.
            if (form.memoryOrder == nullptr)
            {
                TransferPackedValueArray(transfer, command, holder, form);
                return;
            }
        }
        TempVector<ScriptValueStorage> vector;
        if constexpr (TF::IsWriting())
        {
            vector.resize(size_t(holder.length));
            for (int32_t i = 0; i < holder.length; ++i)
                std::memcpy(&vector[size_t(i)], static_cast<char*>(Trellis::ScriptArrayData(holder.array)) + size_t(i) * form.size,
                            form.size);
        }
        const bool found = TransferNamedField(transfer, command.data.name, "vector", nullptr, command.data.metaFlags, true, nullptr,
                                              [&] { TransferScriptValueArray(transfer, form, vector); });
        if constexpr (IsStreamReading<TF>())
        {
            if (!found || !IsReadIntact(transfer))
                return;
            ResizeScriptArray(holder, command.data.commandClass, int32_t(vector.size()));
            // Elements lie form.size bytes apart in the script array but
            // sizeof(ScriptValueStorage) apart in the vector, so they are copied one at a time.
            for (size_t i = 0; i < vector.size(); ++i)
                std::memcpy(static_cast<char*>(Trellis::ScriptArrayData(holder.array)) + i * form.size, &vector[i], form.size);
        }
    }
}

// ---- Native-backed classes (curves, gradients, offsets, styles) ---------------

// A missing wrapper reads as a default one without being created.
template <class Native> void CopyFromScriptWrapper(ScriptingObjectPtr wrapper, Native& value)
{
    if (wrapper != nullptr)
        value = GetScriptWrapperNative<Native>(wrapper);
    else
        value = Native();
}

template <class Native> void CopyToScriptWrapper(ScriptingClassPtr klass, const Native& value, ScriptingObjectPtr& slot)
{
    // Only a missing wrapper is created. An existing one keeps its identity and takes the new
    // value, so other script references to it see the loaded data.
    if (slot == nullptr)
        slot = NewConstructedObject(klass);
    GetScriptWrapperNative<Native>(slot) = value;
}

template <class Native> void AfterNativeBackedRead(ScriptingObjectPtr wrapper)
{
    // Only styles have such a callback; it drops the cached font wrapper, which belonged to the
    // replaced native style.
    if constexpr (std::is_same_v<Native, GUIStyle>)
        CallInternalOnAfterDeserialize(wrapper);
    else
        (void)wrapper;
}

// Only styles hold references; the other values are not visited by the
// remap. The field's meta flags hold once around the value or all elements.
template <class TF, class Native> void RemapNativeValues(TF& transfer, Native* values, size_t count, uint32_t metaFlags)
{
    // Pushed and popped under the same test, so the flag stack is left as it was found.
    if (metaFlags != 0)
        transfer.PushMetaFlag(TransferMetaFlags(metaFlags));
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        for (size_t i = 0; i < count; ++i)
            SerializeTraits<Native>::Transfer(values[i], transfer);
    }
    else
    {
        (void)values, (void)count;
    }
    if (metaFlags != 0)
        transfer.PopMetaFlag();
}

// The field's wrapper goes through a local native value: converted out,
// transferred, converted back (creating the wrapper when the field is null).
template <class TF, class Native> void TransferNativeBackedCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    ScriptingObjectPtr* slot = static_cast<ScriptingObjectPtr*>(FieldAddress(frame.target, data.offset));
    // A read starts from the type's default and not from the field's present content, so parts
    // that the stored value lacks end up as defaults. If the whole node is missing, the field
    // itself is left alone.
    Native value;
    if constexpr (TF::IsWriting() || TF::IsRemapPPtrTransfer())
        CopyFromScriptWrapper(slot != nullptr ? *slot : nullptr, value);
    bool found = true;
    if constexpr (TF::IsRemapPPtrTransfer())
        RemapNativeValues(transfer, &value, 1, data.metaFlags);
    else
        found = TransferNamedField(transfer, data.name, SerializeTraits<Native>::GetTypeString(), slot, data.metaFlags,
                                   SafeBinaryReadAcceptsAnyType<Native>::value, &value,
                                   [&] { SerializeTraits<Native>::Transfer(value, transfer); });
    if constexpr (IsStreamReading<TF>() || TF::IsRemapPPtrTransfer())
    {
        // The remap also passes here, as found stays true for it, and goes on to store its value
        // back.
        if (!found || slot == nullptr || !IsReadIntact(transfer))
            return;
        CopyToScriptWrapper(data.fieldClass, value, *slot);
        // Follows the copy, because the callback has to act on a wrapper that already holds the
        // new value.
        AfterNativeBackedRead<Native>(*slot);
    }
}

// Arrays go element by element through a native vector.
template <class TF, class Native>
void TransferNativeBackedArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    ScriptArrayHolder& holder = *frame.holder;
    TempVector<Native> vector;
    if constexpr (TF::IsWriting() || TF::IsRemapPPtrTransfer())
    {
        vector.resize(size_t(holder.length > 0 ? holder.length : 0));
        // Values are copied out of the wrappers, so the transfer works on copies until they are
        // stored back.
        for (size_t i = 0; i < vector.size(); ++i)
            CopyFromScriptWrapper(ScriptingArrayGetObject(holder.array, int(i)), vector[i]);
    }
    bool found = true;
    if constexpr (TF::IsRemapPPtrTransfer())
    {
        RemapNativeValues(transfer, vector.data(), vector.size(), data.metaFlags);
    }
    else
    {
        found = TransferNamedField(transfer, data.name, "vector", nullptr, data.metaFlags, true, nullptr,
                                   [&] { transfer.TransferSTLStyleArray(vector); });
    }
    if constexpr (IsStreamReading<TF>() || TF::IsRemapPPtrTransfer())
    {
        if (!found || !IsReadIntact(transfer))
            return;
        ResizeScriptArray(holder, data.commandClass, int32_t(vector.size()));
        for (size_t i = 0; i < vector.size(); ++i)
        {
            // With an unchanged length this is the old wrapper, which is then reused. In a new
            // array it is null, and CopyToScriptWrapper creates one in the local, which the next
            // line but one stores.
            ScriptingObjectPtr element = ScriptingArrayGetObject(holder.array, int(i));
            CopyToScriptWrapper(data.commandClass, vector[i], element);
            ScriptingArraySetElement(holder.array, int(i), element);
            AfterNativeBackedRead<Native>(element);
        }
    }
}

// The commands of the four native-backed classes, single fields and arrays.
template <class TF> void TransferAnimationCurveCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedCommand<TF, AnimationCurve>(command, frame);
}
template <class TF> void TransferGradientCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedCommand<TF, Gradient>(command, frame);
}
template <class TF> void TransferRectOffsetCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedCommand<TF, RectOffset>(command, frame);
}
template <class TF> void TransferGUIStyleCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedCommand<TF, GUIStyle>(command, frame);
}
template <class TF> void TransferAnimationCurveArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedArrayCommand<TF, AnimationCurve>(command, frame);
}
template <class TF> void TransferGradientArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedArrayCommand<TF, Gradient>(command, frame);
}
template <class TF> void TransferRectOffsetArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedArrayCommand<TF, RectOffset>(command, frame);
}
template <class TF> void TransferGUIStyleArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TransferNativeBackedArrayCommand<TF, GUIStyle>(command, frame);
}

// ---- Arrays of nested objects ----------------------------------------------------

// The loop over the elements of an array of nested objects.
struct NestedArrayElementIterator
{
    // The same holder that the field command passed down, so a resize made through it is seen
    // there when the field is stored.
    ScriptArrayHolder* holder;
    bool isValueType;
    // Bytes per inline element, used for the address of value-type elements only; object elements
    // are pointer-sized slots.
    int32_t elementSize;
    ScriptingClassPtr elementClass;
    int32_t index;
    SerializationTarget target;
    // The element's sub-commands; reset for each element.
    SerializationCommandCursor range;
    // Set to the address of range by PrepareNestedArrayElement and not when the iterator is made:
    // that one is returned by value, and a pointer into an earlier copy could be left dangling.
    SerializationCommandCursor* cursor;
};

// Takes the element's sub-commands off the outer cursor at once. Whatever the command then does,
// including an early return, the outer loop goes on behind them.
NestedArrayElementIterator BeginNestedArrayElements(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    ScriptingClassPtr elementClass = command.data.commandClass;
    NestedArrayElementIterator iterator{frame.holder,
                                        elementClass->IsValueType(),
                                        elementClass->GetValueSize(),
                                        elementClass,
                                        0,
                                        SerializationTarget{true, nullptr, elementClass},
                                        TakeSubCommands(frame, command.subCommandCount),
                                        nullptr};
    return iterator;
}

// The target of element `index`: inline data of a value-type element, else
// the element object, created (constructor run) and stored when null.
void PrepareNestedArrayElement(NestedArrayElementIterator& iterator)
{
    // Each element runs the full list of sub-commands. Without the reset the second element would
    // find the cursor at its end and transfer nothing.
    iterator.range.current = iterator.range.begin;
    iterator.range.remaining = iterator.range.count;
    iterator.cursor = &iterator.range;
    // Asked again for each element, because the holder may have received a new array since the
    // iterator was made.
    char* data = static_cast<char*>(Trellis::ScriptArrayData(iterator.holder->array));
    if (iterator.isValueType)
    {
        // Element 3 with a size of 12 starts 36 bytes into the data. The target is marked as
        // inline, so field offsets are taken without the object header.
        iterator.target = SerializationTarget{false, data + size_t(iterator.index) * size_t(iterator.elementSize), iterator.elementClass};
        return;
    }
    ScriptingObjectPtr& slot = reinterpret_cast<ScriptingObjectPtr*>(data)[iterator.index];
    // Applies to writes and remaps too: a null element gets a constructed object, which stays in
    // the array.
    if (slot == nullptr)
        slot = NewConstructedObject(iterator.elementClass);
    iterator.target = SerializationTarget{true, slot, iterator.elementClass};
}

template <class TF> void RunNestedArrayElement(NestedArrayElementIterator& iterator, TF& transfer, int32_t index)
{
    iterator.index = index;
    PrepareNestedArrayElement(iterator);
    ExecuteSerializationCommandRange(*iterator.cursor, transfer, iterator.target);
}

// Every stored field takes at least 4 bytes, so an element with fields does too;
// only an element without stored fields takes none.
template <class TF> int32_t MinimumStoredElementSize(const SerializationCommandCursor& range)
{
    for (const SerializationCommand* command = range.begin; command != range.end; ++command)
    {
        // Callback commands have no field, and a nested-object command may stand for nothing
        // stored, so neither proves that there are bytes. A nested object's own fields come later
        // in the same flat range and are met there. An element with just callbacks and an empty
        // struct gives 0.
        if (command->data.field != nullptr && command->execute != &TransferNestedObjectCommand<TF>)
            return 4;
    }
    return 0;
}

// Elements without stored bytes give the data no bound on their count.
constexpr int32_t kMaxEmptyNestedElements = 1 << 20;

template <class TF> bool IsStoredCountValid(TF& transfer, int32_t count, int32_t minimumSize, size_t remaining)
{
    // The zero case is split off first, which also avoids a division by zero. With a minimum of 4
    // and 10 bytes left, at most 2 elements pass.
    if (count < 0 || (minimumSize == 0 ? count > kMaxEmptyNestedElements : size_t(count) > remaining / size_t(minimumSize)))
    {
        transfer.GetCachedReader().ReportCorruption();
        return false;
    }
    return true;
}

// "Array" with one element "data" that has neither instance nor class.
void GenerateTypeTreeForNestedObjectArray(GenerateTypeTreeTransfer& transfer, NestedArrayElementIterator& iterator)
{
    int32_t size = 0;
    transfer.BeginArrayTransfer("Array", "Array", size, kNoTransferMetaFlags);
    // Runs on a copy, so the iterator's own range is not used up.
    SerializationCommandCursor cursor = iterator.range;
    // With no class in the target the element node is typed "Generic Trellis"; the element class
    // is not named at this level.
    GenerateTypeTreeForNestedObject(transfer, cursor, SerializationTarget{true, nullptr, nullptr}, "data", 0);
    transfer.EndArrayTransfer();
}

// Inside the field's node: the stored "Array" sizes the holder's array, then
// each stored element "data", typed by the element class, reads its
// sub-commands.
void SafeReadNestedObjectArray(SafeBinaryRead& transfer, NestedArrayElementIterator& iterator)
{
    ScriptArrayHolder& holder = *iterator.holder;
    int32_t count = holder.length > 0 ? holder.length : 0;
    // Leaves the holder as it was when there is no stored array. The enclosing node is closed by
    // the caller.
    if (!transfer.BeginArrayTransfer("Array", "Array", count))
        return;
    const size_t end = transfer.GetCachedReader().GetRangeEnd();
    const size_t position = transfer.GetActivePosition();
    // The count is checked before any array is made, because it comes from the data and would
    // otherwise decide how much is allocated.
    if (IsStoredCountValid(transfer, count, MinimumStoredElementSize<SafeBinaryRead>(iterator.range), position < end ? end - position : 0))
    {
        ResizeScriptArray(holder, iterator.elementClass, count);
        // Every element is made, whether or not its stored data is found.
        for (int32_t i = 0; i < count; ++i)
        {
            iterator.index = i;
            PrepareNestedArrayElement(iterator);
        }
        const char* typeName = iterator.elementClass != nullptr ? ScriptingClassGetName(iterator.elementClass) : "Generic Trellis";
        transfer.ReadArrayElements(count, typeName, true,
                                   [&](int32_t i)
                                   {
                                       // Prepared a second time on purpose: the first pass left
                                       // cursor and target on the last element, and this sets both
                                       // for the element being read.
                                       iterator.index = i;
                                       PrepareNestedArrayElement(iterator);
                                       ExecuteSerializationCommandRange(*iterator.cursor, transfer, iterator.target);
                                   });
    }
    transfer.EndArrayTransfer();
}

// The streamed reads (plain and byte-swapped): the count sizes the holder's
// array, then each element reads its sub-commands. Data in the resource
// image leaves the elements as they are.
template <class TF> void ReadNestedObjectArray(TF& transfer, NestedArrayElementIterator& iterator)
{
    ScriptArrayHolder& holder = *iterator.holder;
    CachedReader& reader = transfer.GetCachedReader();
    // Has to come first, since the stream then holds a count and an offset, which must not be
    // taken for an array count and elements.
    if (SkipResourceImageArray(transfer))
        return;
    const int32_t minimumSize = MinimumStoredElementSize<TF>(iterator.range);
    const int32_t count = transfer.ReadArrayCount(size_t(minimumSize));
    // The second check matters for elements without stored bytes, where the minimum is 0 and the
    // data sets no limit of its own.
    if (count < 0 || !IsStoredCountValid(transfer, count, minimumSize, reader.GetRemainingBytes()))
        return;
    ResizeScriptArray(holder, iterator.elementClass, count);
    // Elements lie one after another without names, so each must consume exactly its own bytes
    // before the next one can be read.
    for (int32_t i = 0; i < holder.length; ++i)
        RunNestedArrayElement(iterator, transfer, i);
}

template <class TF> void TransferNestedObjectArrayCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    TF& transfer = TransferOf<TF>(frame);
    const SerializationFieldCommandData& data = command.data;
    // Made before the kinds part ways, so that the sub-commands leave the outer cursor in each of
    // them.
    NestedArrayElementIterator iterator = BeginNestedArrayElements(command, frame);
    ScriptArrayHolder& holder = *frame.holder;
    if constexpr (TF::IsGeneratingTypeTree())
    {
        // The field node takes its type from the element class name that the builder stored in the
        // command.
        transfer.BeginTransfer(data.name, command.elementClassName, nullptr, TransferMetaFlags(data.metaFlags));
        GenerateTypeTreeForNestedObjectArray(transfer, iterator);
        transfer.EndTransfer();
    }
    else if constexpr (TF::IsRemapPPtrTransfer())
    {
        if (data.metaFlags != 0)
            transfer.PushMetaFlag(TransferMetaFlags(data.metaFlags));
        // Does not run for a length of zero or below, so an empty array needs no special case.
        for (int32_t i = 0; i < holder.length; ++i)
            RunNestedArrayElement(iterator, transfer, i);
        if (data.metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else if constexpr (TF::IsWriting())
    {
        int32_t count = holder.length > 0 ? holder.length : 0;
        transfer.TransferBasicData(count);
        for (int32_t i = 0; i < count; ++i)
            RunNestedArrayElement(iterator, transfer, i);
    }
    else if constexpr (TF::IsSafeBinaryRead())
    {
        // Returns without EndTransfer when the field is not stored, because no node was entered.
        // Any stored type name is accepted.
        if (transfer.BeginTransfer(data.name, command.elementClassName, nullptr, true) == 0)
            return;
        SafeReadNestedObjectArray(transfer, iterator);
        transfer.EndTransfer();
    }
    else
    {
        ReadNestedObjectArray(transfer, iterator);
    }
}

// ---- Serialization callbacks ---------------------------------------------------

// Which kinds call which callback: reads call OnAfterDeserialize, the write
// OnBeforeSerialize, the remap both (the after one only when it writes the
// references back), type-tree generation neither.
template <class TF> bool CallsSerializationCallback(TF& transfer, bool isBefore)
{
    if constexpr (TF::IsGeneratingTypeTree())
        return false;
    else if constexpr (TF::IsRemapPPtrTransfer())
        return isBefore || transfer.IsReadingPPtr();
    else if constexpr (TF::IsWriting())
        return isBefore;
    else
        return !isBefore;
}

template <class TF> void InvokeSerializationCallbackCommand(const SerializationCommand& command, SerializationExecutionFrame& frame)
{
    // The missing instance is tested first: without an object there is nothing to call the method
    // on.
    if (frame.target.pointer == nullptr || !CallsSerializationCallback(TransferOf<TF>(frame), command.isBefore != 0))
        return;
    ScriptingInvocationNoArgs invocation(command.method);
    // A struct's method takes the struct as if boxed, header first.
    char* self = static_cast<char*>(frame.target.pointer);
    // Steps back over the 16 bytes of header that an inline struct does not have, so that the
    // method finds the fields at their usual offsets.
    if (!frame.target.isObject)
        self -= Trellis::kObjectHeaderSize;
    invocation.object = reinterpret_cast<ScriptingObjectPtr>(self);
    // Catches what the script method throws. It is not passed on, so the remaining commands still
    // run.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Built for every kind; the execute function decides whether the kind calls it.
template <class TF>
void AddSerializationCallbackCommand(const SerializationBuildContext& context, SerializationCommandList& list, bool isBefore)
{
    const ScriptFieldClasses& classes = *context.classes;
    // Classes without the callback interface get no command at all, which spares the executor a
    // call per object.
    if (!ScriptingClassIsSubclassOf(context.klass, classes.callbackReceiver))
        return;
    // The runtime finds implementations on an instance: one made without a constructor.
    ScriptingObjectPtr probe = ScriptingObjectNew(context.klass);
    // Resolved once, while the list is built, and kept in the command. Asking through an instance
    // finds the implementation even when a parent class provides it.
    ScriptingMethodPtr method = ScriptingObjectGetVirtualMethod(probe, isBefore ? classes.onBeforeSerialize : classes.onAfterDeserialize);
    if (method == nullptr || method->IsAbstract())
        return;
    // Zeroed, so data.field stays null. MinimumStoredElementSize depends on that to tell callbacks
    // from stored fields.
    SerializationCommand command{};
    command.execute = &InvokeSerializationCallbackCommand<TF>;
    command.method = method;
    command.isBefore = isBefore ? 1 : 0;
    command.isAfter = isBefore ? 0 : 1;
    *AppendSerializationCommand(list) = command;
}

// ---- Command choice ------------------------------------------------------------

void ReportUnsupportedEnum(const SerializationFieldInfo& info, ScriptingClassPtr enumClass)
{
    ScriptingClassPtr underlying = enumClass->GetElementClass();
    // The text is held in a local string because the message below uses its characters.
    const std::string typeName = underlying != nullptr ? underlying->GetType()->GetName() : std::string();
    ScriptingClassPtr declaring = ScriptingFieldGetParent(info.field);
    char message[1024];
    // Bounded by the buffer: very long names shorten the message but cannot overrun it.
    std::snprintf(message, sizeof(message), "Unsupported enum type '%s' used for field '%s' in class '%s'", typeName.c_str(), info.name,
                  declaring != nullptr ? ScriptingClassGetName(declaring) : "");
    ReportMessage(message, 0, "", 190, kErrorMode, 0);
}

struct FieldCommandChoice
{
    // Indexed by type code, from kTypeBoolean to kTypeString. The first two entries lie below that
    // range and are null.
    SerializationExecuteFunction scalar[15];
    SerializationExecuteFunction value;
    SerializationExecuteFunction reference;
    // By NativeBackedKind.
    SerializationExecuteFunction nativeBacked[kNativeBackedKindCount];
};

// One table per transfer class, built on first use. The order of the entries is the contract: the
// scalars follow the type codes and the last group follows NativeBackedKind. Two swapped entries
// would compile and transfer fields as the wrong type.
template <class TF> const FieldCommandChoice& SingleFieldCommands()
{
    static const FieldCommandChoice choice{
        {nullptr, nullptr, &TransferScalarCommand<TF, uint8_t>, &TransferScalarCommand<TF, uint16_t>, &TransferScalarCommand<TF, int8_t>,
         &TransferScalarCommand<TF, uint8_t>, &TransferScalarCommand<TF, int16_t>, &TransferScalarCommand<TF, uint16_t>,
         &TransferScalarCommand<TF, int32_t>, &TransferScalarCommand<TF, uint32_t>, &TransferScalarCommand<TF, int64_t>,
         &TransferScalarCommand<TF, uint64_t>, &TransferScalarCommand<TF, float>, &TransferScalarCommand<TF, double>,
         &TransferStringCommand<TF>},
        &TransferValueCommand<TF>,
        &TransferObjectReferenceCommand<TF>,
        {&TransferAnimationCurveCommand<TF>, &TransferGradientCommand<TF>, &TransferRectOffsetCommand<TF>, &TransferGUIStyleCommand<TF>}};
    return choice;
}

// Laid out exactly like the table for single fields, so ChooseTransferCommand works with either
// one.
template <class TF> const FieldCommandChoice& ArrayElementCommands()
{
    static const FieldCommandChoice choice{
        {nullptr, nullptr, &TransferScalarArrayCommand<TF, uint8_t>, &TransferScalarArrayCommand<TF, uint16_t>,
         &TransferScalarArrayCommand<TF, int8_t>, &TransferScalarArrayCommand<TF, uint8_t>, &TransferScalarArrayCommand<TF, int16_t>,
         &TransferScalarArrayCommand<TF, uint16_t>, &TransferScalarArrayCommand<TF, int32_t>, &TransferScalarArrayCommand<TF, uint32_t>,
         &TransferScalarArrayCommand<TF, int64_t>, &TransferScalarArrayCommand<TF, uint64_t>, &TransferScalarArrayCommand<TF, float>,
         &TransferScalarArrayCommand<TF, double>, &TransferStringArrayCommand<TF>},
        &TransferValueArrayCommand<TF>,
        &TransferObjectReferenceArrayCommand<TF>,
        {&TransferAnimationCurveArrayCommand<TF>, &TransferGradientArrayCommand<TF>, &TransferRectOffsetArrayCommand<TF>,
         &TransferGUIStyleArrayCommand<TF>}};
    return choice;
}

// The same rules for single fields and array elements, first match wins.
SerializationExecuteFunction ChooseTransferCommand(const FieldCommandChoice& choice, const SerializationFieldInfo& info,
                                                   SerializationCommand& command, bool& references)
{
    references = false;
    int32_t typeCode = info.typeCode;
    // The range test also keeps the index inside the scalar table.
    if (typeCode >= Trellis::kTypeBoolean && typeCode <= Trellis::kTypeString)
    {
        if (typeCode == Trellis::kTypeBoolean)
            command.data.metaFlags |= 0x100;
        else if (typeCode == Trellis::kTypeChar)
            command.data.metaFlags |= 0x2000000;
        return choice.scalar[typeCode];
    }
    ScriptingClassPtr klass = info.fieldClass;
    if (klass == nullptr)
        return nullptr;
    // Asked before the enum and nested-object rules, so an engine value such as a vector gets its
    // fixed form and is not walked field by field.
    const int valueKind = FindScriptValueTypeForm(klass);
    if (valueKind >= 0)
    {
        command.valueKind = valueKind;
        return choice.value;
    }
    if (klass->IsEnum())
    {
        ScriptingClassPtr underlying = klass->GetElementClass();
        const int underlyingCode = underlying != nullptr ? underlying->GetType()->GetTypeCode() : 0;
        // Only enums over these two types are supported, and they are transferred as the plain
        // number. An int enum uses the int32_t function; one over a 64-bit type is reported and
        // gets no function.
        if (underlyingCode == Trellis::kTypeI4 || underlyingCode == Trellis::kTypeU1)
            return choice.scalar[underlyingCode];
        ReportUnsupportedEnum(info, klass);
        return nullptr;
    }
    const int nativeKind = FindNativeBackedKind(klass);
    if (nativeKind >= 0)
    {
        // Of the native-backed classes only the style contains references, so it alone stays in
        // remap lists.
        references = nativeKind == kNativeGUIStyle;
        return choice.nativeBacked[nativeKind];
    }
    // A field of an engine object class stores a reference to the object, not its content. It has
    // to be decided here, before the caller tries the class as a nested object.
    if (typeCode == Trellis::kTypeClass && ScriptingClassIsSubclassOf(klass, info.classes->engineObject))
    {
        references = true;
        return choice.reference;
    }
    // Null tells the caller that no single function fits; it then tries the nested form.
    return nullptr;
}

// The execute function of a single field, and the element execute function
// of an array field.
template <class TF>
SerializationExecuteFunction GetFieldTransferCommand(const SerializationFieldInfo& info, SerializationCommand& command, bool& references)
{
    return ChooseTransferCommand(SingleFieldCommands<TF>(), info, command, references);
}

template <class TF>
SerializationExecuteFunction GetArrayTransferCommand(const SerializationFieldInfo& element, SerializationCommand& command, bool& references)
{
    return ChooseTransferCommand(ArrayElementCommands<TF>(), element, command, references);
}

// ---- Builders ------------------------------------------------------------------

template <class TF>
void BuildSerializationCommands(const SerializationBuildContext& context, SerializationCommandList& list, bool baseClass);

// The field data describes the field itself, while commandClass and commandTypeCode describe what
// the function handles: the field's own type for a single field, the element type for an array.
SerializationCommand MakeFieldCommand(const SerializationFieldInfo& info, ScriptingClassPtr commandClass, int32_t commandTypeCode)
{
    SerializationCommand command{};
    InitFieldCommandData(command.data, info.field);
    command.data.metaFlags = info.metaFlags;
    command.data.commandClass = commandClass;
    command.data.commandTypeCode = commandTypeCode;
    // Means that there is no fixed value form; ChooseTransferCommand replaces it when one applies.
    command.valueKind = -1;
    return command;
}

// Structs and classes that no command covers are walked as nested objects.
bool IsNestedObjectCandidate(int32_t typeCode, ScriptingClassPtr klass)
{
    return (typeCode == Trellis::kTypeValueType || typeCode == Trellis::kTypeClass) && IsSerializableScriptClass(klass);
}

void AppendCommands(SerializationCommandList& list, const SerializationCommand& owner, const SerializationCommandList& nested)
{
    // Room for the owner and all nested commands is reserved at once, so the list need not grow
    // step by step.
    ReserveSerializationCommands(list, list.commands.size() + 1 + nested.commands.size());
    *AppendSerializationCommand(list) = owner;
    // The nested commands must follow their owner directly and in order, because TakeSubCommands
    // takes the next subCommandCount entries.
    for (const SerializationCommand& command : nested.commands)
        *AppendSerializationCommand(list) = command;
}

// An array of Serializable script objects: the array command with the
// element class's own commands after it. The element build's depth report
// stays its own.
template <class TF>
void AddNestedObjectArrayCommands(const SerializationFieldInfo& element, SerializationCommand& command, SerializationCommandList& list)
{
    constexpr bool referencesOnly = TransferKind<TF>::kKey.referencesOnly != 0;
    if (!IsNestedObjectCandidate(element.typeCode, element.fieldClass))
        return;
    SerializationCommandList nested;
    // The depth is already one deeper, raised by the caller, which lets the depth rule end types
    // that contain arrays of themselves.
    const SerializationBuildContext context{element.fieldClass, element.fieldClass, element.classes, element.depth, element.key};
    BuildSerializationCommands<TF>(context, nested, false);
    // Applies to the remap. The other kinds keep the command even for an element without fields,
    // since the array's count is part of the stored form.
    if (referencesOnly && nested.commands.empty())
        return;
    command.elementExecute = &TransferNestedObjectArrayCommand<TF>;
    // The size of the flat list, so the commands of deeper levels are counted too, as
    // TakeSubCommands requires.
    command.subCommandCount = uint32_t(nested.commands.size());
    command.elementClassName = ScriptingClassGetName(element.fieldClass);
    AppendCommands(list, command, nested);
}

template <class TF> void AddArrayFieldSerializationCommands(const SerializationFieldInfo& info, SerializationCommandList& list)
{
    constexpr bool referencesOnly = TransferKind<TF>::kKey.referencesOnly != 0;
    ScriptingClassPtr elementClass = info.fieldClass->GetElementClass();
    if (elementClass == nullptr)
        return;
    // A copy of the field's description with the element's class and type put in. Name, key and
    // field handle remain those of the array field.
    SerializationFieldInfo element = info;
    element.fieldClass = elementClass;
    element.type = elementClass->GetType();
    element.typeCode = elementClass->GetType()->GetTypeCode();
    element.depth = info.depth + 1;

    // Built from the array field, not from the element, so name and offset lead to the field that
    // holds the array.
    SerializationCommand command = MakeFieldCommand(info, elementClass, element.typeCode);
    command.execute = &TransferArrayFieldCommand<TF>;

    bool references = false;
    if (SerializationExecuteFunction function = GetArrayTransferCommand<TF>(element, command, references))
    {
        // Two functions work together: execute handles the field and its holder, elementExecute
        // handles the content.
        command.elementExecute = function;
        // Returns even when the command is dropped for the remap. A type with a function of its
        // own must not be tried as a nested object next.
        if (!referencesOnly || references)
            *AppendSerializationCommand(list) = command;
        return;
    }
    AddNestedObjectArrayCommands<TF>(element, command, list);
}

template <class TF> void AddFieldSerializationCommands(const SerializationFieldInfo& info, SerializationCommandList& list)
{
    constexpr bool referencesOnly = TransferKind<TF>::kKey.referencesOnly != 0;
    // Arrays and lists go first, since their class would otherwise be judged by the rules for
    // single values.
    if (IsArrayOrGenericList(info.fieldClass))
    {
        AddArrayFieldSerializationCommands<TF>(info, list);
        return;
    }
    SerializationCommand command = MakeFieldCommand(info, info.fieldClass, info.typeCode);

    bool references = false;
    if (SerializationExecuteFunction function = GetFieldTransferCommand<TF>(info, command, references))
    {
        command.execute = function;
        if (!referencesOnly || references)
            *AppendSerializationCommand(list) = command;
        return;
    }
    if (IsNestedObjectCandidate(info.typeCode, info.fieldClass))
    {
        SerializationCommandList nested;
        // Carried into the nested build and back out below, so that a depth report made at one
        // level is not repeated at the next.
        nested.depthReported = list.depthReported;
        const SerializationBuildContext context{info.fieldClass, info.fieldClass, info.classes, info.depth + 1, info.key};
        BuildSerializationCommands<TF>(context, nested, false);
        // Callback commands count as well: a nested class that has a callback but no references
        // keeps its command in the remap list.
        if (!referencesOnly || !nested.commands.empty())
        {
            command.execute = &TransferNestedObjectCommand<TF>;
            command.subCommandCount = uint32_t(nested.commands.size());
            AppendCommands(list, command, nested);
        }
        list.depthReported = list.depthReported || nested.depthReported;
    }
}

// The order of the list is the order of the stored data: parent fields before the class's own,
// each class in the order of its fields. For C derived from B, B's fields come first. The kinds
// share this builder, which is what keeps their lists consistent with each other.
template <class TF>
void BuildSerializationCommands(const SerializationBuildContext& context, SerializationCommandList& list, bool baseClass)
{
    const ScriptFieldClasses& classes = *context.classes;
    // Added for the outermost class only. The parents are built into the same list, and adding
    // callbacks there would call them once per level of inheritance.
    if (!baseClass)
        AddSerializationCallbackCommand<TF>(context, list, true);

    ScriptingClassPtr parent = ScriptingClassGetParent(context.klass);
    // The walk upwards ends at the engine's and the runtime's base classes, whose own fields are
    // not turned into commands.
    if (parent != nullptr && parent != classes.behaviour && parent != classes.scriptableObject && parent != classes.systemObject)
    {
        // A copy in which only klass changes, so field lookup moves to the parent while depth, key
        // and class table stay the same.
        SerializationBuildContext parentContext = context;
        parentContext.klass = parent;
        BuildSerializationCommands<TF>(parentContext, list, true);
    }

    for (ScriptingFieldPtr field : context.klass->GetFields())
    {
        ScriptingTypePtr type = ScriptingFieldGetType(field);
        SerializationFieldInfo info{field,
                                    ScriptingClassFromType(type),
                                    type,
                                    ScriptingTypeGetTypeCode(type),
                                    ScriptingFieldGetFlags(field),
                                    ScriptingFieldGetName(field),
                                    context.key,
                                    0,
                                    context.depth,
                                    context.classes};
        // Decides whether the field takes part at all; what it rejects leaves no trace in the
        // list.
        if (ShouldTransferField(list, context.klass, context.depth, info, classes))
            AddFieldSerializationCommands<TF>(info, list);
    }

    // Comes after all fields, so a callback that follows a read sees the object complete, nested
    // objects included.
    if (!baseClass)
        AddSerializationCallbackCommand<TF>(context, list, false);
}

// Fills the next entry of a cache that no other thread can see yet, so no locking is needed.
template <class TF> void BuildCacheEntry(SerializationCommandCache& cache, ScriptingClassPtr klass, bool& depthReported)
{
    SerializationCommandList list;
    list.depthReported = depthReported;
    const SerializationBuildContext context{klass, klass, &GetScriptFieldClasses(), 0, TransferKind<TF>::kKey};
    BuildSerializationCommands<TF>(context, list, false);
    SerializationCommandCache::Entry& entry = cache.entries[cache.count++];
    entry.key = TransferKind<TF>::kKey;
    // Moved, so the entry takes over the command storage instead of copying it.
    entry.commands = std::move(list.commands);
    depthReported = depthReported || list.depthReported;
}

// Builds every cached kind together on first use and publishes them once; a
// thread that loses the race drops its own and takes the winner's.
const SerializationCommandArray* GetScriptSerializationCommands(ScriptSerializationCache& record, ScriptingClassPtr klass,
                                                                SerializationCommandKey key, bool& depthReported)
{
    // The acquire pairs with the release of the exchange below, so a thread that sees the pointer
    // also sees the finished entries behind it.
    SerializationCommandCache* cache = record.m_Commands.load(std::memory_order_acquire);
    if (cache == nullptr)
    {
        SerializationCommandCache* fresh = NewSerializationCommandCache();
        // Five kinds are built here; the byte-swapped read is not among them. The depth flag
        // passes from one build to the next, so that one problem is not reported for each kind.
        BuildCacheEntry<StreamedBinaryRead<false>>(*fresh, klass, depthReported);
        BuildCacheEntry<StreamedBinaryWrite>(*fresh, klass, depthReported);
        BuildCacheEntry<GenerateTypeTreeTransfer>(*fresh, klass, depthReported);
        BuildCacheEntry<RemapPPtrTransfer>(*fresh, klass, depthReported);
        BuildCacheEntry<SafeBinaryRead>(*fresh, klass, depthReported);
        SerializationCommandCache* expected = nullptr;
        if (record.m_Commands.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            cache = fresh;
        }
        else
        {
            // Nothing outside has seen this cache, so it can be freed at once. The failed exchange
            // has put the winner's pointer into expected.
            FreeSerializationCommandCache(fresh);
            cache = expected;
        }
    }
    return FindSerializationCommandList(cache, key);
}

template <class TF>
void TransferScriptInstanceOf(TF& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, ScriptSerializationCache* cache)
{
    // An object without a class transfers nothing.
    if (klass == nullptr)
        return;
    const SerializationCommandKey key = TransferKind<TF>::kKey;
    bool depthReported = false;
    const SerializationCommandArray* commands =
        cache != nullptr ? GetScriptSerializationCommands(*cache, klass, key, depthReported) : nullptr;
    // Declared outside the branch because commands may point into it until the execution below is
    // over.
    SerializationCommandList temporary;
    // Reached when the caller has no cache, or when the cache gave no list for this kind. The list
    // is then built for this one call and discarded.
    if (commands == nullptr)
    {
        const SerializationBuildContext context{klass, klass, &GetScriptFieldClasses(), 0, key};
        BuildSerializationCommands<TF>(context, temporary, false);
        commands = &temporary.commands;
    }
    // The instance may be null, as when a type tree is made from the class alone; the commands
    // then see null field addresses.
    ExecuteSerializationCommands(*commands, transfer, SerializationTarget{true, instance, klass});
}
} // namespace

// The overloads are the entry points for the rest of the engine. Each one instantiates the
// templates above for its transfer class, so they need not be visible elsewhere.
void TransferScriptInstance(StreamedBinaryRead<false>& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}

// The cache holds no list built for this kind, unlike for the other five.
void TransferScriptInstance(StreamedBinaryRead<true>& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}

void TransferScriptInstance(StreamedBinaryWrite& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}

void TransferScriptInstance(SafeBinaryRead& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass, ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}

void TransferScriptInstance(GenerateTypeTreeTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}

// Runs the list that was filtered for references, with null arrays treated as empty ones.
void TransferScriptInstance(RemapPPtrTransfer& transfer, ScriptingObjectPtr instance, ScriptingClassPtr klass,
                            ScriptSerializationCache* cache)
{
    TransferScriptInstanceOf(transfer, instance, klass, cache);
}
