// Readers of database.tcl (the parts tree) and custom.tcl (read, unused).
#include "kit/kit.h"
#include "platform/platform_util.h"
#include "script/script.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

enum { NAME_BUILD_MAX = 1024 }; // a whole script line

// A part line's file name is followed by twelve numbers the reader does not
// use, then the sub-part count.
enum { DATABASE_UNUSED_NUMBERS = 12 };

// Appends text to the name being built, cut to fit the buffer.
static void kitAppendName(char *name, const char *text)
{
    size_t used = strlen(name);
    platformCopyStringN(text, name + used, NAME_BUILD_MAX - (int)used);
}

static int kitEndsWithBrace(const char *text)
{
    size_t n = strlen(text);
    return n > 0 && text[n - 1] == '}';
}

// Builds the display name from token 1 on: the first word without its
// opening brace, then the next words joined by single spaces, until a token
// ends with "}". Answers the index of the token that closed the name, or -1
// when no token on the line closes it.
static int kitReadDisplayName(char *name)
{
    name[0] = 0;
    int count = scriptTokenCount();
    const char *word = scriptTokenText(1);
    if (!word) return -1;
    kitAppendName(name, word + 1);
    int last = 1;
    // The closing test looks at the token itself, so a name cut to fit the
    // buffer still ends at the right token.
    const char *closer = word + 1;
    while (!kitEndsWithBrace(closer)) {
        last++;
        if (last >= count) return -1;
        closer = scriptTokenText(last);
        // A bare "{" leaves the name empty: no space before its first word.
        if (name[0]) kitAppendName(name, " ");
        kitAppendName(name, closer);
    }
    size_t n = strlen(name);
    if (n > 0 && name[n - 1] == '}') name[n - 1] = 0;
    return last;
}

static KitPart *kitNewPart(KitState *kit, const char *name, const char *file, int count)
{
    KitPart *part = (KitPart *)calloc(1, sizeof(KitPart));
    if (!part) return nullptr;
    platformCopyStringN(name, part->name, KIT_NAME_MAX);
    platformCopyStringN(file, part->file, KIT_FILE_MAX);
    platformCopyStringN(kit->currentParent, part->parent, KIT_FILE_MAX);
    part->count = count;
    part->made = kit->made;
    kit->made = part;
    kit->madeCount++;
    return part;
}

// Kinds of refusal, each reported once per kit with its file and line.
enum { REFUSE_RECORDS = 1, REFUSE_MEMBERS = 2, REFUSE_LEVELS = 4, REFUSE_NAME = 8, REFUSE_COUNT = 16,
       REFUSE_PATH = 32 };

// 1 when a part's file name (the base of its models and icon) would lead out
// of the kit folder: an absolute name, or a ".." part.
static int kitFileLeavesKit(const char *file)
{
    if (file[0] == '/' || file[0] == '\\') return 1;
    const char *part = file;
    for (const char *p = file;; p++) {
        if (*p && *p != '/' && *p != '\\') continue;
        if (p - part == 2 && part[0] == '.' && part[1] == '.') return 1;
        if (!*p) return 0;
        part = p + 1;
    }
}

static void kitRefuse(KitState *kit, int kind, const char *reason)
{
    kit->refused++;
    if (kit->limitsSaid & kind) return; // one message per kind: a huge kit cannot flood the console
    kit->limitsSaid |= kind;
    fprintf(stderr, "%s:%d: %s; the record is refused\n", platformPrintable(scriptFileName()).c_str(),
            scriptLineNumber(), reason);
}

// 1 when a record with this name and count may join group (null: the root,
// or a record that stays unlinked); else 0 after the refusal's message.
static int kitWithinLimits(KitState *kit, KitPart *group, int count, const char *name)
{
    char reason[160];
    if (kit->madeCount >= KIT_RECORDS_MAX) {
        snprintf(reason, sizeof reason, "more than %d records in the kit", KIT_RECORDS_MAX);
        kitRefuse(kit, REFUSE_RECORDS, reason);
        return 0;
    }
    if (strlen(name) >= KIT_NAME_MAX) {
        snprintf(reason, sizeof reason, "display name longer than %d bytes", KIT_NAME_MAX - 1);
        kitRefuse(kit, REFUSE_NAME, reason);
        return 0;
    }
    if (count > KIT_MEMBERS_MAX) {
        snprintf(reason, sizeof reason, "a group of %d members (at most %d)", count, KIT_MEMBERS_MAX);
        kitRefuse(kit, REFUSE_COUNT, reason);
        return 0;
    }
    if (group && group->members >= KIT_MEMBERS_MAX) {
        snprintf(reason, sizeof reason, "more than %d members in group \"%s\"", KIT_MEMBERS_MAX,
                 platformPrintable(group->file).c_str());
        kitRefuse(kit, REFUSE_MEMBERS, reason);
        return 0;
    }
    if (group && group->level + 1 >= KIT_LEVELS_MAX) {
        snprintf(reason, sizeof reason, "more than %d levels of groups", KIT_LEVELS_MAX);
        kitRefuse(kit, REFUSE_LEVELS, reason);
        return 0;
    }
    return 1;
}

// Links a new record into the group named by the current parent and climbs
// back up while groups are full.
static void kitLinkPart(KitState *kit, KitPart *group, KitPart *part)
{
    if (!group) return; // the record stays unlinked
    kitAddMember(group, part);
    kitIndexLinked(kit, part);
    // A new group becomes the current parent right after (kitReadDatabase),
    // which would overwrite whatever the climb chose: skip the climb.
    if (part->count > 0) return;
    // Duplicate file names could make the climb revisit records; it can never
    // need more steps than there are records.
    for (int steps = 0; groupFull(group) && steps <= kit->madeCount; steps++) {
        KitPart *up = findPart(kit, group->parent);
        if (!up) break;
        group = up;
        platformCopyStringN(group->file, kit->currentParent, KIT_FILE_MAX);
        if (!strcmp(group->parent, "root")) break;
    }
}

void kitReadDatabase(void *context)
{
    KitState *kit = (KitState *)context;
    if (!kit) return;
    if (scriptTokenIs("set", 0)) return;
    if (!scriptTokenIs("{", 0) || scriptTokenCount() < 2) return;

    char name[NAME_BUILD_MAX];
    int closed = kitReadDisplayName(name);
    if (closed < 0) return; // display name not closed on this line
    int fileToken = closed + 1;
    const char *file = scriptTokenText(fileToken);
    if (!file) return;      // no file name: nothing to load or find
    int count = scriptTokenInt(fileToken + 1 + DATABASE_UNUSED_NUMBERS);
    if (scriptTokenLength(fileToken) >= KIT_FILE_MAX) {
        char reason[96];
        snprintf(reason, sizeof reason, "file name longer than %d bytes", KIT_FILE_MAX - 1);
        kitRefuse(kit, REFUSE_NAME, reason);
        return;
    }

    if (kitFileLeavesKit(file)) {
        char reason[KIT_FILE_MAX + 64];
        snprintf(reason, sizeof reason, "file name \"%s\" leads out of the kit folder",
                 platformPrintable(file).c_str());
        kitRefuse(kit, REFUSE_PATH, reason);
        return;
    }
    KitPart *group = kit->root ? findPart(kit, kit->currentParent) : nullptr;
    if (!kitWithinLimits(kit, group, count, name)) return;
    KitPart *part = kitNewPart(kit, name, file, count);
    if (!part) return;
    if (!kit->root) {
        kit->root = part;
        kitIndexLinked(kit, part);
    }
    else kitLinkPart(kit, group, part);
    if (part->count > 0) platformCopyStringN(part->file, kit->currentParent, KIT_FILE_MAX);
}

void kitReadCustom(void *context)
{
    (void)context; // custom.tcl is read and changes nothing
}
