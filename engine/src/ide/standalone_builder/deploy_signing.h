// Signing a Windows program with an Authenticode signature: the parameters of "_internal sign" and the signer.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"

class ZKExecutionContext;

struct ZKSigningParameters {
    ZKRef<ZKStringRef> passphrase, certificate, privateKey, certStore, timestamper, description, url, input, output;

    ZKSigningParameters();
    // Either a certificate store alone, or a certificate and a private key without one.
    bool hasOneCertificateSource() const;
};

// False at the first key that cannot be read.
bool ZKSigningParametersRead(ZKSigningParameters& parameters, ZKExecutionContext& context, ZKArrayRef array);
// Brings up the cryptography library; false when it cannot be had.
bool ZKSigningPrepare();
// Writes the signed copy of the input to the output. The context is that of the command, whose object is sent the
// "postURL" messages of a timestamp request. Failures are left in the deploy error code.
bool ZKDeploySignWindows(const ZKSigningParameters& parameters, ZKExecutionContext& context);
