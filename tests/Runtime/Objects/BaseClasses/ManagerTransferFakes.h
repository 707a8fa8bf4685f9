#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/TransferBase.h"

// Minimal transfer kinds for running transfer templates in tests: a streamed
// writer and reader in native byte order (fields in template order, arrays as
// an int32 count then the elements, Align pads to 4 bytes), and a reader that
// takes fields by name the way the checked read does for older data.
#include "tests/Support/FakeStreamTransfer.h"

namespace ManagerTests
{
using TestTransfer::FakeStreamRead;
using TestTransfer::FakeStreamWrite;

// Fields by name; a field that is not there leaves the value as it is.
class FakeFieldRead : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }
    static constexpr bool IsSafeBinaryRead() { return true; }

    void SetVersion(int) {}
    bool IsOldVersion(int version) const { return m_StoredVersion == version; }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferMetaFlags)
    {
        auto it = m_Fields.find(name);
        if (it != m_Fields.end())
            data = std::any_cast<T>(it->second);
    }

    int m_StoredVersion = 1;
    std::map<std::string, std::any> m_Fields;
};
} // namespace ManagerTests
