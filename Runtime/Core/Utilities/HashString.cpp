/*
 * Forwards to HashStringConstant, so both give the same hash for a text.
 */
#include "Runtime/Core/Utilities/HashString.h"

#include "Runtime/Core/Utilities/HashStringConstant.h"

uint32_t HashString(const char* text)
{
    return HashStringConstant(text);
}
