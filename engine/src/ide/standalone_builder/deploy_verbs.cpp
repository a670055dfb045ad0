// "_internal deploy" and "_internal sign": build a standalone application for one platform, and sign a Windows one.
// Each takes a platform word and an array of parameters. A build that fails reports the builder's message in the
// result; an array that cannot be read fails the statement.
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "ide/standalone_builder/deploy_elf.h"
#include "ide/standalone_builder/deploy_emscripten.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_macho.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/deploy_pe.h"
#include "ide/standalone_builder/deploy_signing.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_point.h"
#include "support/exec_errors.h"

namespace {

using Writer = bool (*)(const ZKDeployParameters&, ZKExecutionContext&);

bool deployToMacOSX(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToMacOSX(parameters);
}

bool deployToIOS(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToIOS(parameters);
}

bool deployToIOSEmbedded(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToIOSEmbedded(parameters);
}

struct PlatformWriter {
    ZKDeployPlatform platform;
    Writer writer;
};

bool deployToLinux(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToLinux(parameters);
}

bool deployToAndroid(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToAndroid(parameters);
}

bool deployToEmscripten(const ZKDeployParameters& parameters, ZKExecutionContext&)
{
    return ZKDeployToEmscripten(parameters);
}

// The platforms that are not here build nothing.
constexpr PlatformWriter kWriters[] = {
    {ZKDeployPlatform::Windows, ZKDeployToWindows},     {ZKDeployPlatform::Linux, deployToLinux},
    {ZKDeployPlatform::MacOSX, deployToMacOSX},         {ZKDeployPlatform::IOS, deployToIOS},
    {ZKDeployPlatform::Android, deployToAndroid},       {ZKDeployPlatform::IOSEmbedded, deployToIOSEmbedded},
    {ZKDeployPlatform::Emscripten, deployToEmscripten},
};

Writer writerFor(ZKDeployPlatform platform)
{
    for (const PlatformWriter& entry : kWriters) {
        if (entry.platform == platform)
            return entry.writer;
    }
    return nullptr;
}

// Reports the builder's pending failure, if any, in the result.
void reportDeployError(ZKExecutionContext& context)
{
    const ZKDeployError code = ZKDeployTakeError();
    if (code != ZKDeployError::None)
        context.setTheResultToCStringChecked(ZKDeployErrorToString(static_cast<uint32_t>(code)));
}

// A statement of a platform word and an array of parameters, for the verb `Verb`.
template <ZKDeployVerb Verb>
class PlatformStatement : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        ZKTokenClass tokenClass;
        if (point.next(tokenClass) != ZKParseStatus::Normal || tokenClass != ZKTokenClass::Identifier)
            return false;
        std::optional<ZKDeployPlatform> word = ZKDeployPlatformFromWord(ZKStringToStdUTF8(point.tokenString()), Verb);
        if (!word)
            return false;
        m_platform = *word;
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_parameters);
    }

protected:
    // Empties the result and evaluates the parameters; false when that failed the statement.
    bool evalParameters(ZKExecutionContext& context, ZKRef<ZKArrayRef>& array) const
    {
        context.clearTheResult();
        return context.evalExprAsArray(m_parameters, ZKExecError::Unspecified, array);
    }

    ZKDeployPlatform platform() const { return m_platform; }

private:
    ZKDeployPlatform m_platform = ZKDeployPlatform::None;
    ZKExpressionPtr m_parameters;
};

class IdeDeploy final : public PlatformStatement<ZKDeployVerb::Deploy> {
public:
    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKArrayRef> array;
        if (!evalParameters(context, array))
            return;
        ZKDeployParameters parameters;
        if (!ZKDeployParametersRead(parameters, context, array))
            return void(context.fail());
        ZKDeployTakeError();
        if (Writer writer = writerFor(platform()))
            writer(parameters, context);
        if (context.hasFailed())
            return;
        context.clearTheResult();
        reportDeployError(context);
    }
};

class IdeSign final : public PlatformStatement<ZKDeployVerb::Sign> {
public:
    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKArrayRef> array;
        if (!evalParameters(context, array))
            return;
        ZKSigningParameters parameters;
        if (!ZKSigningParametersRead(parameters, context, array))
            return void(context.fail());
        if (!parameters.hasOneCertificateSource()) {
            ZKDeployRefuseParameter(context, "sign", "certstore",
                                    "must be given alone, or else \"certificate\" and \"privatekey\" together");
            return;
        }
        if (!ZKSigningPrepare()) {
            context.setTheResultToCStringChecked("could not initialize SSL");
            return;
        }
        ZKDeployTakeError();
        if (platform() == ZKDeployPlatform::Windows)
            ZKDeploySignWindows(parameters, context);
        if (!context.hasFailed())
            reportDeployError(context);
    }
};

} // namespace

ZKStatementPtr ZKIdeNewDeploy()
{
    return std::make_unique<IdeDeploy>();
}

ZKStatementPtr ZKIdeNewSign()
{
    return std::make_unique<IdeSign>();
}
