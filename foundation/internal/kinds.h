// What each kind of value supplies to the library's start-up and to the operations of value.h, beyond its public
// interface. A destroy operation releases what the record owns, not the record.
#pragma once

#include "foundation/base.h"

// Whether an operation leaves the caller's reference to its value alone, or consumes it.
enum class ZKCallerReference : bool { Kept = false, Consumed = true };

// An immutable copy.
ZK_EXPORT bool ZKValueCopyInternal(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result);
// Finds or enters a value that is not unique yet in the unique table.
ZK_EXPORT bool ZKValueInterInternal(ZKValueRef value, ZKCallerReference reference, ZKValueRef& result);
// Takes a value that carries the unique flag out of the unique table.
void ZKUniqueTableRemove(ZKValueRef value);

bool __ZKValueInitialize();
void __ZKValueFinalize();

bool __ZKStringInitialize();
void __ZKStringFinalize();
void __ZKStringDestroy(ZKStringRef string);
bool __ZKStringCopyDescription(ZKStringRef string, ZKStringRef& result);

bool __ZKNameInitialize();
void __ZKNameFinalize();
void __ZKNameDestroy(ZKNameRef name);
// Asks for what releasing the name will touch.
void __ZKNamePrefetchRelease(ZKNameRef name);
// The slots of the table of text names that names which died have left behind, for tests of the table's upkeep.
uint32_t __ZKNameCountDeletedSlots();
// Whether the slots in use in the tables of names are exactly those of their names, for tests of the tables' upkeep.
bool __ZKNameSlotsMatchEntries();

bool __ZKErrorInitialize();
void __ZKErrorFinalize();
void __ZKErrorDestroy(ZKErrorRef error);

bool __ZKTypeInfoInitialize();
void __ZKTypeInfoFinalize();
void __ZKTypeInfoDestroy(ZKTypeInfoRef type);
bool __ZKTypeInfoIsEqualTo(ZKTypeInfoRef left, ZKTypeInfoRef right);
ZKHash __ZKTypeInfoHash(ZKTypeInfoRef type);
bool __ZKTypeInfoCopyDescription(ZKTypeInfoRef type, ZKStringRef& result);

bool __ZKForeignInitialize();
void __ZKForeignFinalize();
void __ZKForeignValueDestroy(ZKForeignValueRef value);
bool __ZKForeignValueIsEqualTo(ZKForeignValueRef left, ZKForeignValueRef right);
ZKHash __ZKForeignValueHash(ZKForeignValueRef value);
bool __ZKForeignValueCopyDescription(ZKForeignValueRef value, ZKStringRef& result);

bool __ZKNumberInitialize();
void __ZKNumberFinalize();
bool __ZKNumberIsEqualTo(ZKNumberRef left, ZKNumberRef right);
ZKHash __ZKNumberHash(ZKNumberRef number);
bool __ZKNumberCopyDescription(ZKNumberRef number, ZKStringRef& result);

bool __ZKArrayInitialize();
void __ZKArrayFinalize();
void __ZKArrayDestroy(ZKArrayRef array);
bool __ZKArrayIsEqualTo(ZKArrayRef left, ZKArrayRef right);
bool __ZKArrayCopyDescription(ZKArrayRef array, ZKStringRef& result);

bool __ZKListInitialize();
void __ZKListFinalize();
void __ZKListDestroy(ZKListRef list);
// The elements joined so far, borrowed.
ZKStringRef __ZKListGetText(ZKListRef list);

bool __ZKSetInitialize();
void __ZKSetFinalize();
void __ZKSetDestroy(ZKSetRef set);
ZKHash __ZKSetHash(ZKSetRef set);
bool __ZKSetCopyDescription(ZKSetRef set, ZKStringRef& result);

bool __ZKDataInitialize();
void __ZKDataFinalize();
void __ZKDataDestroy(ZKDataRef data);

void __ZKRecordDestroy(ZKRecordRef record);
bool __ZKRecordIsEqualTo(ZKRecordRef left, ZKRecordRef right);
ZKHash __ZKRecordHash(ZKRecordRef record);

bool __ZKProperListInitialize();
void __ZKProperListFinalize();
void __ZKProperListDestroy(ZKProperListRef list);
bool __ZKProperListCopyDescription(ZKProperListRef list, ZKStringRef& result);

void __ZKHandlerDestroy(ZKHandlerRef handler);
bool __ZKHandlerCopyDescription(ZKHandlerRef handler, ZKStringRef& result);

// The type info of a record or error value.
ZKTypeInfoRef __ZKRecordGetTypeInfo(ZKRecordRef record);
ZKTypeInfoRef __ZKErrorGetTypeInfo(ZKErrorRef error);

bool __ZKStreamInitialize();
void __ZKStreamFinalize();
