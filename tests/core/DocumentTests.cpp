#include "DocumentFile.h"
#include "DocumentText.h"
#include "ExpectedBytes.h"
#include "SjisCodec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace nuruka;

namespace {

std::string openedAndSaved(std::string_view bytes)
{
    return fileFromText(textFromFile(bytes).text());
}

TEST(DocumentText, TxtExtension)
{
    const std::pair<std::string, std::string> cases[] = {
        { "memo", "memo.txt" },
        { "memo.txt", "memo.txt" },
        { "memo.TXT", "memo.TXT.txt" },
        { "memo.Txt", "memo.Txt.txt" },
        { "memo.text", "memo.text.txt" },
        { "memo.tx", "memo.tx.txt" },
        { "memo.", "memo..txt" },
        { "a.txt.bak", "a.txt.bak" },
        { "a.txtx", "a.txtx" },
        { ".txt", ".txt" },
        { "/x.txt/memo", "/x.txt/memo" },
        { "/home/u/メモ", "/home/u/メモ.txt" },
        { "/home/u/メモ.txt", "/home/u/メモ.txt" },
        { "/home/u.d/memo", "/home/u.d/memo.txt" },
        { "無題", "無題.txt" },
        { "", ".txt" },
    };
    for (const auto& [path, withExtension] : cases)
        EXPECT_EQ(withTxtExtension(path), withExtension) << path;
}

TEST(DocumentText, NamesAndQuestions)
{
    EXPECT_EQ(untitledName, "無題");
    const std::pair<std::string, std::string> captions[] = {
        { "無題", "無題 - ヌルカ" },
        { "/home/u/memo.txt", "/home/u/memo.txt - ヌルカ" },
        { "", " - ヌルカ" },
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(captionFor(name), caption);

    const std::pair<std::string, std::string> saveQuestions[] = {
        { "無題", "ファイル 無題 の内容は更新されています。\r\n\r\n更新を保存しますか？" },
        { "/home/u/a b.txt",
            "ファイル /home/u/a b.txt の内容は更新されています。\r\n\r\n更新を保存しますか？" },
    };
    for (const auto& [name, question] : saveQuestions)
        EXPECT_EQ(saveQuestion(name), question);

    const std::pair<std::string, std::string> overwriteQuestions[] = {
        { "/home/u/memo.txt", "/home/u/memo.txt は既に存在します。\r\n上書きしますか？" },
        { "/tmp/メモ.txt", "/tmp/メモ.txt は既に存在します。\r\n上書きしますか？" },
    };
    for (const auto& [path, question] : overwriteQuestions)
        EXPECT_EQ(overwriteQuestion(path), question);
}

TEST(DocumentFile, WrittenBytes)
{
    const std::pair<std::u16string, std::string> cases[] = {
        { u"", "" },
        { u"a", "a" },
        { u"\n", "\r\n" },
        { u"a\nb", "a\r\nb" },
        { u"a\n\nb\n", "a\r\n\r\nb\r\n" },
        { u"あ\nい", "\x82\xA0\r\n\x82\xA2" },
        { u"ｶﾅ漢字", "\xB6\xC5\x8A\xBF\x8E\x9A" },
        { u"a\u2400b", expected::bytesOf({ 'a', 0, 'b' }) },
        { u"\u2400\n", expected::bytesOf({ 0, '\r', '\n' }) },
        { u"\uFEFFa", "?a" },
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(fileFromText(text), bytes);
        EXPECT_EQ(EncodedText(text).size(), bytes.size());
    }
}

TEST(DocumentFile, ReadText)
{
    const std::pair<std::string, std::u16string> cases[] = {
        { "", u"" },
        { "a\r\nb", u"a\nb" },
        { "a\nb", u"a\nb" },
        { "a\rb", u"a\nb" },
        { "\r\r\n\n\n\r", u"\n\n\n\n\n" },
        { "a\r", u"a\n" },
        { expected::bytesOf({ 0, 'a', 0, 0 }), u"\u2400a\u2400\u2400" },
        { "\x82\xA0\r\n", u"あ\n" },
        { "\x81\r\n", u"\uF781\n" },
        // A byte-order mark is no part of the format: it stays text.
        { "\xEF\xBB\xBF", u"\uF7EF\uFF7B\uFF7F" },
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(textFromFile(bytes).text(), text);
    }
}

// Bytes handed over in pieces, as a file is read, give the text they give at once, wherever the
// pieces end: inside a double-byte code, inside a CR LF pair, after a stray lead byte, between a
// duplicate code and what follows.
TEST(DocumentFile, ReadTextInPieces)
{
    const std::string samples[] = {
        "a\r\nb\r\r\n\n\r",
        "\x82\xA0\x82\xA2\x81\r\n\x88",
        expected::bytesOf({ 0x87, 0x90, 0xED, 0x40, 0xFA, 0x40, 0x81, 0, 0x82, '\r', 0x82 }),
        "\x88\x9F\x9F\x88\x9F\xFF\x80\xA0",
    };
    for (const std::string& bytes : samples) {
        const std::u16string whole(textFromFile(bytes).text());
        for (std::size_t size = 1; size <= bytes.size(); ++size) {
            SCOPED_TRACE(testing::PrintToString(bytes) + " in pieces of " + std::to_string(size));
            TextBuffer text;
            FileTextDecoder decoder(text);
            std::string pending;
            std::size_t next = 0;
            for (; next + size < bytes.size(); next += size) {
                pending += bytes.substr(next, size);
                pending.erase(0, decoder.decode(pending));
            }
            decoder.finish(pending + bytes.substr(next));
            EXPECT_EQ(text.text(), whole);
            // The indexes are built piece by piece too.
            EXPECT_EQ(text.lineCount(), std::ranges::count(whole, u'\n') + 1u);
            EXPECT_EQ(text.offsetOf(whole.size()),
                whole.size() - std::ranges::count_if(whole, sjis::isCodeMarker));
        }
    }
}

TEST(DocumentFile, LineBreaksAndNulsRoundTrip)
{
    const std::string cases[] = {
        "",
        "a\nb\nc\n",
        "a\rb\rc\r",
        "a\r\nb\nc\rd\n\re\r\r\nf",
        "\n\n\r\r",
        expected::bytesOf({ 0 }),
        expected::bytesOf({ 'a', 0, '\n', 0, 0, '\r', 'b', 0 }),
        expected::bytesOf({ 0x81, 0, 0x82, 0xA0, 0, 0x82, '\r', 0x82 }),
        "\x81\n\x82\r\x88\r\n",
        "\xEF\xBB\xBFtext\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(openedAndSaved(bytes), expected::withCrLf(bytes));
    }
}

// Every one-byte value and every lead byte with every second byte, alone and between other
// characters, comes back as it was.
TEST(DocumentFile, EveryCodeRoundTrips)
{
    for (const std::string& code : expected::everyCode()) {
        for (const std::string& bytes :
            { code, "a" + code + "\r\n", "\n" + code + expected::bytesOf({ 0 }) })
            EXPECT_EQ(openedAndSaved(bytes), expected::withCrLf(bytes))
                << testing::PrintToString(bytes);
    }
}

// Any bytes, rich in line breaks and NULs, come back byte for byte with CR LF line breaks.
TEST(DocumentFile, RandomBytesRoundTrip)
{
    std::mt19937 engine(20240314);
    std::uniform_int_distribution<int> length(0, 2000);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> special(0, 2);
    const char specials[] = { '\r', '\n', '\0' };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::string any;
        for (int i = length(engine); i > 0; --i)
            any.push_back(
                static_cast<char>(kind(engine) < 3 ? specials[special(engine)] : byte(engine)));
        EXPECT_EQ(openedAndSaved(any), expected::withCrLf(any));
        EXPECT_EQ(EncodedText(textFromFile(any).text()).size(), expected::withCrLf(any).size());
    }
}

// A line of megabytes without a break is still written in pieces of about a megabyte, and
// the pieces give the bytes the codec gives the line in one go, whatever falls at a piece's end:
// a character and its marker, a stray lead byte and a code that would fuse with it, a surrogate
// pair. The pattern's length shares no factor with a piece's, and each run starts it elsewhere,
// so every place in it comes to lie at a piece's end.
TEST(DocumentFile, LongLineIsWrittenInBoundedPiecesWithTheBytesOfTheWhole)
{
    const std::u16string pattern = u"\u2252\uFE00\uF7EE\u920A\U0001F600\uF7EE\uFE01\u920A\uF781あ";
    std::u16string line;
    while (line.size() < (3 << 19))
        line += pattern;
    for (std::size_t shift = 0; shift < pattern.size(); ++shift) {
        SCOPED_TRACE(shift);
        const std::u16string_view text = std::u16string_view(line).substr(shift);
        const EncodedText encoded(text);
        std::string bytes;
        std::size_t pieces = 0;
        std::size_t largest = 0;
        EXPECT_TRUE(encoded.writeTo([&](std::string_view piece) {
            bytes += piece;
            ++pieces;
            largest = std::max(largest, piece.size());
            return true;
        }));
        EXPECT_TRUE(bytes == sjis::encode(text)) << "the pieces differ from the whole";
        EXPECT_EQ(encoded.size(), bytes.size());
        EXPECT_GE(pieces, 3u);
        EXPECT_LE(largest, (1u << 20) + 4);
    }
}

// A piece the file refuses ends the writing there.
TEST(DocumentFile, RefusedPieceEndsTheWriting)
{
    const std::u16string text(3 << 20, u'あ');
    int pieces = 0;
    EXPECT_FALSE(EncodedText(text).writeTo([&pieces](std::string_view) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
}

} // namespace
