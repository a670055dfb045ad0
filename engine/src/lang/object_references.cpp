// The steps by which a reference such as `button 3 of card "Index"` becomes an object.
#include "lang/object_references.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/control_factory.h"
#include "controls/field/field.h"
#include "controls/image/image.h"
#include "controls/video_clip/video_clip.h"
#include "foundation/data.h"
#include "foundation/scope_guard.h"
#include "image/paint_globals.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "object/dispatch.h"
#include "object/drag_state.h"
#include "object/message_state.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack_file/stack_file_format.h"
#include "support/exec_errors.h"
#include "system/io_handle.h"

namespace {

// The magic word and the four digits of the version.
constexpr uint32_t kStackHeaderLength = 8;

// The common end of the lookups. A null object raises the given error and leaves the result
// untouched. The found reference comes by value, so a caller may build it from the very reference
// that it then overwrites.
bool deliver(ZKExecutionContext& context, ZKObjectReference found, ZKExecError error, ZKObjectReference& result)
{
    if (!found.object)
        return context.fail(error);
    result = found;
    return true;
}

// What was looked for, so that the error names it: the id, or the name or number as it was written.
ZKRef<ZKStringRef> soughtHint(const ZKObjectSelector& selector)
{
    // The id 7 gives the hint `id 7`, and a name is put in quotes. A selector with neither leaves
    // the hint null.
    ZKRef<ZKStringRef> hint;
    if (selector.form == ZKOrdinal::Id)
        ZKStringFormat(hint.out(), "id %u", selector.id);
    else if (selector.name)
        ZKStringFormat(hint.out(), "\"%@\"", ZKNameGetString(selector.name));
    return hint;
}

// The same end for lookups that have a selector. The hint is formatted only on failure, so a
// successful lookup does not pay for it.
bool deliver(ZKExecutionContext& context, ZKObjectReference found, ZKExecError error, ZKObjectReference& result,
             const ZKObjectSelector& selector)
{
    if (!found.object)
        return context.fail(error, soughtHint(selector));
    result = found;
    return true;
}

// The cast is unchecked, so the reference must already hold a stack. A step that may be given
// another kind of object tests the type first, as ZKEngineEvalOwnerAsObject does, or asks the
// object for its stack.
ZKStack& stackIn(ZKObjectReference reference)
{
    return *static_cast<ZKStack*>(reference.object);
}

// The legacy marker counts wherever it stands in the bytes. The other magic word must come first
// and have something after the header: 8 bytes are refused, 9 are enough.
bool holdsStackFile(std::string_view bytes)
{
    return bytes.find(kZKLegacyHeaderMarker) != std::string_view::npos ||
           (bytes.size() > kStackHeaderLength && bytes.starts_with(kZKStackMagic));
}

ZKObject* controlUnderMouse()
{
    const ZKCard* card = gZKStacks.mouseStack ? gZKStacks.mouseStack->currentCard() : nullptr;
    return card ? card->getMouseControl() : nullptr;
}

// The card itself stands in when none of its controls has the focus, so the answer is null only
// when there is no default stack or it yields no card.
ZKObject* focusedObject()
{
    ZKCard* card = gZKStacks.defaultStack ? gZKStacks.defaultStack->ensureCard() : nullptr;
    ZKObject* control = card ? card->getFocusedControl() : nullptr;
    return control ? control : card;
}

ZKObject* templateOf(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    // These templates all come from the control factory by object type. The others are kept by the
    // stack globals or by the clip classes, and the switch below fetches them one by one.
    static constexpr std::pair<ZKFunctionCode, ZKObjectType> kControls[] = {
        {TemplateButton, ZKObjectType::Button}, {TemplateField, ZKObjectType::Field},
        {TemplateImage, ZKObjectType::Image},   {TemplateGraphic, ZKObjectType::Graphic},
        {TemplateEps, ZKObjectType::EPS},       {TemplateScrollbar, ZKObjectType::Scrollbar},
        {TemplatePlayer, ZKObjectType::Player},
    };
    for (const auto& [word, type] : kControls) {
        if (word == function)
            return ZKControlTemplate(type);
    }
    switch (function) {
    case TemplateStack:
        return gZKStacks.templateStack;
    case TemplateCard:
        return gZKStacks.templateCard;
    case TemplateGroup:
        return gZKStacks.templateGroup;
    case TemplateAudioClip:
        return &ZKAudioClipTemplate();
    case TemplateVideoClip:
        return &ZKVideoClipTemplate();
    default:
        return nullptr;
    }
}

// Gives the whole object that a function refers to. The chunk, line and text functions answer the
// same object as their field or control; findFieldRange works out the run of text within it. A new
// function of that kind therefore needs a case in both.
ZKObject* objectOf(ZKFunctionCode function)
{
    using enum ZKFunctionCode;
    switch (function) {
    case Target:
        return gZKMessages.target;
    case MenuObject:
        return gZKDispatch->menuObject();
    case SelectedObject:
        return gZKSelection.getFirst();
    case TopStack:
        return gZKStacks.topStack;
    case ClickStack:
        return gZKStacks.clickStack;
    case MouseStack:
        return gZKStacks.mouseStack;
    case ClickField:
    case ClickCharChunk:
    case ClickChunk:
    case ClickLine:
    case ClickText:
        return gZKInput.clickField;
    case FoundField:
    case FoundChunk:
    case FoundLine:
    case FoundText:
        return gZKInput.foundField;
    case SelectedField:
    case SelectedChunk:
    case SelectedLine:
    case SelectedText:
        return gZKInput.activeField;
    case MouseControl:
    case MouseCharChunk:
    case MouseChunk:
    case MouseLine:
    case MouseText:
        return controlUnderMouse();
    case SelectedImage:
        return gZKPaint.activeImage;
    case FocusedObject:
        return focusedObject();
    case DragSource:
        return gZKDrag.source.get();
    case DragDestination:
        return gZKDrag.target.get();
    default:
        // A function that is no template either gives null here, which
        // ZKInterfaceEvalFunctionAsObject turns into ChunkNoTargetFound.
        return templateOf(function);
    }
}

ZKObject* findClip(ZKStack& stack, ZKObjectType type, const ZKObjectSelector& selector)
{
    // An id is sought among the clips first, and then once more through the stack's general lookup
    // by id. Names and ordinals do not get that second search.
    if (selector.form == ZKOrdinal::Id) {
        ZKObject* clip = stack.findClipById(type, selector.id);
        return clip ? clip : stack.getObjectById(type, selector.id);
    }
    if (selector.form != ZKOrdinal::Expression)
        return stack.resolveClip(type, selector.form);

    // A name may also be that of a sound which is being played from a file.
    if (ZKObject* clip = stack.findClipByName(type, selector.name))
        return clip;
    ZKAudioClip* playing = gZKAudioClips.playing;
    // The stack's own clips have been tried by now, so a clip of the stack wins over a playing
    // sound of the same name. Only audio clips are matched in this way, never video clips.
    if (type == ZKObjectType::AudioClip && playing && ZKObjectNameMatches(playing->name(), type, selector.name))
        return playing;
    return nullptr;
}

ZKCard* findCard(ZKStack& stack, const ZKObjectSelector& selector)
{
    // The recent card comes from the global list and not from the given stack, so it need not
    // belong to that stack, and filters set on the stack have no effect on it. The name "window"
    // is taken before any search by name, so it always means the stack's current card.
    switch (selector.form) {
    case ZKOrdinal::Recent:
        return gZKRecentCards.getEntry(-1);
    case ZKOrdinal::Id:
        return stack.findCardById(selector.id);
    case ZKOrdinal::Expression:
        return selector.name == ZKNAME("window") ? stack.ensureCard() : stack.findCardByName(selector.name);
    default:
        return stack.resolveCard(selector.form);
    }
}

// On a card the part of the query narrows the search as well as the type. The overload for groups
// below looks at the type alone.
ZKControl* findControl(ZKCard& card, const ZKControlQuery& query, const ZKObjectSelector& selector)
{
    if (selector.form == ZKOrdinal::Id)
        return card.getControlById(selector.id, query.type, query.part);
    if (selector.form == ZKOrdinal::Expression)
        return card.findControlByName(selector.name, query.type, query.part);
    return card.getControlByOrdinal(selector.form, query.type, query.part);
}

ZKControl* findControl(ZKGroup& group, const ZKControlQuery& query, const ZKObjectSelector& selector)
{
    if (selector.form == ZKOrdinal::Id)
        return group.findControlById(selector.id, query.type);
    if (selector.form == ZKOrdinal::Expression)
        return group.findControlByName(selector.name, query.type);
    return group.resolveControl(selector.form, query.type);
}

// The end of a range of whole paragraphs, less the break that it takes after its last paragraph.
int32_t withoutFinalBreak(const ZKParagraphList& text, int32_t start, int32_t end)
{
    // An empty range has no break to give up, and end - 1 would lie before its start. With the
    // paragraphs "ab", "cd" and "ef", the whole second line runs from 3 to 6; offset 5 is the end
    // of "cd" and another paragraph follows, so the end becomes 5. The last line, 6 to 8, keeps
    // its end, because offset 7 is still inside "ef".
    if (end <= start)
        return end;
    const ZKTextPosition last = text.findParagraphAt(end - 1);
    const bool endsWithBreak = last.paragraph && last.index == last.paragraph->length() && last.paragraph->next();
    return endsWithBreak ? end - 1 : end;
}

// False when the field has no such range. A function that stands for none leaves the range as it is.
bool findFieldRange(ZKField& field, ZKFunctionCode function, int32_t& start, int32_t& end)
{
    using enum ZKFunctionCode;
    // One flag serves the click, mouse, found and selected forms alike, as each case below reads
    // it only for its own family.
    const bool wholeLine =
        function == ClickLine || function == MouseLine || function == FoundLine || function == SelectedLine;
    // Only the two character functions turn this off; for the line functions both flags are set.
    const bool wholeWord = function != ClickCharChunk && function != MouseCharChunk;
    switch (function) {
    case ClickCharChunk:
    case ClickChunk:
    case ClickText:
    case ClickLine:
        // atClick is what separates this from the mouse functions below, which leave it out and
        // otherwise ask for the same hit test.
        return field.hitTestMouse({.wholeLine = wholeLine, .wholeWord = wholeWord, .atClick = true, .onlyOnText = true},
                                  start, end);
    case MouseCharChunk:
    case MouseChunk:
    case MouseText:
    case MouseLine:
        return field.hitTestMouse({.wholeLine = wholeLine, .wholeWord = wholeWord, .onlyOnText = true}, start, end);
    case FoundChunk:
    case FoundText:
    case FoundLine:
        return field.getFoundRange(wholeLine ? ZKFoundReach::WholeLines : ZKFoundReach::Found, start, end);
    case SelectedChunk:
    case SelectedText:
        return field.getSelectionRange(start, end);
    case SelectedLine:
        // The lines and not the break after the last, as a line chunk is.
        if (!field.getSelectionRange(start, end, {.wholeLines = true}))
            return false;
        // Text and chunk selections keep the end that the field reports; only the line form is
        // trimmed.
        end = withoutFinalBreak(field.getParagraphsOfPart(0), start, end);
        return true;
    default:
        return true;
    }
}

void setItToImage(ZKExecutionContext& context, const ZKImage* image)
{
    // Finding no image is not an error: "it" is emptied, which a script can test.
    if (!image)
        return context.setItToEmpty();
    if (const ZKRef<ZKStringRef> longId = image->formatName(ZKNameForm::LongId))
        context.setIt(longId);
}

} // namespace

bool ZKInterfaceEvalDefaultStackAsObject(ZKExecutionContext& context, ZKObjectReference& result)
{
    return deliver(context, {gZKStacks.defaultStack}, ZKExecError::ChunkCantFindStack, result);
}

bool ZKInterfaceEvalBinaryStackAsObject(ZKExecutionContext& context, ZKStringRef text, ZKObjectReference& result)
{
    ZKStack* stack = nullptr;
    ZKRef<ZKDataRef> data;
    // The bytes are checked before they are loaded, so that ordinary text never reaches the
    // loader. The data is declared outside this block and so outlives the stream that is opened on
    // its bytes.
    if (ZKDataConvertStringToData(text, data.out()) && holdsStackFile(ZKDataGetChars(data))) {
        const ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(ZKDataGetBytePtr(data), ZKDataGetLength(data));
        // The loader answers through the stack pointer. It is set back to null on any status but
        // Normal, so that nothing from a failed load is delivered as a found stack.
        if (!stream || gZKDispatch->loadFile(nullptr, nullptr, *stream, stack) != ZKIOStatus::Normal)
            stack = nullptr;
    }
    return deliver(context, {stack}, ZKExecError::ChunkCantFindStack, result);
}

bool ZKInterfaceEvalMenubarAsObject(ZKExecutionContext& context, ZKObjectReference& result)
{
    // The menu bar that is set wins over the default one. With neither, the error is that of a
    // missing background.
    return deliver(context, {gZKStacks.menuBar ? gZKStacks.menuBar : gZKStacks.defaultMenuBar},
                   ZKExecError::ChunkCantFindBackground, result);
}

bool ZKInterfaceEvalFunctionAsObject(ZKExecutionContext& context, ZKFunctionCode function, ZKObjectReference& result)
{
    // Only the target has a part recorded with it; every other function answers part 0.
    const uint32_t part = function == ZKFunctionCode::Target ? gZKMessages.targetPart : 0;
    return deliver(context, {objectOf(function), part}, ZKExecError::ChunkNoTargetFound, result);
}

bool ZKEngineEvalOwnerAsObject(ZKExecutionContext& context, ZKObjectReference& reference)
{
    // A main stack is treated as having no owner, so asking for one fails with ChunkNoTargetFound.
    // A substack has a different main stack and goes on to its owner, as any other object does.
    // The part is carried along unchanged.
    const bool isMainStack =
        reference.object->is(ZKObjectType::Stack) && stackIn(reference).mainStack() == reference.object;
    return deliver(context, {isMainStack ? nullptr : reference.object->owner(), reference.part},
                   ZKExecError::ChunkNoTargetFound, reference);
}

bool ZKInterfaceEvalStackOfObject(ZKExecutionContext& context, ZKObjectReference& reference)
{
    // Like the other steps that narrow a reference, this one reads the object without testing it
    // for null, so an earlier step must have found one.
    return deliver(context, {reference.object->getStack(), reference.part}, ZKExecError::ChunkCantFindStack, reference);
}

bool ZKInterfaceEvalThisCardOfStack(ZKExecutionContext& context, ZKObjectReference& reference)
{
    // A group stays as it is, because ZKInterfaceEvalControlOfContainer can search a group as well
    // as a card.
    if (reference.object->is(ZKObjectType::Group))
        return true;
    ZKObject* card = reference.object;
    if (!card->is(ZKObjectType::Card)) {
        ZKStack* stack = reference.object->getStack();
        card = stack ? stack->ensureCard() : nullptr;
    }
    // The card's id becomes the part, and the control lookup hands that part on with the control
    // it finds. A card that was given directly gets its part in the same way.
    return deliver(context, {card, card ? card->id() : 0}, ZKExecError::ChunkCantFindCard, reference);
}

bool ZKInterfaceEvalStackOfStack(ZKExecutionContext& context, const ZKObjectSelector& selector,
                                 ZKObjectReference& reference)
{
    // A stack given by the contents of a URL arrives here as the text of a stack file, which no name could be.
    if (selector.form != ZKOrdinal::Id && selector.name) {
        ZKRef<ZKDataRef> data;
        ZKStringRef text = ZKNameGetString(selector.name);
        // Once a header is recognized the answer is final: a file that fails to load is an error
        // and is not tried as a name. Text without a header goes on to the search below.
        if (ZKDataConvertStringToData(text, data.out()) && holdsStackFile(ZKDataGetChars(data)))
            return ZKInterfaceEvalBinaryStackAsObject(context, text, reference);
    }
    ZKStack& stack = stackIn(reference);
    // Any form but an id is looked up by name here; ordinals have no search of their own.
    ZKStack* found =
        selector.form == ZKOrdinal::Id ? stack.findStackByAltId(selector.id) : stack.findStack(selector.name);
    return deliver(context, {found}, ZKExecError::ChunkCantFindStack, reference, selector);
}

bool ZKInterfaceEvalSubstackOfStack(ZKExecutionContext& context, const ZKObjectSelector& selector,
                                    ZKObjectReference& reference)
{
    ZKStack& stack = stackIn(reference);
    ZKStack* found = selector.form == ZKOrdinal::Id ? stack.findSubstackByAltId(selector.id)
                                                    : stack.findSubstackByName(selector.name);
    return deliver(context, {found}, ZKExecError::ChunkCantFindStack, reference, selector);
}

bool ZKInterfaceEvalClipOfStack(ZKExecutionContext& context, ZKObjectType type, const ZKObjectSelector& selector,
                                ZKObjectReference& reference)
{
    return deliver(context, {findClip(stackIn(reference), type, selector)}, ZKExecError::ChunkNoSuchObject, reference,
                   selector);
}

// Answers null without raising an error, unlike the step below that wraps it. The group it finds
// has the type that ZKInterfaceEvalCardOfStack takes as its background.
ZKGroup* ZKInterfaceFindBackgroundOfStack(const ZKObjectSelector& selector, const ZKObjectReference& stack)
{
    ZKStack& within = stackIn(stack);
    if (selector.form == ZKOrdinal::Id)
        return within.findBackgroundById(selector.id);
    if (selector.form == ZKOrdinal::Expression)
        return within.findBackgroundByName(selector.name);
    return within.resolveBackground(selector.form);
}

bool ZKInterfaceEvalBackgroundOfStack(ZKExecutionContext& context, const ZKObjectSelector& selector,
                                      ZKObjectReference& reference)
{
    return deliver(context, {ZKInterfaceFindBackgroundOfStack(selector, reference)},
                   ZKExecError::ChunkCantFindBackground, reference, selector);
}

bool ZKInterfaceEvalCardOfStack(ZKExecutionContext& context, const ZKObjectSelector& selector,
                                const ZKGroup* background, bool markedOnly, ZKObjectReference& reference)
{
    ZKStack& stack = stackIn(reference);
    // The filters are state of the stack, not arguments of the search, so they must be set before
    // findCard runs.
    if (background)
        stack.setBackgroundFilter(background);
    if (markedOnly)
        stack.setMarkedFilter();
    ZKCard* card = findCard(stack, selector);
    // Both filters are cleared whether or not they were set, and before the result is judged, so
    // that a failed search cannot leave one behind to restrict later lookups in this stack.
    stack.clearBackgroundFilter();
    stack.clearMarkedFilter();
    return deliver(context, {card, card ? card->id() : 0}, ZKExecError::ChunkCantFindCard, reference, selector);
}

bool ZKInterfaceEvalControlOfContainer(ZKExecutionContext& context, const ZKControlQuery& query,
                                       const ZKObjectSelector& selector, ZKObjectReference& reference)
{
    // A missing group is reported as a missing background, and any other control as a missing
    // object.
    const ZKExecError error =
        query.type == ZKObjectType::Group ? ZKExecError::ChunkCantFindBackground : ZKExecError::ChunkNoSuchObject;
    ZKObject& container = *reference.object;
    if (container.is(ZKObjectType::Group))
        return deliver(context, {findControl(static_cast<ZKGroup&>(container), query, selector), reference.part}, error,
                       reference, selector);
    // A stack is refused too; ZKInterfaceEvalThisCardOfStack must first have turned it into its
    // card.
    if (!container.is(ZKObjectType::Card))
        return context.fail(ZKExecError::ChunkSourceNotContainer);

    ZKObjectReference found = {findControl(static_cast<ZKCard&>(container), query, selector), reference.part};
    // Only an id may reach beyond the card, and only when the query allows it. The object found
    // this way does not take over the card's part, since it need not be on that card. Groups have
    // returned above and never get this wider search.
    if (!found.object && selector.form == ZKOrdinal::Id && query.searchesStack)
        found = {container.getStack()->findObjectById(query.type, selector.id, ZKGroupDepth::Nested)};
    return deliver(context, found, error, reference, selector);
}

bool ZKObjectTypeHoldsText(ZKObjectType type)
{
    using enum ZKObjectType;
    return type == Field || type == Button || type == Image || type == AudioClip || type == VideoClip;
}

bool ZKInterfaceEvalTextOfContainer(ZKExecutionContext& context, ZKObjectReference container, ZKMarkedText& mark)
{
    // This test also covers ZKInterfaceEvalTextOfFieldRange, which comes through here before it
    // looks for a range.
    if (!ZKObjectTypeHoldsText(container.object->getType()))
        return context.fail(ZKExecError::ChunkSourceNotContainer);
    ZKRef<ZKStringRef> text;
    if (!container.object->getPropertyAs<ZKStringRef>(context, container.part, ZKPropertyCode::Text,
                                                      ZKPropertyForm::Plain, text.out()))
        return false;
    // The length is read before the text is moved into the mark, as the local reference no longer
    // holds it afterwards.
    mark.setRange({0, ZKStringGetLength(text)});
    mark.text = std::move(text);
    return true;
}

// Marks lines straight from the paragraphs, without building the field's text. False raises no
// error in the context; it says only that the lines cannot be marked in this way.
bool ZKInterfaceMarkLinesOfField(ZKExecutionContext& context, ZKObjectReference field, int32_t first, int32_t last,
                                 ZKMarkedText& mark)
{
    ZKField* target = ZKAsField(field.object);
    // Paragraphs and lines are the same only while the line delimiter is exactly the line end. The
    // order 1 <= first <= last also lets the one test against the size below cover both numbers,
    // and keeps the casts to unsigned from wrapping.
    if (!target || first < 1 || last < first ||
        !ZKStringIsEqualTo(context.lineDelimiter(), kZKLineEndString, kZKStringOptionCompareExact))
        return false;
    const ZKParagraphList& text = target->getParagraphsOfPart(field.part);
    if (uint32_t(last) > text.size())
        return false;
    const ZKParagraph* firstLine = text.at(uint32_t(first - 1));
    const ZKParagraph* lastLine = text.at(uint32_t(last - 1));
    // This drops any earlier text and padding. The text stays null on success: the caller gets
    // offsets alone.
    mark = {};
    mark.start = uint32_t(text.startOf(*firstLine));
    mark.finish = uint32_t(text.startOf(*lastLine) + lastLine->length());
    return true;
}

bool ZKInterfaceEvalTextOfFieldRange(ZKExecutionContext& context, ZKObjectReference field, ZKFunctionCode function,
                                     ZKMarkedText& mark)
{
    if (!ZKInterfaceEvalTextOfContainer(context, field, mark))
        return false;
    int32_t start = 0;
    // The range starts out as the whole text, which is what a function without a range of its own,
    // such as ClickField, keeps.
    int32_t end = static_cast<int32_t>(mark.finish);
    // A field without such a range gives an empty run at the start and not an error, so the text
    // of a selection that does not exist reads as empty.
    if (!findFieldRange(*static_cast<ZKField*>(field.object), function, start, end))
        start = end = 0;
    // Negative offsets are raised to 0 before they are used as unsigned ones. The finish still
    // holds the text's length at this point, so with 8 units a range of 6 to 9 becomes 6 to 8.
    mark.setRange(ZKRangeMakeMinMax(std::max(start, 0), std::max(end, 0)).clampedTo(mark.finish));
    return true;
}

void ZKInterfaceExecResolveImageById(ZKExecutionContext& context, ZKObject& object, uint32_t id)
{
    setItToImage(context, object.resolveImageById(id));
}

void ZKInterfaceExecResolveImageByName(ZKExecutionContext& context, ZKObject& object, ZKNameRef name)
{
    setItToImage(context, object.resolveImageByName(name));
}
