#include "StringList.h"

#include "Errors.h"
#include "ReadableFile.h"

#include <algorithm>
#include <cstring>

namespace nuruka {

void StringList::loadFromFile(const std::filesystem::path& path)
{
    m_bytes = readWholeFile(path);
    split();
}

void StringList::setText(std::string_view bytes)
{
    m_bytes = bytes;
    split();
}

void StringList::split()
{
    m_entries.clear();
    const std::string_view bytes = std::string_view(m_bytes).substr(0, m_bytes.find('\0'));
    // The lists are read afresh at every key, so each line's end is found with memchr, which
    // reads many bytes at a time, rather than by looking at every byte in turn.
    const char* const end = bytes.data() + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* start = bytes.data();
    const char* cr = next(start, '\r');
    const char* lf = next(start, '\n');
    for (;;) {
        if (cr < start)
            cr = next(start, '\r');
        if (lf < start)
            lf = next(start, '\n');
        const char* const lineEnd = std::min(cr, lf);
        if (lineEnd == end)
            break;
        m_entries.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        start = lineEnd + 1;
        if (lineEnd == cr && start != end && *start == '\n')
            ++start;
    }
    if (start != end)
        m_entries.emplace_back(start, static_cast<std::size_t>(end - start));
}

std::string_view StringList::at(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_entries.size())
        throw ListIndexError(index);
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace nuruka
