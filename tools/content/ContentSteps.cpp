/*
 * Stores the results of costly build steps in files named by a hash and hands them back when the
 * same step comes with the same inputs. SetContentStepFolders runs first: it puts the folders and
 * the identity of the running program into one process-wide state. ReuseOrMakeStep reads that
 * state to build an entry's head, looks for a matching file, and otherwise calls the maker and
 * writes the entry. Entries consist of variable-length numbers and pieces that carry their length,
 * so each Append function has a Read function that must take the same parts in the same order.
 */
#include "tools/content/ContentSteps.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <link.h>
#include <system_error>
#include <unistd.h>

#include "Core/Hash/SpookyHash.h"

namespace
{
struct StepFolders
{
    // Either folder may be empty, which turns off that half of the work: no lookup, or no writing.
    std::string reuse;
    std::string keep;
    // What the program is made of, the builder's bytes and each library's
    // (as its build note names them), hashed once folders are set: an entry
    // another build of the builder, or one on other libraries, made is never
    // taken.
    std::string program;
    ContentStepCounts counts;
};

// The one state is built at the first call and lives until the program ends; callers change it
// through the reference.
StepFolders& Folders()
{
    static StepFolders folders;
    return folders;
}

// Empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        bytes.append(chunk, got);
    std::fclose(file);
    return bytes;
}

// Gives 32 lower-case hex digits, the first word before the second. Empty input also gives 32
// digits, so whether something was read has to be tested before hashing.
std::string HashText(std::string_view bytes)
{
    uint64_t a = 0, b = 0;
    ComputeHash128(bytes.data(), bytes.size(), &a, &b);
    std::string text(32, '0');
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
    {
        // Highest digit first: i = 0 shifts by 60 and takes the top four bits, i = 15 shifts by 0
        // and takes the lowest four.
        text[size_t(i)] = kDigits[(a >> (60 - 4 * i)) & 15];
        text[size_t(16 + i)] = kDigits[(b >> (60 - 4 * i)) & 15];
    }
    return text;
}

// A number in as few bytes as it needs, seven bits a byte (the terrain's
// hundreds of thousands of values are mostly small), its sign in the lowest.
void AppendNumber(std::string& to, int64_t number)
{
    // Numbers from zero up become even and negative ones odd: 0, -1, 1, -2 turn into 0, 1, 2, 3,
    // so small negatives stay short too. 64 turns into 128 and is written as the two bytes 0x80
    // 0x01.
    uint64_t bits = (uint64_t(number) << 1) ^ uint64_t(number >> 63);
    for (; bits >= 0x80; bits >>= 7)
        to.push_back(char(uint8_t(bits) | 0x80));
    to.push_back(char(bits));
}

// Undoes AppendNumber and moves `from` past the bytes it took. False when the bytes run out or
// when a tenth byte still announces another; `from` has then already lost what was read, so the
// caller has to give up the whole result.
bool ReadNumber(std::string_view& from, int64_t& number)
{
    uint64_t bits = 0;
    for (int shift = 0; shift < 64; shift += 7)
    {
        if (from.empty())
            return false;
        const uint8_t byte = uint8_t(from.front());
        from.remove_prefix(1);
        bits |= uint64_t(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
        {
            // The lowest bit picks the sign: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
            number = int64_t(bits >> 1) ^ -int64_t(bits & 1);
            return true;
        }
    }
    return false;
}

void AppendValue(std::string& to, const ContentValue& value)
{
    // Kind and flag share one number: kind 3 with the flag set is written as 7, and read back as 7
    // / 2 = 3 and 7 & 1 = 1.
    AppendNumber(to, int64_t(value.kind) * 2 + (value.boolean ? 1 : 0));
    AppendNumber(to, value.line);
    AppendStepPiece(to, value.text);
    AppendNumber(to, int64_t(value.items.size()));
    for (const ContentValue& item : value.items)
        AppendValue(to, item);
}

bool ReadValue(std::string_view& from, ContentValue& value)
{
    int64_t kind = 0, line = 0, items = 0;
    // Each item takes at least four bytes (kind, line, text length, item count), so a count above
    // the bytes left can only come from damage. It is refused here, before the resize would
    // reserve memory for it.
    if (!ReadNumber(from, kind) || kind < 0 || kind / 2 > int64_t(ContentValue::kList) || !ReadNumber(from, line) ||
        !ReadStepPiece(from, value.text) || !ReadNumber(from, items) || items < 0 || uint64_t(items) > from.size())
        return false;
    value.kind = ContentValue::Kind(kind / 2);
    value.boolean = (kind & 1) != 0;
    value.line = int(line);
    value.items.resize(size_t(items));
    for (ContentValue& item : value.items)
        if (!ReadValue(from, item))
            return false;
    return true;
}

void AppendFields(std::string& to, const std::vector<ContentField>& fields)
{
    AppendNumber(to, int64_t(fields.size()));
    for (const ContentField& field : fields)
    {
        AppendStepPiece(to, field.path);
        AppendNumber(to, field.line);
        AppendValue(to, field.value);
    }
}

// Appends to `fields` without clearing it; on false the fields read so far stay in it.
bool ReadFields(std::string_view& from, std::vector<ContentField>& fields)
{
    int64_t count = 0;
    if (!ReadNumber(from, count) || count < 0 || uint64_t(count) > from.size())
        return false;
    for (int64_t i = 0; i < count; ++i)
    {
        ContentField field;
        int64_t line = 0;
        if (!ReadStepPiece(from, field.path) || !ReadNumber(from, line) || !ReadValue(from, field.value))
            return false;
        field.line = int(line);
        fields.push_back(std::move(field));
    }
    return true;
}

// An entry holds what it was made from in full, compared byte for byte
// when it is found: its name, a hash, only finds it.
std::string EntryHead(const char* step, std::string_view inputs)
{
    // Each part after this line carries its length, so the end of one can't be taken for the start
    // of the next: step "ab" with input "c" differs from "a" with "bc".
    std::string head = "velko content step 2\n";
    AppendStepPiece(head, Folders().program);
    AppendStepPiece(head, step);
    AppendStepPiece(head, inputs);
    return head;
}
} // namespace

void SetContentStepFolders(const std::string& reuseFolder, const std::string& keepFolder)
{
    StepFolders& folders = Folders();
    folders.reuse = reuseFolder;
    folders.keep = keepFolder;
    folders.counts = ContentStepCounts();
    // Cleared before the early return, so an identity from an earlier call never outlasts its
    // folders.
    folders.program.clear();
    if (reuseFolder.empty() && keepFolder.empty())
        return;
    std::string program = ReadWhole("/proc/self/exe");
    // Noted before the hash replaces the bytes, since the hash of nothing is not empty.
    const bool read = !program.empty();
    program = HashText(program);
    // The libraries loaded at the start (the encoders' among them), each by
    // its build note, the linker's hash of it, or else its bytes.
    auto addLibrary = [](dl_phdr_info* info, size_t, void* data)
    {
        std::string& into = *static_cast<std::string*>(data);
        // The main program comes with an empty name here; its bytes are already in the hash.
        // Returning 0 lets dl_iterate_phdr go on to the next library.
        if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0')
            return 0;
        AppendStepPiece(into, info->dlpi_name);
        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type != PT_NOTE)
                continue;
            const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
            const char* end = at + header.p_memsz;
            while (at + sizeof(ElfW(Nhdr)) <= end)
            {
                const ElfW(Nhdr)& note = *reinterpret_cast<const ElfW(Nhdr)*>(at);
                const char* name = at + sizeof(ElfW(Nhdr));
                // Name and description are each padded to four bytes: a length of 5 takes 8, and
                // 20 stays 20.
                const char* desc = name + ((note.n_namesz + 3) & ~3u);
                if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 && desc + note.n_descsz <= end)
                {
                    AppendStepPiece(into, std::string_view(desc, note.n_descsz));
                    return 0;
                }
                at = desc + ((note.n_descsz + 3) & ~3u);
            }
        }
        AppendStepPiece(into, HashText(ReadWhole(info->dlpi_name)));
        return 0;
    };
    dl_iterate_phdr(addLibrary, &program);
    // Unread, no entry can be told apart from another program's: none is
    // taken or kept.
    if (!read)
    {
        folders.reuse.clear();
        folders.keep.clear();
        return;
    }
    folders.program = HashText(program);
}

ContentStepCounts GetContentStepCounts()
{
    return Folders().counts;
}

bool ReuseOrMakeStep(const char* step, std::string_view inputs, std::string& result, const std::function<bool(std::string& made)>& make)
{
    StepFolders& folders = Folders();
    // With no folder set the step is simply made, and the counts stay as they are.
    if (folders.reuse.empty() && folders.keep.empty())
        return make(result);
    const std::string head = EntryHead(step, inputs);
    const std::string name = HashText(head) + ".step";
    if (!folders.reuse.empty())
    {
        const std::string entry = ReadWhole(std::filesystem::path(folders.reuse) / name);
        // The size is compared first so that memcmp never reads past a short entry; a missing file
        // reads as empty and fails here too.
        if (entry.size() >= head.size() && std::memcmp(entry.data(), head.data(), head.size()) == 0)
        {
            std::string_view rest(entry);
            rest.remove_prefix(head.size());
            // The result must fill the rest exactly, so an entry cut short or with bytes after it
            // is made anew.
            if (ReadStepPiece(rest, result) && rest.empty())
            {
                folders.counts.reused += 1;
                return true;
            }
        }
    }
    // A refused entry may already have filled `result`, and makers append to it.
    result.clear();
    if (!make(result))
        return false;
    folders.counts.made += 1;
    if (!folders.keep.empty())
    {
        // Written beside its name and moved over it: a build reading the
        // folder meanwhile finds the whole entry or none.
        std::error_code failure;
        const std::filesystem::path target = std::filesystem::path(folders.keep) / name;
        std::filesystem::create_directories(target.parent_path(), failure);
        // The process id keeps two builds that write the same entry at once from sharing one
        // unfinished file.
        const std::filesystem::path written = target.string() + "." + std::to_string(getpid()) + ".part";
        std::string entry = head;
        AppendStepPiece(entry, result);
        bool ok = !failure;
        if (ok)
        {
            std::ofstream out(written, std::ios::binary | std::ios::trunc);
            out.write(entry.data(), std::streamsize(entry.size()));
            // Flushed here so that a failed write shows before the rename; the stream closes at
            // the end of this block.
            ok = bool(out.flush());
        }
        if (ok)
            std::filesystem::rename(written, target, failure);
        // An entry not kept only costs a later build its making.
        if (!ok || failure)
            std::filesystem::remove(written, failure);
    }
    return true;
}

// "abc" becomes the byte 6, which is the length 3 as AppendNumber writes it, and then the three
// letters.
void AppendStepPiece(std::string& to, std::string_view piece)
{
    AppendNumber(to, int64_t(piece.size()));
    to.append(piece);
}

bool ReadStepPiece(std::string_view& from, std::string& piece)
{
    int64_t length = 0;
    // The length is checked against what is left before anything is copied, so `piece` is
    // untouched on false.
    if (!ReadNumber(from, length) || length < 0 || uint64_t(length) > from.size())
        return false;
    piece.assign(from.substr(0, size_t(length)));
    from.remove_prefix(size_t(length));
    return true;
}

void AppendStepFields(std::string& to, const std::vector<ContentField>& fields, const std::vector<ContentObject>& objects)
{
    AppendFields(to, fields);
    AppendNumber(to, int64_t(objects.size()));
    for (const ContentObject& object : objects)
    {
        AppendStepPiece(to, object.className);
        AppendStepPiece(to, object.name);
        AppendNumber(to, object.pathID);
        AppendStepPiece(to, object.source);
        AppendNumber(to, object.line);
        AppendFields(to, object.fields);
    }
}

// Reads what AppendStepFields wrote, in the same order. Both vectors may hold part of a damaged
// result on false, so callers have to treat that as a failure of the whole step.
bool ReadStepFields(std::string_view from, std::vector<ContentField>& fields, std::vector<ContentObject>& objects)
{
    int64_t count = 0;
    if (!ReadFields(from, fields) || !ReadNumber(from, count) || count < 0 || uint64_t(count) > from.size())
        return false;
    for (int64_t i = 0; i < count; ++i)
    {
        ContentObject object;
        int64_t line = 0;
        if (!ReadStepPiece(from, object.className) || !ReadStepPiece(from, object.name) || !ReadNumber(from, object.pathID) ||
            !ReadStepPiece(from, object.source) || !ReadNumber(from, line) || !ReadFields(from, object.fields))
            return false;
        object.line = int(line);
        objects.push_back(std::move(object));
    }
    // Bytes left over mean that this was not such a result.
    return from.empty();
}
