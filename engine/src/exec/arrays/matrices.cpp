// Arrays used as matrices: keyed by integer indices joined by commas, row first.
#include "exec/arrays/array_operations.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/exec_value.h"
#include "lang/execution_context.h"
#include "support/exec_errors.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reads array keys as lists of integer indices, and multiplies or transposes arrays whose keys
// form a full two-dimensional grid. The three functions at the end are the entry points: the
// extents come straight from the parsed keys, while multiplying and transposing first turn each
// array into a Grid, which exists only if no cell is missing. The helpers refuse input by
// returning nothing or false, and the matrix entry points turn that into a script error. Results
// are built in a new mutable array and handed out only once complete.
struct Extent {
    int32_t minimum;
    int32_t maximum;
};

// The indices of one key, or none when a part is empty or no number.
std::optional<std::vector<int32_t>> indicesOf(const ZKExecutionContext& context, ZKNameRef key)
{
    std::string text = ZKStringToStdNative(ZKNameGetString(key));
    std::vector<int32_t> indices;
    size_t start = 0;
    for (;;) {
        // A missing comma makes the end of the text the end of the last part. For "2,5" the parts
        // end at 1 and 3. An empty key or a trailing comma gives a part that ends where it starts,
        // which is refused below.
        size_t comma = std::min(text.find(',', start), text.size());
        double number = 0;
        if (comma == start || !context.convertToReal(ZKStringFromNative(text.substr(start, comma - start)), number))
            return std::nullopt;
        indices.push_back(ZKRoundToInteger(number));
        if (comma == text.size())
            return indices;
        start = comma + 1;
    }
}

// Per dimension; none when the keys disagree on their number of indices, and for an empty array.
std::optional<std::vector<Extent>> extentsOf(const ZKExecutionContext& context, ZKArrayRef array)
{
    std::optional<std::vector<Extent>> extents;
    for (auto [key, value] : ZKArrayElements(array)) {
        std::optional<std::vector<int32_t>> indices = indicesOf(context, key);
        if (!indices || (extents && extents->size() != indices->size()))
            return std::nullopt;
        // The first key sets both bounds of each dimension, so no sentinel values are needed. Keys
        // "2,5" and "3,1" give 2 to 3 and 1 to 5.
        if (!extents) {
            extents.emplace();
            for (int32_t index : *indices)
                extents->push_back({index, index});
        }
        for (size_t dimension = 0; dimension < indices->size(); ++dimension) {
            Extent& extent = (*extents)[dimension];
            extent.minimum = std::min(extent.minimum, (*indices)[dimension]);
            extent.maximum = std::max(extent.maximum, (*indices)[dimension]);
        }
    }
    return extents;
}

// The one spelling used for both lookup and storing: plain decimal numbers, a comma and no spaces.
// The 64-bit parameters let callers add an offset to a first index without overflow.
ZKRef<ZKNameRef> keyOf(int64_t row, int64_t column)
{
    ZKRef<ZKNameRef> key;
    ZKNameCreateAndRelease(ZKStringFromNative(std::to_string(row) + ',' + std::to_string(column)).release(), key.out());
    return key;
}

// A full two-dimensional array, its elements borrowed in row order.
struct Grid {
    // The elements hold no references of their own, so the array must outlive the grid.
    uint32_t rows = 0;
    int32_t firstRow = 0;
    uint32_t columns = 0;
    int32_t firstColumn = 0;
    std::vector<ZKValueRef> elements;

    // Takes offsets from zero, not key indices. With 3 columns, row 1 and column 2 is element 5.
    ZKValueRef at(uint32_t row, uint32_t column) const { return elements[size_t(row) * columns + column]; }
};

std::optional<Grid> gridOf(const ZKExecutionContext& context, ZKArrayRef array)
{
    std::optional<std::vector<Extent>> extents = extentsOf(context, array);
    // An empty array has no extents, so it never becomes a grid.
    if (!extents || extents->size() != 2)
        return std::nullopt;
    Grid grid;
    // Widened before subtracting, as the span of two 32-bit indices may not fit in 32 bits.
    int64_t rows = int64_t((*extents)[0].maximum) - (*extents)[0].minimum + 1;
    int64_t columns = int64_t((*extents)[1].maximum) - (*extents)[1].minimum + 1;
    // A hole makes the count too small: "1,1" and "2,2" span 4 cells but are 2 elements.
    if (rows * columns != ZKArrayGetCount(array))
        return std::nullopt;
    grid.rows = uint32_t(rows), grid.columns = uint32_t(columns);
    grid.firstRow = (*extents)[0].minimum, grid.firstColumn = (*extents)[1].minimum;
    for (uint32_t row = 0; row < grid.rows; ++row) {
        for (uint32_t column = 0; column < grid.columns; ++column) {
            ZKValueRef value = nullptr;
            // The count alone doesn't prove the grid full, since two spellings may stand for the
            // same cell. Each cell must be found under its plain spelling, so an array keyed
            // "01,1" is refused.
            if (!ZKArrayFetchValue(array, ZKKeyCase::Sensitive,
                                   keyOf(int64_t(grid.firstRow) + row, int64_t(grid.firstColumn) + column), value))
                return std::nullopt;
            grid.elements.push_back(value);
        }
    }
    return grid;
}

// The numbers of a grid whose every element is one.
std::optional<std::vector<double>> numbersOf(const ZKExecutionContext& context, const Grid& grid)
{
    std::vector<double> numbers;
    for (ZKValueRef element : grid.elements) {
        double number = 0;
        if (!context.convertToReal(element, number))
            return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

bool store(ZKArrayRef array, int64_t row, int64_t column, ZKValueRef value)
{
    return ZKArrayStoreValue(array, ZKKeyCase::Sensitive, keyOf(row, column), value);
}

bool multiply(const ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, ZKArrayRef product)
{
    std::optional<Grid> a = gridOf(context, left);
    std::optional<Grid> b = gridOf(context, right);
    // The inner dimensions must agree: 2 by 3 times 3 by 2 gives 2 by 2. As the first indices are
    // shared, those of the left grid also number the product.
    if (!a || !b || a->columns != b->rows || a->firstRow != b->firstRow || a->firstColumn != b->firstColumn)
        return false;
    std::optional<std::vector<double>> x = numbersOf(context, *a);
    std::optional<std::vector<double>> y = numbersOf(context, *b);
    if (!x || !y)
        return false;
    for (uint32_t row = 0; row < a->rows; ++row) {
        for (uint32_t column = 0; column < b->columns; ++column) {
            double sum = 0;
            // Row 1, 2 of the left with column 3, 4 of the right gives 1*3 + 2*4 = 11.
            for (uint32_t k = 0; k < a->columns; ++k)
                sum += (*x)[size_t(row) * a->columns + k] * (*y)[size_t(k) * b->columns + column];
            ZKRef<ZKNumberRef> number;
            if (!ZKNumberCreateWithReal(sum, number.out()) ||
                !store(product, int64_t(a->firstRow) + row, int64_t(a->firstColumn) + column, number))
                return false;
        }
    }
    return true;
}

} // namespace

void ZKArraysEvalExtents(ZKExecutionContext& context, ZKArrayRef array, ZKStringRef& result)
{
    std::string text;
    if (std::optional<std::vector<Extent>> extents = extentsOf(context, array)) {
        for (const Extent& extent : *extents) {
            // Every extent writes at least a comma, so empty text means that this is the first
            // line.
            if (!text.empty())
                text += '\n';
            text += std::to_string(extent.minimum) + ',' + std::to_string(extent.maximum);
        }
    }
    result = ZKStringFromNative(text).release();
    context.check(result != nullptr);
}

void ZKArraysEvalMatrixMultiply(ZKExecutionContext& context, ZKArrayRef left, ZKArrayRef right, ZKArrayRef& result)
{
    ZKRef<ZKArrayRef> product;
    if (!context.check(ZKArrayCreateMutable(product.out())))
        return;
    // Two empty arrays skip the multiplication and leave the product empty. If only one is empty,
    // it has no grid and the error is raised.
    bool bothEmpty = ZKArrayIsEmpty(left) && ZKArrayIsEmpty(right);
    if (!bothEmpty && !multiply(context, left, right, product))
        return context.raiseError(ZKExecError::MatrixMultiplyCantMultiplyTheseArrays);
    context.check(ZKArrayCopyAndRelease(product.release(), result));
}

void ZKArraysEvalTransposeMatrix(ZKExecutionContext& context, ZKArrayRef array, ZKArrayRef& result)
{
    std::optional<Grid> grid = gridOf(context, array);
    // An empty array ends here too, with the error.
    if (!grid)
        return context.raiseError(ZKExecError::TransposeCantTransposeThisArray);
    ZKRef<ZKArrayRef> transposed;
    if (!context.check(ZKArrayCreateMutable(transposed.out())))
        return;
    for (uint32_t row = 0; row < grid->rows; ++row) {
        for (uint32_t column = 0; column < grid->columns; ++column) {
            // The first indices change places along with the offsets: with rows from 1 and columns
            // from 5, the value at "1,6" goes to "6,1". Values are stored as they are, so they
            // needn't be numbers.
            if (!context.check(store(transposed, int64_t(grid->firstColumn) + column, int64_t(grid->firstRow) + row,
                                     grid->at(row, column))))
                return;
        }
    }
    context.check(ZKArrayCopyAndRelease(transposed.release(), result));
}
