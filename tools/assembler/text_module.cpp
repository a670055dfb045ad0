// The text form of a module: one assembler call to a line, with names for registers, definitions, types and labels.
#include "text_module.h"

#include "foundation/value.h"
#include "script/builder/assembler.h"

#include <charconv>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using Kind = ZKScriptDefinitionKind;
using Mode = ZKScriptParameterMode;

// One source line, cut into words by split, with a cursor that the parsing methods move forward. A
// parser takes its words from left to right and ends by checking atEnd, so that surplus words are
// an error and are not silently ignored.
struct Line {
    uint32_t number = 0;
    std::vector<std::string> words;
    size_t cursor = 0;

    bool atEnd() const { return cursor >= words.size(); }
    // At the end of the line this gives nullopt and leaves the cursor alone, so a parser can read
    // several words first and check them all together afterwards.
    std::optional<std::string> next() { return atEnd() ? std::nullopt : std::optional(words[cursor++]); }
    // Moves on only if the word matches. A mismatch changes nothing, which lets callers try
    // optional words such as "out", "inout" and "in" one after the other.
    bool skip(std::string_view word)
    {
        if (atEnd() || words[cursor] != word)
            return false;
        ++cursor;
        return true;
    }
};

// Words are parted by white space, except inside double quotes; "(", ")" and "," stand alone; "#" begins a comment.
bool split(std::string_view text, Line& line, std::string& error)
{
    for (size_t at = 0; at < text.size();) {
        char character = text[at];
        // A "#" inside quotes never gets here, because the branch for strings consumes the whole
        // string at once.
        if (character == '#')
            break;
        if (character == ' ' || character == '\t' || character == '\r') {
            ++at;
        } else if (character == '(' || character == ')' || character == ',') {
            line.words.emplace_back(1, character);
            ++at;
        } else if (character == '"') {
            // Inside the quotes a backslash takes the next character as it is: \" for a quote, \\ for a backslash.
            std::string word = "\"";
            // The word keeps its outer quotes, which is how later code tells the string "true"
            // from the constant true. Escapes are resolved here: the source "a\"b" becomes a word
            // whose inner text is a"b, and whoever uses it strips just the first and the last
            // character.
            size_t end = at + 1;
            for (; end < text.size() && text[end] != '"'; ++end) {
                if (text[end] == '\\' && end + 1 < text.size())
                    ++end;
                word += text[end];
            }
            // The scan ran to the end of the line, so a string can't go on in the next one.
            if (end >= text.size())
                return error = "a string has no closing quote", false;
            line.words.push_back(word + '"');
            at = end + 1;
        } else {
            // The character at this place is none of the listed ones, so the word has at least one
            // character and the loop moves on. A quote is not in the list: one in the middle of a
            // bare word is part of that word.
            size_t end = text.find_first_of(" \t\r(),#", at);
            end = end == std::string_view::npos ? text.size() : end;
            line.words.emplace_back(text.substr(at, end - at));
            at = end;
        }
    }
    return true;
}

// Turns lines into calls of the assembler. Each line goes through line(), which picks a parser by
// the first word and by whether a handler is open; finish() then writes the image. Names are
// resolved through the maps as the lines arrive, so everything but a label has to be declared
// before it is used. A method that fails records a reason in m_error and returns false or nullopt,
// and the caller stops at that line.
class TextModule {
public:
    TextModule(std::string_view file) : m_file(file) {}

    bool line(Line& line);
    bool finish(ZKDataRef& image);
    const std::string& error() const { return m_error; }

private:
    // Returns false so that a parser can record the reason and leave in one statement. A later
    // call replaces the reason, so callers avoid calling it again once a more exact one is set.
    bool fail(std::string reason)
    {
        m_error = std::move(reason);
        return false;
    }

    bool declareModule(Line& line);
    bool use(Line& line);
    bool type(Line& line);
    bool importHandler(Line& line);
    bool variable(Line& line, ZKScriptVisibility visibility);
    bool handler(Line& line, ZKScriptVisibility visibility);
    bool foreignHandler(Line& line, ZKScriptVisibility visibility);
    bool parameters(Line& line, std::vector<ZKScriptAssembler::Parameter>& result, bool named);
    bool property(Line& line);
    bool local(Line& line);
    bool endHandler();
    bool instruction(const std::string& word, Line& line);

    std::optional<uint32_t> typeOf(Line& line);
    std::optional<uint32_t> registerOf(const std::string& word);
    std::optional<uint32_t> definitionOf(const std::string& word);
    std::optional<uint32_t> labelOf(const std::string& word);
    std::optional<uint32_t> constantOf(const std::string& word);
    std::optional<std::vector<uint32_t>> registers(Line& line);
    uint32_t undefinedType();

    std::string m_file;
    std::string m_error;
    std::unique_ptr<ZKScriptAssembler> m_module;
    // Keyed by the alias of a use line, not by the module's full name.
    std::map<std::string, uint32_t> m_dependencies;
    std::map<std::string, uint32_t> m_types;
    // Handlers, foreign handlers, imported handlers and variables share this one map, so an
    // instruction finds all of them by the same lookup.
    std::map<std::string, uint32_t> m_definitions;
    // Of the handler being written: its registers, its labels, and the first register that no name has.
    std::optional<std::string> m_handler;
    // These entries outlast the end of a handler and are cleared when the next one begins.
    std::map<std::string, uint32_t> m_registers;
    std::map<std::string, uint32_t> m_labels;
    // Kept apart from m_labels because a jump may name a label before it is placed; endHandler
    // compares the two.
    std::set<std::string> m_placedLabels;
    uint32_t m_registerCount = 0;
    bool m_hasCode = false;
    // The texts that the assembler borrows, kept while it lives.
    std::deque<std::string> m_names;
};

bool TextModule::line(Line& line)
{
    std::optional<std::string> word = line.next();
    // Blank lines and lines with only a comment have no words and are accepted anywhere, even
    // before the module line.
    if (!word)
        return true;
    // Tested before everything else, so a second module line reaches declareModule and is refused
    // there, inside a handler too.
    if (*word == "module")
        return declareModule(line);
    if (!m_module)
        return fail("the first line must declare the module");
    // While a handler is open, only its end, locals and instructions are understood. A declaration
    // such as "variable" is then reported as an unknown instruction, which often means that an
    // "end" is absent.
    if (m_handler) {
        if (*word == "end")
            return endHandler();
        if (*word == "local")
            return local(line);
        return instruction(*word, line);
    }
    if (*word == "use")
        return use(line);
    if (*word == "type")
        return type(line);
    if (*word == "import")
        return importHandler(line);
    // Anything without "private" in front is exported. The word "private" is consumed below, so
    // that the tests after it see the declaration itself.
    const ZKScriptVisibility visibility =
        *word == "private" ? ZKScriptVisibility::Private : ZKScriptVisibility::Exported;
    if (visibility == ZKScriptVisibility::Private && !(word = line.next()))
        return fail("private what?");
    if (*word == "variable")
        return variable(line, visibility);
    if (*word == "handler")
        return handler(line, visibility);
    if (*word == "foreign")
        return foreignHandler(line, visibility);
    if (*word == "property")
        return property(line);
    return fail("unknown declaration '" + *word + "'");
}

// module widget|library|module NAME
bool TextModule::declareModule(Line& line)
{
    std::optional<std::string> kind = line.next();
    std::optional<std::string> name = line.next();
    if (m_module || !kind || !name || !line.atEnd())
        return fail("expected: module widget|library|module NAME, once");
    // Any unknown word ends up as Module in this choice, so the check that follows must come
    // before the assembler is created.
    ZKScriptModuleKind moduleKind = *kind == "widget"    ? ZKScriptModuleKind::Widget
                                    : *kind == "library" ? ZKScriptModuleKind::Library
                                                         : ZKScriptModuleKind::Module;
    if (*kind != "widget" && *kind != "library" && *kind != "module")
        return fail("the kind of module is widget, library or module");
    m_module = std::make_unique<ZKScriptAssembler>(moduleKind, *name);
    return true;
}

// use MODULE as ALIAS
bool TextModule::use(Line& line)
{
    std::optional<std::string> name = line.next();
    // Without "as" the full name serves as the alias. An "as" with nothing after it leaves the
    // alias empty and is refused below.
    std::optional<std::string> alias = line.skip("as") ? line.next() : name;
    if (!name || !alias || !line.atEnd())
        return fail("expected: use MODULE as ALIAS");
    m_dependencies[*alias] = m_module->dependency(*name);
    return true;
}

// type NAME from ALIAS
bool TextModule::type(Line& line)
{
    std::optional<std::string> name = line.next();
    std::optional<std::string> alias = line.skip("from") ? line.next() : std::nullopt;
    if (!name || !alias || !line.atEnd() || !m_dependencies.contains(*alias))
        return fail("expected: type NAME from ALIAS, with ALIAS named by a use line");
    // The type keeps the name it has in the other module; there is no way to rename it here.
    m_types[*name] = m_module->importType(m_dependencies[*alias], *name);
    return true;
}

// import HANDLER from ALIAS
bool TextModule::importHandler(Line& line)
{
    std::optional<std::string> name = line.next();
    std::optional<std::string> alias = line.skip("from") ? line.next() : std::nullopt;
    if (!name || !alias || !line.atEnd() || !m_dependencies.contains(*alias))
        return fail("expected: import HANDLER from ALIAS, with ALIAS named by a use line");
    // Only handlers can be imported this way. The imported name joins the module's own
    // definitions, so invoke treats both alike.
    m_definitions[*name] = m_module->import(m_dependencies[*alias], *name, Kind::Handler);
    return true;
}

// [optional] TYPE
std::optional<uint32_t> TextModule::typeOf(Line& line)
{
    bool optional = line.skip("optional");
    std::optional<std::string> name = line.next();
    if (!name || !m_types.contains(*name)) {
        fail("unknown type '" + name.value_or("") + "': name it with a type line first");
        return std::nullopt;
    }
    // "optional" wraps the named type at the place of use, and the entry in m_types stays the
    // plain type.
    return optional ? m_module->optional(m_types[*name]) : m_types[*name];
}

uint32_t TextModule::undefinedType()
{
    // Reached when a handler declares no return type. The type is imported on first need and
    // remembered, so a module whose handlers all name their types gets no extra dependency, and
    // many untyped handlers share one import.
    if (!m_types.contains("undefined")) {
        uint32_t builtin = m_dependencies.contains("__builtin__") ? m_dependencies["__builtin__"]
                                                                  : m_module->dependency("__builtin__");
        m_dependencies["__builtin__"] = builtin;
        m_types["undefined"] = m_module->importType(builtin, "undefined");
    }
    return m_types["undefined"];
}

// [private] variable NAME as TYPE
bool TextModule::variable(Line& line, ZKScriptVisibility visibility)
{
    std::optional<std::string> name = line.next();
    if (!name || !line.skip("as"))
        return fail("expected: variable NAME as TYPE");
    std::optional<uint32_t> type = typeOf(line);
    // If typeOf failed, its message already names the unknown type, so the usage text is used only
    // for surplus words.
    if (!type || !line.atEnd())
        return type ? fail("expected: variable NAME as TYPE") : false;
    m_definitions[*name] = m_module->variable(*name, *type, visibility);
    return true;
}

// (PARAMETER, ...) after a handler's name: [in|out|inout] NAME as TYPE. A handler's parameters name its first
// registers.
bool TextModule::parameters(Line& line, std::vector<ZKScriptAssembler::Parameter>& result, bool named)
{
    if (!line.skip("("))
        return fail("expected '(' and the parameters after the name");
    while (!line.skip(")")) {
        // The words are tried in turn; "in" is skipped if it is there, and the mode is In either
        // way.
        Mode mode = line.skip("out") ? Mode::Out : line.skip("inout") ? Mode::InOut : (line.skip("in"), Mode::In);
        std::optional<std::string> parameter = line.next();
        if (!parameter || !line.skip("as"))
            return fail("expected: [in|out|inout] PARAMETER as TYPE");
        std::optional<uint32_t> type = typeOf(line);
        if (!type)
            return false;
        // The parameter refers to this stored copy, because the local string ends with the loop
        // pass. A deque leaves its elements in place when it grows at the end; in a vector, growth
        // could move the texts and leave earlier parameters pointing at nothing.
        m_names.push_back(*parameter);
        // The number of parameters read so far is the register of this one: in (a as T, b as T), a
        // gets 0 and b gets 1. Foreign handlers have no code here and need no names.
        if (named)
            m_registers[*parameter] = uint32_t(result.size());
        result.push_back({mode, m_names.back(), *type});
        // The closing bracket is only looked at and not consumed, because the loop's condition has
        // to see it. A list that is never closed runs out of words and fails.
        if (!line.skip(",") && (line.atEnd() || line.words[line.cursor] != ")"))
            return fail("expected ',' or ')' after a parameter");
    }
    return true;
}

// [private] handler NAME(PARAMETERS) [as TYPE]
bool TextModule::handler(Line& line, ZKScriptVisibility visibility)
{
    std::optional<std::string> name = line.next();
    // Registers and labels belong to a single handler. Clearing them here lets the next handler
    // use the same names afresh.
    m_registers.clear();
    m_labels.clear();
    m_placedLabels.clear();
    m_hasCode = false;
    std::vector<ZKScriptAssembler::Parameter> list;
    if (!name)
        return fail("expected: handler NAME(PARAMETERS)");
    if (!parameters(line, list, true))
        return false;
    std::optional<uint32_t> returnType = line.skip("as") ? typeOf(line) : undefinedType();
    if (!returnType || !line.atEnd())
        return returnType ? fail("expected the end of the line after the handler's return type") : false;
    // Two parameters fill registers 0 and 1, so the first free register is 2 until a local line
    // moves it on.
    m_registerCount = uint32_t(list.size());
    // The name is entered before any of the handler's code is read, so the handler can invoke
    // itself.
    m_definitions[*name] = m_module->beginHandler(*name, m_module->handlerType(*returnType, list), visibility);
    // Set last: from here on line() reads every line as part of this handler, until endHandler
    // resets it.
    m_handler = *name;
    return true;
}

// [private] foreign NAME(PARAMETERS) [as TYPE] binds "BINDING": a C function, found by its binding.
bool TextModule::foreignHandler(Line& line, ZKScriptVisibility visibility)
{
    std::optional<std::string> name = line.next();
    std::vector<ZKScriptAssembler::Parameter> list;
    if (!name)
        return fail("expected: foreign NAME(PARAMETERS) [as TYPE] binds \"BINDING\"");
    if (!parameters(line, list, false))
        return false;
    std::optional<uint32_t> returnType = line.skip("as") ? typeOf(line) : undefinedType();
    if (!returnType)
        return false;
    std::optional<std::string> binding = line.skip("binds") ? line.next() : std::nullopt;
    // split puts a quote at both ends of a string, so testing the first character is enough to
    // refuse a bare word.
    if (!binding || binding->size() < 2 || binding->front() != '"' || !line.atEnd())
        return fail("expected: foreign NAME(PARAMETERS) [as TYPE] binds \"BINDING\"");
    // Strips the two quotes and keeps the text in m_names, as for parameter names, since the
    // assembler borrows it.
    m_names.push_back(binding->substr(1, binding->size() - 2));
    m_definitions[*name] =
        m_module->foreignHandler(*name, m_module->foreignHandlerType(*returnType, list), m_names.back(), visibility);
    return true;
}

// property NAME get GETTER [set SETTER]
bool TextModule::property(Line& line)
{
    std::optional<std::string> name = line.next();
    std::optional<std::string> getter = line.skip("get") ? line.next() : std::nullopt;
    std::optional<std::string> setter = line.skip("set") ? line.next() : std::nullopt;
    // Both handlers must stand above the property line, because only their definition indexes are
    // passed on. Without a setter, kZKScriptNoDefinition takes its place.
    if (!name || !getter || !line.atEnd() || !m_definitions.contains(*getter) ||
        (setter && !m_definitions.contains(*setter)))
        return fail("expected: property NAME get HANDLER [set HANDLER], after both handlers");
    m_module->property(*name, m_definitions[*getter], setter ? m_definitions[*setter] : kZKScriptNoDefinition);
    return true;
}

// local NAME as TYPE: locals come before the code, so that scratch registers follow them.
bool TextModule::local(Line& line)
{
    std::optional<std::string> name = line.next();
    // A local added later would move "_" to another register in the middle of the code, and could
    // take over the one that earlier instructions used as scratch.
    if (m_hasCode)
        return fail("locals come before the first instruction");
    if (!name || !line.skip("as"))
        return fail("expected: local NAME as TYPE");
    std::optional<uint32_t> type = typeOf(line);
    if (!type)
        return false;
    m_registers[*name] = m_module->local(*name, *type);
    // Keeps "_" just behind the newest local: if the local gets register 2, "_" becomes 3.
    m_registerCount = m_registers[*name] + 1;
    return true;
}

// A jump to a label that the handler never places would go nowhere.
bool TextModule::endHandler()
{
    // m_labels has every label that was jumped to or placed, so a name without an entry in
    // m_placedLabels comes from a jump alone.
    for (const auto& label : m_labels) {
        if (!m_placedLabels.contains(label.first))
            return fail("label '" + label.first + "' is jumped to but never placed");
    }
    m_module->endHandler();
    m_handler.reset();
    return true;
}

// A register by name; "_" is the scratch register that follows the locals.
std::optional<uint32_t> TextModule::registerOf(const std::string& word)
{
    // No register is set aside for "_": each use within the code means the same register, so a
    // second result written to it replaces the first.
    if (word == "_")
        return m_registerCount;
    auto found = m_registers.find(word);
    if (found == m_registers.end()) {
        fail("unknown register '" + word + "'");
        return std::nullopt;
    }
    return found->second;
}

std::optional<uint32_t> TextModule::definitionOf(const std::string& word)
{
    auto found = m_definitions.find(word);
    if (found == m_definitions.end()) {
        fail("unknown handler or variable '" + word + "'");
        return std::nullopt;
    }
    return found->second;
}

std::optional<uint32_t> TextModule::labelOf(const std::string& word)
{
    if (word.empty()) {
        fail("a label needs a name");
        return std::nullopt;
    }
    // The first mention creates the label, whether it is a jump or the label line itself, which is
    // what makes forward jumps possible. The 0 is only a filler, replaced at once; try_emplace
    // leaves an existing entry as it is, so every later mention gets the same label.
    auto [found, added] = m_labels.try_emplace(word, 0);
    if (added)
        found->second = m_module->label();
    return found->second;
}

// A string in quotes, true, false, nothing, or a number; whole numbers that fit are integers.
std::optional<uint32_t> TextModule::constantOf(const std::string& word)
{
    // Strings come first, so that "12" or "nothing" in quotes stays text.
    if (word.size() >= 2 && word.front() == '"')
        return m_module->string(std::string_view(word).substr(1, word.size() - 2));
    if (word == "true" || word == "false")
        return m_module->value(reinterpret_cast<ZKValueRef>(word == "true" ? kZKTrue : kZKFalse));
    if (word == "nothing")
        return m_module->value(kZKNull);
    int32_t integer = 0;
    // The whole word has to be used up: 12 is an integer, while 1.5 stops after the 1 and goes on
    // to the test for reals. 2147483648 does not fit in 32 bits and becomes a real as well, as
    // does +5, since from_chars takes no plus sign.
    auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), integer);
    if (problem == std::errc() && end == word.data() + word.size())
        return m_module->integer(integer);
    char* stop = nullptr;
    double real = std::strtod(word.c_str(), &stop);
    // strtod accepts an empty word by stopping where it started, which equals its end, hence the
    // separate test for emptiness.
    if (!word.empty() && stop == word.c_str() + word.size())
        return m_module->real(real);
    fail("'" + word + "' is no constant");
    return std::nullopt;
}

std::optional<std::vector<uint32_t>> TextModule::registers(Line& line)
{
    std::vector<uint32_t> found;
    // Takes all the words that are left, so callers need no atEnd check, and an empty rest gives
    // an empty list. Registers are parted by spaces alone; a comma is a word of its own and fails
    // as an unknown register.
    while (std::optional<std::string> word = line.next()) {
        std::optional<uint32_t> reg = registerOf(*word);
        if (!reg)
            return std::nullopt;
        found.push_back(*reg);
    }
    return found;
}

bool TextModule::instruction(const std::string& word, Line& line)
{
    // Set for every line that is neither "local" nor "end", a label included, so locals are
    // refused from here on.
    m_hasCode = true;
    // Given before the instruction is emitted, so that the assembler can tie the code that follows
    // to this source line.
    m_module->position(m_file, line.number);
    // A missing operand becomes an empty word, which the lookups refuse like any unknown name. No
    // branch has to test for it separately.
    auto operand = [&]() { return line.next().value_or(""); };
    if (word == "label") {
        const std::string name = operand();
        std::optional<uint32_t> label = labelOf(name);
        if (!label)
            return false;
        // insert reports whether the name is new. Jumping to a label many times is fine, but it
        // can mark only one place.
        if (!m_placedLabels.insert(name).second)
            return fail("label '" + name + "' is placed twice");
        return line.atEnd() ? (m_module->place(*label), true) : fail("expected: label NAME");
    }
    if (word == "jump") {
        std::optional<uint32_t> label = labelOf(operand());
        if (!label)
            return false;
        return line.atEnd() ? (m_module->jump(*label), true) : fail("expected: jump LABEL");
    }
    if (word == "jumpiffalse" || word == "jumpiftrue") {
        std::optional<uint32_t> reg = registerOf(operand());
        std::optional<uint32_t> label = reg ? labelOf(operand()) : std::nullopt;
        if (!reg || !label || !line.atEnd())
            return reg ? fail("expected: " + word + " REGISTER LABEL") : false;
        (word == "jumpiffalse" ? m_module->jumpIfFalse(*reg, *label) : m_module->jumpIfTrue(*reg, *label));
        return true;
    }
    if (word == "assign") {
        std::optional<uint32_t> reg = registerOf(operand());
        // The second operand is read only if the first was good. Otherwise its own failure would
        // replace the message about the first, which is the one to report.
        std::optional<uint32_t> constant = reg ? constantOf(operand()) : std::nullopt;
        if (!reg || !constant || !line.atEnd())
            return reg && constant ? fail("expected: assign REGISTER CONSTANT") : false;
        m_module->assignConstant(*reg, *constant);
        return true;
    }
    if (word == "move") {
        std::optional<uint32_t> target = registerOf(operand());
        std::optional<uint32_t> source = target ? registerOf(operand()) : std::nullopt;
        if (!target || !source || !line.atEnd())
            return target && source ? fail("expected: move TARGET SOURCE") : false;
        m_module->assign(*target, *source);
        return true;
    }
    if (word == "invoke") {
        // The operands are the handler, the register for its result, then the arguments. A result
        // is needed even if nobody reads it, and "_" serves for that.
        std::optional<uint32_t> target = definitionOf(operand());
        std::optional<uint32_t> result = target ? registerOf(operand()) : std::nullopt;
        std::optional<std::vector<uint32_t>> arguments = result ? registers(line) : std::nullopt;
        if (!arguments)
            return false;
        m_module->invoke(*target, *result, *arguments);
        return true;
    }
    if (word == "fetch" || word == "store") {
        // Both directions name the register first and the variable second, so "store a b" writes
        // register a to variable b.
        std::optional<uint32_t> reg = registerOf(operand());
        std::optional<uint32_t> variable = reg ? definitionOf(operand()) : std::nullopt;
        if (!reg || !variable || !line.atEnd())
            return reg && variable ? fail("expected: " + word + " REGISTER VARIABLE") : false;
        (word == "fetch" ? m_module->fetch(*reg, *variable) : m_module->store(*reg, *variable));
        return true;
    }
    if (word == "list" || word == "array") {
        std::optional<uint32_t> reg = registerOf(operand());
        std::optional<std::vector<uint32_t>> elements = reg ? registers(line) : std::nullopt;
        if (!elements)
            return false;
        (word == "list" ? m_module->assignList(*reg, *elements) : m_module->assignArray(*reg, *elements));
        return true;
    }
    if (word == "return") {
        // A bare return is a form of its own, so the end of the line is tested before operand()
        // could turn it into an empty register name.
        if (line.atEnd())
            return m_module->ret(), true;
        std::optional<uint32_t> reg = registerOf(operand());
        return reg && line.atEnd() ? (m_module->ret(*reg), true) : (reg ? fail("expected: return [REGISTER]") : false);
    }
    return fail("unknown instruction '" + word + "'");
}

bool TextModule::finish(ZKDataRef& image)
{
    if (!m_module)
        return fail("the text declares no module");
    // A text that ends inside a handler is refused before the assembler is asked to write
    // anything.
    if (m_handler)
        return fail("handler " + *m_handler + " has no end");
    // isValid is asked first, so finish writes an image only for a module that the assembler
    // accepts. The assembler gives no line here, so the message has none either.
    if (!m_module->isValid() || !m_module->finish(image))
        return fail("the module could not be written: a definition is incomplete or an index is out of range");
    return true;
}

} // namespace

ZKTextModuleResult ZKTextModuleAssemble(std::string_view file, std::string_view text, ZKDataRef& image)
{
    TextModule module(file);
    uint32_t number = 0;
    // Lines end in a line feed, a return, or both, as the program's own scripts write them.
    for (size_t start = 0; start <= text.size(); ++number) {
        size_t end = text.find_first_of("\r\n", start);
        end = end == std::string_view::npos ? text.size() : end;
        size_t next = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        Line line{number + 1, {}, 0};
        std::string reason;
        // The two steps report separately: split fills reason, and module.line leaves it empty and
        // keeps its message in the module. Assembly stops at the first faulty line, because later
        // lines may depend on what it should have declared.
        if (!split(text.substr(start, end - start), line, reason) || !module.line(line)) {
            std::string message = std::string(file) + ":" + std::to_string(number + 1) + ": ";
            return {false, message + (reason.empty() ? module.error() : reason)};
        }
        start = next;
    }
    // Faults found only at the end belong to no single line, so this message carries the file name
    // alone.
    if (!module.finish(image))
        return {false, std::string(file) + ": " + module.error()};
    return {true, {}};
}
