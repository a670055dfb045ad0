// The expression for everything that is addressed by chunk: an object (`field 2 of card 3`), a piece of the text of an
// object, a variable, a URL or a value (`char 2 to 4 of line 3 of x`), or what a function such as the selectedText
// stands for.
#pragma once

#include "lang/chunk_targets.h"
#include "lang/text_chunks.h"
#include "lang/variable_reference.h"

enum class ZKPropertyCode : uint16_t;

// One term, such as `last card`, `button id 1004` or `word 2 to 5`.
struct ZKChunkReference {
    ZKChunkType type = ZKChunkType::Undefined;
    ZKOrdinal form = ZKOrdinal::None;
    // Card or Background for a control that was written as `card field 1`.
    ZKChunkType part = ZKChunkType::Undefined;
    // The number, name or id. Only a range has an end.
    ZKExpressionPtr start;
    ZKExpressionPtr end;
};

// Whether a chunk that starts from a variable or an expression reads its value as a reference to an object, or
// names no object.
enum class ZKChunkSources : bool { Ignored, ReadAsObjects };

// How resolving a chunk ended. NotFound is also a chunk that names no object; ExpressionFailed is an expression
// of a term, or of the source, that failed while it was evaluated, which is not an object that is not there.
enum class ZKChunkResolution : uint8_t { Found, NotFound, ExpressionFailed };

class ZKChunk final : public ZKExpression {
public:
    explicit ZKChunk(ZKChunkUse use = ZKChunkUse::Value);
    ~ZKChunk() override;

    // Unlike other nodes, a chunk reads its first word itself.
    bool parse(ZKScriptPoint& point, ZKThePrefix prefix) override;
    void eval(ZKExecutionContext& context, ZKExecValue& result) override;
    bool isPure() const override { return m_isPure; }
    ZKVariableReference* getRootVariableReference() override;
    void compile(ZKSyntaxTraceLog&) override {}
    void compileForObject(ZKSyntaxTraceLog& log) { compileOut(log); }

    // What was written.

    bool hasTextTerms() const { return !m_textTerms.empty(); }
    // Undefined when there is no text term.
    ZKChunkType smallestTextChunkType() const;
    // Whether the chunk names a run of text: by a text term, or by a function such as the selectedChunk.
    bool isTextSource() const { return hasTextTerms() || sourceIsTextFunction(); }
    // These two hold only for a destination.
    bool isPlainVariable() const { return m_destination && !hasTextTerms() && m_elements.empty(); }
    bool isVariableWithTextChunks() const { return m_destination && hasTextTerms(); }
    // The expression of a `url` term, or null.
    ZKExpression* urlExpression() const { return m_url ? m_url->start.get() : nullptr; }

    // Objects.

    // A chunk that names no object leaves the result alone, and does not fail.
    void resolveObject(ZKExecutionContext& context, ZKObjectReference& result,
                       ZKChunkSources sources = ZKChunkSources::ReadAsObjects);
    // These fail the context when there is no object.
    bool getObject(ZKExecutionContext& context, ZKObjectReference& result,
                   ZKChunkSources sources = ZKChunkSources::ReadAsObjects);
    bool getObjectAndPart(ZKExecutionContext& context, ZKObject*& object, uint32_t& part,
                          ZKChunkSources sources = ZKChunkSources::ReadAsObjects);
    // The same, adding the caller's error: `if (!m_target->getObject(context, code, target)) return;`.
    bool getObject(ZKExecutionContext& context, ZKExecError error, ZKObjectReference& result);

    // The number of text chunks, elements or objects of a type. `part` is Card, Background or Undefined.
    bool count(ZKExecutionContext& context, ZKChunkType type, ZKChunkType part, uint32_t& result);

    // Places to write to, to delete or to select.

    bool evalVariableChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKVariableChunk& result);
    bool evalObjectChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKObjectChunk& result);
    bool evalUrlChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKUrlChunk& result);

    // The preposition is Into, Before or After. With `asUnicode` the value is UTF-16 data, which only a field takes.
    bool setExecValue(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue value,
                      bool asUnicode = false);
    bool setValue(ZKExecutionContext& context, ZKPreposition preposition, ZKValueRef value, bool asUnicode = false)
    {
        return setExecValue(context, preposition, ZKExecValue(value), asUnicode);
    }

    // Properties of the object or of the run of text. The key and the name of the set may be null.

    bool getProperty(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, bool effective,
                     ZKExecValue& value);
    bool setProperty(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, bool effective,
                     ZKExecValue& value);
    bool getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef name, ZKExecValue& value);
    bool setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef name, ZKExecValue& value);

private:
    friend class ZKChunkParser;
    friend class ZKChunkResolver;

    // Outermost first.
    using Terms = std::vector<ZKChunkReference>;

    enum class Source : uint8_t {
        None,
        // A destination that has not found its source, or needs none because it names an object.
        DestinationWanted,
        Variable,
        Expression,
        Me,
        ThisMe,
        // A function word that stands for an object, and one that stands for a run of a field's text.
        ObjectFunction,
        TextFunction,
        Owner,
    };

    bool sourceIsTextFunction() const { return m_sourceKind == Source::TextFunction; }
    bool hasObjectTerms() const { return m_url || hasContainerTerms(); }
    bool hasContainerTerms() const;
    // The operand whose value the text terms narrow; null when an object or a URL gives the text.
    ZKExpression* valueSource() const;

    // As resolveObject, telling a lookup that found nothing from an expression that failed.
    ZKChunkResolution resolveObjectTellingWhy(ZKExecutionContext& context, ZKObjectReference& result,
                                              ZKChunkSources sources = ZKChunkSources::ReadAsObjects);
    // Also gives the text terms of a reference that was read from a value. They hold for this evaluation only.
    bool resolveWithTextTerms(ZKExecutionContext& context, ZKObjectReference& result, Terms& adopted);
    bool evalObjectChunk(ZKExecutionContext& context, ZKMarkOptions options, ZKObjectChunk& result, bool& isLineLevel);
    bool getObjectForProperty(ZKExecutionContext& context, ZKObject*& object, ZKRef<ZKProperListRef>& path);
    bool evalElementPath(ZKExecutionContext& context, ZKRef<ZKProperListRef>& path);

    // The value before the text terms narrow it: borrowed, or put into `storage`. Null on failure.
    const ZKExecValue* evalContainerValue(ZKExecutionContext& context, ZKExecValue& storage);
    bool evalOwner(ZKExecutionContext& context, ZKExecValue& result);
    bool evalUrl(ZKExecutionContext& context, ZKExecValue& result);
    bool evalObjectText(ZKExecutionContext& context, ZKExecValue& result);
    // Marks the text terms in the value that they narrow, and gives the finest type among them.
    bool markText(ZKExecutionContext& context, ZKMarkedText& mark, ZKChunkType& finest);
    bool copyMarked(ZKExecutionContext& context, const ZKMarkedText& mark, ZKChunkType finest, ZKExecValue& result);
    bool countText(ZKExecutionContext& context, ZKChunkType type, uint32_t& result);
    bool countCharactersOfMarkedText(ZKExecutionContext& context, ZKChunkType type, uint32_t& result);
    bool countValue(ZKExecutionContext& context, ZKChunkType type, const ZKExecValue& value, uint32_t& result);
    bool countObjects(ZKExecutionContext& context, ZKChunkType type, ZKChunkType part, uint32_t& result);

    bool putIntoVariable(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue&& value);
    bool putIntoObject(ZKExecutionContext& context, ZKPreposition preposition, ZKExecValue&& value, bool asUnicode);
    bool putIntoUrl(ZKExecutionContext& context, ZKPreposition preposition, const ZKExecValue& value);

    Terms m_textTerms;
    Terms m_elements;
    Terms m_controls;
    Terms m_groups;
    Terms m_stacks;
    std::unique_ptr<ZKChunkReference> m_card;
    std::unique_ptr<ZKChunkReference> m_background;
    std::unique_ptr<ZKChunkReference> m_url;

    // For the owner, this is the chunk whose owner is meant.
    ZKExpressionPtr m_source;
    ZKVariableReferencePtr m_destination;
    // The object whose script holds the chunk, for "me".
    ZKObject* m_scriptObject = nullptr;
    ZKFunctionCode m_function = ZKFunctionCode::Undefined;
    Source m_sourceKind;
    bool m_markedOnly = false;
    bool m_textTermsArePure = true;
    bool m_isPure = false;
};

using ZKChunkPtr = std::unique_ptr<ZKChunk>;

// The object that a text such as `button 1 of card 2` names, with default settings and no variables in sight.
bool ZKEngineEvalValueAsObject(ZKExecutionContext& context, ZKValueRef value, ZKObjectReference& result);
