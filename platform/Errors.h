#pragma once

#include <stdexcept>
#include <string>

namespace nuruka {

// The failures the program reports to its user. Each carries the exact text the user sees (UTF-8);
// the application's one error handler shows it, so nothing below the UI catches them.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FileOpenError : public Error
{
public:
    explicit FileOpenError(const std::string& path);
};

class FileCreateError : public Error
{
public:
    explicit FileCreateError(const std::string& path);
};

class StreamWriteError : public Error
{
public:
    StreamWriteError();
};

class ListIndexError : public Error
{
public:
    explicit ListIndexError(long long index);
};

class TextTooLargeError : public Error
{
public:
    TextTooLargeError();
};

// The error box ends a message with a full stop unless its last character already sorts at or
// before ".", so ")" and "." stay as they are while every Japanese ending gets one.
std::string withFullStop(const std::string& message);

} // namespace nuruka
