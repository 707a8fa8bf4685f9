#pragma once

#include "tests/Support/FakeStreamTransfer.h"

namespace MathTests
{
using namespace TestTransfer;
} // namespace MathTests
