// A file written beside the one it is to replace, which takes that one's place only when it is committed: until then
// the old file stays as it was, and a file never committed is removed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class ReplacingFile {
public:
    // Null when no file can be made in the target's folder.
    static std::unique_ptr<ReplacingFile> create(const std::string& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool write(std::string_view bytes);
    // Puts the written file in the target's place; false when it cannot, and the old file stays.
    bool commit();

private:
    ReplacingFile(std::string target, std::string temporary, int descriptor);

    std::string m_target;
    std::string m_temporary;
    int m_descriptor;
    bool m_committed = false;
};
