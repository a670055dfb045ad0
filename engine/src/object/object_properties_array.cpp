// The `properties` property, which reads or sets many others at once.
#include "foundation/array.h"
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/property_entry.h"
#include "lang/script_point.h"
#include "object/object.h"
#include "render/redraw.h"
#include "support/error_list.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"

#include <set>

namespace {

// These decide how others are taken, or would undo them, so they are set first and in this order.
constexpr const char* kKeysSetFirst =
    "lockLocation lockLoc rectangle rect width height style textSize fileName listBehavior htmlText text menuHistory "
    "forePattern foregroundPattern textPattern thumbPattern backPattern backgroundPattern fillPat hilitePattern "
    "markerPattern thirdPattern borderPattern topPattern bottomPattern shadowPattern focusPattern patterns";

// Null for a type that has no such array.
const char* keysOfType(ZKObjectType type)
{
    switch (type) {
#define ZK_PROPERTY_KEYS(name, keys)                                                                                   \
    case ZKObjectType::name:                                                                                           \
        return keys;
#include "object/property_keys.def"
#undef ZK_PROPERTY_KEYS
    default:
        return nullptr;
    }
}

std::vector<ZKRef<ZKStringRef>> splitKeys(const char* keys)
{
    return ZKStringPieces(ZKStringFromNative(keys), ' ');
}

std::optional<ZKPropertyCode> codeOfKey(ZKStringRef key)
{
    ZKScriptPoint point(key);
    std::optional<ZKPropertyCode> code = point.take<ZKPropertyCode>();
    return point.atLineEnd() ? code : std::nullopt;
}

// The EPS control and the colour palette list words of older systems in their array that no row reads any longer; their
// arrays leave those out. Any other kind reads every word it lists, and a word without a row fails the whole array.
bool listsWordsWithoutRows(const ZKObject& object)
{
    return object.is(ZKObjectType::EPS) || object.is(ZKObjectType::ColorPalette);
}

bool hasGetter(const ZKObject& object, ZKPropertyCode code, bool effective)
{
    ZKPropertyRequest request{code, effective};
    const ZKPropertyEntry* row = object.getPropertyTable()->find(request);
    if (!row || !row->getter) {
        const ZKPropertyTable* modeTable = object.getModePropertyTable();
        row = modeTable ? modeTable->find(request) : nullptr;
    }
    return row && row->getter;
}

void gather(ZKObject& object, ZKExecutionContext& context, uint32_t part, ZKPropertyForm form, ZKArrayRef& result)
{
    const bool effective = form == ZKPropertyForm::Effective;
    const char* keys = keysOfType(object.getType());
    ZKRef<ZKArrayRef> array;
    if (!keys || !context.check(ZKArrayCreateMutable(array.out())))
        return;

    ZKScopedErrorLock quiet;
    bool skipsWordsWithoutRows = listsWordsWithoutRows(object);
    std::vector<ZKRef<ZKStringRef>> list = splitKeys(keys);
    for (auto key = list.rbegin(); key != list.rend(); ++key) {
        std::optional<ZKPropertyCode> code = codeOfKey(*key);
        ZKExecValue value;
        if (skipsWordsWithoutRows && code && code != ZKPropertyCode::Name && !hasGetter(object, *code, effective))
            continue;
        if (code == ZKPropertyCode::Name)
            value.set(ZKNameGetString(object.name()));
        else if (!context.check(code && object.getProperty(context, part, *code, nullptr, form, value)))
            return;
        if (!context.check(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, ZKNameFromString(*key), value.box())))
            return;
    }
    context.check(ZKArrayCopy(array, result));
}

void trySetting(ZKObject& object, const ZKExecutionContext& context, uint32_t part, ZKPropertyCode code,
                ZKValueRef value)
{
    ZKExecutionContext attempt = context;
    ZKExecValue source(value);
    object.setProperty(attempt, part, code, nullptr, ZKPropertyForm::Plain, source);
}

// Setting the file name to empty would wipe an image that holds its own pixels.
bool wouldWipeImage(ZKObject& object, const ZKExecutionContext& context, ZKPropertyCode code, ZKValueRef value)
{
    if (!object.is(ZKObjectType::Image) || code != ZKPropertyCode::FileName || !ZKValueIsEmpty(value))
        return false;
    ZKExecutionContext attempt = context;
    ZKRef<ZKStringRef> fileName;
    object.getPropertyAs<ZKStringRef>(attempt, 0, code, ZKPropertyForm::Plain, fileName.out());
    return ZKStringIsEmpty(fileName);
}

} // namespace

void ZKObject::getProperties(ZKExecutionContext& context, uint32_t part, ZKArrayRef& properties)
{
    gather(*this, context, part, ZKPropertyForm::Plain, properties);
}

void ZKObject::getEffectiveProperties(ZKExecutionContext& context, uint32_t part, ZKArrayRef& properties)
{
    gather(*this, context, part, ZKPropertyForm::Effective, properties);
}

void ZKObject::setProperties(ZKExecutionContext& context, uint32_t part, ZKArrayRef properties)
{
    ZKScopedScreenLock oneRedraw;
    ZKScopedErrorLock quiet;
    std::set<ZKPropertyCode> skipped{ZKPropertyCode::Id};
    for (const ZKRef<ZKStringRef>& key : splitKeys(kKeysSetFirst)) {
        std::optional<ZKPropertyCode> code = codeOfKey(key);
        ZKValueRef value;
        if (!code || !ZKArrayFetchValue(properties, ZKKeyCase::Insensitive, ZKNameFromString(key), value))
            continue;
        skipped.insert(*code);
        if (!wouldWipeImage(*this, context, *code, value))
            trySetting(*this, context, part, *code, value);
    }

    for (ZKArrayElement element : ZKArrayElements(properties)) {
        std::optional<ZKPropertyCode> code = codeOfKey(ZKNameGetString(element.key));
        if (code && !skipped.contains(*code))
            trySetting(*this, context, part, *code, element.value);
    }
}
