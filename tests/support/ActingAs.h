#pragma once

#include <optional>
#include <sys/fsuid.h>
#include <sys/types.h>

// This thread acts on files as the given user and group for as long as this lives, or as itself
// when given no user. Setting the file-system identity drops root's rights to override
// permissions and to give files away, and leaves the rest of the process alone.
class ActingAs
{
public:
    ActingAs(std::optional<uid_t> user, gid_t group)
        : m_acting(user.has_value())
    {
        if (!m_acting)
            return;
        ::setfsgid(group);
        ::setfsuid(*user);
    }
    ~ActingAs()
    {
        if (!m_acting)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

private:
    bool m_acting;
};
