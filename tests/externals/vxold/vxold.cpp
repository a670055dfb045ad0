// An old-style external for the tests, over C strings.
#include "externals/xtable/xtable_glue.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char* copy(const char* text, size_t length)
{
    char* result = static_cast<char*>(malloc(length + 1));
    memcpy(result, text, length);
    result[length] = '\0';
    return result;
}

char* copy(const char* text)
{
    return copy(text, strlen(text));
}

// UTF-8 in, UTF-8 out: the ASCII letters in capitals.
void upper(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    *result = copy(count > 0 ? arguments[0] : "");
    for (char* c = *result; *c; ++c)
        *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
}

// The native twin of upper, which the UTF-8 handler of the same name hides.
void upperNative(char**, int, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    *result = copy("native handler");
}

// (variable name, value): sets the caller's variable.
void setVariable(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *result = nullptr;
    int status = 1;
    if (count == 2) {
        const ZKExternalString value{arguments[1], static_cast<int32_t>(strlen(arguments[1]))};
        SetVariableEx(arguments[0], "", &value, &status);
    }
    *error = status != 0;
    if (*error)
        *result = copy("no such variable");
}

// (variable name, key): the caller's variable, or one element of it.
void getVariable(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    ZKExternalString value{nullptr, 0};
    int status = 1;
    if (count >= 1)
        GetVariableEx(arguments[0], count > 1 ? arguments[1] : "", &value, &status);
    *error = status != 0;
    *result = *error ? copy("no such variable") : copy(value.buffer, static_cast<size_t>(value.length));
}

// (variable name, count asked for): the count the engine gives back, then the keys and values it filled, in its order.
void getArray(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    if (count != 2) {
        *error = 1;
        *result = copy("two arguments");
        return;
    }
    ZKExternalString values[8] = {};
    char* keys[8] = {};
    ZKExternalArray array{atoi(arguments[1]), values, keys};
    int status = 1;
    VXXtableFreeEngineString(VXXtableCallbacks()[kZKXtableGetArray](arguments[0], nullptr, &array, &status));
    std::string text = std::to_string(status) + ":" + std::to_string(array.count);
    for (int i = 0; array.count <= 8 && i < array.count && keys[0]; ++i)
        text += std::string(",") + keys[i] + "=" + std::string(values[i].buffer, static_cast<size_t>(values[i].length));
    *result = copy(text.c_str());
}

// (variable name, values...): the values under the keys 1 to n.
void setArray(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *result = nullptr;
    ZKExternalString values[8] = {};
    const int stored = count > 9 ? 8 : count - 1;
    for (int i = 0; i < stored; ++i)
        values[i] = {arguments[i + 1], static_cast<int32_t>(strlen(arguments[i + 1]))};
    ZKExternalArray array{stored, values, nullptr};
    int status = 1;
    VXXtableFreeEngineString(VXXtableCallbacks()[kZKXtableSetArray](arguments[0], nullptr, &array, &status));
    *error = status != 0;
    if (*error)
        *result = copy("no such variable");
}

// (expression): evaluated in the calling handler.
void evaluate(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    int status = 1;
    char* value =
        count == 1 ? VXXtableCallbacks()[kZKXtableEvalExpression](arguments[0], nullptr, nullptr, &status) : nullptr;
    *error = status != 0;
    *result = copy(*error ? "could not evaluate" : value);
    VXXtableFreeEngineString(value);
}

// (slot, up to three texts): calls that callback of the engine with the texts, and answers "status:answer".
void call(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    const int slot = count > 0 ? atoi(arguments[0]) : -1;
    if (slot < 0 || slot >= kZKXtableCallbackCount || !VXXtableCallbacks()[slot]) {
        *error = 1;
        *result = copy("no such callback");
        return;
    }
    int status = -1;
    char* answer = VXXtableCallbacks()[slot](count > 1 ? arguments[1] : nullptr, count > 2 ? arguments[2] : nullptr,
                                             count > 3 ? arguments[3] : nullptr, &status);
    *result = copy((std::to_string(status) + ":" + (answer ? answer : "")).c_str());
    // The engine frees the texts of its conversions itself when the handler returns.
    if (slot != kZKXtableNativeToUTF8 && slot != kZKXtableUTF8ToNative)
        VXXtableFreeEngineString(answer);
}

// (most waits): waits on the engine's run loop, as an external that waits for an event of its own does, until a wait
// fails; answers how many waits went by, or "never failed".
void waitUntilFailed(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    const int most = count > 0 ? atoi(arguments[0]) : 0;
    for (int waits = 1; waits <= most; ++waits) {
        int status = 0;
        VXXtableFreeEngineString(VXXtableCallbacks()[kZKXtableRunLoopWait](nullptr, nullptr, nullptr, &status));
        if (status != 0) {
            *result = copy(("failed after " + std::to_string(waits)).c_str());
            return;
        }
    }
    *result = copy("never failed");
}

// (window id, slot 26 or 27, "x,y,width,height"): maps the rectangle between the stack and its window, and answers
// "status:x,y,width,height".
void mapRect(char** arguments, int count, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    ZKExternalRect rect{};
    if (count != 3 || sscanf(arguments[2], "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height) != 4) {
        *error = 1;
        *result = copy("three arguments");
        return;
    }
    const auto window = reinterpret_cast<const void*>(static_cast<uintptr_t>(strtoul(arguments[0], nullptr, 10)));
    int status = -1;
    VXXtableFreeEngineString(VXXtableCallbacks()[atoi(arguments[1])](window, nullptr, &rect, &status));
    *result = copy((std::to_string(status) + ":" + std::to_string(rect.x) + "," + std::to_string(rect.y) + "," +
                    std::to_string(rect.width) + "," + std::to_string(rect.height))
                       .c_str());
}

int gIdles = 0;

void countIdle()
{
    ++gIdles;
}

// Asks for idle messages every 10 milliseconds; vxoldIdles then says how many came.
void requestIdles(char**, int, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    *result = nullptr;
    int status = 0;
    constexpr uintptr_t kInterval = 10;
    VXXtableCallbacks()[kZKXtableSetIdleInterval](reinterpret_cast<const void*>(kInterval), nullptr, nullptr, &status);
    VXXtableCallbacks()[kZKXtableRequestIdleMessages](reinterpret_cast<const void*>(countIdle), nullptr, nullptr,
                                                      &status);
}

void idles(char**, int, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 0;
    *result = copy(std::to_string(gIdles).c_str());
}

void fail(char**, int, char** result, int* pass, int* error)
{
    *pass = 0;
    *error = 1;
    *result = copy("old-style failure");
}

void passOn(char**, int, char** result, int* pass, int* error)
{
    *pass = 1;
    *error = 0;
    *result = nullptr;
}

constexpr ZKXtableEntry kTable[] = {
    {"vxoldUpper", "F", nullptr, upperNative, nullptr},
    {"vxoldUpper", "f", nullptr, upper, nullptr},
    {"vxoldSetVariable", "C", nullptr, setVariable, nullptr},
    {"vxoldGetVariable", "F", nullptr, getVariable, nullptr},
    {"vxoldGetArray", "F", nullptr, getArray, nullptr},
    {"vxoldSetArray", "C", nullptr, setArray, nullptr},
    {"vxoldEvaluate", "F", nullptr, evaluate, nullptr},
    {"vxoldCall", "F", nullptr, call, nullptr},
    {"vxoldWaitUntilFailed", "F", nullptr, waitUntilFailed, nullptr},
    {"vxoldMapRect", "F", nullptr, mapRect, nullptr},
    {"vxoldRequestIdles", "C", nullptr, requestIdles, nullptr},
    {"vxoldIdles", "F", nullptr, idles, nullptr},
    {"vxoldFail", "C", nullptr, fail, nullptr},
    {"vxoldPass", "C", nullptr, passOn, nullptr},
    {"", "", nullptr, nullptr, nullptr},
};

} // namespace

VX_XTABLE("vxold", kTable)
