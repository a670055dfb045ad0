// The commands secure, encrypt and decrypt, and the functions of random bytes, cipher names and digests.
#include "exec/security/ciphers.h"
#include "lang/factories.h"
#include "lang/invoke.h"
#include "lang/script_point.h"
#include "lang/syntax_trace.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "syntax/function.h"

namespace {

using enum ZKParseError;

// Parses, runs and traces the commands that secure a socket and encrypt or decrypt data, and
// registers them with the related functions. Each command object carries its own state: parse
// fills the operand and flag fields, and exec and compile later read them, so parse must have
// succeeded first. exec evaluates the stored expressions in turn, stops at the first that fails,
// and hands the values to a ZKSecurityExec function, where the real work is done. Encrypting and
// decrypting share one base class and differ by a single flag.
class ZKSecureCommand final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override
    {
        if (!point.expect(ZKOpenWord::Socket, SecureMissingSocket) ||
            !parseOperand(point, m_socket, SecureBadSocketName))
            return false;
        // Both verification clauses are optional. With neither, m_verify keeps its initial true,
        // so a plain `secure socket s` asks for verification.
        if (point.skip(ZKRepeatWord::With)) {
            if (!point.skip(ZKSslWord::Verification))
                return point.fail(SecureExpectedVerification);
            m_verify = true;
            // A host name is accepted only inside this clause, after the verification word;
            // elsewhere m_host stays null.
            if (point.skip(ZKRepeatWord::For) && (!point.expect(ZKSugarWord::Host, SecureExpectedHost) ||
                                                  !parseOperand(point, m_host, SecureBadHostName)))
                return false;
        }
        if (point.skipToken(kZKTableSugar, ZKKeywordKind::Preposition)) {
            if (!point.skip(ZKSslWord::Verification))
                return point.fail(SecureExpectedVerification);
            m_verify = false;
        }
        return true;
    }

    void exec(ZKExecutionContext& context) override
    {
        ZKRef<ZKNameRef> socket, host;
        // The test of m_host comes first because an absent clause has no expression to evaluate.
        // In that case host stays a null reference and is passed on as such.
        if (!context.evalExprAsName(m_socket, ZKExecError::SecureBadSocket, socket) ||
            (m_host && !context.evalExprAsName(m_host, ZKExecError::SecureBadHostName, host)))
            return;
        ZKSecurityExecSecureSocket(context, socket, m_verify, host);
    }

    void compile(ZKSyntaxTraceLog& log) override { trace(log, "Security.SecureSocket", {m_socket, m_verify}); }

private:
    ZKExpressionPtr m_socket;
    ZKExpressionPtr m_host;
    bool m_verify = true;
};

// "source using cipher with [password] p [and salt s] [and iv i] [at n bit]", "... with key k ...", or "source
// using rsa with public|private key k [and passphrase p]".
class ZKEncryptBase : public ZKStatement {
public:
    // The flag is fixed for the life of the object; parse never changes it, as the grammar is the
    // same in both directions.
    explicit ZKEncryptBase(bool decrypt) : m_decrypt(decrypt) {}

    bool parse(ZKScriptPoint& point) override
    {
        if (!parseOperand(point, m_source, EncryptDecryptErrorParsingSourceContainer))
            return false;
        if (!point.skip("using"))
            return point.fail(EncryptDecryptCipherNameExpectedButNotSupplied);
        // The bare word is tried before a cipher expression, or it would be read as one. When it
        // matches, m_cipher stays null, so exec and compile must both branch on m_isRSA before
        // they touch the cipher.
        m_isRSA = point.skip("rsa");
        if (!m_isRSA && !parseFactor(point, m_cipher, EncryptDecryptErrorParsingCipherExpression))
            return false;
        if (!point.skip(ZKRepeatWord::With))
            return point.fail(EncryptDecryptKeyExpectedButNotSupplied);
        return m_isRSA ? parseRSA(point) : parseBlock(point);
    }

    void exec(ZKExecutionContext& context) override
    {
        // Clearing comes before any operand is evaluated, so a command that stops early does not
        // leave an earlier command's result standing.
        context.clearTheResult();
        if (m_isRSA)
            return execRSA(context);
        ZKRef<ZKNameRef> cipher;
        ZKRef<ZKStringRef> key, salt, iv, source;
        // Stays 0 when there is no `at` clause, the same value that compile traces for an absent
        // count.
        uint32_t bits = 0;
        constexpr ZKExecError kBad = ZKExecError::OpenBadName;
        // The order here is the order in which operands are evaluated, and the source comes last:
        // a bad key or cipher is reported before the source is looked at. The source has its own
        // error code, while the others share one.
        if (!context.evalExprAsName(m_cipher, kBad, cipher) || !context.evalExprAsString(m_key, kBad, key) ||
            !context.evalOptionalOperand(m_bits, kBad, bits) || !context.evalOptionalOperand(m_salt, kBad, salt) ||
            !context.evalOptionalOperand(m_iv, kBad, iv) ||
            !context.evalExprAsString(m_source, ZKExecError::ReadBadAt, source))
            return;
        // A key size that no cipher has is an error, not a silent no-op.
        constexpr uint32_t kMostBits = 65535;
        // The limit itself passes: 65535 goes on to the cipher call, 65536 raises the error, and 0
        // passes as the absent count.
        if (bits > kMostBits)
            return context.raiseError(kBad);
        // Salt and iv may be null here, since both clauses are optional.
        if (m_isPassword)
            return m_decrypt ? ZKSecurityExecBlockDecryptWithPassword(context, source, cipher, key, salt, iv, bits)
                             : ZKSecurityExecBlockEncryptWithPassword(context, source, cipher, key, salt, iv, bits);
        // No salt is passed on, and none can be lost: parseBlock refuses a salt clause once `key`
        // was given.
        m_decrypt ? ZKSecurityExecBlockDecryptWithKey(context, source, cipher, key, iv, bits)
                  : ZKSecurityExecBlockEncryptWithKey(context, source, cipher, key, iv, bits);
    }

    void compile(ZKSyntaxTraceLog& log) override
    {
        // The third argument is true for a public key, hence the negation; execRSA passes the same
        // sense.
        if (m_isRSA)
            return trace(log, m_decrypt ? "Security.RsaDecrypt" : "Security.RsaEncrypt",
                         {m_source, !m_isPrivate, m_key, m_passphrase});
        // This choice mirrors the one in exec, on the same two flags, and the two must be changed
        // together.
        const char* method =
            m_decrypt ? (m_isPassword ? "Security.BlockDecryptWithPassword" : "Security.BlockDecryptWithKey")
                      : (m_isPassword ? "Security.BlockEncryptWithPassword" : "Security.BlockEncryptWithKey");
        // Only a password has a salt; an absent bit count is the cipher's own, 0.
        if (m_isPassword)
            return trace(log, method, {m_source, m_cipher, m_key, m_salt, m_iv, {m_bits, 0u}});
        trace(log, method, {m_source, m_cipher, m_key, m_iv, {m_bits, 0u}});
    }

private:
    bool parseRSA(ZKScriptPoint& point)
    {
        // One of the two words is required, followed by `key`; `using rsa with key k` fails
        // because it names neither.
        m_isPrivate = point.skip("private");
        if ((!m_isPrivate && !point.skip("public")) || !point.skip("key"))
            return point.fail(EncryptDecryptInvalidClauseSuppliedInThisContext);
        if (!parseFactor(point, m_key, EncryptDecryptErrorParsingKeyExpression))
            return false;
        // A passphrase is the one clause that may follow the key. A second `and` is not consumed
        // here.
        if (!point.skip(ZKOperatorCode::And))
            return true;
        if (!point.skip("passphrase"))
            return point.fail(EncryptDecryptInvalidClauseSuppliedInThisContext);
        return parseFactor(point, m_passphrase, EncryptDecryptErrorParsingKeyExpression);
    }

    bool parseBlock(ZKScriptPoint& point)
    {
        // Password is the default reading, so `with p` and `with password p` mean the same. That
        // is why the result of the skip below is ignored.
        m_isPassword = !point.skip("key");
        if (m_isPassword)
            point.skip("password");
        if (!parseFactor(point, m_key, EncryptDecryptErrorParsingKeyExpression))
            return false;
        // Takes the salt and iv clauses in either order, each at most once. A repeated salt finds
        // m_salt already set, falls through to the iv test, does not match it and ends as an
        // invalid clause.
        while (point.skip(ZKOperatorCode::And)) {
            if (m_isPassword && !m_salt && point.skip("salt")) {
                if (!parseFactor(point, m_salt, EncryptDecryptErrorParsingSaltExpression))
                    return false;
            } else if (!m_iv && point.skip("iv")) {
                if (!parseFactor(point, m_iv, EncryptDecryptErrorParsingIVExpression))
                    return false;
            } else {
                return point.fail(EncryptDecryptInvalidClauseSuppliedInThisContext);
            }
        }
        // The bit count has to come last: after it the loop is over, and no further `and` clause
        // is read.
        if (!point.skip(ZKPreposition::At))
            return true;
        if (!parseFactor(point, m_bits, EncryptDecryptErrorParsingBitExpression))
            return false;
        // The trailing word is compulsory, so `at 128 bit` parses and `at 128` alone reports an
        // error.
        return point.skip("bit") || point.fail(EncryptDecryptAtClauseSuppliedButTrailingBit);
    }

    void execRSA(ZKExecutionContext& context)
    {
        ZKRef<ZKStringRef> key, passphrase, source;
        constexpr ZKExecError kBad = ZKExecError::OpenBadName;
        if (!context.evalExprAsString(m_key, kBad, key) ||
            !context.evalOptionalOperand(m_passphrase, kBad, passphrase) ||
            !context.evalExprAsString(m_source, kBad, source))
            return;
        // Turns an absent passphrase into a string reference, so the calls below get a string in
        // either case.
        ZKStringRef given = passphrase ? passphrase.get() : kZKEmptyString;
        m_decrypt ? ZKSecurityExecRsaDecrypt(context, source, !m_isPrivate, key, given)
                  : ZKSecurityExecRsaEncrypt(context, source, !m_isPrivate, key, given);
    }

    ZKExpressionPtr m_source;
    ZKExpressionPtr m_cipher;
    ZKExpressionPtr m_key;
    ZKExpressionPtr m_bits;
    ZKExpressionPtr m_salt;
    ZKExpressionPtr m_iv;
    ZKExpressionPtr m_passphrase;
    // Means something only for block ciphers, where parseBlock overwrites it; the RSA path never
    // reads it.
    bool m_isPassword = true;
    bool m_isRSA = false;
    bool m_isPrivate = false;
    // Has no initial value of its own, so a constructor of the base must set it.
    bool m_decrypt;
};

class ZKEncryptCommand final : public ZKEncryptBase {
public:
    ZKEncryptCommand() : ZKEncryptBase(false) {}
};

class ZKDecryptCommand final : public ZKEncryptBase {
public:
    ZKDecryptCommand() : ZKEncryptBase(true) {}
};

} // namespace

void ZKRegisterSecuritySyntax(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.command<ZKSecureCommand>(ZKCommandCode::Secure);
    registry.command<ZKEncryptCommand>(ZKCommandCode::Encrypt);
    registry.command<ZKDecryptCommand>(ZKCommandCode::Decrypt);
    // Takes no parameter, so unlike the functions below it names no error codes.
    registry.function<ZKNullaryEvalFunction<ZKSecurityEvalCipherNames, "Security.CipherNames">>(CipherNames);
    // The function form, evaluated through its own routine and separate from the encrypt command
    // above. In each unary entry the unqualified error is the parse error and the ZKExecError one
    // is for a parameter that fails to evaluate.
    registry.function<ZKUnaryEvalFunction<ZKSecurityEvalEncrypt, "Security.Encrypt", EncryptBadParameter,
                                          ZKExecError::EncryptBadSource>>(ZKEncrypt);
    registry.function<ZKUnaryEvalFunction<ZKSecurityEvalRandomBytes, "Security.RandomBytes", RandomBytesBadParameter,
                                          ZKExecError::RandomBytesBadCount>>(RandomBytes);
    // The same error name exists in both enums: the first use is the parse error, the second the
    // execution error.
    registry.function<ZKUnaryEvalFunction<ZKFiltersEvalMD5Digest, "Filters.MD5Digest", MD5digestBadSource,
                                          ZKExecError::MD5digestBadSource>>(Md5Digest);
    registry.function<ZKUnaryEvalFunction<ZKFiltersEvalSHA1Digest, "Filters.SHA1Digest", Sha1DigestBadParameter,
                                          ZKExecError::Sha1DigestBadSource>>(Sha1Digest);
}
