#pragma once

#include <string>
#include <string_view>

// The fixed texts around a document: its untitled name, the caption, the file-name rule of Save
// As and the two questions. UTF-8, as the user reads them.
namespace nuruka {

inline constexpr std::string_view untitledName = "無題";

std::string captionFor(std::string_view documentName);

// Save As adds ".txt" unless the path holds that text anywhere, compared case-sensitively.
std::string withTxtExtension(std::string_view path);

std::string saveQuestion(std::string_view documentName);
std::string overwriteQuestion(std::string_view path);

} // namespace nuruka
