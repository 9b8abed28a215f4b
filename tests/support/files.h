// Files and folders on the Windows side, long paths included.
#pragma once

#include <string>
#include <vector>

namespace bench {

bool Exists(const std::wstring& path);
bool IsFolder(const std::wstring& path);
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
void MakeFolders(const std::wstring& path);  // with every missing parent
void RemoveTree(const std::wstring& path);   // long paths too
void CopyProgram(const std::wstring& from, const std::wstring& to);
// The names in folder, sorted, without "." and "..".
std::vector<std::wstring> FilesIn(const std::wstring& folder);
// path with "\\?\" before it once it is too long for the plain form.
std::wstring Long(const std::wstring& path);

}  // namespace bench
