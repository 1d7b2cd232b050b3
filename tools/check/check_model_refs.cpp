// Reference scan of a model file; see check_model_refs.h.
#include "tools/check/check_model_refs.h"
#include "script/script.h"
#include <cstring>

// Collects the file names that a model file's lines mention. checkModelRefs passes its vector to
// scriptRead as the context, refsLine picks the name out of a line by first word and token count,
// and refsAdd appends it with the reader's current line number, so it has to run while that line
// is still current.
static void refsAdd(std::vector<ModelRef> *refs, ModelRefKind kind, const char *name)
{
    refs->push_back({kind, name, scriptLineNumber()});
}

static void refsLine(void *context)
{
    std::vector<ModelRef> *refs = (std::vector<ModelRef> *)context;
    int count = scriptTokenCount();
    if (scriptTokenIsInt(0) || count < 2) return;
    const char *word = scriptTokenText(1);
    if (scriptTokenIs("image", 0) && count >= 4) {
        int set = scriptTokenInt(1);
        // A number from 1 to 9 moves the file name one token on: "image 2 rock cubemap" gives a
        // cube reference to rock, but in "image 12 rock x" the 12 itself is taken as the name.
        bool setForm = scriptTokenIsInt(1) && set >= 1 && set <= 9;
        const char *file = setForm ? scriptTokenText(2) : word;
        if (!strcmp(file, "none") || (setForm && !strcmp(file, "invisible"))) return;
        bool cube = setForm && scriptTokenIs("cubemap", 3);
        refsAdd(refs, cube ? MODEL_REF_CUBE : MODEL_REF_PICTURE, file);
    } else if ((scriptTokenIs("reflect", 0) && count >= 3) || scriptTokenIs("mirrorimage", 0)) {
        refsAdd(refs, MODEL_REF_PICTURE, word);
    } else if (scriptTokenIs("shader", 0) && count == 3) {
        refsAdd(refs, MODEL_REF_SHADER, scriptTokenText(2));
    } else if (scriptTokenIs("child", 0) && count >= 11) {
        refsAdd(refs, MODEL_REF_CHILD, word);
    }
}

std::vector<ModelRef> checkModelRefs(const char *path)
{
    std::vector<ModelRef> refs;
    if (path) scriptRead(path, "#", 1, refsLine, &refs);
    return refs;
}
