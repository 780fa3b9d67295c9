/*
 * Stores an application id in a shortcut by rebuilding its bytes. The file function loads the
 * whole file, hands the image to the image function and writes the result back only if that
 * succeeded. The image function steps over the variable-length parts that the header flags
 * announce, copies everything up to the extra data unchanged, then copies the extra blocks one by
 * one, replacing or adding the property store block. The new image grows in a separate vector and
 * is swapped in at the end, so a rejected image stays as it was.
 */
#include "lnk_property_store.h"

#include <windows.h>

#include <cstring>

namespace velloc {
namespace {

// Serves twice: as the value that the first field must hold and as the offset (76) where the
// optional parts begin.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::uint32_t kPropertyStoreSignature = 0xA0000009;
constexpr std::uint32_t kStorageVersion = 0x53505331;  // "1SPS"
constexpr std::uint32_t kAppUserModelIdPid = 5;
constexpr std::uint16_t kVtLpwstr = 0x001F;

// {00021401-0000-0000-C000-000000000046} as stored (little-endian fields).
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// {9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}, the AppUserModel format id, as stored.
constexpr std::uint8_t kAppUserModelFmtid[16] = {0x55, 0x28, 0x4C, 0x9F, 0x79, 0x9F, 0x39, 0x4B,
                                                 0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3};

// Reads little-endian whatever the alignment: 4C 00 00 00 gives 0x4C. The index is not checked, so
// callers must first make sure that at + 4 lies within the vector. The casts before the shifts
// keep the top byte out of a signed int's sign bit.
std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void PutU32(std::vector<std::uint8_t>* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>* b, std::uint16_t v)
{
    b->push_back(static_cast<std::uint8_t>(v));
    b->push_back(static_cast<std::uint8_t>(v >> 8));
}
// Overwrites four bytes that already exist; used to fill in a size once the data behind it has
// been appended.
void SetU32(std::vector<std::uint8_t>* b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A serialized property storage of the AppUserModel format holding property 5.
std::vector<std::uint8_t> AppUserModelStorage(const std::wstring& app_id)
{
    std::vector<std::uint8_t> s;
    PutU32(&s, 0);  // storage size, set below
    PutU32(&s, kStorageVersion);
    s.insert(s.end(), kAppUserModelFmtid, kAppUserModelFmtid + 16);
    // Serialized property value, integer name.
    const size_t value_at = s.size();
    PutU32(&s, 0);  // value size, set below
    PutU32(&s, kAppUserModelIdPid);
    s.push_back(0);  // reserved
    // TypedPropertyValue VT_LPWSTR: type, padding, UnicodeString (length in characters with
    // the terminator, the characters, padding to a multiple of 4 bytes).
    PutU16(&s, kVtLpwstr);
    PutU16(&s, 0);
    // Counts the terminator too: "AB" is stored as 3.
    PutU32(&s, static_cast<std::uint32_t>(app_id.size() + 1));
    for (wchar_t c : app_id) PutU16(&s, static_cast<std::uint16_t>(c));
    PutU16(&s, 0);
    while ((s.size() - value_at - 9 - 8) % 4 != 0) s.push_back(0);
    // The padding loop leaves out the 9 bytes of size, id and reserved byte and the 8 bytes of
    // type, padding and length. For "AB" the characters take 6 bytes, 2 are added, and the value
    // size is 9 + 8 + 8 = 25.
    SetU32(&s, value_at, static_cast<std::uint32_t>(s.size() - value_at));
    PutU32(&s, 0);  // no more values
    // The storage size covers the whole storage, its own field and the closing zero included: for
    // "AB" 24 + 25 + 4 = 53.
    SetU32(&s, 0, static_cast<std::uint32_t>(s.size()));
    return s;
}

}  // namespace

bool SetAppUserModelIdInLinkImage(std::vector<std::uint8_t>* image, const std::wstring& app_id)
{
    const std::vector<std::uint8_t>& b = *image;
    if (b.size() < kHeaderSize || U32(b, 0) != kHeaderSize || std::memcmp(&b[4], kLinkClsid, 16) != 0) {
        return false;
    }
    const std::uint32_t flags = U32(b, 0x14);
    size_t at = kHeaderSize;
    if (flags & 0x1) {  // HasLinkTargetIDList
        if (at + 2 > b.size()) return false;
        // The 16-bit size does not count itself, hence the extra 2.
        at += 2 + U16(b, at);
    }
    if (flags & 0x2) {  // HasLinkInfo
        if (at + 4 > b.size()) return false;
        // Here the size includes its own 4 bytes, so nothing is added.
        at += U32(b, at);
    }
    const size_t char_size = (flags & 0x80) ? 2 : 1;               // IsUnicode
    for (std::uint32_t bit : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u}) {  // the StringData fields
        if (!(flags & bit)) continue;
        if (at + 2 > b.size()) return false;
        // The count is in characters: 10 characters take 2 + 20 = 22 bytes in a Unicode link and
        // 12 otherwise. The bits are tried in the order in which the strings are stored.
        at += 2 + U16(b, at) * char_size;
    }
    // The last part stepped over may claim more bytes than the image has; the copy below needs at
    // within the vector.
    if (at > b.size()) return false;

    // ExtraData: blocks until the terminal block (size below 4).
    std::vector<std::uint8_t> out(b.begin(), b.begin() + at);
    std::vector<std::uint8_t> storages;
    bool placed = false;
    // Runs once per image, either where the old block stood or after the last block. The block
    // size is 8 bytes of size and signature, the storages and 4 bytes of closing zero: 8 + 53 + 4
    // = 65 for "AB" with no other storage.
    auto put_property_store = [&]() {
        std::vector<std::uint8_t> storage = AppUserModelStorage(app_id);
        storages.insert(storages.end(), storage.begin(), storage.end());
        PutU32(&out, static_cast<std::uint32_t>(8 + storages.size() + 4));
        PutU32(&out, kPropertyStoreSignature);
        out.insert(out.end(), storages.begin(), storages.end());
        PutU32(&out, 0);
        placed = true;
    };
    while (true) {
        if (at + 4 > b.size()) break;  // no terminal block: treat the end as one
        const std::uint32_t size = U32(b, at);
        if (size < 4) break;
        if (size < 8 || at + size > b.size()) return false;
        const std::uint32_t signature = U32(b, at + 4);
        if (signature == kPropertyStoreSignature && !placed) {
            // Keep the storages of other format ids.
            size_t s = at + 8;
            const size_t end = at + size;
            while (s + 4 <= end) {
                const std::uint32_t storage_size = U32(b, s);
                if (storage_size == 0) break;
                // 24 bytes are the size, the version and the format id, which the comparison below
                // reads.
                if (storage_size < 24 || s + storage_size > end) return false;
                if (std::memcmp(&b[s + 8], kAppUserModelFmtid, 16) != 0) {
                    storages.insert(storages.end(), b.begin() + s, b.begin() + s + storage_size);
                }
                s += storage_size;
            }
            put_property_store();
        } else if (signature != kPropertyStoreSignature) {
            out.insert(out.end(), b.begin() + at, b.begin() + at + size);
        }
        at += size;
    }
    if (!placed) put_property_store();
    PutU32(&out, 0);  // terminal block
    image->swap(out);
    return true;
}

bool SetAppUserModelIdInLinkFile(const std::wstring& path, const std::wstring& app_id)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<std::uint8_t> image;
    LARGE_INTEGER size;
    // The upper limit, just under 1 MiB, also makes the casts to DWORD below lossless.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (1 << 20);
    if (ok) {
        image.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &read, nullptr) && read == image.size();
    }
    CloseHandle(file);
    if (!ok || !SetAppUserModelIdInLinkImage(&image, app_id)) return false;
    // CREATE_ALWAYS empties the file, so it is opened only once the new image is ready. The
    // reading handle must be closed by then, since this open asks for exclusive access.
    file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    ok = WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr) && written == image.size();
    CloseHandle(file);
    return ok;
}

}  // namespace velloc
