// kill [signal] process name, launch in its four forms, shell(command line), and the process lists.

#include "controls/widget/widget.h"
#include "exec/files/process_control.h"
#include "exec/interface/widget_commands.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/exec_errors.h"
#include "support/unavailable.h"
#include "syntax/function.h"

namespace {

class KillStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.skip("process")) {
            if (!parseFactor(point, m_signal, ZKParseError::KillNoProcess))
                return false;
            if (!point.skip("process"))
                return point.fail(ZKParseError::KillNoProcess);
        }
        return parseOperand(point, m_name, ZKParseError::KillBadProcessName);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> signal;
        ZKRef<ZKStringRef> name;
        if (m_signal && !context.evalExprAsString(m_signal, ZKExecError::KillBadNumber, signal))
            return;
        if (!context.evalExprAsString(m_name, ZKExecError::KillNoSuchProcess, name))
            return;
        ZKFilesExecKillProcess(context, name, signal);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Files.KillProcess", {m_name, m_signal}); }

private:
    ZKExpressionPtr m_signal;
    ZKExpressionPtr m_name;
};

class LaunchStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.skip("document"))
            return parseOperand(point, m_document, ZKParseError::LaunchBadApplication);
        if (point.skip("url")) {
            m_isUrl = true;
            if (!parseOperand(point, m_document, ZKParseError::LaunchBadApplication))
                return false;
            return !point.skip(ZKPreposition::In) || parseChunk(point, m_widget, ZKParseError::LaunchBadWidget);
        }
        if (!parseOperand(point, m_application, ZKParseError::LaunchBadApplication))
            return false;
        if (!point.skip(ZKRepeatWord::With))
            return true;
        m_document = std::move(m_application);
        return parseOperand(point, m_application, ZKParseError::LaunchBadApplication);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> document;
        if (m_document && !context.evalExprAsString(m_document, ZKExecError::LaunchBadApplication, document))
            return;
        if (m_application) {
            ZKRef<ZKNameRef> application;
            if (context.evalExprAsName(m_application, ZKExecError::LaunchBadApplication, application))
                ZKFilesExecLaunchApp(context, application, document);
            return;
        }
        if (m_widget)
            return launchInWidget(context, document);
        (m_isUrl ? ZKFilesExecLaunchUrl : ZKFilesExecLaunchDocument)(context, document);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_application)
            return trace(log, "Files.LaunchApp", {m_application, m_document});
        if (m_widget)
            return trace(log, "Interface.LaunchUrlInWidget", {m_document, m_widget});
        trace(log, m_isUrl ? "Files.LaunchUrl" : "Files.LaunchDocument", {m_document});
    }

private:
    void launchInWidget(ZKExecutionContext& context, ZKStringRef url) const
    {
        ZKObjectReference widget;
        if (!m_widget->getObject(context, ZKExecError::LaunchBadWidget, widget))
            return;
        if (!widget.object->is(ZKObjectType::Widget))
            return context.raiseError(ZKExecError::LaunchBadWidget);
        ZKInterfaceExecLaunchUrlInWidget(context, url, static_cast<ZKWidget&>(*widget.object));
    }

    ZKExpressionPtr m_application;
    ZKExpressionPtr m_document;
    std::unique_ptr<ZKChunk> m_widget;
    bool m_isUrl = false;
};

} // namespace

void ZKRegisterProcessCommands(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.command<KillStatement>(ZKCommandCode::Kill);
    registry.command<LaunchStatement>(ZKCommandCode::Launch);
    registry.function<ZKUnaryEvalFunction<ZKFilesEvalShell, "Files.Shell", ZKParseError::ShellBadParameter,
                                          ZKExecError::ShellBadSource>>(Shell);
    registry.function<ZKNullaryEvalFunction<ZKFilesEvalOpenProcesses, "Files.OpenProcesses">>(OpenProcesses);
    registry.function<ZKNullaryEvalFunction<ZKFilesEvalOpenProcessIds, "Files.OpenProcessesIds">>(OpenProcessIds);
    registry.function<ZKNullaryEvalFunction<ZKFilesEvalProcessId, "Files.ProcessId">>(ProcessId);
}
