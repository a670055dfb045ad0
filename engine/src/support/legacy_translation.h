// Stack files from other platforms store their text in ISO 8859-1, which is translated to the native characters as
// they are read.
#pragma once

#include <cstddef>

// Translates in place from ISO 8859-1 to the native characters.
void ZKConvertLatin1ToNative(char* chars, size_t count);

// Says, for as long as a stack file is being read, whether its legacy text is ISO 8859-1.
class ZKScopedLegacyTranslation {
public:
    explicit ZKScopedLegacyTranslation(bool translate);
    ~ZKScopedLegacyTranslation();
    ZKScopedLegacyTranslation(const ZKScopedLegacyTranslation&) = delete;
    ZKScopedLegacyTranslation& operator=(const ZKScopedLegacyTranslation&) = delete;

    static bool isActive();

private:
    bool m_previous;
};
