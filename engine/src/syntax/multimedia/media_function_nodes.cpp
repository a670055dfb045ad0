// movie, sound, qtVersion, qtEffects, recordCompressionTypes and recordLoudness.

#include "exec/multimedia/media_functions.h"
#include "lang/factories.h"
#include "syntax/function.h"

// Binds six functions without arguments to their evaluators and trace names; the shared nullary
// node serves them all, so no class is declared here, and another function of this kind needs only
// one more registration with its own function code.
void ZKRegisterMediaFunctions(ZKSyntaxRegistry& registry)
{
    using enum ZKFunctionCode;
    registry.function<ZKNullaryEvalFunction<ZKMultimediaEvalMovie, "Multimedia.Movie">>(Movie);
    registry.function<ZKNullaryEvalFunction<ZKMultimediaEvalSound, "Multimedia.Sound">>(Sound);
    registry.function<ZKNullaryEvalFunction<ZKMultimediaEvalQTVersion, "Multimedia.QTVersion">>(QtVersion);
    registry.function<ZKNullaryEvalFunction<ZKMultimediaEvalQTEffects, "Multimedia.QTEffects">>(QtEffects);
    registry
        .function<ZKNullaryEvalFunction<ZKMultimediaEvalRecordCompressionTypes, "Multimedia.RecordCompressionTypes">>(
            RecordCompressionTypes);
    registry.function<ZKNullaryEvalFunction<ZKMultimediaEvalRecordLoudness, "Multimedia.RecordLoudness">>(
        RecordLoudness);
}
