// The syntax trace log: a text that shows how a script was parsed. Each node writes the values that it would push and
// the operations that it would call. Most nodes do so through their trace() helper.
#pragma once

#include "lang/execution_context.h"

#include <initializer_list>
#include <vector>

// How the log names a handler's kind; the number of each is the index of its word.
enum class ZKTraceHandlerWord : uint8_t {
    None = 0,
    On = 1,
    Before = 2,
    After = 3,
    Command = 4,
    PrivateCommand = 5,
    Function = 6,
    PrivateFunction = 7,
    SetProp = 8,
    GetProp = 9,
};

class ZKSyntaxTraceLog {
public:
    ZKSyntaxTraceLog();

    ZKRef<ZKStringRef> copyText() const;

    void beginHandlerList();
    void endHandlerList();
    void declareGlobal(ZKNameRef name);
    void declareLocal(ZKNameRef name, ZKValueRef initialValue);
    void declareConstant(ZKNameRef name, ZKValueRef value) { declareLocal(name, value); }
    void beginHandler(ZKTraceHandlerWord kind, ZKNameRef name);
    void endHandler();
    void declareParameter(ZKNameRef name, bool isByReference);

    void beginStatement();
    void endStatement();
    void beginExpression();
    void endExpression();

    void pushValue(ZKValueRef value);
    void pushText(std::string_view nativeText);
    void pushInteger(int32_t value);
    void pushUnsigned(uint32_t value);
    void pushDouble(double value);
    void pushPoint(ZKPoint point);
    void pushRectangle(ZKRectangle rectangle);
    void pushEnum(const char* typeName, int32_t value);
    void pushNil();
    void pushBool(bool value);
    // Replaces the last values by one that stands for all of them.
    void pushList(uint32_t count);

    // The arguments are all the values of the open statement or expression, or those at the given positions.
    void exec(const char* method);
    void execWithArguments(const char* method, std::initializer_list<uint32_t> positions);
    void execUnimplemented();
    void eval(const char* method);
    void evalUnimplemented();
    // The expression's value is the last one pushed.
    void returnValue();

private:
    void writeLine(const char* format, ...);
    void openBlock(const char* line);
    void closeBlock(const char* line);
    uint32_t push();
    size_t frameStart() const { return m_frames.empty() ? 0 : m_frames.back(); }
    uint32_t resultNumber() const;
    std::string listValuesFrom(size_t start) const;
    std::string listValuesAt(std::initializer_list<uint32_t> positions) const;

    ZKRef<ZKStringRef> m_text;
    uint32_t m_indentation = 0;
    uint32_t m_nextValue = 0;
    std::vector<uint32_t> m_values;
    // For each open statement or expression, how many values there were when it began.
    std::vector<size_t> m_frames;
};
