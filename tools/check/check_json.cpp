// JSON writer of velmora-check; see check_json.h.
#include "tools/check/check_json.h"
#include <cmath>
#include <cstring>

void JsonWriter::separate()
{
    if (afterKey) { afterKey = false; return; }
    if (!first.empty()) {
        if (!first.back()) fputs(", ", out);
        first.back() = false;
    }
}

void JsonWriter::beginObject() { separate(); fputc('{', out); first.push_back(true); }
void JsonWriter::endObject() { first.pop_back(); fputc('}', out); }
void JsonWriter::beginArray() { separate(); fputc('[', out); first.push_back(true); }
void JsonWriter::endArray() { first.pop_back(); fputc(']', out); }

void JsonWriter::key(const char *name)
{
    separate();
    afterKey = true; // the name itself takes no separator
    string(name);
    fputs(": ", out);
    afterKey = true;
}

void JsonWriter::string(const char *text)
{
    separate();
    if (!text) { fputs("null", out); return; }
    fputc('"', out);
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        switch (*p) {
        case '"': fputs("\\\"", out); break;
        case '\\': fputs("\\\\", out); break;
        case '\n': fputs("\\n", out); break;
        case '\r': fputs("\\r", out); break;
        case '\t': fputs("\\t", out); break;
        default:
            if (*p < 0x20) fprintf(out, "\\u%04x", *p);
            else fputc(*p, out);
        }
    }
    fputc('"', out);
}

void JsonWriter::number(double value)
{
    separate();
    if (!std::isfinite(value)) { fputs("null", out); return; }
    // Shortest of %.9g .. %.17g that reads back to the same double.
    char text[64];
    for (int digits = 9; digits <= 17; digits++) {
        snprintf(text, sizeof text, "%.*g", digits, value);
        if (strtod(text, nullptr) == value) break;
    }
    fputs(text, out);
}

void JsonWriter::number(long long value) { separate(); fprintf(out, "%lld", value); }
void JsonWriter::boolean(bool value) { separate(); fputs(value ? "true" : "false", out); }
void JsonWriter::null() { separate(); fputs("null", out); }
