#include "tev/replay_script.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <sstream>
#include <vector>

#include "system/file_access.hpp"
#include "tev/geometry.hpp"
#include "tev/keys.hpp"
#include "tev/offscreen.hpp"

namespace tev {

namespace {

// No action needs more than a few dozen characters; a longer line is not a replay line (an
// endless stream without line ends, a binary file), and reading it whole would take memory
// without bound.
constexpr std::size_t kLongestLine = 4096;

// The most actions one file may hold: far more than any session, and a bound on the memory an
// endless stream of valid lines can take (a few dozen bytes an action).
constexpr long long kMostActions = 10'000'000;

// An error quotes at most this much of the word it is about.
constexpr std::size_t kLongestQuote = 40;

std::string quoted(std::string_view word) {
    if (word.size() <= kLongestQuote) {
        return "\"" + std::string(word) + "\"";
    }
    return "\"" + std::string(word.substr(0, kLongestQuote)) + "...\" (" +
           std::to_string(word.size()) + " characters)";
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Coordinates far outside any window are still allowed (the pointer may leave the window
// during a drag), within a range that keeps every sum safe.
constexpr int kLargestCoordinate = 1 << 20;

int parseCoordinate(std::string_view word, const std::string& where) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value > kLargestCoordinate ||
        value < -kLargestCoordinate) {
        throw ReplayError(where + ": " + quoted(word) +
                          " is not a whole number of pixels within +-1048576");
    }
    return value;
}

// A key with its modifiers: "Right", "shift+Tab", "ctrl+q".
InputEvent parseKeyPress(std::string_view word, const std::string& where) {
    KeyModifiers modifiers;
    std::string_view name = word;
    for (;;) {
        if (name.starts_with("shift+")) {
            modifiers.shift = true;
            name.remove_prefix(6);
        } else if (name.starts_with("ctrl+")) {
            modifiers.ctrl = true;
            name.remove_prefix(5);
        } else {
            break;
        }
    }
    const std::optional<Key> key = keyFromName(name);
    if (!key) {
        throw ReplayError(where + ": unknown key " + quoted(word) +
                          " (expected a name such as Tab, Left, Right, Up, Down, Home, End, "
                          "Page_Up, Page_Down, Escape or a letter, after shift+ or ctrl+)");
    }
    return InputEvent::keyPress(*key, modifiers);
}

// Notches of the wheel: a few at a time, as a hand turns it.
constexpr int kMostNotches = 100;

int parseNotches(std::string_view word, const std::string& where) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value > kMostNotches ||
        value < -kMostNotches) {
        throw ReplayError(where + ": " + quoted(word) +
                          " is not a whole number of wheel notches within +-100");
    }
    return value;
}

// Reads the lines of a replay one at a time, each at most kLongestLine long, so a file of any
// size (or a stream without end) is read in bounded memory.
class LineReader {
  public:
    LineReader(std::streambuf& input, const std::string& fileName)
        : input_(input), fileName_(fileName) {}

    // The next line without its line end; false at the end of the input.
    bool next(std::string& line) {
        line.clear();
        int c = input_.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        ++number_;
        for (; c != std::char_traits<char>::eof() && c != '\n'; c = input_.sbumpc()) {
            if (c == '\0') {
                throw ReplayError(where() + ": holds binary data (a NUL byte), not a replay file");
            }
            if (line.size() == kLongestLine) {
                throw ReplayError(where() + ": line too long (a replay line has at most " +
                                  std::to_string(kLongestLine) + " characters)");
            }
            line.push_back(static_cast<char>(c));
        }
        return true;
    }

    std::string where() const { return fileName_ + ":" + std::to_string(number_); }

  private:
    std::streambuf& input_;
    const std::string& fileName_;
    long long number_ = 0;
};

// A replay file read straight from its descriptor, so that a failing read (a device, a file
// on a broken disk, a special file that refuses reading) is a ReplayError with the system's
// reason, not a stream error without the file's name.
class FileReader : public std::streambuf {
  public:
    FileReader(int descriptor, const std::string& path) : descriptor_(descriptor), path_(path) {}
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    ~FileReader() override { file_access::close(descriptor_); }

  protected:
    int_type underflow() override {
        const long long count = file_access::readSome(descriptor_, buffer_.data(), buffer_.size());
        if (count > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
            return traits_type::to_int_type(buffer_[0]);
        }
        if (count == 0) {
            return traits_type::eof();
        }
        throw ReplayError(path_ + ": " + std::strerror(errno));
    }

  private:
    int descriptor_;
    const std::string& path_;
    std::array<char, 65536> buffer_{};
};

void loadReplayStream(std::streambuf& input, const std::string& fileName,
                      OffscreenBackend& backend) {
    using Kind = InputEvent::Kind;
    LineReader reader(input, fileName);
    std::string line;
    long long actions = 0;
    bool closed = false;
    while (reader.next(line)) {
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        const std::string where = reader.where();
        if (++actions > kMostActions) {
            throw ReplayError(where + ": more than " + std::to_string(kMostActions) +
                              " actions (a replay file holds at most that many)");
        }
        const std::string_view action = words[0];
        const int scale = backend.scale();
        if (action == "press" || action == "move" || action == "release" || action == "click") {
            if (words.size() != 3) {
                throw ReplayError(where + ": " + quoted(action) +
                                  " takes two coordinates, X and Y");
            }
            const int x = floorDiv(parseCoordinate(words[1], where), scale);
            const int y = floorDiv(parseCoordinate(words[2], where), scale);
            backend.addPause();
            if (action == "press" || action == "click")
                backend.addInput({Kind::Press, x, y});
            if (action == "move")
                backend.addInput({Kind::Move, x, y});
            if (action == "release" || action == "click")
                backend.addInput({Kind::Release, x, y});
        } else if (action == "key") {
            if (words.size() != 2) {
                throw ReplayError(where + ": \"key\" takes one key name, such as Tab or shift+Tab");
            }
            const InputEvent keyPress = parseKeyPress(words[1], where);
            backend.addPause();
            backend.addInput(keyPress);
            // Ctrl+Q asks the program to close, as "close" does.
            closed = closed || asksToClose(keyPress.key, keyPress.modifiers);
        } else if (action == "wheel") {
            if (words.size() != 5) {
                throw ReplayError(where +
                                  ": \"wheel\" takes the notches right and up, then X and Y");
            }
            const int right = parseNotches(words[1], where);
            const int up = parseNotches(words[2], where);
            const int x = floorDiv(parseCoordinate(words[3], where), scale);
            const int y = floorDiv(parseCoordinate(words[4], where), scale);
            backend.addPause();
            backend.addInput(InputEvent::wheel(x, y, right, up));
        } else if (action == "close") {
            if (words.size() != 1) {
                throw ReplayError(where + ": \"close\" takes no arguments");
            }
            backend.addPause();
            backend.addInput({Kind::Close, 0, 0});
            closed = true;
        } else if (action == "screenshot") {
            if (words.size() != 2) {
                throw ReplayError(where + ": \"screenshot\" takes one file name (without spaces)");
            }
            // The program ends at the close request: a picture asked for after it would
            // never be taken.
            if (closed) {
                throw ReplayError(where +
                                  ": \"screenshot\" after \"close\" (or \"key ctrl+q\") would "
                                  "never be taken (the program ends when it is asked to close)");
            }
            const std::string path(words[1]);
            // Screenshots are PNG pictures, as --screenshot writes them: a name that promises
            // another format would hold PNG data all the same.
            if (path.size() < 5 || path.substr(path.size() - 4) != ".png") {
                throw ReplayError(where + ": \"screenshot\" writes PNG pictures; " + quoted(path) +
                                  " does not end in .png");
            }
            backend.addFrameAction(
                [path, scale](const Surface& frame) { frame.writePng(path, scale); });
        } else {
            throw ReplayError(where + ": unknown action " + quoted(action) +
                              " (expected press, move, release, click, key, wheel, close or "
                              "screenshot)");
        }
    }
}

}  // namespace

void loadReplay(std::string_view text, const std::string& fileName, OffscreenBackend& backend) {
    std::stringbuf input{std::string(text), std::ios::in};
    loadReplayStream(input, fileName, backend);
}

void loadReplayFile(const std::string& path, OffscreenBackend& backend) {
    const int descriptor = file_access::openForReading(path);
    if (descriptor < 0) {
        if (errno == EISDIR) {
            throw ReplayError(path + ": is a folder, not a replay file");
        }
        throw ReplayError(path + ": cannot read the replay file: " + std::strerror(errno));
    }
    FileReader input(descriptor, path);
    if (file_access::isFolder(descriptor)) {
        throw ReplayError(path + ": is a folder, not a replay file");
    }
    loadReplayStream(input, path, backend);
}

}  // namespace tev
