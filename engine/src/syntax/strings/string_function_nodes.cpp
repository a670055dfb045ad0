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

using PE = ZKParseError;
using EE = ZKExecError;

template <auto Operation, ZKMethodName Method, ZKParseError ParseError, ZKExecError EvalError>
using Unary = ZKUnaryEvalFunction<Operation, Method, ParseError, EvalError>;

} // namespace

void ZKRegisterStringFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<Unary<ZKStringsEvalLength, "Strings.Length", PE::LengthBadParameter, EE::LengthBadSource>>(
        Length);
    registry.function<Unary<ZKStringsEvalToLower, "Strings.ToLower", PE::ToLowerBadParameter, EE::ToLowerBadSource>>(
        ToLower);
    registry.function<Unary<ZKStringsEvalToUpper, "Strings.ToUpper", PE::ToUpperBadParameter, EE::ToUpperBadSource>>(
        ToUpper);
    registry.function<
        Unary<ZKStringsEvalNumToChar, "Strings.NumToChar", PE::NumToCharBadParameter, EE::NumToCharBadSource>>(
        NumToChar);
    registry.function<
        Unary<ZKStringsEvalNumToNativeChar, "Strings.NumToChar", PE::NumToCharBadParameter, EE::NumToCharBadSource>>(
        NumToNativeChar);
    registry.function<
        Unary<ZKStringsEvalNumToCodepoint, "Strings.NumToChar", PE::NumToCharBadParameter, EE::NumToCharBadSource>>(
        NumToCodepoint);
    registry.function<
        Unary<ZKStringsEvalNumToByte, "Strings.NumToByte", PE::NumtobyteBadParameter, EE::NumToByteBadExpression>>(
        NumToByte);
    registry.function<
        Unary<ZKStringsEvalCharToNum, "Strings.CharToNum", PE::CharToNumBadParameter, EE::CharToNumBadSource>>(
        CharToNum);
    registry.function<
        Unary<ZKStringsEvalNativeCharToNum, "Strings.NumToChar", PE::CharToNumBadParameter, EE::CharToNumBadSource>>(
        NativeCharToNum);
    registry.function<
        Unary<ZKStringsEvalCodepointToNum, "Strings.CharToNum", PE::CharToNumBadParameter, EE::CharToNumBadSource>>(
        CodepointToNum);
    registry.function<
        Unary<ZKStringsEvalByteToNum, "Strings.ByteToNum", PE::BytetonumBadParameter, EE::ByteToNumBadExpression>>(
        ByteToNum);

    registry.function<Unary<ZKArraysEvalArrayDecode, "Arrays.ArrayDecode", PE::ArraydecodeBadParameter,
                            EE::ArrayDecodeBadExpression>>(ArrayDecode);
    registry.function<Unary<ZKStringsEvalBidiDirection, "Strings.BidiDirection", PE::BidiDirectionBadParameters,
                            EE::BidiDirectionBadSource>>(BidiDirection);
    registry.function<Unary<ZKArraysEvalExtents, "Arrays.Extents", PE::ExtentsBadParameter, EE::ExtentsBadVariable>>(
        Extents);
    registry.function<Unary<ZKArraysEvalTransposeMatrix, "Arrays.TransposeMatrix", PE::TransposeBadVariableParameter,
                            EE::TransposeSourceNotVariable>>(Transpose);
    registry.function<Unary<ZKStringsEvalMerge, "Strings.Merge", PE::MergeBadSource, EE::MergeBadSource>>(Merge);

    registry.function<
        Unary<ZKFiltersEvalIsoToMac, "Filters.IsoToMac", PE::IsoToMacBadSource, EE::IsoToMacErrorSourceExpression>>(
        IsoToMac);
    registry.function<
        Unary<ZKFiltersEvalMacToIso, "Filters.MacToIso", PE::MacToIsoBadSource, EE::MacToIsoErrorSourceExpression>>(
        MacToIso);
    registry.function<Unary<ZKFiltersEvalBase64Encode, "Filters.Base64Encode", PE::Base64EncodeBadParameter,
                            EE::Base64EncodeBadSource>>(Base64Encode);
    registry.function<Unary<ZKFiltersEvalBase64Decode, "Filters.Base64Decode", PE::Base64DecodeBadParameter,
                            EE::Base64DecodeBadSource>>(Base64Decode);
    registry
        .function<Unary<ZKFiltersEvalCompress, "Filters.Compress", PE::CompressBadParameter, EE::CompressBadSource>>(
            Compress);
    registry.function<
        Unary<ZKFiltersEvalDecompress, "Filters.Decompress", PE::DecompressBadParameter, EE::DecompressBadSource>>(
        Decompress);
    registry.function<
        Unary<ZKFiltersEvalUrlEncode, "Filters.UrlEncode", PE::UrlEncodeBadParameter, EE::UrlEncodeBadSource>>(
        UrlEncode);
    registry.function<
        Unary<ZKFiltersEvalUrlDecode, "Filters.UrlDecode", PE::UrlDecodeBadParameter, EE::UrlDecodeBadSource>>(
        UrlDecode);
}
