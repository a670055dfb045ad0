// "_internal diet", "_internal extract" and "_internal dmg": slimming a built Mach-O program, reading one of its
// sections into "it", and the disk-image descriptions, whose images this system does not write.
#include "foundation/array.h"
#include "foundation/string.h"
#include "ide/internal_verbs.h"
#include "ide/standalone_builder/deploy_errors.h"
#include "ide/standalone_builder/deploy_parameters.h"
#include "ide/standalone_builder/macho_tools.h"
#include "lang/codes.h"
#include "lang/execution_context.h"
#include "lang/expression.h"
#include "lang/script_point.h"
#include "support/c_strings.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"
#include "system/services.h"

#include <optional>

namespace {

bool requiredPath(ZKExecutionContext& context, ZKArrayRef array, const char* key, ZKRef<ZKStringRef>& path)
{
    ZKRef<ZKStringRef> text;
    return context.fetchArrayElementAsString(array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), text.out()) &&
           ZKServicesResolvePath(text, path.out());
}

// Missing is false; a value that is not a boolean fails.
bool optionalBoolean(ZKExecutionContext& context, ZKArrayRef array, const char* key, bool& flag)
{
    ZKRef<ZKBooleanRef> value;
    if (!context.fetchOptionalArrayElementAsBoolean(array, ZKKeyCase::Insensitive, ZKDeployKeyName(key), value.out()))
        return false;
    flag = value.get() == kZKTrue;
    return true;
}

class IdeDiet final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        ZKTokenClass tokenClass;
        if (point.next(tokenClass) != ZKParseStatus::Normal || tokenClass != ZKTokenClass::Identifier)
            return false;
        std::optional<ZKDeployPlatform> platform =
            ZKDeployPlatformFromWord(ZKStringToStdUTF8(point.tokenString()), ZKDeployVerb::Sign);
        if (!platform)
            return false;
        m_platform = *platform;
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_parameters);
    }

    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        ZKRef<ZKArrayRef> array;
        if (!context.evalExprAsArray(m_parameters, ZKExecError::Unspecified, array))
            return;
        ZKDietParameters parameters;
        if (!requiredPath(context, array, "input", parameters.input) ||
            !requiredPath(context, array, "output", parameters.output) ||
            !optionalBoolean(context, array, "keep_x86", parameters.keepX86) ||
            !optionalBoolean(context, array, "keep_x86_64", parameters.keepX86_64) ||
            !optionalBoolean(context, array, "keep_ppc", parameters.keepPPC) ||
            !optionalBoolean(context, array, "keep_ppc64", parameters.keepPPC64) ||
            !optionalBoolean(context, array, "keep_arm", parameters.keepARM) ||
            !optionalBoolean(context, array, "keep_debug_symbols", parameters.keepDebugSymbols))
            return void(context.fail());
        ZKDeployTakeError();
        if (m_platform == ZKDeployPlatform::MacOSX)
            ZKDietMacOSX(parameters);
        const ZKDeployError code = ZKDeployTakeError();
        if (code != ZKDeployError::None)
            context.setTheResultToCStringChecked(ZKDeployErrorToString(uint32_t(code)));
    }

private:
    ZKDeployPlatform m_platform = ZKDeployPlatform::None;
    ZKExpressionPtr m_parameters;
};

class IdeExtract final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_segment) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_section) && point.skip(ZKPreposition::From) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_file);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKStringRef> segment, section, file;
        if (!context.evalExprAsString(m_segment, ZKExecError::IDEExtractBadSegment, segment) ||
            !context.evalExprAsString(m_section, ZKExecError::IDEExtractBadSectionName, section) ||
            !context.evalExprAsString(m_file, ZKExecError::IDEExtractBadFilename, file))
            return;
        std::string bytes;
        ZKRef<ZKStringRef> text;
        if (ZKExtractSection(file, ZKStringToStdNative(segment), ZKStringToStdNative(section), bytes))
            text = ZKStringFromNative(bytes);
        context.setIt(text ? text.get() : kZKEmptyString);
        // The extraction reports nothing, and leaves no code for a later command.
        ZKDeployTakeError();
    }

private:
    ZKExpressionPtr m_segment, m_section, m_file;
};

class IdeDmgDump final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override { return point.parseExpression(ZKExpressionReach::AcrossCommas, m_path); }

    // The disk-image formats are not read here: the path is checked, and nothing is reported.
    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        ZKRef<ZKStringRef> path;
        context.evalExprAsString(m_path, ZKExecError::Unspecified, path);
    }

private:
    ZKExpressionPtr m_path;
};

enum class DmgItemType : uint8_t { File = 0, Folder = 1 };

struct DmgItem {
    uint32_t parent = 0;
    ZKRef<ZKStringRef> name;
    DmgItemType type = DmgItemType::File;
    uint32_t numbers[8] = {};
};

constexpr const char* kDmgNumberKeys[] = {"owner_id",         "group_id",           "file_mode",   "create_date",
                                          "content_mod_date", "attribute_mod_date", "access_date", "backup_date"};

class IdeDmgBuild final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return point.parseExpression(ZKExpressionReach::AcrossCommas, m_items) && point.skip(ZKPreposition::To) &&
               point.parseExpression(ZKExpressionReach::AcrossCommas, m_output);
    }

    // The items are read and checked; no image is written, since this system has no disk-image format.
    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        ZKRef<ZKArrayRef> items;
        if (!context.evalExprAsArray(m_items, ZKExecError::Unspecified, items))
            return;
        if (!ZKArrayIsSequence(items))
            return void(context.fail());
        const uint32_t count = ZKArrayGetCount(items);
        for (uint32_t index = 1; index <= count && !context.hasFailed(); ++index) {
            DmgItem item;
            if (!readItem(context, items, index, item))
                return void(context.fail());
        }
        ZKRef<ZKStringRef> output;
        if (!context.hasFailed())
            context.evalExprAsString(m_output, ZKExecError::Unspecified, output);
    }

private:
    static bool readItem(ZKExecutionContext& context, ZKArrayRef items, uint32_t index, DmgItem& item)
    {
        ZKValueRef element = nullptr;
        ZKRef<ZKArrayRef> fields;
        if (!ZKArrayFetchValueAtIndex(items, int32_t(index), element) || !context.convertToArray(element, fields.out()))
            return false;
        ZKRef<ZKStringRef> type;
        if (!context.fetchOptionalArrayElementAsString(fields, ZKKeyCase::Insensitive, ZKDeployKeyName("type"),
                                                       type.out()))
            return false;
        const std::string word = ZKStringToStdNative(type);
        if (ZKCStringEqualCaseless(word, "folder"))
            item.type = DmgItemType::Folder;
        else if (!ZKCStringEqualCaseless(word, "file"))
            return false;
        ZKValueRef parent = nullptr;
        if (!ZKArrayFetchValue(fields, ZKKeyCase::Insensitive, ZKDeployKeyName("parent"), parent) ||
            !context.convertToUnsignedInteger(parent, item.parent) ||
            !context.fetchArrayElementAsString(fields, ZKKeyCase::Insensitive, ZKDeployKeyName("name"),
                                               item.name.out()))
            return false;
        for (size_t at = 0; at < std::size(kDmgNumberKeys); ++at) {
            ZKValueRef value = nullptr;
            if (ZKArrayFetchValue(fields, ZKKeyCase::Insensitive, ZKDeployKeyName(kDmgNumberKeys[at]), value) &&
                !context.convertToUnsignedInteger(value, item.numbers[at]))
                item.numbers[at] = 0;
        }
        return true;
    }

    ZKExpressionPtr m_items, m_output;
};

} // namespace

ZKStatementPtr ZKIdeNewDiet()
{
    return std::make_unique<IdeDiet>();
}

ZKStatementPtr ZKIdeNewExtract()
{
    return std::make_unique<IdeExtract>();
}

ZKStatementPtr ZKIdeNewDmgDump()
{
    return std::make_unique<IdeDmgDump>();
}

ZKStatementPtr ZKIdeNewDmgBuild()
{
    return std::make_unique<IdeDmgBuild>();
}
