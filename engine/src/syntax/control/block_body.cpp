// Reading the statements of a block up to its closing word.
#include "syntax/control/block_body.h"

#include "lang/script_point.h"

// Keeps taking line starts until a block word completes the block, the script ends or something
// fails. `list` is asked anew for each line start, so a block word can send the statements after
// it to another list.
bool ZKParseBlockBody(ZKScriptPoint& point, const ZKBodyErrors& errors, const std::function<ZKStatementList&()>& list,
                      const std::function<bool(const ZKKeyword&, bool& isComplete)>& onBlockWord,
                      std::optional<ZKParseError> endOfScriptError)
{
    for (;;) {
        const ZKKeyword* blockWord = nullptr;
        switch (ZKParseLineStart(point, list(), errors, blockWord)) {
        case ZKLineStart::Statement:
            continue;
        case ZKLineStart::EndOfScript:
            return !endOfScriptError || point.fail(*endOfScriptError);
        case ZKLineStart::Failed:
            return false;
        case ZKLineStart::BlockWord: {
            // Reset for each block word, so that a callback which leaves it alone keeps the loop
            // going.
            bool isComplete = false;
            if (!onBlockWord(*blockWord, isComplete))
                return false;
            if (isComplete)
                return true;
        }
        }
    }
}
