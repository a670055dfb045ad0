// The statements of the internal verbs, each made unparsed by its row of the verb table.
#pragma once

#include "lang/statement.h"

// One factory for each row of the verb table that has its own statement class, so the table can
// hold plain function pointers. `Internal::parse` calls the matched row's factory, then hands the
// new statement the script point to parse the rest of the line.
ZKStatementPtr ZKIdeNewScriptConfigure();
ZKStatementPtr ZKIdeNewScriptDescribe();
ZKStatementPtr ZKIdeNewScriptColorize();
ZKStatementPtr ZKIdeNewScriptStrip();
ZKStatementPtr ZKIdeNewScriptReplace();
ZKStatementPtr ZKIdeNewScriptFlush();
ZKStatementPtr ZKIdeNewScriptTokenize();
ZKStatementPtr ZKIdeNewScriptClassify();
ZKStatementPtr ZKIdeNewFilterControls();
ZKStatementPtr ZKIdeNewSyntaxTokenize();
ZKStatementPtr ZKIdeNewSyntaxRecognize();
ZKStatementPtr ZKIdeNewSyntaxCompile();
// Parses "to" and an object; its counterpart below parses "listener for" and an object.
ZKStatementPtr ZKIdeNewListen();
ZKStatementPtr ZKIdeNewCancel();
ZKStatementPtr ZKIdeNewBootstrap();
ZKStatementPtr ZKIdeNewDeploy();
ZKStatementPtr ZKIdeNewSign();
ZKStatementPtr ZKIdeNewBsdiff();
ZKStatementPtr ZKIdeNewDiet();
ZKStatementPtr ZKIdeNewExtract();
ZKStatementPtr ZKIdeNewDmgDump();
ZKStatementPtr ZKIdeNewDmgBuild();
