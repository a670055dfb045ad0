// The channels of open, close, read, write and seek: files, serial drivers, child processes and the standard streams.
// Outcomes are an execution error, a message in the result, or what was read in "it".
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"
#include "support/charsets.h"
#include "system/registries.h"

class ZKExecutionContext;

// The unit words of read and write.
enum class ZKReadUnit : uint32_t {
    Byte = 1,
    Character = 2,
    Codepoint = 3,
    Codeunit = 4,
    Int1 = 5,
    Int2 = 6,
    Int4 = 7,
    Int8 = 8,
    Item = 9,
    Line = 10,
    Paragraph = 11,
    Real4 = 12,
    Real8 = 13,
    Token = 14,
    Sentence = 15,
    Word = 16,
    TrueWord = 17,
    UInt1 = 18,
    UInt2 = 19,
    UInt4 = 20,
    UInt8 = 21,
    Element = 22,
    Key = 23,
};

enum class ZKReadStatus : uint8_t { Normal = 0, Error = 2, EndOfInput = 3, TimedOut = 4 };

// Writes the text in the unit: as characters in the encoding for characters, items, lines and words, and otherwise
// as the binary numbers that its comma-separated items spell. A piece that is no number raises 222.
ZKReadStatus ZKFilesWriteUnits(ZKExecutionContext& context, ZKIOHandle& handle, ZKStringRef text, ZKReadUnit unit,
                               ZKFileEncoding encoding);

// An encoding that open names: "binary", or an encoding name in any case, with or without hyphens. Known encodings
// that a file channel cannot take are refused apart.
enum class ZKEncodingNameLookup { Found, Unsupported, Unknown };
ZKEncodingNameLookup ZKFilesParseEncodingName(ZKStringRef name, ZKFileEncoding& encoding);

// Starts the command with its input and output joined to the channel. A failure is reported in the result.
void ZKFilesExecOpenProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding);
void ZKFilesExecOpenElevatedProcess(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode,
                                    ZKFileEncoding encoding);
void ZKFilesExecCloseProcess(ZKExecutionContext& context, ZKNameRef name);

// Text is detected by its byte-order mark. A name that is open already is closed first.
void ZKFilesExecOpenFile(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding);
void ZKFilesExecOpenDriver(ZKExecutionContext& context, ZKNameRef name, ZKOpenMode mode, ZKFileEncoding encoding);
// A failed flush of what was written is reported in the result.
void ZKFilesExecCloseFile(ZKExecutionContext& context, ZKNameRef name);
void ZKFilesExecCloseDriver(ZKExecutionContext& context, ZKNameRef name);

// Text is written with the system's own line ends, LF, as it stands. An offset of 0 or more counts from the start, a
// negative one from the end.
void ZKFilesExecWriteToFileOrDriver(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit);
void ZKFilesExecWriteToFileOrDriverAt(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit,
                                      int64_t offset);
void ZKFilesExecWriteToFileOrDriverAtEndLegacy(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data,
                                               ZKReadUnit unit);
// The text before an EOT is written, and the EOT closes the child's input.
void ZKFilesExecWriteToProcess(ZKExecutionContext& context, ZKNameRef name, ZKStringRef data, ZKReadUnit unit);
// Without changing line ends; text in the locale's encoding.
void ZKFilesExecWriteToStdout(ZKExecutionContext& context, ZKStringRef data, ZKReadUnit unit);
void ZKFilesExecWriteToStderr(ZKExecutionContext& context, ZKStringRef data, ZKReadUnit unit);
// Binary data, byte for byte.
void ZKFilesExecWriteBinaryToStdout(ZKExecutionContext& context, ZKDataRef data);
void ZKFilesExecWriteBinaryToStderr(ZKExecutionContext& context, ZKDataRef data);

void ZKFilesExecSeekAbsoluteInFile(ZKExecutionContext& context, int64_t offset, ZKNameRef name);
void ZKFilesExecSeekRelativeInFile(ZKExecutionContext& context, int64_t offset, ZKNameRef name);
void ZKFilesExecSeekToEofInFileLegacy(ZKExecutionContext& context, ZKNameRef name);

// Reading. What was read goes into "it", also when the read ends early, and the result says why it ended: "eof",
// "timed out" or "error reading file". A time-out of unit Undefined is in seconds.
//
// Offsets of the At forms count from the start; those of the AtEnd forms from the end, so -1 reads the last byte.
// Text channels turn CR LF, LF CR and CR into LF.
void ZKFilesExecReadFromFileOrDriverFor(ZKExecutionContext& context, bool isDriver, ZKNameRef name, uint32_t count,
                                        ZKReadUnit unit, ZKFunctionCode timeUnit, double timeout);
void ZKFilesExecReadFromFileOrDriverAtFor(ZKExecutionContext& context, bool isDriver, ZKNameRef name, int64_t offset,
                                          uint32_t count, ZKReadUnit unit, ZKFunctionCode timeUnit, double timeout);
void ZKFilesExecReadFromFileOrDriverAtEndForLegacy(ZKExecutionContext& context, bool isDriver, ZKNameRef name,
                                                   int64_t offset, uint32_t count, ZKReadUnit unit,
                                                   ZKFunctionCode timeUnit, double timeout);
// A terminator of EOT alone reads to the end, and an empty one reads what there is.
void ZKFilesExecReadFromFileOrDriverUntil(ZKExecutionContext& context, bool isDriver, ZKNameRef name,
                                          ZKStringRef terminator, ZKFunctionCode timeUnit, double timeout);
void ZKFilesExecReadFromFileOrDriverAtUntil(ZKExecutionContext& context, bool isDriver, ZKNameRef name, int64_t offset,
                                            ZKStringRef terminator, ZKFunctionCode timeUnit, double timeout);
void ZKFilesExecReadFromFileOrDriverAtEndUntilLegacy(ZKExecutionContext& context, bool isDriver, ZKNameRef name,
                                                     int64_t offset, ZKStringRef terminator, ZKFunctionCode timeUnit,
                                                     double timeout);
// Input that is not there yet is waited for until the child has ended.
void ZKFilesExecReadFromProcessFor(ZKExecutionContext& context, ZKNameRef name, uint32_t count, ZKReadUnit unit,
                                   ZKFunctionCode timeUnit, double timeout);
void ZKFilesExecReadFromProcessUntil(ZKExecutionContext& context, ZKNameRef name, ZKStringRef terminator,
                                     ZKFunctionCode timeUnit, double timeout);
// Standard input is native text.
void ZKFilesExecReadFromStdinFor(ZKExecutionContext& context, uint32_t count, ZKReadUnit unit, ZKFunctionCode timeUnit,
                                 double timeout);
void ZKFilesExecReadFromStdinUntil(ZKExecutionContext& context, ZKStringRef terminator, ZKFunctionCode timeUnit,
                                   double timeout);

// Oldest first, one to a line.
void ZKFilesEvalOpenFiles(ZKExecutionContext& context, ZKStringRef& result);
