#pragma once

// Every transfer kind in full, for source files that run a class's template
// with all of them (the object model's transfer slots).
#include "Runtime/Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Runtime/Core/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Core/Serialize/SafeBinaryRead.h"
#include "Runtime/Core/Serialize/StreamedBinaryRead.h"
#include "Runtime/Core/Serialize/StreamedBinaryWrite.h"
