// Keys, and the conversions between arrays and delimited text, and the joins of two arrays by their keys.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// One key to a line, in the array's own order.
void ZKArraysEvalKeys(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result);

// The elements go out in the code-unit order of their keys. Without a key delimiter only the values are written.
void ZKArraysExecCombine(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef elementDelimiter,
                         ZKStringRef keyDelimiter, ZKStringRef& result);
void ZKArraysExecCombineByRow(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result);
// The keys must be consecutive integers from 1 on; each value is a column of rows.
void ZKArraysExecCombineByColumn(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result);
// The keys alone, in the array's own order.
void ZKArraysExecCombineAsSet(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef delimiter,
                              ZKStringRef& result);

void ZKArraysExecSplit(ZKExecutionContext& context, ZKStringRef text, ZKStringRef elementDelimiter,
                       ZKStringRef keyDelimiter, ZKArrayRef& result);
void ZKArraysExecSplitByColumn(ZKExecutionContext& context, ZKStringRef text, ZKArrayRef& result);
// Every element becomes a key whose value is true.
void ZKArraysExecSplitAsSet(ZKExecutionContext& context, ZKStringRef text, ZKStringRef delimiter, ZKArrayRef& result);

void ZKArraysExecUnion(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result);
void ZKArraysExecUnionRecursive(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result);
void ZKArraysExecIntersect(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result);
void ZKArraysExecIntersectRecursive(ZKExecutionContext& context, ZKValueRef left, ZKValueRef right, ZKValueRef& result);

// The current encoding, or with a stack-file version below 7.0 the flat legacy record of the elements that are not
// arrays.
void ZKArraysEvalArrayEncode(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef version, ZKDataRef& result);
// Damaged or short data fails, and makes nothing.
void ZKArraysEvalArrayDecode(ZKExecutionContext& context, ZKDataRef data, ZKArrayRef& result);

// One line "minimum,maximum" for each index of keys such as "2,5"; empty unless every key has the same number of
// integer indices.
void ZKArraysEvalExtents(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result);
// Full two-dimensional arrays of numbers that share their first row and first column index. Two empty arrays give
// the empty array.
void ZKArraysEvalMatrixMultiply(ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, ZKArrayRef& result);
void ZKArraysEvalTransposeMatrix(ZKExecutionContext& context, ZKArrayRef array, ZKArrayRef& result);
