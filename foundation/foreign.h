// Foreign values: raw C data whose meaning is given by the descriptor of a foreign type.
#pragma once

#include "foundation/value.h"

enum class ZKForeignPrimitiveType : uint32_t {
    Void,
    Bool,
    UInt8,
    SInt8,
    UInt16,
    SInt16,
    UInt32,
    SInt32,
    UInt64,
    SInt64,
    Float32,
    Float64,
    Pointer,
};

struct ZKForeignTypeDescriptor {
    // The number of bytes of a value's contents.
    size_t size = 0;
    // The foreign type that this one derives from, or kZKNullTypeInfo.
    ZKTypeInfoRef baseType = nullptr;
    // The builtin type that values are imported as and exported from, or kZKNullTypeInfo.
    ZKTypeInfoRef bridgeType = nullptr;
    const ZKForeignPrimitiveType* layout = nullptr;
    uint32_t layoutCount = 0;

    // Only move, copy, equal and hash are required.
    bool (*initialize)(void* contents) = nullptr;
    void (*finalize)(void* contents) = nullptr;
    bool (*defined)(void* contents) = nullptr;
    bool (*move)(void* source, void* target) = nullptr;
    bool (*copy)(void* source, void* target) = nullptr;
    bool (*equal)(void* left, void* right, bool& result) = nullptr;
    bool (*hash)(void* contents, ZKHash& result) = nullptr;
    bool (*importValue)(void* contents, bool release, ZKValueRef& result) = nullptr;
    bool (*exportValue)(ZKValueRef value, bool release, void* contents) = nullptr;
    bool (*describe)(void* contents, ZKStringRef& result) = nullptr;
};

ZK_EXPORT ZKTypeInfoRef kZKBoolTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKIntTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKUIntTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKFloatTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKDoubleTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKPointerTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKSizeTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKSSizeTypeInfo;

ZK_EXPORT ZKTypeInfoRef kZKForeignImportErrorTypeInfo;
ZK_EXPORT ZKTypeInfoRef kZKForeignExportErrorTypeInfo;

ZK_EXPORT ZKTypeInfoRef ZKForeignBoolTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignIntTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignUIntTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignFloatTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignDoubleTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignPointerTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignSizeTypeInfo();
ZK_EXPORT ZKTypeInfoRef ZKForeignSSizeTypeInfo();

// Copies the contents.
ZK_EXPORT bool ZKForeignValueCreate(ZKTypeInfoRef type, void* contents, ZKForeignValueRef& result);
// Moves the contents.
ZK_EXPORT bool ZKForeignValueCreateAndRelease(ZKTypeInfoRef type, void* contents, ZKForeignValueRef& result);
// Fills the contents from a value of the bridge type.
ZK_EXPORT bool ZKForeignValueExport(ZKTypeInfoRef type, ZKValueRef value, ZKForeignValueRef& result);
ZK_EXPORT void* ZKForeignValueGetContentsPtr(ZKForeignValueRef value);
