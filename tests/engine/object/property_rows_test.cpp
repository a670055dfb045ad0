// Every row of every property table, walked as the tables stand: a readable row reads, and a writable one takes back
// what it gave. The objects are made fresh on a stack without a window; the global rows are walked the same way.
#include "app/engine_main.h"
#include "controls/control_factory.h"
#include "exec/interface/object_descriptions.h"
#include "exec/objects/object_creation.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/chunk_targets.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "lang/global_properties.h"
#include "lang/property_code.h"
#include "lang/property_entry.h"
#include "lang/script_state.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Code = ZKPropertyCode;

std::string nameOf(Code code)
{
    static const std::map<Code, const char*> kNames = {
#define ZK_PROPERTY(number, name, words) {Code::name, #name},
#include "lang/properties.def"
#undef ZK_PROPERTY
    };
    const auto found = kNames.find(code);
    return found == kNames.end() ? std::to_string(static_cast<int>(code)) : found->second;
}

// What a failure may rightly name: the hints of what is not built yet, among those that a property can reach.
constexpr const char* kUnavailableHints[] = {"externals", "widgets",           "printing",          "sound",
                                             "players",   "HyperCard import",  "EPS objects",       "colour palettes",
                                             "browser",   "development tools", "standalone builder"};

// The rows that are let off part of the walk, and why. Each kind of leeway covers only its own step.
enum class Leeway : uint8_t {
    WriteOnly,   // Reading fails, whatever the state.
    NotSet,      // It reads, but setting it would change what the rest of the run sees.
    NoRoundTrip, // It reads and takes a value, but not always the one that it gave.
    Fixed,       // It takes back its own value, but refuses or ignores the other one that the walk tries.
};

// Where the object of a row stands. An exception for a place holds only there.
enum class Place : uint8_t { Anywhere, Template, InGroup, Substack };

struct Exception {
    ZKObjectType type; // Undefined for every class, and for the global rows.
    Code code;
    Leeway leeway;
    const char* reason;
    Place place = Place::Anywhere;
};

// What a row is read from: an object of a class, where it stands, or nothing for the global rows.
struct Subject {
    ZKObjectType type = ZKObjectType::Undefined;
    Place place = Place::Anywhere;
};

constexpr Exception kExceptions[] = {
    {ZKObjectType::Undefined, Code::Name, Leeway::NotSet,
     "it reads with the class word and quotes, button \"Ok\", or as the abbreviated id without a name, and takes "
     "the name alone: what it reads would rename the object"},
    {ZKObjectType::Stack, Code::MainStack, Leeway::NoRoundTrip,
     "the first of the main stacks may not change its main stack, even to itself"},
    {ZKObjectType::Stack, Code::CompositorCacheLimit, Leeway::NoRoundTrip,
     "without a tile cache it reads empty, which it refuses as not an integer"},
    {ZKObjectType::Stack, Code::CompositorTileSize, Leeway::NoRoundTrip,
     "without a tile cache it reads empty, which it refuses as not an integer"},
    {ZKObjectType::Image, Code::ImageData, Leeway::NoRoundTrip,
     "an image without content reads as transparent pixels, and takes new colours over opaque black"},
    {ZKObjectType::Field, Code::FormattedText, Leeway::NoRoundTrip,
     "it ends a paragraph with one line feed, but takes a single line feed as a space and an empty line as the end "
     "of a paragraph"},
    {ZKObjectType::Field, Code::UnicodeFormattedText, Leeway::NoRoundTrip, "as the formattedText"},
    {ZKObjectType::Undefined, Code::SecureMode, Leeway::NotSet,
     "any value turns secure mode on for the rest of the process, and the run needs the disk"},
    {ZKObjectType::Undefined, Code::PixelScale, Leeway::NoRoundTrip, "this platform does not let it be set"},
    {ZKObjectType::Undefined, Code::SecurityPermissions, Leeway::Fixed,
     "a permission that is given up stays given up for the rest of the process"},
    {ZKObjectType::Stack, Code::SaveCompressed, Leeway::Fixed, "stacks are always saved compressed"},
    {ZKObjectType::Stack, Code::Draggable, Leeway::Fixed,
     "any value only gives the stack decorations of its own, whose title bar makes it draggable"},
    {ZKObjectType::Undefined, Code::ShowPict, Leeway::Fixed, "the picture of a card or a group is always shown"},
    {ZKObjectType::Scrollbar, Code::ShowValue, Leeway::Fixed, "only a scale shows its value"},
    {ZKObjectType::Undefined, Code::ProportionalThumbs, Leeway::Fixed, "the native theme draws its own thumbs"},
    {ZKObjectType::Undefined, Code::UserModify, Leeway::Fixed, "any value sets it to true"},
    {ZKObjectType::Undefined, Code::Id, Leeway::Fixed,
     "an id is only taken when no other object has it, and a stack's only when it is greater"},
    {ZKObjectType::Undefined, Code::ShortId, Leeway::Fixed, "as the id"},
    {ZKObjectType::Group, Code::HilitedButton, Leeway::Fixed, "the group has no buttons to hilite"},
    {ZKObjectType::Group, Code::HilitedButtonId, Leeway::Fixed, "the group has no buttons to hilite"},
    {ZKObjectType::Undefined, Code::HScroll, Leeway::Fixed, "there is nothing to scroll"},
    {ZKObjectType::Undefined, Code::Recording, Leeway::Fixed, "no sound recorder is made here, so nothing records"},
    {ZKObjectType::Undefined, Code::EditMenus, Leeway::Fixed, "an old setting that always reads true"},
    {ZKObjectType::Undefined, Code::MultiEffect, Leeway::Fixed, "an old setting that always reads false"},
    {ZKObjectType::Image, Code::ImagePixmapId, Leeway::Fixed, "pictures are no server pixmaps: always 0"},
    {ZKObjectType::Image, Code::MaskPixmapId, Leeway::Fixed, "pictures are no server pixmaps: always 0"},
    {ZKObjectType::Undefined, Code::ErrorMode, Leeway::NoRoundTrip,
     "with no server it reads the empty word, which no script may set"},
    {ZKObjectType::Undefined, Code::OutputTextEncoding, Leeway::Fixed, "a server setting: with no server it is kept"},
    {ZKObjectType::Undefined, Code::OutputLineEndings, Leeway::Fixed, "a server setting: with no server it is kept"},
    {ZKObjectType::Undefined, Code::SessionLifetime, Leeway::Fixed, "a server setting: with no server it is kept"},
    {ZKObjectType::Undefined, Code::VScroll, Leeway::Fixed, "there is nothing to scroll"},
    {ZKObjectType::Button, Code::MenuHistory, Leeway::Fixed, "the button has no menu items"},
    {ZKObjectType::Image, Code::CurrentFrame, Leeway::Fixed, "the image has one frame"},
    {ZKObjectType::Undefined, Code::DefaultCursor, Leeway::Fixed, "without a window system there are no cursors"},
    {ZKObjectType::Undefined, Code::BeepLoudness, Leeway::Fixed, "without a window system the beep is not tuned"},
    {ZKObjectType::Undefined, Code::BeepPitch, Leeway::Fixed, "as the beepLoudness"},
    {ZKObjectType::Undefined, Code::BeepDuration, Leeway::Fixed, "as the beepLoudness"},
    {ZKObjectType::Undefined, Code::BrushPattern, Leeway::Fixed, "it takes only the ids of pattern images"},
    {ZKObjectType::Undefined, Code::PenPattern, Leeway::Fixed, "it takes only the ids of pattern images"},
    {ZKObjectType::Undefined, Code::IdleTicks, Leeway::Fixed,
     "it is kept as the idleRate in milliseconds, which a tick count does not always come back from"},
    {ZKObjectType::Undefined, Code::RecordSampleSize, Leeway::Fixed, "it is 8 or 16 bits; below 9 it stores 8"},
    // A template is on no card and in no window.
    {ZKObjectType::Undefined, Code::Layer, Leeway::NoRoundTrip, "a template is on no card", Place::Template},
    {ZKObjectType::Stack, Code::EditBackground, Leeway::NoRoundTrip, "the template stack is not open", Place::Template},
    {ZKObjectType::Stack, Code::Icon, Leeway::Fixed, "a stack takes an icon only while it is open", Place::Template},
    {ZKObjectType::Stack, Code::CurrentCard, Leeway::NoRoundTrip,
     "the template stack reads no current card until a card is asked of it, which makes one", Place::Template},
    {ZKObjectType::Group, Code::SharedBehavior, Leeway::Fixed, "a group placed on no card must be shared",
     Place::Template},
    {ZKObjectType::Stack, Code::Properties, Leeway::NotSet,
     "the template stack has no name, and a stack given an empty one is named Untitled: the stacks made after "
     "would be too",
     Place::Template},
    {ZKObjectType::Undefined, Code::Layer, Leeway::NoRoundTrip,
     "the card layers only its own controls; a control in a group cannot be given a layer, even its own",
     Place::InGroup},
    {ZKObjectType::Stack, Code::FileName, Leeway::NoRoundTrip, "only a main stack takes a file name", Place::Substack},
    {ZKObjectType::Stack, Code::Substacks, Leeway::NoRoundTrip, "only a main stack takes substacks", Place::Substack},
    {ZKObjectType::Stack, Code::EditBackground, Leeway::Fixed, "the substack has no group to edit", Place::Substack},
    {ZKObjectType::Player, Code::CurrentTime, Leeway::NoRoundTrip, "without a loaded movie it reads 0"},
    {ZKObjectType::Player, Code::Paused, Leeway::NoRoundTrip, "without a loaded movie a player is paused"},
    {ZKObjectType::Player, Code::MovieControllerId, Leeway::NoRoundTrip, "it always reads 0"},
    {ZKObjectType::Player, Code::CurrentNode, Leeway::NoRoundTrip, "only a panorama has nodes"},
    {ZKObjectType::Player, Code::Pan, Leeway::NoRoundTrip, "only a panorama turns"},
    {ZKObjectType::Player, Code::Tilt, Leeway::NoRoundTrip, "only a panorama turns"},
    {ZKObjectType::Player, Code::Zoom, Leeway::NoRoundTrip, "only a panorama turns"},
    {ZKObjectType::Undefined, Code::FullClipboardData, Leeway::WriteOnly,
     "it is only set; reading it, or a key of it, fails"},
    {ZKObjectType::Undefined, Code::FullDragData, Leeway::WriteOnly, "as the fullClipboardData"},
    {ZKObjectType::Undefined, Code::RawClipboardData, Leeway::WriteOnly, "as the fullClipboardData"},
    {ZKObjectType::Undefined, Code::RawDragData, Leeway::WriteOnly, "as the fullClipboardData"},
};

bool isLetOff(Subject subject, Code code, Leeway leeway)
{
    return std::ranges::any_of(kExceptions, [&](const Exception& each) {
        return each.code == code && each.leeway == leeway &&
               (each.place == Place::Anywhere || each.place == subject.place) &&
               (each.type == subject.type || each.type == ZKObjectType::Undefined);
    });
}

// The words of enumerated rows that are taken otherwise than they read, or not in the state of the walk.
struct WordException {
    Code code;
    const char* tag;
    const char* reason;
};

constexpr WordException kWordExceptions[] = {
    {Code::LayerMode, "container", "a control reads it when it is a container, but it is not set"},
    {Code::Style, "popup", "a button takes it as a menu, and reads it as one"},
    {Code::Style, "arc", "a graphic takes it as an oval with an arcAngle of 90, and reads it as an oval"},
    {Code::Style, "sheet", "a stack takes it as modal, and reads it as modal"},
    {Code::EditMode, "fillgradient", "a graphic without a fill gradient has no gradient to edit"},
    {Code::EditMode, "strokegradient", "a graphic without a stroke gradient has no gradient to edit"},
    {Code::CompositorType, "opengl", "this platform has no OpenGL compositor"},
    {Code::CompositorType, "Static OpenGL", "this platform has no OpenGL compositor"},
    {Code::CompositorType, "Dynamic OpenGL", "this platform has no OpenGL compositor"},
    {Code::ProcessType, "background", "without a window system the process keeps its type"},
    {Code::AcceleratorModifiers, "option", "a button takes it as alt, and reads it as alt"},
};

bool isWordLetOff(Code code, const char* tag)
{
    return std::ranges::any_of(kWordExceptions, [&](const WordException& each) {
        return each.code == code && std::string_view(each.tag) == tag;
    });
}

// The keys that keyed rows are tried with, where the row without a key gives no array to take one from.
struct KeyOf {
    Code code;
    const char* key;
};

constexpr KeyOf kKeys[] = {
    {Code::DropShadow, "color"},    {Code::InnerShadow, "size"},       {Code::OuterGlow, "spread"},
    {Code::InnerGlow, "source"},    {Code::ColorOverlay, "blendMode"}, {Code::FillGradient, "type"},
    {Code::StrokeGradient, "ramp"}, {Code::TextStyle, "bold"},
};

ZKRef<ZKNameRef> nameFromText(const std::string& text)
{
    return ZKNameFromString(ZKStringFromUTF8(text));
}

class PropertyRowsTest : public testing::Test {
protected:
    static constexpr size_t kLongValue = 200;
    static constexpr size_t kLongestNumber = 8;

    // The engine starts as "vexel -ui" does, with a script-only stack of its own as the home stack.
    static void SetUpTestSuite()
    {
        // The tests run side by side, each in a process of its own.
        const std::string path = folder() + "/rows.kiv";
        std::filesystem::create_directories(folder());
        std::ofstream(path) << "script \"Rows\"\n";
        const ZKRef<ZKStringRef> arguments[] = {ZKStringFromUTF8("vexel"), ZKStringFromUTF8("-ui"),
                                                ZKStringFromUTF8(path)};
        const ZKStringRef plain[] = {arguments[0].get(), arguments[1].get(), arguments[2].get()};
        ZKRef<ZKStringRef> error;
        ASSERT_EQ(ZKHandleApplicationStartup(plain, {}, error.out()), 0);
    }

    static void TearDownTestSuite()
    {
        ZKHandleApplicationShutdown();
        std::filesystem::remove_all(folder());
    }

    static std::string folder() { return testing::TempDir() + "property_rows_" + std::to_string(getpid()); }

    void SetUp() override
    {
        m_stack = gZKStacks.defaultStack;
        ASSERT_TRUE(m_stack);
        ZKExecutionContext context(m_stack);
        ZKInterfaceExecCreateCard(context, kZKEmptyString, false);
        ASSERT_FALSE(context.hasFailed());
        run("go to the last card");
    }

    void TearDown() override { gZKExecErrors.clear(); }

    void run(const std::string& statements)
    {
        ASSERT_TRUE(m_stack->executeStatements(ZKStringFromUTF8(statements))) << statements << "\n" << errors();
    }

    std::string evaluate(const std::string& expression)
    {
        ZKExecutionContext context(m_stack);
        ZKRef<ZKValueRef> value;
        m_stack->evaluateExpression(context, ZKStringFromUTF8(expression), value.out());
        ZKRef<ZKStringRef> text;
        if (context.hasFailed() || !context.convertToString(value.get(), text))
            return "(fails: " + errors() + ")";
        return ZKStringToStdUTF8(text);
    }

    // The object that a script names.
    ZKObject* objectNamed(const std::string& reference)
    {
        ZKExecutionContext context(m_stack);
        ZKObjectReference found;
        EXPECT_TRUE(ZKInterfaceResolveObjectFromText(context, ZKStringFromUTF8(reference), found)) << reference;
        return found.object;
    }

    // One control of each class that the factory makes, on the stack's card.
    std::vector<ZKObject*> makeControls()
    {
        std::vector<ZKObject*> made;
        for (auto type = ZKObjectType::Group; type <= ZKObjectType::Field;
             type = static_cast<ZKObjectType>(static_cast<int>(type) + 1)) {
            if (type == ZKObjectType::AnyControl || type == ZKObjectType::Menu)
                continue;
            if (type != ZKObjectType::Group && !ZKControlTemplate(type))
                continue;
            ZKExecutionContext context(m_stack);
            ZKInterfaceExecCreateControl(context, kZKEmptyString, type, nullptr, false);
            EXPECT_FALSE(context.hasFailed()) << static_cast<int>(type);
            made.push_back(m_stack->currentCard()->controls().back());
        }
        return made;
    }

    // The value as a script would compare it: an array by its keys and values, anything else as text.
    static std::string textOf(const ZKExecValue& value)
    {
        if (value.is(ZKExecValueType::Array))
            return textOfArray(value.array());
        const ZKExecutionContext context;
        ZKRef<ZKStringRef> text;
        if (!context.convert(value, text))
            return "(no text)";
        std::string result = ZKStringToStdUTF8(text);
        // A long value, such as the data of an image, is named by its length and a hash of it.
        if (result.size() > kLongValue)
            return std::to_string(result.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(result));
        return result;
    }

    static std::string textOfArray(ZKArrayRef array)
    {
        std::map<std::string, std::string> elements;
        uintptr_t iterator = 0;
        ZKNameRef key;
        ZKValueRef element;
        while (ZKArrayIterate(array, iterator, key, element))
            elements[ZKStringToStdUTF8(ZKNameGetString(key))] = textOf(ZKExecValue(element));
        std::string text = "{";
        for (const auto& [name, element] : elements)
            text += name + "=" + element + ";";
        return text + "}";
    }

    static std::string errors()
    {
        const std::string text = gZKExecErrors.isEmpty() ? "" : ZKStringToStdUTF8(gZKExecErrors.text());
        gZKExecErrors.clear();
        return text;
    }

    // Whether the first error is the failure of what is not built yet: "code,line,column,hint".
    static bool namesUnavailable(const std::string& errors)
    {
        const std::string prefix = std::to_string(static_cast<int>(ZKExecError::HandlerBadStatement)) + ",";
        if (!errors.starts_with(prefix))
            return false;
        const std::string line = errors.substr(0, errors.find('\n'));
        const std::string hint = line.substr(line.find(',', line.find(',', prefix.size()) + 1) + 1);
        return std::ranges::any_of(kUnavailableHints, [&](const char* each) { return hint.starts_with(each); });
    }

    static std::string formOf(const ZKPropertyEntry& row)
    {
        std::string form = row.form == ZKPropertyEntry::Form::Effective ? " (effective)" : "";
        if (row.chunkType == ZKPropertyChunkType::Character)
            form += " of characters";
        else if (row.chunkType == ZKPropertyChunkType::Paragraph)
            form += " of paragraphs";
        return row.keyed ? "[key]" + form : form;
    }

    static ZKPropertyRequest requestOf(const ZKPropertyEntry& row)
    {
        return {row.code, row.form == ZKPropertyEntry::Form::Effective, row.keyed, row.chunkType};
    }

    // The rows that answer for an object of the table, parents' rows included unless a nearer one answers first.
    static std::vector<const ZKPropertyEntry*> rowsOf(const ZKPropertyTable& table,
                                                      const ZKPropertyEntry* (*find)(const ZKPropertyTable&,
                                                                                     const ZKPropertyRequest&))
    {
        std::vector<const ZKPropertyEntry*> rows;
        for (const ZKPropertyTable* level = &table; level; level = level->parent) {
            for (const ZKPropertyEntry& row : level->entries) {
                if (find(table, requestOf(row)) == &row && (row.getter || row.setter))
                    rows.push_back(&row);
            }
        }
        return rows;
    }

    static const ZKPropertyEntry* findInChain(const ZKPropertyTable& table, const ZKPropertyRequest& request)
    {
        return table.find(request);
    }

    // A key for a keyed row: the first of the array that the row without a key gives, or one from the table.
    ZKRef<ZKNameRef> keyFor(const ZKPropertyEntry& row, const ZKPropertyTarget& target)
    {
        if (const ZKPropertyEntry* whole = findPlain(target, row)) {
            ZKExecutionContext context(m_stack);
            ZKScopedValue running(gZKScript.runningContext, &context);
            ZKExecValue value;
            ZKPropertyTarget plain = target;
            plain.key = nullptr;
            if (whole->getter && ZKExecFetchProperty(context, *whole, plain, value) &&
                value.is(ZKExecValueType::Array)) {
                uintptr_t iterator = 0;
                ZKNameRef key;
                ZKValueRef element;
                if (ZKArrayIterate(value.array(), iterator, key, element))
                    return ZKRetain(key);
            }
            errors();
        }
        for (const KeyOf& each : kKeys) {
            if (each.code == row.code)
                return nameFromText(each.key);
        }
        return nameFromText("key");
    }

    static const ZKPropertyEntry* findPlain(const ZKPropertyTarget& target, const ZKPropertyEntry& row)
    {
        ZKPropertyRequest request = requestOf(row);
        request.keyed = false;
        return target.object ? target.object->getPropertyTable()->find(request) : ZKGlobalPropertyTable::find(request);
    }

    // The context of one row's check: the global properties that last for one handler, such as the itemDelimiter,
    // keep what they are set to only within it. Each step starts without the failure of the last.
    struct Check {
        explicit Check(ZKStack* stack) : context(stack), running(gZKScript.runningContext, &context) {}

        bool store(const ZKPropertyEntry& row, const ZKPropertyTarget& target, const ZKExecValue& value)
        {
            context.clearFailure();
            return ZKExecStoreProperty(context, row, target, value);
        }

        bool fetch(const ZKPropertyEntry& row, const ZKPropertyTarget& target, ZKExecValue& value)
        {
            context.clearFailure();
            return ZKExecFetchProperty(context, row, target, value);
        }

        ZKExecutionContext context;
        ZKScopedValue<ZKExecutionContext*> running;
    };

    // Reads the row, sets it to what it read, and reads it again.
    void checkRow(Subject type, const std::string& owner, const ZKPropertyEntry& row, ZKPropertyTarget target)
    {
        ZKRef<ZKNameRef> key;
        if (row.keyed) {
            key = keyFor(row, target);
            target.key = key;
        }
        const std::string name = owner + " " + nameOf(row.code) + formOf(row);
        if (!row.getter)
            return; // A write-only row has nothing to give back.

        Check check(m_stack);
        ZKExecValue given;
        if (!check.fetch(row, target, given)) {
            const std::string text = errors();
            EXPECT_TRUE(namesUnavailable(text) || isLetOff(type, row.code, Leeway::WriteOnly))
                << name << ": does not read: " << text;
            return;
        }
        if (!row.setter || isLetOff(type, row.code, Leeway::NotSet))
            return;
        const bool mustRoundTrip = !isLetOff(type, row.code, Leeway::NoRoundTrip);
        const std::string before = textOf(given);
        if (!check.store(row, target, given)) {
            const std::string text = errors();
            EXPECT_TRUE(namesUnavailable(text) || !mustRoundTrip)
                << name << ": does not take back \"" << before << "\": " << text;
            return;
        }
        ZKExecValue after;
        ASSERT_TRUE(check.fetch(row, target, after)) << name << ": " << errors();
        errors();
        if (!mustRoundTrip)
            return;
        EXPECT_EQ(textOf(after), before) << name;
        if (std::optional<ZKExecValue> other = otherValue(given))
            checkOtherValue(check, type, name, row, target, given, *other);
        if (row.enumType && !isLetOff(type, row.code, Leeway::Fixed))
            checkEveryWord(check, name, row, target, given);
    }

    // An enumerated row is set to each of its words, and back, and a set to each of its members alone. A value with
    // several words reads as the first; an empty word is left to the round trip, since an optional row takes empty as
    // no value.
    static void checkEveryWord(Check& check, const std::string& name, const ZKPropertyEntry& row,
                               const ZKPropertyTarget& target, const ZKExecValue& given)
    {
        const ZKEnumTypeInfo& type = row.enumType();
        for (const ZKEnumTypeElement& element : type.elements) {
            if (element.readOnly || !*element.tag || isWordLetOff(row.code, element.tag))
                continue;
            const auto first = std::ranges::find(type.elements, element.value, &ZKEnumTypeElement::value);
            ZKExecValue read;
            EXPECT_TRUE(check.store(row, target, ZKExecValue(ZKStringFromUTF8(element.tag))) &&
                        check.fetch(row, target, read) && caseless(textOf(read)) == caseless(first->tag))
                << name << ": takes " << element.tag << " and reads " << textOf(read) << ": " << errors();
        }
        EXPECT_TRUE(check.store(row, target, given)) << name << ": does not go back: " << errors();
        errors();
    }

    static std::string caseless(std::string text)
    {
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }

    // The other truth of a flag, or a whole number next to this one.
    static std::optional<ZKExecValue> otherValue(const ZKExecValue& value)
    {
        using enum ZKExecValueType;
        const std::string text = textOf(value);
        if (value.is(Bool) || value.is(Boolean))
            return ZKExecValue(text != "true");
        const bool isNumber = value.is(Integer) || value.is(UnsignedInteger) || value.is(Number) || value.is(Double);
        if (!isNumber || text.empty() || text.size() > kLongestNumber ||
            text.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int32_t number = std::stoi(text);
        return ZKExecValue(number > 1 ? number - 1 : number + 1);
    }

    // Sets the row to another value and back: this catches a setter that keeps what it had.
    static void checkOtherValue(Check& check, Subject type, const std::string& name, const ZKPropertyEntry& row,
                                const ZKPropertyTarget& target, const ZKExecValue& given, const ZKExecValue& other)
    {
        const std::string before = textOf(given);
        const std::string wanted = textOf(other);
        ZKExecValue read;
        const bool isTaken = check.store(row, target, other) && check.fetch(row, target, read);
        if (!isLetOff(type, row.code, Leeway::Fixed)) {
            EXPECT_TRUE(isTaken) << name << ": does not take " << wanted << ": " << errors();
            EXPECT_TRUE(!isTaken || textOf(read) == wanted) << name << ": reads " << textOf(read) << " for " << wanted;
        }
        errors();
        EXPECT_TRUE(check.store(row, target, given) && check.fetch(row, target, read) && textOf(read) == before)
            << name << ": does not go back to " << before << ": " << errors();
        errors();
    }

    // The part is the card whose data of the object is meant, 0 for the current one.
    void checkObject(ZKObject& object, const std::string& owner, Place place = Place::Anywhere, uint32_t part = 0)
    {
        for (const ZKPropertyEntry* row : rowsOf(*object.getPropertyTable(), findInChain)) {
            if (row->chunkType == ZKPropertyChunkType::Object)
                checkRow({object.getType(), place}, owner, *row, {&object, part, nullptr, {}});
        }
    }

    ZKStack* m_stack = nullptr;
};

// The first word of an object's name is its class: "button", "field", "stack".
std::string classOf(ZKObject& object)
{
    ZKRef<ZKStringRef> name;
    object.getNameProperty(Code::Name, name.inOut());
    const std::string text = ZKStringToStdUTF8(name);
    return text.substr(0, text.find(' '));
}

// The words of a kind's properties array, in lower case, as the table of keys lists them.
std::set<std::string> listedWords(ZKObjectType type)
{
    const char* keys = "";
    switch (type) {
#define ZK_PROPERTY_KEYS(name, list)                                                                                   \
    case ZKObjectType::name:                                                                                           \
        keys = list;                                                                                                   \
        break;
#include "object/property_keys.def"
#undef ZK_PROPERTY_KEYS
    default:
        break;
    }
    std::set<std::string> words;
    std::istringstream stream(keys);
    for (std::string word; stream >> word;) {
        std::ranges::transform(word, word.begin(), [](unsigned char c) { return std::tolower(c); });
        words.insert(word);
    }
    return words;
}

// A kind reads every word that it lists into its properties array, so that a row that goes missing fails the array;
// only the EPS control and the colour palette list words of older systems that they leave out.
TEST_F(PropertyRowsTest, ThePropertiesOfEachKindHoldEveryWordThatItLists)
{
    std::vector<ZKObject*> objects = {m_stack, m_stack->currentCard()};
    for (ZKObject* control : makeControls())
        objects.push_back(control);
    for (ZKObject* object : objects) {
        const size_t listed = listedWords(object->getType()).size();
        ZKExecutionContext context(object);
        ZKRef<ZKArrayRef> properties;
        object->getProperties(context, 0, properties.inOut());
        const size_t count = properties ? ZKArrayGetCount(properties) : 0;
        if (object->is(ZKObjectType::EPS) || object->is(ZKObjectType::ColorPalette))
            EXPECT_TRUE(count > 0 && count < listed) << classOf(*object) << ": " << count << " of " << listed;
        else
            EXPECT_EQ(count, listed) << classOf(*object) << ": " << errors();
    }
}

TEST_F(PropertyRowsTest, EveryObjectRowReadsAndTakesBackWhatItGave)
{
    // The dispatch root is left out: no script can name it, and its rows are only where inheritance ends.
    std::vector<ZKObject*> objects = {m_stack, m_stack->currentCard()};
    for (ZKObject* control : makeControls())
        objects.push_back(control);
    run("put \"one two three\" & return & \"four five\" into the last field");
    for (ZKObject* object : objects)
        checkObject(*object, classOf(*object));
}

// A template has no owner, and the owner is where many getters look first.
TEST_F(PropertyRowsTest, EveryRowOfEveryTemplateReadsAndTakesBackWhatItGave)
{
    std::vector<ZKObject*> templates = {gZKStacks.templateStack, gZKStacks.templateCard, gZKStacks.templateGroup};
    for (ZKObject* control : makeControls()) {
        if (ZKControl* model = ZKControlTemplate(control->getType()); model && !control->is(ZKObjectType::Group))
            templates.push_back(model);
    }
    for (ZKObject* model : templates)
        checkObject(*model, "the template " + classOf(*model), Place::Template);
}

// Controls whose owner is a background group rather than the card, and a substack, whose main stack is another.
TEST_F(PropertyRowsTest, EveryRowOfControlsInAGroupAndOfASubstackReadsAndTakesBackWhatItGave)
{
    run("create group \"Box\"\n"
        "set the backgroundBehavior of group \"Box\" to true\n"
        "create button \"Inner\" in group \"Box\"\n"
        "create field \"Words\" in group \"Box\"\n"
        "put \"one two\" into field \"Words\"\n"
        "create stack \"Sub\"\n"
        "set the mainStack of stack \"Sub\" to \"Rows\"");
    const std::pair<const char*, Place> objects[] = {
        {"button \"Inner\"", Place::InGroup}, {"field \"Words\"", Place::InGroup}, {"stack \"Sub\"", Place::Substack}};
    for (const auto& [reference, place] : objects) {
        if (ZKObject* object = objectNamed(reference))
            checkObject(*object, reference, place);
    }
    // A background's field and button keep text and a hilite for each card: these are read and set for another card
    // than the current one.
    const uint32_t first = std::stoul(evaluate("the short id of this card"));
    run("create card\n"
        "put \"three four\" into field \"Words\"\n"
        "set the hilite of button \"Inner\" to true");
    ASSERT_NE(std::stoul(evaluate("the short id of this card")), first);
    ASSERT_EQ(evaluate("the text of field \"Words\" of card id " + std::to_string(first)), "one two");
    for (const char* reference : {"button \"Inner\"", "field \"Words\""}) {
        if (ZKObject* object = objectNamed(reference))
            checkObject(*object, std::string(reference) + " of another card", Place::InGroup, first);
    }
}

TEST_F(PropertyRowsTest, EveryGlobalRowReadsAndTakesBackWhatItGave)
{
    // Some global rows reach into the default stack: the editBackground, for one, needs a background to edit.
    makeControls();
    const auto find = [](const ZKPropertyTable&, const ZKPropertyRequest& request) {
        return ZKGlobalPropertyTable::find(request);
    };
    for (const ZKPropertyTable* area : ZKGlobalPropertyTable::areas()) {
        for (const ZKPropertyEntry* row : rowsOf(*area, find))
            checkRow({}, "the", *row, {});
    }
}

// The rows of a field's text: a few characters of one line, and a whole line.
// Once on plain text, and once on text that has a style of its own in each of the ranges, so that the styled forms
// (htmlText, rtfText, styledText) carry something to take back. Setting the text of a range leaves it plain, so the
// styles are given again before each row.
TEST_F(PropertyRowsTest, EveryRowOfAFieldsTextReadsAndTakesBackWhatItGave)
{
    run("create field");
    ZKObject* field = m_stack->currentCard()->controls().back();
    constexpr ZKPropertyRange kWord = {4, 7};
    constexpr ZKPropertyRange kSecondLine = {14, 23};
    for (const bool isStyled : {false, true}) {
        const std::string prefix = isStyled ? "styled " : "";
        for (const ZKPropertyEntry* row : rowsOf(*field->getPropertyTable(), findInChain)) {
            if (row->chunkType == ZKPropertyChunkType::Object)
                continue;
            run("put \"one two three\" & return & \"four five\" into the last field");
            if (isStyled)
                run("set the textStyle of word 2 of the last field to \"bold,italic\"\n"
                    "set the textColor of word 2 of the last field to \"10,20,30\"\n"
                    "set the textSize of word 2 of the last field to 18\n"
                    "set the linkText of word 2 of the last field to \"two\"\n"
                    "set the textAlign of line 2 of the last field to \"right\"\n"
                    "set the leftIndent of line 2 of the last field to 8\n"
                    "set the listStyle of line 2 of the last field to \"disc\"");
            ASSERT_EQ(evaluate("the textSize of word 1 to 2 of the last field"), isStyled ? "mixed" : "");
            if (row->chunkType == ZKPropertyChunkType::Character)
                checkRow({ZKObjectType::Field}, prefix + "word 2 of field", *row, {field, 0, nullptr, kWord});
            else
                checkRow({ZKObjectType::Field}, prefix + "line 2 of field", *row, {field, 0, nullptr, kSecondLine});
        }
    }
}

// A setter that keeps what it had, whatever it is given, still takes back what it gave; these catch it. Each row is
// set to a value other than its default, read, and set back.
struct ChangedValue {
    const char* object;
    const char* property;
    const char* value;
    const char* reads; // What it reads afterwards, when that is not the value as given.
};

constexpr ChangedValue kChangedValues[] = {
    {"this stack", "title", "Round trip", nullptr},
    {"this stack", "resizable", "false", nullptr},
    {"this stack", "decorations", "title,close", nullptr},
    {"this stack", "compositorTileSize", "64", nullptr},
    {"this stack", "compositorCacheLimit", "1000000", nullptr},
    {"this card", "mark", "true", nullptr},
    {"this card", "blendLevel", "30", nullptr},
    {"group 1", "showName", "true", nullptr},
    {"group 1", "margins", "1,2,3,4", nullptr},
    {"group 1", "layerMode", "dynamic", nullptr},
    {"button 1", "name", "Press", "button \"Press\""},
    {"button 1", "style", "checkbox", nullptr},
    {"button 1", "hilite", "true", nullptr},
    {"button 1", "menuLines", "7", nullptr},
    {"button 1", "dropShadow[\"distance\"]", "9", nullptr},
    {"field 1", "dontWrap", "true", nullptr},
    {"field 1", "tabStops", "10,40", nullptr},
    {"field 1", "listBehavior", "true", nullptr},
    {"graphic 1", "style", "oval", nullptr},
    {"graphic 1", "lineSize", "3", nullptr},
    {"graphic 1", "dashes", "4,2", nullptr},
    {"graphic 1", "arcAngle", "90", nullptr},
    {"graphic 1", "fillGradient[\"type\"]", "radial", nullptr},
    {"image 1", "angle", "45", nullptr},
    {"image 1", "resizeQuality", "good", nullptr},
    {"scrollbar 1", "endValue", "200", nullptr},
    {"scrollbar 1", "lineIncrement", "5", nullptr},
    {"scrollbar 1", "showValue", "true", nullptr},
    {"magnifier 1", "visible", "false", nullptr},
    {"word 2 of field 1", "textStyle", "bold", nullptr},
    {"word 2 of field 1", "textSize", "18", nullptr},
    {"char 1 to 3 of field 1", "foregroundColor", "255,0,0", nullptr},
    {"line 2 of field 1", "textAlign", "center", nullptr},
    {"line 2 of field 1", "firstIndent", "12", nullptr},
    {nullptr, "twelveHourTime", "false", nullptr},
    {nullptr, "idleRate", "50", nullptr},
    {nullptr, "dragSpeed", "20", nullptr},
    {nullptr, "socketTimeoutInterval", "2500", nullptr},
    {nullptr, "httpHeaders", "Accept: text/plain", nullptr},
};

TEST_F(PropertyRowsTest, RowsTakeOtherValuesAndGiveThemBack)
{
    makeControls();
    run("put \"one two three\" & return & \"four five\" into field 1");
    // Only a scale shows its value, and only a stack with a tile cache has a tile size.
    run("set the style of scrollbar 1 to \"scale\"\nset the compositorType of this stack to \"Software\"");
    for (const ChangedValue& each : kChangedValues) {
        const std::string reference =
            "the " + std::string(each.property) + (each.object ? " of " + std::string(each.object) : "");
        const std::string original = evaluate(reference);
        run("set " + reference + " to \"" + each.value + "\"");
        EXPECT_EQ(evaluate(reference), each.reads ? each.reads : each.value) << reference;
        // A row that reads otherwise does not take back what it reads. A key of an effect or a gradient that was absent
        // reads empty, and the effect goes as a whole.
        if (each.reads || (original.empty() && reference.find('[') != std::string::npos))
            continue;
        run("set " + reference + " to \"" + original + "\"");
        EXPECT_EQ(evaluate(reference), original) << reference;
    }
}

} // namespace
