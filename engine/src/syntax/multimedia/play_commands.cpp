// play and prepare: audio clips, video clips, players, and images made ready for display.

#include "controls/image/image.h"
#include "controls/player/player.h"
#include "exec/graphics/image_editing.h"
#include "exec/multimedia/sound.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/factories.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

namespace {

// Parses, runs and traces the play and prepare statements, which share one class template whose
// flag tells them apart at compile time. parse sorts the words into an action, a kind of clip, a
// container, a way of lookup and operand expressions, and keeps them in fields. exec and compile
// read those fields later, so they rely on a parse that succeeded. exec then takes one path: an
// image, an audio clip, a player, the last video or a named video clip. An operand that fails to
// evaluate ends the statement before the multimedia or graphics call.
enum class PlayKind : uint8_t { AudioClip, VideoClip, Player };
// EndsQuietly means that no clip was found but the statement is complete without one; parse turns
// it into success and Failed into failure.
enum class ClipParse : uint8_t { Parsed, EndsQuietly, Failed };

constexpr uint32_t kCardContainer = 45;
constexpr uint32_t kBackgroundContainer = 44;

// Prepares is true for prepare and false for play. It opens the image forms, shuts off the playing
// of audio clips and marks video requests as prepare only.
template <bool Prepares>
class PlayStatement final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // The flag is tested first, so play never consumes the word image and goes on to read it
        // as part of its operand.
        if (Prepares && point.skip(ZKChunkType::Image))
            return parseImage(point);
        // This form takes only an operand and returns at once: the action stays Play, and no
        // stack, looping, location or options are read.
        if (point.skip("video")) {
            m_kind = PlayKind::VideoClip;
            return parseOperand(point, m_clip, ZKParseError::PlayBadClipName);
        }
        if (point.skip("step")) {
            m_kind = PlayKind::VideoClip;
            m_hasKind = true;
            // A bare "step" means forward, so the word "forward" is optional and is skipped only
            // when "back" was not there.
            m_action = point.skip("back") ? ZKPlayAction::StepBack : ZKPlayAction::StepForward;
            if (m_action == ZKPlayAction::StepForward)
                point.skip("forward");
        }
        parseActionWords(point);
        // A bare "stop" is complete here and leaves m_clip null, which exec reads as stopping the
        // audio. With a kind, as in "stop videoclip", parsing goes on to look for a clip.
        if (m_action == ZKPlayAction::Stop && !m_hasKind) {
            m_kind = PlayKind::AudioClip;
            return true;
        }
        point.skip("url");
        // Leaves parse on anything but a parsed clip: true for a quiet end, false for a failure
        // that parseClip has already reported.
        if (const ClipParse clip = parseClip(point); clip != ClipParse::Parsed)
            return clip == ClipParse::EndsQuietly;
        if (point.skip(ZKKeywordKind::Of) && !parseChunk(point, m_stack, ZKParseError::PlayBadStack))
            return false;
        m_isLooping = point.skip("looping");
        // Only video clips take a location and options; audio clips and players go on to the tempo
        // and notes.
        return m_kind == PlayKind::VideoClip ? parseVideoOptions(point) : parseTempoAndNotes(point);
    }

    // The order of the tests matters. The image forms come first because they leave m_kind at its
    // default, AudioClip, and would otherwise be taken for audio. The audio tests come before the
    // test for a missing clip, because that one hands the action to the last video.
    void exec(ZKExecutionContext& context) override
    {
        context.clearTheResult();
        if (m_image)
            return prepareImage(context);
        if (m_imageFile)
            return prepareImageFile(context);
        if (m_kind == PlayKind::AudioClip && m_clip && m_action == ZKPlayAction::Play && !Prepares)
            return playAudioClip(context);
        if (m_kind == PlayKind::AudioClip && !m_clip && m_action == ZKPlayAction::Stop)
            return ZKMultimediaExecStopPlaying(context);
        // The audio cases that are left, such as preparing a clip or pausing one, do nothing and
        // raise no error.
        if (m_kind == PlayKind::AudioClip)
            return;
        // Reached for example by "play step back" with no clip: the kind is VideoClip, the action
        // is StepBack, and it applies to the last video.
        if (!m_clip)
            return ZKMultimediaExecPlayLastVideoOperation(context, m_action);
        if (m_kind == PlayKind::Player)
            return playPlayer(context);
        if (m_action != ZKPlayAction::Play)
            return playVideoOperation(context);
        playVideoClip(context);
    }

    // The stack that the statement names, else none; false when it names something else.
    bool evalStack(ZKExecutionContext& context, ZKStack*& stack) const
    {
        // A null stack with a true result means that none was named. Callers pass that null on,
        // except playPlayer, which puts the default stack in its place.
        stack = nullptr;
        if (!m_stack)
            return true;
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // The type is checked before the cast below, since a chunk may just as well name a card or
        // a control.
        if (!m_stack->getObjectAndPart(context, object, part) || !object || !object->is(ZKObjectType::Stack)) {
            context.raiseError(ZKExecError::PlayCantGetSoundOrMovieName);
            return false;
        }
        stack = static_cast<ZKStack*>(object);
        return true;
    }

    void playAudioClip(ZKExecutionContext& context) const
    {
        ZKStack* stack = nullptr;
        ZKRef<ZKStringRef> name;
        if (!evalStack(context, stack) ||
            !context.evalExprAsString(m_clip.get(), ZKExecError::PlayCantGetSoundOrMovieName, name))
            return;
        ZKMultimediaExecPlayAudioClip(context, stack, m_lookup, name.get(), m_isLooping);
    }

    void playVideoClip(ZKExecutionContext& context) const
    {
        // One request serves both statements: prepareOnly is the template flag, so prepare goes
        // through the same evaluation and the same call as play.
        ZKVideoPlayRequest request{.lookup = m_lookup, .looping = m_isLooping, .prepareOnly = Prepares};
        ZKRef<ZKStringRef> name;
        if (!evalStack(context, request.stack) ||
            !context.evalExprAsString(m_clip.get(), ZKExecError::PlayCantGetSoundOrMovieName, name) ||
            !context.evalOptionalOperand(m_location.get(), ZKExecError::PlayBadMovieLocation, request.location))
            return;
        // The options of the movie library have nothing to choose here; they are still evaluated.
        ZKRef<ZKStringRef> options;
        // A failure in the options still stops the clip, although their value is not passed on.
        if (!context.evalOptionalExprAsString(m_options.get(), kZKEmptyString, ZKExecError::PlayBadMovieOptions,
                                              options))
            return;
        // The request only borrows the string. The local reference must stay alive until the call
        // below returns.
        request.name = name.get();
        ZKMultimediaExecPlayVideoClip(context, request);
    }

    // For pause, resume, stop and step on a named clip. The stack, the location and the options
    // are not evaluated on this path.
    void playVideoOperation(ZKExecutionContext& context) const
    {
        ZKRef<ZKStringRef> name;
        if (context.evalExprAsString(m_clip.get(), ZKExecError::PlayCantGetSoundOrMovieName, name))
            ZKMultimediaExecPlayVideoOperation(context, m_lookup, name.get(), m_action);
    }

    // A player of the current card of the stack, by id or by name or number.
    void playPlayer(ZKExecutionContext& context) const
    {
        ZKStack* stack = nullptr;
        ZKRef<ZKStringRef> name;
        if (!evalStack(context, stack) ||
            !context.evalExprAsString(m_clip.get(), ZKExecError::PlayCantGetSoundOrMovieName, name))
            return;
        if (!stack)
            stack = gZKStacks.defaultStack;
        ZKCard* card = stack ? stack->currentCard() : nullptr;
        // Undefined stands for the card case, which is also the default when the script names no
        // container.
        ZKObjectType part = m_container == kBackgroundContainer ? ZKObjectType::Background : ZKObjectType::Undefined;
        ZKControl* control = nullptr;
        uint32_t id = 0;
        // The id lookup needs both the word "id" and a value that converts to a number. "player id
        // 12" searches for id 12, while "player id intro", with intro holding a word, falls
        // through to the search by name.
        if (card && m_lookup == ZKPlayLookup::ById && ZKStringToUnsigned(name.get(), id))
            control = card->getControlById(id, ZKObjectType::Player, part);
        else if (card)
            control = card->findControlByName(ZKNameFromString(name.get()).get(), ZKObjectType::Player, part);
        // Only a plain prepare comes here. With an action word, as in "prepare pause player", the
        // action is sent as it would be for play.
        if (Prepares && m_action == ZKPlayAction::Play)
            return ZKMultimediaExecPreparePlayer(context, static_cast<ZKPlayer*>(control));
        ZKMultimediaExecPlayPlayerOperation(context, static_cast<ZKPlayer*>(control), m_action);
    }

    void prepareImage(ZKExecutionContext& context) const
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // An object that is found but is not an image gives the same error as one that is not
        // found.
        if (!m_image->getObjectAndPart(context, object, part) || !ZKAsImage(object))
            return context.raiseError(ZKExecError::PlayCantGetSoundOrMovieName);
        ZKGraphicsExecPrepareImage(context, *ZKAsImage(object));
    }

    void prepareImageFile(ZKExecutionContext& context) const
    {
        ZKRef<ZKStringRef> path;
        if (!context.evalExprAsString(m_imageFile.get(), ZKExecError::PlayCantGetSoundOrMovieName, path))
            return;
        ZKGraphicsExecPrepareImageFile(context, path.get());
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        log.beginStatement();
        if (m_image || m_imageFile) {
            // The two pointers have different types, so the chunk is cast to the common expression
            // type to let the conditional compile.
            ZKTraceEntry(m_image ? static_cast<ZKExpression*>(m_image.get()) : m_imageFile.get()).write(log);
            log.exec(m_image ? "Graphics.PrepareImage" : "Graphics.PrepareImageFile");
            return log.endStatement();
        }
        if (!m_clip) {
            if (m_kind == PlayKind::VideoClip) {
                log.pushInteger(static_cast<int32_t>(m_action));
                log.exec("Multimedia.PlayLastVideoOperation");
            }
            return log.endStatement();
        }
        // The stack, the lookup and the clip come first for each kind of clip; compileClip then
        // adds the operands that belong to its kind and the name of the call.
        ZKTraceEntry(static_cast<ZKExpression*>(m_stack.get())).write(log);
        log.pushInteger(static_cast<int32_t>(m_lookup));
        ZKTraceEntry(m_clip).write(log);
        compileClip(log);
        log.endStatement();
    }

private:
    bool parseImage(ZKScriptPoint& point)
    {
        if (point.skip("file"))
            return parseOperand(point, m_imageFile, ZKParseError::PlayBadClipName);
        // The caller has already consumed "image", but the chunk parser needs that word to know
        // the type of object, so the point steps back over it.
        point.backup();
        return parseChunk(point, m_image, ZKParseError::PlayBadStack);
    }

    // Takes optional words in a fixed order: action, kind, container, player, id. For "pause
    // background player id 12" it sets Pause, kBackgroundContainer, Player and ById, and leaves 12
    // for parseClip.
    void parseActionWords(ZKScriptPoint& point)
    {
        if (point.skip("pause"))
            m_action = ZKPlayAction::Pause;
        // The word is consumed either way, but it sets the action only when no earlier word has
        // done so.
        if (point.skip("resume") && m_action == ZKPlayAction::Play)
            m_action = ZKPlayAction::Resume;
        if (point.skip("stop") && m_action == ZKPlayAction::Play)
            m_action = ZKPlayAction::Stop;
        if (point.skip("audioclip") || point.skip("ac"))
            setKind(PlayKind::AudioClip);
        if (point.skip("videoclip") || point.skip("vc"))
            setKind(PlayKind::VideoClip);
        if (point.skip(ZKChunkType::Background))
            m_container = kBackgroundContainer;
        if (point.skip(ZKChunkType::Card))
            m_container = kCardContainer;
        if (point.skip("player"))
            setKind(PlayKind::Player);
        if (point.skip(ZKPropertyCode::Id))
            m_lookup = ZKPlayLookup::ById;
    }

    // Records that the script named a kind, which the default value of m_kind alone cannot show;
    // parse needs this to tell a bare "stop" from "stop audioclip".
    void setKind(PlayKind kind)
    {
        m_kind = kind;
        m_hasKind = true;
    }

    // A clip that does not parse ends a "step" or "stop" quietly.
    ClipParse parseClip(ZKScriptPoint& point)
    {
        const ZKScriptPoint start = point;
        {
            // The lock keeps the errors of the trial parse out of the report. Its block must close
            // before the failure below is raised, or that error would be silenced too.
            const ZKScopedErrorLock quiet;
            if (parseOperand(point, m_clip, ZKParseError::PlayBadClipName))
                return ClipParse::Parsed;
        }
        // Undoes the failed trial, both the position and any half-built expression, because exec
        // and compile take a non-null m_clip as a clip that was given.
        point = start;
        m_clip.reset();
        // Pause and resume are not in this list, so without a clip they are parse errors.
        if (m_action == ZKPlayAction::Stop || m_action == ZKPlayAction::StepBack ||
            m_action == ZKPlayAction::StepForward)
            return ClipParse::EndsQuietly;
        point.fail(ZKParseError::PlayBadClipName);
        return ClipParse::Failed;
    }

    bool parseVideoOptions(ZKScriptPoint& point)
    {
        if (point.skip(ZKPreposition::At) && !parseOperand(point, m_location, ZKParseError::PlayBadLocation))
            return false;
        return !point.skip("options") || parseOperand(point, m_options, ZKParseError::PlayBadOptions);
    }

    // A tempo that is announced must parse. The notes are optional: when they do not, the point
    // goes back and the text after it is left for whatever parses next.
    bool parseTempoAndNotes(ZKScriptPoint& point)
    {
        if (point.skip("tempo") && !parseOperand(point, m_tempo, ZKParseError::PlayBadTempo))
            return false;
        const ZKScriptPoint start = point;
        const ZKScopedErrorLock quiet;
        if (!parseOptionalOperand(point, m_notes)) {
            point = start;
            m_notes.reset();
        }
        return true;
    }

    void compileClip(ZKSyntaxTraceLog& log)
    {
        if (m_kind == PlayKind::Player) {
            log.pushInteger(static_cast<int32_t>(m_container));
            log.pushInteger(static_cast<int32_t>(m_action));
            return log.exec("Multimedia.PlayPlayerOperation");
        }
        if (m_kind == PlayKind::AudioClip) {
            log.pushBool(m_isLooping);
            return log.exec("Multimedia.PlayAudioClip");
        }
        if (m_action != ZKPlayAction::Play) {
            log.pushInteger(static_cast<int32_t>(m_action));
            return log.exec("Multimedia.PlayVideoOperation");
        }
        log.pushBool(m_isLooping);
        ZKTraceEntry(m_location).write(log);
        ZKTraceEntry(m_options).write(log);
        log.exec(Prepares ? "Multimedia.PrepareVideoClip" : "Multimedia.PlayVideoClip");
    }

    ZKExpressionPtr m_clip;
    ZKExpressionPtr m_tempo;
    ZKExpressionPtr m_notes;
    ZKExpressionPtr m_location;
    ZKExpressionPtr m_options;
    ZKExpressionPtr m_imageFile;
    std::unique_ptr<ZKChunk> m_stack;
    std::unique_ptr<ZKChunk> m_image;
    PlayKind m_kind = PlayKind::AudioClip;
    bool m_hasKind = false;
    bool m_isLooping = false;
    ZKPlayAction m_action = ZKPlayAction::Play;
    uint32_t m_container = kCardContainer;
    ZKPlayLookup m_lookup = ZKPlayLookup::ByName;
};

} // namespace

// Registers the two instances of the same template, so a change to the class affects both
// commands.
void ZKRegisterPlayCommands(ZKSyntaxRegistry& registry)
{
    registry.command<PlayStatement<false>>(ZKCommandCode::Play);
    registry.command<PlayStatement<true>>(ZKCommandCode::Prepare);
}
