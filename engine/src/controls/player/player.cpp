// A player's life: the list of every player, opening and closing, its callbacks, and its drawing.
#include "controls/player/player.h"
#include "controls/player/player_popups.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "platform/core/media_backend.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "support/numbers.h"
#include "support/paths.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "system/services.h"

namespace {

constexpr uint16_t kDefaultSide = 128;
constexpr uint32_t kPercent = 100;
constexpr const char* kURLSchemes[] = {"http://", "https://", "ftp://", "file://"};

bool isURLOrRooted(ZKStringRef name)
{
    uint32_t length = ZKStringGetLength(name);
    if (length > 0 && ZKStringGetCharAtIndex(name, 0) == '/')
        return true;
    if (length > 1 && ZKStringGetCharAtIndex(name, 1) == ':')
        return true;
    for (const char* scheme : kURLSchemes) {
        if (ZKStringBeginsWithCString(name, scheme, kZKStringOptionCompareCaseless))
            return true;
    }
    return false;
}

bool isSpace(ZKUniChar c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

ZKRef<ZKStringRef> substring(ZKStringRef text, uint32_t start, uint32_t end)
{
    ZKRef<ZKStringRef> part;
    if (!ZKStringCopySubstring(text, ZKRangeMakeMinMax(start, end), part.out()))
        return ZKRetain(kZKEmptyString);
    return part;
}

// One line of callbacks from `start`: "time,message parameter". The parameter keeps the space before it.
ZKPlayerCallback parseCallback(ZKStringRef text, uint32_t start, uint32_t comma, uint32_t end)
{
    ZKPlayerCallback entry;
    double time = 0;
    if (ZKStringToReal(substring(text, start, comma).get(), time) && time > 0)
        entry.time = time >= double(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(time);
    uint32_t from = comma + 1;
    while (from < end && isSpace(ZKStringGetCharAtIndex(text, from)))
        ++from;
    uint32_t space = from;
    while (space < end && !isSpace(ZKStringGetCharAtIndex(text, space)))
        ++space;
    entry.message = ZKNameFromString(substring(text, from, space).get());
    // Without a parameter of its own the message is given its time, as the line has it.
    entry.parameter = space < end ? substring(text, space, end) : substring(text, start, comma);
    return entry;
}

} // namespace

ZKPlayer::ZKPlayer()
{
    m_rect.width = kDefaultSide;
    m_rect.height = kDefaultSide;
    setFlag(ZKObjectFlag::TraversalOn, true);
    link();
}

ZKPlayer::ZKPlayer(const ZKPlayer& other)
    : ZKControl(other), m_fileName(other.m_fileName), m_resolvedPath(other.m_resolvedPath),
      m_callbacks(other.m_callbacks), m_playRate(other.m_playRate), m_startTime(other.m_startTime),
      m_endTime(other.m_endTime), m_savedCurrentTime(other.m_savedCurrentTime), m_playLoudness(other.m_playLoudness)
{
    setState(ZKBits(ZKPlayerState::Prepared, ZKPlayerState::Paused), false);
    if (m_callbacks)
        setCallbacks(m_callbacks.get());
    link();
}

ZKPlayer::~ZKPlayer()
{
    // Being destroyed already, the player must not ask to be deleted again.
    m_temporary = false;
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this);
    while (isOpen())
        close();
    stop();
    deleteTemporaryFile();
    unlink();
}

void ZKPlayer::link()
{
    m_next = gZKPlayers.first;
    gZKPlayers.first = this;
}

void ZKPlayer::unlink()
{
    for (ZKPlayer** at = &gZKPlayers.first; *at; at = &(*at)->m_next) {
        if (*at == this) {
            *at = m_next;
            return;
        }
    }
}

ZKControl* ZKPlayer::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    auto* copy = new ZKPlayer(*this);
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

// Opening and loading

void ZKPlayer::open()
{
    ZKControl::open();
    prepare();
}

void ZKPlayer::close()
{
    ZKControl::close();
    if (isOpen())
        return;
    stop();
    ZKPlayerPopup::closeFor(*this);
}

// The file or URL that a script or a stack names is withheld in secure mode as the disk or the network is; the file
// that the engine wrote for one play of a clip is its own.
bool ZKPlayer::mayOpen(ZKStringRef name) const
{
    if (m_temporary && m_deleteFileWhenDone)
        return true;
    return ZKStringIsURL(name) ? ZKSecureModeCanAccessNetwork() : ZKSecureModeCanAccessDisk();
}

bool ZKPlayer::resolveFilePath(ZKStringRef name, ZKRef<ZKStringRef>& resolved) const
{
    if (!mayOpen(name))
        return false;
    if (isURLOrRooted(name)) {
        resolved = ZKRetain(name);
        return true;
    }
    ZKRef<ZKStringRef> beside;
    if (ZKStack* stack = getStack();
        stack && stack->resolveRelativePath(name, beside.out()) && ZKServicesFileExists(beside.get())) {
        resolved = std::move(beside);
        return true;
    }
    if (ZKServicesFileExists(name)) {
        resolved = ZKRetain(name);
        return true;
    }
    return false;
}

void ZKPlayer::setCallbacks(ZKStringRef text)
{
    m_callbacks = ZKRetain(text);
    // Emptying the callbacks stops the old ones too.
    m_callbackEntries.clear();
    m_callbacksArmed = true;
    uint32_t length = ZKStringGetLength(text);
    for (uint32_t start = 0; start < length;) {
        uint32_t comma = 0;
        // A line without a comma ends the reading, and leaves the movie without markers: those of the lines before it
        // are kept but never reached.
        if (!ZKStringFirstIndexOfChar(text, ',', start, kZKStringOptionCompareExact, comma)) {
            m_callbacksArmed = false;
            break;
        }
        uint32_t end = length;
        if (!ZKStringFirstIndexOfChar(text, '\n', comma, kZKStringOptionCompareExact, end))
            end = length;
        m_callbackEntries.push_back(parseCallback(text, start, comma, end));
        start = end + 1;
    }
    if (m_movie)
        applyMarkers();
}

// Drawing

void ZKPlayer::redrawIfVisible()
{
    if (isOpen() && hasFlag(ZKObjectFlag::Visible))
        invalidateAll();
}

void ZKPlayer::draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how)
{
    if (how != ZKControlDrawing::Isolated) {
        if (how != ZKControlDrawing::AsSprite) {
            context.setOpacity(uint8_t(opacity() * kZKOpacityOpaque / kPercent));
            context.setInk(ink());
        }
        if (m_effects) {
            if (!context.beginLayerWithEffects(*m_effects, m_rect))
                return;
        } else {
            context.beginLayer();
        }
    }
    if (gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif && hasState(ZKObjectState::Focused))
        drawFocusBorder(context, dirty);
    drawFrame(context);
    if (hasFlag(ZKPlayerFlag::ShowController))
        drawController(context);
    if (hasFlag(ZKObjectFlag::ShowBorder) && borderWidth() != 0) {
        if (hasFlag(ZKObjectFlag::ThreeD))
            drawBorder(context, m_rect, ZKBorderStyle::Raised, borderWidth());
        else
            drawBorderOutline(context, m_rect, borderWidth());
    }
    if (how != ZKControlDrawing::Isolated)
        context.endLayer();
}

void ZKPlayer::setShowBorder(ZKExecutionContext& context, bool on)
{
    ZKControl::setShowBorder(context, on);
    redrawIfVisible();
}

void ZKPlayer::setBorderWidth(ZKExecutionContext& context, uint16_t width)
{
    ZKControl::setBorderWidth(context, width);
    redrawIfVisible();
}

void ZKPlayer::setVisible(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKControl::setVisible(context, part, on);
    redrawIfVisible();
}
