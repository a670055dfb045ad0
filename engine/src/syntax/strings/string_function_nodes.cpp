// The one-argument functions of case, length, characters and codes, and of the text encodings.

#include "exec/arrays/array_operations.h"
#include "exec/filters/charset_filters.h"
#include "exec/filters/text_filters.h"
#include "exec/strings/string_functions.h"
#include "exec/strings/text_merge.h"
#include "lang/factories.h"
#include "support/exec_errors.h"
#include "support/parse_errors.h"
#include "syntax/function.h"

namespace {

// Binds one-argument script functions to the operations that compute them. Unary puts four things
// into a type at compile time: the operation, its trace name, and the errors for a bad parameter
// in parsing and for an operand that fails in evaluation. The registration function then ties each
// such type to a function code, so this code has no node classes or run-time state of its own. A
// new function of this shape needs those four arguments and a code.
template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
using Unary = ZKUnaryEvalFunction<Operation, Method, ParseError, EvalError>;

} // namespace

// Fills the registry it is given and keeps nothing itself. The using enum lets the codes at the
// end of the calls stand without their enum name, and is limited to this function's scope.
void ZKRegisterStringFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    // The template arguments are positional: operation, trace name, parse error, evaluation error.
    // The two errors have different enum types, so swapping them does not compile.
    registry.function<
        Unary<ZKStringsEvalLength, "Strings.Length", ZKParseError::LengthBadParameter, ZKExecError::LengthBadSource>>(
        Length);
    registry.function<Unary<ZKStringsEvalToLower, "Strings.ToLower", ZKParseError::ToLowerBadParameter,
                            ZKExecError::ToLowerBadSource>>(ToLower);
    registry.function<Unary<ZKStringsEvalToUpper, "Strings.ToUpper", ZKParseError::ToUpperBadParameter,
                            ZKExecError::ToUpperBadSource>>(ToUpper);
    // This function and the next two differ in operation and code but share both error codes, so
    // an error alone does not tell which of the three was called.
    registry.function<Unary<ZKStringsEvalNumToChar, "Strings.NumToChar", ZKParseError::NumToCharBadParameter,
                            ZKExecError::NumToCharBadSource>>(NumToChar);
    registry.function<Unary<ZKStringsEvalNumToNativeChar, "Strings.NumToChar", ZKParseError::NumToCharBadParameter,
                            ZKExecError::NumToCharBadSource>>(NumToNativeChar);
    registry.function<Unary<ZKStringsEvalNumToCodepoint, "Strings.NumToChar", ZKParseError::NumToCharBadParameter,
                            ZKExecError::NumToCharBadSource>>(NumToCodepoint);
    // The byte functions have error codes of their own, apart from those of the character
    // functions. The parse error is spelled Numtobyte and the evaluation error NumToByte, each as
    // its enum declares it.
    registry.function<Unary<ZKStringsEvalNumToByte, "Strings.NumToByte", ZKParseError::NumtobyteBadParameter,
                            ZKExecError::NumToByteBadExpression>>(NumToByte);
    // CharToNum, NativeCharToNum and CodepointToNum share one pair of error codes, as the three
    // functions in the other direction do.
    registry.function<Unary<ZKStringsEvalCharToNum, "Strings.CharToNum", ZKParseError::CharToNumBadParameter,
                            ZKExecError::CharToNumBadSource>>(CharToNum);
    registry.function<Unary<ZKStringsEvalNativeCharToNum, "Strings.NumToChar", ZKParseError::CharToNumBadParameter,
                            ZKExecError::CharToNumBadSource>>(NativeCharToNum);
    registry.function<Unary<ZKStringsEvalCodepointToNum, "Strings.CharToNum", ZKParseError::CharToNumBadParameter,
                            ZKExecError::CharToNumBadSource>>(CodepointToNum);
    registry.function<Unary<ZKStringsEvalByteToNum, "Strings.ByteToNum", ZKParseError::BytetonumBadParameter,
                            ZKExecError::ByteToNumBadExpression>>(ByteToNum);

    // The array functions fit the same template because they too take one operand; only the
    // operation and the Arrays prefix in the trace name set them apart.
    registry.function<Unary<ZKArraysEvalArrayDecode, "Arrays.ArrayDecode", ZKParseError::ArraydecodeBadParameter,
                            ZKExecError::ArrayDecodeBadExpression>>(ArrayDecode);
    registry.function<Unary<ZKStringsEvalBidiDirection, "Strings.BidiDirection",
                            ZKParseError::BidiDirectionBadParameters, ZKExecError::BidiDirectionBadSource>>(
        BidiDirection);
    registry.function<Unary<ZKArraysEvalExtents, "Arrays.Extents", ZKParseError::ExtentsBadParameter,
                            ZKExecError::ExtentsBadVariable>>(Extents);
    registry.function<Unary<ZKArraysEvalTransposeMatrix, "Arrays.TransposeMatrix",
                            ZKParseError::TransposeBadVariableParameter, ZKExecError::TransposeSourceNotVariable>>(
        Transpose);
    // The operand is evaluated first, as for the other functions here, and the merge works on the
    // resulting value.
    registry.function<
        Unary<ZKStringsEvalMerge, "Strings.Merge", ZKParseError::MergeBadSource, ZKExecError::MergeBadSource>>(Merge);

    // The two charset functions are a pair with opposite directions, so operation, trace name,
    // errors and code must all name the same direction within one entry.
    registry.function<Unary<ZKFiltersEvalIsoToMac, "Filters.IsoToMac", ZKParseError::IsoToMacBadSource,
                            ZKExecError::IsoToMacErrorSourceExpression>>(IsoToMac);
    registry.function<Unary<ZKFiltersEvalMacToIso, "Filters.MacToIso", ZKParseError::MacToIsoBadSource,
                            ZKExecError::MacToIsoErrorSourceExpression>>(MacToIso);
    registry.function<Unary<ZKFiltersEvalBase64Encode, "Filters.Base64Encode", ZKParseError::Base64EncodeBadParameter,
                            ZKExecError::Base64EncodeBadSource>>(Base64Encode);
    registry.function<Unary<ZKFiltersEvalBase64Decode, "Filters.Base64Decode", ZKParseError::Base64DecodeBadParameter,
                            ZKExecError::Base64DecodeBadSource>>(Base64Decode);
    // Compress and Decompress have separate errors, so a bad source is reported under the function
    // that was called. The same holds for the Base64 and URL pairs.
    registry.function<Unary<ZKFiltersEvalCompress, "Filters.Compress", ZKParseError::CompressBadParameter,
                            ZKExecError::CompressBadSource>>(Compress);
    registry.function<Unary<ZKFiltersEvalDecompress, "Filters.Decompress", ZKParseError::DecompressBadParameter,
                            ZKExecError::DecompressBadSource>>(Decompress);
    registry.function<Unary<ZKFiltersEvalUrlEncode, "Filters.UrlEncode", ZKParseError::UrlEncodeBadParameter,
                            ZKExecError::UrlEncodeBadSource>>(UrlEncode);
    registry.function<Unary<ZKFiltersEvalUrlDecode, "Filters.UrlDecode", ZKParseError::UrlDecodeBadParameter,
                            ZKExecError::UrlDecodeBadSource>>(UrlDecode);
}
