// The page context of a job to a named destination: it records one card region, and replays its marks onto the
// plug-in's device as paths, glyphs, images and groups in page points, or as rasters of what the device cannot draw.
#pragma once

#include "exec/printing/custom_printer.h"
#include "graphics/graphics_ref.h"
#include "image/bitmap.h"
#include "printers/interface/printer_device.h"
#include "render/meta_context.h"

#include <vector>

class ZKCustomPrinterPageContext final : public ZKMetaContext {
public:
    ZKCustomPrinterPageContext(ZKCustomPrinterDevice& device, const ZKRectangle& source,
                               const ZKPrinterRectangle& pageBounds, ZKPrintColors colors)
        : ZKMetaContext(source), m_device(device), m_pageBounds(pageBounds), m_colors(colors)
    {}

    // Card units of the source map to page points of the destination, on paper printed at this scale.
    void setMapping(const ZKPrintRectangle& source, const ZKPrintRectangle& destination, double paperScale);

    bool failed() const { return m_failed; }

protected:
    bool canDrawMark(const ZKMetaMark& mark) override;
    void drawMark(const ZKMetaMark& mark) override;
    bool beginComposite(const ZKRectangle& area, ZKGContextRef& raster) override;
    void endComposite() override;

private:
    bool canPaint(const ZKMetaFill* fill);
    ZKPrinterStroke strokeOf(const ZKMetaStroke& stroke, std::vector<double>& dashes) const;
    ZKPrinterRectangle clipOf(const ZKRectangle& clip) const;
    void sendPath(const ZKMetaMark& mark, const ZKPath& path, ZKGFillRule rule);
    void sendShape(const ZKMetaShapeMark& mark);
    void sendText(const ZKMetaTextMark& mark);
    void sendTextBackground(const ZKMetaTextMark& mark);
    void sendImage(const ZKMetaImageMark& mark);
    void sendGroup(const ZKMetaGroupMark& group);
    void check(bool done) { m_failed |= !done; }

    ZKCustomPrinterDevice& m_device;
    ZKPrinterRectangle m_pageBounds;
    ZKPrinterTransform m_mapping = {1, 0, 0, 1, 0, 0};
    ZKPrintColors m_colors;
    bool m_failed = false;
    ZKRectangle m_compositeArea;
    ZKImageBitmapPtr m_compositePixels;
    ZKGOwnedContext m_composite;
};
