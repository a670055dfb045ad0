// Private keys in the PVK format of code-signing tools: an RSA key, optionally enciphered with RC4 under a key made
// from a salt and a passphrase.
#pragma once

#include <string>
#include <string_view>

struct evp_pkey_st;

// Reads the file's bytes into a new key that the caller frees with EVP_PKEY_free. Null on failure, with the deploy
// error code set: NoPassword, BadPassword, CannotDecodePrivateKey or OutOfMemory.
evp_pkey_st* ZKPvkReadKey(std::string_view file, std::string_view passphrase);
