// The SVG path data syntax of canvas paths: the parser, which hands each command with its numbers to a callback, and
// the builder that turns the commands into a graphics path.
#include "modules/canvas/svg_path.h"

#include "foundation/error.h"
#include "foundation/memory.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "graphics/geometry/plane_geometry.h"
#include "graphics/geometry/vector_path.h"
#include "modules/canvas/canvas_values.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string_view>

namespace {

using Command = ZKSVGPathCommand;

// Reads path data in one pass and draws it as it goes. Parser finds each command letter, or infers
// the command when the letter is left out, reads as many numbers as kCommands gives for it and
// calls the callback at once. The build callback passes them to Builder, which makes points
// absolute and adds to the graphics path. Builder keeps the current point, subpath start, last
// control point and previous command between calls, so commands must arrive in text order. A false
// answer at any step ends the parse.
struct CommandRow {
    char letter;
    Command command;
    uint8_t numbers;
};
// Each command has a row here, and both letters of Close share one command. The numbers column is
// the count for one round of a command, so "L 1 2 3 4" is two rounds of LineTo.
constexpr CommandRow kCommands[] = {
    {'M', Command::MoveTo, 2},
    {'m', Command::MoveToRelative, 2},
    {'L', Command::LineTo, 2},
    {'l', Command::LineToRelative, 2},
    {'H', Command::HorizontalLineTo, 1},
    {'h', Command::HorizontalLineToRelative, 1},
    {'V', Command::VerticalLineTo, 1},
    {'v', Command::VerticalLineToRelative, 1},
    {'C', Command::CubicTo, 6},
    {'c', Command::CubicToRelative, 6},
    {'S', Command::SmoothCubicTo, 4},
    {'s', Command::SmoothCubicToRelative, 4},
    {'Q', Command::QuadraticTo, 4},
    {'q', Command::QuadraticToRelative, 4},
    {'T', Command::SmoothQuadraticTo, 2},
    {'t', Command::SmoothQuadraticToRelative, 2},
    {'A', Command::ArcTo, 7},
    {'a', Command::ArcToRelative, 7},
    {'Z', Command::Close, 0},
    {'z', Command::Close, 0},
};
// The largest count in kCommands, that of the arcs. It sizes the array in Parser::run, so a row
// with more numbers must raise it or the reads would run past the end.
constexpr size_t kMostNumbers = 7;

// Case matters, as it tells absolute from relative. No row means the character is no command
// letter, which Parser::run takes as the possible start of a number.
std::optional<CommandRow> commandFor(char letter)
{
    for (const CommandRow& row : kCommands) {
        if (row.letter == letter)
            return row;
    }
    return std::nullopt;
}

// Looks up by command, not letter, because an implied command has no letter in the text.
uint8_t numbersOf(Command command)
{
    for (const CommandRow& row : kCommands) {
        if (row.command == command)
            return row.numbers;
    }
    return 0;
}

// Only these count as white space between the parts of path data.
bool isSpace(char character)
{
    return character == '\t' || character == '\n' || character == '\r' || character == ' ';
}

// Numbers are read as the C library reads them, in the C locale whatever the program's locale is.
class CLocale {
public:
    // Only the numeric category is needed: it fixes the decimal point, so "1.5" does not stop at
    // "1" under a locale that writes decimals with a comma. On failure the locale is null.
    CLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "C", nullptr)) {}
    ~CLocale()
    {
        if (m_locale)
            freelocale(m_locale);
    }
    // A copy would free the same locale twice.
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

    locale_t get() const { return m_locale; }

private:
    locale_t m_locale;
};

class Parser {
public:
    // Only views the text, which must outlive the parser and end in a null character, as strtod
    // looks for its end there.
    explicit Parser(std::string_view text) : m_text(text) {}

    bool run(ZKSVGPathCallback callback, void* context);

private:
    bool fail(const char* reason);
    void skipSpace();
    bool readNumber(float& number);
    bool atEnd() const { return m_position >= m_text.size(); }

    std::string_view m_text;
    // Index from 0 of the next unread character; fail reports it plus 1.
    size_t m_position = 0;
    CLocale m_locale;
};

// Callers return its result as their own. In "M 10 x" the second number fails at index 5, so the
// position given is 6.
bool Parser::fail(const char* reason)
{
    ZKRef<ZKStringRef> text;
    ZKRef<ZKNumberRef> position;
    if (!ZKStringCreateWithCString(reason, text.out()) ||
        !ZKNumberCreateWithUnsignedInteger(uint32_t(m_position + 1), position.out()))
        return false;
    return ZKCanvasThrow(ZKCanvasError::SVGPathParse, "reason", reinterpret_cast<ZKValueRef>(text.get()), "position",
                         reinterpret_cast<ZKValueRef>(position.get()), nullptr);
}

void Parser::skipSpace()
{
    while (!atEnd() && isSpace(m_text[m_position]))
        ++m_position;
}

// A number, then white space, one optional comma and white space again.
bool Parser::readNumber(float& number)
{
    const char* start = m_text.data() + m_position;
    char* end = nullptr;
    // strtod sets errno only on an error, so a leftover ERANGE would otherwise reject a good
    // number.
    errno = 0;
    // Without the C locale, the number is read in the program's own locale.
    double value = m_locale.get() ? strtod_l(start, &end, m_locale.get()) : std::strtod(start, &end);
    // An unmoved end means there was no number; ERANGE means one out of range for a double, such
    // as "1e999".
    if (end == start || errno == ERANGE)
        return fail("Expected number value");
    m_position += size_t(end - start);
    number = float(value);
    skipSpace();
    // Takes one comma at most, so in "1,,2" the second comma makes the next number fail.
    if (!atEnd() && m_text[m_position] == ',') {
        ++m_position;
        skipSpace();
    }
    return true;
}

bool Parser::run(ZKSVGPathCallback callback, void* context)
{
    // Empty text is a valid path with no commands, while text of white space alone fails below for
    // want of a move.
    if (m_text.empty())
        return true;
    // Set at the end of each round, so it holds a value whenever first is false.
    std::optional<Command> previous;
    for (bool first = true;; first = false) {
        skipSpace();
        std::optional<CommandRow> found = atEnd() ? std::nullopt : commandFor(m_text[m_position]);
        if (found)
            ++m_position;
        Command command;
        if (first) {
            if (!found || (found->command != Command::MoveTo && found->command != Command::MoveToRelative))
                return fail("Path must begin with moveto command");
            command = found->command;
        } else if (found) {
            command = found->command;
        } else if (atEnd()) {
            // Reached when white space follows a Close, which reads no numbers and so leaves that
            // space unread.
            return true;
        } else if (*previous == Command::Close) {
            return fail("Path command character expected");
        } else {
            // A pair after a move draws a line.
            command = *previous == Command::MoveTo           ? Command::LineTo
                      : *previous == Command::MoveToRelative ? Command::LineToRelative
                                                             : *previous;
        }
        std::array<float, kMostNumbers> numbers{};
        const uint8_t count = numbersOf(command);
        for (uint8_t index = 0; index < count; ++index) {
            if (!readNumber(numbers[index]))
                return false;
        }
        // The span points into this round's array, so the callback must not keep it.
        if (!callback(context, command, {numbers.data(), count}))
            return false;
        previous = command;
        if (atEnd())
            return true;
    }
}

// Turns commands into a graphics path. Relative points are offsets from the current point before the command.
struct Builder {
    ZKGPathRef path;
    // Start of the current subpath, to which Close returns the current point.
    ZKGPoint start;
    ZKGPoint current;
    // Absolute, and meaningful only when previous is a curve of the same kind.
    ZKGPoint lastControl;
    std::optional<Command> previous;

    bool execute(Command command, std::span<const float> n);
};

bool isRelative(Command command)
{
    // Relies on the order of the enum: each relative form directly follows its absolute one and so
    // is odd, as with MoveTo 0 and MoveToRelative 1.
    return (uint8_t(command) & 1) != 0 && command != Command::Close;
}

bool followsCubic(std::optional<Command> previous)
{
    return previous && (*previous == Command::CubicTo || *previous == Command::CubicToRelative ||
                        *previous == Command::SmoothCubicTo || *previous == Command::SmoothCubicToRelative);
}

bool followsQuadratic(std::optional<Command> previous)
{
    return previous && (*previous == Command::QuadraticTo || *previous == Command::QuadraticToRelative ||
                        *previous == Command::SmoothQuadraticTo || *previous == Command::SmoothQuadraticToRelative);
}

// Mirrors the control point through the other point: (2,3) about (5,5) gives (8,7).
ZKGPoint reflect(ZKGPoint control, ZKGPoint about)
{
    return {2 * about.x - control.x, 2 * about.y - control.y};
}

bool Builder::execute(Command command, std::span<const float> n)
{
    // Absolute commands use a zero base, so one formula serves both forms. A leading "m" works
    // too, as current starts at the origin.
    const ZKGPoint base = isRelative(command) ? current : ZKGPoint{0, 0};
    auto at = [&](size_t index) { return ZKGPoint{base.x + n[index], base.y + n[index + 1]}; };
    ZKGPoint end = current;
    switch (command) {
    case Command::MoveTo:
    case Command::MoveToRelative:
        end = at(0);
        ZKGPathMoveTo(path, end);
        start = end;
        break;
    case Command::LineTo:
    case Command::LineToRelative:
        end = at(0);
        ZKGPathLineTo(path, end);
        break;
    case Command::HorizontalLineTo:
    case Command::HorizontalLineToRelative:
        // The unchanged coordinate comes from current, not base, which is zero for the absolute
        // form. From (10,20), "h 5" ends at (15,20) and "H 5" at (5,20).
        end = {base.x + n[0], current.y};
        ZKGPathLineTo(path, end);
        break;
    case Command::VerticalLineTo:
    case Command::VerticalLineToRelative:
        end = {current.x, base.y + n[0]};
        ZKGPathLineTo(path, end);
        break;
    case Command::CubicTo:
    case Command::CubicToRelative:
        end = at(4);
        lastControl = at(2);
        ZKGPathCubicTo(path, at(0), lastControl, end);
        break;
    case Command::SmoothCubicTo:
    case Command::SmoothCubicToRelative: {
        ZKGPoint second = at(0);
        // Must read lastControl before it is replaced by this curve's second control point.
        ZKGPoint first = followsCubic(previous) ? reflect(lastControl, current) : second;
        end = at(2);
        lastControl = second;
        ZKGPathCubicTo(path, first, second, end);
        break;
    }
    case Command::QuadraticTo:
    case Command::QuadraticToRelative:
        lastControl = at(0);
        end = at(2);
        ZKGPathQuadraticTo(path, lastControl, end);
        break;
    case Command::SmoothQuadraticTo:
    case Command::SmoothQuadraticToRelative:
        end = at(0);
        lastControl = followsQuadratic(previous) ? reflect(lastControl, current) : end;
        ZKGPathQuadraticTo(path, lastControl, end);
        break;
    case Command::ArcTo:
    case Command::ArcToRelative:
        end = at(5);
        // Only the end point is offset by the base; radii, rotation and flags mean the same in
        // both forms.
        ZKGPathEllipticArcToWithFlags(path, {.largeArc = n[3] != 0, .sweep = n[4] != 0}, {n[0], n[1]}, n[2], end);
        break;
    case Command::Close:
        ZKGPathCloseSubpath(path);
        // Later relative commands count from the subpath start: "m 10 10 h 5 z l 1 1" ends at
        // (11,11).
        end = start;
        break;
    }
    current = end;
    previous = command;
    // An invalid path stops the parse, without a parse error.
    return ZKGPathIsValid(path);
}

bool build(void* context, Command command, std::span<const float> numbers)
{
    return static_cast<Builder*>(context)->execute(command, numbers);
}

} // namespace

bool ZKCanvasPathParseInstructions(ZKStringRef text, ZKSVGPathCallback callback, void* context)
{
    // Owns the characters the parser views, so it must live until run returns.
    ZKBlockPtr<char> chars;
    if (!ZKStringConvertToCString(text, chars.out()))
        return false;
    return Parser(chars.get()).run(callback, context);
}

bool ZKCanvasPathBuildFromInstructions(ZKStringRef text, ZKGPathRef path)
{
    // The path is changed while the text is parsed, so after a failure it keeps the commands drawn
    // before it.
    Builder builder{path, {}, {}, {}, std::nullopt};
    return ZKCanvasPathParseInstructions(text, build, &builder);
}
