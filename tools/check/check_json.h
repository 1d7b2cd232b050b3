// A small JSON writer for velmora-check: objects, arrays, escaped strings
// and numbers that read back exactly.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(FILE *stream) : out(stream) {}
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(const char *name);          // next value belongs to this key
    void string(const char *text);       // null writes null
    void number(double value);           // shortest text that reads back exactly
    void number(long long value);
    void number(int value) { number((long long)value); }
    void boolean(bool value);
    void null();
    void newline() { fputc('\n', out); }
private:
    void separate();
    FILE *out;
    std::vector<bool> first; // one entry per open container: nothing written yet
    bool afterKey = false;
};
