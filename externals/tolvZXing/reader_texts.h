// The scanner's own answers, which scripts compare against.
#pragma once

inline constexpr char kFailedToDecode[] = "tolvZXing: failed to decode image";
inline constexpr char kUserCancelled[] = "tolvZXing: user cancelled";
// Also the answer to a modal scan or an image decode while an embedded reader exists.
inline constexpr char kAlreadyCreated[] = "tolvZXing:Error: control already created";
inline constexpr char kNotCreated[] = "tolvZXing:Error: control not created yet";
// Covers a missing camera and a capture that does not start, not only refused access.
inline constexpr char kNotGranted[] = "tolvZXing: error camera access not granted";
inline constexpr char kCreated[] = "tolvZXing: control created";
inline constexpr char kDeleted[] = "tolvZXing: control deleted";
inline constexpr char kRectSet[] = "tolvZXing: control rect set";
