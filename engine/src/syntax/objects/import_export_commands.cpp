// The commands import and export: images and snapshots, to and from files, containers and arrays.

#include "controls/control_factory.h"
#include "controls/image/image.h"
#include "exec/interface/image_import_export.h"
#include "exec/interface/snapshots.h"
#include "exec/interface/widget_import_export.h"
#include "exec/legacy/legacy_import.h"
#include "foundation/array.h"
#include "image/quantize.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/factories.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "object/object.h"
#include "object/selection_list.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"

#include <optional>

namespace {

using Format = ZKImportExportWord;

// Beside the formats of the word table: raw with a custom palette, and an array.
constexpr uint32_t kRawWithPalette = 26;
// Both commands keep this in m_kind beside values cast from Format and compare it by number. It
// must differ from the words of the table, or a named format would be run as an array.
constexpr uint32_t kArrayKind = 28;

bool isRawChannelOrder(Format word)
{
    return word == Format::Argb || word == Format::Abgr || word == Format::Rgba || word == Format::Bgra;
}

// parsePalette calls this before it replaces plain raw, so the value can still be Format::Raw but
// is not yet kRawWithPalette. When the answer is false, a following "with" is left unread.
bool takesPalette(uint32_t format)
{
    return format == uint32_t(Format::Gif) || format == uint32_t(Format::Png) ||
           ZKImageExportFormatIsRaw(ZKImageExportFormat(format));
}

// The source of a snapshot, shared by both commands: a rectangle, a window, or an object, and a size.
struct SnapshotSource {
    using Node = ZKSyntaxNode;

    ZKExpressionPtr rect;
    // window and object exclude each other, since parseOrigin returns after filling one of them.
    // When both are null the snapshot is of the screen. display is filled only beside window.
    ZKExpressionPtr window;
    ZKExpressionPtr display;
    std::unique_ptr<ZKChunk> object;
    ZKExpressionPtr size;
    // Passed on by exec for an object source alone.
    bool withEffects = false;

    // The command that the snapshot is taken for. In export, "with" before "metadata" is left for the command.
    enum class Command : bool { Import, Export };

    bool parse(ZKScriptPoint& point, Command command)
    {
        constexpr ZKParseError kError = ZKParseError::ImportBadFileOrDisplayName;
        point.skip(ZKPreposition::From);
        // A rectangle without a following "of" ends the source. In "rect r at size s" parseOrigin
        // is passed over and the screen is meant; in "rect r of card 1" the chunk after "of" is
        // read next.
        bool ended = false;
        if (point.skip(ZKValidationWord::Rect)) {
            if (!Node::parseOperand(point, rect, kError))
                return false;
            ended = !point.skip(ZKPreposition::Of);
        }
        if (!ended && !parseOrigin(point, command))
            return false;
        if (point.skip(ZKPreposition::At))
            return point.expect("size", kError) && Node::parseOperand(point, size, kError);
        return true;
    }

    bool parseOrigin(ZKScriptPoint& point, Command command)
    {
        constexpr ZKParseError kError = ZKParseError::ImportBadFileOrDisplayName;
        // The origin may be left out, which means the screen. This is tested before parseChunk,
        // which would otherwise be handed a word that belongs to the next clause.
        if (point.atStatementEnd() || point.nextIs(ZKPreposition::At) || point.nextIs(ZKPreposition::To))
            return true;
        // What follows the word stack is kept as an expression and evaluated to a string when the
        // command runs, not resolved as a chunk. No effects clause is read on this path.
        if (point.skip(ZKChunkType::Stack)) {
            if (!Node::parseFactor(point, window, kError))
                return false;
            point.skip(ZKPreposition::Of);
            if (point.skip(Format::Display))
                return Node::parseOperand(
                    point, display, command == Command::Export ? ZKParseError::ExportBadImageOrImageType : kError);
            return true;
        }
        if (!Node::parseChunk(point, object, kError))
            return false;
        parseEffects(point);
        return true;
    }

    // Probes with a copy, because "with" may belong to the command. In "export snapshot from card
    // 1 with metadata m to file f" the copy takes "with", finds no effects, and the real point
    // still stands before "with" for ZKExport::parse.
    void parseEffects(ZKScriptPoint& point)
    {
        ZKScriptPoint look(point);
        bool with = look.skip(ZKRepeatWord::With);
        if (!with && !look.skip("without"))
            return;
        if (!look.skip(ZKSugarWord::Effects))
            return;
        point.skip(ZKRepeatWord::With) || point.skip("without");
        point.skip(ZKSugarWord::Effects);
        // "without effects" stores false, the same as no clause at all.
        withEffects = with;
    }

    // The size is evaluated only if the rectangle succeeded. The caller chooses the error for the
    // size, while a bad rectangle gives ImportBadExpression under both commands.
    bool evalArea(ZKExecutionContext& context, ZKExecError sizeError, std::optional<ZKRectangle>& rectangle,
                  std::optional<ZKPoint>& extent) const
    {
        return context.evalOptionalOperand(rect, ZKExecError::ImportBadExpression, rectangle) &&
               context.evalOptionalOperand(size, sizeError, extent);
    }
};

// The result points into the caller's optionals, so they must stay alive and unchanged until the
// interface call has returned. An empty optional becomes a null pointer.
ZKSnapshotArea areaOf(const std::optional<ZKRectangle>& rect, const std::optional<ZKPoint>& size)
{
    return {rect ? &*rect : nullptr, size ? &*size : nullptr};
}

// m_kind says what is exported and m_format how it is encoded. parse settles both, and exec and
// compile only read them.
class ZKExport final : public ZKStatement {
public:
    // The clauses come in a fixed order: source, metadata, "to", target with its mask, format,
    // palette. Several of them begin with "with" and are told apart by their place alone, so the
    // order of the calls is part of the grammar.
    bool parse(ZKScriptPoint& point) override
    {
        if (point.atStatementEnd())
            return point.fail(ZKParseError::ExportNoImageTypeSpecified);
        // A leading word sets both numbers, and "as" later changes m_format alone: "export
        // snapshot to file f as png" ends with kind Snapshot and format Png. If a chunk stands
        // here instead, m_kind stays 0 and m_object names the image or widget.
        if (std::optional<Format> word = point.take<Format>()) {
            m_kind = m_format = uint32_t(*word);
        } else if (!parseChunk(point, m_object, ZKParseError::ExportBadImageOrImageType)) {
            return false;
        }
        if (m_kind == uint32_t(Format::Snapshot) && !m_snapshot.parse(point, SnapshotSource::Command::Export))
            return false;
        // "and" lets metadata follow an effects clause, as in "export snapshot from card 1 with
        // effects and metadata m to file f".
        if (point.skip(ZKRepeatWord::With) || point.skip(ZKOperatorCode::And)) {
            if (!point.expect("metadata", ZKParseError::ImportBadFileOrDisplayName) ||
                !parseOperand(point, m_metadata, ZKParseError::ImportBadFileOrDisplayName))
                return false;
        }
        if (!point.expect(ZKPreposition::To, ZKParseError::ExportMissingTo))
            return false;
        // The array form replaces whatever kind was read before and ends the statement: no mask,
        // format or palette is looked for. After a metadata clause the word array is not tested,
        // and the target is read as a file or container.
        if (!m_metadata && point.skip(ZKValidationWord::Array)) {
            m_kind = kArrayKind;
            return parseDestination(point, m_destination, ZKParseError::ExportNoArrayExpression);
        }
        return parseTarget(point) && parseFormat(point) && parsePalette(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_kind == kArrayKind)
            return exportToArray(context);
        ZKRef<ZKStringRef> path;
        ZKRef<ZKStringRef> maskPath;
        ZKRef<ZKArrayRef> metadata;
        // An absent path or mask gives a null string and absent metadata the empty array. A failed
        // evaluation ends the command before anything is exported.
        if (!context.evalOptionalExprAsString(m_path, nullptr, ZKExecError::ExportBadFileName, path) ||
            !context.evalOptionalExprAsString(m_maskPath, nullptr, ZKExecError::ExportBadFileName, maskPath) ||
            !context.evalOptionalExprAsArray(m_metadata, kZKEmptyArray,
                                             ZKExecError::ExportNoImageSelectedOrImageNotOpen, metadata))
            return;
        ZKImagePaletteSettings palette;
        if (!evalPalette(context, palette))
            return;
        // encoding holds a pointer to the local palette, so palette must outlive the export call.
        // Without a palette clause the pointer is null; each form that parsePaletteKind accepts
        // also moves the kind away from Default.
        ZKSnapshotEncoding encoding = {ZKImageExportFormat(m_format),
                                       m_paletteKind == ZKImagePaletteKind::Default && !m_hasPalette ? nullptr
                                                                                                     : &palette,
                                       optionsFrom(context, metadata), templateDithers()};
        ZKRef<ZKDataRef> data;
        ZKSnapshotDestination to = {path.get(), maskPath.get(), &data};
        if (m_kind == uint32_t(Format::Snapshot))
            exportSnapshot(context, encoding, to);
        else
            exportImage(context, encoding, to);
        // parseTarget filled either m_path or m_destination, so without a path the destination is
        // there to receive the data. The failure test comes first so that a failed export leaves
        // the container as it was.
        if (!context.hasFailed() && !m_path && !m_destination->setValue(context, ZKPreposition::Into, data.get()))
            context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    }

    void compile(ZKSyntaxTraceLog& log) override;

private:
    void compileSource(ZKSyntaxTraceLog& log) const;
    void compilePalette(ZKSyntaxTraceLog& log) const;
    const char* methodName() const;

    // Leaves exactly one of m_path and m_destination set on success. A "with" directly after the
    // target is taken as the mask clause; the one for a palette is looked for later, in
    // parsePalette.
    bool parseTarget(ZKScriptPoint& point)
    {
        if (point.skip(ZKOpenWord::File)) {
            if (!parseOperand(point, m_path, ZKParseError::ExportBadFileName))
                return false;
        } else if (!parseDestination(point, m_destination, ZKParseError::ExportMissingFileNameOrContainer)) {
            return false;
        }
        if (!point.skip(ZKRepeatWord::With))
            return true;
        // Some word of the format table must stand here, but which one is not kept. The word file
        // after it is optional.
        if (!point.take<Format>())
            return point.fail(ZKParseError::ExportMissingMask);
        point.skip(ZKOpenWord::File);
        return parseOperand(point, m_maskPath, ZKParseError::ExportBadMaskFileName);
    }

    bool parseFormat(ZKScriptPoint& point)
    {
        if (!point.skip(ZKPreposition::As))
            return true;
        std::optional<Format> word = point.take<Format>();
        if (!word)
            return point.fail(ZKParseError::ExportBadImageOrImageType);
        m_format = uint32_t(*word);
        if (*word != Format::Raw)
            return true;
        // A copy looks at the next word, since take would also consume a format word that is no
        // channel order. "as raw rgba" ends with Rgba; "as raw" alone stays Raw until
        // parsePalette.
        ZKScriptPoint look(point);
        std::optional<Format> order = look.take<Format>();
        if (order && isRawChannelOrder(*order)) {
            point.take<Format>();
            m_format = uint32_t(*order);
        }
        return true;
    }

    bool parsePalette(ZKScriptPoint& point)
    {
        if (takesPalette(m_format) && point.skip(ZKRepeatWord::With) && !parsePaletteKind(point))
            return false;
        // Plain raw is resolved here because the answer depends on the palette: with a custom
        // palette it becomes kRawWithPalette, otherwise Argb. This also covers raw named directly
        // after export, without "as". A channel order that was given is kept.
        if (m_format == uint32_t(Format::Raw))
            m_format = m_paletteKind == ZKImagePaletteKind::Custom ? kRawWithPalette : uint32_t(Format::Argb);
        return true;
    }

    // Called with "with" already consumed. The fixed words are tried first, because the last form
    // reads whatever stands there as the number of colors, as in "16 color optimized palette".
    bool parsePaletteKind(ZKScriptPoint& point)
    {
        constexpr ZKParseError kError = ZKParseError::ExportBadPaletteType;
        m_hasPalette = true;
        if (point.skip("palette")) {
            m_paletteKind = ZKImagePaletteKind::Custom;
            return parseOperand(point, m_paletteColors, kError);
        }
        if (point.skip(ZKSugarWord::Standard)) {
            m_paletteKind = ZKImagePaletteKind::WebSafe;
            return point.expect("palette", kError);
        }
        if (point.skip(ZKSugarWord::Optimized)) {
            m_paletteKind = ZKImagePaletteKind::Optimized;
            return point.expect("palette", kError);
        }
        // A number of colors means an optimized palette whether or not the word optimized follows,
        // so that word is skipped without being recorded.
        m_paletteKind = ZKImagePaletteKind::Optimized;
        if (!parseFactor(point, m_colorCount, kError) || !point.expect("color", kError))
            return false;
        point.skip(ZKSugarWord::Optimized);
        return point.expect("palette", kError);
    }

    bool evalPalette(ZKExecutionContext& context, ZKImagePaletteSettings& palette) const
    {
        palette.kind = m_paletteKind;
        if (m_paletteKind == ZKImagePaletteKind::Optimized) {
            uint32_t count = 0;
            if (!context.evalOptionalExprAsUnsignedInteger(m_colorCount, 0, ZKExecError::ExportInvalidPaletteSize,
                                                           count))
                return false;
            // A count of 0 is an error only when it was written. "with 0 color palette" raises,
            // while "with optimized palette" has no m_colorCount, keeps 0 and gets the default
            // size below.
            if (m_colorCount && (count == 0 || count > kZKMaximumPaletteSize)) {
                context.raiseError(ZKExecError::ExportInvalidPaletteSize);
                return false;
            }
            palette.count = count == 0 ? kZKImageOptimizedPaletteDefaultSize : count;
        }
        if (m_paletteKind != ZKImagePaletteKind::Custom)
            return true;
        ZKRef<ZKStringRef> colors;
        if (!context.evalExprAsString(m_paletteColors, ZKExecError::ExportBadPalette, colors))
            return false;
        if (!ZKImagePaletteCreateFromText(colors, palette.colors)) {
            context.raiseError(ZKExecError::ExportBadPalette);
            return false;
        }
        // For a custom palette the count comes from the parsed list, so the two agree.
        palette.count = uint32_t(palette.colors.size());
        return true;
    }

    // A number under "density" is the resolution that the file records.
    static ZKImageExportOptions optionsFrom(ZKExecutionContext& context, ZKArrayRef metadata)
    {
        ZKImageExportOptions options;
        double density = 0;
        // Density is optional: if the key is missing or its value is no number, the flag stays
        // unset and the export goes on.
        if (context.fetchArrayElementAsReal(metadata, ZKKeyCase::Insensitive, ZKNAME("density"), density)) {
            options.flags = ZKImageExportOptions::kHasDensity;
            options.density = density;
        }
        // Drops the failure that a fetch without result may leave, which exec would otherwise take
        // for a failed export. It would wipe out an earlier failure too, so exec calls this only
        // after its own evaluations have succeeded.
        context.clearFailure();
        return options;
    }

    void exportSnapshot(ZKExecutionContext& context, const ZKSnapshotEncoding& encoding,
                        const ZKSnapshotDestination& to) const
    {
        std::optional<ZKRectangle> rect;
        std::optional<ZKPoint> size;
        if (!m_snapshot.evalArea(context, ZKExecError::ExportNoImageSelectedOrImageNotOpen, rect, size))
            return;
        // rect and size stay in scope to the end of this method, which keeps the pointers in area
        // valid for whichever export call is chosen.
        ZKSnapshotArea area = areaOf(rect, size);
        if (m_snapshot.window) {
            ZKRef<ZKStringRef> window;
            ZKRef<ZKStringRef> display;
            constexpr ZKExecError kError = ZKExecError::ExportNoImageSelectedOrImageNotOpen;
            if (!context.evalExprAsString(m_snapshot.window, kError, window) ||
                !context.evalOptionalExprAsString(m_snapshot.display, nullptr, kError, display))
                return;
            return ZKInterfaceExecExportSnapshotOfStack(context, window, display, area, encoding, to);
        }
        if (!m_snapshot.object)
            return ZKInterfaceExecExportSnapshotOfScreen(context, area, encoding, to);
        ZKObjectReference reference;
        if (!m_snapshot.object->getObject(context, ZKExecError::ExportNoImageSelectedOrImageNotOpen, reference))
            return;
        ZKInterfaceExecExportSnapshotOfObject(context, *reference.object, area, m_snapshot.withEffects, encoding, to);
    }

    // Snapshots dither unless the template image says not to.
    static bool templateDithers()
    {
        ZKControl* model = ZKControlTemplate(ZKObjectType::Image);
        return !model || !model->hasFlag(ZKImageFlag::DontDither);
    }

    // Without a chunk, the first selected object, or the last image of the current card, which must be open. A named
    // image need not be: a handler may export what it has just made before its card opens.
    static ZKObject* defaultImage()
    {
        // The type of the selected object is not looked at here. findImage does that and reports
        // ExportSelectedObjectNotImage, so a selected button is refused, not passed over in favor
        // of an image on the card.
        if (ZKObject* selected = gZKSelection.getFirst())
            return selected;
        ZKStack* stack = gZKStacks.defaultStack;
        ZKCard* card = stack ? stack->currentCard() : nullptr;
        return card ? card->getControlByOrdinal(ZKOrdinal::Last, ZKObjectType::Image) : nullptr;
    }

    ZKImage* findImage(ZKExecutionContext& context) const
    {
        ZKObject* image = nullptr;
        uint32_t part = 0;
        // Only the default image is asked whether it is open. An object from a chunk needs to
        // resolve and be non-null.
        const bool found = m_object ? m_object->getObjectAndPart(context, image, part) && image
                                    : (image = defaultImage()) != nullptr && image->isOpen();
        if (!found) {
            context.raiseError(ZKExecError::ExportNoImageSelectedOrImageNotOpen);
            return nullptr;
        }
        // The cast below is unchecked, so the type test has to come before it.
        if (!image->is(ZKObjectType::Image)) {
            context.raiseError(ZKExecError::ExportSelectedObjectNotImage);
            return nullptr;
        }
        return static_cast<ZKImage*>(image);
    }

    void exportImage(ZKExecutionContext& context, const ZKSnapshotEncoding& encoding,
                     const ZKSnapshotDestination& to) const
    {
        // On null the error is already raised, so there is nothing more to do.
        if (ZKImage* image = findImage(context))
            ZKInterfaceExecExportImage(context, *image, encoding, to);
    }

    // Only a widget describes itself as an array; an image gives the empty array.
    void exportToArray(ZKExecutionContext& context) const
    {
        // A statement that began with a word, such as "export snapshot to array a", gets here
        // without an object.
        if (!m_object)
            return context.raiseError(ZKExecError::ExportSelectedObjectNotImage);
        ZKObjectReference reference;
        if (!m_object->getObject(context, ZKExecError::ExportNoImageSelectedOrImageNotOpen, reference))
            return;
        ZKRef<ZKArrayRef> array;
        ZKInterfaceExecExportWidget(context, *reference.object, array.out());
        // Tested before the container is written, so a widget that fails to export does not
        // overwrite it.
        if (context.hasFailed())
            return;
        if (!m_destination->setValue(context, ZKPreposition::Into, array.get()))
            context.raiseError(ZKExecError::ExportCantWriteToFileMaskFileOr);
    }

    // Holds a Format value or kRawWithPalette. After a successful parse of a file or container
    // target it is no longer Format::Raw.
    uint32_t m_format = 0;
    uint32_t m_kind = 0;
    SnapshotSource m_snapshot;
    ZKExpressionPtr m_path;
    ZKExpressionPtr m_maskPath;
    ZKImagePaletteKind m_paletteKind = ZKImagePaletteKind::Default;
    bool m_hasPalette = false;
    ZKExpressionPtr m_paletteColors;
    // Null unless a number of colors was written; evalPalette uses this to tell a missing count
    // from a zero.
    ZKExpressionPtr m_colorCount;
    std::unique_ptr<ZKChunk> m_object;
    std::unique_ptr<ZKChunk> m_destination;
    ZKExpressionPtr m_metadata;
};

// m_kind, set by parse, selects the branch in exec and also decides how m_file is evaluated: to an
// array for a widget, to a path otherwise.
class ZKImport final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (point.atStatementEnd())
            return point.fail(ZKParseError::ImportNoImageTypeSpecified);
        if (std::optional<Format> word = point.take<Format>()) {
            m_kind = uint32_t(*word);
            // A snapshot returns early because its "from" is optional and read by SnapshotSource,
            // whereas the other kinds require the word below.
            if (*word == Format::Snapshot)
                return m_snapshot.parse(point, SnapshotSource::Command::Import);
        } else if (point.skip("widget")) {
            m_kind = kArrayKind;
        } else {
            return point.fail(ZKParseError::ImportBadImageType);
        }
        if (!point.expect(ZKPreposition::From, ZKParseError::ImportMissingFrom))
            return false;
        if (point.skip(ZKValidationWord::Array)) {
            if (!parseOperand(point, m_file, ZKParseError::ImportNoArrayExpression))
                return false;
        } else if (!parseFile(point)) {
            return false;
        }
        if (point.skip(ZKPreposition::In) || point.skip(ZKPreposition::Into))
            return parseChunk(point, m_parent, ZKParseError::CreateBadBackgroundOrCard);
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        if (m_kind == uint32_t(Format::Snapshot))
            return importSnapshot(context);
        // Must precede the evaluation of m_file as a string, since for a widget that expression
        // yields an array.
        if (m_kind == kArrayKind)
            return importWidget(context);
        ZKRef<ZKStringRef> path;
        if (!context.evalExprAsString(m_file, ZKExecError::ImportBadExpression, path))
            return;
        if (m_kind == uint32_t(Format::AudioClip))
            return ZKInterfaceExecImportAudioClip(context, path.get());
        if (m_kind == uint32_t(Format::VideoClip))
            return ZKInterfaceExecImportVideoClip(context, path.get());
        if (m_kind == uint32_t(Format::Eps))
            return ZKLegacyExecImportEps(context, path.get());
        if (m_kind == uint32_t(Format::Stack))
            return ZKLegacyExecImportHypercardStack(context, path.get());
        // Words not picked out above are treated as images. This is the only file import that
        // evaluates m_maskFile, and with importWidget the only one that resolves m_parent.
        importImage(context, path.get());
    }

    void compile(ZKSyntaxTraceLog& log) override;

private:
    bool parseFile(ZKScriptPoint& point)
    {
        if (!point.skip(ZKOpenWord::File))
            return point.fail(ZKParseError::ImportMissingFileOrDisplayName);
        if (!parseOperand(point, m_file, ZKParseError::ImportBadFileOrDisplayName))
            return false;
        if (!point.skip(ZKRepeatWord::With))
            return true;
        if (!point.take<Format>())
            return point.fail(ZKParseError::ImportMissingMask);
        point.skip(ZKOpenWord::File);
        return parseOperand(point, m_maskFile, ZKParseError::ImportBadMaskFileName);
    }

    // Into a card or a group; anything else is refused.
    void importImage(ZKExecutionContext& context, ZKStringRef path) const
    {
        ZKObject* container = nullptr;
        if (m_parent) {
            uint32_t part = 0;
            // getObjectAndPart may succeed and still give no object, so null is tested before the
            // type. Without a parent clause the container stays null and is passed on as such.
            if (!m_parent->getObjectAndPart(context, container, part) || !container ||
                !(container->is(ZKObjectType::Card) || container->is(ZKObjectType::Group)))
                return context.raiseError(ZKExecError::CreateBadBadParentOrBackground);
        }
        ZKRef<ZKStringRef> maskPath;
        if (!context.evalOptionalExprAsString(m_maskFile, nullptr, ZKExecError::ImportBadExpression, maskPath))
            return;
        ZKInterfaceExecImportImage(context, path, maskPath.get(), container);
    }

    void importWidget(ZKExecutionContext& context) const
    {
        ZKRef<ZKArrayRef> array;
        if (!context.evalExprAsArray(m_file, ZKExecError::ImportBadArray, array))
            return;
        ZKObject* container = nullptr;
        if (m_parent) {
            uint32_t part = 0;
            if (!m_parent->getObjectAndPart(context, container, part) || !container ||
                !(container->is(ZKObjectType::Card) || container->is(ZKObjectType::Group)))
                return context.raiseError(ZKExecError::CreateBadBadParentOrBackground);
        }
        ZKInterfaceExecImportWidget(context, array, container);
    }

    void importSnapshot(ZKExecutionContext& context) const
    {
        std::optional<ZKRectangle> rect;
        std::optional<ZKPoint> size;
        if (!m_snapshot.evalArea(context, ZKExecError::ImportNoImageSelectedOrImageNotOpen, rect, size))
            return;
        ZKSnapshotArea area = areaOf(rect, size);
        // parseOrigin never fills both object and window, so testing the object first here and the
        // window first in export picks the same source.
        if (m_snapshot.object) {
            ZKObjectReference reference;
            if (!m_snapshot.object->getObject(context, ZKExecError::ImportBadExpression, reference))
                return;
            return ZKInterfaceExecImportSnapshotOfObject(context, *reference.object, area, m_snapshot.withEffects);
        }
        if (!m_snapshot.window)
            return ZKInterfaceExecImportSnapshotOfScreen(context, area);
        ZKRef<ZKStringRef> window;
        ZKRef<ZKStringRef> display;
        if (!context.evalExprAsString(m_snapshot.window, ZKExecError::ImportBadExpression, window) ||
            !context.evalOptionalExprAsString(m_snapshot.display, nullptr, ZKExecError::ImportBadExpression, display))
            return;
        ZKInterfaceExecImportSnapshotOfStack(context, window, display, area);
    }

    uint32_t m_kind = 0;
    SnapshotSource m_snapshot;
    ZKExpressionPtr m_file;
    ZKExpressionPtr m_maskFile;
    std::unique_ptr<ZKChunk> m_parent;
};

void ZKExport::compile(ZKSyntaxTraceLog& log)
{
    log.beginStatement();
    compileSource(log);
    // This is the format after parsePalette has resolved it, so plain "as raw" is traced as Argb.
    log.pushInteger(static_cast<int32_t>(m_format));
    compilePalette(log);
    if (m_path) {
        ZKTraceEntry(m_path).write(log);
        ZKTraceEntry(m_maskPath).write(log);
    } else {
        ZKTraceEntry::out(m_destination.get()).write(log);
    }
    log.exec(methodName());
    log.endStatement();
}

// The window and display, the object, or nothing; then the area. An image writes nothing of its own.
void ZKExport::compileSource(ZKSyntaxTraceLog& log) const
{
    if (m_kind != uint32_t(Format::Snapshot))
        return;
    if (m_snapshot.window) {
        ZKTraceEntry(m_snapshot.window).write(log);
        ZKTraceEntry(m_snapshot.display).write(log);
    }
    ZKTraceEntry(m_snapshot.rect).write(log);
    // Written under the same condition by which methodName picks an object method, the one kind of
    // snapshot export that takes the flag. With a window, object is null and nothing is pushed
    // here.
    if (m_snapshot.object)
        log.pushBool(m_snapshot.withEffects);
    ZKTraceEntry(m_snapshot.size).write(log);
}

// The palette settings are made by an expression of their own.
void ZKExport::compilePalette(ZKSyntaxTraceLog& log) const
{
    if (!m_hasPalette)
        return log.pushNil();
    log.beginExpression();
    switch (m_paletteKind) {
    case ZKImagePaletteKind::WebSafe:
        log.eval("Interface.WebSafeImagePaletteSettings");
        break;
    case ZKImagePaletteKind::Custom:
        ZKTraceEntry(m_paletteColors).write(log);
        log.eval("Interface.CustomImagePaletteSettings");
        break;
    // Reached for Optimized, with or without a number of colors; m_colorCount may be null here.
    default:
        ZKTraceEntry(m_colorCount).write(log);
        log.eval("Interface.OptimalImagePaletteSettings");
        break;
    }
    log.endExpression();
}

// Tests the source in the order of exportSnapshot. The two must stay in step, or the trace would
// name another method than the one that runs.
const char* ZKExport::methodName() const
{
    if (m_kind != uint32_t(Format::Snapshot))
        return m_path ? "Interface.ExportImageToFile" : "Interface.ExportImage";
    if (m_snapshot.window)
        return m_path ? "Interface.ExportSnapshotOfStackToFile" : "Interface.ExportSnapshotOfStack";
    if (m_snapshot.object)
        return m_path ? "Interface.ExportSnapshotOfObjectToFile" : "Interface.ExportSnapshotOfObject";
    return m_path ? "Interface.ExportSnapshotOfScreenToFile" : "Interface.ExportSnapshotOfScreen";
}

void ZKImport::compile(ZKSyntaxTraceLog& log)
{
    if (m_kind == uint32_t(Format::Snapshot)) {
        const char* method = m_snapshot.object   ? "Interface.ImportSnapshotOfObject"
                             : m_snapshot.window ? "Interface.ImportSnapshotOfStack"
                                                 : "Interface.ImportSnapshotOfScreen";
        return trace(log, method,
                     {m_snapshot.window, m_snapshot.display, m_snapshot.rect, m_snapshot.withEffects, m_snapshot.size});
    }
    // The import of a widget writes no trace.
    if (m_kind == kArrayKind)
        return;
    const char* method = m_kind == uint32_t(Format::AudioClip)   ? "Interface.ImportAudioClip"
                         : m_kind == uint32_t(Format::Eps)       ? "Legacy.ImportEps"
                         : m_kind == uint32_t(Format::Stack)     ? "Legacy.ImportHypercardStack"
                         : m_kind == uint32_t(Format::VideoClip) ? "Interface.ImportVideoClip"
                                                                 : "Interface.ImportImage";
    trace(log, method, {m_file, m_maskFile});
}

} // namespace

void ZKRegisterImportExportCommands(ZKSyntaxRegistry& registry)
{
    registry.command<ZKExport>(ZKCommandCode::Export);
    registry.command<ZKImport>(ZKCommandCode::Import);
}
