// The same table runs against the system's URL parser on Windows and against
// the host layer's stand-in elsewhere.
#include <gtest/gtest.h>

#include "docx/uri_check.h"
#include "text/utf8.h"

namespace wendle {
namespace {

constexpr std::int32_t InvalidArgument = static_cast<std::int32_t>(0x80070057u);

TEST(ParseUri, WebAndMailAddresses) {
    struct Case {
        std::u16string address;
        bool accepted;
    };
    const Case cases[] = {
        {u"https://example.com", true},
        {u"http://example.com/path?q=1#frag", true},
        {u"HTTPS://EXAMPLE.COM/A", true},
        {u"mailto:someone@example.com", true},
        {u"mailto:", true},
        {u"http://", true},                        // an empty host
        {u"http://example.com/a b", true},         // spaces are encoded, not refused
        {u"http://a b.com", true},
        {u"http://example.com/<a>\"{}|^`", true},
        {u"http://\x4F8B\x3048.jp/\x30D1\x30B9", true},
        {u"https://a.com/\xD83D\xDE00", true},
        {u"https://a.com/\xD800", true},           // a lone surrogate
        {u"http://example.com/%41%e4", true},
        {u"http://example.com:65535", true},
        {u"http://example.com:", true},            // empty port
        {u"http://user:pass@example.com:80/", true},
        {u"http://[::1]:8080/", true},
        {u"http://[::ffff:1.2.3.4]/", true},
        {u"http://[v1.x]/", true},
        {u"  http://example.com  ", true},         // surrounding spaces ignored
        {u"http:a.com", true},
        {u"http://a@b@[fe80::1]:80/", true},       // the host is all after the first '@'
        {u"http://[1.2.3.4]:80/", true},           // not a literal: read as a name
        {u"http://[::1", true},                    // no closing bracket: a name
        {u"http://example.com/a%zz", false},       // incomplete percent escapes
        {u"http://example.com/%", false},
        {u"http://example.com/%2", false},
        {u"https://a.com/#%", false},
        {u"http://a%zz.com", false},
        {u"mailto:a%zz", false},
        {u"http://example.com:65536", false},      // ports
        {u"http://example.com:99999999999", false},
        {u"http://example.com:abc", false},
        {u"http://example.com:80:90", false},
        {u"http://example.com:-1", false},
        {u"http://[xyz]/", false},                 // address literals
        {u"http://[]/", false},
        {u"http://[1::2::3]/", false},
        {u"http://[1:2:3:4:5:6:7:8:9]/", false},
        {u"http://[1.2.3.4]/", false},
        {u"http://[::1.2.3.256]/", false},
        {u"http://[:1]/", false},
        {u"http://[1:]/", false},
        {u"http://[::1]:99999/", false},
        {u"http://a@b@[::1]:abc/", false},
        {u"http://[v.x]/", false},
        {u"", false},
        {u" ", false},
        {u"no scheme", false},
        {u"://a.com", false},
    };
    for (const Case& c : cases) {
        const std::int32_t result = ParseUri(c.address, UriCanonicalize);
        if (c.accepted) {
            EXPECT_EQ(result, 0) << EncodeUtf8(c.address);
        } else {
            EXPECT_EQ(result, InvalidArgument) << EncodeUtf8(c.address);
        }
    }
}

TEST(ParseUri, RelativeTargetsNeedTheFlag) {
    for (const std::u16string target : {u"word/document.xml", u"styles.xml", u"numbering.xml"}) {
        EXPECT_EQ(ParseUri(target, UriAllowRelative), 0);
        EXPECT_EQ(ParseUri(target, UriCanonicalize), InvalidArgument);
    }
}

}  // namespace
}  // namespace wendle
