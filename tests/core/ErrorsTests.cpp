#include "Errors.h"

#include <gtest/gtest.h>
#include <string>

using namespace nuruka;

namespace {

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
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(message, expected);
}

} // namespace
