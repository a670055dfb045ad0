// The PDF printer: a printer device that writes each page through cairo's PDF surface, with text that can be searched
// and copied, links, named destinations and an outline.
#include "printers/interface/printer_device.h"
#include "printers/pdf/pdf_gradients.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Passed to cairo_tag_begin in makeSurface and to cairo_tag_end in endDocument; cairo wants both
// to carry the same name, so they share this constant.
constexpr const char* kDocumentTag = "Document";
// The size of a document without pages: US letter, in points.
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// Each of these deleters gives back one cairo reference. Cairo counts references, so an object
// that a context or a pattern still uses outlives the handle that is dropped here.
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct FaceRelease {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using OwnedSurface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using OwnedContext = std::unique_ptr<cairo_t, ContextRelease>;
using OwnedFace = std::unique_ptr<cairo_font_face_t, FaceRelease>;
struct PatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using OwnedPattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;
// A context whose state was saved, and is restored when the handle goes.
struct StateRestore {
    void operator()(cairo_t* context) const { cairo_restore(context); }
};
using SavedState = std::unique_ptr<cairo_t, StateRestore>;

// Hold the result in a named local for as long as the drawing lasts: a discarded handle restores
// the state at once, and the clip, transform and source set after it would leak into later
// drawing.
SavedState saveState(cairo_t* context)
{
    cairo_save(context);
    return SavedState(context);
}

// Cairo's tag attributes quote strings with single quotes; a quote or a backslash in the text is escaped.
std::string quoted(std::string_view text)
{
    std::string result = "'";
    for (char c : text) {
        // The text O'Neil comes out as 'O\'Neil'. Without the backslash the attribute would end at
        // the inner quote, and cairo would fail to parse the rest.
        if (c == '\'' || c == '\\')
            result += '\\';
        result += c;
    }
    return result + "'";
}

// Three decimals are plenty for points: 72.5 gives "72.500". The fixed notation keeps exponents
// out of the tag attributes.
std::string number(double value)
{
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

cairo_matrix_t matrixOf(const ZKPrinterTransform& transform)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
    return matrix;
}

cairo_operator_t operatorOf(ZKPrinterBlend blend)
{
    using enum ZKPrinterBlend;
    static constexpr std::pair<ZKPrinterBlend, cairo_operator_t> kOperators[] = {
        {SourceOver, CAIRO_OPERATOR_OVER},        {Multiply, CAIRO_OPERATOR_MULTIPLY},
        {Screen, CAIRO_OPERATOR_SCREEN},          {Overlay, CAIRO_OPERATOR_OVERLAY},
        {Darken, CAIRO_OPERATOR_DARKEN},          {Lighten, CAIRO_OPERATOR_LIGHTEN},
        {ColorDodge, CAIRO_OPERATOR_COLOR_DODGE}, {ColorBurn, CAIRO_OPERATOR_COLOR_BURN},
        {HardLight, CAIRO_OPERATOR_HARD_LIGHT},   {SoftLight, CAIRO_OPERATOR_SOFT_LIGHT},
        {Difference, CAIRO_OPERATOR_DIFFERENCE},  {Exclusion, CAIRO_OPERATOR_EXCLUSION},
    };
    // A blend that is not in the table falls back to plain painting over. isPdfBlend tells that
    // fallback from a real match, so an operator added to the table is from then on reported as
    // composable by canComposite; only PDF's own blend modes belong there.
    for (const auto& [code, op] : kOperators)
        if (code == blend)
            return op;
    return CAIRO_OPERATOR_OVER;
}

// PDF composites with its blend modes only; the other rules of compositing would come out as cairo's own rasters.
bool isPdfBlend(ZKPrinterBlend blend)
{
    return blend == ZKPrinterBlend::SourceOver || operatorOf(blend) != CAIRO_OPERATOR_OVER;
}

// Runs of bytes that name one glyph become one cluster; a map that does not run one way is not a cluster map.
bool makeClusters(const uint32_t* map, uint32_t textLength, uint32_t glyphCount,
                  std::vector<cairo_text_cluster_t>& clusters)
{
    // Each pass takes one run of bytes that share a glyph index; the next run's index, or
    // glyphCount after the last run, says how many glyphs the run covers. With 4 bytes, 4 glyphs
    // and the map 0 0 1 2, the clusters are 2 bytes with 1 glyph, 1 byte with 1 glyph, and 1 byte
    // with 2 glyphs.
    uint32_t start = 0;
    while (start < textLength) {
        uint32_t end = start;
        while (end < textLength && map[end] == map[start])
            ++end;
        const uint32_t next = end < textLength ? map[end] : glyphCount;
        // An index that falls, or that lies past the glyphs, ends the search. What passes has at
        // least one byte and one glyph in every cluster. Clusters added before a failure stay in
        // the vector, so the caller must not use it after false.
        if (next < map[start] || map[start] >= glyphCount)
            return false;
        clusters.push_back({int(end - start), int(next - map[start])});
        start = end;
    }
    return true;
}

// The calls follow a fixed nesting: beginDocument, then beginPage and endPage around each page's
// drawing, then endDocument or abortDocument. The cairo surface appears only with the first page,
// or in endDocument when there was none. Each drawing call saves the context's state and restores
// it before it returns, so between calls only open groups leave a clip behind, and no shape's
// transform or source carries over to the next.
class PdfPrinter final : public ZKCustomPrinterDevice {
public:
    // The object was made with new in ZKCustomPrinterCreate and deletes itself here; the pointer
    // is dead once this returns.
    void destroy() override { delete this; }

    // PDF shades linear and radial gradients, meshes stand for conical and diamond ones, and patterns are PDF's own
    // tilings; the other gradients are drawn as rasters.
    bool canFillWith(const ZKPrinterPaintQuery& query) override
    {
        // The answer must agree with what beginShape can build through sourceOf and gradientOf: a
        // kind that is accepted here but not handled there makes the drawing call fail instead of
        // being drawn some other way.
        switch (query.kind) {
        case ZKPrinterPaintKind::Solid:
        case ZKPrinterPaintKind::Pattern:
            return true;
        case ZKPrinterPaintKind::Gradient:
            return ZKPdfCanShade(ZKPrinterGradientFunction(query.detail));
        case ZKPrinterPaintKind::None:
            break;
        }
        return false;
    }

    // PDF holds JPEG files as they are; other files go as their pixels.
    bool canDrawImageKind(ZKPrinterImageKind kind) override
    {
        // drawDeviceImage asks this same question before it draws, so a new kind needs both an
        // entry here and a surface format in pixelSurface or copiedSurface.
        return kind == ZKPrinterImageKind::Opaque || kind == ZKPrinterImageKind::Masked ||
               kind == ZKPrinterImageKind::Translucent || kind == ZKPrinterImageKind::JPEG;
    }

    // endDeviceGroup does not check the blend again; one that is refused here would be painted
    // there as SourceOver.
    bool canComposite(const ZKPrinterGroupQuery& query) override { return isPdfBlend(query.blend); }

    // The failure is sticky: once m_failed is set, nothing in the class clears it, and the device
    // reports an error for the rest of its life.
    int getError() override { return m_failed ? 1 : 0; }

    bool beginDocument(const ZKPrinterDocument& document) override
    {
        // A second beginDocument on the same device fails while the first is under way. Nothing is
        // written to the path yet, only tested.
        if (!document.outputPath || m_begun || !canWrite(document.outputPath))
            return fail();
        m_begun = true;
        m_path = document.outputPath;
        // The title goes in before the options. makeSurface sets the fields in this order, so a
        // title among the options replaces this one.
        if (document.title && *document.title)
            m_metadata.emplace_back(CAIRO_PDF_METADATA_TITLE, document.title);
        for (uint32_t i = 0; i < document.optionCount; ++i)
            addMetadata(document.optionKeys[i], document.optionValues[i]);
        return true;
    }

    bool abortDocument() override
    {
        // Cairo would finish the file as it is let go, so that half a job would read as a whole one: the file that
        // this job made goes.
        const bool made = m_surface != nullptr;
        m_context.reset();
        m_surface.reset();
        m_begun = false;
        if (made)
            unlink(m_path.c_str());
        return true;
    }

    bool endDocument() override
    {
        // A document without pages has no surface yet, so one of letter size is made here; the tag
        // below also needs the context that comes with it.
        if (!m_begun || (!m_surface && !makeSurface(kLetterWidth, kLetterHeight)))
            return fail();
        // The order matters: the tag opened in makeSurface is closed while the context lives, then
        // the context goes, and then the surface is finished. Finishing writes the rest of the
        // file, so the status is read after it, to catch a write error such as a full disk, and
        // before the handle is dropped.
        cairo_tag_end(m_context.get(), kDocumentTag);
        m_context.reset();
        cairo_surface_finish(m_surface.get());
        const bool written = cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS;
        m_surface.reset();
        return written || fail();
    }

    bool beginPage(const ZKPrinterPage& page) override
    {
        if (!m_begun || m_pageOpen)
            return fail();
        if (!m_surface) {
            if (!makeSurface(page.width, page.height))
                return fail();
        } else if (page.width != m_width || page.height != m_height) {
            // Cairo takes a new size only before anything is drawn on the page, which holds here
            // because the page has just begun. The first page skips this step, as makeSurface has
            // already used its size.
            cairo_pdf_surface_set_size(m_surface.get(), page.width, page.height);
            m_width = page.width;
            m_height = page.height;
        }
        m_pageOpen = true;
        // Pages count from 1, as the page numbers in cairo's outline targets do; addBookmark uses
        // this value for the current page.
        ++m_pageNumber;
        return check();
    }

    bool endPage() override
    {
        if (!m_pageOpen)
            return fail();
        // Emits the page and leaves an empty one for the next beginPage.
        cairo_show_page(m_context.get());
        m_pageOpen = false;
        return check();
    }

    bool beginDeviceGroup(const ZKPrinterGroup& group) override
    {
        cairo_t* cr = m_context.get();
        // The save is undone by the restore in endDeviceGroup. The clip comes before the push so
        // that the group's picture is no larger than its bounds, and so that it still applies when
        // the group is painted back.
        cairo_save(cr);
        cairo_rectangle(cr, group.bounds.left, group.bounds.top, group.bounds.right - group.bounds.left,
                        group.bounds.bottom - group.bounds.top);
        cairo_clip(cr);
        cairo_push_group(cr);
        m_groups.push_back(group);
        return check();
    }

    bool endDeviceGroup() override
    {
        if (m_groups.empty())
            return fail();
        // Taken by value, since pop_back destroys the element. Groups close in the reverse order
        // of their opening, so the last entry is the one whose picture cairo pops.
        const ZKPrinterGroup group = m_groups.back();
        m_groups.pop_back();
        cairo_t* cr = m_context.get();
        // Popping makes the group's picture the source and brings back the state from before the
        // push, with the clip to the bounds. The blend and opacity are set only after it, so that
        // they apply once to the whole picture and not to each shape inside. The restore then
        // drops clip, operator and source.
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, operatorOf(group.blend));
        cairo_paint_with_alpha(cr, group.opacity);
        cairo_restore(cr);
        return check();
    }

    bool fillDevicePath(const ZKPrinterPath& path, bool evenOdd, const ZKPrinterPaint& paint,
                        const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) override
    {
        // The handle lives to the end of the method, so the state is restored after the fill and
        // after check has read the context's status.
        const SavedState state = beginShape(paint, transform, clip);
        if (!state)
            return fail();
        cairo_t* cr = m_context.get();
        addPath(path);
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        return check();
    }

    bool strokeDevicePath(const ZKPrinterPath& path, const ZKPrinterStroke& stroke, const ZKPrinterPaint& paint,
                          const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) override
    {
        const SavedState state = beginShape(paint, transform, clip);
        if (!state)
            return fail();
        cairo_t* cr = m_context.get();
        addPath(path);
        static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
        static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_ROUND,
                                                       CAIRO_LINE_JOIN_MITER};
        // Width, dashes and phase are in the shape's own units. Cairo applies the transform that
        // is current when it strokes, so a width of 2 under a scale of 3 is 6 points on the page.
        // A dash count of 0 gives a solid line.
        cairo_set_line_width(cr, stroke.width);
        // The enum's number is the index, so the tables must keep the enum's order. The remainder
        // keeps an unexpected number within the table: 4 picks entry 1.
        cairo_set_line_cap(cr, kCaps[uint32_t(stroke.cap) % std::size(kCaps)]);
        cairo_set_line_join(cr, kJoins[uint32_t(stroke.join) % std::size(kJoins)]);
        cairo_set_miter_limit(cr, stroke.miterLimit);
        cairo_set_dash(cr, stroke.dashes, int(stroke.dashCount), stroke.dashPhase);
        cairo_stroke(cr);
        return check();
    }

    bool drawDeviceImage(const ZKPrinterImage& image, const ZKPrinterTransform& transform,
                         const ZKPrinterRectangle& clip) override
    {
        // Pixels take 4 bytes each, so a row of 100 pixels needs a stride of at least 400.
        if (!m_pageOpen || !canDrawImageKind(image.kind) || !image.pixels || image.stride < image.width * 4)
            return fail();
        // A surface from pixelSurface still points into the caller's memory, while one from
        // jpegSurface holds copies.
        OwnedSurface pixels = image.kind == ZKPrinterImageKind::JPEG ? jpegSurface(image) : pixelSurface(image);
        if (!pixels || cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS)
            return fail();
        cairo_t* cr = m_context.get();
        {
            // The inner block ends this handle before the pixels are released, so that the context
            // no longer has the image as its source by then.
            const SavedState state = saveState(cr);
            clipTo(clip);
            const cairo_matrix_t matrix = matrixOf(transform);
            cairo_transform(cr, &matrix);
            // One unit of the image's space is one pixel, and the transform alone decides its size
            // on the page. The rectangle ends the fill at the image's edges.
            cairo_set_source_surface(cr, pixels.get(), 0, 0);
            cairo_rectangle(cr, 0, 0, image.width, image.height);
            cairo_fill(cr);
        }
        // The surface keeps its own copy of the pixels once it has been drawn, so the caller's may go.
        pixels.reset();
        return check();
    }

    bool drawGlyphs(const ZKPrinterGlyph* glyphs, uint32_t glyphCount, const char* text, uint32_t textLength,
                    const uint32_t* clusters, const ZKPrinterFont& font, const ZKPrinterPaint& paint,
                    const ZKPrinterTransform& transform, const ZKPrinterRectangle& clip) override
    {
        // Looked up before beginShape, so that a font that cannot be had leaves the context as it
        // was. The pointer is borrowed from m_faces and is not to be destroyed here.
        cairo_font_face_t* face = faceOf(font);
        if (!face)
            return fail();
        const SavedState state = beginShape(paint, transform, clip);
        if (!state)
            return fail();
        cairo_t* cr = m_context.get();
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, font.size);
        std::vector<cairo_glyph_t> placed;
        for (uint32_t i = 0; i < glyphCount; ++i)
            placed.push_back({glyphs[i].id, glyphs[i].x, glyphs[i].y});
        std::vector<cairo_text_cluster_t> runs;
        // With clusters, cairo records which bytes of the text each glyph stands for, and this is
        // what makes the text searchable. When the map is unusable the glyphs are still drawn at
        // the same places, but without the caller's text.
        if (makeClusters(clusters, textLength, glyphCount, runs))
            cairo_show_text_glyphs(cr, text, int(textLength), placed.data(), int(placed.size()), runs.data(),
                                   int(runs.size()), cairo_text_cluster_flags_t(0));
        else
            cairo_show_glyphs(cr, placed.data(), int(placed.size()));
        return check();
    }

    bool addAnchor(const ZKPrinterPoint& point, const char* name) override
    {
        if (!m_pageOpen || !name)
            return fail();
        // The tag encloses no drawing, so its position has to be given in the attributes.
        const std::string attributes = "name=" + quoted(name) + " x=" + number(point.x) + " y=" + number(point.y);
        cairo_tag_begin(m_context.get(), CAIRO_TAG_DEST, attributes.c_str());
        cairo_tag_end(m_context.get(), CAIRO_TAG_DEST);
        // addLink looks here to tell an anchor's name from an address.
        m_anchors[name] = true;
        return check();
    }

    bool addLink(const ZKPrinterRectangle& area, const char* destination, ZKPrinterLinkKind kind) override
    {
        if (!m_pageOpen || !destination)
            return fail();
        // A link of kind Any leads to an anchor only if addAnchor has already been called with
        // that name; otherwise the destination is written as a URI. A link to an anchor that comes
        // later must therefore say that it is of kind Anchor.
        const bool toAnchor =
            kind == ZKPrinterLinkKind::Anchor || (kind == ZKPrinterLinkKind::Any && m_anchors.contains(destination));
        // Cairo wants the corner and the size, not two corners: an area from 72, 100 to 172, 120
        // gives rect=[72.000 100.000 100.000 20.000].
        const std::string attributes = (toAnchor ? "dest=" : "uri=") + quoted(destination) + " rect=[" +
                                       number(area.left) + " " + number(area.top) + " " +
                                       number(area.right - area.left) + " " + number(area.bottom - area.top) + "]";
        cairo_tag_begin(m_context.get(), CAIRO_TAG_LINK, attributes.c_str());
        cairo_tag_end(m_context.get(), CAIRO_TAG_LINK);
        return check();
    }

    bool addBookmark(const ZKPrinterPoint& point, const char* title, uint32_t level, bool closed) override
    {
        if (!m_pageOpen || !title)
            return fail();
        // A bookmark goes under the nearest one before it of a lower level.
        while (!m_outline.empty() && m_outline.back().first >= level)
            m_outline.pop_back();
        // After the pops, the last entry is the parent. For levels 1, 3, 2 the third bookmark
        // removes the 3 and goes under the 1; another of level 1 would empty the list and go to
        // the root.
        const int parent = m_outline.empty() ? CAIRO_PDF_OUTLINE_ROOT : m_outline.back().second;
        const std::string target =
            "page=" + std::to_string(m_pageNumber) + " pos=[" + number(point.x) + " " + number(point.y) + "]";
        const int id =
            cairo_pdf_surface_add_outline(m_surface.get(), parent, title, target.c_str(),
                                          closed ? cairo_pdf_outline_flags_t(0) : CAIRO_PDF_OUTLINE_FLAG_OPEN);
        m_outline.emplace_back(level, id);
        return check();
    }

private:
    // The file is made with the first page, whose size it takes; a job that could never write it fails as it opens,
    // rather than after all its pages have been drawn.
    static bool canWrite(const std::string& path)
    {
        // An existing path must be a writable file and not a folder. For a new one the folder must
        // exist and allow entries to be made: "out.pdf" looks at ".", "/out.pdf" at "/", and
        // "/tmp/a/out.pdf" at "/tmp/a".
        struct stat status {};
        if (stat(path.c_str(), &status) == 0)
            return !S_ISDIR(status.st_mode) && access(path.c_str(), W_OK) == 0;
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
               access(folder.c_str(), W_OK | X_OK) == 0;
    }

    // Returns false so that a caller can record the failure and leave in one statement.
    bool fail()
    {
        m_failed = true;
        return false;
    }

    // Cairo keeps a context's first error and ignores later drawing, so one look at the end of a
    // method covers all its calls. Since m_failed stays set, this also returns false after an
    // earlier failure, even when the latest call went well.
    bool check()
    {
        if (m_context && cairo_status(m_context.get()) != CAIRO_STATUS_SUCCESS)
            m_failed = true;
        return !m_failed;
    }

    // The surface is made with the first page's size: cairo 1.16 writes a damaged file when the size of a page with
    // drawing and a link on it was set after the surface was made. It also does unless the document has a structure;
    // one element around it all is enough.
    bool makeSurface(double width, double height)
    {
        // Cairo hands back a surface in an error state and not null when it cannot make one, so
        // the status is what tells.
        m_surface.reset(cairo_pdf_surface_create(m_path.c_str(), width, height));
        if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        // Metadata is read only here; whatever is to appear in the document must be collected
        // before the first page begins.
        for (const auto& [field, value] : m_metadata)
            cairo_pdf_surface_set_metadata(m_surface.get(), field, value.c_str());
        m_context.reset(cairo_create(m_surface.get()));
        // Left open on purpose across all pages; endDocument closes it.
        cairo_tag_begin(m_context.get(), kDocumentTag, "");
        m_width = width;
        m_height = height;
        return check();
    }

    static OwnedSurface pixelSurface(const ZKPrinterImage& image)
    {
        // For pixel images byteLength is the size of the pixels, while jpegSurface uses it as the
        // size of the file. A stride of 400 and 50 rows need 20000 bytes. The cast comes before
        // the product so that it is not worked out in 32 bits.
        if (image.byteLength < size_t(image.stride) * image.height)
            return nullptr;
        // Both formats have 32 bits a pixel. RGB24 ignores the top byte, so whatever an opaque
        // image holds there does not turn into transparency.
        const cairo_format_t format =
            image.kind == ZKPrinterImageKind::Opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        // No copy is made: the caller's pixels must stay valid until this surface is gone.
        return OwnedSurface(
            cairo_image_surface_create_for_data(static_cast<unsigned char*>(const_cast<void*>(image.pixels)), format,
                                                int(image.width), int(image.height), int(image.stride)));
    }

    // A surface of its own with the image's pixels, which the document may keep until it is finished.
    static OwnedSurface copiedSurface(const ZKPrinterImage& image)
    {
        const cairo_format_t format = image.kind == ZKPrinterImageKind::Opaque || image.kind == ZKPrinterImageKind::JPEG
                                          ? CAIRO_FORMAT_RGB24
                                          : CAIRO_FORMAT_ARGB32;
        OwnedSurface surface(cairo_image_surface_create(format, int(image.width), int(image.height)));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards,
        // or it may go on using what it had cached.
        cairo_surface_flush(surface.get());
        unsigned char* rows = cairo_image_surface_get_data(surface.get());
        const auto rowBytes = size_t(cairo_image_surface_get_stride(surface.get()));
        // Rows are copied one at a time because cairo chooses its own stride, which need not equal
        // the image's.
        for (uint32_t y = 0; y < image.height; ++y)
            memcpy(rows + y * rowBytes, static_cast<const unsigned char*>(image.pixels) + size_t(y) * image.stride,
                   size_t(image.width) * 4);
        cairo_surface_mark_dirty(surface.get());
        return surface;
    }

    // The file goes into the document as it is; its pixels stand in for it wherever cairo must draw them itself. Both
    // are copied, because the document keeps the picture until it is finished.
    static OwnedSurface jpegSurface(const ZKPrinterImage& image)
    {
        OwnedSurface surface = copiedSurface(image);
        if (!surface || image.byteLength == 0)
            return nullptr;
        // Allocated with malloc because cairo releases it with the free passed below, once the
        // last user of the surface's data is done.
        auto* file = static_cast<unsigned char*>(malloc(image.byteLength));
        if (!file)
            return nullptr;
        memcpy(file, image.bytes, image.byteLength);
        if (cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, file, image.byteLength, free, file) !=
            CAIRO_STATUS_SUCCESS) {
            // Cairo takes ownership only when the call succeeds, so on failure the buffer is still
            // ours to release.
            free(file);
            return nullptr;
        }
        return surface;
    }

    void addMetadata(std::string_view key, const char* value)
    {
        static constexpr std::pair<std::string_view, cairo_pdf_metadata_t> kKeys[] = {
            {ZK_PRINTER_OPTION_TITLE, CAIRO_PDF_METADATA_TITLE},
            {ZK_PRINTER_OPTION_AUTHOR, CAIRO_PDF_METADATA_AUTHOR},
            {ZK_PRINTER_OPTION_SUBJECT, CAIRO_PDF_METADATA_SUBJECT},
            {ZK_PRINTER_OPTION_KEYWORDS, CAIRO_PDF_METADATA_KEYWORDS},
            {ZK_PRINTER_OPTION_CREATOR, CAIRO_PDF_METADATA_CREATOR},
        };
        // Keys outside the table and null values are ignored without an error, so an unknown
        // option does not stop a job.
        for (const auto& [name, field] : kKeys)
            if (name == key && value)
                m_metadata.emplace_back(field, value);
    }

    void clipTo(const ZKPrinterRectangle& clip)
    {
        cairo_t* cr = m_context.get();
        // The clip is given in page coordinates, so any current transform is dropped first. That
        // is why the shape's own transform must be applied after this call, as it would be lost
        // before it. The new clip is intersected with the one in force, so a group's bounds still
        // hold.
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        cairo_clip(cr);
    }

    // The state as it was, saved before the shape's clip, transform and source are set; null, with nothing set, when
    // no page is open or the paint cannot be had.
    SavedState beginShape(const ZKPrinterPaint& paint, const ZKPrinterTransform& transform,
                          const ZKPrinterRectangle& clip)
    {
        if (!m_pageOpen)
            return nullptr;
        // Made before the state is saved, so that a paint that cannot be had leaves nothing to
        // undo.
        OwnedPattern source =
            paint.kind == ZKPrinterPaintKind::Gradient ? gradientOf(paint, transform, clip) : sourceOf(paint);
        if (!source)
            return nullptr;
        cairo_t* cr = m_context.get();
        SavedState state = saveState(cr);
        clipTo(clip);
        const cairo_matrix_t matrix = matrixOf(transform);
        cairo_transform(cr, &matrix);
        // Cairo ties a pattern to the user space current at this call, so the transform has to be
        // in place already; set earlier, the paint would not move with the shape. The context
        // takes its own reference, and the local handle may go.
        cairo_set_source(cr, source.get());
        return state;
    }

    // A solid paint or a pattern; null for one that cannot be had.
    static OwnedPattern sourceOf(const ZKPrinterPaint& paint)
    {
        switch (paint.kind) {
        case ZKPrinterPaintKind::Solid:
            return OwnedPattern(cairo_pattern_create_rgb(paint.red, paint.green, paint.blue));
        case ZKPrinterPaintKind::Pattern:
            return tileOf(paint);
        case ZKPrinterPaintKind::Gradient:
        case ZKPrinterPaintKind::None:
            break;
        }
        return nullptr;
    }

    // A gradient is made in its own space, to which the pattern's matrix takes user space.
    static OwnedPattern gradientOf(const ZKPrinterPaint& paint, const ZKPrinterTransform& transform,
                                   const ZKPrinterRectangle& clip)
    {
        return placed(OwnedPattern(ZKPdfCreateGradient(paint, reachOf(paint, transform, clip))), paint.transform);
    }

    // How far the clip's corners lie from the gradient's origin, in the units of the gradient's space.
    static double reachOf(const ZKPrinterPaint& paint, const ZKPrinterTransform& transform,
                          const ZKPrinterRectangle& clip)
    {
        const cairo_matrix_t own = matrixOf(paint.transform), user = matrixOf(transform);
        cairo_matrix_t toPage;
        // Cairo applies the first matrix and then the second: gradient to user space, then user
        // space to page. The inverse takes the clip's corners back from the page into the
        // gradient's space.
        cairo_matrix_multiply(&toPage, &own, &user);
        if (cairo_matrix_invert(&toPage) != CAIRO_STATUS_SUCCESS)
            return NAN;
        double reach = 0;
        for (double x : {clip.left, clip.right}) {
            for (double y : {clip.top, clip.bottom}) {
                double u = x, v = y;
                cairo_matrix_transform_point(&toPage, &u, &v);
                // The farthest point of a transformed rectangle from any origin is one of its
                // corners, so four are enough. With a gradient scaled by 100 and a clip from 0, 0
                // to 300, 400, the far corner becomes 3, 4 and the reach is 5.
                reach = std::max(reach, std::hypot(u, v));
            }
        }
        return reach;
    }

    static OwnedPattern tileOf(const ZKPrinterPaint& paint)
    {
        const ZKPrinterImage& tile = paint.pattern;
        if (!tile.pixels || tile.stride < tile.width * 4 || tile.kind > ZKPrinterImageKind::Translucent)
            return nullptr;
        const OwnedSurface pixels = copiedSurface(tile);
        if (!pixels)
            return nullptr;
        // The pattern holds its own reference to the copied surface, which therefore outlives the
        // local handle.
        OwnedPattern pattern(cairo_pattern_create_for_surface(pixels.get()));
        cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
        // Tiles are pictures of whole pixels, which smoothing would blur at their edges.
        cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
        return placed(std::move(pattern), paint.transform);
    }

    // Cairo's matrix of a pattern maps user space to the pattern's, the other way from the paint's transform.
    static OwnedPattern placed(OwnedPattern pattern, const ZKPrinterTransform& transform)
    {
        // Inverted because of that direction: a paint scaled by 2 gets a matrix that scales by
        // 0.5, so the point 10 in user space reads the pattern at 5.
        cairo_matrix_t matrix = matrixOf(transform);
        if (cairo_pattern_status(pattern.get()) != CAIRO_STATUS_SUCCESS ||
            cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        cairo_pattern_set_matrix(pattern.get(), &matrix);
        return pattern;
    }

    void addPath(const ZKPrinterPath& path)
    {
        cairo_t* cr = m_context.get();
        cairo_new_path(cr);
        const ZKPrinterPoint* point = path.points;
        const ZKPrinterPoint* end = path.points + path.pointCount;
        // Guards every read of points. When a command needs more than are left, the path ends
        // there, and the caller draws what was built so far.
        auto has = [&](uint32_t count) { return end - point >= ptrdiff_t(count); };
        for (uint32_t i = 0; i < path.commandCount; ++i) {
            switch (path.commands[i]) {
            case ZKPrinterPathCommand::End:
                return;
            case ZKPrinterPathCommand::Close:
                cairo_close_path(cr);
                break;
            case ZKPrinterPathCommand::Move:
                if (!has(1))
                    return;
                cairo_move_to(cr, point[0].x, point[0].y);
                point += 1;
                break;
            case ZKPrinterPathCommand::Line:
                if (!has(1))
                    return;
                cairo_line_to(cr, point[0].x, point[0].y);
                point += 1;
                break;
            case ZKPrinterPathCommand::Cubic:
                if (!has(3))
                    return;
                cairo_curve_to(cr, point[0].x, point[0].y, point[1].x, point[1].y, point[2].x, point[2].y);
                point += 3;
                break;
            case ZKPrinterPathCommand::Quadratic:
                if (!has(2))
                    return;
                addQuadratic(point[0], point[1]);
                point += 2;
                break;
            }
        }
    }

    // Cairo has cubic curves only, and a quadratic one equals the cubic whose controls lie two
    // thirds of the way from each end to the single control. From 0, 0 by 30, 60 to 60, 0 they are
    // 20, 40 and 40, 40. The start is the current point, so the path must already have one.
    void addQuadratic(ZKPrinterPoint control, ZKPrinterPoint to)
    {
        cairo_t* cr = m_context.get();
        double x = 0, y = 0;
        cairo_get_current_point(cr, &x, &y);
        constexpr double kTwoThirds = 2.0 / 3.0;
        cairo_curve_to(cr, x + kTwoThirds * (control.x - x), y + kTwoThirds * (control.y - y),
                       to.x + kTwoThirds * (control.x - to.x), to.y + kTwoThirds * (control.y - to.y), to.x, to.y);
    }

    cairo_font_face_t* faceOf(const ZKPrinterFont& font)
    {
        if (!font.file)
            return nullptr;
        // The index is part of the key because one font file can hold several faces.
        const auto key = std::make_pair(std::string(font.file), font.faceIndex);
        if (auto found = m_faces.find(key); found != m_faces.end())
            return found->second.get();
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(font.file));
        FcPatternAddInteger(pattern, FC_INDEX, int(font.faceIndex));
        OwnedFace face(cairo_ft_font_face_create_for_pattern(pattern));
        FcPatternDestroy(pattern);
        // A face that fails is not kept, so the next call with this font tries again.
        if (cairo_font_face_status(face.get()) != CAIRO_STATUS_SUCCESS)
            return nullptr;
        return m_faces.emplace(key, std::move(face)).first->second.get();
    }

    std::string m_path;
    std::vector<std::pair<cairo_pdf_metadata_t, std::string>> m_metadata;
    double m_width = 0;
    double m_height = 0;
    bool m_begun = false;
    // Declared before the context so that the context is destroyed first, members being destroyed
    // in reverse order.
    OwnedSurface m_surface;
    OwnedContext m_context;
    std::map<std::pair<std::string, uint32_t>, OwnedFace> m_faces;
    std::vector<ZKPrinterGroup> m_groups;
    std::vector<std::pair<uint32_t, int>> m_outline; // Level and outline id of the open bookmarks.
    // Only the presence of a name counts. The transparent comparison lets addLink search with a
    // plain C string.
    std::map<std::string, bool, std::less<>> m_anchors;
    int m_pageNumber = 0;
    bool m_pageOpen = false;
    bool m_failed = false;
};

} // namespace

// C linkage and default visibility keep the symbol findable under its plain name when the library
// is loaded. The caller gives the device back through destroy().
extern "C" __attribute__((visibility("default"))) ZKCustomPrinterDevice* ZKCustomPrinterCreate()
{
    return new PdfPrinter;
}
