// Records: one value for each field of a record type. Field names match caselessly. A value that does not conform to
// its field raises the generic error; a missing field or key answers false and raises none.
#pragma once

#include "foundation/value.h"

// The values are in field order; any beyond the last field are ignored.
ZK_EXPORT bool ZKRecordCreate(ZKTypeInfoRef type, const ZKValueRef* values, uint32_t count, ZKRecordRef& result);
// Every field starts as kZKNull.
ZK_EXPORT bool ZKRecordCreateMutable(ZKTypeInfoRef type, ZKRecordRef& result);

ZK_EXPORT bool ZKRecordCopy(ZKRecordRef record, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordCopyAndRelease(ZKRecordRef record, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordMutableCopy(ZKRecordRef record, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordMutableCopyAndRelease(ZKRecordRef record, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordIsMutable(ZKRecordRef record);

ZK_EXPORT bool ZKRecordFetchValue(ZKRecordRef record, ZKNameRef field, ZKValueRef& result);
ZK_EXPORT bool ZKRecordStoreValue(ZKRecordRef record, ZKNameRef field, ZKValueRef value);

ZK_EXPORT bool ZKRecordCopyAsBaseType(ZKRecordRef record, ZKTypeInfoRef base, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordCopyAsBaseTypeAndRelease(ZKRecordRef record, ZKTypeInfoRef base, ZKRecordRef& result);
// The added fields are kZKNull.
ZK_EXPORT bool ZKRecordCopyAsDerivedType(ZKRecordRef record, ZKTypeInfoRef derived, ZKRecordRef& result);
ZK_EXPORT bool ZKRecordCopyAsDerivedTypeAndRelease(ZKRecordRef record, ZKTypeInfoRef derived, ZKRecordRef& result);

ZK_EXPORT bool ZKRecordEncodeAsArray(ZKRecordRef record, ZKArrayRef& result);
ZK_EXPORT bool ZKRecordDecodeFromArray(ZKArrayRef array, ZKTypeInfoRef type, ZKRecordRef& result);

// Gives the next field, borrowed; the position starts at 0.
ZK_EXPORT bool ZKRecordIterate(ZKRecordRef record, uint64_t& position, ZKNameRef& field, ZKValueRef& value);
