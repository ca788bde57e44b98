/*
 * Both directions share one iconv loop that never stops at bad input: it puts a replacement in the
 * output and goes on with the next byte.
 */
#include "text_encoding.h"

#include <cerrno>

#include <iconv.h>

namespace {

std::string Convert(
    const std::string& input, const char* to, const char* from, const std::string& replacement)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string output;
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, size_t(out - buffer));
        if (result != size_t(-1))
            continue;
        // Only the buffer was full: its bytes are already in output, and in and inLeft point at
        // the rest.
        if (errno == E2BIG)
            continue;
        // EILSEQ, or EINVAL for a sequence cut off at the end: replace one byte and go on.
        output += replacement;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    return output;
}

} // namespace

std::string GbkFromUtf8(const std::string& utf8) { return Convert(utf8, "GB18030", "UTF-8", "?"); }

std::string Utf8FromGbk(const std::string& gbk)
{
    return Convert(gbk, "UTF-8", "GB18030", "\xEF\xBF\xBD");
}
