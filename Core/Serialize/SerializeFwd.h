#pragma once

// The transfer kinds. Every serializable class has one template,
//     template<class TransferFunction> void Transfer(TransferFunction& transfer);
// that every kind runs: its base class's template, SetVersion when its layout
// version is not 1, then its fields in declaration order through
//     transfer.Transfer(m_Member, "m_Member", metaFlags);
// with transfer.Align() where the stored layout pads to 4 bytes. Containers,
// strings and pairs go through SerializeTraits<T> (SerializeTraits.h), which
// call the kind's TransferSTLStyleArray / TransferSTLStyleMap /
// TransferSTLStyleSet and TransferBasicData. Objects enter through
// transfer.TransferRoot(object, className), which opens the "Base" node where
// the kind has nodes.
class TransferBase;
class GenerateTypeTreeTransfer;
template <bool kSwapEndian> class StreamedBinaryRead;
class StreamedBinaryWrite;
class SafeBinaryRead;
class RemapPPtrTransfer;

class TypeTree;
class TypeTreeIterator;
struct TypeTreeNode;

template <class T> struct SerializeTraits;

// Object model side: references specialise SerializeTraits<PPtr<T>> next to
// PPtr, with the type name "PPtr<" + class name + ">" and the fields
// "m_FileID" (int) and "m_PathID" (SInt64).
class Object;
template <class T> class PPtr;
