#include "Cp932Duplicates.h"
#include "ExpectedBytes.h"
#include "SjisCodec.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

using namespace nuruka;

namespace {

// Every code, valid or not, decoded and written again, comes back as it was. The counts are those
// of Windows: 9,795 valid codes. Exactly the codes that share their character with another code
// that Windows prefers decode to the character and a code marker.
TEST(Codec, EveryCodeDecodesAndEncodesAgain)
{
    std::set<std::string> duplicates;
    for (const expected::DuplicateCode& duplicate : expected::duplicateCodes)
        duplicates.insert(expected::bytesOfCode(duplicate.code));
    int validCodes = 0;
    for (const std::string& bytes : expected::everyCode()) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const std::u16string text = sjis::decode(bytes);
        EXPECT_EQ(sjis::encode(text), bytes);
        if (sjis::isReserved(text[0])) {
            EXPECT_EQ(text[0], sjis::reservedBase + static_cast<unsigned char>(bytes[0]));
            EXPECT_EQ(text.substr(1), sjis::decode(bytes.substr(1)));
            continue;
        }
        ++validCodes;
        if (duplicates.count(bytes)) {
            ASSERT_EQ(text.size(), 2u);
            EXPECT_TRUE(sjis::isCodeMarker(text[1]));
        } else {
            EXPECT_EQ(text.size(), 1u);
        }
    }
    EXPECT_EQ(validCodes, 9795);
}

// Codes whose character differs between converters, and duplicates: read as the character and
// the marker of their kind, written back as they were, while the bare character, as typed, gets
// the code Windows writes.
TEST(Codec, KnownCodes)
{
    struct Case
    {
        std::string bytes;
        char16_t character;
        std::string written;
        char16_t marker = 0;
    };
    const Case cases[] = {
        { expected::bytesOf({ 0x00 }), 0x0000, expected::bytesOf({ 0x00 }) },
        { "\x5C", 0x005C, "\x5C" },
        { "\x7E", 0x007E, "\x7E" },
        { "\xA6", 0xFF66, "\xA6" },
        { "\xDF", 0xFF9F, "\xDF" },
        { "\x81\x5F", 0xFF3C, "\x81\x5F" },
        { "\x81\x60", 0xFF5E, "\x81\x60" },
        { "\x81\x61", 0x2225, "\x81\x61" },
        { "\x81\x7C", 0xFF0D, "\x81\x7C" },
        { "\x81\xCA", 0xFFE2, "\x81\xCA" },
        { "\x82\xA0", 0x3042, "\x82\xA0" },
        { "\x88\x9F", 0x4E9C, "\x88\x9F" },
        { "\x95\x5C", 0x8868, "\x95\x5C" },
        { "\x87\x40", 0x2460, "\x87\x40" },
        { "\xF0\x40", 0xE000, "\xF0\x40" },
        { "\xF9\xFC", 0xE757, "\xF9\xFC" },
        { "\x87\x90", 0x2252, "\x81\xE0", 0xFE00 },
        { "\x87\x9A", 0x2235, "\x81\xE6", 0xFE00 },
        { "\xED\x40", 0x7E8A, "\xFA\x5C", 0xFE01 },
        { "\xEE\xEF", 0x2170, "\xFA\x40", 0xFE01 },
        { "\xEE\xF9", 0xFFE2, "\x81\xCA", 0xFE01 },
        { "\xFA\x4A", 0x2160, "\x87\x54", 0xFE02 },
        { "\xFA\x54", 0xFFE2, "\x81\xCA", 0xFE02 },
        { "\xFA\x58", 0x3231, "\x87\x8A", 0xFE02 },
        { "\xFA\x59", 0x2116, "\x87\x82", 0xFE02 },
        { "\xFA\x5B", 0x2235, "\x81\xE6", 0xFE02 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.character));
        std::u16string text(1, c.character);
        if (c.marker != 0)
            text.push_back(c.marker);
        EXPECT_EQ(sjis::decode(c.bytes), text);
        EXPECT_EQ(sjis::encode(text), c.bytes);
        EXPECT_EQ(sjis::encode(std::u16string(1, c.character)), c.written);
    }
}

TEST(Codec, EncodesOneWayMappings)
{
    const std::pair<char16_t, std::string> cases[] = {
        { 0x00A5, "\x5C" },
        { 0x203E, "\x7E" },
        { 0x301C, "\x81\x60" },
        { 0x2016, "\x81\x61" },
        { 0x2212, "\x81\x7C" },
        { 0x2014, "\x81\x5C" },
        { 0x00A2, "\x81\x91" },
        { 0x00A3, "\x81\x92" },
        { 0x00AC, "\x81\xCA" },
    };
    for (const auto& [character, written] : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(character));
        EXPECT_EQ(sjis::encode(std::u16string(1, character)), written);
    }
}

// A byte that starts no valid code becomes its reserved code point, and the byte after a failed
// lead byte starts afresh, even as the lead byte of a code of its own.
TEST(Codec, InvalidBytesSurviveAsReservedCodePoints)
{
    const std::pair<std::string, std::u16string> cases[] = {
        { "\x80", u"\uF780" },
        { "\xA0", u"\uF7A0" },
        { "\xFD\xFE\xFF", u"\uF7FD\uF7FE\uF7FF" },
        { "a\x81", u"a\uF781" },
        { "\x81\x7F", u"\uF781\x7F" },
        { "\x81 ", u"\uF781 " },
        { "\x81\xAD", u"\uF781\uFF6D" },
        { "\x81\xFD", u"\uF781\uF7FD" },
        { "\x85\x40", u"\uF785@" },
        { "\xEF\x40", u"\uF7EF@" },
        { "\x85\x82\xA0", u"\uF785\u3042" },
        { "\x81\x81\x40", u"\uFF1D@" },
        { expected::bytesOf({ 0x81, 0x00 }), u"\uF781" + std::u16string(1, u'\0') },
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(sjis::decode(bytes), text);
        EXPECT_EQ(sjis::encode(text), bytes);
    }
}

// In edited text a character can come to follow a lone lead byte. Its code must not fuse with that
// byte into another code, or the text would read back as something else: where it would, another
// code of the same character is written.
TEST(Codec, CodeAfterLoneLeadByteReadsBackTheSame)
{
    const std::pair<std::u16string, std::string> cases[] = {
        { u"\uF7EA\u7E8A", "\xEA\xFA\x5C" },
        { u"\uF7EE\u920A", "\xEE\xEE\xA7" },
        { u"\uF7EA\u2235", "\xEA\xFA\x5B" },
        { u"\uF7EA\u2235\uFE00", "\xEA\xFA\x5B" },
        { u"\uF7EA\u2235\uFE02", "\xEA\xFA\x5B" },
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(testing::PrintToString(written));
        EXPECT_EQ(sjis::encode(text), written);
        std::u16string bare = text;
        std::erase_if(bare, sjis::isCodeMarker);
        std::u16string readBack = sjis::decode(written);
        std::erase_if(readBack, sjis::isCodeMarker);
        EXPECT_EQ(readBack, bare);
    }
}

TEST(Codec, UnencodableCharactersBecomeOneQuestionMarkEach)
{
    const std::pair<std::u16string, std::string> cases[] = {
        { u"\U0001F600", "?" },
        { u"a\U0001F600\U0001F600b", "a??b" },
        { std::u16string(1, char16_t(0xD800)), "?" },
        { std::u16string(1, char16_t(0xDC00)), "?" },
        { std::u16string { char16_t(0xD800), u'A' }, "?A" },
        { std::u16string { char16_t(0xDC00), char16_t(0xD800) }, "??" },
        { u"\u00E9", "?" },
        { u"\uE758", "?" },
        { u"\uF77F", "?" },
        { u"\uF780\uF7FF", "\x80\xFF" },
        { std::u16string(1, u'\0'), expected::bytesOf({ 0x00 }) },
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(sjis::encode(text), bytes);
    }
}

// Any bytes come back as they were.
TEST(Codec, RandomBytesRoundTrip)
{
    std::mt19937 engine(20240229);
    std::uniform_int_distribution<int> length(0, 3000);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::string any;
        for (int i = length(engine); i > 0; --i)
            any.push_back(static_cast<char>(byte(engine)));
        EXPECT_EQ(sjis::encode(sjis::decode(any)), any);
    }
}

// Each code that shares its character with a code Windows prefers decodes to the character and
// the marker of its lead byte's kind, and is written back as itself; the same character typed or
// pasted, which arrives without the marker, gets the code Windows writes for it.
TEST(Codec, EveryDuplicateCodeKeepsItsBytesWhileTypedTextGetsWindowsCode)
{
    const auto markerOf = [](int lead) -> char16_t {
        if (lead == 0x87)
            return 0xFE00;
        if (lead == 0xED || lead == 0xEE)
            return 0xFE01;
        return lead >= 0xFA && lead <= 0xFC ? 0xFE02 : 0;
    };
    for (const expected::DuplicateCode& duplicate : expected::duplicateCodes) {
        SCOPED_TRACE(testing::Message() << std::hex << duplicate.code);
        const std::string bytes = expected::bytesOfCode(duplicate.code);
        const std::string written = expected::bytesOfCode(duplicate.written);
        const std::u16string character(1, duplicate.character);
        const std::u16string text = sjis::decode(bytes);
        EXPECT_EQ(text, character + markerOf(duplicate.code >> 8));
        EXPECT_EQ(sjis::encode(text), bytes);
        EXPECT_EQ(sjis::decode(written), character);
        EXPECT_EQ(sjis::encode(character), written);
        EXPECT_EQ(sjis::encode(sjis::fromOutside(text)), written);
    }
}

// A marker is part of the character before it: one that names no code of that character, or
// follows none, writes nothing.
TEST(Codec, MarkersWithoutTheirCodeAreDropped)
{
    const std::pair<std::u16string, std::string> cases[] = {
        { u"\uFE00", "" },
        { u"\uFE01a\uFE02", "a" },
        { u"\u2252\uFE01", "\x81\xE0" },
        { u"\u2252\uFE00\uFE00", "\x87\x90" },
        { u"\u7E8A\uFE00", "\xFA\x5C" },
        { u"\U0001F600\uFE00", "?" },
        { u"\uF787\uFE00", "\x87" },
        { u"\n\uFE02", "\n" },
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(sjis::encode(text), bytes);
    }
}

TEST(Codec, FromOutside)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        { u"\U0001F600", u"?" },
        { u"a\U0001F600b", u"a?b" },
        { std::u16string(1, char16_t(0xDC00)), u"?" },
        { u"\u00A5", u"\\" },
        { u"\u203E", u"~" },
        { u"\u301C", u"\uFF5E" },
        { u"\u2212", u"\uFF0D" },
        { u"\u00E9", u"?" },
        { u"\uF780", u"?" },
        { u"\uF7FF", u"?" },
        { u"ひらがなカタカナ漢字ｶﾅ", u"ひらがなカタカナ漢字ｶﾅ" },
        { u"\u7E8A\u2170\uE000", u"\u7E8A\u2170\uE000" },
        { u"a\r\nb\t", u"a\r\nb\t" },
        { u"\u2252\uFE00\u7E8A\uFE01\uFFE2\uFE02", u"\u2252\u7E8A\uFFE2" },
        { u"\uFE00a\uFE01\uFE02", u"a" },
        { u"\uFE03", u"?" },
        { std::u16string(1, u'\0'), std::u16string(1, u'\0') },
        { u"", u"" },
    };
    for (const auto& [text, kept] : cases) {
        SCOPED_TRACE(testing::PrintToString(sjis::encode(text)));
        EXPECT_EQ(sjis::fromOutside(text), kept);
    }
}

} // namespace
