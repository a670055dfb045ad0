// A video clip: a movie file's bytes kept inside a stack, shown by writing them to a temporary file that a player
// opens. It has no rectangle; its stack owns it in its list of video clips.
#pragma once

#include "object/object.h"

#include <optional>
#include <span>
#include <vector>

enum class ZKVideoClipFlag : uint32_t {
    FrameRateSet = 1u << 14,
    ScaleSet = 1u << 15,
    DontRefresh = 1u << 16,
};

class ZKVideoClip : public ZKObject {
public:
    ZKVideoClip() = default;
    ZKVideoClip(const ZKVideoClip& other) = default;

    ZKObjectType getType() const override { return ZKObjectType::VideoClip; }
    const char* getTypeName() const override { return "videoclip"; }
    const ZKPropertyTable* getPropertyTable() const override;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    bool performDelete() override;
    void paste() override;

    // Reads the whole file; the clip takes the file's name. False when it could not be read, which leaves the
    // data as it was.
    bool importFile(ZKStringRef path, ZKIOHandle& stream);
    // Writes the data to a new temporary file, which the caller deletes. False without data, or when the file could
    // not be made or written; a partly written file is removed.
    bool writeTempFile(ZKRef<ZKStringRef>& path) const;

    const std::vector<uint8_t>& data() const { return m_data; }
    double scale() const { return m_scale; }
    uint32_t size() const { return static_cast<uint32_t>(m_data.size()); }

private:
    friend class ZKVideoClipProperties;

    double m_scale = 1.0;
    uint16_t m_frameRate = 0;
    std::vector<uint8_t> m_data;
};

// Writes the bytes of a movie to a new temporary file, which the caller deletes. For no bytes, or a file that could
// not be made, nothing is written; a partly written file is removed.
enum class ZKTempMovieWrite : uint8_t { Written, CouldNotOpen, CouldNotWrite };
ZKTempMovieWrite ZKWriteTempMovieFile(std::span<const uint8_t> bytes, ZKRef<ZKStringRef>& path);
