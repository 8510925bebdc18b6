#pragma once

#include <QString>
#include <string>

// Writes the word lists that the program under test reads from data/ beside the test executable.
// Contents are given in UTF-8 and written as Shift_JIS bytes, or as raw bytes.
void writeWordList(const char* name, const std::string& utf8Content);
void writeWordListBytes(const char* name, const std::string& bytes);
void removeWordList(const char* name);
QString wordListPath(const char* name);
