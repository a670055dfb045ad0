// The list of the ciphers that OpenSSL offers, as the cipherNames function answers it.
#include "crypto/cipher.h"

#include "crypto/security_library.h"
#include "foundation/list.h"
#include "foundation/string.h"
#include "support/c_strings.h"

#include <openssl/evp.h>
#include <openssl/objects.h>

namespace {

// Builds the cipher list by letting OpenSSL walk its sorted name table and call appendCipher for
// each entry, which adds a line to the list carried in a Listing.
constexpr int kBitsPerByte = 8;

struct Listing {
    ZKListRef list;
    bool failed = false;
};

void appendCipher(const OBJ_NAME* entry, void* context)
{
    auto& listing = *static_cast<Listing*>(context);
    // The callback cannot stop the walk, so after a failed append it ignores the remaining
    // entries. Names that start with a capital or a digit are left out.
    if (listing.failed || !entry->name || !(entry->name[0] >= 'a' && entry->name[0] <= 'z'))
        return;
    const EVP_CIPHER* cipher = EVP_get_cipherbyname(entry->name);
    // OpenSSL gives key lengths in bytes: 32 * 8 makes the line "aes-256-cbc,256". A name that
    // yields no cipher is listed without bits.
    bool appended = cipher ? ZKListAppendFormat(listing.list, "%s,%d", entry->name,
                                                EVP_CIPHER_get_key_length(cipher) * kBitsPerByte)
                           : ZKListAppendFormat(listing.list, "%s", entry->name);
    listing.failed = !appended;
}

} // namespace

bool ZKCipherNames(ZKRef<ZKStringRef>& list, ZKRef<ZKStringRef>& error)
{
    ZKRef<ZKListRef> lines;
    if (!ZKListCreateMutableWithCharDelimiter('\n', lines.out()))
        return false;
    if (!ZKSecurityLibraryInitialize()) {
        ZKSecurityLibraryErrorText(error);
        return ZKListCopyAsString(lines, list.out());
    }
    Listing listing = {lines.get()};
    OBJ_NAME_do_all_sorted(OBJ_NAME_TYPE_CIPHER_METH, appendCipher, &listing);
    return ZKListCopyAsString(lines, list.out());
}
