// Shared helpers of the data tests: the staged run folder and its files.
#pragma once
#include <string>
#include <vector>

struct Model;

// The build folder (VELMORA_BINARY_DIR, else the one this was built in)
// and its staged run folder.
std::string binaryDir();
std::string stageDir();
std::string kitDir();
bool fileExists(const std::string &path);
// Loads a kit model the way the program does (kit folder as the folder);
// null with the reader's message in *error.
Model *loadKitModel(const std::string &file, std::string *error);
// Runs a command, answering its exit status and its standard output.
int runCommand(const std::string &command, std::string *output);
