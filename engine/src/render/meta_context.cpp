// Recording a page as marks, and replaying them onto a device or into rasters of what the device cannot draw.
#include "render/meta_context.h"

#include "foundation/string.h"
#include "graphics/context/context.h"
#include "graphics/context/immutable_image.h"
#include "image/bitmap.h"
#include "render/bitmap_effects.h"
#include "render/raster_context.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// Rasters of large marks are made in bands of at most this many card units, so that a page-sized mark at the
// printer's resolution does not need one huge bitmap.
constexpr int32_t kBandArea = 256 * 1024;

// Adding unit - 1 before the division carries a partial unit upwards: roundUp(13, 8) is 20 / 8 * 8
// = 16, while 16 stays 16. The unit must not be 0.
size_t roundUp(size_t size, size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// The smallest rectangle of whole units that holds every point, each point divided by `unit` first.
template <typename Point>
ZKRectangle boundsOf(std::span<const Point> points, int32_t unit)
{
    // Without points there is no first one to start from; the empty rectangle makes the replay
    // skip the mark.
    if (points.empty())
        return {};
    int32_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const Point& point : points) {
        left = std::min<int32_t>(left, point.x);
        right = std::max<int32_t>(right, point.x);
        top = std::min<int32_t>(top, point.y);
        bottom = std::max<int32_t>(bottom, point.y);
    }
    // The far edges are exclusive, hence the + 1: with unit 1, points at x = 3 and x = 9 give 3 to
    // 10. A single point thus still has an area of one unit.
    return ZKRectangleFromPoints(left / unit, top / unit, right / unit + 1, bottom / unit + 1);
}

// A stroke reaches beyond its outline by half its width, and a pixel for its ends and its smoothing.
ZKRectangle withPen(ZKRectangle bounds, const ZKMetaMark& mark)
{
    if (!mark.stroke)
        return bounds;
    // A negative inset widens the rectangle on all sides: a width of 5 adds 5 / 2 + 1 = 3, and a
    // hairline, whose width is 0, adds 1.
    return ZKRectangleInset(bounds, -(mark.stroke->line.width / 2 + 1));
}

void applyPaint(ZKGraphicsContext& context, const ZKMetaMark& mark)
{
    if (const ZKMetaStroke* stroke = mark.stroke) {
        if (!stroke->dashes.empty())
            context.setDashes(stroke->dashPhase, stroke->dashes);
        context.setLineAttributes(stroke->line);
        context.setMiterLimit(stroke->miterLimit);
    }
    if (const ZKMetaFill* fill = mark.fill) {
        // The order matters: setting a colour or a fill style ends the context's gradient, so the
        // gradient comes last. That also gets rid of the previous mark's gradient when this one
        // has none, because a null passed to setGradient changes nothing.
        context.setForeground(fill->color);
        context.setFillStyle(fill->style, fill->pattern.get(), fill->origin.x, fill->origin.y);
        context.setGradient(fill->gradient);
        if (fill->style == ZKFillStyle::OpaqueStippled)
            context.setBackground(fill->gaps);
    }
    // Gradients are the one paint replayed with smoothing. The quality is set for every mark, so
    // that a gradient's setting does not last into the next one.
    const bool smooth = mark.fill && mark.fill->gradient;
    context.setQuality(smooth ? ZKDrawingQuality::Smooth : ZKDrawingQuality::Plain);
}

void drawText(ZKGraphicsContext& context, const ZKMetaTextMark& mark)
{
    // A null background doubles as the flag for transparent text, which needs no background colour
    // and is drawn without `opaque` below.
    if (mark.background)
        context.setBackground(mark.background->color);
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(mark.characters.data()),
                                 uint32_t(mark.characters.size()), text.out()))
        return;
    context.drawText(mark.x, mark.y, text, mark.font.get(),
                     {.opaque = mark.background != nullptr, .rightToLeft = mark.rightToLeft});
}

void drawShape(ZKGraphicsContext& context, const ZKMetaShapeMark& mark)
{
    const bool stroked = mark.stroke != nullptr;
    // The width itself is not passed on; any value but 0 asks for the inset. newShape stores at
    // least 1 for that reason.
    const ZKShapeInset inset = mark.insetWidth != 0 ? ZKShapeInset::HalfLine : ZKShapeInset::None;
    switch (mark.kind) {
    case ZKMarkKind::Rectangle:
        return stroked ? context.drawRect(mark.rect, inset) : context.fillRect(mark.rect, inset);
    case ZKMarkKind::RoundRectangle:
        return stroked ? context.drawRoundRect(mark.rect, mark.radius, inset)
                       : context.fillRoundRect(mark.rect, mark.radius, inset);
    // Arcs come here. A fill does not look at `closed`, while a stroke uses it to tell a sector
    // from an open arc.
    default:
        if (!stroked)
            return context.fillArc(mark.rect, mark.startAngle, mark.arcAngle, inset);
        if (mark.closed)
            return context.drawSector(mark.rect, mark.startAngle, mark.arcAngle, inset);
        return context.drawArc(mark.rect, mark.startAngle, mark.arcAngle, inset);
    }
}

void drawLeaf(ZKGraphicsContext& context, const ZKMetaMark& mark)
{
    // The kind is the only record of a mark's real type, so the casts below hold only as long as
    // newMark is given a kind that matches its T.
    switch (mark.kind) {
    case ZKMarkKind::Line: {
        const ZKLineSegment& line = static_cast<const ZKMetaLineMark&>(mark).line;
        return context.drawLine(line.x1, line.y1, line.x2, line.y2);
    }
    case ZKMarkKind::Polygon: {
        const auto& polygon = static_cast<const ZKMetaPolygonMark&>(mark);
        return mark.stroke ? context.drawLines(polygon.points, polygon.closed ? ZKPolyline::Closed : ZKPolyline::Open)
                           : context.fillPolygon(polygon.points);
    }
    case ZKMarkKind::Text:
        return drawText(context, static_cast<const ZKMetaTextMark&>(mark));
    case ZKMarkKind::Rectangle:
    case ZKMarkKind::RoundRectangle:
    case ZKMarkKind::Arc:
        return drawShape(context, static_cast<const ZKMetaShapeMark&>(mark));
    case ZKMarkKind::Image: {
        const auto& image = static_cast<const ZKMetaImageMark&>(mark);
        return context.drawImage(image.descriptor, image.sourceX, image.sourceY, image.width, image.height,
                                 image.destinationX, image.destinationY);
    }
    case ZKMarkKind::Picture: {
        const auto& picture = static_cast<const ZKMetaPictureMark&>(mark);
        return context.drawPicture(picture.bytes, picture.source, picture.destination);
    }
    case ZKMarkKind::Path: {
        const auto& recorded = static_cast<const ZKMetaPathMark&>(mark);
        const ZKPath path(recorded.commands, recorded.points);
        return mark.stroke ? context.drawPath(path)
                           : context.fillPath(path, recorded.evenOdd ? ZKGFillRule::EvenOdd : ZKGFillRule::NonZero);
    }
    case ZKMarkKind::Theme:
    // Groups have no drawing of their own; drawMarkInto walks through their children instead of
    // calling this.
    case ZKMarkKind::Group:
        return;
    }
}

} // namespace

ZKMetaArena::~ZKMetaArena()
{
    // Items go in the reverse of the order in which they were made. The blocks are members, so
    // their memory is still there while these destructors run and is freed afterwards.
    for (auto cleanup = m_cleanups.rbegin(); cleanup != m_cleanups.rend(); ++cleanup)
        cleanup->destroy(cleanup->item);
}

void* ZKMetaArena::allocate(size_t size)
{
    // A size of 0 still takes room, so each call answers an address of its own. Since every size
    // is a multiple of kAlignment, the offset of the next item is aligned too.
    size = roundUp(std::max<size_t>(size, 1), kAlignment);
    // Only the newest block is tried; what is left at the end of older ones stays unused. A
    // request larger than a block gets one of its own in whole multiples, so 2.5 blocks' worth is
    // given 3, and the rest of it serves later requests.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < size) {
        const size_t blockSize = size > kBlockSize ? roundUp(size, kBlockSize) : kBlockSize;
        std::unique_ptr<std::byte[]> bytes(new (std::nothrow) std::byte[blockSize]);
        if (!bytes)
            return nullptr;
        m_blocks.push_back({std::move(bytes), blockSize, 0});
    }
    Block& block = m_blocks.back();
    void* item = block.bytes.get() + block.used;
    block.used += size;
    return item;
}

template <typename T, typename... Arguments>
T* ZKMetaArena::make(Arguments&&... arguments)
{
    static_assert(alignof(T) <= kAlignment);
    void* memory = allocate(sizeof(T));
    if (!memory)
        return nullptr;
    // The item belongs to the arena and lives as long as it does, so callers keep plain pointers
    // and delete nothing. Null means that memory ran out.
    T* item = new (memory) T{std::forward<Arguments>(arguments)...};
    // Only types whose destructor does something need an entry, such as records that hold a
    // reference to a font or a pattern. The rest vanish with their block.
    if constexpr (!std::is_trivially_destructible_v<T>)
        m_cleanups.push_back({[](void* at) { static_cast<T*>(at)->~T(); }, item});
    return item;
}

template <typename T>
std::span<const T> ZKMetaArena::copy(std::span<const T> items)
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kAlignment);
    // An empty span is the answer both for empty input and for failed memory. Callers tell these
    // apart by comparing the size of the copy with that of the source.
    if (items.empty())
        return {};
    void* memory = allocate(items.size_bytes());
    if (!memory)
        return {};
    std::memcpy(memory, items.data(), items.size_bytes());
    return {static_cast<const T*>(memory), items.size()};
}

ZKRectangle ZKMetaMarkGetBounds(const ZKMetaMark& mark)
{
    // Text and theme marks have no bounds worked out below, so they keep this value: the whole
    // clip that was in force when they were recorded.
    ZKRectangle bounds = mark.clip;
    switch (mark.kind) {
    case ZKMarkKind::Line: {
        const ZKLineSegment& line = static_cast<const ZKMetaLineMark&>(mark).line;
        // A line may run in any direction, so its ends are sorted first. From (8, 5) to (2, 5) it
        // gives x 2 to 9 and y 5 to 6, before the pen is added.
        bounds = withPen(ZKRectangleFromPoints(std::min(line.x1, line.x2), std::min(line.y1, line.y2),
                                               std::max(line.x1, line.x2) + 1, std::max(line.y1, line.y2) + 1),
                         mark);
        break;
    }
    case ZKMarkKind::Polygon:
        bounds = withPen(boundsOf(static_cast<const ZKMetaPolygonMark&>(mark).points, 1), mark);
        break;
    case ZKMarkKind::Rectangle:
    case ZKMarkKind::RoundRectangle:
    case ZKMarkKind::Arc:
        bounds = withPen(static_cast<const ZKMetaShapeMark&>(mark).rect, mark);
        break;
    case ZKMarkKind::Image: {
        const auto& image = static_cast<const ZKMetaImageMark&>(mark);
        bounds = ZKRectangleMake(image.destinationX, image.destinationY, image.width, image.height);
        break;
    }
    case ZKMarkKind::Picture:
        bounds = static_cast<const ZKMetaPictureMark&>(mark).destination;
        break;
    case ZKMarkKind::Path:
        // Path points are stored in fractions of a pixel, so they are divided to match the card
        // coordinates of the clip.
        bounds = withPen(boundsOf(static_cast<const ZKMetaPathMark&>(mark).points, kZKPathUnitsPerPixel), mark);
        break;
    case ZKMarkKind::Group: {
        const auto& group = static_cast<const ZKMetaGroupMark&>(mark);
        // Effects can paint outside the children, so the reach of the effects around their shape
        // counts here, and the children are not asked.
        if (group.effects) {
            bounds = ZKBitmapEffectsGetReach(group.effects, group.effectShape);
            break;
        }
        // An empty result is replaced by the next child's bounds rather than joined with them.
        // Otherwise the rectangle at (0, 0) would stretch the union to the page's origin.
        bounds = {};
        for (const ZKMetaMark* child = group.first; child; child = child->next)
            bounds =
                bounds.isEmpty() ? ZKMetaMarkGetBounds(*child) : ZKRectangleUnion(bounds, ZKMetaMarkGetBounds(*child));
        break;
    }
    case ZKMarkKind::Text:
    case ZKMarkKind::Theme:
        break;
    }
    // Nothing shows outside the clip of the mark, so callers can take an empty answer as a reason
    // to skip it.
    return ZKRectangleIntersect(bounds, mark.clip);
}

ZKMetaContext::ZKMetaContext(const ZKRectangle& page) : m_clip(page)
{
    // The root group holds the page's marks and stays at the bottom of m_groups. If it cannot be
    // made, m_groups stays empty; the layer functions and newMark test for that and record
    // nothing.
    m_root = m_arena.make<ZKMetaGroupMark>();
    if (!m_root)
        return;
    m_root->kind = ZKMarkKind::Group;
    m_root->clip = page;
    m_groups.push_back({m_root});
}

ZKMetaContext::~ZKMetaContext()
{
    // A context that was lent by lock and not given back is released here, and its drawing is
    // lost.
    if (m_locked)
        ZKGContextRelease(m_locked);
}

// Pens and brushes

ZKMetaStroke* ZKMetaContext::currentStroke()
{
    // Records are copied on write. The shared flag says that a mark or a saved state may hold the
    // current record, which must then not change. Draw with width 3, set width 5, and the first
    // line keeps its record while a copy with 5 takes over. If memory runs out, the old record
    // stays in force and the caller gets null.
    if (!m_stroke || m_strokeShared) {
        // A changed pen starts from the one in force, so that it changes only in the attribute being set.
        ZKMetaStroke* stroke = m_stroke ? m_arena.make<ZKMetaStroke>(*m_stroke) : m_arena.make<ZKMetaStroke>();
        if (!stroke)
            return nullptr;
        m_stroke = stroke;
        m_strokeShared = false;
    }
    return m_stroke;
}

ZKMetaFill* ZKMetaContext::currentFill()
{
    // Works as currentStroke does for the pen. The first fill is black, and that record also
    // colours strokes and text.
    if (!m_fill || m_fillShared) {
        ZKMetaFill* fill =
            m_fill ? m_arena.make<ZKMetaFill>(*m_fill) : m_arena.make<ZKMetaFill>(ZKMetaFill{.color = getBlack()});
        if (!fill)
            return nullptr;
        m_fill = fill;
        m_fillShared = false;
    }
    return m_fill;
}

ZKMetaFill* ZKMetaContext::currentBackground()
{
    // The background has a record and a flag of its own, since it is opaque text that holds it,
    // not the shapes.
    if (!m_background || m_backgroundShared) {
        ZKMetaFill* background = m_background ? m_arena.make<ZKMetaFill>(*m_background)
                                              : m_arena.make<ZKMetaFill>(ZKMetaFill{.color = getWhite()});
        if (!background)
            return nullptr;
        m_background = background;
        m_backgroundShared = false;
    }
    return m_background;
}

void ZKMetaContext::setForeground(const ZKColor& color)
{
    // An unchanged colour is ignored so that marks go on sharing one record. With a gradient in
    // force the call must go through even for the same colour, because it ends the gradient.
    if (m_fill && m_fill->color == color && !m_fill->gradient)
        return;
    if (ZKMetaFill* fill = currentFill()) {
        fill->color = color;
        fill->gradient = nullptr;
    }
}

void ZKMetaContext::setBackground(const ZKColor& color)
{
    if (m_background && m_background->color == color)
        return;
    if (ZKMetaFill* background = currentBackground())
        background->color = color;
}

void ZKMetaContext::setDashes(int32_t phase, std::span<const uint8_t> lengths)
{
    ZKMetaStroke* stroke = currentStroke();
    if (!stroke)
        return;
    // The lengths are copied into the arena because the caller's span may be gone by the time the
    // page is replayed.
    stroke->dashes = m_arena.copy(lengths);
    stroke->dashPhase = phase;
}

void ZKMetaContext::setFillStyle(ZKFillStyle style, ZKPattern* pattern, int16_t x, int16_t y)
{
    // Tiling needs a pattern, so without one the style is recorded as solid. The origin is reset
    // too, so that repeated calls compare equal below and make no new record.
    if (style == ZKFillStyle::Tiled && !pattern) {
        style = ZKFillStyle::Solid;
        x = y = 0;
    }
    const ZKPoint origin = {x, y};
    if (m_fill && m_fill->style == style && m_fill->pattern.get() == pattern && m_fill->origin == origin &&
        !m_fill->gradient)
        return;
    if (ZKMetaFill* fill = currentFill()) {
        fill->style = style;
        // The record takes a reference of its own, which keeps the pattern alive until the arena
        // is destroyed.
        fill->pattern = ZKOwnedPattern::retain(pattern);
        fill->origin = origin;
        fill->gradient = nullptr;
    }
}

ZKFillAttributes ZKMetaContext::getFillStyle() const
{
    if (!m_fill)
        return {};
    return {m_fill->style, m_fill->pattern.get(), m_fill->origin};
}

void ZKMetaContext::setLineAttributes(const ZKLineAttributes& attributes)
{
    // The conditional yields a temporary copy, which the reference keeps alive to the end of the
    // function. With no pen yet, the test for m_stroke below makes sure that one is made even when
    // the defaults are being set.
    const ZKLineAttributes& now = m_stroke ? m_stroke->line : ZKLineAttributes{};
    if (m_stroke && now.width == attributes.width && now.style == attributes.style && now.cap == attributes.cap &&
        now.join == attributes.join)
        return;
    if (ZKMetaStroke* stroke = currentStroke())
        stroke->line = attributes;
}

ZKLineAttributes ZKMetaContext::getLineAttributes() const
{
    return m_stroke ? m_stroke->line : ZKLineAttributes{};
}

void ZKMetaContext::setMiterLimit(float limit)
{
    if (m_stroke && m_stroke->miterLimit == limit)
        return;
    if (ZKMetaStroke* stroke = currentStroke())
        stroke->miterLimit = limit;
}

float ZKMetaContext::getMiterLimit() const
{
    return m_stroke ? m_stroke->miterLimit : 0;
}

void ZKMetaContext::setGradient(const ZKGradientFill* gradient)
{
    // Gradients are compared by address, and the record keeps the caller's pointer. The gradient
    // must therefore stay alive and unchanged until the replay is over.
    if (!gradient || (m_fill && m_fill->gradient == gradient))
        return;
    if (ZKMetaFill* fill = currentFill())
        fill->gradient = gradient;
}

// Saved states and the clip

// The pen and the brush of a save are shared from then on: a change inside the pair makes new ones, and a change after
// it does too, since marks made before the save may hold them.
void ZKMetaContext::save()
{
    // Open layers are not part of a saved state, so beginLayer and endLayer have to balance by
    // themselves.
    m_savedStates.push_back({m_clip, m_stroke, m_fill, m_ink, m_opacity});
    m_strokeShared = true;
    m_fillShared = true;
}

void ZKMetaContext::restore()
{
    if (m_savedStates.empty())
        return;
    // This refers into the vector, so the entry is popped only after all its fields have been
    // read.
    const SavedState& saved = m_savedStates.back();
    m_clip = saved.clip;
    m_stroke = saved.stroke;
    m_fill = saved.fill;
    m_ink = saved.ink;
    m_opacity = saved.opacity;
    m_strokeShared = true;
    m_fillShared = true;
    m_savedStates.pop_back();
}

void ZKMetaContext::clipToRect(const ZKRectangle& rect)
{
    m_clip = ZKRectangleIntersect(m_clip, rect);
}

void ZKMetaContext::clearClip()
{
    // Goes back to the clip with which the innermost recorded group began, not to the whole page.
    // Layers that were merely counted have no clip of their own.
    if (!m_groups.empty())
        m_clip = m_groups.back().group->clip;
}

// Groups

void ZKMetaContext::beginLayer(ZKGLayerMaking making)
{
    if (m_groups.empty())
        return;
    // A layer drawn opaquely with either of these inks looks the same as its marks drawn directly,
    // so it is only counted and its marks join the current group. Asking for Always, or being
    // inside a group with effects, makes a real group in any case.
    const bool plain = m_opacity == kZKOpacityOpaque && (m_ink == ZKInk::SrcCopy || m_ink == ZKInk::BlendSrcOver);
    if (making == ZKGLayerMaking::WhenNeeded && plain && !m_groups.back().group->effects) {
        ++m_groups.back().nesting;
        return;
    }
    pushGroup();
}

void ZKMetaContext::pushGroup()
{
    ZKMetaGroupMark* group = m_arena.make<ZKMetaGroupMark>();
    if (!group) {
        // endLayer stays balanced with the begin that failed.
        ++m_groups.back().nesting;
        return;
    }
    group->kind = ZKMarkKind::Group;
    group->clip = m_clip;
    group->opacity = m_opacity;
    group->ink = m_ink;
    // The group is appended before it is pushed, because append adds to the top of m_groups. The
    // other way round, it would become its own child.
    append(*group);
    m_groups.push_back({group});
}

bool ZKMetaContext::beginLayerWithEffects(const ZKBitmapEffects& effects, const ZKRectangle& shape)
{
    // An empty area answers false with nothing begun, so the caller must neither draw nor call
    // endLayer.
    const ZKRectangle area = ZKRectangleIntersect(ZKBitmapEffectsGetReach(&effects, shape), m_clip);
    if (area.isEmpty() || m_groups.empty())
        return false;
    const size_t depth = m_groups.size();
    pushGroup();
    // pushGroup reports a failure only by leaving the stack as deep as it was. Without this check
    // the effects would land on the enclosing group.
    if (m_groups.size() > depth) {
        // The group keeps the caller's address, so the effects must outlive the replay.
        m_groups.back().group->effects = &effects;
        m_groups.back().group->effectShape = shape;
    }
    m_clip = area;
    return true;
}

void ZKMetaContext::endLayer()
{
    if (m_groups.empty())
        return;
    // Counted layers were begun after the group on top, so they end before it does. A real layer
    // with a counted one inside goes from nesting 1 to 0 at the first call and is popped at the
    // second. The root stays, so a surplus call does no harm.
    if (m_groups.back().nesting > 0)
        --m_groups.back().nesting;
    else if (m_groups.size() > 1)
        m_groups.pop_back();
}

// Marks

void ZKMetaContext::append(ZKMetaMark& mark)
{
    // Marks form a linked list in drawing order through their own `next`, so a mark can be in one
    // group only. Keeping `last` spares a walk along the list for each mark.
    ZKMetaGroupMark& group = *m_groups.back().group;
    if (group.last)
        group.last->next = &mark;
    else
        group.first = &mark;
    group.last = &mark;
}

// An opaque stipple paints its gaps in the background colour of the moment it is drawn, which may change after its
// fill style was set.
void ZKMetaContext::keepStippleGaps()
{
    // The caller has made sure that m_fill is set. When the gaps differ, currentFill copies a
    // shared record first, so stipples drawn earlier keep the colour they had.
    const ZKColor gaps = m_background ? m_background->color : getWhite();
    if (m_fill->gaps == gaps)
        return;
    if (ZKMetaFill* fill = currentFill())
        fill->gaps = gaps;
}

// All marks are made here. The records are gathered first, so that failed memory leaves no mark
// without its paint. On success the mark is already in its group and the caller fills in the
// geometry afterwards; null means that nothing was recorded.
template <typename T>
T* ZKMetaContext::newMark(ZKMarkKind kind, Paint paint)
{
    if (m_groups.empty())
        return nullptr;
    const bool strokes = paint == Paint::Stroke;
    const bool fills = paint == Paint::Fill;
    // A mark takes the records in force, which stay shared with the next marks until one of them changes.
    const ZKMetaStroke* stroke = strokes ? (m_stroke ? m_stroke : currentStroke()) : nullptr;
    // This must come before m_fill is read below, since it may put a new record in its place.
    if ((strokes || fills) && m_fill && m_fill->style == ZKFillStyle::OpaqueStippled)
        keepStippleGaps();
    // Strokes need the fill as well: the pen record has no colour, so a line is painted with the
    // fill's colour, pattern or gradient.
    const ZKMetaFill* fill = strokes || fills ? (m_fill ? m_fill : currentFill()) : nullptr;
    if ((strokes && !stroke) || ((strokes || fills) && !fill))
        return nullptr;
    T* mark = m_arena.make<T>();
    if (!mark)
        return nullptr;
    mark->kind = kind;
    mark->clip = m_clip;
    mark->stroke = stroke;
    mark->fill = fill;
    // From now on the mark holds these records, so the next change has to copy them. A mark
    // without paint leaves the flags as they were.
    m_strokeShared |= strokes;
    m_fillShared |= strokes || fills;
    append(*mark);
    return mark;
}

// The ends are stored in 16 bits, so coordinates have to lie between -32768 and 32767.
void ZKMetaContext::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (auto* mark = newMark<ZKMetaLineMark>(ZKMarkKind::Line, Paint::Stroke))
        mark->line = {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
}

void ZKMetaContext::drawSegments(std::span<const ZKLineSegment> segments)
{
    // Each segment becomes a mark of its own with its own bounds; they all share one pen and one
    // fill record.
    for (const ZKLineSegment& segment : segments)
        if (auto* mark = newMark<ZKMetaLineMark>(ZKMarkKind::Line, Paint::Stroke))
            mark->line = segment;
}

void ZKMetaContext::drawLines(std::span<const ZKPoint> points, ZKPolyline shape)
{
    // Copying comes before newMark, which appends at once; a failed copy then leaves no mark
    // without points in the page.
    std::span<const ZKPoint> copied = m_arena.copy(points);
    if (copied.size() != points.size())
        return;
    if (auto* mark = newMark<ZKMetaPolygonMark>(ZKMarkKind::Polygon, Paint::Stroke)) {
        mark->points = copied;
        mark->closed = shape == ZKPolyline::Closed;
    }
}

void ZKMetaContext::fillPolygon(std::span<const ZKPoint> points)
{
    std::span<const ZKPoint> copied = m_arena.copy(points);
    if (copied.size() != points.size())
        return;
    if (auto* mark = newMark<ZKMetaPolygonMark>(ZKMarkKind::Polygon, Paint::Fill)) {
        mark->points = copied;
        mark->closed = true;
    }
}

void ZKMetaContext::drawText(float x, int16_t y, ZKStringRef text, ZKFont* font, ZKTextDrawOptions options)
{
    drawTextRange(x, y, text, {0, ZKStringGetLength(text)}, font, options);
}

void ZKMetaContext::drawTextRange(float x, int16_t y, ZKStringRef text, ZKRange range, ZKFont* font,
                                  ZKTextDrawOptions options)
{
    const bool opaque = options.opaque;
    // After this test the length is above 0, so an empty copy further down can only mean that
    // memory ran out.
    if (range.length == 0 || !font)
        return;
    std::vector<char16_t> units(range.length);
    ZKStringGetChars(text, range, reinterpret_cast<ZKUniChar*>(units.data()));
    std::span<const char16_t> characters = m_arena.copy(std::span<const char16_t>(units));
    // Taken before the mark is made, so that opaque text is either recorded with its background or
    // not at all.
    const ZKMetaFill* background = opaque ? (m_background ? m_background : currentBackground()) : nullptr;
    if (characters.empty() || (opaque && !background))
        return;
    auto* mark = newMark<ZKMetaTextMark>(ZKMarkKind::Text, Paint::Fill);
    if (!mark)
        return;
    // The mark now holds the background record, so the next setBackground with another colour must
    // copy it. Transparent text leaves the flag alone.
    m_backgroundShared |= opaque;
    mark->background = background;
    // The mark's own reference keeps the font until the replay, even if the caller lets go of it.
    mark->font = ZKOwnedFont::retain(font);
    mark->x = x;
    mark->y = y;
    mark->characters = characters;
    mark->rightToLeft = options.rightToLeft;
}

ZKMetaShapeMark* ZKMetaContext::newShape(ZKMarkKind kind, const ZKRectangle& rect, Paint paint, ZKShapeInset inset)
{
    auto* mark = newMark<ZKMetaShapeMark>(kind, paint);
    if (!mark)
        return nullptr;
    mark->rect = rect;
    // A hairline has width 0, which drawShape would read as no inset, so it is stored as 1; a pen
    // of width 6 stores 6. Fills take the current pen's width in the same way.
    if (inset == ZKShapeInset::HalfLine)
        mark->insetWidth = std::max<uint16_t>(getLineAttributes().width, 1);
    return mark;
}

void ZKMetaContext::drawRect(const ZKRectangle& rect, ZKShapeInset inset)
{
    newShape(ZKMarkKind::Rectangle, rect, Paint::Stroke, inset);
}

void ZKMetaContext::fillRect(const ZKRectangle& rect, ZKShapeInset inset)
{
    newShape(ZKMarkKind::Rectangle, rect, Paint::Fill, inset);
}

void ZKMetaContext::fillRects(std::span<const ZKRectangle> rects)
{
    for (const ZKRectangle& rect : rects)
        newShape(ZKMarkKind::Rectangle, rect, Paint::Fill, ZKShapeInset::None);
}

void ZKMetaContext::drawRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset)
{
    if (ZKMetaShapeMark* mark = newShape(ZKMarkKind::RoundRectangle, rect, Paint::Stroke, inset))
        mark->radius = radius;
}

void ZKMetaContext::fillRoundRect(const ZKRectangle& rect, uint16_t radius, ZKShapeInset inset)
{
    if (ZKMetaShapeMark* mark = newShape(ZKMarkKind::RoundRectangle, rect, Paint::Fill, inset))
        mark->radius = radius;
}

void ZKMetaContext::drawArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (ZKMetaShapeMark* mark = newShape(ZKMarkKind::Arc, rect, Paint::Stroke, inset)) {
        mark->startAngle = startAngle;
        mark->arcAngle = arcAngle;
    }
}

void ZKMetaContext::drawSector(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (ZKMetaShapeMark* mark = newShape(ZKMarkKind::Arc, rect, Paint::Stroke, inset)) {
        mark->startAngle = startAngle;
        mark->arcAngle = arcAngle;
        // This flag is all that separates a sector from an arc, as both are recorded with the same
        // kind.
        mark->closed = true;
    }
}

void ZKMetaContext::fillArc(const ZKRectangle& rect, uint16_t startAngle, uint16_t arcAngle, ZKShapeInset inset)
{
    if (ZKMetaShapeMark* mark = newShape(ZKMarkKind::Arc, rect, Paint::Fill, inset)) {
        mark->startAngle = startAngle;
        mark->arcAngle = arcAngle;
        mark->closed = true;
    }
}

ZKMetaPathMark* ZKMetaContext::recordPath(const ZKPath& path, Paint paint)
{
    std::span<const ZKPathCommand> commands = m_arena.copy(path.commands());
    std::span<const ZKPathPoint> points = m_arena.copy(path.points());
    // Both copies must be complete, since the commands make sense only together with their points.
    // An empty path passes, because its sizes are equal.
    if (commands.size() != path.commands().size() || points.size() != path.points().size())
        return nullptr;
    auto* mark = newMark<ZKMetaPathMark>(ZKMarkKind::Path, paint);
    if (mark) {
        mark->commands = commands;
        mark->points = points;
    }
    return mark;
}

void ZKMetaContext::drawPath(const ZKPath& path)
{
    recordPath(path, Paint::Stroke);
}

void ZKMetaContext::fillPath(const ZKPath& path, ZKGFillRule rule)
{
    if (ZKMetaPathMark* mark = recordPath(path, Paint::Fill))
        mark->evenOdd = rule == ZKGFillRule::EvenOdd;
}

void ZKMetaContext::drawPicture(std::span<const uint8_t> bytes, const ZKRectangle& source,
                                const ZKRectangle& destination)
{
    // The bytes are always copied: the caller's may go before the page is replayed.
    std::span<const uint8_t> copied = m_arena.copy(bytes);
    if (copied.size() != bytes.size())
        return;
    // A picture brings its own colours, so the mark holds neither pen nor fill, and applyPaint
    // sets little more than the quality for it.
    if (auto* mark = newMark<ZKMetaPictureMark>(ZKMarkKind::Picture, Paint::Nothing)) {
        mark->bytes = copied;
        mark->source = source;
        mark->destination = destination;
    }
}

void ZKMetaContext::drawImage(const ZKImageDescriptor& image, int32_t sourceX, int32_t sourceY, uint32_t width,
                              uint32_t height, int32_t destinationX, int32_t destinationY)
{
    if (!image.image)
        return;
    // An image mark has no ink or opacity of its own; these live in groups. An image that has to
    // be blended therefore gets a group to itself. It asks for Always because a translucent image
    // drawn with plain ink would otherwise only be counted.
    const bool layered = !ZKGImageIsOpaque(image.image) || m_ink != ZKInk::SrcCopy || m_opacity != kZKOpacityOpaque;
    if (layered)
        beginLayer(ZKGLayerMaking::Always);
    // The clip is narrowed to the destination for this one mark and put back by hand. save and
    // restore would also flag the pen and the fill as shared and cause needless copies.
    const ZKRectangle clip = m_clip;
    clipToRect(ZKRectangleMake(destinationX, destinationY, width, height));
    std::span<const uint8_t> data = m_arena.copy(image.data);
    if (auto* mark = newMark<ZKMetaImageMark>(ZKMarkKind::Image, Paint::Nothing);
        mark && data.size() == image.data.size()) {
        mark->image = ZKGOwnedImage::retain(image.image);
        // The whole descriptor is copied first, and then its two borrowed parts are replaced: the
        // image by the mark's own reference and the bytes by the arena's copy. In the other order
        // the copy would bring the caller's pointers back.
        mark->descriptor = image;
        mark->descriptor.image = mark->image.get();
        mark->descriptor.data = data;
        mark->sourceX = sourceX;
        mark->sourceY = sourceY;
        mark->width = width;
        mark->height = height;
        mark->destinationX = destinationX;
        mark->destinationY = destinationY;
    }
    m_clip = clip;
    if (layered)
        endLayer();
}

// Direct drawing goes into a raster of the clip, which becomes an image mark when it is given back.
bool ZKMetaContext::lock(ZKGContextRef& context)
{
    // One context can be lent at a time, and an empty clip would give a raster without pixels.
    if (m_locked || m_clip.isEmpty())
        return false;
    // Paired with the restore in unlock, so that clip changes made in between do not move the
    // finished image. The failing paths below restore at once, since unlock will not be called for
    // them.
    save();
    ZKImageBitmapPtr pixels;
    if (!ZKImageBitmapCreateCleared(m_clip.width, m_clip.height, pixels))
        return restore(), false;
    const ZKGRaster raster = {ZKGRasterFormat::Premultiplied, pixels->width, pixels->height, pixels->stride,
                              pixels->row(0)};
    ZKGImageRef copy = nullptr;
    // The library context draws into a raster of its own, so that the bitmap can go now.
    if (!ZKGImageCreateWithRaster(raster, copy) ||
        !ZKGContextCreate(m_clip.width, m_clip.height, ZKGContextAlpha::Transparent, m_locked)) {
        ZKGImageRelease(copy);
        return restore(), false;
    }
    ZKGContextDrawImage(m_locked, copy, ZKGRectangleMake(0, 0, m_clip.width, m_clip.height), ZKGImageFilter::None);
    ZKGImageRelease(copy);
    // Shifts the raster so that the caller can draw in card coordinates: with the clip at (100,
    // 50), that card point lands on pixel (0, 0). It comes after the image is drawn, which is
    // placed in raster coordinates.
    ZKGContextTranslateCTM(m_locked, -m_clip.x, -m_clip.y);
    context = m_locked;
    return true;
}

void ZKMetaContext::unlock(ZKGContextRef context)
{
    if (!m_locked || context != m_locked)
        return;
    ZKGOwnedImage image;
    // The image has to be taken before the context is released, since it is made from that
    // context's pixels.
    const bool made = ZKGContextCopyImage(m_locked, image.out());
    ZKGContextRelease(std::exchange(m_locked, nullptr));
    // Brings back the clip from which the raster was sized, and drawImage below takes its place
    // and size from it. Any saves made while locked must have been restored by then.
    restore();
    if (!made)
        return;
    ZKImageDescriptor descriptor;
    descriptor.image = image.get();
    drawImage(descriptor, 0, 0, m_clip.width, m_clip.height, m_clip.x, m_clip.y);
}

// Replay

bool ZKMetaContext::drawMarkInto(ZKGraphicsContext& context, const ZKMetaMark& mark, const ZKMetaMark* stop,
                                 const ZKRectangle& limit)
{
    // Draws a mark, cut to `limit`, and answers whether `stop` has been reached. The limit is
    // handed down narrowed at each level because setClip replaces the clip instead of intersecting
    // with it.
    const ZKRectangle visible = ZKRectangleIntersect(ZKMetaMarkGetBounds(mark), limit);
    if (mark.kind != ZKMarkKind::Group) {
        // An invisible mark can still be the stop mark. Answering false for it would let the marks
        // above it be drawn.
        if (visible.isEmpty())
            return &mark == stop;
        applyPaint(context, mark);
        context.setClip(visible);
        drawLeaf(context, mark);
        return &mark == stop;
    }

    const auto& group = static_cast<const ZKMetaGroupMark&>(mark);
    if (visible.isEmpty())
        return &mark == stop;
    // The layer takes the ink, opacity and clip that are current when it begins, so they are set
    // before it.
    context.setOpacity(group.opacity);
    context.setInk(group.ink);
    context.setClip(visible);
    if (group.effects) {
        // False means that no layer was begun, so this path must leave without endLayer.
        if (!context.beginLayerWithEffects(*group.effects, group.effectShape))
            return &mark == stop;
    } else {
        context.beginLayer(ZKGLayerMaking::Always);
    }
    // The group's own opacity is applied when the layer ends. Left in force for the children, a
    // half-transparent group would come out at about a quarter.
    context.setOpacity(kZKOpacityOpaque);
    context.setInk(ZKInk::SrcCopy);
    bool reached = false;
    for (const ZKMetaMark* child = group.first; child && !reached; child = child->next)
        reached = drawMarkInto(context, *child, stop, visible);
    // Runs even when the stop mark was found among the children, so that every layer begun is also
    // ended while the recursion unwinds.
    context.endLayer();
    // A group that is the stop mark ends the drawing once it is drawn, whatever it holds.
    return reached || &mark == stop;
}

void ZKMetaContext::compositeMark(const ZKMetaMark& mark, const ZKRectangle& area)
{
    ZKGContextRef raster = nullptr;
    // endComposite is called even when the beginning failed, so it has to cope with a raster that
    // was not set up.
    if (!beginComposite(area, raster)) {
        endComposite();
        return;
    }
    {
        // The mark is drawn over what lies below it, once.
        ZKRasterContext context(raster);
        context.setInk(ZKInk::SrcCopy);
        context.setOpacity(kZKOpacityOpaque);
        // Drawing starts from the page's first mark, not from this one, because blending needs the
        // pixels underneath. If the third mark of a page is the one to composite, the raster
        // receives marks one, two and three, and the fourth is left out.
        for (const ZKMetaMark* child = m_root->first; child; child = child->next)
            if (drawMarkInto(context, *child, &mark, area))
                break;
    }
    endComposite();
}

void ZKMetaContext::replayChildren(const ZKMetaGroupMark& group)
{
    for (const ZKMetaMark* mark = group.first; mark; mark = mark->next) {
        // Marks that the device can draw go straight to it; for the others a raster of the result
        // takes their place. Going in list order keeps later marks on top.
        if (canDrawMark(*mark)) {
            drawMark(*mark);
            continue;
        }
        const ZKRectangle area = ZKMetaMarkGetBounds(*mark);
        if (area.isEmpty())
            continue;
        // The height follows from the width: 262144 / 2000 gives 131 rows, so an area 2000 wide
        // and 300 high is made in bands of 131, 131 and 38. An area wider than the limit still
        // advances one row at a time, as a height of 0 would loop forever.
        const int32_t bandHeight = std::max<int32_t>(1, kBandArea / std::max<int32_t>(area.width, 1));
        for (int32_t top = area.y; top < area.y + int32_t(area.height); top += bandHeight) {
            // The last band is cut to the rows that are left, so that it does not run past the
            // mark's bounds.
            const int32_t height = std::min<int32_t>(bandHeight, area.y + area.height - top);
            compositeMark(*mark, ZKRectangleMake(area.x, top, area.width, height));
        }
    }
}
