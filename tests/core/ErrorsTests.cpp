/*
 * Pins down the exact wording of error messages, and when a full stop is added to one, with tables
 * of inputs and expected texts.
 */
#include "Errors.h"

#include <gtest/gtest.h>
#include <string>

using namespace nuruka;

namespace {

// A closing bracket, a full stop or a hyphen at the end prevents the addition, while a slash does
// not. An empty message stays empty.
TEST(Errors, WithFullStop)
{
    const std::pair<std::string, std::string> cases[] = {
        { "ファイル a.txt は開けません", "ファイル a.txt は開けません." },
        { "ストリームへの書き込みエラー", "ストリームへの書き込みエラー." },
        { "リストのインデックスが範囲を超えています (0)",
            "リストのインデックスが範囲を超えています (0)" },
        { "done.", "done." },
        { "a-", "a-" },
        { "a/", "a/." },
        { "abc", "abc." },
        { "", "" },
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(withFullStop(message), shown) << message;
}

TEST(Errors, Messages)
{
    const std::pair<std::string, std::string> cases[] = {
        { FileOpenError("/tmp/無題.txt").what(), "ファイル /tmp/無題.txt は開けません" },
        { FileCreateError("out.txt").what(), "ファイル out.txt を作成できません" },
        { StreamWriteError().what(), "ストリームへの書き込みエラー" },
        { ListIndexError(0).what(), "リストのインデックスが範囲を超えています (0)" },
        { ListIndexError(-1).what(), "リストのインデックスが範囲を超えています (-1)" },
        { ListIndexError(300).what(), "リストのインデックスが範囲を超えています (300)" },
        { TextTooLargeError().what(), "文字列の大きさが メモ の制限を越えました" },
        // A path that is no UTF-8 is shown as Shift_JIS; bytes that are neither stay visible.
        { FileOpenError("/opt/\x83\x81\x83\x82/data/who.dat").what(),
            "ファイル /opt/メモ/data/who.dat は開けません" },
        { FileCreateError("/tmp/\x95\x5C.txt").what(), "ファイル /tmp/表.txt を作成できません" },
        { FileOpenError("/tmp/\x80\xFF").what(), "ファイル /tmp/\uF780\uF7FF は開けません" },
        { FileOpenError("/tmp/\xC0\x80").what(), "ファイル /tmp/ﾀ\uF780 は開けません" },
        { FileOpenError("/tmp/\xF0\x9F\x98\x80\xE2\x82\xAC\xC3\xA9").what(),
            "ファイル /tmp/😀€é は開けません" },
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(message, expected);
}

} // namespace
