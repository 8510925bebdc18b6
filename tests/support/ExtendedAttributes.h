/*
 * Reads the attribute names in one call, then fetches each value by its name; a file whose names
 * cannot be read gives an empty map.
 */
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <sys/xattr.h>

// Every extended attribute of a file, by name, to compare before and after a save.
inline std::map<std::string, std::string> attributesOf(const std::filesystem::path& path)
{
    std::map<std::string, std::string> attributes;
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
    // The names lie end to end, each closed by a NUL: "user.a" and "user.bc" give size 15, and
    // start goes 0, 7, 15. An error's -1 fails size > 0 before the cast could make it huge.
    for (std::size_t start = 0; size > 0 && start < static_cast<std::size_t>(size);) {
        const std::string name(names.c_str() + start);
        start += name.size() + 1;
        std::string value(65536, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        attributes[name] = value;
    }
    return attributes;
}
