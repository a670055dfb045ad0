// "_internal bsdiff OLD to NEW into PATCH": writes the binary patch that turns the old file into the new one. A file
// that cannot be opened, or a build that fails, leaves "patch building failed" in the result.
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "ide/standalone_builder/binary_patch.h"
#include "lang/codes.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_point.h"
#include "support/exec_errors.h"
#include "support/stack_io.h"
#include "system/io_handle.h"

namespace {

class ZKIdeBsdiffInput final : public ZKBsDiffInputStream {
public:
    explicit ZKIdeBsdiffInput(ZKIOHandle& handle) : m_handle(handle) {}

    bool size(int32_t& size) override
    {
        const uint64_t bytes = m_handle.getFileSize();
        if (bytes > INT32_MAX)
            return false;
        size = static_cast<int32_t>(bytes);
        return true;
    }
    bool readBytes(void* buffer, size_t count) override
    {
        return ZKIOReadBytes(buffer, count, m_handle) == ZKIOStatus::Normal;
    }
    bool readInt32(int32_t& value) override { return ZKIOReadInt32(value, m_handle) == ZKIOStatus::Normal; }

private:
    ZKIOHandle& m_handle;
};

class ZKIdeBsdiffOutput final : public ZKBsDiffOutputStream {
public:
    explicit ZKIdeBsdiffOutput(ZKIOHandle& handle) : m_handle(handle) {}

    bool rewind() override { return ZKServicesSeekHandleSet(m_handle, 0) == ZKIOStatus::Normal; }
    bool writeBytes(const void* bytes, size_t count) override
    {
        return count == 0 || ZKIOWriteBytes(bytes, count, m_handle) == ZKIOStatus::Normal;
    }
    bool writeInt32(int32_t value) override
    {
        return ZKIOWriteUInt32(static_cast<uint32_t>(value), m_handle) == ZKIOStatus::Normal;
    }

private:
    ZKIOHandle& m_handle;
};

class ZKIdeBsdiff final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_old) && point.skip(ZKPreposition::To) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_new) && point.skip(ZKPreposition::Into) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_patch);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> oldPath, newPath, patchPath;
        if (!context.evalExprAsString(m_old, ZKExecError::InternalBSDiffBadOldFile, oldPath) ||
            !context.evalExprAsString(m_new, ZKExecError::InternalBSDiffBadNewFile, newPath) ||
            !context.evalExprAsString(m_patch, ZKExecError::InternalBSDiffBadPatchFilename, patchPath))
            return;
        ZKIOHandlePtr oldFile = ZKServicesOpenFile(oldPath, ZKFileMode::Read);
        ZKIOHandlePtr newFile = oldFile ? ZKServicesOpenFile(newPath, ZKFileMode::Read) : nullptr;
        ZKIOHandlePtr patchFile = newFile ? ZKServicesOpenFile(patchPath, ZKFileMode::Write) : nullptr;
        bool isBuilt = false;
        if (patchFile) {
            ZKIdeBsdiffInput oldInput(*oldFile), newInput(*newFile);
            ZKIdeBsdiffOutput patchOutput(*patchFile);
            isBuilt = ZKBsDiffBuild(oldInput, newInput, patchOutput);
            isBuilt = patchFile->close() && isBuilt;
        }
        if (isBuilt)
            context.clearTheResult();
        else
            context.setTheResultToCStringChecked("patch building failed");
    }

private:
    ZKExpressionPtr m_old, m_new, m_patch;
};

} // namespace

ZKStatementPtr ZKIdeNewBsdiff()
{
    return std::make_unique<ZKIdeBsdiff>();
}
