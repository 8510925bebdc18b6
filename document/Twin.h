#pragma once

#include "Descriptor.h"

#include <string>

namespace nuruka {

// The new copy of a file being replaced, made in the file's folder, that takes the file's place
// only when complete. Where the file system allows, it has no name until then (O_TMPFILE), so a
// program killed while writing it leaves nothing behind; elsewhere it has a hidden name
// (.nuruka-XXXXXX) and is removed whenever it does not take the place.
class Twin
{
public:
    // The folder is an open descriptor of the folder, which must outlive the twin.
    explicit Twin(int folder);
    ~Twin();
    Twin(const Twin&) = delete;
    Twin& operator=(const Twin&) = delete;

    bool valid() const { return m_file.valid(); }
    int get() const { return m_file.get(); }

    enum class Outcome { Replaced, NotReplaced, WriteFailed };

    // Closes the twin and renames it over the named file of the folder. WriteFailed when closing
    // reports a failed write; in every outcome but Replaced the twin is gone.
    Outcome replace(const std::string& name);

private:
    bool giveName();

    int m_folder;
    Descriptor m_file;
    std::string m_name;
};

} // namespace nuruka
