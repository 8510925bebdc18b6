#include "ExpectedBytes.h"
#include "SjisCodec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nuruka;

// Encoding a large text as a file takes its length first, then its bytes a piece at a time, with
// line breaks and the NUL mark in the file's own form.
namespace {

// Texts with every kind of unit the encoder treats in a way of its own, side by side: code markers
// (after their character, after a character without such a code, after nothing, after a reserved
// byte), reserved bytes (stray lead bytes among them, before a character whose code would fuse with
// them), what cannot be encoded (surrogate pairs and lone halves), U+0000, the NUL mark and line
// breaks.
const std::u16string trickyTexts[] = {
    u"",
    u"a",
    u"\u2252\uFE00",
    u"\uFE00\uFE01a\uFE02\uFE02",
    u"\uF7EE\u920A",
    u"\uF7EE\uFE00\u920A\uFE01",
    u"\uF7EA\u2235\uFE02\uF781",
    u"\uF780\uF7FF\uF7A0\uF781A",
    u"a\U0001F600" + std::u16string { 0xD800, u'b', 0xDC00 },
    u"\U0001F600\uFE00" + std::u16string(1, 0xD83D),
    std::u16string { u'a', u'\0', u'\uF7EE', u'\0', u'\u920A' },
    u"\u2400\n\uF7EE\n\u920A\n\uFE02",
    u"\uF7EE\u2400\u920A\uFE01\u2400",
    u"ｶﾅ漢字\r\n\t\u00A5\u00E9",
};

// The units of those texts, for random texts that put them side by side in every order.
std::u16string randomTrickyText(std::mt19937& engine)
{
    const char16_t units[] = { u'a', u'あ', 0x2252, 0x920A, 0x2235, 0xFE00, 0xFE01, 0xFE02, 0xF781,
        0xF7EE, 0xF780, 0xD83D, 0xDE00, 0, 0x2400, u'\n', 0xE9, 0xFF76 };
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<std::size_t> unit(0, std::size(units) - 1);
    std::u16string text;
    for (int i = length(engine); i > 0; --i)
        text.push_back(units[unit(engine)]);
    return text;
}

// The tricky texts, then `count` random ones made from their units, the same for the same seed.
std::vector<std::u16string> textsToTry(std::uint32_t seed, int count)
{
    std::mt19937 engine(seed);
    std::vector<std::u16string> texts(std::begin(trickyTexts), std::end(trickyTexts));
    for (int round = 0; round < count; ++round)
        texts.push_back(randomTrickyText(engine));
    return texts;
}

const sjis::TextForm textForms[] = { {}, { .crLfLineBreaks = true, .nulMark = u'\u2400' } };

std::string encodedWith(const sjis::TextForm& form, std::u16string_view text)
{
    std::string bytes(text.size() * 2, '\0');
    bytes.resize(sjis::Encoder(form).encode(text, bytes.data()));
    return bytes;
}

// The length is known before the bytes, to claim the room a file needs, and must be exactly theirs.
TEST(Codec, EncodedSizeIsTheLengthOfTheBytes)
{
    const std::vector<std::u16string> texts = textsToTry(20250101, 2000);
    for (const sjis::TextForm& form : textForms) {
        for (const std::u16string& text : texts) {
            SCOPED_TRACE(testing::PrintToString(encodedWith(form, text)));
            EXPECT_EQ(sjis::encodedSize(text, form), encodedWith(form, text).size());
        }
    }
}

// A text cut anywhere splitPoint allows and encoded a piece at a time gives the bytes of the whole:
// no character is separated from its marker or its other half, and a stray lead byte at the end of
// one piece still keeps the next piece's first code from fusing with it.
TEST(Codec, PiecesGiveTheBytesOfTheWholeText)
{
    const std::vector<std::u16string> texts = textsToTry(20250102, 500);
    for (const sjis::TextForm& form : textForms) {
        for (const std::u16string& text : texts) {
            const std::string whole = encodedWith(form, text);
            for (std::size_t wanted = 0; wanted <= text.size(); ++wanted) {
                SCOPED_TRACE(
                    testing::Message() << testing::PrintToString(whole) << " cut at " << wanted);
                const std::size_t at = sjis::splitPoint(text, wanted);
                EXPECT_TRUE(at >= wanted && at <= std::min(wanted + 2, text.size()));
                sjis::Encoder encoder(form);
                std::string bytes(text.size() * 2, '\0');
                std::size_t written
                    = encoder.encode(std::u16string_view(text).substr(0, at), bytes.data());
                written
                    += encoder.encode(std::u16string_view(text).substr(at), bytes.data() + written);
                bytes.resize(written);
                EXPECT_EQ(bytes, whole);
            }
        }
    }
}

// Line breaks become CR LF and the NUL mark the byte NUL, each starting afresh after a stray lead
// byte; the mark is no character of its own then, and markers after either are dropped.
TEST(Codec, TextFormWritesLineBreaksAndTheNulMark)
{
    const sjis::TextForm form { .crLfLineBreaks = true, .nulMark = u'\u2400' };
    const std::pair<std::u16string, std::string> cases[] = {
        { u"a\nb\n", "a\r\nb\r\n" },
        { u"\n\n", "\r\n\r\n" },
        { u"a\u2400b", expected::bytesOf({ 'a', 0, 'b' }) },
        { std::u16string(1, u'\0'), expected::bytesOf({ 0 }) },
        { u"\uF7EE\u920A", "\xEE\xEE\xA7" },
        { u"\uF7EE\n\u920A", "\xEE\r\n\xFB\xC3" },
        { u"\uF7EE\u2400\u920A", expected::bytesOf({ 0xEE, 0, 0xFB, 0xC3 }) },
        { u"\u2252\uFE00\n\uFE00\u2400\uFE01", expected::bytesOf({ 0x87, 0x90, '\r', '\n', 0 }) },
        { u"\r\n", "\r\r\n" },
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(encodedWith(form, text), bytes);
    }
    EXPECT_EQ(sjis::encode(u"a\nb\u2400"), "a\nb?");
}

// A NUL mark that code page 932 holds would be written as NUL where the file had that character.
TEST(Codec, NulMarkThatIsACharacterIsRefused)
{
    for (const char16_t mark : { u'A', u'あ', u'\u2252', u'\n' }) {
        SCOPED_TRACE(static_cast<int>(mark));
        const sjis::TextForm form { .nulMark = mark };
        try {
            sjis::Encoder encoder(form);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "the NUL mark is a character code page 932 holds");
        }
        EXPECT_THROW(sjis::encodedSize(u"", form), std::invalid_argument);
    }
    EXPECT_NO_THROW(sjis::Encoder({ .nulMark = u'\u2400' }));
    EXPECT_NO_THROW(sjis::Encoder({ .nulMark = u'\uF781' }));
}

} // namespace
