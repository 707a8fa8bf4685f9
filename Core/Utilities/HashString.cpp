/*
 * Runs the constant-expression hash at run time, so both forms agree.
 */
#include "Core/Utilities/HashString.h"

#include "Core/Utilities/HashStringConstant.h"

uint32_t HashString(const char* text)
{
    return HashStringConstant(text);
}
