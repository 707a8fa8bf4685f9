/*
 * Sets described field values on a live object by editing its serialized bytes. ApplyContentFields
 * writes the object to a buffer, generates the type tree that lays the buffer out, and has a
 * FieldRewriter walk both together. Copy passes stored data through until a node's path matches a
 * patch; there the old bytes are skipped and Encode writes the new value by the node's type. The
 * result is read back into the object, and patches that found no node wait for the next round,
 * which starts from what the object then writes. The first fault ends the call with a message.
 */
#include "tools/content/ContentFields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/TypeTree.h"
#include "Core/Math/FloatMath.h"
#include "Core/Math/Rotation.h"

namespace
{
// How a leaf type is stored. EncodeScalar tests isFloat before isSigned, and handles bool by name
// before it looks at either.
struct ScalarType
{
    const char* name;
    int size;
    bool isSigned;
    bool isFloat;
};

// One type can appear under several spellings, such as "int" and "SInt32". EncodeScalar refuses a
// leaf whose type name is not listed here.
const ScalarType kScalarTypes[] = {
    {"bool", 1, false, false},       {"char", 1, true, false},          {"SInt8", 1, true, false},
    {"UInt8", 1, false, false},      {"SInt16", 2, true, false},        {"short", 2, true, false},
    {"UInt16", 2, false, false},     {"unsigned short", 2, false, false}, {"int", 4, true, false},
    {"SInt32", 4, true, false},      {"UInt32", 4, false, false},       {"unsigned int", 4, false, false},
    {"SInt64", 8, true, false},      {"long long", 8, true, false},     {"UInt64", 8, false, false},
    {"unsigned long long", 8, false, false}, {"float", 4, true, true},  {"double", 8, true, true},
};

const ScalarType* FindScalarType(const char* typeName)
{
    for (const ScalarType& type : kScalarTypes)
    {
        if (std::strcmp(type.name, typeName) == 0)
            return &type;
    }
    return nullptr;
}

// Worded to end a message of the form "wants a number (int), not a string".
const char* DescribeKind(const ContentValue& value)
{
    switch (value.kind)
    {
    case ContentValue::kNumber:
        return "a number";
    case ContentValue::kString:
        return "a string";
    case ContentValue::kBool:
        return "true or false";
    case ContentValue::kReference:
        return "a reference";
    case ContentValue::kNull:
        return "null";
    case ContentValue::kList:
        return "a list";
    }
    return "a value";
}

// The class a reference type names ("PPtr<Transform>", "PPtr<$Foo>"); -1
// when the type is no reference or names no registered class.
bool IsReferenceType(const char* typeName, int32_t& outClassID)
{
    const size_t length = std::strlen(typeName);
    if (length < 6 || std::strncmp(typeName, "PPtr<", 5) != 0 || typeName[length - 1] != '>')
        return false;
    // The 6 is "PPtr<" plus the closing '>': "PPtr<Transform>" has 15 characters, so the 9 from
    // offset 5 are "Transform". For "PPtr<$Foo>" this gives "$Foo", and the '$' is dropped next.
    std::string className(typeName + 5, length - 6);
    if (!className.empty() && className[0] == '$')
        className.erase(0, 1);
    outClassID = Object::StringToClassID(className.c_str());
    return true;
}

// Copies stored data node by node into a new buffer, replacing the fields
// named in the patches with their encoded values. Alignment padding is
// recomputed as the data is laid out again, so a value of another length
// keeps every later field where the reader expects it.
class FieldRewriter
{
public:
    FieldRewriter(const dynamic_array<uint8_t>& input, dynamic_array<uint8_t>& output, const std::string& source,
                  const ContentReferenceResolver& resolve)
        : m_Input(input), m_Output(output), m_Source(source), m_Resolve(resolve)
    {
    }

    // Keyed by dotted path, pointing at fields the caller keeps alive. Copy erases each entry as
    // it applies it, so whatever remains after a pass had no node reached under that path.
    std::map<std::string, const ContentField*> m_Patches;
    // Holds the first fault only. Corrupt and Fail leave an earlier message alone, so a precise
    // one from deep in the tree survives the callers that report failure again on the way out.
    std::string m_Error;

    // Consumes the node's data from m_Input at m_Read and appends its new form to m_Output. An
    // empty path means the node cannot be patched: it is the root, or lies inside an array
    // element.
    bool Copy(const TypeTreeIterator& node, const std::string& path)
    {
        auto patch = path.empty() ? m_Patches.end() : m_Patches.find(path);
        if (patch != m_Patches.end())
        {
            const ContentField& field = *patch->second;
            m_Patches.erase(patch);
            m_Field = field.path;
            // Skip moves the read position past the old value and its padding, Encode writes the
            // new one. With both at offset 0 and an aligned string, "abc" takes 4 + 3 bytes padded
            // to 8 and "hello" 4 + 5 padded to 12, so reading goes on at 8 and writing at 12.
            return Skip(node) && Encode(node, field.value);
        }

        const TypeTreeNode& record = node.GetNode();
        if (record.m_IsArray)
        {
            int32_t count = 0;
            if (!ReadCount(count))
                return false;
            Put(&count, 4);
            // With a count of 0 the element node is never used, so a missing one matters only when
            // there are elements to copy.
            const TypeTreeIterator element = ArrayElement(node);
            for (int32_t i = 0; i < count; ++i)
            {
                if (element.IsNull() || !Copy(element, std::string()))
                    return Corrupt();
            }
        }
        else if (!node.Children().IsNull())
        {
            for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            {
                // Fields directly under the root (node 0) start a path with their bare name, and
                // deeper ones extend it: "m_LocalPosition", then "m_LocalPosition.x". Within an
                // array element the path is empty but the node is not 0, so it stays empty all the
                // way down.
                const std::string childPath = path.empty() && node.GetNodeIndex() == 0 ? std::string(child.Name()) : ChildPath(path, child);
                if (!Copy(child, childPath))
                    return false;
            }
        }
        else
        {
            // A leaf is copied by its size in the tree, so a negative size cannot be followed.
            if (record.m_ByteSize < 0 || size_t(record.m_ByteSize) > m_Input.size() - m_Read)
                return Corrupt();
            Put(m_Input.data() + m_Read, size_t(record.m_ByteSize));
            m_Read += size_t(record.m_ByteSize);
        }
        if (record.m_MetaFlag & kAlignBytesMetaFlag)
        {
            // The two positions are aligned separately because they may differ by now. Both count
            // from the start of their own buffer.
            m_Read = AlignUp(m_Read);
            AlignOutput();
        }
        return true;
    }

private:
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    static size_t AlignUp(size_t position) { return (position + 3) & ~size_t(3); }
    static std::string ChildPath(const std::string& path, const TypeTreeIterator& child)
    {
        // Inside array elements nothing is addressed by path.
        return path.empty() ? std::string() : path + "." + child.Name();
    }
    static TypeTreeIterator ArrayElement(const TypeTreeIterator& arrayNode)
    {
        // An array node's first child describes its count and the second its element.
        const TypeTreeIterator sizeNode = arrayNode.Children();
        return sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
    }
    // The array node of a container field ("vector", "string", "map"): its
    // one child that is an array.
    static TypeTreeIterator ContainedArray(const TypeTreeIterator& node)
    {
        const TypeTreeIterator child = node.Children();
        // A structure that has an array next to other members does not qualify; Encode then treats
        // it as a compound with one value for each member.
        if (child.IsNull() || !child.GetNode().m_IsArray || !child.Next().IsNull())
            return TypeTreeIterator();
        return child;
    }

    void Put(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Output.insert(m_Output.end(), bytes, bytes + size);
    }
    void AlignOutput() { m_Output.resize(AlignUp(m_Output.size()), 0); }

    bool Corrupt()
    {
        if (m_Error.empty())
            m_Error = "the object's own data does not follow its type tree";
        return false;
    }

    bool Fail(int line, const std::string& what)
    {
        // Gives "<source>:<line>: <field>: <what>". The line is that of the value at fault, which
        // inside a long list can differ from the field's own line.
        if (m_Error.empty())
            m_Error = ContentLocation(m_Source, line) + ": " + m_Field + ": " + what;
        return false;
    }

    bool ReadCount(int32_t& count)
    {
        if (m_Input.size() - m_Read < 4)
            return Corrupt();
        std::memcpy(&count, m_Input.data() + m_Read, 4);
        m_Read += 4;
        return count >= 0 || Corrupt();
    }

    // Moves the read position past the node's stored data.
    bool Skip(const TypeTreeIterator& node)
    {
        // Runs a second rewriter without patches and throws its output away, so skipping follows
        // exactly the size and alignment rules of Copy. Patches for paths below the skipped node
        // are not consumed: with both "m_LocalPosition" and "m_LocalPosition.x" given, the first
        // is applied in this round and ".x" on top of it in the next.
        dynamic_array<uint8_t> discarded;
        FieldRewriter skipper(m_Input, discarded, m_Source, m_Resolve);
        skipper.m_Read = m_Read;
        if (!skipper.Copy(node, std::string()))
            return Corrupt();
        m_Read = skipper.m_Read;
        return true;
    }

    // Writes a value in the node's layout without touching the read position, which Skip has
    // already moved. It calls itself through EncodeArray and EncodeCompound for nested values.
    bool Encode(const TypeTreeIterator& node, const ContentValue& value)
    {
        const TypeTreeNode& record = node.GetNode();
        const char* typeName = node.Type() != nullptr ? node.Type() : "";
        // Stays -1 for a type that is no reference, as IsReferenceType sets it only when it
        // returns true.
        int32_t referencedClass = -1;
        bool encoded = false;
        // The order of the cases matters. References come first because they have their own
        // two-part form, and containers come before compounds because a "vector" also has children
        // and would otherwise want a list of one value.
        if (IsReferenceType(typeName, referencedClass))
            encoded = EncodeReference(value, referencedClass, typeName);
        else if (record.m_IsArray)
            encoded = EncodeArray(node, value);
        else if (!ContainedArray(node).IsNull())
            encoded = EncodeArray(ContainedArray(node), value);
        else if (!node.Children().IsNull())
            encoded = EncodeCompound(node, value);
        else
            encoded = EncodeScalar(typeName, record.m_ByteSize, value);
        if (!encoded)
            return false;
        if (record.m_MetaFlag & kAlignBytesMetaFlag)
            AlignOutput();
        return true;
    }

    // Replaces the whole array: the count comes from the value, and no stored element is kept. An
    // empty list writes a count of 0.
    bool EncodeArray(const TypeTreeIterator& arrayNode, const ContentValue& value)
    {
        const TypeTreeIterator element = ArrayElement(arrayNode);
        if (element.IsNull())
            return Corrupt();
        const char* elementType = element.Type() != nullptr ? element.Type() : "";
        // A string fills a text, or a byte array with its bytes (a kernel's code).
        if (value.kind == ContentValue::kString && (std::strcmp(elementType, "char") == 0 || std::strcmp(elementType, "UInt8") == 0))
        {
            // The count is in bytes and no terminator is written: "abc" becomes the count 3 and
            // three bytes.
            const int32_t count = int32_t(value.text.size());
            Put(&count, 4);
            Put(value.text.data(), value.text.size());
        }
        else if (value.kind == ContentValue::kList)
        {
            const int32_t count = int32_t(value.items.size());
            Put(&count, 4);
            for (const ContentValue& item : value.items)
            {
                if (!Encode(element, item))
                    return false;
            }
        }
        else if (std::strcmp(elementType, "char") == 0)
            return Fail(value.line, std::string("wants a string, not ") + DescribeKind(value));
        else
            return Fail(value.line, std::string("wants a list of ") + elementType + ", not " + DescribeKind(value));
        // When the node around the array has the flag too, Encode aligns again, which adds nothing
        // to an output that is already aligned.
        if (arrayNode.GetNode().m_MetaFlag & kAlignBytesMetaFlag)
            AlignOutput();
        return true;
    }

    bool EncodeCompound(const TypeTreeIterator& node, const ContentValue& value)
    {
        // A rotation may be given as its Euler angles in degrees, applied
        // about z, then x, then y, as a script's Quaternion.Euler takes them.
        if (node.Type() != nullptr && std::strcmp(node.Type(), "Quaternionf") == 0 && value.kind == ContentValue::kList &&
            value.items.size() == 3)
        {
            float degrees[3];
            for (size_t i = 0; i < 3; ++i)
            {
                char* end = nullptr;
                degrees[i] = float(std::strtod(value.items[i].text.c_str(), &end));
                // The kind is tested along with the text, so a quoted "90" is refused although it
                // would parse.
                if (value.items[i].kind != ContentValue::kNumber || end == value.items[i].text.c_str() || *end != '\0')
                    return Fail(value.line, "wants three numbers (Euler angles in degrees) or four (x, y, z, w)");
            }
            // For example, [0, 90, 0] is a quarter turn about y, with y and w both about 0.7071
            // and x and z 0.
            const Quaternionf q = EulerToQuaternion(Vector3f(Deg2Rad(degrees[0]), Deg2Rad(degrees[1]), Deg2Rad(degrees[2])));
            ContentValue quaternion;
            quaternion.kind = ContentValue::kList;
            quaternion.line = value.line;
            for (float component : {q.x, q.y, q.z, q.w})
            {
                ContentValue number;
                number.kind = ContentValue::kNumber;
                number.line = value.line;
                char text[32];
                // Nine significant digits are enough for a float to come back unchanged when
                // EncodeScalar parses the text again.
                std::snprintf(text, sizeof(text), "%.9g", double(component));
                number.text = text;
                quaternion.items.push_back(std::move(number));
            }
            // The list now has four items, so this second call passes the Euler case by and
            // encodes x, y, z and w like any other compound.
            return EncodeCompound(node, quaternion);
        }
        std::vector<TypeTreeIterator> children;
        std::string names;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            children.push_back(child);
            names += names.empty() ? "" : ", ";
            names += child.Name();
        }
        // Values go to members by position, so a partial list is refused before anything is
        // written. For a member with x, y and z the message asks for "a list of 3 values (x, y,
        // z)".
        if (value.kind != ContentValue::kList || value.items.size() != children.size())
            return Fail(value.line, std::string("wants a list of ") + std::to_string(children.size()) + " values (" + names + ")");
        for (size_t i = 0; i < children.size(); ++i)
        {
            if (!Encode(children[i], value.items[i]))
                return false;
        }
        return true;
    }

    bool EncodeReference(const ContentValue& value, int32_t referencedClass, const char* typeName)
    {
        ContentReference target;
        if (value.kind == ContentValue::kReference)
        {
            if (!m_Resolve(value.text, target))
                return Fail(value.line, "no object is named '" + value.text + "'");
            // An object of a derived class is accepted. When the type names a class without a
            // valid ID (negative), there is nothing to compare with and the check is left out.
            if (referencedClass >= 0 && !Object::IsDerivedFrom(target.classID, referencedClass))
                return Fail(value.line, std::string("wants a ") + Object::ClassIDToString(referencedClass).c_str() + ", and '" + value.text +
                                            "' is a " + Object::ClassIDToString(target.classID).c_str());
        }
        else if (value.kind != ContentValue::kNull)
            return Fail(value.line, std::string("wants @name or null for its ") + typeName + ", not " + DescribeKind(value));
        // The in-memory form: the instance ID, path ID 0.
        const int32_t fileID = target.instanceID;
        const int64_t pathID = 0;
        // A reference takes 12 bytes, a 4-byte ID followed by an 8-byte one. For null nothing is
        // resolved, and the instance ID of a newly made ContentReference is written.
        Put(&fileID, 4);
        Put(&pathID, 8);
        return true;
    }

    bool EncodeScalar(const char* typeName, int32_t byteSize, const ContentValue& value)
    {
        // The elements of an array share their type's name: it is looked up
        // once for them all.
        if (typeName != m_ScalarTypeName)
        {
            m_ScalarTypeName = typeName;
            m_ScalarType = FindScalarType(typeName);
        }
        const ScalarType* type = m_ScalarType;
        // The table's size decides how many bytes are written, so it has to agree with the tree,
        // or every later field would be read from the wrong place.
        if (type == nullptr || type->size != byteSize)
            return Fail(value.line, std::string("a field of type ") + typeName + " cannot be given here");
        if (std::strcmp(typeName, "bool") == 0)
        {
            // The numbers 0 and 1 are not taken for a bool.
            if (value.kind != ContentValue::kBool)
                return Fail(value.line, std::string("wants true or false, not ") + DescribeKind(value));
            const uint8_t byte = value.boolean ? 1 : 0;
            Put(&byte, 1);
            return true;
        }
        if (value.kind != ContentValue::kNumber)
            return Fail(value.line, std::string("wants a number (") + typeName + "), not " + DescribeKind(value));

        const char* text = value.text.c_str();
        char* end = nullptr;
        // The strto functions set errno on a range error but do not clear it on success, so an old
        // ERANGE would refuse a good number.
        errno = 0;
        if (type->isFloat)
        {
            const double number = std::strtod(text, &end);
            // Anything left after the number is refused, as are "inf" and "nan". 1e39 is a valid
            // double but beyond the largest float, about 3.4e38, so it is an error for a float
            // field and not stored as infinity.
            if (*end != '\0' || errno == ERANGE || !std::isfinite(number) ||
                (type->size == 4 && std::fabs(number) > double(std::numeric_limits<float>::max())))
                return Fail(value.line, "'" + value.text + "' does not fit a field of type " + typeName);
            if (type->size == 4)
            {
                const float single = float(number);
                Put(&single, 4);
            }
            else
                Put(&number, 8);
            return true;
        }

        const int bits = type->size * 8;
        uint64_t bytes = 0;
        if (type->isSigned)
        {
            // Base 0 also reads "0x10" as 16 and "010" as 8. For "2.5" parsing stops at the point,
            // so a fraction is refused and not cut off.
            const long long number = std::strtoll(text, &end, 0);
            // For 8 bits the range is -128 to 127. 64 bits take the limits from the library
            // because the shifted forms would overflow a long long.
            const long long lowest = bits == 64 ? std::numeric_limits<long long>::min() : -(1LL << (bits - 1));
            const long long highest = bits == 64 ? std::numeric_limits<long long>::max() : (1LL << (bits - 1)) - 1;
            if (*end != '\0' || errno == ERANGE || number < lowest || number > highest)
                return Fail(value.line, "'" + value.text + "' does not fit a field of type " + typeName);
            // The conversion keeps the two's complement pattern, so the low bytes are right for
            // every width: -2 in an SInt16 is written as FE FF.
            bytes = uint64_t(number);
        }
        else
        {
            const unsigned long long number = std::strtoull(text, &end, 0);
            const unsigned long long highest = bits == 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
            // strtoull accepts a minus sign and wraps the result, so "-1" would pass as the
            // highest UInt64 without the test for '-'.
            if (*end != '\0' || errno == ERANGE || text[0] == '-' || number > highest)
                return Fail(value.line, "'" + value.text + "' does not fit a field of type " + typeName);
            bytes = number;
        }
        // Little-endian hosts: the low bytes come first.
        Put(&bytes, size_t(type->size));
        return true;
    }

    // The rewriter holds references only: both buffers, the source name and the resolver must
    // outlive it.
    const dynamic_array<uint8_t>& m_Input;
    dynamic_array<uint8_t>& m_Output;
    const std::string& m_Source;
    const ContentReferenceResolver& m_Resolve;
    // Offset of the next unread byte of m_Input. The write position needs no member, being the
    // size of m_Output.
    size_t m_Read = 0;
    // Path of the patch being encoded, put into messages by Fail.
    std::string m_Field;
    const char* m_ScalarTypeName = nullptr;
    const ScalarType* m_ScalarType = nullptr;
};

// Lists only the fields directly under the root, not the dotted paths below them.
std::string TopLevelFieldNames(const TypeTree& tree)
{
    std::string names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
    {
        names += names.empty() ? "" : ", ";
        names += child.Name();
    }
    return names;
}
} // namespace

bool ApplyContentFields(Object& object, const std::vector<ContentField>& fields, const std::string& source,
                        const ContentReferenceResolver& resolve, std::string& error)
{
    // These point into the caller's vector, which does not change during the call.
    std::vector<const ContentField*> pointers;
    pointers.reserve(fields.size());
    for (const ContentField& field : fields)
        pointers.push_back(&field);
    return ApplyContentFields(object, pointers, source, resolve, error);
}

// Within a round the object is untouched until every patch found has been encoded. A failure in a
// later round leaves the values of the earlier rounds in the object.
bool ApplyContentFields(Object& object, const std::vector<const ContentField*>& fields, const std::string& source,
                        const ContentReferenceResolver& resolve, std::string& error)
{
    std::map<std::string, const ContentField*> pending;
    for (const ContentField* field : fields)
    {
        // Only the same path counts as a repeat; a field and one of its members may both be given.
        if (!pending.emplace(field->path, field).second)
        {
            error = ContentLocation(source, field->line) + ": " + field->path + " is given twice";
            return false;
        }
    }
    const std::string className = Object::ClassIDToString(object.GetClassID());
    // Setting one field may add others (a script reference brings its
    // script's fields): rounds go on while they set something.
    while (!pending.empty())
    {
        // Messages about the object as a whole point at the pending field whose path sorts first.
        const int line = pending.begin()->second->line;
        dynamic_array<uint8_t> before;
        if (!WriteObjectToBuffer(object, before, kNoTransferInstructionFlags))
        {
            error = ContentLocation(source, line) + ": a " + className + " could not be written";
            return false;
        }
        TypeTree tree;
        // Made from the same object with the same flags as the buffer above, because Copy can
        // follow the data only if the tree describes exactly that layout. Both are made anew each
        // round, since reading values in may have changed the object's fields.
        GenerateObjectTypeTree(object, tree, kNoTransferInstructionFlags);

        dynamic_array<uint8_t> after;
        FieldRewriter rewriter(before, after, source, resolve);
        rewriter.m_Patches = pending;
        if (!rewriter.Copy(tree.Root(), std::string()))
        {
            error = rewriter.m_Error;
            return false;
        }
        // Applied patches are erased, so an unchanged count means that no remaining path exists in
        // the object. Otherwise the count falls by at least one, which bounds the loop by the
        // number of fields.
        if (rewriter.m_Patches.size() == pending.size())
        {
            const ContentField& unknown = *pending.begin()->second;
            error = ContentLocation(source, unknown.line) + ": a " + className + " has no field '" + unknown.path + "' (its fields: " +
                    TopLevelFieldNames(tree) + ")";
            return false;
        }
        // For example, m_Script is set in the first round, and a field that its script brings
        // waits here until the second, when the new tree has a node for it.
        pending = rewriter.m_Patches;

        // Read through the layout the data was written with: fields that
        // appear while it is read keep their values.
        MemoryCacheReader reader(after);
        SafeBinaryRead transfer(tree.Root(), 0, after.size(), kNoTransferInstructionFlags, object.GetMemoryLabel());
        transfer.GetCachedReader().InitRead(reader, 0, after.size());
        object.VirtualRedirectTransfer(transfer);
        // Checked after the transfer, so on this failure the object may already hold some of the
        // new values.
        if (transfer.HasReadError())
        {
            error = ContentLocation(source, line) + ": the new values could not be read back into the " + className;
            return false;
        }
    }
    // With no fields given the loop does not run, and the object is neither written nor read.
    return true;
}
