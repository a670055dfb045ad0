// Short ways for tests to make values and to look at them.
#pragma once

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/error.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/ref.h"
#include "foundation/string.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test_values {

using Value = ZKRef<ZKValueRef>;

// Runs a creator, whose last parameter is its result, and expects it to succeed.
template <typename Handle, typename Creator, typename... Arguments>
ZKRef<Handle> make(Creator create, const Arguments&... arguments)
{
    ZKRef<Handle> result;
    // The expectation does not stop the test: after a failure the caller goes on with whatever the
    // creator left in the result, which starts out empty.
    EXPECT_TRUE(create(arguments..., result.out()));
    return result;
}

inline ZKRef<ZKStringRef> makeString(std::string_view utf8)
{
    return make<ZKStringRef>(ZKStringCreateWithUTF8, utf8);
}

inline ZKRef<ZKNameRef> makeName(std::string_view utf8)
{
    // The temporary string lives until the end of the full expression, so it is still held while
    // the name is made from it.
    return make<ZKNameRef>(ZKNameCreate, makeString(utf8));
}

inline ZKRef<ZKNumberRef> makeInteger(int32_t value)
{
    return make<ZKNumberRef>(ZKNumberCreateWithInteger, value);
}

inline ZKRef<ZKNumberRef> makeReal(double value)
{
    return make<ZKNumberRef>(ZKNumberCreateWithReal, value);
}

inline ZKRef<ZKDataRef> makeData(std::string_view bytes)
{
    return make<ZKDataRef>(ZKDataCreateWithBytes, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline ZKRef<ZKArrayRef> makeArray()
{
    return make<ZKArrayRef>(ZKArrayCreateMutable);
}

inline ZKRef<ZKProperListRef> makeList(const std::vector<Value>& values)
{
    // The creator wants a plain array of handles. These are borrowed, and `values` keeps them
    // alive during the call.
    const std::vector<ZKValueRef> handles(values.begin(), values.end());
    return make<ZKProperListRef>(ZKProperListCreate, handles.data(), static_cast<uint32_t>(handles.size()));
}

inline std::string describe(ZKValueRef value)
{
    ZKRef<ZKStringRef> description;
    // A null value is caught before the call, so it gives "(none)", as does a description that
    // fails. Tests can therefore compare a missing value like any other.
    return value && ZKValueCopyDescription(value, description.out()) ? ZKStringToStdUTF8(description) : "(none)";
}

// Catches the pending error and answers its message.
inline std::string takeError()
{
    ZKRef<ZKErrorRef> error;
    ZKErrorCatch(error.out());
    // The error is gone after this, so a test that needs its type has to peek first.
    return describe(error);
}

} // namespace test_values
