// Parallel parse of large points and triangles sections. What the buffer
// holds is split at line ends into one chunk per thread; each thread reads
// its chunk's lines exactly as the one-thread fast path reads them, into
// arrays of its own (point records; polygon vertex counts and groups, with
// the vertices already in a block of vertex storage), and stops at the first
// line that path would hand to the general path. The chunks are then merged
// in file order on the calling thread, through the same adders and the same
// serial counter, up to the first stop; the line there goes on to the
// one-thread path. So every record, slot, serial, message and line number is
// the one-thread path's.
#include "model/model_fast_local.h"
#include <atomic>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct PointRecord {
    int32_t index;
    float x, y, z;
};

struct ShapeRecord {
    int16_t count;
    int16_t group;
};

struct Chunk {
    const char *begin, *end; // whole lines of the buffer
    const char *stop;        // the first line left to the one-thread path, or end
    long lines;              // lines taken before stop
    std::vector<PointRecord> points;
    std::vector<ShapeRecord> shapes;
    ModelArenaBlock *block;  // the vertices of shapes, in order
    int32_t used;            // vertex indices in block
    BoxGrowth box;           // vertices of the shapes, or the points
    BoxGrowth mirror;        // mirror copies of the vertices, for a mirrored layer
    int32_t consecutive;     // the point indices follow each other by one
    // Where the shapes go when the batch stores them at once.
    Polygon *slots;
    int32_t firstSerial;
    int32_t *vertices;
};

} // namespace

struct FastBatch;
typedef void (*BatchTask)(FastBatch *b, int chunk);

struct FastBatch {
    int threads;
    BatchTask task = nullptr; // what each thread does with its chunk this round
    std::vector<std::thread> workers; // threads - 1, started at the first batch
    std::mutex mutex;
    std::condition_variable wake, done;
    long round = 0;    // bumped for each batch the workers take part in
    int running = 0;   // workers still parsing this round
    bool quit = false;
    Chunk chunks[4];
    int chunkCount = 0;
    std::atomic<int> firstStop{0}; // lowest chunk that stopped before its end
    // What this round reads.
    Model *model = nullptr;
    Layer *layer = nullptr;
    int section = 0;
    char comment = '#';
    size_t most = 0;
    // The Model's points when their numbers run on by one (else null).
    const ModelPoint *densePoints = nullptr;
    intptr_t denseFirst = 0;
    uintptr_t denseCount = 0;
};

// ---- [SECTION] reading one chunk ----------------------------------------------------

// Reads one line of a points section into the chunk; 0 when the one-thread
// path would not take it. limit bounds the records (a rescan stops there).
static int chunkPoint(Chunk *c, const FastToken *t, int count, size_t limit)
{
    if (count != 4 || t[0].intValue <= 0 || c->points.size() >= limit) return 0;
    // A coordinate past the float range is the adder's refusal: that line
    // goes to the one-thread path, which reports it.
    for (int i = 1; i <= 3; i++)
        if (!std::isfinite(t[i].value)) return 0;
    if (!c->points.empty() && t[0].intValue != c->points.back().index + 1) c->consecutive = 0;
    c->points.push_back(PointRecord{t[0].intValue, t[1].value, t[2].value, t[3].value});
    float p[3] = {t[1].value, t[2].value, t[3].value};
    boxGrowthAdd(&c->box, p);
    return 1;
}

// boxGrowthAdd for each of the points in turn, with its comparisons made
// on the three axes at once: a bound takes the point's coordinate when the
// coordinate is beyond it or the bound is still unset (NaN), bit for bit.
static void chunkBoxAdd(BoxGrowth *g, const ModelPoint *const *points, int n)
{
    if (n <= 0) return;
#if defined(__SSE2__)
    if (!g->hasFirst) {
        g->first[0] = points[0]->x;
        g->first[1] = points[0]->y;
        g->first[2] = points[0]->z;
        g->hasFirst = 1;
    }
    __m128 lo = _mm_setr_ps(g->box[0][0], g->box[0][1], g->box[0][2], 0.0f);
    __m128 hi = _mm_setr_ps(g->box[1][0], g->box[1][1], g->box[1][2], 0.0f);
    for (int i = 0; i < n; i++) {
        __m128 p = _mm_setr_ps(points[i]->x, points[i]->y, points[i]->z, 0.0f);
        __m128 takeLo = _mm_or_ps(_mm_cmplt_ps(p, lo), _mm_cmpunord_ps(lo, lo));
        lo = _mm_or_ps(_mm_and_ps(takeLo, p), _mm_andnot_ps(takeLo, lo));
        __m128 takeHi = _mm_or_ps(_mm_cmpgt_ps(p, hi), _mm_cmpunord_ps(hi, hi));
        hi = _mm_or_ps(_mm_and_ps(takeHi, p), _mm_andnot_ps(takeHi, hi));
    }
    float out[4];
    _mm_storeu_ps(out, lo);
    memcpy(g->box[0], out, sizeof g->box[0]);
    _mm_storeu_ps(out, hi);
    memcpy(g->box[1], out, sizeof g->box[1]);
#else
    for (int i = 0; i < n; i++) {
        float p[3] = {points[i]->x, points[i]->y, points[i]->z};
        boxGrowthAdd(g, p);
    }
#endif
}

static void mirrorOf(const ModelPoint *point, int axis, float out[3])
{
    out[0] = point->x;
    out[1] = point->y;
    out[2] = point->z;
    if (axis >= AXIS_X && axis <= AXIS_Z) out[axis - 1] = -out[axis - 1];
}

// Reads one line of a triangles section. A polygon that the adder would
// refuse (an undefined vertex, a group outside 0 to 4) takes its line and
// adds nothing, as in the one-thread path.
static int chunkPolygon(FastBatch *b, Chunk *c, const FastToken *t, int count)
{
    int vertices[FAST_TOKENS], n, group;
    if (!fastPolygonForm(t, count, vertices, &n, &group)) return 0;
    if (group < 0 || group > 4) return 1;
    const ModelPoint *points[FAST_TOKENS];
    for (int i = 0; i < n; i++) {
        if (b->densePoints) {
            // The lookup of a table whose keys run on by one, done here.
            uintptr_t offset = (uintptr_t)(intptr_t)vertices[i] - (uintptr_t)b->denseFirst;
            points[i] = offset < b->denseCount ? b->densePoints + offset : nullptr;
        } else {
            points[i] = modelFindPoint(b->model, vertices[i]);
        }
        if (!points[i]) return 1;
    }
    int32_t *out = modelArenaBlockData(c->block);
    if (!out || c->used + n > modelArenaBlockCapacity(c->block)) return 0;
    memcpy(out + c->used, vertices, sizeof(int32_t) * (size_t)n);
    c->used += n;
    chunkBoxAdd(&c->box, points, n);
    if (b->layer->mirrored)
        for (int i = 0; i < n; i++) {
            float p[3];
            mirrorOf(points[i], b->layer->mirrorAxis, p);
            boxGrowthAdd(&c->mirror, p);
        }
    c->shapes.push_back(ShapeRecord{(int16_t)n, (int16_t)group});
    return 1;
}

static int chunkLine(FastBatch *b, Chunk *c, const char *line, size_t length, size_t limit)
{
    if (length == 0 || line[0] == b->comment) return 1; // no tokens
    FastToken tokens[FAST_TOKENS];
    int count = fastLineTokens(line, line + length, tokens, b->section == SECTION_TRIANGLES);
    if (count < 0) return 0;
    if (count == 0) return 1; // blanks only
    if (!tokens[0].isInt) return 0;
    return b->section == SECTION_POINTS ? chunkPoint(c, tokens, count, limit)
                                        : chunkPolygon(b, c, tokens, count);
}

// Reads the chunk's lines, cut as the one-thread path cuts them, until its
// end or the first line that path must see; a chunk after one that stopped
// gives up, as its lines will be read again.
static void chunkRead(FastBatch *b, int index, size_t limit)
{
    Chunk *c = &b->chunks[index];
    const char *p = c->begin;
    long lines = 0;
    while (p < c->end) {
        if ((lines & 255) == 0 && index > b->firstStop.load(std::memory_order_relaxed)) break;
        size_t left = (size_t)(c->end - p), look = left < b->most ? left : b->most;
        const char *feed = (const char *)memchr(p, '\n', look);
        if (!feed) break; // a long line: the one-thread path decides what it is
        size_t taken = (size_t)(feed - p) + 1, length = taken;
        while (length > 0 && (unsigned char)p[length - 1] < 0x20) length--;
        if (!chunkLine(b, c, p, length, limit)) break;
        p += taken;
        lines++;
    }
    c->stop = p;
    c->lines = lines;
    if (p < c->end) {
        int seen = b->firstStop.load();
        while (index < seen && !b->firstStop.compare_exchange_weak(seen, index)) {
        }
    }
}

// ---- [SECTION] threads ---------------------------------------------------------------

static void workerLoop(FastBatch *b, int index)
{
    long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(b->mutex);
            b->wake.wait(lock, [&] { return b->quit || b->round != seen; });
            if (b->quit) return;
            seen = b->round;
        }
        if (index < b->chunkCount) b->task(b, index);
        std::lock_guard<std::mutex> lock(b->mutex);
        if (--b->running == 0) b->done.notify_one();
    }
}

FastBatch *fastBatchCreate(int threads)
{
    FastBatch *b = new (std::nothrow) FastBatch();
    if (!b) return nullptr;
    b->threads = threads < 1 ? 1 : threads > 4 ? 4 : threads;
    for (Chunk &c : b->chunks) {
        c.block = nullptr;
        c.used = 0;
    }
    return b;
}

void fastBatchFree(FastBatch *b)
{
    if (!b) return;
    {
        std::lock_guard<std::mutex> lock(b->mutex);
        b->quit = true;
    }
    b->wake.notify_all();
    for (std::thread &t : b->workers) t.join();
    for (Chunk &c : b->chunks) modelArenaBlockFree(c.block);
    delete b;
}

static int startWorkers(FastBatch *b)
{
    if (!b->workers.empty()) return 1;
    for (int i = 1; i < b->threads; i++) {
        try {
            b->workers.emplace_back(workerLoop, b, i);
        } catch (...) {
            break; // fewer threads still read everything
        }
    }
    return 1;
}

// Runs the task on every chunk: chunk 0 on this thread, the others on the workers.
static void runChunks(FastBatch *b, BatchTask task)
{
    int helpers = 0;
    {
        std::lock_guard<std::mutex> lock(b->mutex);
        helpers = (int)b->workers.size();
        b->task = task;
        b->running = helpers;
        b->round++;
    }
    b->wake.notify_all();
    task(b, 0);
    // Chunks without a worker (one could not be started) are done here.
    for (int i = helpers + 1; i < b->chunkCount; i++) task(b, i);
    std::unique_lock<std::mutex> lock(b->mutex);
    b->done.wait(lock, [&] { return b->running == 0; });
}

static void taskRead(FastBatch *b, int chunk) { chunkRead(b, chunk, (size_t)-1); }

static void taskStore(FastBatch *b, int chunk)
{
    Chunk *c = &b->chunks[chunk];
    if (!c->slots) return;
    int32_t *vertices = c->vertices;
    for (size_t i = 0; i < c->shapes.size(); i++) {
        Polygon made;
        memset(&made, 0, sizeof made);
        made.vertices = vertices;
        made.vertexCount = c->shapes[i].count;
        made.group = c->shapes[i].group;
        made.serial = c->firstSerial + (int32_t)i;
        made.drawHandle = -1;
        memcpy(c->slots + i, &made, sizeof made);
        vertices += made.vertexCount;
    }
}

// ---- [SECTION] merging ---------------------------------------------------------------

// Adds the chunk's points in order; answers how many went in (all, unless
// an adder refused one, which only happens without memory). New points
// numbered on from the last go in at once, with the bounds as the adder
// grows them point by point.
static size_t mergePoints(Model *model, Chunk *c)
{
    size_t n = c->points.size();
    int before = tableCount(&model->points);
    ModelPoint *run = c->consecutive && n > 0
                          ? (ModelPoint *)tableAppendRun(&model->points, c->points[0].index, (int)n)
                          : nullptr;
    if (run) {
        for (size_t i = 0; i < n; i++) run[i] = ModelPoint{c->points[i].x, c->points[i].y, c->points[i].z};
        if (before == 0)
            for (int i = 0; i < 3; i++) model->bounds[0][i] = model->bounds[1][i] = c->box.first[i];
        boxGrowthApply(&c->box, model->bounds);
        return n;
    }
    for (size_t i = 0; i < n; i++) {
        const PointRecord &r = c->points[i];
        if (!modelAddPoint(model, r.index, r.x, r.y, r.z)) return i;
    }
    return c->points.size();
}

// Hands the chunk's vertex block to the Model; answers where its vertices are.
static int32_t *adoptVertices(Model *model, Chunk *c)
{
    ModelArenaBlock *block = modelArenaBlockShrink(c->block, c->used);
    c->block = nullptr;
    if (!modelArenaAdopt(model, block)) {
        modelArenaBlockFree(block);
        return nullptr;
    }
    return modelArenaBlockData(block);
}

// The polygons of chunks 0 .. last, all given slots in the layer's table
// at once with the next serials; the threads then write them. Answers 0
// when the table cannot take them that way.
static int reservePolygons(FastBatch *b, ModelReader *reader, int last)
{
    size_t total = 0;
    for (int i = 0; i <= last; i++) total += b->chunks[i].shapes.size();
    if (total == 0) return 1;
    Layer *layer = b->layer;
    int hadShapes = tableCount(&layer->polygons) + tableCount(&layer->lines) > 0;
    int32_t first = modelState.nextShapeSerial + 1;
    if (total > (size_t)(INT32_MAX - first)) return 0;
    Polygon *slots = (Polygon *)tableAppendRun(&layer->polygons, first, (int)total);
    if (!slots) return 0;
    if (reader->pendingBox.layer != layer) readerBoxBegin(reader, layer, hadShapes);
    int32_t serial = first;
    for (int i = 0; i <= last; i++) {
        Chunk *c = &b->chunks[i];
        c->slots = nullptr;
        if (c->shapes.empty()) continue;
        c->slots = slots;
        c->firstSerial = serial;
        slots += c->shapes.size();
        serial += (int32_t)c->shapes.size();
        boxGrowthMerge(&reader->pendingBox.growth, &c->box);
        if (layer->mirrored) boxGrowthApply(&c->mirror, reader->model->bounds);
    }
    modelState.nextShapeSerial = serial - 1;
    return 1;
}

// Stores the chunk's polygons one by one in order with the next serials; the chunk's
// vertex block goes to the Model. A polygon the table cannot take is
// skipped, as the one-thread path skips it.
static void mergePolygons(FastBatch *b, ModelReader *reader, Chunk *c)
{
    if (c->shapes.empty()) return;
    Layer *layer = b->layer;
    if (reader->pendingBox.layer != layer)
        readerBoxBegin(reader, layer, tableCount(&layer->polygons) + tableCount(&layer->lines) > 0);
    int32_t *vertices = c->vertices;
    for (const ShapeRecord &r : c->shapes) {
        int serial = modelState.nextShapeSerial + 1;
        Polygon *shape = (Polygon *)tableInsertOverwrite(&layer->polygons, serial);
        if (shape) {
            Polygon made;
            memset(&made, 0, sizeof made);
            made.vertices = vertices;
            made.vertexCount = r.count;
            made.group = r.group;
            made.serial = serial;
            made.drawHandle = -1;
            memcpy(shape, &made, sizeof made);
            modelState.nextShapeSerial = serial;
        }
        vertices += r.count;
    }
    boxGrowthMerge(&reader->pendingBox.growth, &c->box);
    if (layer->mirrored) boxGrowthApply(&c->mirror, reader->model->bounds);
}

// ---- [SECTION] a batch ---------------------------------------------------------------

// Splits [from, to) (whole lines) into chunks of about equal size at line ends.
static void splitChunks(FastBatch *b, const char *from, const char *to)
{
    size_t size = (size_t)(to - from);
    const char *at = from;
    b->chunkCount = b->threads;
    for (int i = 0; i < b->chunkCount; i++) {
        Chunk &c = b->chunks[i];
        c.begin = at;
        const char *cut = i == b->chunkCount - 1 ? to : from + size * (size_t)(i + 1) / (size_t)b->chunkCount;
        if (cut < at) cut = at;
        if (cut < to) {
            const char *feed = (const char *)memchr(cut, '\n', (size_t)(to - cut));
            cut = feed ? feed + 1 : to;
        }
        c.end = cut;
        at = cut;
    }
}

// Empties the chunks' arrays for a new batch; a triangles batch gives each
// chunk vertex storage for the most its text can hold (a vertex takes at
// least two bytes). Answers 0 without memory.
static int prepareChunks(FastBatch *b)
{
    for (int i = 0; i < b->chunkCount; i++) {
        Chunk &c = b->chunks[i];
        c.points.clear();
        c.shapes.clear();
        c.used = 0;
        c.stop = c.begin;
        c.lines = 0;
        c.consecutive = 1;
        c.slots = nullptr;
        boxGrowthInit(&c.box);
        boxGrowthInit(&c.mirror);
        // Room for as many records as the text can hold (a line takes at
        // least eight bytes), taken here so that the threads allocate nothing.
        size_t most = (size_t)(c.end - c.begin) / 8 + 1;
        try {
            if (b->section == SECTION_POINTS) c.points.reserve(most);
            else c.shapes.reserve(most);
        } catch (...) {
            return 0;
        }
        if (b->section != SECTION_TRIANGLES) continue;
        int capacity = (int)((c.end - c.begin) / 2 + FAST_TOKENS);
        if (!c.block || modelArenaBlockCapacity(c.block) < capacity) {
            modelArenaBlockFree(c.block);
            c.block = modelArenaBlockCreate(capacity);
            if (!c.block) return 0;
        }
    }
    return 1;
}

int fastBatchRun(FastLines *fast, int file, size_t most, int *consumed)
{
    FastBatch *b = fast->batch;
    ModelReader *reader = fast->reader;
    int section = reader->section;
    if (section != SECTION_POINTS && section != SECTION_TRIANGLES) return 0;
    Layer *layer = section == SECTION_TRIANGLES ? fastLayer(fast) : nullptr;
    if (section == SECTION_TRIANGLES && !layer) return 0;
    if (fast->end - fast->begin < fast->size / 2 && !fast->atEnd) fastRefill(fast, file);
    const char *from = fast->buffer + fast->begin, *to = fast->buffer + fast->end;
    const char *lastFeed = (const char *)memrchr(from, '\n', (size_t)(to - from));
    if (!lastFeed || !startWorkers(b)) return 0;
    b->model = reader->model;
    b->layer = layer;
    b->section = section;
    b->comment = fast->comment;
    b->most = most;
    b->densePoints = nullptr;
    KeyedTable *points = &reader->model->points;
    if (section == SECTION_TRIANGLES && points->elementSize == (int32_t)sizeof(ModelPoint) &&
        tableDenseFirst(points, &b->denseFirst)) {
        b->densePoints = (const ModelPoint *)points->data;
        b->denseCount = (uintptr_t)tableCount(points);
    }
    splitChunks(b, from, lastFeed + 1);
    if (!prepareChunks(b)) return 0;
    b->firstStop.store(b->chunkCount);
    runChunks(b, taskRead);
    // Merge in file order up to the first chunk that stopped.
    int last = b->firstStop.load();
    if (last >= b->chunkCount) last = b->chunkCount - 1;
    int stored = 0;
    if (section == SECTION_TRIANGLES) {
        for (int i = 0; i <= last; i++) {
            Chunk *c = &b->chunks[i];
            if (c->shapes.empty()) continue;
            c->vertices = adoptVertices(reader->model, c);
            if (!c->vertices) c->shapes.clear(); // no memory for them
        }
        stored = reservePolygons(b, reader, last);
        if (stored) runChunks(b, taskStore);
    }
    long lines = 0;
    const char *stop = from;
    for (int i = 0; i <= last; i++) {
        Chunk *c = &b->chunks[i];
        int cut = 0;
        if (section == SECTION_POINTS) {
            size_t added = mergePoints(reader->model, c);
            if (added < c->points.size()) {
                // Read the chunk again up to the refused point: its line goes
                // to the one-thread path, which refuses it as always.
                c->points.clear();
                chunkRead(b, i, added);
                cut = 1;
            }
        } else if (!stored) {
            mergePolygons(b, reader, c);
        }
        lines += c->lines;
        stop = c->stop;
        if (cut) break;
    }
    fast->begin = (size_t)(stop - fast->buffer);
    *consumed += (int)lines;
    // A batch that ended before the buffer did met a line for the general
    // path; the next batch waits a buffer's worth of lines, unless the section changes.
    if (stop < lastFeed + 1) {
        fast->holdBytes = (long)fast->size;
        fast->seenSection = section;
    }
    return lines > 0;
}
