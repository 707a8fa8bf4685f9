#pragma once

// The transfer kinds that an object's transfer slots take.
class StreamedBinaryWrite;
class StreamedBinaryRead;
class StreamedBinaryReadSwapped;
class RemapPPtrTransfer;
class GenerateTypeTreeTransfer;
class SafeBinaryRead;
