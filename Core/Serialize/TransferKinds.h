#pragma once

// Every transfer kind in full, for source files that run a class's template
// with all of them (the object model's transfer slots).
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
