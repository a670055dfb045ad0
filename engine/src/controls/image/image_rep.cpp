#include "controls/image/image_rep.h"

#include "foundation/string.h"
#include "image/run_length.h"
#include "render/appearance_globals.h"
#include "system/io_handle.h"

bool ZKImageRep::getDensity(ZKImageDensity& density)
{
    density = {};
    return false;
}

// Loader representations

bool ZKLoaderImageRep::ensureHeader()
{
    if (m_headerTried)
        return m_headerRead;
    m_headerTried = true;
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    if (!stream || !ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}))
        return false;
    if (!loader->getGeometry(m_width, m_height) || !loader->getFrameCount(m_frameCount))
        return false;
    loader->getDensity(m_density);
    m_frameCount = std::max<uint32_t>(m_frameCount, 1);
    m_headerRead = m_width > 0 && m_height > 0;
    return m_headerRead;
}

bool ZKLoaderImageRep::ensureFrames()
{
    if (m_framesTried)
        return !m_frames.empty();
    m_framesTried = true;
    if (!ensureHeader())
        return false;
    ZKIOHandlePtr stream = openStream();
    ZKImageLoaderPtr loader;
    if (!stream || !ZKImageLoaderCreateForStream(*stream, loader, {gZKAppearance.screenGamma}) ||
        !loader->takeFrames(m_frames)) {
        m_frames.clear();
        return false;
    }
    std::erase_if(m_frames, [](const ZKImageFrame& frame) { return !frame.image; });
    m_frameCount = uint32_t(m_frames.size());
    return !m_frames.empty();
}

uint32_t ZKLoaderImageRep::getFrameCount()
{
    return ensureHeader() ? m_frameCount : 0;
}

bool ZKLoaderImageRep::getFrameDuration(uint32_t index, uint32_t& duration)
{
    if (!ensureFrames() || index >= m_frames.size())
        return false;
    duration = m_frames[index].duration;
    return true;
}

const ZKImageBitmap* ZKLoaderImageRep::getBitmapFrame(uint32_t index)
{
    if (!ensureFrames() || index >= m_frames.size())
        return nullptr;
    return m_frames[index].image.get();
}

bool ZKLoaderImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    if (!ensureHeader())
        return false;
    width = m_width;
    height = m_height;
    return true;
}

bool ZKLoaderImageRep::getDensity(ZKImageDensity& density)
{
    if (!ensureHeader())
        return false;
    density = m_density;
    return density.hasDensity;
}

ZKEncodedImageRep::ZKEncodedImageRep(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes))
{
    ZKIOHandlePtr stream = openStream();
    ZKImageFormat format;
    if (stream && ZKImageDetectFormat(*stream, format))
        ZKImageFormatToCompressedKind(format, m_kind);
}

ZKIOHandlePtr ZKEncodedImageRep::openStream()
{
    return ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
}

ZKReferencedImageRep::ZKReferencedImageRep(ZKStringRef path) : m_path(ZKRetain(path)) {}

ZKIOHandlePtr ZKReferencedImageRep::openStream()
{
    return ZKServicesOpenFile(m_path, ZKFileMode::Read);
}

// Metafiles and run-length records

ZKMetafileImageRep::ZKMetafileImageRep(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

bool ZKMetafileImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    ZKIOHandlePtr stream = ZKServicesOpenMemoryHandle(m_bytes.data(), m_bytes.size());
    return stream && ZKImageMeasureMetafile(*stream, width, height);
}

const ZKImageBitmap* ZKCompressedImageRep::getBitmapFrame(uint32_t index)
{
    if (index != 0)
        return nullptr;
    if (!m_decodeTried) {
        m_decodeTried = true;
        if (!ZKImageBitmapDecompressRLE(*m_record, m_bitmap))
            m_bitmap.reset();
    }
    return m_bitmap.get();
}

bool ZKCompressedImageRep::getGeometry(uint32_t& width, uint32_t& height)
{
    if (m_record->width == 0 || m_record->height == 0)
        return false;
    width = m_record->width;
    height = m_record->height;
    return true;
}

ZKImageRepPtr ZKImageRepCreateForCompressed(ZKCompressedImagePtr record)
{
    switch (record->compression) {
    case ZKCompressedImageKind::RLE:
        return std::make_shared<ZKCompressedImageRep>(std::move(record));
    case ZKCompressedImageKind::GIF:
    case ZKCompressedImageKind::JPEG:
    case ZKCompressedImageKind::PNG:
        return std::make_shared<ZKEncodedImageRep>(std::move(record->data));
    case ZKCompressedImageKind::Metafile:
        return std::make_shared<ZKMetafileImageRep>(std::move(record->data));
    }
    return nullptr;
}
