/*
 * Checks how a document's text becomes bytes, with its line ending put in for each LF and a mark
 * written where the encoding has one, and that decoding those bytes gives the same document again.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/document_text.h"
#include "text/utf8.h"

namespace wendle {
namespace {

using namespace std::string_literals;

struct EncodeCase {
    const char* name;
    DocumentText document;
    std::string bytes;
};

// Lone surrogates depend on the encoding: UTF-16 writes the unit as it is, while UTF-8 has no form
// for it and writes EF BF BD.
const EncodeCase encodeCases[] = {
    {"CR LF for every LF", {u"a\nb\n", u"\r\n", TextEncoding::Utf8}, "a\r\nb\r\n"s},
    {"no final break added", {u"a", u"\r\n", TextEncoding::Utf8}, "a"s},
    {"LF kept", {u"a\n\nb", u"\n", TextEncoding::Utf8}, "a\n\nb"s},
    {"CR alone", {u"a\nb", u"\r", TextEncoding::Utf8}, "a\rb"s},
    {"UTF-16 BE", {u"A", u"\r\n", TextEncoding::Utf16BE}, "\xFE\xFF\x00\x41"s},
    {"UTF-16 LE with break", {u"A\n", u"\r\n", TextEncoding::Utf16LE}, "\xFF\xFE\x41\x00\r\x00\n\x00"s},
    {"UTF-16 keeps a lone surrogate", {u"\xDC00", u"\n", TextEncoding::Utf16BE}, "\xFE\xFF\xDC\x00"s},
    {"empty with UTF-8 mark", {u"", u"\r\n", TextEncoding::Utf8Bom}, "\xEF\xBB\xBF"s},
    {"empty UTF-8", {u"", u"\r\n", TextEncoding::Utf8}, ""s},
    {"UTF-8 lone surrogate becomes U+FFFD", {u"a\xD800z", u"\n", TextEncoding::Utf8}, "a\xEF\xBF\xBDz"s},
};

TEST(EncodeDocumentText, Cases) {
    for (const EncodeCase& c : encodeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeDocumentText(c.document), c.bytes);
    }
}

TEST(EncodeDocumentText, RoundTripsThroughDecoding) {
    // Each text contains a break, because decoding learns lineEnding from the first one. Without
    // it a document with LF would come back with CR LF and compare unequal.
    const DocumentText documents[] = {
        {u"# T\n\n\xE9\x4E2D \xD83D\xDE00\n", u"\r\n", TextEncoding::Utf8},
        {u"a\nb", u"\n", TextEncoding::Utf8Bom},
        {u"a\nb", u"\r", TextEncoding::Utf16LE},
        {u"\xD83D\xDE00\n", u"\r\n", TextEncoding::Utf16BE},
    };
    for (const DocumentText& document : documents) {
        EXPECT_EQ(DecodeDocumentBytes(EncodeDocumentText(document)), document);
    }
}

TEST(EncodeUtf8, PairsSurrogatesAndReplacesLoneOnes) {
    EXPECT_EQ(EncodeUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    // The low half comes first here, so the two do not pair and each is replaced on its own.
    EXPECT_EQ(EncodeUtf8(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(u"\x7F\x80\x7FF\x800\xFFFF"), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
    EXPECT_EQ(EncodeUtf8(u""), "");
}

}  // namespace
}  // namespace wendle
