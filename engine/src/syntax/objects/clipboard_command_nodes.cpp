// The commands copy, cut, paste and select.

#include "controls/button/button.h"
#include "controls/field/field.h"
#include "exec/objects/object_copying.h"
#include "exec/objects/object_selecting.h"
#include "exec/pasteboard/clipboard_commands.h"
#include "foundation/list.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "lang/text_chunks.h"
#include "object/selection_list.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

// Resolves every chunk, raising the error for the first that names no object.
bool resolveAll(ZKExecutionContext& context, const ZKChunkList& chunks, ZKExecError error,
                std::vector<ZKObjectReference>& objects)
{
    for (const ZKChunkPtr& chunk : chunks) {
        ZKObjectReference object;
        if (!chunk->getObject(context, error, object))
            return false;
        objects.push_back(object);
    }
    return true;
}

template <bool IsCut>
class ZKCopyBase final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // An object list that does not parse is left to the handler's parser.
        parseTargetsIfAny(point, m_objects);
        return !point.skip(ZKPreposition::To) ||
               parseChunk(point, m_destination, ZKParseError::CopyBadDestinationObject);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_objects.empty())
            return IsCut ? ZKPasteboardExecCut(context) : ZKPasteboardExecCopy(context);
        if (m_objects.front()->hasTextTerms())
            return execText(context);
        for (const ZKChunkPtr& chunk : m_objects) {
            if (chunk->hasTextTerms())
                return context.raiseError(ZKExecError::ClipboardInvalidMixOfDataTypes);
        }
        std::vector<ZKObjectReference> objects;
        if (!resolveAll(context, m_objects, ZKExecError::CopyCantCopySourceObject, objects))
            return;
        if (!m_destination)
            return IsCut ? ZKPasteboardExecCutObjectsToClipboard(context, objects)
                         : ZKPasteboardExecCopyObjectsToClipboard(context, objects);
        ZKObjectReference destination;
        if (!m_destination->getObject(context, ZKExecError::CopyCantCopySourceObject, destination))
            return;
        if (IsCut)
            ZKInterfaceExecCutObjectsToContainer(context, objects, destination);
        else
            ZKInterfaceExecCopyObjectsToContainer(context, objects, destination);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_objects.empty())
            return trace(log, IsCut ? "Pasteboard.Cut" : "Pasteboard.Copy");
        log.beginStatement();
        for (const ZKChunkPtr& object : m_objects)
            object->compileForObject(log);
        if (m_destination) {
            log.pushList(static_cast<uint32_t>(m_objects.size()));
            m_destination->compileForObject(log);
            log.exec(IsCut ? "Interface.CutObjectsToContainer" : "Interface.CopyObjectsToContainer");
        } else if (m_objects.size() == 1) {
            log.exec(IsCut ? "Pasteboard.CutTextToClipboard" : "Pasteboard.CopyTextToClipboard");
            log.exec(IsCut ? "Pasteboard.CutObjectsToClipboard" : "Pasteboard.CopyObjectsToClipboard");
        } else {
            log.pushList(static_cast<uint32_t>(m_objects.size()));
            log.exec(IsCut ? "Pasteboard.CutObjectsToClipboard" : "Pasteboard.CopyObjectsToClipboard");
        }
        log.endStatement();
    }

private:
    void execText(ZKExecutionContext& context) const
    {
        if (m_objects.size() > 1)
            return context.raiseError(ZKExecError::ClipboardInvalidMixOfDataTypes);
        ZKObjectChunk chunk;
        if (!m_objects.front()->evalObjectChunk(context, ZKMarkOptions{}, chunk))
            return context.raiseError(ZKExecError::ClipboardInvalidText);
        if (IsCut)
            ZKPasteboardExecCutTextToClipboard(context, chunk);
        else
            ZKPasteboardExecCopyTextToClipboard(context, chunk);
    }

    ZKChunkList m_objects;
    ZKChunkPtr m_destination;
};

class ZKPaste final : public ZKStatement {
public:
    void exec(ZKExecutionContext& context) override { ZKPasteboardExecPaste(context); }
    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Pasteboard.Paste"); }
};

// select [the] (text [of] object | empty | [before | after] [text] [of] chunk {and chunk})
class ZKSelect final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        point.skip(ZKKeywordKind::The);
        if (point.skip(ZKPropertyCode::Text)) {
            m_isText = true;
        } else {
            if (point.atStatementEnd())
                return point.fail(ZKParseError::SelectMissingTargetChunk);
            if (point.skip("empty"))
                return true;
            if (point.skip(ZKPreposition::Before) || point.skip(ZKPreposition::After)) {
                point.backup();
                m_preposition = point.take<ZKPreposition>().value_or(ZKPreposition::At);
                m_isText = point.skip(ZKPropertyCode::Text);
            }
        }
        point.skip(ZKKeywordKind::Of);
        if (!parseTargets(point, m_objects, ZKChunkUse::Destination) || m_objects.empty())
            return point.fail(ZKParseError::SelectBadTargetChunk);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_objects.empty())
            return ZKInterfaceExecSelectEmpty(context);
        if (m_isText && m_preposition == ZKPreposition::At)
            return selectAllText(context);
        if (m_objects.size() > 1) {
            std::vector<ZKObjectReference> objects;
            if (resolveAll(context, m_objects, ZKExecError::SelectCantSelectTarget, objects))
                ZKInterfaceExecSelectObjects(context, objects);
            return;
        }
        selectChunk(context);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_objects.empty())
            return trace(log, "Interface.SelectEmpty");
        log.beginStatement();
        if (m_isText && m_preposition == ZKPreposition::At) {
            m_objects.front()->compileForObject(log);
            log.exec("Interface.SelectAllTextOfField");
            log.exec("Interface.SelectAllTextOfButton");
            return log.endStatement();
        }
        log.pushInteger(static_cast<int32_t>(m_preposition));
        if (!m_isText) {
            for (const ZKChunkPtr& object : m_objects)
                object->compileForObject(log);
        }
        if (m_objects.size() > 1) {
            log.pushList(static_cast<uint32_t>(m_objects.size()));
            log.execWithArguments("Interface.SelectObjects", {1});
        } else {
            log.execWithArguments("Interface.SelectTextOfField", {0, 1});
            log.execWithArguments("Interface.SelectTextOfButton", {0, 1});
            log.execWithArguments("Interface.SelectObjects", {1});
        }
        log.endStatement();
    }

private:
    void selectAllText(ZKExecutionContext& context) const
    {
        ZKObjectReference object;
        if (!m_objects.front()->getObject(context, ZKExecError::SelectCantSelectTarget, object))
            return;
        if (object.object->is(ZKObjectType::Field))
            return ZKInterfaceExecSelectAllTextOfField(context, static_cast<ZKField&>(*object.object));
        if (object.object->is(ZKObjectType::Button))
            return ZKInterfaceExecSelectAllTextOfButton(context, static_cast<ZKButton&>(*object.object));
        context.raiseError(ZKExecError::ChunkContainerNotButtonOrField);
    }

    void selectChunk(ZKExecutionContext& context) const
    {
        ZKObjectChunk chunk;
        if (!m_objects.front()->evalObjectChunk(context, ZKMarkOptions{}, chunk))
            return context.raiseError(ZKExecError::SelectCantSelectTarget);
        bool atAnEnd = m_preposition == ZKPreposition::Before || m_preposition == ZKPreposition::After;
        if (chunk.isWholeObject() && !atAnEnd)
            return ZKInterfaceExecSelectObjects(context, {chunk});
        if (chunk.object->is(ZKObjectType::Field))
            return ZKInterfaceExecSelectTextOfField(context, m_preposition, chunk);
        if (chunk.object->is(ZKObjectType::Button))
            return ZKInterfaceExecSelectTextOfButton(context, chunk);
        context.raiseError(ZKExecError::ChunkContainerNotButtonOrField);
    }

    ZKChunkList m_objects;
    // At stands for the chunk itself.
    ZKPreposition m_preposition = ZKPreposition::At;
    bool m_isText = false;
};

// The long ids of the selected objects, one to a line.
class ZKSelectedObjectFunction final : public ZKNullaryFunction {
public:
    ZKSelectedObjectFunction() : ZKNullaryFunction("Interface.SelectedObject") {}
    void eval(ZKExecutionContext& context, ZKExecValue& result) override
    {
        ZKRef<ZKListRef> ids;
        ZKRef<ZKStringRef> text;
        if (!gZKSelection.getIdList(ids.inOut()) || !ZKListCopyAsString(ids, text.inOut()))
            return context.raiseError(ZKExecError::HandlerRunningLowOnMemoryScriptAborted);
        result.set(text);
    }
};

} // namespace

void ZKRegisterClipboardCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKCopyBase<false>>(ZKCommandCode::Copy);
    registry.command<ZKCopyBase<true>>(ZKCommandCode::Cut);
    registry.command<ZKPaste>(ZKCommandCode::Paste);
    registry.command<ZKSelect>(ZKCommandCode::Select);
    registry.function<ZKSelectedObjectFunction>(ZKFunctionCode::SelectedObject);
}
