// Text between the bench's UTF-16 and UTF-8 (messages, logs, build paths).
#pragma once

#include <string>

namespace bench {

std::string Narrow(const std::wstring& text);  // UTF-8, for messages
std::wstring Wide(const std::string& utf8);

}  // namespace bench
