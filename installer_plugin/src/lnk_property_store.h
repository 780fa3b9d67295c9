// A stand-in for the shell's property store of a shortcut file where the shell has none
// (Wine answers E_NOTIMPL): writes System.AppUserModel.ID into the .lnk's
// PropertyStoreDataBlock (MS-SHLLINK 2.5.7) as a serialized property storage
// (MS-PROPSTORE), the form in which Windows keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velloc {

// Rewrites the shortcut image in place: removes any storage of the AppUserModel format id
// from its property store block (adding the block when missing) and adds one holding
// property 5 = app_id as VT_LPWSTR. False when the image is not a shell link.
bool SetAppUserModelIdInLinkImage(std::vector<std::uint8_t>* image, const std::wstring& app_id);

// The same on a file.
bool SetAppUserModelIdInLinkFile(const std::wstring& path, const std::wstring& app_id);

}  // namespace velloc
