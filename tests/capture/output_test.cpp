// A finished capture leaving the program: files by extension, decoded again, and the
// clipboard's device-independent bitmap and text.
#include "clipboard_output.h"
#include "file_output.h"
#include "sample_pictures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 37, kHeight = 23;  // odd sizes catch row padding mistakes

// The colour of pixel (x, y) of the test image.
COLORREF TestColour(int x, int y) { return RGB((x * 7) & 0xFF, (y * 11) & 0xFF, ((x + y) * 5) & 0xFF); }

// A 32-bit top-down DIB section holding the test image, opaque.
HBITMAP MakeTestBitmap()
{
    // Bytes go in as red, green, blue, alpha, row by row from the top, the same layout that Decode
    // returns, so both sides of a comparison index alike.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF c = TestColour(x, y);
            rgba.insert(rgba.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 0xFF});
        }
    // The caller owns the returned bitmap and must free it with DeleteObject, as each test here
    // does.
    return BitmapOfPixels(rgba, kWidth, kHeight);
}

// GetTempPathW gives a path that already ends in a backslash, so the name is joined on directly.
// The name may itself hold a folder, as the failing cases use.
std::wstring TempPath(const std::wstring& name)
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    return std::wstring(base) + name;
}

std::string Utf8(const std::wstring& s)
{
    // A length of -1 makes the call count the terminating null too, so the buffer is never empty
    // and pop_back below removes just that null. One 长 gives 4 bytes here and leaves 3.
    std::string out(WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

// Decodes a file (through a wide path, so that non-ASCII names work) into RGBA.
std::vector<uint8_t> Decode(const std::wstring& path, int* w, int* h)
{
    // An empty result means the file did not open or did not decode. The width and height may be
    // used only when the result is not empty.
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return {};
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file stores, so a JPEG, which has no alpha,
    // can be indexed like a PNG.
    stbi_uc* data = stbi_load_from_file(f, w, h, &channels, 4);
    std::fclose(f);
    if (!data) return {};
    std::vector<uint8_t> out(data, data + static_cast<size_t>(*w) * *h * 4);
    stbi_image_free(data);
    return out;
}

// True for a folder as well as for a file, since only the presence of attributes is tested.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(DefaultFileName, FromLocalTime)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = 9;
    t.wMinute = 7;
    t.wSecond = 3;
    // Every part after the year is padded to two digits: month 3 becomes 03 and second 3 becomes
    // 03. The name therefore has a fixed length, 3 + 14 + 4 = 21 characters.
    EXPECT_EQ(DefaultFileNameFor(t), L"截图_20240305090703.png");
    const std::wstring now = MakeDefaultFileName();
    // The clock can't be predicted, so only the length and the prefix are compared. Searching
    // backwards from position 0 can match nowhere but at the start.
    EXPECT_EQ(now.size(), DefaultFileNameFor(t).size());
    EXPECT_EQ(now.rfind(L"截图_", 0), 0u);
}

TEST(SaveBitmapToFile, WritesByExtensionAndDecodesToTheImage)
{
    HBITMAP bitmap = MakeTestBitmap();
    // Lossless formats give every pixel back; JPEG (quality 90) comes close on average.
    struct Case {
        const wchar_t* name;
        // The largest allowed mean difference per colour channel, on the 0 to 255 scale; 0 demands
        // an exact match.
        double meanError;
    } cases[] = {
        {L"shot.png", 0},
        {L"shot.Png", 0},
        {L"shot.bmp", 0},
        {L"shot.tga", 0},
        {L"shot.jpg", 6},
        {L"shot.jpeg", 6},
        {L"截图 测试.png", 0},
        // Over 260 bytes as UTF-8, well within the file system's name length.
        {L"截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图"
         L"截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图截图.png",
         0},
    };
    for (const Case& c : cases) {
        const std::wstring path = TempPath(c.name);
        // A file left by an earlier run could otherwise be decoded in place of the one written
        // now.
        DeleteFileW(path.c_str());
        EXPECT_TRUE(SaveBitmapToFile(path, bitmap)) << Utf8(c.name);
        int w = 0, h = 0;
        const std::vector<uint8_t> rgba = Decode(path, &w, &h);
        // These three checks end the test at once, because the loop below indexes the decoded
        // bytes by the expected size and would read past the end of a smaller picture.
        ASSERT_FALSE(rgba.empty()) << Utf8(c.name);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
        double total = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kWidth + x) * 4];
                const COLORREF e = TestColour(x, y);
                // Alpha is left out of the sum; only red, green and blue count.
                total += std::abs(p[0] - GetRValue(e)) + std::abs(p[1] - GetGValue(e)) + std::abs(p[2] - GetBValue(e));
            }
        // The sum is spread over 37 * 23 * 3 = 2553 channel values, so a limit of 6 allows a total
        // difference of 15318.
        EXPECT_LE(total / (kWidth * kHeight * 3), c.meanError) << Utf8(c.name);
        DeleteFileW(path.c_str());
    }
    DeleteObject(bitmap);
}

// Each case gives the path the dialog returned, the text typed and the path to use. The last
// extension is dropped only if what remains ends in the typed name and both extensions are ours:
// shot.jpg.png becomes shot.jpg, but shot.jpg.txt, other.jpg.png and v1.2.png stay.
TEST(PathAsTyped, KeepsAnExtensionOfOursThatThePersonTyped)
{
    struct Case {
        const wchar_t* result;
        const wchar_t* typed;
        const wchar_t* expected;
    } cases[] = {
        // The selected type's extension appended to a name that already had one of ours.
        {L"C:\\pics\\shot.jpg.png", L"shot.jpg", L"C:\\pics\\shot.jpg"},
        {L"C:\\pics\\shot.BMP.png", L"shot.BMP", L"C:\\pics\\shot.BMP"},
        {L"C:\\pics\\shot.tga.png", L"shot.tga", L"C:\\pics\\shot.tga"},
        {L"C:\\pics\\shot.jpeg.bmp", L"shot.jpeg", L"C:\\pics\\shot.jpeg"},
        // Typed with a folder: the name part counts.
        {L"Z:\\tmp\\中文 目录\\图.jpg.png", L"Z:\\tmp\\中文 目录\\图.jpg", L"Z:\\tmp\\中文 目录\\图.jpg"},
        // Nothing appended, or nothing of ours typed: the dialog's answer stands.
        {L"C:\\pics\\shot.jpg", L"shot.jpg", L"C:\\pics\\shot.jpg"},
        {L"C:\\pics\\shot.png", L"shot", L"C:\\pics\\shot.png"},
        {L"C:\\pics\\shot.gif.png", L"shot.gif", L"C:\\pics\\shot.gif.png"},
        {L"C:\\pics\\v1.2.png", L"v1.2", L"C:\\pics\\v1.2.png"},
        {L"C:\\pics\\shot.jpg.txt", L"shot.jpg", L"C:\\pics\\shot.jpg.txt"},
        {L"C:\\pics\\other.jpg.png", L"shot.jpg", L"C:\\pics\\other.jpg.png"},
        {L"C:\\pics\\shot.png", L"", L"C:\\pics\\shot.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathAsTyped(c.result, c.typed), c.expected) << Utf8(c.result) << " / " << Utf8(c.typed);
}

// The limit holds for each part between backslashes, folders included, and not for the whole path.
// Under Wine the part is measured in UTF-8 bytes: 86 times 长 plus .png is only 90 units but 262
// bytes, so it fits on Windows alone. With plain letters both measures agree: 251 + 4 = 255 fits,
// 252 + 4 = 256 does not.
TEST(NamesFitFileSystem, EachNameAtMost255UnitsAndUnderWine255Bytes)
{
    const std::wstring c85(85, L'长'), c86(86, L'长');  // 255 and 258 bytes as UTF-8
    struct Case {
        std::wstring path;
        bool windows;
        bool wine;
    } cases[] = {
        {L"C:\\pics\\shot.png", true, true},
        {L"C:\\" + c85 + L"\\shot.png", true, true},
        {L"C:\\pics\\" + c86 + L".png", true, false},
        {L"C:\\" + c86 + L"\\shot.png", true, false},
        {L"C:\\pics\\" + std::wstring(251, L'a') + L".png", true, true},
        {L"C:\\pics\\" + std::wstring(252, L'a') + L".png", false, false},
        {L"\\\\server\\share\\shot.png", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamesFitFileSystem(c.path, false), c.windows) << Utf8(c.path);
        EXPECT_EQ(NamesFitFileSystem(c.path, true), c.wine) << Utf8(c.path);
    }
}

TEST(SaveBitmapToFile, WritesNothingAndSaysSo)
{
    HBITMAP bitmap = MakeTestBitmap();
    // A name longer than the file system takes.
    const std::wstring tooLong = std::wstring(300, L'长') + L".png";
    // An extension that is not supported, none at all, a dot that belongs to the folder and not to
    // the name, and a name of 304 units.
    for (const wchar_t* name : {L"shot.gif", L"shot", L"dir.png\\shot", tooLong.c_str()}) {
        const std::wstring path = TempPath(name);
        // Removed first, so that a file found afterwards can only come from this call.
        DeleteFileW(path.c_str());
        EXPECT_FALSE(SaveBitmapToFile(path, bitmap)) << Utf8(name);
        EXPECT_FALSE(FileExists(path)) << Utf8(name);
    }
    // A folder that does not exist: the file cannot be created.
    EXPECT_FALSE(SaveBitmapToFile(TempPath(L"no_such_folder\\shot.png"), bitmap));
    // No bitmap at all.
    EXPECT_FALSE(SaveBitmapToFile(TempPath(L"empty.png"), nullptr));
    EXPECT_FALSE(FileExists(TempPath(L"empty.png")));
    DeleteObject(bitmap);
}

TEST(CopyBitmapToClipboard, Gives24BitBottomUpDib)
{
    HBITMAP bitmap = MakeTestBitmap();
    ASSERT_TRUE(CopyBitmapToClipboard(bitmap));
    // Clipboard data can be read only while the clipboard is open. The handle stays the
    // clipboard's property, so it is unlocked below but not freed.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_DIB);
    ASSERT_NE(data, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, kWidth);
    EXPECT_EQ(header->biHeight, kHeight);  // positive: bottom-up rows
    EXPECT_EQ(header->biBitCount, 24);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB));
    // Rows are padded to a multiple of 4 bytes: 37 * 3 = 111 becomes 112, one byte of padding.
    const int stride = (kWidth * 3 + 3) & ~3;
    // The pixels are expected right behind the 40-byte header, with no colour table between.
    const auto* rows = reinterpret_cast<const uint8_t*>(header) + 40;
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The top row of the picture is the last one stored: y = 0 is row 22, at byte 22 * 112
            // = 2464.
            const uint8_t* p = rows + static_cast<size_t>(kHeight - 1 - y) * stride + x * 3;
            // Stored as blue, green, red, hence the reversed indexes. Mismatches are counted so
            // that a bad copy reports one number and not up to 851 failures.
            wrong += RGB(p[2], p[1], p[0]) != TestColour(x, y);
        }
    EXPECT_EQ(wrong, 0);
    GlobalUnlock(data);
    CloseClipboard();
    DeleteObject(bitmap);
}

TEST(CopyBitmapToClipboard, ClipboardHeldByAnotherProgramIsLeftAlone)
{
    // The holder program's path is the test program's first argument.
    HeldClipboard holder(PathArgument(1));
    // Without the clipboard really held, the refusal expected below would prove nothing.
    ASSERT_TRUE(holder.Held());

    HBITMAP bitmap = MakeTestBitmap();
    EXPECT_FALSE(CopyBitmapToClipboard(bitmap));
    holder.Release();

    // The other program's text is still there, and no bitmap.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    DeleteObject(bitmap);
}

TEST(CopyTextToClipboard, ReplacesWhatWasThereWithTheText)
{
    HBITMAP bitmap = MakeTestBitmap();
    // A bitmap goes in first, so that the missing CF_DIB below shows the text replaced the old
    // content and was not just added to it.
    ASSERT_TRUE(CopyBitmapToClipboard(bitmap));
    DeleteObject(bitmap);
    ASSERT_TRUE(CopyTextToClipboard(L"#07ABCD"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    // The text is read up to its terminating null and copied into a string before the memory is
    // unlocked.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(data))), L"#07ABCD");
    GlobalUnlock(data);
    CloseClipboard();
}
