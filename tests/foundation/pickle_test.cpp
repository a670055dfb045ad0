// Streams, and the pickles that travel on them.
#include "foundation/type_info.h"
#include "sample_pickle.h"
#include "test_values.h"

using namespace sample_pickle;
using namespace test_values;
using namespace std::string_literals;
using namespace std::string_view_literals;

namespace {

// Checks the byte streams on their own, then the pickled records that travel on them. Expected
// bytes are written out in full, so a change to the wire form fails the tests even if reading and
// writing still agree with each other. The record tests go through unpickle and pickle, which wrap
// a memory stream around one call, and kSampleBytes serves both as the input to read and as the
// output to match. A record that was read is given back with ZKPickleRelease, while a failed read
// has to leave the record zero, with nothing to give back.
ZKRef<ZKStreamRef> streamOver(std::string_view bytes)
{
    return make<ZKStreamRef>(ZKMemoryInputStreamCreate, bytes.data(), bytes.size());
}

// A Sample, field by field.
const std::string kSampleBytes = "\7"
                                 "\xAC\2"
                                 "\xFF\xFF\xFF\xFF\x0F"
                                 "\x0F\1\1k\x10\2\1\x0D\1v"
                                 "\2\xD0\x96"
                                 "\x1E\1\2\x13\x17\x12\1T"
                                 "\3xyz"
                                 "\x14\0\1\2\3\4\5\6\7\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12\x80\1"
                                 "\2\x0E\2ab\x11\1A\x19"
                                 "\2\1m\1n"
                                 "\2\x1D\x14"
                                 "\1\1e\x06\x09"
                                 "\2\0\1f\0\2\x0C\1g"s;

TEST(Stream, NumbersAreBigEndian)
{
    const auto output = make<ZKStreamRef>(ZKMemoryOutputStreamCreate);
    ASSERT_TRUE(ZKStreamWriteInt32(output, -2) && ZKStreamWriteUInt16(output, 0x1234) &&
                ZKStreamWriteDouble(output, 2.5));
    void* buffer = nullptr;
    size_t size = 0;
    ASSERT_TRUE(ZKMemoryOutputStreamFinish(output, buffer, size));
    const ZKBlockPtr<char> bytes(static_cast<char*>(buffer));
    // The sv suffix keeps the zero bytes at the end of 2.5, where a plain literal would stop at
    // the first of them. The 14 bytes are four for -2, two for 0x1234 and eight for the double.
    EXPECT_EQ(std::string_view(bytes.get(), size), "\xFF\xFF\xFF\xFE\x12\x34\x40\x04\0\0\0\0\0\0"sv);

    const auto input = streamOver({bytes.get(), size});
    int32_t integer = 0;
    double real = 0;
    // Skipping two bytes steps over the 16-bit number. The sum -2 + 2.5 is exact in binary, so one
    // comparison covers both values.
    EXPECT_TRUE(ZKStreamReadInt32(input, integer) && ZKStreamSkip(input, 2) && ZKStreamReadDouble(input, real));
    EXPECT_EQ(integer + real, 0.5);
}

TEST(Stream, AShortReadLeavesThePosition)
{
    const auto stream = streamOver("abcd");
    uint32_t word = 0;
    size_t position = 0;
    // The mark is set at position 1, which leaves three bytes, one too few for the 32-bit read
    // below.
    ASSERT_TRUE(ZKStreamSkip(stream, 1) && ZKStreamMark(stream, 0));
    EXPECT_FALSE(ZKStreamReadUInt32(stream, word));
    EXPECT_TRUE(ZKStreamTell(stream, position) && position == 1);
    EXPECT_FALSE(ZKStreamSeek(stream, 5));
    // Position 4 is the end of the four bytes and may be sought, while 5 may not. Reset then goes
    // back to the mark at 1.
    EXPECT_TRUE(ZKStreamSeek(stream, 4) && ZKStreamReset(stream) && ZKStreamTell(stream, position) && position == 1);
    EXPECT_FALSE(ZKStreamWriteUInt8(stream, 0) || ZKErrorIsPending());
}

TEST(Stream, ReadsTaggedValuesAndDistrustsTheirLengths)
{
    // A tag byte comes first, then for tags 4 to 6 a big-endian count. Tag 6 has four bytes to
    // each counted item, as two items take eight. The count 0x40000001 in the last case would need
    // 0x100000004 bytes, which cut to 32 bits is 4, just the number that follows, so a product
    // that wraps would let it pass.
    const std::pair<std::string_view, const char*> cases[] = {{"\3\0\0\0\x2A"sv, "42"},
                                                              {"\4\0\0\0\1\x8E"sv, "\"\u00E9\""},
                                                              {"\5\0\0\0\1n"sv, "n"},
                                                              {"\6\0\0\0\2\2\0\0\0\1\0\0\0"sv, "{1,32}"},
                                                              {"\7"sv, "(none)"},
                                                              {"\4\xFF\xFF\xFF\xFFx"sv, "(none)"},
                                                              {"\6\x40\0\0\1xxxx"sv, "(none)"}};
    for (const auto& [bytes, expected] : cases) {
        Value value;
        // The result is not checked here, because a failed read leaves the value empty and
        // describe turns that into "(none)".
        ZKStreamReadValue(streamOver(bytes), value.out());
        EXPECT_EQ(describe(value), expected);
    }
    EXPECT_EQ(describe(make<ZKArrayRef>(ZKStreamReadArray, streamOver("\0\0\0\1\0\0\0\1k\1"sv))), "{k: true}");
    EXPECT_FALSE(ZKErrorIsPending());
}

TEST(Pickle, ValuesHaveTheirWireForms)
{
    // Integers carry their sign in the tag and their magnitude in groups of seven bits, lowest
    // first: \xAC\2 is 44 + 2 * 128 = 300, and tag 7 makes it -300. INT32_MIN needs the magnitude
    // 2^31, which no int32_t holds. The number 1 has a tag of its own as an integer and another as
    // a real.
    const std::tuple<Value, std::string_view, const char*> cases[] = {
        {makeInteger(-300), "\7\xAC\2"sv, "-300"},
        {makeInteger(INT32_MIN), "\7\x80\x80\x80\x80\x08"sv, "-2147483648"},
        {makeInteger(1), "\4"sv, "1"},
        {makeReal(1), "\x09"sv, "1"},
        {makeReal(2.5), "\x0B\x40\x04\0\0\0\0\0\0"sv, "2.500000"},
        {ZKRetain(kZKSetTypeInfo), "\x12\x0Evexel.lang.set"sv, "<type: vexel.lang.set>"}};
    for (const auto& [value, bytes, readBack] : cases) {
        const Entry written = {.value = value};
        EXPECT_EQ(pickle(kValueInfo, &written), bytes);
        Entry read = {};
        EXPECT_TRUE(unpickle(bytes, kValueInfo, &read));
        EXPECT_EQ(describe(read.value), readBack);
        // Only the record that was read is released. The written one borrows its handle from the
        // case.
        ZKPickleRelease(&kValueInfo, &read);
    }
}

TEST(Pickle, EveryKindOfFieldIsReadAndWrittenBack)
{
    Sample sample = {};
    ASSERT_TRUE(unpickle(kSampleBytes, kSampleInfo, &sample));
    EXPECT_EQ(sample.number, 300u);
    EXPECT_EQ(sample.choice, UINT32_MAX);
    EXPECT_EQ(describe(sample.value), "{k: [true, \"v\"]}");
    EXPECT_EQ(ZKHandlerTypeInfoGetParameterMode(sample.type, 0), ZKHandlerTypeFieldMode::InOut);
    // The count \x14 is 20: the numbers 0 to 18 in one byte each, then \x80\1 for 128, the first
    // that needs two.
    EXPECT_EQ(sample.numbers[sample.numberCount - 1], 128u);
    EXPECT_EQ(sample.types[0], nullptr);
    EXPECT_EQ(describe(sample.entries[0].value), "9");
    // The bytes \2\x0C\1g give kind 2, which kVariants maps to the description without a name, so
    // the value follows the kind at once.
    EXPECT_EQ(sample.variants[1]->kind, 2u);
    EXPECT_EQ(pickle(kSampleInfo, &sample), kSampleBytes);
    ZKPickleRelease(&kSampleInfo, &sample);
}

TEST(Pickle, EveryTruncationFailsAndLeavesTheRecordZero)
{
    for (size_t length = 0; length < kSampleBytes.size(); ++length) {
        // Raw bytes instead of a Sample let the comparison cover the padding too. They are aligned
        // because the fields are written through them.
        alignas(Sample) char record[sizeof(Sample)] = {};
        EXPECT_FALSE(unpickle(kSampleBytes.substr(0, length), kSampleInfo, record)) << length;
        EXPECT_EQ(std::string(record, sizeof(record)), std::string(sizeof(record), 0)) << length;
    }
}

TEST(Pickle, HostileBytesAreRefused)
{
    const std::string hugeCount = "\xFF\xFF\xFF\xFF\x0F";
    std::string nestedLists;
    for (int depth = 0; depth < 100000; ++depth)
        nestedLists += "\x10\1";
    // \x80\x80\x80\x80\x10 is 2^32, one more than 32 bits hold. The last two cases are built of
    // tags that the sample also uses, repeated 100000 deep, so it is their depth that has to be
    // refused.
    for (const std::string& bytes : {"\x0D" + hugeCount, "\x0E" + hugeCount, "\x0F" + hugeCount, "\x1E" + hugeCount,
                                     "\6" + hugeCount, "\6\x80\x80\x80\x80\x10"s, "\x20"s, "\x1D"s, "\x13\x1F"s,
                                     "\x1E\1\3\x14\x14"s, nestedLists + '\0', std::string(100000, '\x13') + '\x14'}) {
        Entry entry = {};
        EXPECT_FALSE(unpickle(bytes, kValueInfo, &entry));
    }
    for (size_t emptyArrays = 0; emptyArrays < 7; ++emptyArrays) {
        Sample sample = {};
        // Six bytes fill the fields before the arrays. Each round then leaves one more array
        // empty, so the huge count meets each of the seven array kinds in turn: with two empty
        // arrays it lands on the values.
        EXPECT_FALSE(unpickle("\0\0\0\0\0\x14"s + std::string(emptyArrays, 0) + hugeCount, kSampleInfo, &sample));
    }
    EXPECT_FALSE(ZKErrorIsPending());
}

TEST(Pickle, WhatCouldNotBeReadBackIsNotWritten)
{
    Value deep = ZKRetain(kZKNull);
    // The writer has to stop at a depth too, or it would produce pickles that the reader refuses.
    for (int depth = 0; depth < 1000; ++depth)
        deep = makeList({deep});
    for (const Value& value :
         std::vector<Value>{deep, streamOver(""), ZKRetain(ZKTypeInfoGetBoundOrSelf(kZKGenericErrorTypeInfo))}) {
        const Entry entry = {.value = value};
        EXPECT_FALSE(pickle(kValueInfo, &entry));
    }
}

} // namespace
