/*
 * Builds each text by joining fixed UTF-8 pieces around the name or path given, keeping no state.
 */
#include "DocumentText.h"

namespace nuruka {

std::string captionFor(std::string_view documentName)
{
    return std::string(documentName) + " - ヌルカ";
}

std::string withTxtExtension(std::string_view path)
{
    // The match need not be at the end: "a.txt.bak" stays as it is, while "a.TXT" becomes
    // "a.TXT.txt".
    if (path.find(".txt") != std::string_view::npos)
        return std::string(path);
    return std::string(path) + ".txt";
}

std::string saveQuestion(std::string_view documentName)
{
    return "ファイル " + std::string(documentName)
        + " の内容は更新されています。\r\n\r\n更新を保存しますか？";
}

std::string overwriteQuestion(std::string_view path)
{
    return std::string(path) + " は既に存在します。\r\n上書きしますか？";
}

} // namespace nuruka
