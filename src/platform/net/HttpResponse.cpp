/*
 * Reads Content-Type for a reply's media type and charset, and turns the body into UTF-8. iconv is
 * used only when a charset other than UTF-8 is declared. Every call parses the header again and
 * caches nothing.
 */
#include "platform/net/HttpResponse.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace net {

namespace {

std::string trimmedText(std::string_view s)
{
    const char* ws = " \t\r\n";
    auto begin = s.find_first_not_of(ws);
    if (begin == std::string_view::npos)
        return {};
    auto end = s.find_last_not_of(ws);
    return std::string(s.substr(begin, end - begin + 1));
}

std::string lowered(std::string s)
{
    for (auto& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// charset() lower-cases names, so "UTF-8" matches here too. An empty name means none was declared
// and is read as UTF-8.
bool isUtf8Name(const std::string& charset)
{
    return charset.empty() || charset == "utf-8" || charset == "utf8";
}

std::optional<std::string> convertToUtf8(const std::string& bytes, const std::string& charset)
{
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    // An unknown charset name makes iconv_open fail, and text() then returns none.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(bytes.data()); // iconv's interface is not const-correct
    std::size_t inLeft = bytes.size();
    bool ok = true;
    // Converts in 4 KiB windows. E2BIG only means the window filled, so its output is kept and the
    // loop goes on; any other error (invalid or incomplete input) gives up.
    while (inLeft > 0) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        std::size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {
        char* dst = buffer.data();
        std::size_t dstLeft = buffer.size();
        // A final call with no input flushes any shift state that a stateful encoding still owes.
        if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            ok = false;
        out.append(buffer.data(), buffer.size() - dstLeft);
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

std::string HttpResponse::mimeType() const
{
    auto type = header("Content-Type");
    if (!type)
        return {};
    std::string_view view(*type);
    // For example, " Text/HTML ; charset=UTF-8" gives "text/html".
    return lowered(trimmedText(view.substr(0, view.find(';'))));
}

std::string HttpResponse::charset() const
{
    auto type = header("Content-Type");
    if (!type)
        return {};
    std::string_view rest(*type);
    while (true) {
        auto semi = rest.find(';');
        if (semi == std::string_view::npos)
            return {};
        rest = rest.substr(semi + 1);
        // For example, in text/html; Charset="ISO-8859-1" this parameter yields iso-8859-1 with
        // the quotes removed. Parameters without '=' are skipped.
        auto param = rest.substr(0, rest.find(';'));
        auto eq = param.find('=');
        if (eq == std::string_view::npos)
            continue;
        if (lowered(trimmedText(param.substr(0, eq))) != "charset")
            continue;
        std::string value = trimmedText(param.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return lowered(value);
    }
}

std::optional<std::string> HttpResponse::text() const
{
    std::string declared = charset();
    if (isUtf8Name(declared))
        return body;
    return convertToUtf8(body, declared);
}

std::optional<std::string> HttpResponse::takeText()
{
    if (needsDecoding())
        return text();
    // A moved-from string is only valid, not guaranteed empty, so clear() is what leaves body
    // empty.
    std::string bytes = std::move(body);
    body.clear();
    return bytes;
}

bool HttpResponse::needsDecoding() const
{
    return !isUtf8Name(charset());
}

} // namespace net
