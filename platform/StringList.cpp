#include "StringList.h"

#include "Errors.h"
#include "ReadableFile.h"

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
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        m_entries.push_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        m_entries.push_back(bytes.substr(start));
}

std::string_view StringList::at(long long index) const
{
    if (index < 0 || static_cast<unsigned long long>(index) >= m_entries.size())
        throw ListIndexError(index);
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace nuruka
