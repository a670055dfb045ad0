// The script's security commands and functions: random bytes, the cipher names, block ciphers and RSA, securing a
// socket, and the digests.
#include "exec/security/ciphers.h"

#include "crypto/cipher.h"
#include "crypto/digests.h"
#include "crypto/security_library.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/system/system.h"
#include "lang/execution_context.h"
#include "net/socket_list.h"
#include "stack_file/stack_protection.h"
#include "support/exec_errors.h"

namespace {

// Backed by bool, so Decrypt is false and Encrypt is true. The two cipher calls below take
// opposite flags, one asking "decrypt" and the other "encrypt", and callers pass this type so that
// neither sense is mixed up.
enum class Direction : bool { Decrypt, Encrypt };

// The arguments of one block cipher run. It holds plain references and releases none of them, so
// it must not outlive the call that it is built for.
struct BlockRequest {
    bool decrypt;
    ZKStringRef source;
    ZKNameRef cipher;
    ZKStringRef key;
    bool isPassword;
    // Null when the key is given directly, since nothing is then derived from a password.
    ZKStringRef salt;
    ZKStringRef iv;
    uint32_t bits;
};

// A message goes into the result; only running out of memory fails the statement.
void finish(ZKExecutionContext& context, bool succeeded, ZKRef<ZKStringRef>& output, ZKRef<ZKStringRef>& error,
            bool outOfMemory)
{
    // Success touches only "it"; the result stays empty because the callers cleared it before the
    // cipher ran.
    if (succeeded)
        return context.setIt(output);
    // Tested before the message, so that running out of memory fails the statement even if a
    // message was also set.
    if (outOfMemory)
        return void(context.check(false));
    // Reached when the cipher refused the input: the script carries on, "it" is not set, and the
    // message, if there is one, is in the result.
    if (error)
        context.setTheResult(error);
}

// Both block cipher forms, in both directions, end here; they differ only in the request's fields.
void block(ZKExecutionContext& context, const BlockRequest& request)
{
    // Cleared up front because finish writes the result only for a failure with a message; without
    // this, a message from an earlier statement would still be there after a success.
    context.clearTheResult();
    ZKRef<ZKStringRef> output, error;
    bool outOfMemory = false;
    bool succeeded = ZKCipherCrypt(request.decrypt, request.cipher, request.source, request.key, request.isPassword,
                                   request.salt, request.iv, request.bits, output, error, outOfMemory);
    finish(context, succeeded, output, error, outOfMemory);
}

// A block cipher keyed by a password, from which the key is derived with the salt, or by the key itself.
void blockWithPassword(ZKExecutionContext& context, Direction direction, ZKStringRef source, ZKNameRef cipher,
                       ZKStringRef password, ZKStringRef salt, ZKStringRef iv, uint32_t bits)
{
    block(context, {.decrypt = direction == Direction::Decrypt,
                    .source = source,
                    .cipher = cipher,
                    .key = password,
                    .isPassword = true,
                    .salt = salt,
                    .iv = iv,
                    .bits = bits});
}

// The key is used as given: isPassword is false and no salt goes along.
void blockWithKey(ZKExecutionContext& context, Direction direction, ZKStringRef source, ZKNameRef cipher,
                  ZKStringRef key, ZKStringRef iv, uint32_t bits)
{
    block(context, {.decrypt = direction == Direction::Decrypt,
                    .source = source,
                    .cipher = cipher,
                    .key = key,
                    .isPassword = false,
                    .salt = nullptr,
                    .iv = iv,
                    .bits = bits});
}

void rsa(ZKExecutionContext& context, Direction direction, ZKStringRef source, bool isPublicKey, ZKStringRef key,
         ZKStringRef passphrase)
{
    // The RSA call takes true for encrypting, the reverse of the block cipher's first argument.
    const bool encrypt = direction == Direction::Encrypt;
    context.clearTheResult();
    ZKRef<ZKStringRef> output, error;
    bool outOfMemory = false;
    bool succeeded = ZKRSACrypt(encrypt, isPublicKey, source, key, passphrase, output, error, outOfMemory);
    finish(context, succeeded, output, error, outOfMemory);
}

// The length comes from the digest's own type, so one body serves digests of different sizes.
// Failing to create the data fails the evaluation through check.
template <typename Digest>
void answerDigest(ZKExecutionContext& context, const Digest& digest, ZKDataRef& result)
{
    context.check(ZKDataCreateWithBytes(digest.data(), static_cast<uint32_t>(digest.size()), result));
}

// A view, not a copy: it is valid only while the data lives.
std::span<const uint8_t> bytesOf(ZKDataRef data)
{
    return {ZKDataGetBytePtr(data), ZKDataGetLength(data)};
}

} // namespace

// Ends in one of three ways: a raised error with no value when the library does not load, empty
// data with a message in the result when no bytes could be got, or the bytes with the result
// cleared.
void ZKSecurityEvalRandomBytes(ZKExecutionContext& context, uint32_t count, ZKDataRef& result)
{
    if (!ZKSecurityLibraryInitialize())
        return context.raiseError(ZKExecError::CouldNotLoadSecurityLibrary);
    if (!ZKSRandomData(count, result)) {
        context.setTheResultToCString("error: could not get random bytes");
        // The caller receives a reference of its own, so the shared empty constant is retained
        // before it is handed out.
        result = ZKValueRetain(kZKEmptyData);
        return;
    }
    context.clearTheResult();
}

// This takes no key and uses neither the block ciphers nor RSA; the text goes through the
// scrambling of stack protection.
void ZKSecurityEvalEncrypt(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result)
{
    context.check(ZKStackProtectionScrambleString(text, result));
}

void ZKSecurityEvalCipherNames(ZKExecutionContext& context, ZKStringRef& result)
{
    ZKRef<ZKStringRef> names, error;
    if (!context.check(ZKCipherNames(names, error)))
        return;
    // A message does not stop the function: it goes into the result, and the names are still
    // returned. An empty message counts as none and leaves the result as it was.
    if (error && !ZKStringIsEmpty(error))
        context.setTheResult(error);
    // Ownership passes to the caller, so the local reference must not release the names as well.
    result = names.release();
}

void ZKSecurityExecBlockEncryptWithPassword(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                            ZKStringRef password, ZKStringRef salt, ZKStringRef iv, uint32_t bits)
{
    blockWithPassword(context, Direction::Encrypt, source, cipher, password, salt, iv, bits);
}

void ZKSecurityExecBlockEncryptWithKey(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                       ZKStringRef key, ZKStringRef iv, uint32_t bits)
{
    blockWithKey(context, Direction::Encrypt, source, cipher, key, iv, bits);
}

void ZKSecurityExecBlockDecryptWithPassword(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                            ZKStringRef password, ZKStringRef salt, ZKStringRef iv, uint32_t bits)
{
    blockWithPassword(context, Direction::Decrypt, source, cipher, password, salt, iv, bits);
}

void ZKSecurityExecBlockDecryptWithKey(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                       ZKStringRef key, ZKStringRef iv, uint32_t bits)
{
    blockWithKey(context, Direction::Decrypt, source, cipher, key, iv, bits);
}

void ZKSecurityExecRsaEncrypt(ZKExecutionContext& context, ZKStringRef source, bool isPublicKey, ZKStringRef key,
                              ZKStringRef passphrase)
{
    rsa(context, Direction::Encrypt, source, isPublicKey, key, passphrase);
}

void ZKSecurityExecRsaDecrypt(ZKExecutionContext& context, ZKStringRef source, bool isPublicKey, ZKStringRef key,
                              ZKStringRef passphrase)
{
    rsa(context, Direction::Decrypt, source, isPublicKey, key, passphrase);
}

// A name that matches no open socket is reported in the result and does not fail the statement.
void ZKSecurityExecSecureSocket(ZKExecutionContext& context, ZKNameRef socket, bool verify, ZKNameRef host)
{
    ZKSocketPointer found = ZKSocketFind(socket);
    if (!found)
        return context.setTheResultToCString("socket is not open");
    // An empty host name is passed as null, so the socket code sees a single form of "no host
    // given".
    ZKSocketMakeSecure(*found, verify, host && !ZKNameIsEmpty(host) ? host : nullptr);
    context.clearTheResult();
}

// The answer is the raw digest, 16 bytes for MD5 whatever the length of the source, not
// hexadecimal text.
void ZKFiltersEvalMD5Digest(ZKExecutionContext& context, ZKDataRef source, ZKDataRef& result)
{
    ZKMD5Bytes digest;
    ZKMD5Digest(bytesOf(source), digest);
    answerDigest(context, digest, result);
}

// Works as the MD5 function does, with 20 raw bytes as the answer.
void ZKFiltersEvalSHA1Digest(ZKExecutionContext& context, ZKDataRef source, ZKDataRef& result)
{
    ZKSHA1Bytes digest;
    ZKSHA1Digest(bytesOf(source), digest);
    answerDigest(context, digest, result);
}
