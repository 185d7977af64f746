#pragma once
// Web addresses as the downloader sees them: parsed by libcurl's own parser, so the checks
// below judge exactly the address that would be fetched.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Url {
  public:
    std::string scheme;  // lower case
    std::string host;    // lower case; IPv6 without brackets
    std::string full;    // normalised address

    static std::optional<Url> parse(std::string_view address);

    bool isLoopback() const;  // localhost, 127.0.0.0/8 or ::1

    // Why the downloader must not fetch this address, or nullopt when it may: http and https
    // only, and plain http only to this machine.
    static std::optional<std::string> refusal(std::string_view address);

    // Percent-encodes everything but letters, digits and "-._~" (a space becomes %20), for
    // putting outside text into a query value.
    static std::string escape(std::string_view text);
};

}  // namespace engine
