// The symbols of the buttons, each drawn centred at (cx, cy) in a box of
// about s pixels.
#include "tools/assetgen/asset_button.h"
#include <cmath>

// Draws button symbols by layering filled shapes from the asset canvas. Positions and most sizes
// are fractions of s measured from the centre, with y growing downwards, while some corner radii
// and insets are fixed pixel counts that do not scale. Each call paints straight onto the image,
// so the order of calls decides what covers what. Angles are in degrees, counter-clockwise from
// the right, the same convention as drawArc, which lets polar place points on an arc.
static const float DEG = 0.01745329f;

// The sine is subtracted because y grows downwards: 90 degrees lands straight above the centre.
static Pt polar(float cx, float cy, float r, float degrees)
{
    return {cx + r * std::cos(degrees * DEG), cy - r * std::sin(degrees * DEG)};
}

// An arc with an arrowhead at its end angle a1 (counter-clockwise travel).
static void curvedArrow(Image &image, float cx, float cy, float r, float w, float a0, float a1,
                        Rgb c)
{
    // The stroke stops at a1 - 8, inside the head, whose base is at a1 - 10 and whose tip is at a1
    // + 12. With a1 = 400 the stroke ends at 392 and the head spans 390 to 412, so the visible
    // arrow ends 12 degrees past a1.
    drawArc(image, cx, cy, r, w, a0, a1 - 8, c);
    Pt tip = polar(cx, cy, r, a1 + 12);
    Pt outer = polar(cx, cy, r + w * 1.3f, a1 - 10), inner = polar(cx, cy, r - w * 1.3f, a1 - 10);
    drawPolygon(image, {tip, outer, inner}, c);
}

void symbolMenu(Image &image, float cx, float cy, float s, Rgb c)
{
    // Three bars sit 0.26 s apart. Each is 0.14 s high with a radius of half that, so the ends are
    // half circles, and 0.12 s stays free between bars.
    for (int i = -1; i <= 1; i++)
        drawRoundRect(image, cx - s * 0.4f, cy + i * s * 0.26f - s * 0.07f, cx + s * 0.4f,
                      cy + i * s * 0.26f + s * 0.07f, s * 0.07f, c);
}

static void cornerArrows(Image &image, float cx, float cy, float s, Rgb c, bool outward)
{
    for (int i = 0; i < 4; i++) {
        // Bit 0 of i picks left or right and bit 1 top or bottom, so 0 to 3 visit top left, top
        // right, bottom left and bottom right.
        float dx = (i & 1) ? 1 : -1, dy = (i & 2) ? 1 : -1;
        Pt in = {cx + dx * s * 0.1f, cy + dy * s * 0.1f}, out = {cx + dx * s * 0.45f, cy + dy * s * 0.45f};
        if (outward) drawArrow(image, in, out, s * 0.08f, s * 0.2f, s * 0.24f, c);
        else drawArrow(image, out, in, s * 0.08f, s * 0.2f, s * 0.24f, c);
    }
}

void symbolFullOn(Image &image, float cx, float cy, float s, Rgb c)
{
    // The faint panel goes first, because it reaches past the inner ends of the arrows and would
    // otherwise tint them.
    drawRoundRect(image, cx - s * 0.22f, cy - s * 0.16f, cx + s * 0.22f, cy + s * 0.16f, 3, c, 0.35f);
    cornerArrows(image, cx, cy, s, c, true);
}

void symbolFullOff(Image &image, float cx, float cy, float s, Rgb c)
{
    // The inward tips end 0.1 s from the centre on both axes, about at the corners of this 0.12 s
    // by 0.09 s half-size panel.
    drawRoundRect(image, cx - s * 0.12f, cy - s * 0.09f, cx + s * 0.12f, cy + s * 0.09f, 2, c);
    cornerArrows(image, cx, cy, s, c, false);
}

void symbolGlobe(Image &image, float cx, float cy, float s, Rgb c)
{
    float r = s * 0.42f, w = s * 0.055f;
    drawRing(image, cx, cy, r - w, r, c);
    // Meridians as ellipses of shrinking width, and parallels as chords.
    for (float k : {0.45f, 0.0f}) {
        // The small addition keeps a above zero for k = 0, so the division by a below stays
        // finite.
        float a = r * k + 0.01f;
        shapeFill(image, cx - r, cy - r, cx + r, cy + r,
                  [=](float x, float y) {
                      float ex = (x - cx) / a, ey = (y - cy) / r;
                      float d = std::sqrt(ex * ex + ey * ey);
                      // For the ellipse, d is 1 on the outline, and scaling by a turns the
                      // deviation into pixels along x. The stroke is therefore w wide at the left
                      // and right and grows thicker towards the poles. k = 0 takes the other
                      // branch, a straight vertical line.
                      return k > 0 ? std::fabs(d - 1) * a < w * 0.5f : std::fabs(x - cx) < w * 0.5f &&
                                                                                std::fabs(y - cy) < r;
                  },
                  c);
    }
    for (float k : {-0.5f, 0.0f, 0.5f}) {
        // Half the chord of a circle at height k * r: for k = 0.5 it is about 0.87 r, so the
        // parallels end at the ring.
        float y = cy + k * r, half = r * std::sqrt(1 - k * k);
        drawLine(image, {cx - half, y}, {cx + half, y}, w, c);
    }
}

void symbolRestart(Image &image, float cx, float cy, float s, Rgb c)
{
    // Runs from 110 degrees over the left and bottom to a tip at 412, which is 52, leaving the gap
    // at the top right.
    curvedArrow(image, cx, cy, s * 0.4f, s * 0.09f, 110, 400, c);
}

void symbolPower(Image &image, float cx, float cy, float s, Rgb c)
{
    // 415 is 55 degrees after a full turn, so the opening from 55 to 125 is centred on straight
    // up, where the bar stands.
    drawArc(image, cx, cy + s * 0.04f, s * 0.36f, s * 0.1f, 125, 415, c);
    drawLine(image, {cx, cy - s * 0.42f}, {cx, cy - s * 0.02f}, s * 0.11f, c);
}

void symbolZoom(Image &image, float cx, float cy, float s, Rgb c)
{
    // The lens sits up and left of the centre to leave room for the handle at the lower right.
    float r = s * 0.3f, ox = cx - s * 0.08f, oy = cy - s * 0.08f;
    drawRing(image, ox, oy, r - s * 0.08f, r, c);
    // 0.75 r on both axes is about 1.06 r from the lens centre, just outside the ring; the round
    // cap of the handle closes the small gap.
    drawLine(image, {ox + r * 0.75f, oy + r * 0.75f}, {cx + s * 0.42f, cy + s * 0.42f}, s * 0.13f, c);
    drawLine(image, {ox - r * 0.45f, oy}, {ox + r * 0.45f, oy}, s * 0.07f, c);
    drawLine(image, {ox, oy - r * 0.45f}, {ox, oy + r * 0.45f}, s * 0.07f, c);
}

void symbolPan(Image &image, float cx, float cy, float s, Rgb c)
{
    for (int i = 0; i < 4; i++) {
        // Steps of 90 degrees give right, up, left and down.
        Pt end = polar(cx, cy, s * 0.46f, i * 90);
        drawArrow(image, {cx, cy}, end, s * 0.08f, s * 0.18f, s * 0.24f, c);
    }
    // Wider than the shafts, so it covers the place where the four meet.
    drawCircle(image, cx, cy, s * 0.09f, c);
}

void symbolRotate(Image &image, float cx, float cy, float s, Rgb c)
{
    // The tip lands at 492 degrees, which is 132, so the opening from 132 to 200 lies at the left.
    curvedArrow(image, cx, cy, s * 0.36f, s * 0.09f, 200, 480, c);
    drawCircle(image, cx, cy, s * 0.08f, c);
}

void symbolDoubleArrow(Image &image, float cx, float cy, float s, Rgb c)
{
    // Both arrows start at the centre, where their shafts overlap and read as one bar.
    drawArrow(image, {cx, cy}, {cx + s * 0.48f, cy}, s * 0.14f, s * 0.26f, s * 0.36f, c);
    drawArrow(image, {cx, cy}, {cx - s * 0.48f, cy}, s * 0.14f, s * 0.26f, s * 0.36f, c);
}

void symbolWrench(Image &image, float cx, float cy, float s, Rgb c)
{
    Pt a = {cx - s * 0.28f, cy + s * 0.28f}, b = {cx + s * 0.16f, cy - s * 0.16f};
    drawLine(image, a, b, s * 0.16f, c);
    drawCircle(image, cx + s * 0.22f, cy - s * 0.22f, s * 0.2f, c);
    // The jaw's notch is cut in the background colour under the head.
    Rgb under = imageGet(image, (int)(cx + s * 0.46f), (int)(cy - s * 0.46f));
    // The notch starts at the head's centre and widens past its rim to the upper right. The colour
    // was read about 0.34 s from that centre, outside the 0.2 s head, so it is still the
    // background there. One pixel supplies the whole patch, so a strongly varying background would
    // show it as flat.
    std::vector<Pt> notch = {{cx + s * 0.22f, cy - s * 0.22f}, {cx + s * 0.34f, cy - s * 0.52f},
                             {cx + s * 0.52f, cy - s * 0.34f}};
    // Must follow the head's disc, since it paints over part of it.
    drawPolygon(image, notch, under);
    drawCircle(image, a.x, a.y, s * 0.1f, c);
    // The hole reuses the colour read near the upper right corner and has to come after the disc
    // it pierces.
    drawCircle(image, a.x, a.y, s * 0.035f, under);
}

void symbolBrush(Image &image, float cx, float cy, float s, Rgb c)
{
    drawLine(image, {cx + s * 0.38f, cy - s * 0.38f}, {cx + s * 0.02f, cy - s * 0.02f}, s * 0.12f, c);
    // Corners go round the outline in order; swapping two would cross the edges and leave parts
    // unfilled under the even-odd rule.
    std::vector<Pt> ferrule = {{cx + s * 0.04f, cy - s * 0.14f}, {cx + s * 0.14f, cy - s * 0.04f},
                               {cx - s * 0.02f, cy + s * 0.12f}, {cx - s * 0.12f, cy + s * 0.02f}};
    drawPolygon(image, ferrule, rgbScale(c, 0.75f));
    // The first two points repeat the last two of the ferrule, so both shapes share that edge.
    // Move them together.
    std::vector<Pt> tip = {{cx - s * 0.12f, cy + s * 0.02f}, {cx - s * 0.02f, cy + s * 0.12f},
                           {cx - s * 0.2f, cy + s * 0.36f}, {cx - s * 0.42f, cy + s * 0.42f},
                           {cx - s * 0.36f, cy + s * 0.2f}};
    drawPolygon(image, tip, rgb255(255, 140, 40));
    drawCircle(image, cx + s * 0.26f, cy + s * 0.3f, s * 0.08f, rgb255(80, 190, 255));
    // The triangle's base corners lie about 0.063 s from the disc's centre, inside its 0.08 s
    // radius, so disc and point merge into one drop.
    drawPolygon(image, {{cx + s * 0.26f, cy + s * 0.12f}, {cx + s * 0.2f, cy + s * 0.28f},
                        {cx + s * 0.32f, cy + s * 0.28f}},
                rgb255(80, 190, 255));
}

void symbolPlay(Image &image, float cx, float cy, float s, Rgb c)
{
    // Reaches further right than left because a triangle's mass lies near its flat side; the
    // centroid ends up only 0.04 s left of cx.
    drawPolygon(image, {{cx - s * 0.26f, cy - s * 0.38f}, {cx + s * 0.4f, cy}, {cx - s * 0.26f, cy + s * 0.38f}},
                c);
}

void symbolTick(Image &image, float cx, float cy, float s, Rgb c)
{
    // One polyline rather than two lines gives the bend a round joint.
    drawPolyline(image, {{cx - s * 0.36f, cy}, {cx - s * 0.1f, cy + s * 0.26f}, {cx + s * 0.38f, cy - s * 0.3f}},
                 s * 0.16f, c);
}

void symbolWireframe(Image &image, float cx, float cy, float s, Rgb c)
{
    float h = s * 0.26f, o = s * 0.16f, w = s * 0.05f;
    // The front face is moved half the offset left and down, and the back face ends up half of it
    // right and up, so the pair stays centred. With s = 100 the front spans -34 to 18 in x and the
    // back -18 to 34.
    Pt f[4] = {{cx - h - o / 2, cy - h + o / 2}, {cx + h - o / 2, cy - h + o / 2},
               {cx + h - o / 2, cy + h + o / 2}, {cx - h - o / 2, cy + h + o / 2}};
    Pt b[4];
    for (int i = 0; i < 4; i++) b[i] = {f[i].x + o, f[i].y - o};
    // The modulo joins the last corner to the first. Back edges and connecting edges are fainter
    // than the front, which sets the depth.
    for (int i = 0; i < 4; i++) {
        drawLine(image, f[i], f[(i + 1) % 4], w, c);
        drawLine(image, b[i], b[(i + 1) % 4], w, c, 0.7f);
        drawLine(image, f[i], b[i], w, c, 0.85f);
    }
}

void symbolTextures(Image &image, float cx, float cy, float s, Rgb c)
{
    // The board is 0.72 s wide, so a cell is 0.18 s.
    float h = s * 0.36f, cell = 2 * h / 4;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            float x0 = cx - h + i * cell, y0 = cy - h + j * cell;
            // The parity of row plus column alternates the colours; the top left cell takes the
            // accent.
            Rgb col = ((i + j) & 1) ? c : symbolAccent();
            // One pixel off each side leaves two-pixel gaps. The inset and the radius of 2 are
            // fixed, so a cell needs at least 6 pixels, which means s of about 34 or more.
            drawRoundRect(image, x0 + 1, y0 + 1, x0 + cell - 1, y0 + cell - 1, 2, col);
        }
}

void symbolTransparency(Image &image, float cx, float cy, float s, Rgb c)
{
    // Both squares are 0.48 s wide and overlap in a 0.2 s square around the centre.
    float h = s * 0.24f;
    drawRoundRect(image, cx - s * 0.38f, cy - s * 0.38f, cx - s * 0.38f + 2 * h, cy - s * 0.38f + 2 * h, 4,
                  symbolAccent());
    // Has to come second: at 0.55 opacity the accent square shows through where they overlap.
    drawRoundRect(image, cx - s * 0.1f, cy - s * 0.1f, cx - s * 0.1f + 2 * h, cy - s * 0.1f + 2 * h, 4, c, 0.55f);
}

void symbolLighting(Image &image, float cx, float cy, float s, Rgb c)
{
    float r = s * 0.2f;
    drawCircle(image, cx, cy - s * 0.06f, r, c);
    // Begins at 0.16 s below the centre, while the bulb ends at 0.14 s, so a narrow gap separates
    // the two.
    drawRoundRect(image, cx - r * 0.55f, cy + r * 0.8f, cx + r * 0.55f, cy + r * 1.5f, 2, c);
    for (int i = 0; i < 8; i++) {
        // Rays are 34 degrees apart and symmetric about straight up. The skipped ends would be at
        // -29 and 209 degrees, pointing down beside the base; the six kept run from 5 to 175.
        float a = 90 + (i - 3.5f) * 34;
        if (i == 0 || i == 7) continue;
        Pt p0 = polar(cx, cy - s * 0.06f, r * 1.45f, a), p1 = polar(cx, cy - s * 0.06f, r * 2.1f, a);
        drawLine(image, p0, p1, s * 0.06f, c);
    }
}

void symbolReflect(Image &image, float cx, float cy, float s, Rgb c)
{
    float r = s * 0.38f;
    shapeFill(image, cx - r, cy - r, cx + r, cy + r,
              [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
              [=](float x, float y) {
                  // The brightest point is moved up and left of the centre by 0.35 r on each axis.
                  float hx = x - (cx - r * 0.35f), hy = y - (cy - r * 0.35f);
                  float d = std::sqrt(hx * hx + hy * hy) / (r * 1.4f);
                  // The far rim is about 1.49 r from the bright point, beyond the 1.4 r scale, so
                  // without the limit the mix would run past the dark colour.
                  d = d > 1 ? 1 : d;
                  // The root makes the white fall off quickly near the highlight: at d = 0.25 the
                  // colour is already half way to dark.
                  return rgbMix({1, 1, 1}, rgbScale(c, 0.35f), std::sqrt(d));
              });
    drawCircle(image, cx - r * 0.38f, cy - r * 0.38f, r * 0.16f, {1, 1, 1});
}

void symbolMirror(Image &image, float cx, float cy, float s, Rgb c)
{
    // Five dashes of 0.1 s at a pitch of 0.19 s form the broken axis, from 0.44 s above the centre
    // to 0.42 s below.
    for (int i = 0; i < 5; i++) {
        float y0 = cy - s * 0.44f + i * s * 0.19f;
        drawLine(image, {cx, y0}, {cx, y0 + s * 0.1f}, s * 0.05f, c);
    }
    drawPolygon(image, {{cx - s * 0.08f, cy - s * 0.3f}, {cx - s * 0.08f, cy + s * 0.3f}, {cx - s * 0.44f, cy + s * 0.3f}},
                symbolAccent());
    // Has the same corners as the left triangle with the x offsets negated; change both together
    // to keep the halves symmetric.
    drawPolygon(image, {{cx + s * 0.08f, cy - s * 0.3f}, {cx + s * 0.08f, cy + s * 0.3f}, {cx + s * 0.44f, cy + s * 0.3f}},
                c, 0.6f);
}

void symbolNormals(Image &image, float cx, float cy, float s, Rgb c)
{
    drawLine(image, {cx - s * 0.44f, cy + s * 0.32f}, {cx + s * 0.44f, cy + s * 0.32f}, s * 0.08f,
             symbolAccent());
    // The arrows start at 0.3 s, within the thickness of the surface line centred on 0.32 s, so no
    // gap shows at their feet.
    for (int i = -1; i <= 1; i++)
        drawArrow(image, {cx + i * s * 0.3f, cy + s * 0.3f}, {cx + i * s * 0.3f, cy - s * 0.42f}, s * 0.06f,
                  s * 0.16f, s * 0.2f, c);
}

void symbolPoints(Image &image, float cx, float cy, float s, Rgb c)
{
    // A 3 x 3 grid; the middle point gets its own fixed colour to stand out.
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
            drawCircle(image, cx + i * s * 0.3f, cy + j * s * 0.3f, s * 0.08f,
                       (i == 0 && j == 0) ? rgb255(255, 230, 60) : c);
}

void symbolTriangles(Image &image, float cx, float cy, float s, Rgb c)
{
    Pt a = {cx - s * 0.42f, cy + s * 0.34f}, b = {cx, cy + s * 0.34f}, d = {cx + s * 0.42f, cy + s * 0.34f};
    // e and f are the midpoints of the outer sides and b that of the base, so the four small
    // triangles tile the large one.
    Pt e = {cx - s * 0.21f, cy - s * 0.04f}, f = {cx + s * 0.21f, cy - s * 0.04f}, g = {cx, cy - s * 0.42f};
    drawPolygon(image, {a, b, e}, c);
    drawPolygon(image, {b, d, f}, c);
    drawPolygon(image, {e, f, g}, c);
    // The inner triangle points down and shares all three corners with its neighbours.
    drawPolygon(image, {e, b, f}, symbolAccent());
}

void symbolLines(Image &image, float cx, float cy, float s, Rgb c)
{
    std::vector<Pt> pts = {{cx - s * 0.44f, cy + s * 0.3f}, {cx - s * 0.16f, cy - s * 0.3f},
                           {cx + s * 0.12f, cy + s * 0.22f}, {cx + s * 0.44f, cy - s * 0.34f}};
    drawPolyline(image, pts, s * 0.07f, c);
    // The dots are twice as wide as the line and come after it, so they cover its bends and ends.
    for (const Pt &p : pts) drawCircle(image, p.x, p.y, s * 0.07f, symbolAccent());
}

void symbolPadlock(Image &image, float cx, float cy, float s, Rgb c)
{
    // The upper half ring ends level with the two legs, which share its radius and stroke width
    // and so continue it without a step.
    drawArc(image, cx, cy - s * 0.1f, s * 0.26f, s * 0.1f, 0, 180, c);
    drawLine(image, {cx - s * 0.26f, cy - s * 0.1f}, {cx - s * 0.26f, cy + s * 0.05f}, s * 0.1f, c);
    drawLine(image, {cx + s * 0.26f, cy - s * 0.1f}, {cx + s * 0.26f, cy + s * 0.05f}, s * 0.1f, c);
    // The body starts at 0.02 s, above the ends of the legs at 0.05 s, so the shackle runs into
    // it.
    drawRoundRect(image, cx - s * 0.42f, cy + s * 0.02f, cx + s * 0.42f, cy + s * 0.5f, s * 0.08f, c);
    drawCircle(image, cx, cy + s * 0.22f, s * 0.07f, rgb255(60, 50, 30));
}

// ---- [SECTION] kit actions -------------------------------------------------

static void wheel(Image &image, float cx, float cy, float r, Rgb c)
{
    drawRing(image, cx, cy, r * 0.72f, r, c);
    drawCircle(image, cx, cy, r * 0.22f, c);
    // Five spokes 72 degrees apart, the first straight up. They end at 0.8 r, within the rim's
    // band from 0.72 r to r, so they join it without sticking out.
    for (int i = 0; i < 5; i++) drawLine(image, {cx, cy}, polar(cx, cy, r * 0.8f, 90 + i * 72), r * 0.12f, c);
}

void symbolDrive(Image &image, float cx, float cy, float s, Rgb c)
{
    // The rover from the side on its wheels, an arrow ahead of it.
    drawRoundRect(image, cx - s * 0.38f, cy - s * 0.16f, cx + s * 0.22f, cy + s * 0.08f, 4, c);
    // The cabin's lower edge dips 0.02 s into the body, which joins the two.
    drawRoundRect(image, cx - s * 0.24f, cy - s * 0.3f, cx + s * 0.0f, cy - s * 0.14f, 3, c);
    // The wheels are 0.18 s to each side of the body's middle at -0.08 s and overlap its lower
    // edge.
    wheel(image, cx - s * 0.26f, cy + s * 0.16f, s * 0.13f, c);
    wheel(image, cx + s * 0.1f, cy + s * 0.16f, s * 0.13f, c);
    drawArrow(image, {cx + s * 0.14f, cy - s * 0.38f}, {cx + s * 0.48f, cy - s * 0.38f}, s * 0.07f, s * 0.14f,
              s * 0.18f, rgb255(255, 255, 255));
}

void symbolOpen(Image &image, float cx, float cy, float s, Rgb c)
{
    drawRoundRect(image, cx - s * 0.4f, cy + s * 0.02f, cx + s * 0.4f, cy + s * 0.4f, 3, c);
    // The lid, swung up about its left hinge.
    Pt hinge = {cx - s * 0.4f, cy - s * 0.02f};
    // The lid is as long as the box is wide, 0.8 s, and is raised by 60 degrees, so its end is 0.4
    // s right of the hinge and about 0.69 s above it.
    Pt end = {hinge.x + s * 0.8f * std::cos(60 * DEG), hinge.y - s * 0.8f * std::sin(60 * DEG)};
    drawLine(image, hinge, end, s * 0.1f, c);
    // Centred on the hinge to follow the lid's swing; the tip reaches 52 degrees, short of the lid
    // at 60.
    curvedArrow(image, hinge.x, hinge.y, s * 0.62f, s * 0.06f, 8, 40, rgb255(255, 255, 255));
}

void symbolLift(Image &image, float cx, float cy, float s, Rgb c)
{
    Pt base = {cx - s * 0.3f, cy + s * 0.36f}, shoulder = {cx - s * 0.3f, cy + s * 0.14f};
    Pt elbow = {cx + s * 0.14f, cy - s * 0.28f}, hand = {cx + s * 0.38f, cy - s * 0.12f};
    drawRoundRect(image, base.x - s * 0.16f, base.y - s * 0.04f, base.x + s * 0.16f, base.y + s * 0.08f, 2, c);
    drawLine(image, base, shoulder, s * 0.1f, c);
    drawLine(image, shoulder, elbow, s * 0.1f, c);
    drawLine(image, elbow, hand, s * 0.08f, c);
    // Joint discs follow the arm lines so that they lie on top of the line ends.
    drawCircle(image, shoulder.x, shoulder.y, s * 0.08f, symbolAccent());
    drawCircle(image, elbow.x, elbow.y, s * 0.07f, symbolAccent());
    // The range may start below zero because drawArc wraps angles. The tip at 42 degrees points at
    // the upper arm, which rises at about 44.
    curvedArrow(image, shoulder.x, shoulder.y, s * 0.5f, s * 0.06f, -10, 30, rgb255(255, 255, 255));
}

void symbolSurvey(Image &image, float cx, float cy, float s, Rgb c)
{
    drawRoundRect(image, cx - s * 0.2f, cy - s * 0.16f, cx + s * 0.2f, cy + s * 0.1f, 4, c);
    drawCircle(image, cx, cy - s * 0.03f, s * 0.09f, rgbScale(c, 0.35f));
    drawLine(image, {cx, cy + s * 0.1f}, {cx, cy + s * 0.42f}, s * 0.07f, c);
    // A flat ellipse arrow around the head: the turn about the mast.
    float a = s * 0.46f, b = s * 0.16f;
    shapeFill(image, cx - a - 4, cy - b - 4, cx + a + 4, cy + b + 4,
              [=](float x, float y) {
                  float ex = (x - cx) / a, ey = (y - cy - s * 0.02f) / b;
                  float d = std::sqrt(ex * ex + ey * ey);
                  // Keeps the band around d = 1 but drops its far side within 0.2 s of the middle,
                  // the half width of the head, so the ring seems to pass behind it. The band is
                  // relative to both radii, so it is thicker at the sides than in front.
                  return std::fabs(d - 1) < 0.12f && (y > cy - s * 0.02f || x < cx - s * 0.2f || x > cx + s * 0.2f);
              },
              rgb255(255, 255, 255));
    // The arrowhead sits on the right end of the ellipse and points upwards.
    drawPolygon(image, {{cx + a + s * 0.02f, cy - s * 0.12f}, {cx + a - s * 0.12f, cy + s * 0.04f},
                        {cx + a + s * 0.14f, cy + s * 0.06f}},
                rgb255(255, 255, 255));
}

void symbolRoll(Image &image, float cx, float cy, float s, Rgb c)
{
    // The rover from above, four wheels at its corners, turning on the spot.
    drawRoundRect(image, cx - s * 0.14f, cy - s * 0.24f, cx + s * 0.14f, cy + s * 0.24f, 3, c);
    // The sign pairs place a wheel at each corner, overlapping the body's side by 0.02 s.
    for (float dx : {-1.0f, 1.0f})
        for (float dy : {-1.0f, 1.0f})
            drawRoundRect(image, cx + dx * s * 0.17f - s * 0.05f, cy + dy * s * 0.15f - s * 0.08f,
                          cx + dx * s * 0.17f + s * 0.05f, cy + dy * s * 0.15f + s * 0.08f, 2, c);
    // The two arrows are half a turn apart and run the same way round. Their tips at 162 and 342
    // degrees leave a gap of 48 degrees before the next tail.
    curvedArrow(image, cx, cy, s * 0.42f, s * 0.07f, 30, 150, rgb255(255, 255, 255));
    curvedArrow(image, cx, cy, s * 0.42f, s * 0.07f, 210, 330, rgb255(255, 255, 255));
}

void symbolWave(Image &image, float cx, float cy, float s, Rgb c)
{
    // A claw: a wrist block and two fingers, with motion arcs beside it.
    drawRoundRect(image, cx - s * 0.1f, cy + s * 0.04f, cx + s * 0.1f, cy + s * 0.42f, 3, c);
    drawPolyline(image, {{cx - s * 0.06f, cy + s * 0.06f}, {cx - s * 0.2f, cy - s * 0.18f}, {cx - s * 0.1f, cy - s * 0.36f}},
                 s * 0.08f, c);
    // Mirrors the first finger about cx; keep the offsets of both in step.
    drawPolyline(image, {{cx + s * 0.06f, cy + s * 0.06f}, {cx + s * 0.2f, cy - s * 0.18f}, {cx + s * 0.1f, cy - s * 0.36f}},
                 s * 0.08f, c);
    // All four arcs share a centre 0.2 s below cy. Left and right pairs mirror each other as 180
    // minus the angle: 110 to 150 against 30 to 70, and 118 to 145 against 35 to 62.
    drawArc(image, cx, cy + s * 0.2f, s * 0.44f, s * 0.05f, 110, 150, rgb255(255, 255, 255));
    drawArc(image, cx, cy + s * 0.2f, s * 0.44f, s * 0.05f, 30, 70, rgb255(255, 255, 255));
    drawArc(image, cx, cy + s * 0.2f, s * 0.32f, s * 0.05f, 118, 145, rgb255(255, 255, 255));
    drawArc(image, cx, cy + s * 0.2f, s * 0.32f, s * 0.05f, 35, 62, rgb255(255, 255, 255));
}

void symbolFocus(Image &image, float cx, float cy, float s, Rgb c)
{
    // A sight: a ring with four ticks and a dot, the mark of what stays in view.
    float r = s * 0.32f, w = s * 0.06f;
    drawRing(image, cx, cy, r - w, r, c);
    for (int i = 0; i < 4; i++) {
        // i from 0 to 3 gives right, left, down and up.
        float dx = i == 0 ? 1.0f : i == 1 ? -1.0f : 0.0f, dy = i == 2 ? 1.0f : i == 3 ? -1.0f : 0.0f;
        // Each tick crosses the ring from 2.5 w inside r to 2.5 w outside. With s = 100 that is 17
        // to 47, and the round cap adds 3, which just reaches the edge of the box at 50.
        drawLine(image, {cx + dx * (r - w * 2.5f), cy + dy * (r - w * 2.5f)},
                 {cx + dx * (r + w * 2.5f), cy + dy * (r + w * 2.5f)}, w, c);
    }
    drawCircle(image, cx, cy, w * 1.2f, symbolAccent());
}
