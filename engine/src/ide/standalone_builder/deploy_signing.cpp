// Reading the parameters of "_internal sign" and signing a Windows program with them.
#include "ide/standalone_builder/deploy_signing.h"

#include "crypto/security_library.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "lang/execution_context.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"
#include "system/services.h"

namespace {

bool refuse(ZKExecutionContext& context, std::string_view key, std::string_view why)
{
    return ZKDeployRefuseParameter(context, "sign", key, why);
}

bool readText(ZKExecutionContext& context, ZKArrayRef array, const char* key, ZKRef<ZKStringRef>& result)
{
    if (context.fetchOptionalArrayElementAsString(array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), result.out()))
        return true;
    return refuse(context, key, "is not text");
}

// A required path is there and not empty.
enum class Presence : bool { Optional, Required };

bool readPath(ZKExecutionContext& context, ZKArrayRef array, const char* key, Presence presence,
              ZKRef<ZKStringRef>& result)
{
    const bool isRequired = presence == Presence::Required;
    ZKValueRef element = nullptr;
    if (isRequired && !ZKArrayFetchValue(array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), element))
        return refuse(context, key, "is missing");
    ZKRef<ZKStringRef> given;
    if (!readText(context, array, key, given))
        return false;
    if (ZKStringIsEmpty(given)) {
        result = std::move(given);
        return !isRequired || refuse(context, key, "is empty");
    }
    if (ZKServicesResolvePath(given, result.out()))
        return true;
    return refuse(context, key, "holds a path that can't be resolved: \"" + ZKStringToStdUTF8(given) + "\"");
}

} // namespace

ZKSigningParameters::ZKSigningParameters()
{
    for (ZKRef<ZKStringRef>* field :
         {&passphrase, &certificate, &privateKey, &certStore, &timestamper, &description, &url, &input, &output})
        *field = ZKRetain(kZKEmptyString);
}

bool ZKSigningParameters::hasOneCertificateSource() const
{
    const bool hasCertificate = !ZKValueIsEmpty(certificate), hasKey = !ZKValueIsEmpty(privateKey);
    if (!ZKValueIsEmpty(certStore))
        return !hasCertificate && !hasKey;
    return hasCertificate && hasKey;
}

bool ZKSigningParametersRead(ZKSigningParameters& parameters, ZKExecutionContext& context, ZKArrayRef array)
{
    return readText(context, array, "passphrase", parameters.passphrase) &&
           readPath(context, array, "certificate", Presence::Optional, parameters.certificate) &&
           readPath(context, array, "privatekey", Presence::Optional, parameters.privateKey) &&
           readPath(context, array, "certstore", Presence::Optional, parameters.certStore) &&
           readText(context, array, "timestamper", parameters.timestamper) &&
           readText(context, array, "description", parameters.description) &&
           readText(context, array, "url", parameters.url) &&
           readPath(context, array, "input", Presence::Required, parameters.input) &&
           readPath(context, array, "output", Presence::Required, parameters.output);
}

bool ZKSigningPrepare()
{
    return ZKSecurityLibraryInitialize();
}
