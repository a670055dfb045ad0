// What paragraphs ask of the field that shows them. It is all that the text model knows of objects.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "support/color.h"
#include "support/geometry.h"
#include "text/text_model_types.h"
#include "text/text_style.h"

#include <memory>
#include <span>

class ZKFont;
class ZKGraphicsContext;
class ZKImage;
class ZKParagraph;

// The settings that paragraphs inherit and are laid out by. They are asked for often, so they must be cheap to give.
struct ZKTextDefaults {
    // Null while the host is closed.
    ZKFont* font = nullptr;
    // The width that lines wrap at.
    int32_t layoutWidth = 1;
    // 0 when lines take their own heights.
    int32_t fixedLineHeight = 0;
    int16_t firstIndent = 0;
    int16_t leftMargin = 0;
    ZKTextAlign align = ZKTextAlign::Left;
    ZKTextDirection direction = ZKTextDirection::Auto;
    bool hGrid = false;
    bool vGrid = false;
    bool dontWrap = false;
    bool movesCaretVisually = true;
    // The host's own lists, empty when it has none.
    std::span<const uint16_t> tabStops;
    std::span<const ZKTabAlignment> tabAlignments;
};

enum class ZKTextPaint : uint8_t { Text, Background, SelectedText, Hilite, Border };

// An image that stands in for a character. It is open for as long as this exists; once deleted it has no size.
class ZKTextImage {
public:
    virtual ~ZKTextImage() = default;

    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    virtual bool is(const ZKImage* image) const = 0;
    virtual void drawCentered(ZKGraphicsContext& context, int32_t x, int32_t y) const = 0;
};

class ZKTextHost {
public:
    virtual ZKTextDefaults textDefaults() const = 0;
    // The effective font and colours, also while the host is closed.
    virtual ZKTextFont effectiveTextFont() const = 0;
    virtual ZKColor effectiveTextColor() const = 0;
    virtual ZKColor effectiveBorderColor() const = 0;
    // The device transform that text is measured under.
    virtual ZKGAffineTransform textTransform() const = 0;

    // The source is an image's id or name. Null when there is no such image. This must leave the text alone.
    virtual std::unique_ptr<ZKTextImage> openTextImage(ZKStringRef source) = 0;
    // An open paragraph is about to be destroyed, by an edit or by a join.
    virtual void forgetParagraph(const ZKParagraph& paragraph) = 0;

    // Makes the host's colour or pattern for that purpose the context's foreground.
    virtual void setTextPaint(ZKGraphicsContext& context, ZKTextPaint paint) const = 0;
    // The frame of the "threedbox" text style.
    virtual void drawThreeDBox(ZKGraphicsContext& context, const ZKRectangle& rect) const = 0;
    // Follows the fill of each line of a wholly selected paragraph, for the lists that raise their hilites.
    virtual void drawHiliteBorder(ZKGraphicsContext& context, const ZKRectangle& rect) const = 0;

protected:
    ~ZKTextHost() = default;
};

// The host of text that belongs to no field: black text in the default font, which is never drawn and shows no images.
class ZKDetachedTextHost : public ZKTextHost {
public:
    static ZKTextHost& shared();

    ZKTextDefaults textDefaults() const override { return {}; }
    ZKTextFont effectiveTextFont() const override;
    ZKColor effectiveTextColor() const override { return kZKColorBlack; }
    ZKColor effectiveBorderColor() const override { return kZKColorBlack; }
    ZKGAffineTransform textTransform() const override { return {}; }
    std::unique_ptr<ZKTextImage> openTextImage(ZKStringRef) override { return nullptr; }
    void forgetParagraph(const ZKParagraph&) override {}
    void setTextPaint(ZKGraphicsContext&, ZKTextPaint) const override {}
    void drawThreeDBox(ZKGraphicsContext&, const ZKRectangle&) const override {}
    void drawHiliteBorder(ZKGraphicsContext&, const ZKRectangle&) const override {}
};
