// Writing a finished capture to a file: the default name, the shell's save dialog, and the
// encoder chosen by the file name's extension.
#pragma once

#include <windows.h>

#include <string>

// "截图_YYYYMMDDhhmmss.png" for the given local time.
std::wstring DefaultFileNameFor(const SYSTEMTIME& localTime);
// The default name for now.
std::wstring MakeDefaultFileName();

// The shell's file-save dialog over owner, proposing the given name; the chosen full path,
// or empty when the user cancels or the dialog cannot be made. COM must be initialised.
std::wstring ShowSaveDialog(HWND owner, const std::wstring& proposedName);

enum class ImageFileType { None, Png, Jpeg, Bmp, Tga };

// The encoder for a path, by its extension (case ignored); None for anything else.
ImageFileType ImageFileTypeFor(const std::wstring& path);

// The path to write, from the dialog's result and the name as typed in its file name box.
// A dialog may append the selected type's extension to a name that already ends in another
// of ours ("shot.jpg" becomes "shot.jpg.png" under Wine); the person asked for a JPEG, so
// the appended extension is dropped. Any other result is taken as the dialog gave it.
std::wstring PathAsTyped(const std::wstring& result, const std::wstring& typedName);

// Whether every name along the path fits the file system: 255 UTF-16 units on Windows; under
// Wine also 255 bytes as UTF-8, as the host's file system stores the names (Wine cuts a longer
// name short without a word, extension and all).
bool NamesFitFileSystem(const std::wstring& path, bool utf8Names);

// Encodes the bitmap into the file at path by its extension: PNG (png_encoder.h: a palette
// PNG when the colours allow it), JPEG (quality 90), BMP (32-bit with alpha), TGA. True only when a file was written; an unknown extension, a name
// too long for the file system, an unreadable bitmap or a file that cannot be created writes
// nothing and answers false.
bool SaveBitmapToFile(const std::wstring& path, HBITMAP bitmap);
