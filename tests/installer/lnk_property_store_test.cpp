// The shortcut's property store block where the shell cannot write one: what stays, what is
// replaced, and what is not a shortcut at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lnk_property_store.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v low byte first, so 0x4C becomes 4C 00 00 00. The helpers below build their images and
// storages with it, and ReadU32 is its inverse.
void U32(Bytes* b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// There is no bounds check: the caller must know that four bytes exist from `at` on.
std::uint32_t ReadU32(const Bytes& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more, such
    // as the A0 of the block signatures, would not fit a signed int after moving up 24 bits.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

const std::uint8_t kAumidFmtid[16] = {0x55, 0x28, 0x4C, 0x9F, 0x79, 0x9F, 0x39, 0x4B,
                                      0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3};
// Any id that differs from kAumidFmtid will do; it marks a storage that the call has to leave as
// it was.
const std::uint8_t kOtherFmtid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A shell link header with the given flags and nothing else.
Bytes Header(std::uint32_t flags)
{
    Bytes b;
    U32(&b, 0x4C);
    const std::uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    b.insert(b.end(), clsid, clsid + 16);
    U32(&b, flags);
    // The fields so far take 4 + 16 + 4 = 24 bytes; zeros fill the rest up to the 0x4C bytes the
    // first field announces. No terminal block is added, so each test appends what should follow.
    b.resize(0x4C, 0);
    return b;
}

// A storage with one property holding a 4-byte integer.
Bytes Storage(const std::uint8_t* fmtid, std::uint32_t pid)
{
    Bytes s;
    // A placeholder, overwritten once the length is known: 24 bytes of head, 17 of value and 4 of
    // terminator make 45.
    U32(&s, 0);
    U32(&s, 0x53505331);
    s.insert(s.end(), fmtid, fmtid + 16);
    // The value's size counts its own field: size 4, id 4, one reserved byte, then 4 bytes of type
    // and 4 of number, 17 in all.
    U32(&s, 4 + 4 + 1 + 8);
    U32(&s, pid);
    s.push_back(0);
    s.push_back(0x13);  // VT_UI4
    s.push_back(0);
    s.push_back(0);
    s.push_back(0);
    U32(&s, 7);
    // A zero size ends the value list.
    U32(&s, 0);
    const std::uint32_t size = static_cast<std::uint32_t>(s.size());
    std::memcpy(&s[0], &size, 4);
    return s;
}

struct Block {
    std::uint32_t signature;
    Bytes data;
};

// The extra data blocks after a header-only link.
std::vector<Block> Blocks(const Bytes& image, bool* terminated)
{
    std::vector<Block> blocks;
    // The walk starts right behind the header, so an image with strings or an id list must have
    // them cut out first.
    size_t at = 0x4C;
    *terminated = false;
    while (at + 4 <= image.size()) {
        std::uint32_t size = ReadU32(image, at);
        // A size below 4 is the terminal block. It counts as a proper end only if no bytes follow
        // it; running out of image without one leaves *terminated false.
        if (size < 4) {
            *terminated = at + 4 == image.size();
            break;
        }
        blocks.push_back({ReadU32(image, at + 4), Bytes(image.begin() + at + 8, image.begin() + at + size)});
        at += size;
    }
    return blocks;
}

// The storages of a property store block, by format id.
std::vector<Bytes> Storages(const Bytes& data)
{
    std::vector<Bytes> out;
    size_t at = 0;
    while (at + 4 <= data.size() && ReadU32(data, at) != 0) {
        // Each storage keeps its own size field, so it can be compared directly with the result of
        // Storage().
        out.emplace_back(data.begin() + at, data.begin() + at + ReadU32(data, at));
        at += ReadU32(data, at);
    }
    return out;
}

std::wstring AumidOf(const Bytes& storage)
{
    // size, version, format id; then one value: size, id 5, reserved, VT_LPWSTR, length.
    EXPECT_EQ(std::memcmp(&storage[8], kAumidFmtid, 16), 0);
    EXPECT_EQ(ReadU32(storage, 28), 5u);
    EXPECT_EQ(storage[32], 0);
    EXPECT_EQ(storage[33], 0x1F);
    // The length includes the terminating null, which is why the loop stops one character earlier.
    const std::uint32_t chars = ReadU32(storage, 37);
    std::wstring text;
    for (std::uint32_t i = 0; i + 1 < chars; ++i) {
        text += static_cast<wchar_t>(storage[41 + 2 * i] | (storage[42 + 2 * i] << 8));
    }
    // For "New.Id" the 7 characters take 14 bytes, padded to 16: 9 + 8 + 16 = 33, and 33 % 4 is 1.
    // The list terminator is then at 24 + 33 = 57 and the storage is 61 bytes long.
    const std::uint32_t value_size = ReadU32(storage, 24);
    EXPECT_EQ(value_size % 4, 1u) << "9 bytes of head, then 4-byte aligned";
    EXPECT_EQ(ReadU32(storage, 24 + value_size), 0u) << "value list terminator";
    EXPECT_EQ(storage.size(), 24 + value_size + 4);
    return text;
}

TEST(LinkPropertyStore, AddsTheBlockToALinkWithoutOne)
{
    Bytes image = Header(0);
    U32(&image, 0);  // terminal block
    ASSERT_TRUE(velloc::SetAppUserModelIdInLinkImage(&image, L"Velloc.Test.\u622a"));
    bool terminated = false;
    std::vector<Block> blocks = Blocks(image, &terminated);
    EXPECT_TRUE(terminated);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].signature, 0xA0000009u);
    std::vector<Bytes> storages = Storages(blocks[0].data);
    ASSERT_EQ(storages.size(), 1u);
    EXPECT_EQ(AumidOf(storages[0]), L"Velloc.Test.\u622a");
}

TEST(LinkPropertyStore, ReplacesTheIdAndKeepsEverythingElse)
{
    Bytes image = Header(0x80 | 0x10);  // unicode, a working directory
    // The string starts with its length in characters as 16 bits, then 3 characters of 2 bytes: 2
    // + 6 bytes, the sum used for strings_end.
    image.push_back(3);
    image.push_back(0);
    for (wchar_t c : std::wstring(L"C:\\")) {
        image.push_back(static_cast<std::uint8_t>(c));
        image.push_back(0);
    }
    Bytes tracker;  // another block before the property store
    U32(&tracker, 16);
    U32(&tracker, 0xA0000003);
    U32(&tracker, 0x11111111);
    U32(&tracker, 0x22222222);
    image.insert(image.end(), tracker.begin(), tracker.end());
    Bytes store;
    for (const Bytes& s : {Storage(kOtherFmtid, 9), Storage(kAumidFmtid, 5)}) {
        store.insert(store.end(), s.begin(), s.end());
    }
    U32(&store, 0);
    U32(&image, static_cast<std::uint32_t>(8 + store.size()));
    U32(&image, 0xA0000009);
    image.insert(image.end(), store.begin(), store.end());
    U32(&image, 0);
    const size_t strings_end = 0x4C + 2 + 6;
    // Copied before the call, which rewrites the image in place.
    const Bytes before(image.begin(), image.begin() + strings_end);

    ASSERT_TRUE(velloc::SetAppUserModelIdInLinkImage(&image, L"New.Id"));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), image.begin()));
    Bytes rest(image.begin() + strings_end, image.end());
    rest.insert(rest.begin(), before.begin(), before.begin() + 0x4C);  // Blocks() starts at 0x4C
    bool terminated = false;
    std::vector<Block> blocks = Blocks(rest, &terminated);
    EXPECT_TRUE(terminated);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].signature, 0xA0000003u);
    EXPECT_EQ(blocks[0].data, Bytes(tracker.begin() + 8, tracker.end()));
    std::vector<Bytes> storages = Storages(blocks[1].data);
    // Still two storages: the old id was replaced, not joined by a second one, and the foreign
    // storage is byte for byte the same.
    ASSERT_EQ(storages.size(), 2u);
    EXPECT_EQ(storages[0], Storage(kOtherFmtid, 9));
    EXPECT_EQ(AumidOf(storages[1]), L"New.Id");
}

TEST(LinkPropertyStore, LeavesWhatIsNoShellLinkAlone)
{
    // The length is that of a header, but the size field and class id are zero, so length alone
    // must not be enough.
    Bytes not_a_link(0x4C, 0);
    Bytes copy = not_a_link;
    EXPECT_FALSE(velloc::SetAppUserModelIdInLinkImage(&not_a_link, L"X"));
    EXPECT_EQ(not_a_link, copy);
    Bytes truncated = Header(0x1);  // says an id list follows, but nothing does
    EXPECT_FALSE(velloc::SetAppUserModelIdInLinkImage(&truncated, L"X"));
    Bytes bad_block = Header(0);
    U32(&bad_block, 400);  // a block longer than the file
    U32(&bad_block, 0xA0000003);
    EXPECT_FALSE(velloc::SetAppUserModelIdInLinkImage(&bad_block, L"X"));
}

}  // namespace
