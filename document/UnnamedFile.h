#pragma once

#include "Descriptor.h"

#include <string>

namespace nuruka {

// A new file in a folder that gets its name only once it is complete. Where the file system allows,
// it has no name until then (O_TMPFILE), so a program killed while writing it leaves nothing
// behind; elsewhere it has its name from the start. Its name is the given prefix and six random
// letters. It is removed when it goes out of scope, unless kept.
class UnnamedFile
{
public:
    // The folder is an open descriptor of the folder, which must outlive this.
    UnnamedFile(int folder, std::string prefix);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    bool valid() const { return m_file.valid(); }
    int get() const { return m_file.get(); }

    // Links the complete file into the folder, where it has had no name so far.
    bool giveName();
    const std::string& name() const { return m_name; }
    // A file system may report a failed write only when the file is closed.
    bool close() { return m_file.close(); }
    // The named file stays when this goes out of scope (or has been renamed away).
    void keep() { m_kept = true; }

private:
    int m_folder;
    std::string m_prefix;
    Descriptor m_file;
    std::string m_name;
    bool m_kept = false;
};

} // namespace nuruka
