// The headers of a 32-bit (PE32) Windows image, as the builder reads and corrects them: the DOS header that points to
// the PE signature, the COFF header behind the signature, and the fields of the optional header, each at its offset.
// The fields are little-endian, as the hosts that the builder runs on are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr size_t kZKPeDosHeaderSize = 64;
// In the DOS header: the offset of the PE signature in the file.
inline constexpr size_t kZKPeHeaderOffsetAt = 60;
// The signature and the COFF header, after which the optional header stands.
inline constexpr size_t kZKPeSignatureAndCoffSize = 24;
inline constexpr size_t kZKPeOptionalHeaderSize = 224;
inline constexpr size_t kZKPeSectionHeaderSize = 40;
inline constexpr uint16_t kZKPeOptionalMagicPE32 = 0x10B;

// Offsets in the COFF header, after the signature.
inline constexpr size_t kZKPeNumberOfSectionsAt = 4 + 2;
inline constexpr size_t kZKPeSizeOfOptionalHeaderAt = 4 + 16;

// Offsets in the optional header of a PE32 image.
inline constexpr size_t kZKPeOptionalMagicAt = 0;
inline constexpr size_t kZKPeSizeOfInitializedDataAt = 8;
inline constexpr size_t kZKPeSectionAlignmentAt = 32;
inline constexpr size_t kZKPeFileAlignmentAt = 36;
inline constexpr size_t kZKPeSizeOfImageAt = 56;
inline constexpr size_t kZKPeChecksumAt = 64;
inline constexpr size_t kZKPeResourceDirectoryAt = 112;
inline constexpr size_t kZKPeCertificateDirectoryAt = 128;
// Where the certificate directory, the last field that signing reads, ends.
inline constexpr size_t kZKPeCertificateDirectoryEnd = 136;

// Whether the first two bytes are the DOS header's "MZ", and the first four the PE signature.
inline bool ZKPeHasDosMagic(const uint8_t* bytes)
{
    return bytes[0] == 'M' && bytes[1] == 'Z';
}

inline bool ZKPeHasSignature(const uint8_t* bytes)
{
    return std::memcmp(bytes, "PE\0\0", 4) == 0;
}
