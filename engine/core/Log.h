#pragma once
// The debug log: free-text lines, no levels. Every line goes to stderr, to the log file when one
// is open, and to the in-memory record that scripted play and tests search.
// Thread-safe: worker threads (downloads, loaders) may log too.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

void log(std::string_view text);  // write one line

namespace Log {
bool openFile(const std::string& path);  // also write lines to this file (appending)
void closeFile();
void setEcho(bool toStderr);           // stderr echo on or off (tests keep it quiet)
bool contains(std::string_view text);  // any line so far contains the text
std::vector<std::string> lines();      // every line kept so far (the record keeps the newest 10,000)
void clear();                          // forget the kept lines
using Sink = std::function<void(std::string_view)>;
int addSink(Sink sink);  // extra receiver; returns an id for removeSink
void removeSink(int id);
}  // namespace Log

}  // namespace engine
