#pragma once

#include <string>

namespace Platform {

// Holds a data folder for one running player. Two players on one folder would each write their
// own state over the other's save at exit, so the second is told the folder is in use. The lock
// is the operating system's (it goes with the process, even one that was killed).
class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = ".lock";

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock() { Release(); }

    // Takes `folder` (created when missing). False, with the reason in `error`, when it is no
    // folder, nothing can be written there, or another player holds it.
    bool Acquire(const std::string& folder, std::string& error);
    void Release();
    bool Held() const { return m_fd >= 0; }

    // Whether `file` can be written as a whole-file write does it: through its links, into a
    // folder that exists and takes a new file. False with the reason in `error`.
    static bool CanWrite(const std::string& file, std::string& error);

private:
    int m_fd = -1;
};

}  // namespace Platform
