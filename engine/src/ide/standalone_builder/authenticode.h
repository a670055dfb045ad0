// The structures of an Authenticode signature that the cryptography library does not know, as its item templates,
// and the DER of each.
#pragma once

#include <string>

struct asn1_string_st;

// The indirect data content: the PE image data and the image's SHA-1 digest. Empty on failure.
std::string ZKAuthenticodeIndirectData(const unsigned char* digest, unsigned digestLength);
// The opus information: the description and the URL that a signature shows, either of which may be empty. Empty when
// a text cannot be converted.
std::string ZKAuthenticodeOpusInfo(const std::string& description, const std::string& url);
// The request that a timestamping service takes: the signature to countersign.
std::string ZKAuthenticodeTimestampRequest(const asn1_string_st* signature);
