// Gives arbitrary bytes to the Windows signer as the program to sign, with a key and a certificate made at start.
// Whatever the bytes, the signer must refuse them or write a signed copy, and must leave no partial file behind.
#include "crypto/security_library.h"
#include "foundation/base.h"
#include "foundation/system/system.h"
#include "fuzz/fuzzer_signals.h"
#include "fuzz/scratch_folder.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_signing.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <string>

namespace {

// Small, so that each run signs quickly.
constexpr int kKeyBits = 1024;
// Counted from start-up, when the certificate is made, and not from each run.
constexpr long kValiditySeconds = 3600;

struct Scratch {
    std::string folder;
    ZKSigningParameters parameters;
};

// Makes a self-signed certificate and stores it as the two files that the signing parameters name:
// cert.spc, a DER-encoded PKCS#7 container, and key.pvk, the private key. Answers true only if
// both files could be opened and written.
bool writeKeyAndCertificate(const std::string& folder)
{
    EVP_PKEY* key = EVP_RSA_gen(kKeyBits);
    X509* certificate = X509_new();
    if (!key || !certificate)
        return false;
    // The version field counts from zero, so 2 means X.509 version 3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Fuzz"), -1, -1, 0);
    // The name is copied here, so its entry must already be in place. Subject and issuer being
    // equal is what makes the certificate self-issued.
    X509_set_issuer_name(certificate, name);
    // The signature covers the fields set above, so a field changed after this line would make it
    // invalid.
    if (!X509_sign(certificate, key, EVP_sha256()))
        return false;
    // The container has the signed type but gets no signer; it only carries the certificate.
    PKCS7* chain = PKCS7_new();
    PKCS7_set_type(chain, NID_pkcs7_signed);
    PKCS7_content_new(chain, NID_pkcs7_data);
    PKCS7_add_certificate(chain, certificate);
    BIO* spc = BIO_new_file((folder + "/cert.spc").c_str(), "wb");
    BIO* pvk = BIO_new_file((folder + "/key.pvk").c_str(), "wb");
    // Encryption level 0 writes the key in the clear, so no password callback is needed.
    // i2b_PVK_bio answers a byte count or a negative number, hence the comparison with zero.
    const bool isWritten = spc && pvk && i2d_PKCS7_bio(spc, chain) && i2b_PVK_bio(pvk, key, 0, nullptr, nullptr) > 0;
    // Freeing the BIOs closes the files, which flushes them before the signer opens them.
    BIO_free(spc);
    BIO_free(pvk);
    PKCS7_free(chain);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return isWritten;
}

bool initialize(Scratch& scratch)
{
    // Restores the driver's signal handlers on every way out of this function, the early returns
    // included.
    const ZKFuzzerSignalsKept kept;
    if (!ZKInitialize() || !ZKSInitialize() || !ZKServicesCreate() || !ZKSecurityLibraryInitialize())
        return false;
    ZKInitializeNames();
    ZKLanguageInitialize();
    const std::string folder = ZKFuzzMakeScratchFolder("authenticode");
    if (!writeKeyAndCertificate(folder))
        return false;
    scratch.folder = folder;
    // Made again now that the foundation's empty string exists.
    scratch.parameters = ZKSigningParameters();
    scratch.parameters.certificate = ZKStringFromUTF8(folder + "/cert.spc");
    scratch.parameters.privateKey = ZKStringFromUTF8(folder + "/key.pvk");
    scratch.parameters.input = ZKStringFromUTF8(folder + "/input");
    scratch.parameters.output = ZKStringFromUTF8(folder + "/out");
    return true;
}

Scratch& scratch()
{
    static Scratch* made = [] {
        auto* scratch = new Scratch;
        // Without libraries or key no input could be tested, so a failed start ends the process.
        if (!initialize(*scratch))
            std::abort();
        return scratch;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must come before the context below, because the first call starts the libraries.
    Scratch& place = scratch();
    ZKFuzzWriteFile(place.folder + "/input", data, size);
    ZKExecutionContext context;
    const bool signedIt = ZKDeploySignWindows(place.parameters, context);
    // The certificate, the key and the input.
    constexpr long kInputs = 3;
    ZKFuzzCheckDeployOutput(place.folder, signedIt, kInputs);
    return 0;
}
