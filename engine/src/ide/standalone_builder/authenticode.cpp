// Item templates of the Authenticode structures, and the DER encoding of each.
#include "ide/standalone_builder/authenticode.h"

#include <memory>
#include <openssl/asn1t.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

namespace {

constexpr const char kPeImageDataObject[] = "1.3.6.1.4.1.311.2.1.15";
constexpr const char kTimestampRequestObject[] = "1.3.6.1.4.1.311.3.2.1";
// The file name that an image signature carries, as every signer has written it.
constexpr const char kObsoleteFileName[] = "<<<Obsolete>>>";

} // namespace

// The templates are the cryptography library's macros, at namespace scope as they must be.
extern "C" {

struct SpcString {
    int type;
    union {
        ASN1_BMPSTRING* unicode;
        ASN1_IA5STRING* ascii;
    } value;
};
DECLARE_ASN1_FUNCTIONS(SpcString)
ASN1_CHOICE(SpcString) =
    {
        ASN1_IMP_OPT(SpcString, value.unicode, ASN1_BMPSTRING, 0),
        ASN1_IMP_OPT(SpcString, value.ascii, ASN1_IA5STRING, 1),
} ASN1_CHOICE_END(SpcString) IMPLEMENT_ASN1_FUNCTIONS(SpcString)

        struct SpcSerializedObject {
    ASN1_OCTET_STRING* classId;
    ASN1_OCTET_STRING* serializedData;
};
DECLARE_ASN1_FUNCTIONS(SpcSerializedObject)
ASN1_SEQUENCE(SpcSerializedObject) =
    {
        ASN1_SIMPLE(SpcSerializedObject, classId, ASN1_OCTET_STRING),
        ASN1_SIMPLE(SpcSerializedObject, serializedData, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(SpcSerializedObject) IMPLEMENT_ASN1_FUNCTIONS(SpcSerializedObject)

        struct SpcLink {
    int type;
    union {
        ASN1_IA5STRING* url;
        SpcSerializedObject* moniker;
        SpcString* file;
    } value;
};
DECLARE_ASN1_FUNCTIONS(SpcLink)
ASN1_CHOICE(SpcLink) =
    {
        ASN1_IMP_OPT(SpcLink, value.url, ASN1_IA5STRING, 0),
        ASN1_IMP_OPT(SpcLink, value.moniker, SpcSerializedObject, 1),
        ASN1_EXP_OPT(SpcLink, value.file, SpcString, 2),
} ASN1_CHOICE_END(SpcLink) IMPLEMENT_ASN1_FUNCTIONS(SpcLink)

        struct SpcSpOpusInfo {
    SpcString* programName;
    SpcLink* moreInfo;
};
DECLARE_ASN1_FUNCTIONS(SpcSpOpusInfo)
ASN1_SEQUENCE(SpcSpOpusInfo) =
    {
        ASN1_EXP_OPT(SpcSpOpusInfo, programName, SpcString, 0),
        ASN1_EXP_OPT(SpcSpOpusInfo, moreInfo, SpcLink, 1),
} ASN1_SEQUENCE_END(SpcSpOpusInfo) IMPLEMENT_ASN1_FUNCTIONS(SpcSpOpusInfo)

        struct SpcPeImageData {
    ASN1_BIT_STRING* flags;
    SpcLink* file;
};
DECLARE_ASN1_FUNCTIONS(SpcPeImageData)
ASN1_SEQUENCE(SpcPeImageData) =
    {
        ASN1_OPT(SpcPeImageData, flags, ASN1_BIT_STRING),
        ASN1_EXP_OPT(SpcPeImageData, file, SpcLink, 0),
} ASN1_SEQUENCE_END(SpcPeImageData) IMPLEMENT_ASN1_FUNCTIONS(SpcPeImageData)

        struct SpcAttributeTypeAndOptionalValue {
    ASN1_OBJECT* type;
    SpcPeImageData* value;
};
DECLARE_ASN1_FUNCTIONS(SpcAttributeTypeAndOptionalValue)
ASN1_SEQUENCE(SpcAttributeTypeAndOptionalValue) =
    {
        ASN1_SIMPLE(SpcAttributeTypeAndOptionalValue, type, ASN1_OBJECT),
        ASN1_SIMPLE(SpcAttributeTypeAndOptionalValue, value, SpcPeImageData),
} ASN1_SEQUENCE_END(SpcAttributeTypeAndOptionalValue) IMPLEMENT_ASN1_FUNCTIONS(SpcAttributeTypeAndOptionalValue)

        struct AlgorithmIdentifier {
    ASN1_OBJECT* algorithm;
    ASN1_NULL* parameters;
};
DECLARE_ASN1_FUNCTIONS(AlgorithmIdentifier)
ASN1_SEQUENCE(AlgorithmIdentifier) =
    {
        ASN1_SIMPLE(AlgorithmIdentifier, algorithm, ASN1_OBJECT),
        ASN1_SIMPLE(AlgorithmIdentifier, parameters, ASN1_NULL),
} ASN1_SEQUENCE_END(AlgorithmIdentifier) IMPLEMENT_ASN1_FUNCTIONS(AlgorithmIdentifier)

        struct DigestInfo {
    AlgorithmIdentifier* digestAlgorithm;
    ASN1_OCTET_STRING* digest;
};
DECLARE_ASN1_FUNCTIONS(DigestInfo)
ASN1_SEQUENCE(DigestInfo) =
    {
        ASN1_SIMPLE(DigestInfo, digestAlgorithm, AlgorithmIdentifier),
        ASN1_SIMPLE(DigestInfo, digest, ASN1_OCTET_STRING),
} ASN1_SEQUENCE_END(DigestInfo) IMPLEMENT_ASN1_FUNCTIONS(DigestInfo)

        struct SpcIndirectDataContent {
    SpcAttributeTypeAndOptionalValue* data;
    DigestInfo* messageDigest;
};
DECLARE_ASN1_FUNCTIONS(SpcIndirectDataContent)
ASN1_SEQUENCE(SpcIndirectDataContent) =
    {
        ASN1_SIMPLE(SpcIndirectDataContent, data, SpcAttributeTypeAndOptionalValue),
        ASN1_SIMPLE(SpcIndirectDataContent, messageDigest, DigestInfo),
} ASN1_SEQUENCE_END(SpcIndirectDataContent) IMPLEMENT_ASN1_FUNCTIONS(SpcIndirectDataContent)

        struct SpcTimeStampRequestBlob {
    ASN1_OBJECT* type;
    ASN1_OCTET_STRING* signature;
};
DECLARE_ASN1_FUNCTIONS(SpcTimeStampRequestBlob)
ASN1_SEQUENCE(SpcTimeStampRequestBlob) =
    {
        ASN1_SIMPLE(SpcTimeStampRequestBlob, type, ASN1_OBJECT),
        ASN1_EXP_OPT(SpcTimeStampRequestBlob, signature, ASN1_OCTET_STRING, 0),
} ASN1_SEQUENCE_END(SpcTimeStampRequestBlob) IMPLEMENT_ASN1_FUNCTIONS(SpcTimeStampRequestBlob)

        struct SpcTimeStampRequest {
    ASN1_OBJECT* type;
    SpcTimeStampRequestBlob* blob;
};
DECLARE_ASN1_FUNCTIONS(SpcTimeStampRequest)
ASN1_SEQUENCE(SpcTimeStampRequest) = {
    ASN1_SIMPLE(SpcTimeStampRequest, type, ASN1_OBJECT),
    ASN1_SIMPLE(SpcTimeStampRequest, blob, SpcTimeStampRequestBlob),
} ASN1_SEQUENCE_END(SpcTimeStampRequest) IMPLEMENT_ASN1_FUNCTIONS(SpcTimeStampRequest)
}

namespace {

template <typename Item, void (*Free)(Item*)>
struct ItemFree {
    void operator()(Item* item) const { Free(item); }
};
template <typename Item, void (*Free)(Item*)>
using ItemPtr = std::unique_ptr<Item, ItemFree<Item, Free>>;

template <typename Item, int (*Encode)(const Item*, unsigned char**)>
std::string encode(const Item* item)
{
    unsigned char* bytes = nullptr;
    const int length = Encode(item, &bytes);
    if (length <= 0)
        return {};
    std::string der(reinterpret_cast<const char*>(bytes), size_t(length));
    OPENSSL_free(bytes);
    return der;
}

SpcString* unicodeString(const std::string& utf8)
{
    SpcString* string = SpcString_new();
    if (!string)
        return nullptr;
    string->type = 0;
    string->value.unicode = nullptr;
    if (ASN1_mbstring_copy(&string->value.unicode, reinterpret_cast<const unsigned char*>(utf8.data()),
                           int(utf8.size()), MBSTRING_UTF8, B_ASN1_BMPSTRING) < 0) {
        SpcString_free(string);
        return nullptr;
    }
    return string;
}

} // namespace

std::string ZKAuthenticodeIndirectData(const unsigned char* digest, unsigned digestLength)
{
    ItemPtr<SpcIndirectDataContent, SpcIndirectDataContent_free> content(SpcIndirectDataContent_new());
    if (!content)
        return {};
    SpcAttributeTypeAndOptionalValue* data = content->data;
    data->type = OBJ_txt2obj(kPeImageDataObject, 1);
    data->value->flags = ASN1_BIT_STRING_new();
    data->value->file = SpcLink_new();
    if (!data->type || !data->value->flags || !data->value->file)
        return {};
    data->value->file->type = 2;
    data->value->file->value.file = unicodeString(kObsoleteFileName);
    DigestInfo* info = content->messageDigest;
    info->digestAlgorithm->algorithm = OBJ_nid2obj(NID_sha1);
    if (!data->value->file->value.file || !info->digestAlgorithm->algorithm ||
        !ASN1_OCTET_STRING_set(info->digest, digest, int(digestLength)))
        return {};
    return encode<SpcIndirectDataContent, i2d_SpcIndirectDataContent>(content.get());
}

std::string ZKAuthenticodeOpusInfo(const std::string& description, const std::string& url)
{
    ItemPtr<SpcSpOpusInfo, SpcSpOpusInfo_free> opus(SpcSpOpusInfo_new());
    if (!opus)
        return {};
    if (!description.empty() && !(opus->programName = unicodeString(description)))
        return {};
    if (!url.empty()) {
        opus->moreInfo = SpcLink_new();
        if (!opus->moreInfo)
            return {};
        opus->moreInfo->type = 0;
        opus->moreInfo->value.url = nullptr;
        if (ASN1_mbstring_copy(&opus->moreInfo->value.url, reinterpret_cast<const unsigned char*>(url.data()),
                               int(url.size()), MBSTRING_UTF8, B_ASN1_IA5STRING) < 0)
            return {};
    }
    return encode<SpcSpOpusInfo, i2d_SpcSpOpusInfo>(opus.get());
}

std::string ZKAuthenticodeTimestampRequest(const ASN1_STRING* signature)
{
    ItemPtr<SpcTimeStampRequest, SpcTimeStampRequest_free> request(SpcTimeStampRequest_new());
    if (!request)
        return {};
    request->type = OBJ_txt2obj(kTimestampRequestObject, 1);
    request->blob->type = OBJ_nid2obj(NID_pkcs7_data);
    request->blob->signature = ASN1_STRING_dup(signature);
    if (!request->type || !request->blob->signature)
        return {};
    return encode<SpcTimeStampRequest, i2d_SpcTimeStampRequest>(request.get());
}
