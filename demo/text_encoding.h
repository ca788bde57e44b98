#pragma once
// GB18030 (the GBK superset) to and from UTF-8 with iconv, kept apart from the program's own
// Qt-based GBK code so that tests against this server check that code independently.

#include <string>

// Invalid or truncated input bytes become U+FFFD (or "?" when encoding).
std::string GbkFromUtf8(const std::string& utf8);
std::string Utf8FromGbk(const std::string& gbk);
