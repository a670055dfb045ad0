// The operations that the operators and the basic commands name in the syntax trace log.
#include "lang/handler_list.h"
#include "lang/syntax_trace.h"

#include "../lang/language_fixture.h"

namespace {

class SyntaxTrace : public LanguageTest {
protected:
    // The whole trace of a handler that holds the statement.
    static std::string traceOf(const std::string& statement)
    {
        ZKHandlerList handlers;
        EXPECT_TRUE(handlers.parse(nullptr, text(("on probe\n" + statement + "\nend probe").c_str()))) << statement;
        ZKSyntaxTraceLog log;
        handlers.compile(log);
        return ZKStringToStdUTF8(log.copyText());
    }

    // The eval and exec lines of a handler that holds the statement, without their indentation, one to a line.
    static std::string operationsOf(const std::string& statement)
    {
        std::istringstream lines(traceOf(statement));
        std::string line, operations;
        while (std::getline(lines, line)) {
            const size_t start = line.find_first_not_of(' ');
            const std::string entry = line.substr(start);
            const bool namesOperation =
                entry.find(": eval ") != std::string::npos || entry.find(": exec ") != std::string::npos;
            if (namesOperation && entry.find('.') != std::string::npos)
                operations += entry + "\n";
        }
        return operations;
    }
};

TEST_F(SyntaxTrace, ArithmeticNamesItsThreeForms)
{
    EXPECT_EQ(operationsOf("get 2 * 3"), "0: eval Math.Multiply(1,3)\n"
                                         "0: eval Math.MultiplyArrayByNumber(1,3)\n"
                                         "0: eval Math.MultiplyArrayByArray(1,3)\n"
                                         "-: exec Engine.Get(0)\n");
    EXPECT_EQ(operationsOf("add 1 to x"), "-: exec Math.AddArrayToArray(0,2,2)\n"
                                          "-: exec Math.AddNumberToArray(0,2,2)\n"
                                          "-: exec Math.AddNumberToNumber(0,2,2)\n");
}

TEST_F(SyntaxTrace, CommandsNameTheirOperation)
{
    EXPECT_EQ(operationsOf("quit"), "-: exec Engine.Quit(0)\n");
    EXPECT_EQ(operationsOf("write \"a\" to stdout as int2"), "-: exec Files.WriteToStdout(0,1,3)\n");
    EXPECT_EQ(operationsOf("get 1 < 2"), "0: eval Logic.IsLessThan(1,3)\n-: exec Engine.Get(0)\n");
    EXPECT_EQ(operationsOf("get there is no file \"f\""), "0: eval Files.ThereIsNotAFile(1)\n-: exec Engine.Get(0)\n");
    EXPECT_EQ(operationsOf("read from socket \"s\" for 2"), "-: exec Network.ReadFromSocketFor(0,2,4,5)\n");
    EXPECT_EQ(operationsOf("print 3 cards from 1 to 2"), "-: exec Printing.PrintRectOfSomeCards(0,1,3)\n");
    EXPECT_EQ(operationsOf("print this card"), "-: exec Printing.PrintAllCards(0)\n-: exec Printing.PrintCard(0)\n");
    EXPECT_EQ(operationsOf("print bookmark 1"), "-: exec Printing.PrintNativeBookmark(0,2,3,4)\n");
    EXPECT_EQ(operationsOf("local x\nsplit x with 1 as set"), "-: exec Arrays.SplitAsSet(0,0,1)\n");
    EXPECT_EQ(operationsOf("local x\ncombine x by column"), "-: exec Arrays.CombineByColumn(0,0)\n");
    EXPECT_EQ(operationsOf("local x\nsplit x by row"), "-: exec Arrays.Split(0,0,1,2)\n");
    EXPECT_EQ(operationsOf("answer effect"), "-: exec Multimedia.AnswerEffect()\n");
    EXPECT_EQ(operationsOf("answer page setup as sheet"), "-: exec Printing.AnswerPageSetup(1)\n");
    EXPECT_EQ(operationsOf("popup button 1 at 2"), "-: exec Interface.PopupButton(0,1)\n"
                                                   "-: exec Interface.PopupStack(0,1,3)\n"
                                                   "-: exec Interface.PopupStackByName(0,1,3)\n");
    EXPECT_EQ(operationsOf("local x\npop card into x"), "-: exec Interface.Pop(0)\n");
    // The count of cards is read, not written: as a chunk it writes no entry of its own.
    EXPECT_EQ(operationsOf("show 3 cards"), "-: exec Interface.ShowCards()\n");
    EXPECT_EQ(operationsOf("encrypt 1 using 2 with key 3"), "-: exec Security.BlockEncryptWithKey(0,2,4,6,7)\n");
    EXPECT_EQ(operationsOf("export image 1 to file 2 as gif with standard palette"),
              "1: eval Interface.WebSafeImagePaletteSettings()\n-: exec Interface.ExportImageToFile(0,1,2,4)\n");
    EXPECT_EQ(operationsOf("get setRegistry(1, 2)"), "0: eval Files.SetRegistry(1,3)\n-: exec Engine.Get(0)\n");
    EXPECT_NE(traceOf("get uniDecode(1)").find("push value()"), std::string::npos);
    // Without an image the rectangle is never evaluated, and an empty one stands for it.
    EXPECT_EQ(operationsOf("crop to 1,2,3,4"), "-: exec Graphics.CropImage(0,1)\n");
    EXPECT_NE(traceOf("crop to 1,2,3,4").find("0: push nil\n      1: push rectangle (0, 0, 0, 0)\n"),
              std::string::npos);
    EXPECT_EQ(operationsOf("choose 1"), "-: exec Interface.ChooseTool(2)\n");
    EXPECT_EQ(operationsOf("load extension from file 1"), "-: exec Network.LoadUrl(0,2)\n");
    EXPECT_EQ(operationsOf("unload extension 1"), "-: exec Network.UnloadUrl(0)\n");
    EXPECT_EQ(operationsOf("open printing with dialog as sheet"), "-: exec Printing.OpenPrintingWithDialog(0)\n");
    EXPECT_EQ(operationsOf("open printing to pdf \"f\""), "-: exec Printing.OpenPrintingToDestination(0,1,3)\n");
    EXPECT_EQ(operationsOf("open secure socket \"s\" without verification"),
              "-: exec Network.OpenSecureSocket(0,2,3)\n");
}

// A breakpoint names the line and the column of its own word to the debugger, after the indentation.
TEST_F(SyntaxTrace, ABreakpointNamesWhereItsWordStands)
{
    const std::string trace = traceOf("   breakpoint");
    EXPECT_NE(trace.find("0: push uint(2)\n      1: push uint(4)\n      -: exec Debugging.Breakpoint(0,1)"),
              std::string::npos)
        << trace;
}

// A function that names no operation of its own still writes its value's line.
TEST_F(SyntaxTrace, AFunctionWithoutAnOperationWritesThePlaceholder)
{
    const std::string trace = traceOf("get uuid()");
    EXPECT_NE(trace.find("0: eval unimplemented"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("(null)"), std::string::npos) << trace;
}

} // namespace
