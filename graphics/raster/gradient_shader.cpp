// Gradients, and the shader that paints them.
#include "graphics/raster/gradient_shader.h"

#include "graphics/blend/pixel.h"

namespace {

// One unit is 65535, yet the masks below wrap with a period of 65536, so that 65535 itself
// survives and 65536 becomes 0.
constexpr int64_t kUnit = 65535;
constexpr uint64_t kRepeatMask = 0xFFFF;
constexpr uint64_t kMirrorMask = 0x1FFFF;
constexpr uint32_t kWeightScale = 0xFF000000;
constexpr uint32_t kEmptySegmentWeight = 0xFF00;

// Angles are in 256ths of a radian, and this factor, over 256, turns a full turn into one unit.
constexpr int64_t kFullTurn = 1608;
constexpr int64_t kAngleToUnit = 10433;

// Degenerate transforms are held to these, so that no position overflows.
constexpr int64_t kStepLimit = int64_t{1} << 29;
constexpr int64_t kOriginLimit = int64_t{1} << 60;
constexpr int64_t kFactorLimit = int64_t{1} << 31;

int64_t nearest(double value)
{
    return std::llrint(value);
}

double squaredLength(int64_t x, int64_t y)
{
    return double(x) * double(x) + double(y) * double(y);
}

int64_t angle(int64_t x, int64_t y)
{
    return nearest(256 * std::atan2(double(y), double(x)));
}

template <ZKGGradientFunction Function>
int64_t positionOf(int64_t x, int64_t y, bool wrap)
{
    using enum ZKGGradientFunction;
    if constexpr (Function == Linear) {
        return x;
    } else if constexpr (Function == Radial) {
        const double squared = squaredLength(x, y);
        // Beyond one unit the exact distance matters only to a wrapped gradient. Otherwise every
        // such position gets the same colour, and the square root is saved.
        return !wrap && squared > double(kUnit * kUnit) ? kUnit + 1 : nearest(std::sqrt(squared));
    } else if constexpr (Function == Conical) {
        const int64_t turn = angle(x, y);
        return (turn < 0 ? turn + kFullTurn : turn) * kAngleToUnit >> 8;
    } else if constexpr (Function == Diamond) {
        return std::max(std::abs(x), std::abs(y));
    } else if constexpr (Function == Spiral) {
        const int64_t turn = angle(x, y);
        // The twist is kept at or below zero, so the difference is never negative and the
        // remainder stays from 0 to 65534. A spiral therefore repeats whether or not the gradient
        // wraps.
        const int64_t twist = (turn > 0 ? turn - kFullTurn : turn) * kAngleToUnit >> 8;
        return (nearest(std::sqrt(squaredLength(x, y))) - twist) % kUnit;
    } else if constexpr (Function == XY) {
        return std::min(std::abs(x), kFactorLimit) * std::min(std::abs(y), kFactorLimit) / kUnit;
    } else {
        return nearest(std::sqrt(double(std::abs(x)) * double(std::abs(y))));
    }
}

template <ZKGGradientFunction Function>
void computePositions(int64_t x, int64_t y, int64_t dx, int64_t dy, bool wrap, int32_t count, int64_t* positions)
{
    for (int32_t i = 0; i < count; ++i, x += dx, y += dy)
        positions[i] = positionOf<Function>(x, y, wrap);
}

// `sample` indexes this with the enumerator's value, so the entries must stand in the
// enumeration's order. `prepare` turns away values past the last.
constexpr std::array kPositionFunctions = {
    computePositions<ZKGGradientFunction::Linear>,  computePositions<ZKGGradientFunction::Radial>,
    computePositions<ZKGGradientFunction::Conical>, computePositions<ZKGGradientFunction::Diamond>,
    computePositions<ZKGGradientFunction::Spiral>,  computePositions<ZKGGradientFunction::XY>,
    computePositions<ZKGGradientFunction::SqrtXY>,
};

// Each channel of the average is rounded down.
uint32_t averageOf(const uint32_t* upper, const uint32_t* lower)
{
    auto lanes = [&](uint32_t shift) {
        auto of = [shift](uint32_t pixel) { return (pixel >> shift) & kZKGLaneMask; };
        // Dividing both sums in one word lets the low two bits of the upper one fall into the lane
        // below, and the mask clears them.
        return ((of(upper[0]) + of(upper[1]) + of(lower[0]) + of(lower[1])) / 4 & kZKGLaneMask) << shift;
    };
    return lanes(0) | lanes(8);
}

} // namespace

// Works out everything `shade` reads. The first row must be known before `invert`, which measures
// the origin from it. A gradient without colours is refused because `colorAt` reads both ends of
// the ramp.
bool ZKGGradientShader::prepare(const ZKGMatrix& matrix, const ZKGBox&)
{
    if (m_gradient.function > ZKGGradientFunction::SqrtXY || m_gradient.filter > ZKGImageFilter::High ||
        m_gradient.colors.empty())
        return false;

    const ZKGAffineTransform toDevice = matrix.transform();
    const ZKGRectangle deviceArea = ZKGRectangleNormalize(ZKGRectangleApplyAffineTransform(m_userArea, toDevice));
    m_firstRow = ZKGTruncateToInteger(deviceArea.y);
    buildRamp();
    invert(ZKGAffineTransformConcat(toDevice, m_gradient.transform));

    // A single sample is taken at the pixel's centre, and the first of four a quarter of the way in.
    const int shift = m_gradient.filter == ZKGImageFilter::None ? 1 : 2;
    m_origin.x += (m_columnStep.x + m_rowStep.x) >> shift;
    m_origin.y += (m_columnStep.y + m_rowStep.y) >> shift;
    return true;
}

// Offsets become fixed point, 0.5 giving 32767, and must not descend, since `colorAt` searches
// them in order. `m_isOpaque` stays true only if every colour is opaque, which lets `shade` leave
// out the premultiplication.
void ZKGGradientShader::buildRamp()
{
    m_ramp.clear();
    m_isOpaque = true;
    for (size_t i = 0; i < m_gradient.colors.size(); ++i) {
        const int32_t offset = ZKGTruncateToInteger(m_gradient.offsets[i] * float{kUnit});
        // An entry's factor depends on the next offset, so it is filled in one step late. From 0
        // to 32767 it is 130563, and a distance of 16384 then weighs 16384 * 130563 >> 24 = 127.
        // Equal offsets make a sharp change of colour and leave no length to divide by.
        if (i > 0 && offset != m_ramp.back().offset)
            m_ramp.back().weightFactor = kWeightScale / (uint32_t(offset) - uint32_t(m_ramp.back().offset));
        m_ramp.push_back({offset, m_gradient.colors[i], kEmptySegmentWeight});
        m_isOpaque &= ZKGPixelAlpha(m_gradient.colors[i]) == kZKGChannelMax;
    }
}

// The transform is cut to whole pixels first. Without an inverse, every pixel lies at the gradient's origin.
void ZKGGradientShader::invert(const ZKGAffineTransform& toDevice)
{
    using Wide = __int128;
    const Wide a = ZKGTruncateToInteger(toDevice.a);
    const Wide b = ZKGTruncateToInteger(toDevice.b);
    const Wide c = ZKGTruncateToInteger(toDevice.c);
    const Wide d = ZKGTruncateToInteger(toDevice.d);
    const Wide x0 = ZKGTruncateToInteger(toDevice.tx);
    const Wide rows = m_firstRow - ZKGTruncateToInteger(toDevice.ty);
    // This is the usual determinant with its sign turned, and the signs below are turned to match.
    // With a = 200, d = 100 and b = c = 0 it is -20000, so a column moves x by 327 and a row moves
    // y by 655.
    const Wide determinant = c * b - d * a;

    auto divide = [determinant](Wide value, Wide limit) {
        return determinant == 0 ? 0 : static_cast<int64_t>(std::clamp(value * kUnit / determinant, -limit, limit));
    };
    m_columnStep = {divide(-d, kStepLimit), divide(b, kStepLimit)};
    m_rowStep = {divide(c, kStepLimit), divide(-a, kStepLimit)};
    m_origin = {divide(d * x0 + c * rows, kOriginLimit), divide(-(b * x0 + a * rows), kOriginLimit)};
}

inline int64_t ZKGGradientShader::spread(int64_t position) const
{
    // Unsigned, so that the products below wrap modulo 2^64. That keeps the masked low bits right
    // even for negative or very large positions.
    const uint64_t repeats = m_gradient.repeats;
    if (!m_gradient.mirror) {
        if (m_gradient.wrap)
            position &= kRepeatMask;
        // Only positions inside the unit are multiplied; the ends and all beyond them keep their
        // value and so their end colour. With 3 repeats, 30000 becomes 90000, which is masked to
        // 24464.
        return repeats > 1 && position > 0 && position < kUnit ? position * repeats & kRepeatMask : position;
    }

    if (!m_gradient.wrap) {
        // An even number of mirrored repeats ends on the first colour, and a negative position
        // makes `colorAt` choose it.
        if (position >= kUnit)
            return repeats % 2 == 1 ? position : -position;
        if (repeats < 2 || position <= 0)
            return position;
    }
    // Two repeats take 40000 to 80000, which is in the backward half, and so to 131071 - 80000 =
    // 51071.
    const uint64_t phase = position * std::max<uint64_t>(repeats, 1) & kMirrorMask;
    return phase <= kRepeatMask ? phase : kMirrorMask - phase;
}

// `segment` is where the last position was found; neighbouring pixels are seldom far from it.
inline ZKGColor ZKGGradientShader::colorAt(int64_t position, size_t& segment) const
{
    // After these two tests the position lies strictly between the first and the last offset, so
    // neither walk below can leave the ramp. A ramp of one colour always returns here.
    if (position <= m_ramp.front().offset)
        return m_ramp.front().color;
    if (position >= m_ramp.back().offset)
        return m_ramp.back().color;

    const RampEntry* ramp = m_ramp.data();
    while (position > ramp[segment + 1].offset)
        ++segment;
    while (position < ramp[segment].offset)
        --segment;
    const uint32_t weight = static_cast<uint32_t>(position - ramp[segment].offset) * ramp[segment].weightFactor >> 24;
    return ZKGPixelInterpolate(ramp[segment].color, ramp[segment + 1].color, weight);
}

void ZKGGradientShader::sample(Position start, Position step, int32_t count, ZKGColor* colors) const
{
    size_t segment = 0;
    if (m_gradient.function == ZKGGradientFunction::Linear && step.x == 0) {
        std::fill_n(colors, count, colorAt(spread(start.x), segment));
        return;
    }

    int64_t positions[2 * kZKGSpanChunk];
    kPositionFunctions[static_cast<size_t>(m_gradient.function)](start.x, start.y, step.x, step.y, m_gradient.wrap,
                                                                 count, positions);
    if (m_gradient.mirror || m_gradient.wrap || m_gradient.repeats > 1)
        std::transform(positions, positions + count, positions, [this](int64_t position) { return spread(position); });
    for (int32_t i = 0; i < count; ++i)
        colors[i] = colorAt(positions[i], segment);
}

void ZKGGradientShader::shadeOnce(Position rowStart, int32_t x, int32_t count, uint32_t* pixels) const
{
    sample({rowStart.x + x * m_columnStep.x, rowStart.y + x * m_columnStep.y}, m_columnStep, count, pixels);
}

void ZKGGradientShader::shadeOversampled(Position rowStart, int32_t x, int32_t count, uint32_t* pixels) const
{
    // Halving drops a remainder, so the start is built from the halved step too: with a column
    // step of 327, column 10 is 2 * 10 * 163 = 3260 from the row's start in every span. Using 3270
    // would make a pixel's samples depend on where its span begins.
    const Position step = {m_columnStep.x / 2, m_columnStep.y / 2};
    const Position start = {rowStart.x + 2 * x * step.x, rowStart.y + 2 * x * step.y};
    ZKGColor upper[2 * kZKGSpanChunk];
    ZKGColor lower[2 * kZKGSpanChunk];
    sample(start, step, 2 * count, upper);
    sample({start.x + m_rowStep.x / 2, start.y + m_rowStep.y / 2}, step, 2 * count, lower);
    for (int32_t i = 0; i < count; ++i)
        pixels[i] = averageOf(upper + 2 * i, lower + 2 * i);
}

const uint32_t* ZKGGradientShader::shade(int32_t x, int32_t y, int32_t count, uint32_t* buffer)
{
    const int64_t rows = y - m_firstRow;
    const Position rowStart = {m_origin.x + rows * m_rowStep.x, m_origin.y + rows * m_rowStep.y};
    if (m_gradient.filter == ZKGImageFilter::None)
        shadeOnce(rowStart, x, count, buffer);
    else
        shadeOversampled(rowStart, x, count, buffer);
    if (!m_isOpaque)
        std::transform(buffer, buffer + count, buffer, ZKGPixelPremultiply);
    return buffer;
}
