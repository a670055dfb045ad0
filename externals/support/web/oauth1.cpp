// OAuth 1.0 signatures: the signature base string of RFC 5849 section 3.4.1, signed with HMAC-SHA1.
#include "externals/support/web/vx_http.h"

#include "externals/support/vx_hex.h"
#include "externals/support/vx_percent.h"
#include "externals/support/web/vx_oauth1.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <ctime>

namespace {

constexpr size_t kNonceBytes = 16;

std::string base64(const unsigned char* bytes, size_t length)
{
    // Four characters for each three bytes begun: a SHA-1 digest of 20 bytes needs 4 * 7 = 28.
    // EVP_EncodeBlock also writes a closing null, which falls on the string's own terminator.
    std::string text(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, int(length));
    text.resize(size_t(std::max(written, 0)));
    return text;
}

std::string hmacSha1(const std::string& key, const std::string& message)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
         message.size(), digest, &length);
    return base64(digest, length);
}

std::string freshNonce()
{
    unsigned char bytes[kNonceBytes];
    RAND_bytes(bytes, sizeof bytes);
    return VXHexText({reinterpret_cast<const char*>(bytes), sizeof bytes}, VXHexCase::Lower);
}

// Decodes form text: "%41+b" becomes "A b". A percent sign without two hex digits after it is
// copied as it stands, so "100%" is unchanged.
std::string unescape(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            plain += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && VXHexDigitValue(text[i + 1]) >= 0 &&
                   VXHexDigitValue(text[i + 2]) >= 0) {
            plain += char(VXHexDigitValue(text[i + 1]) * 16 + VXHexDigitValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// Section 3.4.1.3.2: every parameter encoded, sorted by name and then value, joined.
std::string normalised(VXOAuth1Parameters parameters)
{
    // Encoding comes before sorting because the order is that of the encoded text. Pairs compare
    // by name, then value: b=2, a=3, a=1 become "a=1&a=3&b=2".
    for (auto& [name, value] : parameters) {
        name = VXPercentEncode(name);
        value = VXPercentEncode(value);
    }
    std::sort(parameters.begin(), parameters.end());
    std::string text;
    for (const auto& [name, value] : parameters)
        text += (text.empty() ? "" : "&") + name + "=" + value;
    return text;
}

} // namespace

// The caller's parameters are signed but not put in the header, so the request must carry the same
// ones itself. The nonce and timestamp come from outside, so equal arguments give an equal header.
std::string VXOAuth1AuthorizationAt(const std::string& method, const std::string& url,
                                    const VXOAuth1Parameters& parameters, const VXOAuth1Credentials& credentials,
                                    const std::string& nonce, const std::string& timestamp)
{
    VXOAuth1Parameters protocol = {
        {"oauth_consumer_key", credentials.consumerKey},
        {"oauth_nonce", nonce},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", timestamp},
        {"oauth_version", "1.0"},
    };
    // Without a token the parameter is left out altogether, while the key below keeps its "&" even
    // when the token secret is empty.
    if (!credentials.token.empty())
        protocol.emplace_back("oauth_token", credentials.token);
    VXOAuth1Parameters all = parameters;
    all.insert(all.end(), protocol.begin(), protocol.end());
    // The joined parameters are encoded a second time here, so that their own "=" and "&" cannot
    // be taken for the separators of the base string. Method and URL are used as given: the method
    // should be in upper case and the query belongs in the parameters.
    const std::string base = method + "&" + VXPercentEncode(url) + "&" + VXPercentEncode(normalised(std::move(all)));
    const std::string key =
        VXPercentEncode(credentials.consumerSecret) + "&" + VXPercentEncode(credentials.tokenSecret);
    // Added only once the base string is made, since the signature cannot cover itself. Its base64
    // may hold "+", "/" and "=", hence the encoding of values in the loop below.
    protocol.emplace_back("oauth_signature", hmacSha1(key, base));
    std::string header = "OAuth ";
    for (size_t i = 0; i < protocol.size(); ++i) {
        header +=
            (i ? ", " : "") + VXPercentEncode(protocol[i].first) + "=\"" + VXPercentEncode(protocol[i].second) + "\"";
    }
    return header;
}

std::string VXOAuth1Authorization(const std::string& method, const std::string& url,
                                  const VXOAuth1Parameters& parameters, const VXOAuth1Credentials& credentials)
{
    return VXOAuth1AuthorizationAt(method, url, parameters, credentials, freshNonce(),
                                   std::to_string(static_cast<long long>(time(nullptr))));
}

// Keeps the given order and any repeated names; only the signature needs sorting.
std::string VXOAuth1Encode(const VXOAuth1Parameters& parameters)
{
    std::string text;
    for (const auto& [name, value] : parameters)
        text += (text.empty() ? "" : "&") + VXPercentEncode(name) + "=" + VXPercentEncode(value);
    return text;
}

VXOAuth1Parameters VXOAuth1Decode(const std::string& text)
{
    VXOAuth1Parameters parameters;
    size_t start = 0;
    // The last pair sets start to one past the size, which ends the loop. An empty text makes one
    // pass with an empty pair and gives no parameters.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const size_t equals = pair.find('=');
            // Splitting comes before decoding, so an encoded "&" or "=" stays within its value.
            // Only the first "=" divides: "a=b=c" gives a value of "b=c", and "a" alone gives an
            // empty one.
            parameters.emplace_back(unescape(pair.substr(0, equals)),
                                    equals == std::string::npos ? std::string() : unescape(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return parameters;
}
