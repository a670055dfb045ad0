// Signing a 32-bit (PE32) Windows program: a copy of the input whose bytes, but for the checksum and the certificate
// directory, are hashed with SHA-1 as they are written; a PKCS#7 signature over an indirect data content that holds
// that digest; optionally a countersignature from a timestamping service; and the signature appended as the image's
// certificate table.
#include "foundation/data.h"
#include "foundation/filters.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "ide/standalone_builder/authenticode.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_files.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/deploy_signing.h"
#include "ide/standalone_builder/pe_format.h"
#include "ide/standalone_builder/pvk_key.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "net/network_globals.h"
#include "object/object.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "system/services.h"

#include <chrono>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <thread>

namespace {

// Offsets from the PE signature.
constexpr uint32_t kOptionalMagicAt = kZKPeSignatureAndCoffSize + kZKPeOptionalMagicAt;
constexpr uint32_t kChecksumAt = kZKPeSignatureAndCoffSize + kZKPeChecksumAt;
constexpr uint32_t kCertificateDirectoryAt = kZKPeSignatureAndCoffSize + kZKPeCertificateDirectoryAt;
constexpr uint32_t kHeadersEnd = kZKPeSignatureAndCoffSize + kZKPeCertificateDirectoryEnd;
constexpr uint32_t kTableAlignment = 8;
constexpr size_t kCopyBlock = 4096;
constexpr uint16_t kCertificateRevision = 0x0200;
constexpr uint16_t kCertificateTypePKCS7 = 0x0002;

// Whether bytes written to the signed file go into the digest that the signature covers.
enum class Digest : bool { Skipped, Included };

constexpr const char kIndirectDataObject[] = "1.3.6.1.4.1.311.2.1.4";
constexpr const char kOpusInfoObject[] = "1.3.6.1.4.1.311.2.1.12";

constexpr int kTimestampAttempts = 5;
constexpr std::chrono::milliseconds kFirstTimestampWait{50};
constexpr const char kTimestampHeaders[] = "Content-Type: application/octet-stream\nAccept: application/octet-stream\n"
                                           "User-Agent: Transport\nCache-Control: no-cache";

struct BioFree {
    void operator()(BIO* bio) const { BIO_free_all(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;
struct Pkcs7Free {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
using Pkcs7Ptr = std::unique_ptr<PKCS7, Pkcs7Free>;
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

uint32_t roundUp(uint64_t value)
{
    return uint32_t((value + kTableAlignment - 1) / kTableAlignment * kTableAlignment);
}

std::string utf8(ZKStringRef string)
{
    return ZKStringToStdUTF8(string);
}

Pkcs7Ptr loadCertificates(ZKStringRef path)
{
    BioPtr file(BIO_new_file(utf8(path).c_str(), "rb"));
    if (!file)
        return ZKDeploySetError(ZKDeployError::CannotLoadCertificate), nullptr;
    if (PKCS7* der = d2i_PKCS7_bio(file.get(), nullptr))
        return Pkcs7Ptr(der);
    // Base64 text, as some tools write it.
    BIO_seek(file.get(), 0);
    BioPtr decoder(BIO_new(BIO_f_base64()));
    if (!decoder)
        return ZKDeploySetError(ZKDeployError::OutOfMemory), nullptr;
    BIO* chain = BIO_push(decoder.release(), file.release());
    BioPtr owned(chain);
    if (PKCS7* text = d2i_PKCS7_bio(chain, nullptr))
        return Pkcs7Ptr(text);
    return ZKDeploySetError(ZKDeployError::CannotDecodeCertificate), nullptr;
}

KeyPtr loadKey(const ZKSigningParameters& parameters)
{
    ZKIOHandlePtr file = ZKDeployOpenFile(parameters.privateKey, ZKFileMode::Read);
    if (!file)
        return ZKDeploySetError(ZKDeployError::CannotLoadPrivateKey), nullptr;
    std::string bytes;
    if (ZKServicesReadToEnd(bytes, *file) != ZKIOStatus::Normal)
        return ZKDeploySetError(ZKDeployError::CannotDecodePrivateKey), nullptr;
    return KeyPtr(ZKPvkReadKey(bytes, ZKStringToStdNative(parameters.passphrase)));
}

// Where the input's headers are, and where its image ends: an existing signature at its end is dropped.
struct ImageLayout {
    uint32_t headerOffset = 0;
    uint64_t imageEnd = 0;
};

bool checkInput(ZKIOHandle& input, ImageLayout& layout)
{
    const uint64_t size = ZKDeployFileSize(input);
    uint8_t magic[2];
    if (size < 2 || !ZKDeployReadAt(input, magic, 2, 0) || !ZKPeHasDosMagic(magic))
        return ZKDeploySetError(ZKDeployError::WindowsBadDosMagic);
    if (size < kZKPeDosHeaderSize ||
        !ZKDeployReadAt(input, &layout.headerOffset, sizeof layout.headerOffset, kZKPeHeaderOffsetAt))
        return ZKDeploySetError(ZKDeployError::WindowsBadHeaderOffset);
    if (size < uint64_t(layout.headerOffset) + kHeadersEnd)
        return ZKDeploySetError(ZKDeployError::WindowsHeadersUnreadable);
    uint8_t signature[4];
    uint16_t optionalMagic = 0;
    uint32_t directory[2];
    // The certificate directory stands elsewhere in a PE32+ image, whose headers this would overwrite.
    if (!ZKDeployReadAt(input, signature, 4, layout.headerOffset) || !ZKPeHasSignature(signature) ||
        !ZKDeployReadAt(input, &optionalMagic, sizeof optionalMagic, layout.headerOffset + kOptionalMagicAt) ||
        optionalMagic != kZKPeOptionalMagicPE32 ||
        !ZKDeployReadAt(input, directory, sizeof directory, layout.headerOffset + kCertificateDirectoryAt))
        return ZKDeploySetError(ZKDeployError::WindowsBadSignature);
    if (directory[0] == 0) {
        layout.imageEnd = size;
        return true;
    }
    // An old signature lies at the end of the file, after the headers.
    if (uint64_t(directory[0]) + directory[1] != size || directory[0] < uint64_t(layout.headerOffset) + kHeadersEnd)
        return ZKDeploySetError(ZKDeployError::SignatureNotAtEnd);
    layout.imageEnd = directory[0];
    return true;
}

class Signer {
public:
    Signer(const ZKSigningParameters& parameters, ZKExecutionContext& context)
        : m_parameters(parameters), m_context(context)
    {}

    bool run()
    {
        ZKIOHandlePtr input = ZKDeployOpenFile(m_parameters.input, ZKFileMode::Read);
        if (!input)
            return ZKDeploySetError(ZKDeployError::CannotOpenEngine);
        // Signing from a certificate store is not provided: it fails, and writes nothing.
        if (!ZKDeployIsEmpty(m_parameters.certStore))
            return ZKDeploySetError(ZKDeployError::CannotLoadCertificate);
        if (!m_output.create(m_parameters.output))
            return ZKDeploySetError(ZKDeployError::CannotOpenOutput);
        m_certificates = loadCertificates(m_parameters.certificate);
        if (!m_certificates)
            return false;
        m_key = loadKey(m_parameters);
        ImageLayout layout;
        if (!m_key || !checkInput(*input, layout) || !copyHashed(*input, layout))
            return false;
        std::string table;
        return sign(table) && appendTable(layout, table) && m_output.commit(ZKDeployFileMode::Executable);
    }

private:
    bool copy(ZKIOHandle& input, uint64_t from, uint64_t to, Digest digest)
    {
        if (!ZKDeploySeek(input, from))
            return ZKDeploySetError(ZKDeployError::ReadFailed);
        uint8_t block[kCopyBlock];
        while (from < to) {
            const auto count = size_t(std::min<uint64_t>(sizeof block, to - from));
            if (!ZKDeployRead(input, block, count))
                return ZKDeploySetError(ZKDeployError::ReadFailed);
            if (!write(block, count, digest))
                return false;
            from += count;
        }
        return true;
    }

    bool write(const void* bytes, size_t count, Digest digest)
    {
        if (digest == Digest::Included)
            EVP_DigestUpdate(m_digest.get(), bytes, count);
        if (ZKServicesWriteHandle(bytes, count, m_output.file()) != ZKIOStatus::Normal)
            return ZKDeploySetError(ZKDeployError::WriteFailed);
        return true;
    }

    // The checksum is written as 0, and it and the certificate directory are left out of the digest.
    bool copyHashed(ZKIOHandle& input, const ImageLayout& layout)
    {
        m_digest.reset(EVP_MD_CTX_new());
        if (!m_digest || !EVP_DigestInit_ex(m_digest.get(), EVP_sha1(), nullptr))
            return ZKDeploySetError(ZKDeployError::OutOfMemory);
        const uint64_t headers = layout.headerOffset;
        const uint8_t zeros[kTableAlignment] = {};
        uint8_t directory[8];
        if (!ZKDeploySeek(m_output.file(), 0) || !copy(input, 0, headers + kChecksumAt, Digest::Included) ||
            !write(zeros, 4, Digest::Skipped) ||
            !copy(input, headers + kChecksumAt + 4, headers + kCertificateDirectoryAt, Digest::Included) ||
            !ZKDeployReadAt(input, directory, sizeof directory, headers + kCertificateDirectoryAt) ||
            !write(directory, sizeof directory, Digest::Skipped) ||
            !copy(input, headers + kHeadersEnd, layout.imageEnd, Digest::Included))
            return false;
        const size_t padding = (kTableAlignment - layout.imageEnd % kTableAlignment) % kTableAlignment;
        return write(zeros, padding, Digest::Included);
    }

    bool sign(std::string& table)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned digestLength = 0;
        if (!EVP_DigestFinal_ex(m_digest.get(), digest, &digestLength))
            return ZKDeploySetError(ZKDeployError::SignatureDigestFailed);
        STACK_OF(X509)* chain = m_certificates->d.sign ? m_certificates->d.sign->cert : nullptr;
        if (!PKCS7_type_is_signed(m_certificates.get()) || !chain || sk_X509_num(chain) == 0)
            return ZKDeploySetError(ZKDeployError::CertificateChainEmpty);
        X509* signer = sk_X509_value(chain, 0);
        if (!X509_check_private_key(signer, m_key.get()))
            return ZKDeploySetError(ZKDeployError::KeyDoesNotMatch);
        Pkcs7Ptr signature(PKCS7_new());
        if (!signature || !PKCS7_set_type(signature.get(), NID_pkcs7_signed))
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        PKCS7_SIGNER_INFO* info = PKCS7_add_signature(signature.get(), signer, m_key.get(), EVP_sha1());
        if (!info || !addSignedAttributes(info))
            return false;
        const std::string indirect = ZKAuthenticodeIndirectData(digest, digestLength);
        if (indirect.empty())
            return ZKDeploySetError(ZKDeployError::OutOfMemory);
        for (int index = sk_X509_num(chain); index-- > 0;) {
            if (!PKCS7_add_certificate(signature.get(), sk_X509_value(chain, index)))
                return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        }
        if (!signContent(*signature, indirect))
            return false;
        if (!ZKDeployIsEmpty(m_parameters.timestamper) && !timestamp(*signature, info))
            return false;
        unsigned char* der = nullptr;
        const int length = i2d_PKCS7(signature.get(), &der);
        if (length <= 0)
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        table.assign(reinterpret_cast<const char*>(der), size_t(length));
        OPENSSL_free(der);
        return true;
    }

    bool addSignedAttributes(PKCS7_SIGNER_INFO* info)
    {
        ASN1_OBJECT* indirectType = OBJ_txt2obj(kIndirectDataObject, 1);
        if (!indirectType || !PKCS7_add_signed_attribute(info, NID_pkcs9_contentType, V_ASN1_OBJECT, indirectType))
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        const std::string opus = ZKAuthenticodeOpusInfo(utf8(m_parameters.description), utf8(m_parameters.url));
        if (opus.empty())
            return ZKDeploySetError(ZKDeployError::SignatureStringFailed);
        ASN1_STRING* value = ASN1_STRING_new();
        if (!value || !ASN1_STRING_set(value, opus.data(), int(opus.size())) ||
            !PKCS7_add_signed_attribute(info, objectNid(kOpusInfoObject), V_ASN1_SEQUENCE, value))
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        return true;
    }

    static int objectNid(const char* text)
    {
        const int nid = OBJ_txt2nid(text);
        return nid != NID_undef ? nid : OBJ_create(text, nullptr, nullptr);
    }

    // The content is signed without its own outer tag and length, as Authenticode asks.
    static bool signContent(PKCS7& signature, const std::string& indirect)
    {
        if (!PKCS7_content_new(&signature, NID_pkcs7_data))
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        const auto* der = reinterpret_cast<const unsigned char*>(indirect.data());
        const size_t headerLength = (der[1] & 0x80) ? 2 + (der[1] & 0x7F) : 2;
        BIO* content = PKCS7_dataInit(&signature, nullptr);
        if (!content)
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        const bool isWritten = BIO_write(content, der + headerLength, int(indirect.size() - headerLength)) ==
                                   int(indirect.size() - headerLength) &&
                               PKCS7_dataFinal(&signature, content);
        BIO_free_all(content);
        ASN1_TYPE* type = ASN1_TYPE_new();
        ASN1_STRING* sequence = ASN1_STRING_new();
        if (!isWritten || !type || !sequence || !ASN1_STRING_set(sequence, indirect.data(), int(indirect.size()))) {
            ASN1_TYPE_free(type);
            ASN1_STRING_free(sequence);
            return ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
        }
        ASN1_TYPE_set(type, V_ASN1_SEQUENCE, sequence);
        PKCS7* contents = signature.d.sign->contents;
        ASN1_OBJECT_free(contents->type);
        contents->type = OBJ_txt2obj(kIndirectDataObject, 1);
        ASN1_OCTET_STRING_free(contents->d.data);
        contents->d.other = type;
        return contents->type != nullptr || ZKDeploySetError(ZKDeployError::SignatureBuildFailed);
    }

    // The request goes to a script: a "postURL" handler on the path of the object that runs the command posts it,
    // and leaves the answer in the URL result.
    bool timestamp(PKCS7& signature, PKCS7_SIGNER_INFO* info)
    {
        const std::string request = ZKAuthenticodeTimestampRequest(info->enc_digest);
        ZKRef<ZKDataRef> requestData;
        ZKRef<ZKStringRef> encoded;
        if (request.empty() || !ZKDataCreateWithBytes(request.data(), uint32_t(request.size()), requestData.out()) ||
            !ZKFiltersBase64Encode(requestData, encoded.out()))
            return ZKDeploySetError(ZKDeployError::OutOfMemory);
        gZKNetwork.httpHeaders = ZKStringFromUTF8(kTimestampHeaders);
        if (!post(encoded))
            return ZKDeploySetError(ZKDeployError::TimestamperUnreachable);
        return addCountersignature(signature, info) || ZKDeploySetError(ZKDeployError::BadTimestamp);
    }

    bool post(ZKStringRef request)
    {
        ZKObject* object = m_context.object();
        std::chrono::milliseconds wait = kFirstTimestampWait;
        for (int attempt = 0; attempt < kTimestampAttempts && object; ++attempt) {
            ZKResultClear();
            // Sent as a script's send is, so that the handler's result stays for this to read.
            ZKParameterList arguments{request, m_parameters.timestamper.get()};
            if (object->sendMessage(ZKNAME("postURL"), arguments, {.send = true}) == ZKExecStatus::Normal &&
                ZKResultIsEmpty())
                return true;
            std::this_thread::sleep_for(wait);
            wait *= 2;
        }
        return false;
    }

    bool addCountersignature(PKCS7& signature, PKCS7_SIGNER_INFO* info)
    {
        ZKRef<ZKStringRef> text;
        ZKRef<ZKDataRef> response;
        ZKRef<ZKValueRef> answer = gZKScript.urlResult->copyValue();
        if (!m_context.convertToString(answer, text) || !ZKFiltersBase64Decode(text, response.out()))
            return false;
        const unsigned char* bytes = ZKDataGetBytePtr(response);
        Pkcs7Ptr stamp(d2i_PKCS7(nullptr, &bytes, long(ZKDataGetLength(response))));
        if (!stamp || !PKCS7_type_is_signed(stamp.get()))
            return false;
        STACK_OF(X509)* certificates = stamp->d.sign->cert;
        for (int index = certificates ? sk_X509_num(certificates) : 0; index-- > 0;) {
            if (!PKCS7_add_certificate(&signature, sk_X509_value(certificates, index)))
                return false;
        }
        STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(stamp.get());
        if (!signers || sk_PKCS7_SIGNER_INFO_num(signers) == 0)
            return false;
        unsigned char* der = nullptr;
        const int length = i2d_PKCS7_SIGNER_INFO(sk_PKCS7_SIGNER_INFO_value(signers, 0), &der);
        if (length <= 0)
            return false;
        ASN1_STRING* value = ASN1_STRING_new();
        const bool isSet = value && ASN1_STRING_set(value, der, length);
        OPENSSL_free(der);
        if (!isSet || !PKCS7_add_attribute(info, NID_pkcs9_countersignature, V_ASN1_SEQUENCE, value)) {
            ASN1_STRING_free(value);
            return false;
        }
        return true;
    }

    // The certificate table follows the image at a multiple of 8, and the directory names it.
    bool appendTable(const ImageLayout& layout, const std::string& table)
    {
        const uint32_t start = roundUp(layout.imageEnd);
        const uint32_t padded = roundUp(table.size());
        std::string entry;
        const uint32_t length = uint32_t(table.size()) + 8;
        entry.append(reinterpret_cast<const char*>(&length), 4);
        entry.append(reinterpret_cast<const char*>(&kCertificateRevision), 2);
        entry.append(reinterpret_cast<const char*>(&kCertificateTypePKCS7), 2);
        entry += table;
        entry.resize(8 + padded, '\0');
        const uint32_t directory[2] = {start, padded + 8};
        return ZKDeployWriteAt(m_output.file(), entry.data(), entry.size(), start) &&
               ZKDeployWriteAt(m_output.file(), directory, sizeof directory,
                               layout.headerOffset + kCertificateDirectoryAt);
    }

    const ZKSigningParameters& m_parameters;
    ZKExecutionContext& m_context;
    ZKDeployOutput m_output;
    Pkcs7Ptr m_certificates;
    KeyPtr m_key;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_digest{nullptr, EVP_MD_CTX_free};
};

} // namespace

bool ZKDeploySignWindows(const ZKSigningParameters& parameters, ZKExecutionContext& context)
{
    EVP_add_digest(EVP_sha1());
    return Signer(parameters, context).run();
}
