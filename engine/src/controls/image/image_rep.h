// What an image shows: a referenced file, encoded file bytes, metafile bytes or a run-length record. Each decodes
// lazily, reading only the header until pixels are asked for, and then keeps its decoded frames.
#pragma once

#include "foundation/data.h"
#include "foundation/ref.h"
#include "image/bitmap.h"
#include "image/compressed_image.h"
#include "image/image_loader.h"
#include "image/image_representation.h"

#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Another representation's frames at a fixed size, mirrored as asked; an image draws from one at its rectangle's
// size when it is stretched at the best quality.
class ZKResampledImageRep final : public ZKCachedImageRep {
public:
    ZKResampledImageRep(uint32_t width, uint32_t height, bool flipHorizontally, bool flipVertically,
                        std::shared_ptr<ZKImageRep> source);
    ZKImageRepType getType() const override { return ZKImageRepType::Resampled; }
    ZKCompressedImageKind getDataCompression() const override { return m_source->getDataCompression(); }
    bool matches(uint32_t width, uint32_t height, bool flipHorizontally, bool flipVertically,
                 const ZKImageRep* source) const;

protected:
    bool loadHeader(Header& header) override;
    bool loadFrames(ZKImageFrameList& frames) override;

private:
    uint32_t m_width;
    uint32_t m_height;
    bool m_flipHorizontally;
    bool m_flipVertically;
    std::shared_ptr<ZKImageRep> m_source;
};

class ZKEncodedImageRep final : public ZKLoaderImageRep {
public:
    explicit ZKEncodedImageRep(std::vector<uint8_t> bytes);
    ZKImageRepType getType() const override { return ZKImageRepType::Encoded; }
    std::span<const uint8_t> getData() const override { return m_bytes; }

protected:
    ZKIOHandlePtr openStream() override;

private:
    std::vector<uint8_t> m_bytes;
};

// A file named by a path, read afresh whenever its header or frames are needed. A path that names no readable file
// is fetched as a URL, once: the bytes are kept, and after a failed fetch nothing is fetched again.
class ZKReferencedImageRep final : public ZKLoaderImageRep {
public:
    explicit ZKReferencedImageRep(std::string path) : m_path(std::move(path)) {}
    ZKImageRepType getType() const override { return ZKImageRepType::Referenced; }

protected:
    ZKIOHandlePtr openStream() override;

private:
    void fetch();

    std::string m_path;
    std::vector<uint8_t> m_fetched;
    bool m_fetchTried = false;
};

// The files of one name for several pixel densities ("pic.png", "pic@2x.png" and so on). It answers as the variant
// for a density of 1, in the logical size of that variant.
class ZKDensityMappedImageRep final : public ZKImageRep {
public:
    struct Variant {
        std::shared_ptr<ZKImageRep> rep;
        float scale = 1;
    };

    explicit ZKDensityMappedImageRep(std::vector<Variant> variants) : m_variants(std::move(variants)) {}
    ZKImageRepType getType() const override { return ZKImageRepType::Referenced; }
    ZKCompressedImageKind getDataCompression() const override;
    uint32_t getFrameCount() override;
    bool getFrameDuration(uint32_t index, uint32_t& duration) override;
    const ZKImageBitmap* getBitmapFrame(uint32_t index) override;
    const ZKImageBitmap* getBitmapFrameForDensity(uint32_t index, float density, float& scale) override;
    float getScaleForDensity(float density) const override;
    bool getGeometry(uint32_t& width, uint32_t& height) override;
    bool getDensity(ZKImageDensity& density) override;
    bool readData(std::vector<uint8_t>& bytes) override;

    // The variant with the smallest scale at or above the density, else the one with the largest.
    const Variant* variantFor(float density) const;

private:
    std::vector<Variant> m_variants;
};

// Measured but never decoded: metafiles have no pixels here.
class ZKMetafileImageRep final : public ZKImageRep {
public:
    explicit ZKMetafileImageRep(std::vector<uint8_t> bytes);
    ZKImageRepType getType() const override { return ZKImageRepType::Metafile; }
    ZKCompressedImageKind getDataCompression() const override { return ZKCompressedImageKind::Metafile; }
    uint32_t getFrameCount() override { return 1; }
    bool getFrameDuration(uint32_t, uint32_t&) override { return false; }
    const ZKImageBitmap* getBitmapFrame(uint32_t) override { return nullptr; }
    bool getGeometry(uint32_t& width, uint32_t& height) override;
    std::span<const uint8_t> getData() const override { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// A run-length record of the stack file, decoded on first use into one frame, which counts against the image cache as
// every decoded frame does.
class ZKCompressedImageRep final : public ZKCachedImageRep {
public:
    explicit ZKCompressedImageRep(ZKCompressedImagePtr record) : m_record(std::move(record)) {}
    ZKImageRepType getType() const override { return ZKImageRepType::Compressed; }
    std::span<const uint8_t> getData() const override { return m_record->data; }
    const ZKCompressedImage& record() const { return *m_record; }

protected:
    bool loadHeader(Header& header) override;
    bool loadFrames(ZKImageFrameList& frames) override;

private:
    ZKCompressedImagePtr m_record;
};

// The representation for a file name, shared by every image that names the same file while any of them lives. A name
// with a scale suffix stands for that one file; a plain name for the whole family. Null when no file exists.
ZKImageRepPtr ZKImageRepGetForFileName(const std::string& name);

// The representation for a URL, shared by every image that names it while any of them lives. Its contents are fetched
// when its header is first read, which runs the scripts that answer for URLs.
ZKImageRepPtr ZKImageRepGetReferenced(const std::string& url);

// The representation of an image file's bytes: a run-length record for the decoded formats, and the bytes as they
// stand for GIF, JPEG, PNG and metafiles. Null when the data is no picture.
ZKImageRepPtr ZKImageRepCreateForCompressed(ZKCompressedImagePtr record);

inline ZKCompressedImageRep* ZKImageRepAsCompressed(ZKImageRep* rep)
{
    return rep && rep->getType() == ZKImageRepType::Compressed ? static_cast<ZKCompressedImageRep*>(rep) : nullptr;
}
