// Gradient fills: the default one of a graphic, the fillGradient and strokeGradient properties, the ramp's text, and
// the record's stored form.
#include "render/gradient_fill.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/enum_type.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "object/object_stream.h"
#include "support/byte_order_view.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"
#include "system/io_handle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Converts one gradient record to and from three forms: property values by key, the ramp's lines
// of text, and big-endian bytes. Getting or setting the whole gradient goes through the same
// per-key functions as a single key, and the setters answer whether anything changed. Pack builds
// the bytes that Write sends; Unpack takes them from memory and Read from a stream. The two sides
// must keep the same field order: flags, repeat, stop count, three points, then the stops.
constexpr uint32_t kHeaderSize = 15;
// Two bytes of offset and four of color. The header's 15 are three single bytes and three points
// of four bytes.
constexpr uint32_t kStopSize = 6;
// The repeat count is stored in one byte.
constexpr uint8_t kMaxRepeat = 255;
// Offsets are 16-bit fractions: 0 is the start of the ramp and 65535 is 1.0.
constexpr double kOffsetScale = 65535;
// Half a unit in the fifth decimal place, as a float: with exactly 5e-6, an offset of 65535 would print as 1.00001.
constexpr double kOffsetRounding = double(float(0.000005));
constexpr uint32_t kOpaque = 0xFF;

// The order must match kKeyNames, since an index into the names is cast to a Key. It is also the
// order in which setWhole applies the keys.
enum class Key : uint8_t { Type, Ramp, From, To, Via, Quality, Mirror, Repeat, Wrap };
constexpr const char* kKeyNames[] = {"type", "ramp", "from", "to", "via", "quality", "mirror", "repeat", "wrap"};

// None has a second name, "0", at the end.
constexpr ZKEnumTypeElement kKindElements[] = {
    {"none", ZKGradientFillKind::None},       {"linear", ZKGradientFillKind::Linear},
    {"radial", ZKGradientFillKind::Radial},   {"conical", ZKGradientFillKind::Conical},
    {"diamond", ZKGradientFillKind::Diamond}, {"spiral", ZKGradientFillKind::Spiral},
    {"xy", ZKGradientFillKind::XY},           {"sqrtxy", ZKGradientFillKind::SqrtXY},
    {"0", ZKGradientFillKind::None}};
constexpr ZKEnumTypeInfo kKinds = {"Interface.GradientFillKind", kKindElements};
constexpr ZKEnumTypeElement kQualityElements[] = {{"normal", ZKGradientFillQuality::Normal},
                                                  {"good", ZKGradientFillQuality::Good}};
constexpr ZKEnumTypeInfo kQualities = {"Interface.GradientFillQuality", kQualityElements};

ZKRef<ZKNameRef> keyName(size_t index)
{
    return ZKNameFromString(ZKStringFromNative(kKeyNames[index]));
}

// A null key and an empty one both mean the gradient as a whole.
bool hasKey(ZKNameRef key)
{
    return key && !ZKNameIsEmpty(key);
}

std::optional<Key> keyNamed(ZKNameRef name)
{
    for (size_t index = 0; index < std::size(kKeyNames); index++) {
        if (ZKNameIsEqualToCaseless(name, keyName(index).get()))
            return Key(index);
    }
    return std::nullopt;
}

void getKey(ZKExecutionContext& context, const ZKGradientFill& gradient, Key key, ZKExecValue& value)
{
    switch (key) {
    case Key::Type:
        return context.formatEnumValue(kKinds, uint32_t(gradient.kind), value);
    case Key::Ramp: {
        ZKRef<ZKStringRef> text;
        // If the text cannot be made, the value is left as it came in.
        if (ZKGradientRampFormat(gradient.ramp, text.out()))
            value.set(text);
        return;
    }
    case Key::From:
        return value.set(gradient.from);
    case Key::To:
        return value.set(gradient.to);
    case Key::Via:
        return value.set(gradient.via);
    case Key::Quality:
        return context.formatEnumValue(kQualities, uint32_t(gradient.quality), value);
    case Key::Mirror:
        return value.set(gradient.mirror);
    case Key::Repeat:
        return value.set(uint32_t(gradient.repeat));
    case Key::Wrap:
        return value.set(gradient.wrap);
    }
}

template <typename Field>
bool store(Field& field, Field value)
{
    // The exchange hands back the old value, so the field is always written and the answer is true
    // only if it differed.
    return std::exchange(field, value) != value;
}

bool setPoint(ZKExecutionContext& context, ZKGradientFill& gradient, ZKPoint& point, const ZKExecValue& value)
{
    ZKPoint converted;
    if (!context.check(context.convert(value, converted))) {
        // A failed conversion leaves the point itself alone but still forgets the old points.
        gradient.forgetOldPoints();
        return false;
    }
    return store(point, converted);
}

// Answers whether the record changed. A value that is not of the key's kind fails the context, as a property of that
// kind would.
bool setKey(ZKExecutionContext& context, ZKGradientFill& gradient, Key key, const ZKExecValue& value)
{
    uint32_t number = 0;
    switch (key) {
    case Key::Type:
        // The number is stored only after the parse succeeds, so an unknown name leaves the field
        // as it was.
        return context.parseEnumValue(kKinds, value, number) && store(gradient.kind, ZKGradientFillKind(number));
    case Key::Quality:
        return context.parseEnumValue(kQualities, value, number) &&
               store(gradient.quality, ZKGradientFillQuality(number));
    case Key::Ramp: {
        ZKRef<ZKStringRef> text;
        // Parsing goes into a copy, so that a bad line leaves the record's ramp whole and store
        // can compare old with new. Empty text is valid and gives a ramp without stops.
        ZKGradientRamp ramp = gradient.ramp;
        if (!context.convert(value, text) || !ZKGradientRampParse(text, ramp)) {
            context.raiseError(ZKExecError::GraphicBadGradientRamp);
            return false;
        }
        return store(gradient.ramp, ramp);
    }
    case Key::From:
        return setPoint(context, gradient, gradient.from, value);
    case Key::To:
        return setPoint(context, gradient, gradient.to, value);
    case Key::Via:
        return setPoint(context, gradient, gradient.via, value);
    case Key::Mirror:
    // Both keys are plain switches; the conditional below yields the field itself, which store
    // then writes through.
    case Key::Wrap: {
        bool on = false;
        return context.check(context.convert(value, on)) &&
               store(key == Key::Mirror ? gradient.mirror : gradient.wrap, on);
    }
    case Key::Repeat: {
        int32_t repeat = 0;
        if (!context.check(context.convert(value, repeat)))
            return false;
        // The clamp comes before the cast to a byte: 300 becomes 255, where the cast alone would
        // give 44, and 0 or a negative number becomes 1.
        return store(gradient.repeat, uint8_t(std::clamp<int32_t>(repeat, 1, kMaxRepeat)));
    }
    }
    return false;
}

// A key with a bad value is skipped: it neither fails the statement nor leaves its error behind for the next failure
// to report.
bool setWhole(ZKExecutionContext& context, ZKGradientFill& gradient, ZKArrayRef array)
{
    const ZKScopedErrorLock quiet;
    bool changed = false;
    // The loop runs over the known keys, not the array's, so a key that is absent keeps its value
    // and an unknown one is ignored.
    for (size_t index = 0; index < std::size(kKeyNames); index++) {
        ZKValueRef element = nullptr;
        if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, keyName(index).get(), element))
            continue;
        // Each key gets a fresh copy of the context, so that one key's failure is not carried into
        // the next.
        ZKExecutionContext attempt = context;
        changed |= setKey(attempt, gradient, Key(index), ZKExecValue(element));
    }
    return changed;
}

// Everything but an array with elements counts as a removal: empty, a string, a number, an array
// without keys. When the answer is false, `array` holds the converted array for the caller to use.
bool isRemoval(ZKExecutionContext& context, ZKExecValue& value, ZKRef<ZKArrayRef>& array)
{
    if (value.isEmpty() || !value.is(ZKExecValueType::Array))
        return true;
    return !context.convert(value, array) || ZKArrayIsEmpty(array);
}

// Reads one number of a ramp line and the comma after it.
template <typename Number>
bool readNumber(const char*& cursor, Number (*parse)(const char*, char**), Number& number)
{
    char* end = nullptr;
    // The parser leaves `end` at the cursor when it finds no number. The comma afterwards is
    // optional, so numbers parted by spaces are read too.
    number = parse(cursor, &end);
    if (end == cursor)
        return false;
    cursor = end;
    if (*cursor == ',')
        cursor++;
    return true;
}

// Fixes base 10, so "010" is ten, and gives strtol the same signature as parseReal, as readNumber
// needs.
long parseInteger(const char* text, char** end)
{
    return std::strtol(text, end, 10);
}

double parseReal(const char* text, char** end)
{
    return std::strtod(text, end);
}

bool atLineEnd(const char* cursor)
{
    // A carriage return counts as well, so lines may end in either character or both.
    return *cursor == '\0' || *cursor == '\n' || *cursor == '\r';
}

bool readStop(const char*& cursor, ZKGradientStop& stop)
{
    double offset = 0;
    // Red, green, blue and alpha. Alpha starts out opaque, since a line may end after blue.
    long channels[4] = {0, 0, 0, long(kOpaque)};
    if (!readNumber(cursor, parseReal, offset))
        return false;
    for (int index = 0; index < 3; index++) {
        if (!readNumber(cursor, parseInteger, channels[index]))
            return false;
    }
    if (!atLineEnd(cursor) && !readNumber(cursor, parseInteger, channels[3]))
        return false;
    // Moves past the line break and anything else up to the next digit or sign. The cursor is then
    // at the next stop or at the end of the text, which is what the loop in ZKGradientRampParse
    // tests.
    while (*cursor && !std::isdigit(uint8_t(*cursor)) && *cursor != '+' && *cursor != '-')
        cursor++;
    // Clamped while still signed: -5 becomes 0 rather than a huge unsigned number.
    auto channel = [&](int index) { return uint32_t(std::clamp<long>(channels[index], 0, 255)); };
    // The cast cuts off the fraction, and the rounding makes up for what printing five decimals
    // lost. Offset 1 prints as 0.00002, and (0.00002 + 0.000005) * 65535 is about 1.64, which
    // gives 1 again. The clamp comes first, so the most is 65535.33, which still fits in 16 bits.
    stop.offset = uint16_t((std::clamp(offset, 0.0, 1.0) + kOffsetRounding) * kOffsetScale);
    // Alpha goes on top: "0,255,0,0" gives 0xFFFF0000.
    stop.color = channel(3) << 24 | channel(0) << 16 | channel(1) << 8 | channel(2);
    return true;
}

void writeBigEndian(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    // For two bytes the shifts are 8 and 0, so 0x1234 goes out as 0x12, 0x34.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

// The flag byte of the record: the kind in the high nibble, then two bits of quality, mirror and wrap.
constexpr uint32_t kStoredKindShift = 4;
constexpr uint32_t kStoredQualityShift = 2;
constexpr uint32_t kStoredQualityMask = 3;
constexpr uint8_t kStoredMirror = 1u << 1;
constexpr uint8_t kStoredWrap = 1u << 0;

// A kind of 2 with quality 1 and wrap on gives 0x20 | 0x04 | 0x01 = 0x25. The kind must fit in
// four bits and the quality in two, or they run out of their places.
uint8_t storedFlags(const ZKGradientFill& gradient)
{
    return uint8_t(uint32_t(gradient.kind) << kStoredKindShift | uint32_t(gradient.quality) << kStoredQualityShift |
                   (gradient.mirror ? kStoredMirror : 0) | (gradient.wrap ? kStoredWrap : 0));
}

void takeStoredFlags(ZKGradientFill& gradient, uint8_t flags)
{
    // No mask is needed here, since the shift leaves just the high nibble.
    gradient.kind = ZKGradientFillKind(flags >> kStoredKindShift);
    gradient.quality = ZKGradientFillQuality((flags >> kStoredQualityShift) & kStoredQualityMask);
    gradient.mirror = flags & kStoredMirror;
    gradient.wrap = flags & kStoredWrap;
}

} // namespace

ZKGradientFillPtr ZKGradientFillCreateDefault(const ZKRectangle& owner)
{
    auto gradient = std::make_unique<ZKGradientFill>();
    int32_t x = owner.x;
    int32_t y = owner.y;
    int32_t width = owner.width;
    int32_t height = owner.height;
    // The gradient starts at the middle and reaches 7/8 of the way across and down. For an 80 by
    // 40 owner at (10, 20), from is (50, 40), to is (80, 40) and via is (50, 55).
    gradient->from = {int16_t(x + width / 2), int16_t(y + height / 2)};
    gradient->to = {int16_t(x + 7 * width / 8), int16_t(y + height / 2)};
    gradient->via = {int16_t(x + width / 2), int16_t(y + 7 * height / 8)};
    gradient->ramp = {{0, kZKGColorWhite}, {65535, kZKGColorBlack}};
    return gradient;
}

ZKGradientFillPtr ZKGradientFillCopy(const ZKGradientFill* gradient)
{
    if (!gradient)
        return nullptr;
    auto copy = std::make_unique<ZKGradientFill>(*gradient);
    // The old points belong to the gradient copied from, and are not carried over.
    copy->forgetOldPoints();
    return copy;
}

void ZKGradientFillGetProperty(ZKExecutionContext& context, const ZKGradientFill* gradient, ZKNameRef key,
                               ZKExecValue& value)
{
    if (hasKey(key)) {
        std::optional<Key> named = keyNamed(key);
        // The key is checked before the gradient, so an unknown key is an error even when there is
        // no gradient to read.
        if (!named)
            return context.raiseError(ZKExecError::GraphicBadGradientKey, key);
        if (!gradient)
            return value.set(kZKEmptyString);
        return getKey(context, *gradient, *named, value);
    }
    ZKRef<ZKArrayRef> array;
    if (!context.check(ZKArrayCreateMutable(array.out())))
        return;
    // Without a gradient the loop does not run and the result is an empty array, which the setter
    // in turn takes as a removal.
    for (size_t index = 0; gradient && index < std::size(kKeyNames); index++) {
        ZKExecValue element;
        getKey(context, *gradient, Key(index), element);
        if (!context.check(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, keyName(index).get(), element.box())))
            return;
    }
    value.set(array);
}

bool ZKGradientFillSetProperty(ZKExecutionContext& context, ZKGradientFillPtr& gradient, const ZKRectangle& ownerRect,
                               ZKNameRef key, ZKExecValue& value)
{
    if (!hasKey(key)) {
        ZKRef<ZKArrayRef> array;
        if (isRemoval(context, value, array)) {
            // Removing a gradient that is not there is no change.
            bool had = gradient != nullptr;
            gradient.reset();
            return had;
        }
        bool made = !gradient;
        if (made)
            gradient = ZKGradientFillCreateDefault(ownerRect);
        // setWhole must stand on the left: with `made` first, the || would skip it for a new
        // gradient and the array's keys would be lost.
        return setWhole(context, *gradient, array) || made;
    }
    std::optional<Key> named = keyNamed(key);
    if (!named) {
        context.raiseError(ZKExecError::GraphicBadGradientKey, key);
        return false;
    }
    // Without a gradient each key reads empty, and takes that empty back without making one.
    if (!gradient && value.isEmpty())
        return false;
    bool made = !gradient;
    if (made)
        gradient = ZKGradientFillCreateDefault(ownerRect);
    // A failed key answers false here, which also leaves an existing gradient reported as
    // unchanged.
    bool changed = setKey(context, *gradient, *named, value);
    // Making the default gradient is a change of its own, even when the key sets what the default already has; only a
    // key that failed takes the new gradient away again.
    if (made && context.hasFailed()) {
        gradient.reset();
        return false;
    }
    return changed || made;
}

bool ZKGradientRampFormat(const ZKGradientRamp& ramp, ZKStringRef& text)
{
    std::string lines;
    // The longest line, such as "1.00000,255,255,255,254", takes 23 characters.
    char line[64];
    for (const ZKGradientStop& stop : ramp) {
        // Offset 32768 in opaque red gives 0.5000126 and prints as "0.50001,255,0,0"; readStop
        // turns that back into 32768.
        double offset = stop.offset * (1 / kOffsetScale) + kOffsetRounding;
        uint32_t alpha = stop.color >> 24;
        int red = int((stop.color >> 16) & 0xFF);
        int green = int((stop.color >> 8) & 0xFF);
        int blue = int(stop.color & 0xFF);
        if (alpha == kOpaque)
            std::snprintf(line, sizeof line, "%.5f,%d,%d,%d", offset, red, green, blue);
        else
            std::snprintf(line, sizeof line, "%.5f,%d,%d,%d,%d", offset, red, green, blue, int(alpha));
        // The break goes between stops, with none after the last.
        if (!lines.empty())
            lines += '\n';
        lines += line;
    }
    ZKRef<ZKStringRef> result = ZKStringFromUTF8(lines);
    // The caller takes over the reference.
    text = result.release();
    return text != nullptr;
}

bool ZKGradientRampParse(ZKStringRef text, ZKGradientRamp& ramp)
{
    std::string source = ZKStringToStdUTF8(text);
    const char* cursor = source.c_str();
    ZKGradientRamp parsed;
    // Reading ends at the largest number of stops; whatever follows is neither used nor checked.
    while (*cursor && parsed.size() < kZKGradientMaxStops) {
        ZKGradientStop stop;
        if (!readStop(cursor, stop))
            return false;
        parsed.push_back(stop);
    }
    // The sort is stable, so stops with equal offsets keep the order of their lines.
    std::ranges::stable_sort(parsed, {}, &ZKGradientStop::offset);
    // The caller's ramp is replaced only once every stop has been read, so a failure leaves it as
    // it was.
    ramp = std::move(parsed);
    return true;
}

uint32_t ZKGradientFillGetPackedSize(const ZKGradientFill& gradient)
{
    // Two stops take 15 + 2 * 6 = 27 bytes. The cap must be the same as in ZKGradientFillPack.
    return kHeaderSize + kStopSize * uint32_t(std::min(gradient.ramp.size(), kZKGradientMaxStops));
}

std::vector<uint8_t> ZKGradientFillPack(const ZKGradientFill& gradient)
{
    std::vector<uint8_t> bytes;
    size_t count = std::min(gradient.ramp.size(), kZKGradientMaxStops);
    bytes.reserve(ZKGradientFillGetPackedSize(gradient));
    bytes.push_back(storedFlags(gradient));
    bytes.push_back(gradient.repeat);
    // The count has a single byte, so kZKGradientMaxStops must not exceed 255.
    bytes.push_back(uint8_t(count));
    for (ZKPoint point : {gradient.from, gradient.to, gradient.via}) {
        // A negative coordinate is written as its two's complement, -2 as 0xFF, 0xFE, and is read
        // back as signed.
        writeBigEndian(bytes, uint16_t(point.x), 2);
        writeBigEndian(bytes, uint16_t(point.y), 2);
    }
    for (size_t index = 0; index < count; index++) {
        writeBigEndian(bytes, gradient.ramp[index].offset, 2);
        writeBigEndian(bytes, gradient.ramp[index].color, 4);
    }
    return bytes;
}

bool ZKGradientFillUnpack(ZKGradientFill& gradient, std::span<const uint8_t> bytes)
{
    // The first test must come first, since the second reads the count from byte 2. The length has
    // to match exactly; a refused record leaves the gradient untouched.
    if (bytes.size() < kHeaderSize || bytes.size() != kHeaderSize + kStopSize * size_t(bytes[2]))
        return false;
    takeStoredFlags(gradient, bytes[0]);
    gradient.repeat = bytes[1];
    size_t count = bytes[2];
    ZKBigEndianView view(bytes);
    // The points start after the three single bytes, and the loop leaves `at` at 15, where the
    // stops begin.
    size_t at = 3;
    for (ZKPoint* point : {&gradient.from, &gradient.to, &gradient.via}) {
        point->x = view.s16(at);
        point->y = view.s16(at + 2);
        at += 4;
    }
    gradient.ramp.resize(count);
    for (ZKGradientStop& stop : gradient.ramp) {
        stop.offset = view.u16(at);
        stop.color = view.u32(at + 2);
        at += kStopSize;
    }
    return true;
}

ZKIOStatus ZKGradientFillWrite(const ZKGradientFill& gradient, ZKObjectWriter& writer)
{
    // No length is written ahead of the bytes; a reader learns from the third byte how many stops
    // follow.
    std::vector<uint8_t> bytes = ZKGradientFillPack(gradient);
    return writer.writeBytes(bytes.data(), bytes.size());
}

// A damaged record leaves the gradient as far as it was read.
ZKIOStatus ZKGradientFillRead(ZKGradientFill& gradient, ZKObjectReader& reader)
{
    uint8_t header[3];
    ZK_IO_TRY(reader.readBytes(header, sizeof header));
    takeStoredFlags(gradient, header[0]);
    gradient.repeat = header[1];
    for (ZKPoint* point : {&gradient.from, &gradient.to, &gradient.via}) {
        ZK_IO_TRY(reader.readInt16(point->x));
        ZK_IO_TRY(reader.readInt16(point->y));
    }
    // The old ramp is dropped only after the points are in, so a stream that ends before then
    // leaves it in place.
    gradient.ramp.clear();
    // With the largest count, 255, the index reaches 255 and stops there without wrapping.
    for (uint8_t index = 0; index < header[2]; index++) {
        ZKGradientStop stop;
        ZK_IO_TRY(reader.readUInt16(stop.offset));
        ZK_IO_TRY(reader.readUInt32(stop.color));
        gradient.ramp.push_back(stop);
    }
    return ZKIOStatus::Normal;
}
