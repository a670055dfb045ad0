// Password protection of stacks.
#include "stack_file/stack_protection.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "object/object_stream.h"
#include "stack_file/protection_settings.h"
#include "stack_file/stack_cipher.h"
#include "support/text_bridge.h"

#include <cstdlib>
#include <optional>

namespace {

// A null key means that nothing is ciphered; ZKStackProtectionSetKey() never stores an empty one.
struct StreamProtection {
    ZKRef<ZKDataRef> key;
    // Within this file only ZKStackProtectionReadBytes() acts on this; writing and the object
    // readers and writers go by the key alone.
    bool isEnabled = true;
};
ZK_GLOBAL StreamProtection gProtection;

// Needs a key to be set: its users in this file are reached only after ZKStackProtectionHasKey()
// has said yes.
ZKStackKey currentKey()
{
    return ZKStackKeyFromBytes(ZKDataGetChars(gProtection.key));
}

// The cipher works on a whole block, so the block is read in one piece.
class ZKPasswordObjectReader final : public ZKObjectReader {
public:
    using ZKObjectReader::ZKObjectReader;

private:
    ZKIOStatus refill() override
    {
        ZK_IO_TRY(loadBuffer(m_untaken));
        ZKStackDecipher(m_buffer, m_key);
        return ZKIOStatus::Normal;
    }

    // Taken at construction, so a later change of the global key does not disturb a block already
    // begun.
    ZKStackKey m_key = currentKey();
};

// Likewise, nothing is written before the block is complete.
class ZKPasswordObjectWriter final : public ZKObjectWriter {
public:
    using ZKObjectWriter::ZKObjectWriter;

    ZKIOStatus flush(bool final) override
    {
        // Reports success while the buffer keeps growing; the bytes leave only with the final
        // flush.
        if (!final)
            return ZKIOStatus::Normal;
        // Enciphers in place, so the base class then writes the ciphered bytes.
        ZKStackEncipher(m_buffer, m_key);
        return ZKObjectWriter::flush(true);
    }

private:
    ZKStackKey m_key = currentKey();
};

void takeFromEnvironment(std::string& setting, const char* variable)
{
    // An unset variable leaves the setting alone; one that is set but empty clears it.
    if (const char* value = std::getenv(variable))
        setting = value;
}

} // namespace

void ZKStackProtectionInitialize()
{
    // Drops the key and turns deciphering back on.
    gProtection = {};
    takeFromEnvironment(gZKProtectionSettings.defaultKeyString, "ZKKEYSTRING");
    takeFromEnvironment(gZKProtectionSettings.keyStringKey, "ZKKEYSTRINGKEY");
    takeFromEnvironment(gZKProtectionSettings.standaloneSeed, "ZKSTANDALONESEED");
}

ZKDataRef ZKStackProtectionGetKey()
{
    return gProtection.key;
}

void ZKStackProtectionSetKey(ZKDataRef key)
{
    // Empty data is stored as null, so ZKStackProtectionHasKey() need only test the pointer.
    gProtection.key.assign(key && !ZKDataIsEmpty(key) ? key : nullptr);
}

bool ZKStackProtectionHasKey()
{
    return gProtection.key.get() != nullptr;
}

bool ZKStackProtectionIsEnabled()
{
    return gProtection.isEnabled;
}

void ZKStackProtectionSetEnabled(bool enabled)
{
    gProtection.isEnabled = enabled;
}

ZKIOStatus ZKStackProtectionWriteBytes(const void* bytes, size_t count, ZKIOHandle& stream)
{
    if (!ZKStackProtectionHasKey())
        return ZKIOWriteBytes(bytes, count, stream);

    auto* first = static_cast<const uint8_t*>(bytes);
    // The caller's bytes are const and the cipher works in place, so it gets a copy. The stream
    // receives the same count, ciphered or not.
    std::vector<uint8_t> enciphered(first, first + count);
    ZKStackEncipher(enciphered, currentKey());
    return ZKIOWriteBytes(enciphered.data(), count, stream);
}

ZKIOStatus ZKStackProtectionReadBytes(void* buffer, size_t count, ZKIOHandle& stream)
{
    ZK_IO_TRY(ZKIOReadBytes(buffer, count, stream));
    // With deciphering switched off, the caller gets the bytes as they lie in the stream.
    if (gProtection.isEnabled && ZKStackProtectionHasKey())
        ZKStackDecipher({static_cast<uint8_t*>(buffer), count}, currentKey());
    return ZKIOStatus::Normal;
}

std::unique_ptr<ZKObjectReader> ZKStackProtectionCreateReader(ZKIOHandle& stream, uint32_t length)
{
    if (ZKStackProtectionHasKey())
        return std::make_unique<ZKPasswordObjectReader>(stream, length);
    return std::make_unique<ZKObjectReader>(stream, length);
}

std::unique_ptr<ZKObjectWriter> ZKStackProtectionCreateWriter(ZKIOHandle& stream)
{
    if (ZKStackProtectionHasKey())
        return std::make_unique<ZKPasswordObjectWriter>(stream);
    return std::make_unique<ZKObjectWriter>(stream);
}

bool ZKStackProtectionScrambleString(ZKStringRef text, ZKStringRef& scrambled)
{
    // The text is scrambled as native bytes in a copy, so the input stays as it was.
    std::string chars = ZKStringToStdNative(text);
    ZKStackScramblePrintable({reinterpret_cast<uint8_t*>(chars.data()), chars.size()});
    return ZKStringCreateWithCharSpan(chars, scrambled);
}
