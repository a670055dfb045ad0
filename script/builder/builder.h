// The module builder: describes a module through a sequence of calls and writes it as a module file. A compiler, the
// machine itself for its builtin module, the standard library's tables and the assembler build modules this way.
//
// The builder raises no errors of its own: an operation that meets a problem makes the builder invalid, later
// operations do nothing, and ending it writes nothing and answers false. Indexes are 0-based positions in the
// module's arrays; "find or add" operations answer the index of an identical entry when there is one.
#pragma once

#include "script/vm/script.h"

// Code outside the builder's own sources holds only a pointer to this incomplete type, so its
// layout can change without touching callers. ZKScriptBeginModule hands the pointer out and
// ZKScriptEndModule ends its life, whatever that call answers, so no call may use the pointer
// afterwards.
struct ZKScriptModuleBuilder;

// The fixed underlying type lets this header pass the enum by value without its enumerators; the
// full definition has to name the same type.
enum class ZKScriptHandlerScope : uint32_t;
enum class ZKScriptParameterMode : uint32_t;

// None, for the getter or setter of a property.
inline constexpr uint32_t kZKScriptNoDefinition = UINT32_MAX;

ZK_EXPORT void ZKScriptBeginModule(ZKScriptModuleKind kind, ZKNameRef name, ZKScriptModuleBuilder*& builder);
// Writes the module file when the builder is valid and every definition slot is filled. Frees the builder.
ZK_EXPORT bool ZKScriptEndModule(ZKScriptModuleBuilder* builder, ZKStreamRef stream);
// The register and label operations return without writing their output reference when the builder
// is invalid, so a caller should initialise such a variable before relying on it.
ZK_EXPORT bool ZKScriptIsBuilderValid(ZKScriptModuleBuilder* builder);

ZK_EXPORT void ZKScriptAddDependencyToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t& index);
// Reserving a slot apart from filling it lets code refer to a definition that is described later,
// as two handlers that invoke each other need.
ZK_EXPORT void ZKScriptAddDefinitionToModule(ZKScriptModuleBuilder* builder, uint32_t& index);
ZK_EXPORT void ZKScriptAddExportToModule(ZKScriptModuleBuilder* builder, uint32_t definition);
// The answer is a definition index, which the invoke, fetch and store operations take in the same
// way as the index of a reserved slot.
ZK_EXPORT void ZKScriptAddImportToModule(ZKScriptModuleBuilder* builder, uint32_t dependency, ZKNameRef name,
                                         uint32_t kind, uint32_t& definition);

// Constants.
ZK_EXPORT void ZKScriptAddValueToModule(ZKScriptModuleBuilder* builder, ZKValueRef value, uint32_t& index);
// The builder has room for one open list. For a list inside a list, finish the inner one first and
// continue the outer one with its index.
ZK_EXPORT void ZKScriptBeginListValueInModule(ZKScriptModuleBuilder* builder);
// The element is given by its constant index, so it has to be added to the module before this
// call.
ZK_EXPORT void ZKScriptContinueListValueInModule(ZKScriptModuleBuilder* builder, uint32_t value);
ZK_EXPORT void ZKScriptEndListValueInModule(ZKScriptModuleBuilder* builder, uint32_t& index);
// One array can be open at a time, held apart from the open list.
ZK_EXPORT void ZKScriptBeginArrayValueInModule(ZKScriptModuleBuilder* builder);
ZK_EXPORT void ZKScriptContinueArrayValueInModule(ZKScriptModuleBuilder* builder, uint32_t key, uint32_t value);
ZK_EXPORT void ZKScriptEndArrayValueInModule(ZKScriptModuleBuilder* builder, uint32_t& index);

// Types.
ZK_EXPORT void ZKScriptAddDefinedTypeToModule(ZKScriptModuleBuilder* builder, uint32_t definition, uint32_t& index);
ZK_EXPORT void ZKScriptAddForeignTypeToModule(ZKScriptModuleBuilder* builder, ZKStringRef binding, uint32_t& index);
// Types refer to each other by index, so the inner type is added first and its index passed here.
ZK_EXPORT void ZKScriptAddOptionalTypeToModule(ZKScriptModuleBuilder* builder, uint32_t type, uint32_t& index);
// Handler and record types under construction share one place in the builder, so one has to be
// ended before the next begins.
ZK_EXPORT void ZKScriptBeginHandlerTypeInModule(ZKScriptModuleBuilder* builder, uint32_t returnType);
ZK_EXPORT void ZKScriptBeginForeignHandlerTypeInModule(ZKScriptModuleBuilder* builder, uint32_t returnType);
// Serves both kinds of handler type; which one is being described was settled by the begin call.
ZK_EXPORT void ZKScriptContinueHandlerTypeInModule(ZKScriptModuleBuilder* builder, ZKScriptParameterMode mode,
                                                   ZKNameRef name, uint32_t type);
ZK_EXPORT void ZKScriptEndHandlerTypeInModule(ZKScriptModuleBuilder* builder, uint32_t& index);
ZK_EXPORT void ZKScriptBeginRecordTypeInModule(ZKScriptModuleBuilder* builder, uint32_t baseType);
// The field's type is an index as well and must exist before the field is added.
ZK_EXPORT void ZKScriptContinueRecordTypeInModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type);
ZK_EXPORT void ZKScriptEndRecordTypeInModule(ZKScriptModuleBuilder* builder, uint32_t& index);

// Definitions: each fills a slot reserved by ZKScriptAddDefinitionToModule and names it.
ZK_EXPORT void ZKScriptAddTypeToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type, uint32_t slot);
ZK_EXPORT void ZKScriptAddConstantToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t value,
                                           uint32_t slot);
ZK_EXPORT void ZKScriptAddVariableToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type,
                                           uint32_t slot);
ZK_EXPORT void ZKScriptAddContextVariableToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type,
                                                  uint32_t defaultValue, uint32_t slot);
ZK_EXPORT void ZKScriptAddForeignHandlerToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t signature,
                                                 ZKStringRef binding, uint32_t slot);
ZK_EXPORT void ZKScriptAddEventToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t signature,
                                        uint32_t slot);
// kZKScriptNoDefinition for a missing getter or setter.
ZK_EXPORT void ZKScriptAddPropertyToModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t getter,
                                           uint32_t setter, uint32_t slot);
ZK_EXPORT void ZKScriptBeginDefinitionGroupInModule(ZKScriptModuleBuilder* builder);
// Call once for each member of the group, between the begin and end calls.
ZK_EXPORT void ZKScriptContinueDefinitionGroupInModule(ZKScriptModuleBuilder* builder, uint32_t handler);
ZK_EXPORT void ZKScriptEndDefinitionGroupInModule(ZKScriptModuleBuilder* builder, uint32_t& index);

// Syntax, kept for a compiler and never run.
ZK_EXPORT void ZKScriptBeginSyntaxInModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t slot);
// Methods stand inside an open syntax definition: begin the syntax, begin a method, add its
// arguments, end the method, and repeat before ending the syntax.
ZK_EXPORT void ZKScriptBeginSyntaxMethodInModule(ZKScriptModuleBuilder* builder, uint32_t handler);
ZK_EXPORT void ZKScriptAddSyntaxArgumentToModule(ZKScriptModuleBuilder* builder, uint32_t argument);
ZK_EXPORT void ZKScriptAddSyntaxConstantArgumentToModule(ZKScriptModuleBuilder* builder, ZKValueRef value);
ZK_EXPORT void ZKScriptAddSyntaxInputArgumentToModule(ZKScriptModuleBuilder* builder, uint32_t argument);
ZK_EXPORT void ZKScriptAddIndexedSyntaxArgumentToModule(ZKScriptModuleBuilder* builder, uint32_t argument,
                                                        uint32_t index);
ZK_EXPORT void ZKScriptEndSyntaxMethodInModule(ZKScriptModuleBuilder* builder);
ZK_EXPORT void ZKScriptEndSyntaxInModule(ZKScriptModuleBuilder* builder);

// Handlers and their code.
ZK_EXPORT void ZKScriptBeginHandlerInModule(ZKScriptModuleBuilder* builder, ZKScriptHandlerScope scope, ZKNameRef name,
                                            uint32_t signature, uint32_t slot);
// Parameters get registers from 0 in call order. Ask for all of them before the first variable,
// because variable registers are counted from the number of parameters handed out so far.
ZK_EXPORT void ZKScriptAddParameterToHandlerInModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type,
                                                     uint32_t& reg);
// Variables follow the parameters: after two parameters in registers 0 and 1, the first variable
// gets 2 and the next 3.
ZK_EXPORT void ZKScriptAddVariableToHandlerInModule(ZKScriptModuleBuilder* builder, ZKNameRef name, uint32_t type,
                                                    uint32_t& reg);
// Answers a label that jumps may name before its place is known. Labels belong to the open handler
// and are forgotten when it ends.
ZK_EXPORT void ZKScriptDeferLabelForBytecodeInModule(ZKScriptModuleBuilder* builder, uint32_t& label);
// Places the label at the next instruction to be emitted. A label that a jump uses needs an
// instruction after it, or ending the handler makes the builder invalid.
ZK_EXPORT void ZKScriptResolveLabelForBytecodeInModule(ZKScriptModuleBuilder* builder, uint32_t label);
// Applies to the instructions emitted after it, until the next call; it emits no instruction
// itself.
ZK_EXPORT void ZKScriptEmitPositionInModule(ZKScriptModuleBuilder* builder, ZKNameRef file, uint32_t line);
// The label may be resolved before or after this call, since offsets are worked out when the
// handler ends.
ZK_EXPORT void ZKScriptEmitJumpInModule(ZKScriptModuleBuilder* builder, uint32_t label);
ZK_EXPORT void ZKScriptEmitJumpIfFalseInModule(ZKScriptModuleBuilder* builder, uint32_t reg, uint32_t label);
ZK_EXPORT void ZKScriptEmitJumpIfTrueInModule(ZKScriptModuleBuilder* builder, uint32_t reg, uint32_t label);
ZK_EXPORT void ZKScriptEmitAssignConstantInModule(ZKScriptModuleBuilder* builder, uint32_t reg, uint32_t value);
ZK_EXPORT void ZKScriptEmitAssignInModule(ZKScriptModuleBuilder* builder, uint32_t destination, uint32_t source);
ZK_EXPORT void ZKScriptEmitReturnInModule(ZKScriptModuleBuilder* builder, uint32_t reg);
ZK_EXPORT void ZKScriptEmitReturnNothingInModule(ZKScriptModuleBuilder* builder);
// The result register comes before the arguments in the instruction. The two together leave room
// for 254 arguments, as an instruction takes at most 256 operands.
ZK_EXPORT void ZKScriptBeginInvokeInModule(ZKScriptModuleBuilder* builder, uint32_t definition, uint32_t resultReg);
ZK_EXPORT void ZKScriptBeginInvokeIndirectInModule(ZKScriptModuleBuilder* builder, uint32_t handlerReg,
                                                   uint32_t resultReg);
// Adds to the instruction emitted last, so nothing else may be emitted between the begin call and
// the last argument. The same holds for the list and array forms below.
ZK_EXPORT void ZKScriptContinueInvokeInModule(ZKScriptModuleBuilder* builder, uint32_t argumentReg);
ZK_EXPORT void ZKScriptEndInvokeInModule(ZKScriptModuleBuilder* builder);
// The target register is the first operand, which leaves room for 255 elements.
ZK_EXPORT void ZKScriptBeginAssignListInModule(ZKScriptModuleBuilder* builder, uint32_t reg);
ZK_EXPORT void ZKScriptContinueAssignListInModule(ZKScriptModuleBuilder* builder, uint32_t elementReg);
ZK_EXPORT void ZKScriptEndAssignListInModule(ZKScriptModuleBuilder* builder);
ZK_EXPORT void ZKScriptBeginAssignArrayInModule(ZKScriptModuleBuilder* builder, uint32_t reg);
// Appends one register for each call, in call order.
ZK_EXPORT void ZKScriptContinueAssignArrayInModule(ZKScriptModuleBuilder* builder, uint32_t reg);
ZK_EXPORT void ZKScriptEndAssignArrayInModule(ZKScriptModuleBuilder* builder);
// A level above 0 adds a third operand, which the validator refuses.
ZK_EXPORT void ZKScriptEmitFetchInModule(ZKScriptModuleBuilder* builder, uint32_t reg, uint32_t definition,
                                         uint32_t level);
ZK_EXPORT void ZKScriptEmitStoreInModule(ZKScriptModuleBuilder* builder, uint32_t reg, uint32_t definition,
                                         uint32_t level);
// Encodes the collected instructions and closes the handler; a jump that cannot be encoded shows
// up only here, as an invalid builder.
ZK_EXPORT void ZKScriptEndHandlerInModule(ZKScriptModuleBuilder* builder);
