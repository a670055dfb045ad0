// The foreign module's NUL-terminated string types.
#include "foundation/foreign.h"
#include "script/stdlib/modules.h"
#include "tests/script/script_support.h"

#include <cstring>

using namespace script_support;

namespace {

// The length goes along with the units, so a NUL in the middle stays part of the string.
ZKRef<ZKStringRef> withUnits(std::u16string_view units)
{
    ZKRef<ZKStringRef> string;
    EXPECT_TRUE(ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()),
                                        static_cast<uint32_t>(units.size()), string.out()));
    return string;
}

TEST(ForeignStrings, ExportRefusesTheNulCharacter)
{
    for (ZKTypeInfoRef type : {ZKNativeCStringTypeInfo(), ZKWStringTypeInfo(), ZKUTF8StringTypeInfo()}) {
        ZKRef<ZKForeignValueRef> value;
        // The view is given its length of 3 because, built from the literal alone, it would stop
        // at the NUL and hold just "a".
        EXPECT_FALSE(ZKForeignValueExport(type, withUnits(std::u16string_view(u"a\0b", 3)), value.out()));
        EXPECT_EQ(takeError(), "cannot export char U+0000 in nul-terminated string buffer");
        // A tab exports without complaint, so the refusal concerns U+0000 and not control
        // characters in general.
        ZKRef<ZKForeignValueRef> control;
        EXPECT_TRUE(ZKForeignValueExport(type, withUnits(u"a\tb"), control.out())) << takeError();
    }
}

TEST(ForeignStrings, EmptyAndUndefinedBuffers)
{
    ZKRef<ZKForeignValueRef> empty;
    ASSERT_TRUE(ZKForeignValueExport(ZKUTF8StringTypeInfo(), kZKEmptyString, empty.out()));
    // The contents of the foreign value are a slot holding the buffer's pointer, hence the extra
    // dereference.
    const char* buffer = *static_cast<char**>(ZKForeignValueGetContentsPtr(empty));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::strlen(buffer), 0u);

    // The descriptor is called directly so that it can be given a slot holding a null pointer.
    // Importing that gives an empty string and no error, although equality still tells null from
    // an empty buffer.
    const ZKForeignTypeDescriptor& descriptor = *ZKForeignTypeInfoGetDescriptor(ZKUTF8StringTypeInfo());
    void* undefined = nullptr;
    ZKRef<ZKValueRef> imported;
    ASSERT_TRUE(descriptor.importValue(&undefined, false, imported.out()));
    EXPECT_TRUE(ZKValueIs<ZKStringRef>(imported) && ZKStringIsEmpty(ZKValueCast<ZKStringRef>(imported.get())));

    // Two undefined buffers are equal; an undefined and an empty one are not.
    void* other = nullptr;
    bool equal = false;
    ASSERT_TRUE(descriptor.equal(&undefined, &other, equal));
    EXPECT_TRUE(equal);
    ASSERT_TRUE(descriptor.equal(&undefined, ZKForeignValueGetContentsPtr(empty), equal));
    EXPECT_FALSE(equal);
}

} // namespace
