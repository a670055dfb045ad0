// The text of a menu: one item a line, with marks for disabled, checked and radio items, tabs for the depth in
// cascades, "&" before the mnemonic, and after "/" the accelerator and a tag that is reported instead of the label.
#pragma once

#include "foundation/ref.h"

#include <cstdint>
#include <optional>

enum class ZKMenuMode : uint8_t;

// The modifier bits of an accelerator.
enum class ZKMenuModifier : uint8_t { Shift = 1u << 0, Command = 1u << 1, Alt = 1u << 2, Control = 1u << 3 };

enum class ZKMenuItemFlag : uint8_t { Disabled = 1u << 0, Radio = 1u << 1, Checked = 1u << 2, HasTag = 1u << 3 };

struct ZKMenuItem {
    uint32_t depth = 0; // The number of leading tabs.
    ZKRef<ZKStringRef> label;
    uint8_t flags = 0; // ZKMenuItemFlag bits.
    uint32_t acceleratorKey = 0;
    ZKRef<ZKStringRef> acceleratorName; // As written, when the key was given by name.
    uint8_t modifiers = 0;              // ZKMenuModifier bits.
    uint32_t mnemonic = 0;              // 1-based position in the label; 0 for none.
    ZKRef<ZKStringRef> tag;
    ZKMenuMode menuMode{};

    bool has(ZKMenuItemFlag flag) const { return (flags & static_cast<uint8_t>(flag)) != 0; }
    void set(ZKMenuItemFlag flag) { flags |= static_cast<uint8_t>(flag); }
};

class ZKMenuBuilder {
public:
    virtual ~ZKMenuBuilder() = default;
    virtual void start() {}
    virtual void addItem(ZKMenuItem& item) = 0;
    // `hasTags`: some item had a tag, which every labelled item has.
    virtual void finish(bool /*hasTags*/) {}
};

class ZKMenuParser {
public:
    static void parse(ZKStringRef text, ZKMenuBuilder& builder, ZKMenuMode mode);
    static void parseLine(ZKStringRef line, ZKMenuItem& item);
    // Caseless; 0 for a name that no key has.
    static uint32_t keyNameToCode(ZKStringRef name);
    // The first name of the key in table order; null when it has none.
    static const char* keyCodeToName(uint32_t code);
};
