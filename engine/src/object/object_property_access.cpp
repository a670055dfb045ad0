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
                           ZKPropertyForm form, ZKExecValue& value)
{
    const ZKPropertyEntry* row = findRow(*this, code, keyOrNull(key), form == ZKPropertyForm::Effective);
    if (!row || !row->getter) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectObjectDoesNotHaveThisProperty, 0, 0);
        return false;
    }
    return ZKExecFetchProperty(context, *row, {this, part, keyOrNull(key), {}}, value);
}

bool ZKObject::setProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                           ZKPropertyForm form, ZKExecValue& value)
{
    const ZKPropertyEntry* row = findRow(*this, code, keyOrNull(key), form == ZKPropertyForm::Effective);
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

template <typename T>
bool ZKObject::getPropertyAs(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKPropertyForm form,
                             T& result)
{
    ZKExecValue value;
    if (!context.check(getProperty(context, part, code, nullptr, form, value)))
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
bool ZKObject::setPropertyFrom(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKPropertyForm form,
                               T source)
{
    ZKExecValue value(source);
    return context.check(setProperty(context, part, code, nullptr, form, value));
}

template bool ZKObject::getPropertyAs(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, int32_t&);
template bool ZKObject::getPropertyAs(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, uint32_t&);
template bool ZKObject::getPropertyAs(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, ZKStringRef&);
template bool ZKObject::getPropertyAs(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, ZKValueRef&);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, bool);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, int32_t);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, uint32_t);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, ZKStringRef);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, ZKDataRef);
template bool ZKObject::setPropertyFrom(ZKExecutionContext&, uint32_t, ZKPropertyCode, ZKPropertyForm, ZKPoint);

bool ZKObject::setPropertyFromString(ZKPropertyCode code, ZKStringRef text)
{
    ZKExecutionContext context(this);
    return setPropertyFrom<ZKStringRef>(context, 0, code, ZKPropertyForm::Plain, text);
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
