// The UI kit's reader of localization text assets on hostile bytes: the CSV
// table of all languages and the older key = text files, read record by
// record and line by line. Every read must end, consume what it returns, and
// give fields no longer than the data they came from.
//
// Input: the text asset's bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "kits/ui/ByteReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzSeeds seeds;
    for (const std::string& file : ContentFilesOf("kits/ui", ".csv"))
        seeds.push_back(ReadFuzzFile(file));
    seeds.push_back(FuzzBytesOf("KEY,English,Deutsch\nHello,Hello,Hallo\nPlay Mobile,Tap,Tippen\nOk,Ok\n"));
    seeds.push_back(FuzzBytesOf("a,\"b\"x,c\r\n\"a,b\nc\",\"say \"\"hi\"\"\"\n\"never closed,\n"));
    seeds.push_back(FuzzBytesOf("// comment\ntitle = Main\\nMenu\n=no key\nno value=\nquit=Leave\r\n"));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    {
        UI::ByteReader reader(bytes);
        size_t records = 0;
        for (UI::BetterList<std::string>* row = reader.ReadCSV(); row != nullptr; row = reader.ReadCSV())
        {
            // Each record takes at least one line of the data.
            if (++records > size + 1)
                std::abort();
            size_t total = 0;
            for (int i = 0; i < row->size; ++i)
                total += row->buffer[size_t(i)].size();
            if (total > size)
                std::abort();
        }
    }
    {
        UI::ByteReader reader(bytes);
        for (const auto& [key, value] : reader.ReadDictionary())
            if (key.size() + value.size() > size)
                std::abort();
    }
    for (bool skipEmpty : {true, false})
    {
        UI::ByteReader reader(bytes);
        std::string line;
        size_t lines = 0;
        while (reader.ReadLine(line, skipEmpty))
            if (++lines > size || line.size() > size)
                std::abort();
    }
    return 0;
}
