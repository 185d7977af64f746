/*
 * Decides whether an address may be fetched, splitting it with curl's own parser so that the check
 * and the transfer read it alike. refusal() tests the scheme text, then calls parse(), then holds
 * plain http to the loopback rule. Its nullopt means accepted, while nullopt from parse() means
 * failure. escape() stands apart and needs no library.
 */
#include "engine/net/Url.h"

#include "engine/net/CurlLibrary.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Copies the part so that curl's string can be released at once with curl's own free.
std::optional<std::string> part(const CurlLibrary& curl, CURLU* url, CURLUPart which) {
    char* value = nullptr;
    if (curl.url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string out(value);
    curl.free(value);
    return out;
}

bool isDottedQuadIn127(std::string_view host) {
    int parts = 0;
    size_t pos = 0;
    bool first127 = false;
    // With <=, a trailing dot yields an empty last piece, which is rejected.
    while (pos <= host.size()) {
        size_t dot = host.find('.', pos);
        std::string_view piece =
            host.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos);
        if (piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // The three-digit limit above keeps stoi in range.
        int value = std::stoi(std::string(piece));
        if (value > 255) return false;
        if (parts == 0) first127 = value == 127;
        ++parts;
        if (dot == std::string_view::npos) break;
        pos = dot + 1;
    }
    return parts == 4 && first127;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view address) {
    // Bytes curl would refuse or quietly re-encode have no business in an address we fetch.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f) return std::nullopt;
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return std::nullopt;
    std::unique_ptr<CURLU, decltype(curl->url_cleanup)> url(curl->url(), curl->url_cleanup);
    if (!url || curl->url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto scheme = part(*curl, url.get(), CURLUPART_SCHEME);
    auto host = part(*curl, url.get(), CURLUPART_HOST);
    auto full = part(*curl, url.get(), CURLUPART_URL);
    if (!scheme || !host || !full || host->empty()) return std::nullopt;
    Url out;
    out.scheme = lower(*scheme);
    out.host = lower(*host);
    // An IPv6 host comes in brackets: [::1] becomes ::1, the form isLoopback() compares.
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']')
        out.host = out.host.substr(1, out.host.size() - 2);
    out.full = *full;
    return out;
}

bool Url::isLoopback() const {
    return host == "localhost" || host == "::1" || isDottedQuadIn127(host);
}

std::optional<std::string> Url::refusal(std::string_view address) {
    // Look at the scheme before handing the text to the parser, which knows schemes we never fetch.
    size_t colon = address.find(':');
    // Without a colon the scheme is empty and so refused; HTTPS: passes as https.
    std::string scheme = lower(std::string(address.substr(0, colon == std::string_view::npos ? 0 : colon)));
    if (scheme != "http" && scheme != "https") return "refused: only http and https addresses are fetched";
    auto url = parse(address);
    if (!url) return "refused: not a well-formed address";
    if (url->scheme == "http" && !url->isLoopback())
        return "refused: plain http is allowed only to this machine; use https";
    return std::nullopt;
}

std::string Url::escape(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // One escape per byte, high half first: a space, 0x20, becomes %20.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace engine
