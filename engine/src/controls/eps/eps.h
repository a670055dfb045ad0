// The EPS control, which holds an Encapsulated PostScript document: its text and prolog, its bounding box, a scale,
// the offsets of its pages and a preview image. On screen it shows only its frame; its size follows the box and the
// scale.
#pragma once

#include "controls/eps/eps_postscript.h"
#include "object/control.h"

#include <memory>
#include <string>
#include <vector>

class ZKImage;

// Bits of the flag word that EPS controls use.
enum class ZKEPSFlag : uint32_t {
    RetainImage = 1u << 14, // The preview image is stored with the control.
    RetainPostScript = 1u << 15,
    ScaleIndependently = 1u << 16,
};

// Points to a pixel of the display, across and down. A display that cannot say is taken as one point to a pixel.
struct ZKEPSScreenFactors {
    double horizontal = 1;
    double vertical = 1;
};
ZKEPSScreenFactors ZKEPSGetScreenFactors();

class ZKEPS : public ZKControl {
public:
    ZKEPS();
    ZKEPS(const ZKEPS& other);
    ~ZKEPS() override;

    ZKObjectType getType() const override { return ZKObjectType::EPS; }
    const char* getTypeName() const override { return "EPS"; }
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    // A new size makes new scales.
    void setRect(const ZKRectangle& rect) override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // Reads the whole stream as the PostScript text and names the control after the file. False when the stream
    // cannot be read or holds a wrapper that is cut short; the control is then left as it was.
    bool importPostScript(ZKStringRef path, ZKIOHandle& stream);

    const std::string& postScript() const { return m_postScript; }
    const ZKEPSBox& boundingBox() const { return m_box; }
    double xScale() const { return m_xScale; }
    double yScale() const { return m_yScale; }
    const std::vector<uint32_t>& pageOffsets() const { return m_pageOffsets; }
    ZKImage* preview() const { return m_preview.get(); }

private:
    ZKRectangle innerRect() const;
    // The size that the box takes at the scales, with the border.
    void sizeToBox();
    void drawGestureCross(ZKGraphicsContext& context, const ZKRectangle& inner);
    ZKIOStatus loadPreview(ZKIOHandle& stream, uint32_t version);
    ZKIOStatus loadPages(ZKIOHandle& stream);

    std::string m_postScript;
    ZKRef<ZKStringRef> m_prolog;
    double m_xScale = 0.5;
    double m_yScale = 0.5;
    int16_t m_angle = 0;
    ZKEPSBox m_box;
    uint16_t m_currentPage = 1;
    std::vector<uint32_t> m_pageOffsets;
    std::unique_ptr<ZKImage> m_preview;
};
