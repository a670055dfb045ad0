// The three containers that a HyperCard stack comes in: the data fork alone, MacBinary, and BinHex 4.0 text. Each is
// unwrapped into the data fork and, when the container carries one, the resource fork. Knows no objects.
#pragma once

#include <string>
#include <string_view>

struct ZKHyperCardForks {
    std::string data;
    std::string resources;
    // BinHex is decoded whole before its blocks are read: a block of a kind that the reader does not know then ends
    // the import, where from a file it is skipped.
    bool decodedInMemory = false;
};

// Whether a file that opens with these bytes (its first 2048, or all of a shorter one) may be in one of the
// containers, so that it is worth reading whole.
bool ZKHyperCardMayBeStack(std::string_view opening);
// False when the bytes are in none of the containers, or a container is cut short or holds something other than a
// stack.
bool ZKHyperCardUnwrap(std::string_view file, ZKHyperCardForks& forks);

// The BinHex 4.0 text from just after its opening colon to its closing one, decoded and expanded. False for a
// character outside the alphabet.
bool ZKBinHexDecode(std::string_view text, std::string& bytes);
