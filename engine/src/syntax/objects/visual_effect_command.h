// The visual command, which queues a transition for the next change of card or unlocking of the screen. The hide,
// show and unlock commands hold one for their effect clause.
#pragma once

#include "lang/statement.h"
#include "stack/visual_effect.h"

#include <string>
#include <vector>

class ZKVisualEffect final : public ZKStatement {
public:
    bool parse(ZKScriptPoint& point) override;
    // Queues the effect.
    void exec(ZKExecutionContext& context) override;
    void compile(ZKSyntaxTraceLog& log) override;
    // The effect as an expression, for the commands whose clause it is.
    void compileEffect(ZKSyntaxTraceLog& log) const;

private:
    struct Argument {
        std::string name;
        bool isId = false;
        ZKExpressionPtr value;
    };

    // The effect's words after its name: those of the statement, or those of the name's text.
    bool parseWords(ZKScriptPoint& point);
    bool parseNameAndWords(ZKScriptPoint& point);
    bool parseWithClause(ZKScriptPoint& point);
    void rereadWords(ZKExecutionContext& context, ZKStringRef text);
    bool evalArguments(ZKExecutionContext& context, std::vector<ZKEffectArgument>& arguments) const;

    ZKExpressionPtr m_name;
    ZKExpressionPtr m_sound;
    std::vector<Argument> m_arguments;
    ZKEffectType m_type = ZKEffectType::Named;
    ZKEffectDirection m_direction = ZKEffectDirection::None;
    ZKEffectSpeed m_speed = ZKEffectSpeed::Normal;
    ZKEffectPicture m_picture = ZKEffectPicture::Card;
};

// Reads the clause of hide, show and unlock: "with visual effect …", each of the first three words optional.
bool ZKParseVisualEffectClause(ZKScriptPoint& point, std::unique_ptr<ZKVisualEffect>& effect, ZKParseError error);
