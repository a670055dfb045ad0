// The visual command: "visual effect wipe left slowly to black with sound "whoosh"".
#include "syntax/objects/visual_effect_command.h"

#include "exec/interface/visual_effects.h"
#include "foundation/string.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

namespace {

// Reads a visual effect from its words, evaluates it and queues it as a ZKQueuedEffect. Parsing
// runs from parseNameAndWords through parseWords to parseWithClause and fills the members. Exec
// evaluates the name, then parses the resulting text with the same methods, so that words held in
// a variable count too, and afterwards evaluates the arguments. The helpers here sort words by
// ranges of the enum, so its order is part of the grammar. The hide, show and unlock clause enters
// through ZKParseVisualEffectClause.
bool isDirection(ZKVisualEffectWord word)
{
    return word >= ZKVisualEffectWord::Close && word <= ZKVisualEffectWord::Top;
}

bool isEffectName(ZKVisualEffectWord word)
{
    // Curl and flip are tested by name besides the range. A new effect word must fall within the
    // range or be added here, or it won't set the type.
    return (word >= ZKVisualEffectWord::Barn && word <= ZKVisualEffectWord::Zoom) || word == ZKVisualEffectWord::Curl ||
           word == ZKVisualEffectWord::Flip;
}

bool isPicture(ZKVisualEffectWord word)
{
    return word >= ZKVisualEffectWord::Black && word <= ZKVisualEffectWord::White;
}

bool isSpeed(ZKVisualEffectWord word)
{
    return word >= ZKVisualEffectWord::Very && word <= ZKVisualEffectWord::Fast;
}

// "very" before "fast" is very fast, and before any other speed very slow.
ZKEffectSpeed speedOf(ZKVisualEffectWord word, ZKScriptPoint& point)
{
    // The cast needs the speed words to have the same values as the ZKEffectSpeed members; the
    // type, direction and picture casts in this file rest on the same rule.
    if (word != ZKVisualEffectWord::Very)
        return static_cast<ZKEffectSpeed>(word);
    // The next word is taken from a copy of the point, so looking ahead moves nothing. In "very
    // fast" the second word is then consumed and the result is VeryFast; in "very left" the word
    // "left" stays for parseWords and the result is VerySlow.
    const std::optional<ZKVisualEffectWord> next = ZKScriptPoint(point).take<ZKVisualEffectWord>();
    if (!next || !isSpeed(*next))
        return ZKEffectSpeed::VerySlow;
    point.take<ZKVisualEffectWord>();
    return *next == ZKVisualEffectWord::Fast ? ZKEffectSpeed::VeryFast : ZKEffectSpeed::VerySlow;
}

// Whether the next token is a word or a quoted literal, which must then be an effect word.
bool nextIsWord(const ZKScriptPoint& point)
{
    ZKScriptPoint trial(point);
    ZKTokenClass tokenClass;
    // The end of the text, or a token that can't be read, ends the loop in parseWords without an
    // error.
    if (trial.next(tokenClass) != ZKParseStatus::Normal)
        return false;
    return tokenClass == ZKTokenClass::Identifier || tokenClass == ZKTokenClass::QuotedLiteral;
}

} // namespace

bool ZKVisualEffect::parse(ZKScriptPoint& point)
{
    point.skip(ZKVisualEffectWord::Effect);
    return parseNameAndWords(point);
}

bool ZKVisualEffect::parseNameAndWords(ZKScriptPoint& point)
{
    // This looks ahead on a copy as well. The word sets m_type but stays in place, because
    // parseFactor must still read it as the name: "wipe left" gives both the type for wipe and a
    // name expression.
    if (const std::optional<ZKVisualEffectWord> word = ZKScriptPoint(point).take<ZKVisualEffectWord>();
        word && *word != ZKVisualEffectWord::Effect && isEffectName(*word))
        m_type = static_cast<ZKEffectType>(*word);
    return parseFactor(point, m_name, ZKParseError::VisualNotVisualName) && parseWords(point);
}

bool ZKVisualEffect::parseWords(ZKScriptPoint& point)
{
    bool hasDirection = false;
    while (nextIsWord(point)) {
        const std::optional<ZKVisualEffectWord> word = point.take<ZKVisualEffectWord>();
        // A word outside the effect vocabulary is an error here, though rereadWords ignores that
        // failure.
        if (!word)
            return point.fail(ZKParseError::VisualNotVisualName);
        // Only a repeated direction is refused; a later picture or speed replaces an earlier one.
        // A word that fits no branch is consumed and passed over.
        if (isDirection(*word)) {
            if (hasDirection)
                return point.fail(ZKParseError::VisualDoubleDirectionsSpecified);
            hasDirection = true;
            m_direction = static_cast<ZKEffectDirection>(*word);
        } else if (isPicture(*word)) {
            m_picture = static_cast<ZKEffectPicture>(*word);
        } else if (isSpeed(*word)) {
            m_speed = speedOf(*word, point);
        } else if (*word == ZKVisualEffectWord::With) {
            // The "with" clause is the last part of an effect, so its result is the result of the
            // whole parse.
            return parseWithClause(point);
        }
    }
    return true;
}

// "with sound "x" and angle 45 and image id 1003": the sound, then arguments joined by "and".
bool ZKVisualEffect::parseWithClause(ZKScriptPoint& point)
{
    if (point.skip(ZKVisualEffectWord::Sound)) {
        if (!parseFactor(point, m_sound, ZKParseError::VisualNotVisualName))
            return false;
        // A sound with no "and" after it ends the clause. Without a sound the loop below must find
        // at least one argument.
        if (!point.skip("and"))
            return true;
    }
    do {
        Argument argument;
        if (!point.nextToken() || !point.tokenIsIdentifier())
            return point.fail(ZKParseError::VisualBadParameter);
        // The name is copied before skip is called, since skip may move on from the current token.
        // "angle 45" gives the name "angle" and isId false; "image id 1003" gives "image" and
        // true.
        argument.name = ZKStringToStdNative(point.tokenString());
        argument.isId = point.skip("id");
        if (!parseFactor(point, argument.value, ZKParseError::VisualBadParameter))
            return false;
        // Inserting at the front reverses the order: after "angle 45 and image id 1003" the image
        // comes first. Exec and compile both walk the list in this stored order.
        m_arguments.insert(m_arguments.begin(), std::move(argument));
    } while (point.skip("and"));
    return true;
}

void ZKVisualEffect::exec(ZKExecutionContext& context)
{
    ZKRef<ZKStringRef> name;
    ZKRef<ZKStringRef> sound;
    if (!context.evalExprAsString(m_name, ZKExecError::VisualBadEffect, name) ||
        (m_sound && !context.evalExprAsString(m_sound, ZKExecError::VisualBadEffect, sound)))
        return;
    // This must come before the members are copied into the queued effect, as it may change type,
    // direction, speed and picture.
    rereadWords(context, name);
    ZKQueuedEffect effect;
    if (!evalArguments(context, effect.arguments))
        return;
    effect.name = name;
    // An empty sound name is treated as no sound.
    if (sound && !ZKStringIsEmpty(sound))
        effect.sound = sound;
    effect.type = m_type;
    effect.direction = m_direction;
    effect.speed = m_speed;
    effect.picture = m_picture;
    ZKInterfaceExecVisualEffect(context, std::move(effect));
}

// A variable whose value is "wipe left slowly" chooses that effect: its words override the statement's direction and
// speed. Words that are not effect words are passed over quietly.
void ZKVisualEffect::rereadWords(ZKExecutionContext& context, ZKStringRef text)
{
    const ZKScopedErrorLock quiet;
    // The statement's own direction and speed are set aside and the members reset, so that the
    // tests at the end can tell whether the text supplied any.
    const ZKEffectDirection direction = std::exchange(m_direction, ZKEffectDirection::None);
    const ZKEffectSpeed speed = std::exchange(m_speed, ZKEffectSpeed::Normal);
    ZKExpressionPtr own = std::move(m_name);
    {
        ZKScriptPoint point(context, text);
        // A fresh effect holds the defaults, so a member that differs from its default was set by
        // the text. With the statement "visual effect x slow" and x holding "wipe left", the type
        // and direction come from x, its speed stays Normal, and the statement's slow is put back
        // below.
        ZKVisualEffect scratch;
        // What was read before a word that is not an effect word still counts.
        scratch.parseNameAndWords(point);
        if (scratch.m_type != ZKEffectType::Named)
            m_type = scratch.m_type;
        m_direction = scratch.m_direction;
        m_speed = scratch.m_speed;
        if (scratch.m_picture != ZKEffectPicture::Card)
            m_picture = scratch.m_picture;
    }
    m_name = std::move(own);
    if (m_direction == ZKEffectDirection::None)
        m_direction = direction;
    if (m_speed == ZKEffectSpeed::Normal)
        m_speed = speed;
}

bool ZKVisualEffect::evalArguments(ZKExecutionContext& context, std::vector<ZKEffectArgument>& arguments) const
{
    for (const Argument& argument : m_arguments) {
        ZKRef<ZKStringRef> value;
        // The first argument that fails ends the evaluation, and exec then queues nothing.
        if (!context.evalExprAsString(argument.value, ZKExecError::VisualBadEffect, value))
            return false;
        arguments.push_back(ZKInterfaceEvalVisualEffectArgument(value, argument.name, argument.isId));
    }
    return true;
}

void ZKVisualEffect::compile(ZKSyntaxTraceLog& log)
{
    log.beginStatement();
    compileEffect(log);
    log.exec("Interface.VisualEffect");
    log.endStatement();
}

// An absent sound is written as nil.
void ZKVisualEffect::compileEffect(ZKSyntaxTraceLog& log) const
{
    log.beginExpression();
    m_name->compile(log);
    if (m_sound)
        m_sound->compile(log);
    else
        log.pushNil();
    for (const Argument& argument : m_arguments) {
        log.beginExpression();
        argument.value->compile(log);
        log.pushText(argument.name);
        log.pushBool(argument.isId);
        log.eval("Interface.VisualEffectArgument");
        log.endExpression();
    }
    // The list takes in the arguments just written, so its count must match the loop above; with
    // no arguments it is a list of 0.
    log.pushList(static_cast<uint32_t>(m_arguments.size()));
    log.pushInteger(static_cast<int32_t>(m_type));
    log.pushInteger(static_cast<int32_t>(m_direction));
    log.pushInteger(static_cast<int32_t>(m_speed));
    log.pushInteger(static_cast<int32_t>(m_picture));
    log.eval("Interface.VisualEffect");
    log.endExpression();
}

bool ZKParseVisualEffectClause(ZKScriptPoint& point, std::unique_ptr<ZKVisualEffect>& effect, ZKParseError error)
{
    // Words of this family are accepted as the clause's opening, and its absence is no error.
    point.take<ZKRepeatWord>();
    point.skip("visual");
    // The effect is created before anything can fail, so after a false result the caller's pointer
    // holds an effect that was not fully parsed.
    effect = std::make_unique<ZKVisualEffect>();
    effect->initPoint(point);
    if (point.atStatementEnd())
        return point.fail(error);
    // A failed parse also reports the caller's error, which says which command the clause belongs
    // to.
    return effect->parse(point) || point.fail(error);
}

void ZKRegisterVisualEffectCommand(ZKSyntaxRegistry& registry)
{
    registry.command<ZKVisualEffect>(ZKCommandCode::Visual);
}
