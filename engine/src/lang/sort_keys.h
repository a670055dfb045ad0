// Ordering any run of elements, stably, by one of five kinds of key: the text of a container, the cards of a stack,
// the lines of a field. The sort command carries it out, in exec/strings/sorting.cpp; cards and fields sort through
// it.
#pragma once

#include "foundation/base.h"
#include "foundation/ref.h"
#include "foundation/text/text_types.h"
#include "foundation/text/text_view.h"
#include "lang/keywords.h"

#include <optional>
#include <string>
#include <vector>

class ZKExecutionContext;
class ZKExecValue;
class ZKExpression;

// The chunks of a text that a sort puts in order.
enum class ZKSortedChunks : bool { Items, Lines };

// Each key is made once, from the chunk or, with a key expression, from what the expression answers while "each"
// holds the chunk. The result stays null when the sort failed, or when a key quit or exited to the top: then there is
// nothing to store.
void ZKInterfaceExecSortContainer(ZKExecutionContext& context, ZKStringRef text, ZKSortedChunks sorted, bool ascending,
                                  ZKSortWord form, ZKExpression* key, ZKStringRef& result);

// How a sort's keys are had from the chunks of a text: each made from its chunk, or, where the sort has no key
// expression and compares text or numbers plainly, the chunks' own code units, borrowed.
enum class ZKSortKeys : bool { Made, BorrowedWherePlain };

// What became of one key expression: an answer, a failure (the element takes the fallback key), or a quit, an exit to
// the top or an abort, which end the sort.
enum class ZKSortKeyOutcome : uint8_t { Answered, Failed, Stopped };

// The keys of a sort, made once each in the order of the elements, and the order that they give.
class ZKSorter {
public:
    // Without a key expression each key is the element itself.
    ZKSorter(ZKExecutionContext& context, ZKSortWord form, ZKExpression* key = nullptr);
    ~ZKSorter();
    ZKSorter(const ZKSorter&) = delete;
    ZKSorter& operator=(const ZKSorter&) = delete;

    // A key for each chunk of the text. Borrowed keys need the text to stay as it is until the order is made.
    bool makeKeys(ZKStringRef text, const std::vector<ZKRange>& chunks, ZKSortKeys keys);
    // What the key expression answers for the element that the caller has made current, its errors held back. A key
    // that quits, exits to the top or is aborted stops the sort: the call in the next key would forget that, so the
    // sort winds down here with the handlers.
    ZKSortKeyOutcome evaluateKey(ZKExpression* key, ZKRef<ZKValueRef>& value);
    // Whether a key quit, exited to the top or was aborted, which stopped the sort.
    bool stopped() const { return m_stopped; }
    // Adds the key of one element, already made into text.
    bool addKeyText(ZKStringRef key);
    // The one key of the elements that the sort passes over: the largest number where keys are numbers, else the
    // empty key. Such an element sorts among the others by that key, as any other would.
    void addFixedKey();

    // The indices of the elements, stably sorted by their keys.
    std::vector<uint32_t> order(bool ascending) const;

private:
    struct Keys {
        // Text and binary keys are runs of code units, the chunks themselves in a plain sort; international keys are
        // collation bytes.
        std::u16string units;
        std::vector<ZKRange> ranges;
        std::vector<ZKTextView> views;
        std::vector<double> numbers;
        std::vector<std::string> bytes;
    };

    bool hasNumberKeys() const { return m_form == ZKSortWord::Numeric || m_form == ZKSortWord::DateTime; }
    size_t count() const;
    std::vector<uint32_t> keyOrder(bool ascending) const;
    bool makeCollator();
    std::optional<double> numberKeyOf(ZKValueRef value) const;
    std::optional<double> numberKeyOf(const ZKExecValue& value) const;
    ZKSortKeyOutcome evaluateKey(ZKExpression* key, ZKExecValue& value);
    struct KeyStart;
    ZKSortKeyOutcome outcomeOfKey(bool answered, const KeyStart& start);
    bool addKey(ZKStringRef text, ZKRange chunk);
    bool handEach(ZKStringRef text, ZKRange chunk);
    static uint32_t eachRoomFor(ZKTextView piece);
    bool addNumberKey(double number);
    double dateTimeKey(ZKStringRef key) const;
    std::u16string foldedKey(ZKStringRef key, const std::u16string& units) const;
    void appendUnits(std::u16string_view piece);

    ZKExecutionContext& m_context;
    ZKSortWord m_form;
    ZKExpression* m_key;
    ZKCollatorRef m_collator = nullptr;
    bool m_plain = false;
    bool m_stopped = false;
    Keys m_keys;
    // What "each" holds while a key expression is evaluated: made here, and so never one of the strings that many
    // share.
    ZKRef<ZKStringRef> m_each;
};
