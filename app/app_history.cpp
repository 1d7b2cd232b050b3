// Taking placements back and placing them again: this session's placements
// in order, each undone into its group (pushed off as it was when picked)
// and done again into its place, with the progress saved each time.
#include "app/app_local.h"

void historyRecord(KitPart *part)
{
    if (!part || gApp.guide.redoing) return;
    KitPlacement placement = {part, findPart(&gApp.kit, part->parent),
                              {part->scatter[0], part->scatter[1], part->scatter[2]}};
    kitHistoryPush(&gApp.guide.history, &placement);
}

void historyClear() { kitHistoryClear(&gApp.guide.history); }

// Shows the group with its part list once its members have loaded; the
// part becomes the one under placement when given.
static void reopenGroup(KitPart *group, KitPart *part, const float scatter[3])
{
    gApp.selected = nullptr;
    gApp.currentGroup = group;
    buildReloadGroup(group, BAR_PART_LIST);
    if (!part) return;
    // As a click on its icon would, with the displacement it had.
    gApp.pendingGroup = part;
    placeSelectPartAt(part, scatter);
    gApp.currentGroup = part;
}

int historyUndo()
{
    if (gApp.mode != MODE_BUILD || gApp.splashPanel) return 0;
    const KitPlacement *p = kitHistoryUndo(&gApp.guide.history);
    if (!p) return 0;
    p->part->inPlace = 0;
    appSaveProgress();
    // Pushed off as it was; a placement that was never pushed off (at
    // difficulty 0) would snap home at once, so that part waits loose.
    const float *s = p->scatter;
    int displaced = s[0] != 0.0f || s[1] != 0.0f || s[2] != 0.0f;
    reopenGroup(p->group, displaced ? p->part : nullptr, s);
    gApp.guide.bannerUntil = 0.0f;
    return 1;
}

int historyRedo()
{
    if (gApp.mode != MODE_BUILD || gApp.splashPanel) return 0;
    const KitPlacement *p = kitHistoryRedo(&gApp.guide.history);
    if (!p) return 0;
    soundPlayCue(CUE_DONE);
    p->part->inPlace = 1;
    appSaveProgress();
    // The group it completes hands over to its parent, as after a drag.
    reopenGroup(kitGroupAfterPlacement(&gApp.kit, p->group), nullptr, nullptr);
    if (guideKitComplete()) guideShowBanner();
    return 1;
}
