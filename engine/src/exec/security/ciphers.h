// The script's security commands and functions: random bytes, the cipher names, block ciphers and RSA, securing a
// socket, and the digests. Outputs go into "it"; the library's messages go into the result.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

void ZKSecurityEvalRandomBytes(ZKExecutionContext& context, uint32_t count, ZKDataRef& result);
void ZKSecurityEvalCipherNames(ZKExecutionContext& context, ZKStringRef& result);
// The keyless scramble of stack protection: printable text stays printable, and the length stays the same.
void ZKSecurityEvalEncrypt(ZKExecutionContext& context, ZKStringRef text, ZKStringRef& result);

// A salt or IV may be null.
void ZKSecurityExecBlockEncryptWithPassword(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                            ZKStringRef password, ZKStringRef salt, ZKStringRef iv, uint32_t bits);
void ZKSecurityExecBlockEncryptWithKey(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                       ZKStringRef key, ZKStringRef iv, uint32_t bits);
void ZKSecurityExecBlockDecryptWithPassword(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                            ZKStringRef password, ZKStringRef salt, ZKStringRef iv, uint32_t bits);
void ZKSecurityExecBlockDecryptWithKey(ZKExecutionContext& context, ZKStringRef source, ZKNameRef cipher,
                                       ZKStringRef key, ZKStringRef iv, uint32_t bits);
void ZKSecurityExecRsaEncrypt(ZKExecutionContext& context, ZKStringRef source, bool isPublicKey, ZKStringRef key,
                              ZKStringRef passphrase);
void ZKSecurityExecRsaDecrypt(ZKExecutionContext& context, ZKStringRef source, bool isPublicKey, ZKStringRef key,
                              ZKStringRef passphrase);

void ZKSecurityExecSecureSocket(ZKExecutionContext& context, ZKNameRef socket, bool verify, ZKNameRef host);

void ZKFiltersEvalMD5Digest(ZKExecutionContext& context, ZKDataRef source, ZKDataRef& result);
void ZKFiltersEvalSHA1Digest(ZKExecutionContext& context, ZKDataRef source, ZKDataRef& result);
