#pragma once

#include <cstdio>
#include <string>

namespace tev {

// Display libraries write some of their reasons straight to stderr (why a server refused
// the connection, for one), without the program's name and not always with a newline. While
// this object lives, what is written to stderr goes to a file instead, and
// restoreAndRead() hands it back, on one line, for the program's own message.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and answers what was written meanwhile, line breaks made spaces.
    std::string restoreAndRead();

    // Where the program's own stderr is now: the descriptor a capture keeps aside while it
    // lives, else stderr itself. A handler that ends the program at once (and so never reads
    // the capture back) writes its line here, or the line would be lost with the capture.
    // Safe to call from any handler: it reads one number.
    static int realStderr();

  private:
    void restore();

    std::FILE* file_;
    int saved_ = -1;
};

}  // namespace tev
