// The names W1, N2 and so on are those of the rules in Unicode Standard Annex #9.
#include "foundation/text/bidi.h"

#include <algorithm>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"

namespace {

// The values of the property Bidi_Class.
enum BidiClass : uint8_t {
    // classOf casts the property's integer straight to this enum, so the order of the names must
    // stay that of the property's values.
    L,
    R,
    EN,
    ES,
    ET,
    AN,
    CS,
    B,
    S,
    WS,
    ON,
    LRE,
    LRO,
    AL,
    RLE,
    RLO,
    PDF,
    NSM,
    BN,
    FSI,
    LRI,
    RLI,
    PDI
};

constexpr size_t kMaxDepth = 125;

BidiClass classOf(ZKCodepoint codepoint)
{
    return static_cast<BidiClass>(ZKUnicodeGetIntegerProperty(codepoint, ZKUnicodeProperty::BidiClass));
}

BidiClass directionOf(uint8_t level)
{
    return level % 2 == 0 ? L : R;
}

bool isIsolateControl(BidiClass type)
{
    return type == FSI || type == LRI || type == RLI || type == PDI;
}

// ES, ET and CS are absent because resolveNumbers has already turned each of them into a number, a
// letter class or ON when this is asked.
bool isNeutral(BidiClass type)
{
    return type == B || type == S || type == WS || type == ON || isIsolateControl(type);
}

// The embeddings, overrides and isolates that are open at a place in the text (X1 to X8).
class StatusStack {
public:
    explicit StatusStack(uint8_t paragraphLevel) : m_entries{{paragraphLevel, ON, false}} {}

    uint8_t level() const { return m_entries.back().level; }
    // ON in an entry means that no override is in force, and the unit keeps its own class.
    BidiClass overridden(BidiClass type) const
    {
        return m_entries.back().override == ON ? type : m_entries.back().override;
    }

    // A refused embedding is counted so that its PDF can be matched to it. Inside a refused
    // isolate it is not counted, because popEmbedding ignores every PDF there.
    void pushEmbedding(BidiClass direction, bool overrides)
    {
        if (!push(direction, overrides ? direction : ON, Kind::Embedding) && m_overflowIsolates == 0)
            ++m_overflowEmbeddings;
    }

    // A PDF closes a refused embedding before an open one. It never closes an isolate, nor the
    // paragraph's own entry.
    void popEmbedding()
    {
        if (m_overflowIsolates > 0)
            return;
        if (m_overflowEmbeddings > 0)
            --m_overflowEmbeddings;
        else if (m_entries.size() > 1 && !m_entries.back().isIsolate)
            m_entries.pop_back();
    }

    // The conditional picks which counter to raise: one for isolates on the stack, one for those
    // refused.
    void pushIsolate(BidiClass direction)
    {
        ++(push(direction, ON, Kind::Isolate) ? m_validIsolates : m_overflowIsolates);
    }

    // Refused isolates are the innermost, so they close first. A PDI that matches no isolate
    // changes nothing.
    void popIsolate()
    {
        if (m_overflowIsolates > 0) {
            --m_overflowIsolates;
        } else if (m_validIsolates > 0) {
            // Embeddings left open inside the isolate end with it. The loop must stop, since a
            // count above 0 means that an isolate's entry is on the stack.
            while (!m_entries.back().isIsolate)
                m_entries.pop_back();
            m_entries.pop_back();
            --m_validIsolates;
            // Embeddings refused inside the isolate end with it too.
            m_overflowEmbeddings = 0;
        }
    }

private:
    struct Entry {
        uint8_t level;
        // L, R, or ON for none.
        BidiClass override;
        bool isIsolate;
    };

    enum class Kind : bool { Embedding, Isolate };

    bool push(BidiClass direction, BidiClass override, Kind kind)
    {
        // Once something has been refused, everything nested in it is refused as well, or the
        // closing controls would be paired with the wrong openers.
        if (m_overflowIsolates > 0 || m_overflowEmbeddings > 0 || m_entries.size() > kMaxDepth)
            return false;
        // Takes the next higher level that has the wanted direction: from level 0, R gives 1 and L
        // gives 2; from level 1, R gives 3 and L gives 2.
        m_entries.push_back({static_cast<uint8_t>(level() + (directionOf(level()) == direction ? 2 : 1)), override,
                             kind == Kind::Isolate});
        return true;
    }

    // Never empty: the first entry is the paragraph's, and neither pop removes it, so back() is
    // always valid.
    std::vector<Entry> m_entries;
    uint32_t m_overflowIsolates = 0;
    uint32_t m_overflowEmbeddings = 0;
    uint32_t m_validIsolates = 0;
};

// Answers the explicit level of the unit at an index, and changes its class where the rules do.
uint8_t resolveExplicit(StatusStack& stack, ZKStringRef string, uint32_t index, BidiClass& type)
{
    // An isolate's opening control lies outside the isolate, so it takes the level in force before
    // the push.
    uint8_t levelBefore = stack.level();
    switch (type) {
    case LRE:
    case LRO:
    case RLE:
    case RLO:
        stack.pushEmbedding(type == RLE || type == RLO ? R : L, type == LRO || type == RLO);
        // As BN, the control is left out when resolveRun applies the rules, and it keeps the
        // explicit level given here.
        type = BN;
        break;
    case PDF:
        stack.popEmbedding();
        type = BN;
        break;
    case LRI:
    case RLI:
    case FSI:
        stack.pushIsolate(type == RLI || (type == FSI && ZKBidiFirstStrongIsRightToLeft(string, index)) ? R : L);
        return levelBefore;
    case PDI:
        // Popped before the level is read, so that a PDI gets the same level as the control that
        // opened its isolate.
        stack.popIsolate();
        break;
    case B:
        return 0;
    case BN:
        break;
    default:
        type = stack.overridden(type);
    }
    return stack.level();
}

// The classes of a run of one level, less its BN units. The first and the last element are not units: they stand for
// the direction outside the run.
using Run = std::vector<BidiClass>;

// Gives each maximal stretch of matching classes the class that `choose` picks from its two neighbours.
template <typename Predicate, typename Chooser>
void resolveStretches(Run& run, Predicate matches, Chooser choose)
{
    // `choose` reads the elements on both sides of a stretch, so `matches` must accept neither the
    // first nor the last element of the run. Both are L or R, which neither predicate used here
    // accepts.
    auto start = run.begin();
    while ((start = std::find_if(start, run.end(), matches)) != run.end()) {
        auto end = std::find_if_not(start, run.end(), matches);
        std::fill(start, end, choose(start[-1], *end));
        start = end;
    }
}

// W1 to W3.
void resolveMarksAndArabic(Run& run)
{
    BidiClass previous = run.front();
    BidiClass strong = run.front();
    for (BidiClass& type : run) {
        if (type == NSM)
            type = isIsolateControl(previous) ? ON : previous;
        // Saved before AL becomes R below, so that a mark after an Arabic letter is first AL too:
        // AL NSM EN ends as R R AN.
        previous = type;
        if (type == L || type == R || type == AL)
            strong = type;
        if (type == EN && strong == AL)
            type = AN;
        if (type == AL)
            type = R;
    }
}

// W4 to W7.
void resolveNumbers(Run& run)
{
    // A single separator between two numbers of one kind joins them: EN CS EN becomes EN EN EN,
    // while EN CS CS EN stays as it is.
    for (size_t i = 1; i + 1 < run.size(); ++i) {
        BidiClass neighbour = run[i - 1];
        if (neighbour == run[i + 1] &&
            ((run[i] == ES && neighbour == EN) || (run[i] == CS && (neighbour == EN || neighbour == AN))))
            run[i] = neighbour;
    }
    // Must come before the loop below, which may turn EN into L: in L ET EN, the ET first becomes
    // EN, and then both become L.
    resolveStretches(
        run, [](BidiClass type) { return type == ET; },
        [](BidiClass before, BidiClass after) { return before == EN || after == EN ? EN : ON; });

    BidiClass strong = run.front();
    for (BidiClass& type : run) {
        if (type == ES || type == CS)
            type = ON;
        else if (type == L || type == R)
            strong = type;
        else if (type == EN && strong == L)
            type = L;
    }
}

// N1 and N2. Numbers count as right-to-left.
void resolveNeutrals(Run& run, uint8_t level)
{
    // Between L and R at level 0 a neutral becomes L, the run's own direction. Between R and EN it
    // becomes R at any level.
    resolveStretches(run, isNeutral, [level](BidiClass before, BidiClass after) {
        if ((before == L) != (after == L))
            return directionOf(level);
        return before == L ? L : R;
    });
}

// I1 and I2.
uint8_t implicitLevel(uint8_t level, BidiClass type)
{
    // Only L, R, EN and AN are left by now. At level 1, R stays at 1 and the others go to 2; at
    // level 0, L stays at 0, R goes to 1 and numbers go to 2.
    if (directionOf(level) == R)
        return type == R ? level : level + 1;
    if (type == L)
        return level;
    return type == R ? level + 1 : level + 2;
}

// `classes` and `levels` cover the same units, and every level is equal on entry. The levels are
// then overwritten in place.
void resolveRun(std::span<const BidiClass> classes, uint8_t* levels, uint8_t paragraphLevel)
{
    uint8_t level = levels[0];
    BidiClass outside = directionOf(std::max(level, paragraphLevel));
    Run run = {outside};
    std::remove_copy(classes.begin(), classes.end(), std::back_inserter(run), BN);
    run.push_back(outside);

    resolveMarksAndArabic(run);
    resolveNumbers(run);
    resolveNeutrals(run, level);

    // Starts on the element that stands for the outside, hence the step forward before each read.
    // The BN test must skip exactly the units that remove_copy left out, or classes would land on
    // the wrong units.
    auto resolved = run.begin();
    for (size_t i = 0; i < classes.size(); ++i) {
        if (classes[i] != BN)
            levels[i] = implicitLevel(level, *++resolved);
    }
}

std::vector<BidiClass> classesOf(ZKTextView text)
{
    std::vector<BidiClass> classes;
    classes.reserve(text.length());
    // The number of classes so far is also the index of the next unit. A surrogate pair adds its
    // class twice, keeping one class for each unit.
    while (classes.size() < text.length()) {
        ZKCodepoint codepoint = text.codepointAt(static_cast<uint32_t>(classes.size()));
        classes.insert(classes.end(), ZKUnicodeUnitCount(codepoint), classOf(codepoint));
    }
    return classes;
}

} // namespace

bool ZKBidiFirstStrongIsRightToLeft(ZKStringRef string, uint32_t start)
{
    ZKTextView text = ZKStringGetView(string);
    // Counts the LRI and RLI that are open, so that letters inside them do not decide. Text
    // without a deciding letter answers false.
    uint32_t depth = 0;
    for (uint32_t index = start; index < text.length();) {
        ZKCodepoint codepoint = text.codepointAt(index);
        index += ZKUnicodeUnitCount(codepoint);
        BidiClass type = classOf(codepoint);
        if (type == LRI || type == RLI)
            ++depth;
        else if (type == PDI && depth > 0)
            --depth;
        else if (depth == 0 && (type == L || type == R || type == AL))
            return type != L;
    }
    return false;
}

bool ZKStringResolvesLeftToRight(ZKStringRef string)
{
    return ZKStringIsNative(string) || !ZKBidiFirstStrongIsRightToLeft(string, 0);
}

bool ZKBidiComputeLevels(ZKStringRef string, uint32_t paragraphLevel, uint8_t*& levels, uint32_t& count)
{
    if (paragraphLevel == kZKBidiAutomaticLevel)
        paragraphLevel = ZKStringResolvesLeftToRight(string) ? 0 : 1;
    auto baseLevel = static_cast<uint8_t>(paragraphLevel);
    if (!ZKMemoryNewArray(ZKStringGetLength(string), levels))
        return false;
    // Set only once the array has been allocated.
    count = ZKStringGetLength(string);

    // Native text holds nothing that could raise the level of a left-to-right paragraph.
    if (baseLevel == 0 && ZKStringIsNative(string))
        return true;

    std::vector<BidiClass> classes = classesOf(ZKStringGetView(string));
    // Units must be visited in text order, because the stack carries the open controls from one to
    // the next.
    StatusStack stack(baseLevel);
    for (uint32_t index = 0; index < count; ++index)
        levels[index] = resolveExplicit(stack, string, index, classes[index]);

    // resolveRun changes only levels before `end`, so the search for the next run still compares
    // explicit levels.
    for (uint32_t start = 0, end = 0; start < count; start = end) {
        while (end < count && levels[end] == levels[start])
            ++end;
        resolveRun(std::span(classes).subspan(start, end - start), levels + start, baseLevel);
    }
    return true;
}
