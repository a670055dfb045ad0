// The texts by which scripts refer to an object.
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/property_code.h"
#include "object/dispatch.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/text_bridge.h"

#include <cctype>
#include <string>

namespace {

using enum ZKNameForm;

// The arguments go on to a printf-like function, so callers unwrap strings with c_str() and
// references with get() first.
template <typename... Arguments>
ZKRef<ZKStringRef> format(const char* pattern, Arguments... arguments)
{
    ZKRef<ZKStringRef> text;
    ZKStringFormat(text.out(), pattern, arguments...);
    return text;
}

// With HyperCard addressing a control is named with its part, so that the name finds it again: the contents of a plain
// group are card part.
std::string typeWord(const ZKObject& object)
{
    ZKObject* owner = object.owner();
    ZKStack* stack = object.getStack();
    // Types up to AnyControl are not controls. Leaving here for them is what makes the cast to
    // ZKControl below valid.
    if (!owner || object.getType() <= ZKObjectType::AnyControl || !stack || !stack->usesHyperCardAddressing())
        return object.getTypeName();
    const bool inBackground = ZKCard::partOf(static_cast<const ZKControl&>(object)) == ZKObjectType::Background;
    return std::string(inBackground ? "bkgnd " : "card ") + object.getTypeName();
}

// Capitalises the type word, so "button" becomes "the templateButton".
ZKRef<ZKStringRef> formatTemplate(const ZKObject& object)
{
    const char* word = object.getTypeName();
    return format("the template%c%s", std::toupper(word[0]), word + 1);
}

// The file name comes first, even for a stack that has a name. Only a substack adds its owner,
// always by long name, as in stack "Tools" of stack "Main" when Main has no file.
ZKRef<ZKStringRef> formatLongStack(const ZKStack& stack)
{
    if (!ZKStringIsEmpty(stack.fileName()))
        return format("stack \"%@\"", stack.fileName());
    if (stack.isUnnamed())
        return ZKRetain(kZKEmptyString);
    if (!stack.owner())
        return formatTemplate(stack);
    if (!stack.isSubstack())
        return format("stack \"%@\"", stack.name());
    return format("stack \"%@\" of %@", stack.name(), stack.owner()->formatName(LongName).get());
}

// Recurses through the owners up to the stack. A LongId for a button reads: button id 1003 of card
// id 1002 of stack "Main".
ZKRef<ZKStringRef> formatLong(const ZKObject& object, ZKNameForm form)
{
    if (object.is(ZKObjectType::Stack))
        return formatLongStack(static_cast<const ZKStack&>(object));
    ZKObject* owner = object.owner();
    if (!owner)
        return formatTemplate(object);

    bool isBackground = object.is(ZKObjectType::Group) && owner->is(ZKObjectType::Stack);
    std::string word = isBackground ? "bkgnd" : typeWord(object);
    ZKRef<ZKStringRef> ownerPart = owner->formatName(form);
    // A missing name switches only this level to the id; the owners keep the form that was asked
    // for.
    if (form == LongId || object.isUnnamed())
        return format("%s id %u of %@", word.c_str(), object.id(), ownerPart.get());
    return format("%s \"%@\" of %@", word.c_str(), object.name(), ownerPart.get());
}

// The table has to follow the order of ZKObjectType. A type before Stack wraps round to a huge
// unsigned index, so the one comparison rejects both ends and gives null.
const char* wordOfType(ZKObjectType type)
{
    // From ZKObjectType::Stack on.
    constexpr const char* kWords[] = {"stack",   "audioclip", "videoclip",    "bkgnd",     "card",   "card",  "group",
                                      "control", "button",    "menu",         "scrollbar", "player", "image", "graphic",
                                      "eps",     "magnifier", "colorpalette", "widget",    "field"};
    size_t index = static_cast<size_t>(type) - static_cast<size_t>(ZKObjectType::Stack);
    return index < std::size(kWords) ? kWords[index] : nullptr;
}

} // namespace

void ZKObject::storeName(ZKNameRef name)
{
    m_name.assign(name);
}

void ZKObject::storeNameFromString(const char* name)
{
    ZKNameCreateWithCString(name, m_name.out());
}

bool ZKObject::isNamed(ZKNameRef name) const
{
    return ZKNameIsEqualToCaseless(m_name, name);
}

bool ZKObject::isUnnamed() const
{
    return ZKNameIsEmpty(m_name);
}

ZKRef<ZKStringRef> ZKObject::formatName(ZKNameForm form) const
{
    if (form == Id || form == ShortId)
        return format("%u", m_id);
    if (form == LongName || form == LongId)
        return formatLong(*this, form);
    // An unnamed object falls back to type and id even for ShortName, so the text is never empty
    // here.
    if (form == AbbreviatedId || isUnnamed())
        return format("%s id %u", typeWord(*this).c_str(), m_id);
    if (form == ShortName)
        return ZKRetain(ZKNameGetString(m_name));
    // The string from typeWord is a temporary that lives until the whole expression ends, so its
    // characters stay valid during the call.
    return format("%s \"%@\"", typeWord(*this).c_str(), name());
}

bool ZKObject::getNameProperty(ZKPropertyCode code, ZKStringRef& text) const
{
    // The codes of the name forms stand in the same order as the forms.
    if (code < ZKPropertyCode::Name || code > ZKPropertyCode::LongId)
        return false;
    // The offset from Name selects the form: Name itself gives 0, the first form. The caller owns
    // the released string.
    text = formatName(ZKNameForm(static_cast<int>(code) - static_cast<int>(ZKPropertyCode::Name))).release();
    return text != nullptr;
}

// Accepts a bare name or a reference that starts with the type word and has the name in quotes. An
// empty name on either side never matches.
bool ZKObjectNameMatches(ZKNameRef name, ZKObjectType type, ZKNameRef reference)
{
    if (!reference || ZKNameIsEmpty(name) || ZKNameIsEmpty(reference))
        return false;
    if (ZKNameIsEqualToCaseless(name, reference))
        return true;

    ZKStringRef text = ZKNameGetString(reference);
    ZKStringRef nameText = ZKNameGetString(name);
    uint32_t quote;
    if (!ZKStringFirstIndexOfChar(text, '"', 0, kZKStringOptionCompareExact, quote))
        return false;

    // For the name OK and the reference button "OK" of card 1, the quote is at 7, the range covers
    // 8 and 9, and index 10 must hold the closing quote. That test keeps OK from matching "OK2".
    // The length is compared first, so that no character is read past the end.
    ZKRange quoted{quote + 1, ZKStringGetLength(nameText)};
    const char* word = wordOfType(type);
    return quoted.end() < ZKStringGetLength(text) && ZKStringGetCharAtIndex(text, quoted.end()) == '"' &&
           ZKStringSubstringIsEqualTo(text, quoted, nameText, kZKStringOptionCompareCaseless) && word &&
           ZKStringBeginsWithCString(text, word, kZKStringOptionCompareCaseless);
}
