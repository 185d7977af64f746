/*
 * Table tests for two static Url functions: refusal, which turns down plain http beyond loopback
 * along with malformed addresses, and escape, which percent-encodes text byte by byte.
 */
#include "engine/net/Url.h"

#include <gtest/gtest.h>

namespace {

using engine::Url;

TEST(Url, OnlyHttpsLeavesThisMachine) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.test/Settings/crossPromo.txt", true},
        {"HTTPS://Example.test/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.45.6.7/x", true},
        {"http://localhost/x", true},
        {"http://[::1]:9/x", true},
        {"http://example.test/x", false},
        {"http://127.0.0.1@example.test/x", false},
        {"http://127.0.0.1.example.test/x", false},
        {"http://localhost.example.test/x", false},
        {"http://0.0.0.0/x", false},
        {"http://128.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"gopher://127.0.0.1/", false},
        {"127.0.0.1/x", false},
        {"", false},
        {"https://exa mple.test/", false},
        {"https://example.test/\r\nHost: evil", false},
        {"https://", false},
    };
    // A refusal that tests false means the address is allowed, hence the negation.
    for (const auto& c : cases) EXPECT_EQ(!Url::refusal(c.address), c.allowed) << c.address;
}

TEST(Url, EscapeLeavesOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // The two UTF-8 bytes of one letter become two escapes, %C3%BC.
    const Case cases[] = {
        {"com.example.game_2~x-y", "com.example.game_2~x-y"},
        {"Issues With: Steel Warden", "Issues%20With%3A%20Steel%20Warden"},
        {"a+b&c=d?e#f/g", "a%2Bb%26c%3Dd%3Fe%23f%2Fg"},
        {"\xc3\xbc", "%C3%BC"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::escape(c.text), c.escaped) << c.text;
}

}  // namespace
