// Bitmap effects in stack files, and as the properties dropShadow, innerShadow, outerGlow, innerGlow and colorOverlay.
#include "foundation/array.h"
#include "foundation/name.h"
#include "image/bitmap.h"
#include "lang/enum_type.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/object_stream.h"
#include "render/bitmap_effects.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <algorithm>

namespace {

using Type = ZKBitmapEffectType;

constexpr uint16_t kHeaderSize = 4;
constexpr uint16_t kShadowSize = 10;
constexpr uint16_t kGlowSize = 8;
constexpr uint16_t kOverlaySize = 5;
constexpr uint8_t kMaxByte = 255;
constexpr uint16_t kMaxDistance = 32767;
constexpr uint16_t kFullCircle = 360;

// The order in which stack files hold the effects, which is not that of their bits.
constexpr Type kStoredOrder[] = {Type::DropShadow, Type::OuterGlow, Type::InnerShadow, Type::InnerGlow,
                                 Type::ColorOverlay};

bool isShadow(Type type)
{
    return type == Type::DropShadow || type == Type::InnerShadow;
}

bool isGlow(Type type)
{
    return type == Type::OuterGlow || type == Type::InnerGlow;
}

uint16_t storedSize(Type type)
{
    return isShadow(type) ? kShadowSize : isGlow(type) ? kGlowSize : kOverlaySize;
}

uint16_t presenceMask(const ZKBitmapEffects& effects)
{
    uint16_t mask = 0;
    for (size_t index = 0; index < kZKBitmapEffectTypeCount; index++)
        mask |= effects.effects[index] ? uint16_t(1u << index) : 0;
    return mask;
}

// Blend << 28 | filter << 25 | size << 17 | spread << 9, and the rest for the kind of effect.
uint32_t commonWord(const ZKBitmapEffect& effect)
{
    return uint32_t(effect.blendMode) << 28 | uint32_t(effect.filter) << 25 | uint32_t(effect.size) << 17 |
           uint32_t(effect.spread) << 9;
}

void readCommonWord(ZKBitmapEffect& effect, uint32_t word)
{
    constexpr uint32_t kFourBits = 0xF;
    constexpr uint32_t kThreeBits = 0x7;
    effect.blendMode = ZKBitmapEffectBlendMode((word >> 28) & kFourBits);
    effect.filter =
        ZKBitmapEffectFilter(std::min<uint32_t>((word >> 25) & kThreeBits, uint32_t(ZKBitmapEffectFilter::Box3Pass)));
    effect.size = uint8_t(word >> 17);
    effect.spread = uint8_t(word >> 9);
}

ZKIOStatus writeEffect(Type type, const ZKBitmapEffect& effect, ZKObjectWriter& writer)
{
    ZK_IO_TRY(writer.writeUInt32(effect.color));
    if (isShadow(type)) {
        ZK_IO_TRY(writer.writeUInt32(commonWord(effect) | (effect.angle % kFullCircle)));
        return writer.writeUInt16(uint16_t(effect.distance << 1 | (effect.knockout ? 1 : 0)));
    }
    if (isGlow(type))
        return writer.writeUInt32(commonWord(effect) | uint32_t(effect.range) << 1 | uint32_t(effect.source));
    return writer.writeUInt8(uint8_t(uint32_t(effect.blendMode) << 4));
}

ZKIOStatus readEffect(Type type, ZKBitmapEffect& effect, ZKObjectReader& reader)
{
    ZK_IO_TRY(reader.readUInt32(effect.color));
    if (isShadow(type)) {
        uint32_t word = 0;
        uint16_t distance = 0;
        ZK_IO_TRY(reader.readUInt32(word));
        ZK_IO_TRY(reader.readUInt16(distance));
        readCommonWord(effect, word);
        effect.angle = uint16_t((word & 0x1FF) % kFullCircle);
        effect.distance = distance >> 1;
        effect.knockout = distance & 1;
        return ZKIOStatus::Normal;
    }
    if (isGlow(type)) {
        uint32_t word = 0;
        ZK_IO_TRY(reader.readUInt32(word));
        readCommonWord(effect, word);
        effect.range = uint8_t(word >> 1);
        effect.source = ZKBitmapEffectSource(word & 1);
        return ZKIOStatus::Normal;
    }
    uint8_t blend = 0;
    ZK_IO_TRY(reader.readUInt8(blend));
    effect.blendMode = ZKBitmapEffectBlendMode(blend >> 4);
    return ZKIOStatus::Normal;
}

// The keys of the properties, in the order in which an array sets them.
enum class Key : uint8_t { Color, Opacity, BlendMode, Filter, Size, Spread, Range, Knockout, Distance, Angle, Source };

constexpr const char* kKeyNames[] = {"color", "opacity",  "blendmode", "filter", "size",  "spread",
                                     "range", "knockout", "distance",  "angle",  "source"};

constexpr ZKEnumTypeElement kBlendModeElements[] = {{"normal", ZKBitmapEffectBlendMode::Normal},
                                                    {"multiply", ZKBitmapEffectBlendMode::Multiply},
                                                    {"colordodge", ZKBitmapEffectBlendMode::ColorDodge}};
constexpr ZKEnumTypeInfo kBlendModes = {"Interface.BitmapEffectBlendMode", kBlendModeElements};
constexpr ZKEnumTypeElement kFilterElements[] = {{"gaussian", ZKBitmapEffectFilter::Gaussian},
                                                 {"box1pass", ZKBitmapEffectFilter::Box1Pass},
                                                 {"box2pass", ZKBitmapEffectFilter::Box2Pass},
                                                 {"box3pass", ZKBitmapEffectFilter::Box3Pass}};
constexpr ZKEnumTypeInfo kFilters = {"Interface.BitmapEffectFilter", kFilterElements};
constexpr ZKEnumTypeElement kSourceElements[] = {{"edge", ZKBitmapEffectSource::Edge},
                                                 {"center", ZKBitmapEffectSource::Center}};
constexpr ZKEnumTypeInfo kSources = {"Interface.BitmapEffectSource", kSourceElements};

Type typeOf(ZKPropertyCode code)
{
    return Type(uint16_t(code) - uint16_t(ZKPropertyCode::DropShadow));
}

bool accepts(Type type, Key key)
{
    switch (key) {
    case Key::Color:
    case Key::Opacity:
    case Key::BlendMode:
        return true;
    case Key::Filter:
    case Key::Size:
    case Key::Spread:
        return type != Type::ColorOverlay;
    case Key::Range:
        return isGlow(type);
    case Key::Knockout:
        return type == Type::DropShadow;
    case Key::Distance:
    case Key::Angle:
        return isShadow(type);
    case Key::Source:
        return type == Type::InnerGlow;
    }
    return false;
}

// A null or empty key stands for the whole array.
bool hasKey(ZKNameRef key)
{
    return key && !ZKNameIsEmpty(key);
}

ZKRef<ZKNameRef> keyName(size_t index)
{
    return ZKNameFromString(ZKStringFromNative(kKeyNames[index]));
}

std::optional<Key> keyNamed(ZKNameRef name)
{
    for (size_t index = 0; index < std::size(kKeyNames); index++) {
        if (ZKNameIsEqualToCaseless(name, keyName(index)))
            return Key(index);
    }
    return std::nullopt;
}

// Raises the key errors, each with the key.
std::optional<Key> checkedKey(ZKExecutionContext& context, Type type, ZKNameRef name)
{
    std::optional<Key> key = keyNamed(name);
    if (!key)
        context.raiseError(ZKExecError::BitmapEffectNoSuchKey, name);
    else if (!accepts(type, *key))
        context.raiseError(ZKExecError::BitmapEffectKeyNotAccepted, name);
    return key && accepts(type, *key) ? key : std::nullopt;
}

void getKey(ZKExecutionContext& context, const ZKBitmapEffect& effect, Key key, ZKExecValue& value)
{
    switch (key) {
    case Key::Color:
        return value.set(ZKColorFromPixel(effect.color));
    case Key::Opacity:
        return value.set(uint32_t(ZKPixelAlpha(effect.color)));
    case Key::BlendMode:
        return context.formatEnumValue(kBlendModes, uint32_t(effect.blendMode), value);
    case Key::Filter:
        return context.formatEnumValue(kFilters, uint32_t(effect.filter), value);
    case Key::Size:
        return value.set(uint32_t(effect.size));
    case Key::Spread:
        return value.set(uint32_t(effect.spread));
    case Key::Range:
        return value.set(uint32_t(effect.range));
    case Key::Knockout:
        return value.set(effect.knockout);
    case Key::Distance:
        return value.set(uint32_t(effect.distance));
    case Key::Angle:
        return value.set(uint32_t(effect.angle));
    case Key::Source:
        return context.formatEnumValue(kSources, uint32_t(effect.source), value);
    }
}

template <typename Field>
bool store(Field& field, Field value)
{
    return std::exchange(field, value) != value;
}

bool setNumber(ZKExecutionContext& context, const ZKExecValue& value, uint32_t limit, uint32_t& number)
{
    if (!context.convert(value, number))
        return false;
    number = std::min(number, limit);
    return true;
}

// Answers whether the field changed; a value that does not convert fails the context and leaves the field.
bool setKey(ZKExecutionContext& context, ZKBitmapEffect& effect, Key key, const ZKExecValue& value)
{
    uint32_t number = 0;
    switch (key) {
    case Key::Color: {
        ZKColor color;
        if (!context.convert(value, color))
            return false;
        return store(effect.color, (effect.color & kZKPixelAlphaMask) | ZKColorToPixel(color));
    }
    case Key::Opacity:
        return setNumber(context, value, kMaxByte, number) &&
               store(effect.color, (effect.color & kZKPixelColorMask) | number << kZKPixelAlphaShift);
    case Key::Size:
        return setNumber(context, value, kMaxByte, number) && store(effect.size, uint8_t(number));
    case Key::Spread:
        return setNumber(context, value, kMaxByte, number) && store(effect.spread, uint8_t(number));
    case Key::Range:
        return setNumber(context, value, kMaxByte, number) && store(effect.range, uint8_t(number));
    case Key::Distance:
        return setNumber(context, value, kMaxDistance, number) && store(effect.distance, uint16_t(number));
    case Key::Angle:
        return context.convert(value, number) && store(effect.angle, uint16_t(number % kFullCircle));
    case Key::Knockout: {
        bool on = false;
        return context.convert(value, on) && store(effect.knockout, on);
    }
    case Key::BlendMode:
        return context.parseEnumValue(kBlendModes, value, number) &&
               store(effect.blendMode, ZKBitmapEffectBlendMode(number));
    case Key::Filter:
        return context.parseEnumValue(kFilters, value, number) && store(effect.filter, ZKBitmapEffectFilter(number));
    case Key::Source:
        return context.parseEnumValue(kSources, value, number) && store(effect.source, ZKBitmapEffectSource(number));
    }
    return false;
}

ZKBitmapEffect defaultsFor(Type type)
{
    ZKBitmapEffect effect;
    if (type == Type::DropShadow || type == Type::InnerShadow)
        return effect;
    effect.angle = 0;
    effect.distance = 0;
    effect.knockout = false;
    return effect;
}

void getWhole(ZKExecutionContext& context, Type type, const ZKBitmapEffect& effect, ZKExecValue& value)
{
    ZKRef<ZKArrayRef> array;
    if (!context.check(ZKArrayCreateMutable(array.out())))
        return;
    for (size_t index = 0; index < std::size(kKeyNames); index++) {
        if (!accepts(type, Key(index)))
            continue;
        ZKExecValue element;
        getKey(context, effect, Key(index), element);
        if (!context.check(ZKArrayStoreValue(array, ZKKeyCase::Insensitive, keyName(index), element.box())))
            return;
    }
    value.set(array);
}

// Each key of the array that the effect takes is set, in the order of the key table.
bool setWhole(ZKExecutionContext& context, Type type, ZKBitmapEffect& effect, const ZKExecValue& value)
{
    ZKRef<ZKArrayRef> array;
    if (!context.convert(value, array))
        return false;
    bool changed = false;
    for (size_t index = 0; index < std::size(kKeyNames); index++) {
        ZKValueRef element = nullptr;
        if (!accepts(type, Key(index)) || !ZKArrayFetchValue(array, ZKKeyCase::Insensitive, keyName(index), element))
            continue;
        changed |= setKey(context, effect, Key(index), ZKExecValue(element));
        if (context.hasFailed())
            return changed;
    }
    return changed;
}

} // namespace

uint32_t ZKBitmapEffectsGetStreamSize(const ZKBitmapEffects& effects)
{
    uint32_t size = kHeaderSize;
    for (Type type : kStoredOrder)
        size += effects[type] ? storedSize(type) : 0;
    return size;
}

ZKIOStatus ZKBitmapEffectsWrite(const ZKBitmapEffects& effects, ZKObjectWriter& writer)
{
    ZK_IO_TRY(writer.writeUInt16(uint16_t(ZKBitmapEffectsGetStreamSize(effects))));
    ZK_IO_TRY(writer.writeUInt16(presenceMask(effects)));
    for (Type type : kStoredOrder) {
        if (const std::optional<ZKBitmapEffect>& effect = effects[type])
            ZK_IO_TRY(writeEffect(type, *effect, writer));
    }
    return ZKIOStatus::Normal;
}

// A block longer than its effects need is read all the same; what is left of it is passed over.
ZKIOStatus ZKBitmapEffectsRead(ZKBitmapEffectsPtr& effects, ZKObjectReader& reader)
{
    uint16_t length = 0;
    uint16_t mask = 0;
    ZK_IO_TRY(reader.readUInt16(length));
    ZK_IO_TRY(reader.readUInt16(mask));
    if (length < kHeaderSize)
        return ZKIOStatus::Error;
    auto read = std::make_unique<ZKBitmapEffects>();
    uint32_t remaining = length - kHeaderSize;
    for (Type type : kStoredOrder) {
        if (!(mask & (1u << size_t(type))))
            continue;
        if (remaining < storedSize(type))
            return ZKIOStatus::Error;
        ZKBitmapEffect effect = defaultsFor(type);
        ZK_IO_TRY(readEffect(type, effect, reader));
        (*read)[type] = effect;
        remaining -= storedSize(type);
    }
    if (remaining > 0)
        ZK_IO_TRY(reader.readBytes(nullptr, remaining));
    effects = std::move(read);
    return ZKIOStatus::Normal;
}

void ZKBitmapEffectsGetProperty(ZKExecutionContext& context, const ZKBitmapEffects* effects, ZKNameRef key,
                                ZKPropertyCode code, ZKExecValue& value)
{
    Type type = typeOf(code);
    std::optional<Key> named;
    if (hasKey(key) && !(named = checkedKey(context, type, key)))
        return;
    const std::optional<ZKBitmapEffect>* effect = effects ? &(*effects)[type] : nullptr;
    if (!effect || !*effect)
        return value.set(kZKEmptyString);
    if (named)
        return getKey(context, **effect, *named, value);
    getWhole(context, type, **effect, value);
}

bool ZKBitmapEffectsSetProperty(ZKExecutionContext& context, ZKBitmapEffectsPtr& effects, ZKNameRef key,
                                ZKPropertyCode code, ZKExecValue& value)
{
    Type type = typeOf(code);
    bool present = effects && (*effects)[type];
    if (!hasKey(key) &&
        (value.isEmpty() || !context.coerceToNumberOrArray(value) || !value.is(ZKExecValueType::Array))) {
        if (!present)
            return false;
        (*effects)[type].reset();
        if (std::ranges::none_of(effects->effects, [](const auto& effect) { return effect.has_value(); }))
            effects.reset();
        return true;
    }
    // An absent effect reads empty for each of its keys, and takes that empty back without appearing. A key that
    // the effect does not have still fails.
    if (!present && hasKey(key) && value.isEmpty()) {
        [[maybe_unused]] const std::optional<Key> named = checkedKey(context, type, key);
        return false;
    }
    ZKBitmapEffect effect = present ? *(*effects)[type] : defaultsFor(type);
    bool changed = !present;
    if (hasKey(key)) {
        std::optional<Key> named = checkedKey(context, type, key);
        if (!named)
            return false;
        changed |= setKey(context, effect, *named, value);
    } else {
        changed |= setWhole(context, type, effect, value);
    }
    if (!changed)
        return false;
    if (!effects)
        effects = std::make_unique<ZKBitmapEffects>();
    (*effects)[type] = effect;
    return true;
}
