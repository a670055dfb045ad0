// Reading and setting a property by its code, and finding the images that properties refer to.
#include "controls/image/image.h"
#include "foundation/name.h"
#include "lang/execution_context.h"
#include "lang/mode_property_tables.h"
#include "lang/property_entry.h"
#include "object/parent_script.h"
#include "stack/stack.h"
#include "support/error_list.h"

namespace {

ZKNameRef keyOrNull(ZKNameRef key)
{
    return key && !ZKNameIsEmpty(key) ? key : nullptr;
}

const ZKPropertyEntry* findRow(const ZKObject& object, ZKPropertyCode code, ZKNameRef key, bool effective)
{
    ZKPropertyRequest request{code, effective, key != nullptr};
    if (const ZKPropertyEntry* row = object.getPropertyTable()->find(request))
        return row;
    const ZKPropertyTable* modeTable = object.getModePropertyTable();
    return modeTable ? modeTable->find(request) : nullptr;
}

template <typename T>
bool getAs(ZKObject& object, ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective, T& result)
{
    ZKExecValue value;
    if (!context.check(object.getProperty(context, part, code, nullptr, effective, value)))
        return false;
    if constexpr (ZKAnyHandle<T>) {
        ZKRef<T> owned;
        bool isConverted = context.convert(value, owned);
        result = owned.release();
        return context.check(isConverted);
    } else {
        return context.check(context.convert(value, result));
    }
}

template <typename T>
bool setFrom(ZKObject& object, ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
             T source)
{
    ZKExecValue value(source);
    return context.check(object.setProperty(context, part, code, nullptr, effective, value));
}

ZKObject* findImageInStack(ZKStack& stack, ZKNameRef name, uint32_t id)
{
    return name ? stack.findControlInList(ZKObjectType::Image, name) : stack.findObjectById(ZKObjectType::Image, id);
}

} // namespace

const ZKPropertyTable* ZKObject::getModePropertyTable() const
{
    return &kZKModeObjectPropertyTable;
}

bool ZKObject::getProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                           bool effective, ZKExecValue& value)
{
    const ZKPropertyEntry* row = findRow(*this, code, keyOrNull(key), effective);
    if (!row || !row->getter) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectObjectDoesNotHaveThisProperty, 0, 0);
        return false;
    }
    return ZKExecFetchProperty(context, *row, {this, part, keyOrNull(key), {}}, value);
}

bool ZKObject::setProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                           bool effective, ZKExecValue& value)
{
    const ZKPropertyEntry* row = findRow(*this, code, keyOrNull(key), effective);
    if (!row || !row->setter) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectCantSetThisProperty, 0, 0);
        return false;
    }

    // Many setters send messages.
    ZKObjectPin pin(this);
    if (!ZKExecStoreProperty(context, *row, {this, part, keyOrNull(key), {}}, value))
        return false;
    markForListeners();
    return true;
}

bool ZKObject::setBoolProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                               bool value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::getIntProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                              int32_t& value)
{
    return getAs(*this, context, part, code, effective, value);
}

bool ZKObject::setIntProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                              int32_t value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::getUIntProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                               uint32_t& value)
{
    return getAs(*this, context, part, code, effective, value);
}

bool ZKObject::setUIntProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                               uint32_t value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::getStringProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                                 ZKStringRef& value)
{
    return getAs(*this, context, part, code, effective, value);
}

bool ZKObject::setStringProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                                 ZKStringRef value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::getValueProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                                ZKValueRef& value)
{
    return getAs(*this, context, part, code, effective, value);
}

bool ZKObject::setDataProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                               ZKDataRef value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::setPointProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, bool effective,
                                ZKPoint value)
{
    return setFrom(*this, context, part, code, effective, value);
}

bool ZKObject::setPropertyFromString(ZKPropertyCode code, ZKStringRef text)
{
    ZKExecutionContext context(this);
    return setStringProperty(context, 0, code, false, text);
}

ZKImage* ZKObject::resolveImage(ZKNameRef name, uint32_t id)
{
    // A behaviour brings the images of its own stack along.
    for (ZKObject* object = this; object; object = object->is(ZKObjectType::Stack) ? nullptr : object->m_owner) {
        for (auto* use = object->getParentScriptUse(); use && use->behavior(); use = use->getInherited()) {
            if (ZKObject* image = findImageInStack(*use->behavior()->getStack(), name, id))
                return static_cast<ZKImage*>(image);
        }
    }

    ZKStack* stack = getStack();
    if (!stack)
        return nullptr;
    return static_cast<ZKImage*>(name ? stack->findChildById(ZKObjectType::Image, name)
                                      : stack->getObjectById(ZKObjectType::Image, id));
}
