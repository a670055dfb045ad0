// flip, rotate and crop: an image, or the selection of the image being painted; and grab, which lets a control follow
// the mouse.

#include "controls/image/image.h"
#include "exec/graphics/image_editing.h"
#include "exec/interface/clicks.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/control.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <optional>

namespace {

// The image of an optional chunk; null with the error raised when it names none.
ZKImage* resolveImage(ZKExecutionContext& context, ZKChunk& chunk, ZKExecError missing, ZKExecError notImage)
{
    // Two failures are told apart: a chunk that yields no object raises missing, and an object of
    // another type raises notImage. Rotate and crop pass the same error for both.
    ZKObject* object = nullptr;
    uint32_t part = 0;
    if (!chunk.getObjectAndPart(context, object, part) || !object) {
        context.raiseError(missing);
        return nullptr;
    }
    if (!object->is(ZKObjectType::Image)) {
        context.raiseError(notImage);
        return nullptr;
    }
    // The type test above is what makes this cast valid.
    return static_cast<ZKImage*>(object);
}

// Flips a named image, or the selection when m_image is null; parse decides which, and exec and
// compile follow that one field.
class ZKFlip final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // A direction straight after flip means that no image is named, so it is tried before a
        // chunk. "flip horizontal" ends here with m_image null, while "flip image 1 horizontal"
        // goes on to parseChunk.
        if (std::optional<ZKFlipWord> word = point.take<ZKFlipWord>()) {
            m_horizontal = *word == ZKFlipWord::Horizontal;
            return true;
        }
        if (!parseChunk(point, m_image, ZKParseError::FlipBadImage))
            return false;
        // After an image the direction is required. A direction word other than Horizontal leaves
        // m_horizontal false.
        std::optional<ZKFlipWord> word = point.take<ZKFlipWord>();
        if (!word)
            return point.fail(ZKParseError::FlipMissingDirection);
        m_horizontal = *word == ZKFlipWord::Horizontal;
        return true;
    }

    // Flipping one image leaves the selection of another that is being painted alone.
    void exec(ZKExecutionContext& context) override
    {
        if (!m_image)
            return ZKGraphicsExecFlipSelection(context, m_horizontal);
        // An image that cannot be resolved has already raised its error in resolveImage, so there
        // is nothing more to do on null.
        if (ZKImage* image = resolveImage(context, *m_image, ZKExecError::FlipCantFindImage,
                                          ZKExecError::FlipObjectNotEditableImage))
            ZKGraphicsExecFlipImage(context, *image, m_horizontal);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_image)
            return trace(log, "Graphics.FlipImage", {m_image.get(), m_horizontal});
        trace(log, "Graphics.FlipSelection", {m_horizontal});
    }

private:
    std::unique_ptr<ZKChunk> m_image;
    bool m_horizontal = false;
};

// "rotate" [image chunk] ["by"] angle, and "crop" [image chunk] ["to"] rectangle.
bool parseImageAndOperand(ZKScriptPoint& point, std::unique_ptr<ZKChunk>& image, ZKExpressionPtr& operand,
                          ZKPreposition joint, ZKParseError imageError, ZKParseError operandError)
{
    // The image is optional and is recognised by its first word alone. "rotate image 1 by 90"
    // fills image; "rotate by 90" and "rotate 90" leave it null and give the same operand.
    if (point.nextIs(ZKChunkType::Image) && !ZKStatement::parseChunk(point, image, imageError))
        return false;
    point.skip(joint);
    return ZKStatement::parseOperand(point, operand, operandError);
}

// The angle is a whole number, evaluated when the statement runs and used for either the named
// image or the selection.
class ZKRotate final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return parseImageAndOperand(point, m_image, m_angle, ZKPreposition::By, ZKParseError::RotateBadImage,
                                    ZKParseError::RotateBadAngle);
    }

    void exec(ZKExecutionContext& context) override
    {
        constexpr ZKExecError kNotImage = ZKExecError::RotateObjectNotEditableImage;
        // Null has two meanings here: no image was named, or the named one could not be resolved.
        // The hasFailed test below separates them; without it a failed lookup would go on to
        // rotate the selection.
        ZKImage* image = m_image ? resolveImage(context, *m_image, kNotImage, kNotImage) : nullptr;
        int32_t angle = 0;
        if (context.hasFailed() || !context.evalExprAsInteger(m_angle, ZKExecError::RotateBadAngle, angle))
            return;
        if (image)
            return ZKGraphicsExecRotateImage(context, *image, angle);
        ZKGraphicsExecRotateSelection(context, angle);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_image)
            return trace(log, "Graphics.RotateImage", {m_image.get(), m_angle});
        trace(log, "Graphics.RotateSelection", {m_angle});
    }

private:
    std::unique_ptr<ZKChunk> m_image;
    ZKExpressionPtr m_angle;
};

// Crops a named image to a rectangle. The rectangle is required by parse even when no image is
// named.
class ZKCrop final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        return parseImageAndOperand(point, m_image, m_rect, ZKPreposition::To, ZKParseError::CropBadImage,
                                    ZKParseError::CropBadRect);
    }

    // Without an image the rectangle is not even evaluated.
    void exec(ZKExecutionContext& context) override
    {
        if (!m_image)
            return ZKGraphicsExecCropImage(context, nullptr, {});
        constexpr ZKExecError kNotImage = ZKExecError::CropObjectNotImage;
        ZKImage* image = resolveImage(context, *m_image, kNotImage, kNotImage);
        ZKRectangle rect{};
        // The image is tested first, so the rectangle is not evaluated when the lookup has failed.
        if (!image || !context.evalOperand(m_rect, ZKExecError::CropBadRectangle, rect))
            return;
        ZKGraphicsExecCropImage(context, image, rect);
    }

    // Without an image the rectangle is written as the empty one that exec passes on.
    void compile(ZKSyntaxTraceLog& log) override
    {
        if (m_image)
            return trace(log, "Graphics.CropImage", {m_image.get(), m_rect});
        log.beginStatement();
        // Nil takes the place of the image, ahead of the rectangle, in the same order as the
        // operands of the traced form above.
        log.pushNil();
        log.pushRectangle({});
        log.exec("Graphics.CropImage");
        log.endStatement();
    }

private:
    std::unique_ptr<ZKChunk> m_image;
    ZKExpressionPtr m_rect;
};

// Of the objects listed, only the first follows the mouse.
class ZKGrab final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        // A list that parses but is empty is refused too. exec and compile call m_objects.front()
        // without a test and depend on this.
        return (parseTargets(point, m_objects) && !m_objects.empty()) || point.fail(ZKParseError::GrabBadObject);
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKObject* object = nullptr;
        uint32_t part = 0;
        // The part is asked for but not used. The isControl test must pass before the cast to
        // ZKControl below.
        if (!m_objects.front()->getObjectAndPart(context, object, part) || !object || !object->isControl())
            return context.raiseError(ZKExecError::GrabCantFindObject);
        ZKInterfaceExecGrab(context, *static_cast<ZKControl*>(object));
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Interface.Grab", {m_objects.front().get()}); }

private:
    // Never empty once parse has succeeded. Objects after the first are parsed and kept but not
    // used by exec or compile.
    ZKChunkList m_objects;
};

} // namespace

void ZKRegisterImageCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKFlip>(ZKCommandCode::Flip);
    registry.command<ZKRotate>(ZKCommandCode::Rotate);
    registry.command<ZKCrop>(ZKCommandCode::Crop);
    registry.command<ZKGrab>(ZKCommandCode::Grab);
}
