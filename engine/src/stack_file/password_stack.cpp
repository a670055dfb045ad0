// The class of every stack: it adds the password to what ZKStack does.
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/property_table.h"
#include "object/object_stream.h"
#include "object/undo_list.h"
#include "stack/stack.h"
#include "stack_file/protection_settings.h"
#include "stack_file/stack_cipher.h"
#include "stack_file/stack_protection.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/text_bridge.h"

namespace {

// A key string of this length is stored scrambled, with one more character after it to tell.
constexpr size_t kScrambledKeyStringLength = 9;

std::span<uint8_t> bytesOf(std::string& text)
{
    return {reinterpret_cast<uint8_t*>(text.data()), text.size()};
}

ZKRef<ZKDataRef> makeData(std::string_view bytes)
{
    ZKRef<ZKDataRef> data;
    ZKDataCreateWithBytes(bytes.data(), bytes.size(), data.out());
    return data;
}

// Puts back the stream key that was in force when the scope began.
class StreamKeyScope {
public:
    ~StreamKeyScope() { ZKStackProtectionSetKey(m_previous); }

private:
    ZKRef<ZKDataRef> m_previous = ZKRetain(ZKStackProtectionGetKey());
};

class ZKPasswordStack final : public ZKStack {
public:
    ZKPasswordStack() = default;
    explicit ZKPasswordStack(const ZKStack& other) : ZKStack(other) {}
    ZKPasswordStack(const ZKPasswordStack& other) = default;
    ~ZKPasswordStack() override { gZKUndo.removeStack(this); }

    const ZKPropertyTable* getPropertyTable() const override;
    bool hasPassword() const override { return !m_key.empty(); }
    bool isScriptReadable() const override { return m_isUnlocked; }
    void scrambleScript(ZKObject& object) override;
    void unscrambleScript(ZKObject& object) override;
    bool checkPassword(std::string_view candidate) const;

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus loadStackRecord(ZKIOHandle& stream, uint32_t version, ZKRecordTag tag) override;
    ZKIOStatus loadSubstacks(ZKIOHandle& stream, uint32_t version) override;

    void getPassword(ZKExecutionContext&, ZKValueRef& value);
    void setPassword(ZKExecutionContext& context, ZKValueRef value);
    void getPasskey(ZKExecutionContext&, ZKValueRef& value);
    void setPasskey(ZKExecutionContext& context, ZKValueRef value);

private:
    ZKIOStatus saveHeader(ZKIOHandle& stream, uint32_t part, uint32_t version) override;
    ZKIOStatus loadKey(ZKIOHandle& stream);

    std::string m_keyString;
    std::string m_key; // The password's digest; empty for no password.
    bool m_isUnlocked = true;
    bool m_wasStoredProtected = false;
};

constexpr ZKPropertyEntry kPasswordRows[] = {
    readWrite<&ZKPasswordStack::getPassword, &ZKPasswordStack::setPassword>(ZKPropertyCode::Password),
    readWrite<&ZKPasswordStack::getPasskey, &ZKPasswordStack::setPasskey>(ZKPropertyCode::Passkey),
};

const ZKPropertyTable* ZKPasswordStack::getPropertyTable() const
{
    static const ZKPropertyTable table = {ZKStack::getPropertyTable(), kPasswordRows};
    return &table;
}

void ZKPasswordStack::scrambleScript(ZKObject& object)
{
    if (!m_wasStoredProtected || object.isScriptScrambled() || ZKStringIsEmpty(object.script()))
        return;

    std::u16string units = ZKStringToStdUTF16(object.script());
    std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * sizeof units[0]);
    ZKStackRotateBytes(bytesOf(bytes), ZKByteRotation::Forward);
    object.setScriptText(ZKStringFromNative(bytes));
    object.setScriptScrambled(true);
}

// Also for a script that was scrambled in another stack, and has been copied here.
void ZKPasswordStack::unscrambleScript(ZKObject& object)
{
    if (!object.isScriptScrambled())
        return;

    std::string bytes = ZKStringToStdNative(object.script());
    ZKStackRotateBytes(bytesOf(bytes), ZKByteRotation::Back);
    ZKRef<ZKStringRef> script;
    if (!ZKStringDecode(makeData(bytes), kZKStringEncodingUTF16, script.out()))
        return;
    object.setScriptText(script);
    object.setScriptScrambled(false);
}

bool ZKPasswordStack::checkPassword(std::string_view candidate) const
{
    return m_key.empty() || ZKStackKeyMatches(m_key, m_keyString, candidate);
}

ZKIOStatus ZKPasswordStack::save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version)
{
    StreamKeyScope restoreKey;
    return ZKStack::save(stream, part, extended, version);
}

ZKIOStatus ZKPasswordStack::saveHeader(ZKIOHandle& stream, uint32_t part, uint32_t version)
{
    if (m_key.empty())
        return ZKStack::saveHeader(stream, part, version);

    std::string keyString = m_keyString;
    if (keyString.size() == kScrambledKeyStringLength) {
        ZKStackEncipher(bytesOf(keyString), ZKStackKeyFromBytes(gZKProtectionSettings.keyStringKey));
        keyString += '0';
    }
    ZK_IO_TRY(ZKIOWriteRecordTag(ZKRecordTag::ProtectedStack, stream));
    ZK_IO_TRY(ZKIOWriteCString(keyString, stream));
    ZK_IO_TRY(ZKIOWriteCString(m_key, stream));
    ZKStackProtectionSetKey(makeData(m_key));
    return ZKObject::save(stream, part, ZKExtendedData::Always, version);
}

ZKIOStatus ZKPasswordStack::loadKey(ZKIOHandle& stream)
{
    ZK_IO_TRY(
        ZKIOReadCountedString(m_keyString, stream, ZKLengthPrefix::Word, ZKStringEnd::Terminated, ZKLatin1Text::Raw));
    ZK_IO_TRY(ZKIOReadCountedString(m_key, stream, ZKLengthPrefix::Word, ZKStringEnd::Terminated, ZKLatin1Text::Raw));
    if (m_keyString.size() == kScrambledKeyStringLength + 1) {
        m_keyString.pop_back();
        ZKStackDecipher(bytesOf(m_keyString), ZKStackKeyFromBytes(gZKProtectionSettings.keyStringKey));
    }
    m_isUnlocked = m_key.empty();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKPasswordStack::loadStackRecord(ZKIOHandle& stream, uint32_t version, ZKRecordTag tag)
{
    StreamKeyScope restoreKey;
    m_wasStoredProtected = tag == ZKRecordTag::ProtectedStack;
    if (m_wasStoredProtected) {
        ZK_IO_TRY(loadKey(stream));
        ZKStackProtectionSetKey(makeData(m_key));
        ZK_IO_TRY(ZKObject::load(stream, version));
    } else if (tag == ZKRecordTag::Stack) {
        ZK_IO_TRY(ZKObject::load(stream, version));
        ZK_IO_TRY(loadKey(stream));
    } else {
        return ZKIOStatus::Error;
    }
    return loadBody(stream, version);
}

ZKIOStatus ZKPasswordStack::loadSubstacks(ZKIOHandle& stream, uint32_t version)
{
    StreamKeyScope restoreKey;
    if (m_wasStoredProtected && version >= kZKFileVersionTitles)
        ZKStackProtectionSetKey(makeData(m_key));
    return ZKStack::loadSubstacks(stream, version);
}

void ZKPasswordStack::getPassword(ZKExecutionContext&, ZKValueRef& value)
{
    value = ZKValueRetain(hasPassword() ? kZKTrueString : kZKEmptyString);
}

void ZKPasswordStack::setPassword(ZKExecutionContext& context, ZKValueRef value)
{
    if (hasPassword() && !m_isUnlocked)
        return context.raiseError(ZKExecError::StackStackPasswordProtected);

    ZKRef<ZKDataRef> password;
    if (!context.check(context.convertToData(value, password)))
        return;
    m_keyString = gZKProtectionSettings.defaultKeyString;
    m_key.clear();
    if (!ZKDataIsEmpty(password)) {
        ZKStackKey digest = ZKStackDigestPassword(ZKDataGetChars(password));
        m_key.assign(digest.begin(), digest.end());
    }
}

void ZKPasswordStack::getPasskey(ZKExecutionContext&, ZKValueRef& value)
{
    value = ZKValueRetain(m_isUnlocked ? kZKTrueString : kZKFalseString);
}

void ZKPasswordStack::setPasskey(ZKExecutionContext& context, ZKValueRef value)
{
    // The error has no hint: what was typed must not end up in a log.
    ZKRef<ZKDataRef> candidate;
    if (context.convertToData(value, candidate) && checkPassword(ZKDataGetChars(candidate)))
        m_isUnlocked = true;
    else
        context.raiseError(ZKExecError::StackInvalidKey);
}

} // namespace

ZKStack* ZKStackCreate()
{
    return new ZKPasswordStack;
}

ZKStack* ZKStackCreateCopy(const ZKStack& source)
{
    // The engine's own stacks, such as the tooltip, are of other classes.
    if (source.getPropertyTable()->entries.data() != kPasswordRows)
        return new ZKPasswordStack(source);
    return new ZKPasswordStack(static_cast<const ZKPasswordStack&>(source));
}

bool ZKStackProtectionApplyStandaloneKey(ZKStack& stack)
{
    auto password = ZKStackDeriveStandalonePassword(gZKProtectionSettings.standaloneSeed,
                                                    ZKStringToStdUTF8(ZKNameGetString(kZKNameEngineVersion)));
    ZKExecutionContext context(&stack);
    return stack.setPropertyFrom<ZKDataRef>(
        context, 0, ZKPropertyCode::Password, ZKPropertyForm::Plain,
        makeData({reinterpret_cast<const char*>(password.data()), password.size()}));
}
