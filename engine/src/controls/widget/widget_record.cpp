// The widget's record in stack files: the object's record, the kind, the state as one tagged value, and the custom
// property sets. Files older than the widgets have no record for it, and a save in such a version leaves it out.
#include "controls/widget/widget.h"

#include "foundation/name.h"
#include "foundation/value.h"
#include "object/object_stream.h"
#include "support/record_tag.h"
#include "support/stack_io.h"
#include "support/value_io.h"

ZKIOStatus ZKWidget::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    if (version < kZKFileVersionWidgets)
        return ZKIOStatus::Normal;
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::Widget, stream));
    ZK_IO_TRY(ZKControl::save(stream, part, extended, version));
    ZK_IO_TRY(ZKIOWriteName(m_kind ? m_kind.get() : kZKEmptyName, stream, ZKTextForm::UTF8));
    ZKRef<ZKValueRef> state = copyStoredState();
    ZK_IO_TRY(ZKIOWriteValue(state ? state.get() : kZKNull, stream));
    return saveCustomPropertySets(stream, version);
}

ZKIOStatus ZKWidget::load(ZKIOHandle& stream, uint32_t version)
{
    ZK_IO_TRY(ZKControl::load(stream, version));
    ZKRef<ZKNameRef> kind;
    ZK_IO_TRY(ZKIOReadName(kind.out(), stream, ZKTextForm::UTF8));
    ZKRef<ZKValueRef> state;
    ZK_IO_TRY(ZKIOReadValue(state.out(), stream));
    // A module that is missing or fails leaves the control unbound: the stack still loads.
    bind(kind, state.get() == kZKNull ? nullptr : state.get());
    return loadCustomPropertySets(stream, version);
}
