#include "tev/run_application.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "close_signals.hpp"
#include "tev/application.hpp"
#include "tev/application_driver.hpp"
#include "tev/offscreen.hpp"
#include "tev/replay_script.hpp"
#include "tev/runtime_error.hpp"
#include "tev/surface.hpp"
#include "tev/tev_crt.hpp"
#include "tev/version.hpp"
#ifdef TEV_HAVE_ATSPI_MODULE
#include "atspi_module.hpp"
#endif
#ifdef TEV_HAVE_SDL_MODULE
#include "sdl_module.hpp"
#endif
#ifdef TEV_HAVE_X11_BACKEND
#include "x11_backend.hpp"
#endif
#ifdef TEV_HAVE_WAYLAND_MODULE
#include "wayland_module.hpp"
#include "wayland_socket.hpp"
#endif
#ifdef TEV_HAVE_WIN32_BACKEND
#include "win32_backend.hpp"
#endif
#ifdef _WIN32
#include "windows_console.hpp"
#endif

namespace tev {

namespace {

#if defined(TEV_HAVE_SDL_MODULE) || defined(TEV_HAVE_X11_BACKEND) || \
    defined(TEV_HAVE_WAYLAND_MODULE) || defined(TEV_HAVE_WIN32_BACKEND)
constexpr std::string_view kDefaultPlatform = "auto";
#else
constexpr std::string_view kDefaultPlatform = "offscreen";
#endif

struct Options {
    std::string platform{kDefaultPlatform};
    std::optional<std::string> replay;
    std::optional<std::string> screenshot;
    // Unset: the desktop's own scale where a window backend can tell it, else 1.
    std::optional<int> scale;
    bool help = false;
    bool version = false;
};

// A command line that does not make sense: the message ends with a pointer to --help.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A command line that makes sense but cannot be carried out here, found before the program
// runs rather than after it.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The identity a program declared with ProgramVersion, if it did. A function's static, so a
// declaration among the program's own static objects finds it ready whatever their order.
std::optional<std::pair<std::string, std::string>>& declaredProgramVersion() {
    static std::optional<std::pair<std::string, std::string>> identity;
    return identity;
}

std::string programName(const char* argv0) {
    std::string_view name = argv0 != nullptr ? argv0 : "program";
#ifdef _WIN32
    // C:\folder\slidrgb.exe is "slidrgb", as the user types it.
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (name.size() > 4) {
        std::string extension(name.substr(name.size() - 4));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".exe") {
            name.remove_suffix(4);
        }
    }
#else
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
#endif
    return std::string(name.empty() ? "program" : name);
}

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::optional<std::string_view> inlineValue;
        if (const auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        auto value = [&]() -> std::string {
            if (inlineValue)
                return std::string(*inlineValue);
            if (i + 1 >= argc)
                throw UsageError("option " + std::string(argument) + " needs a value");
            return argv[++i];
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--platform") {
            options.platform = value();
            // "window", the name of the one window backend there once was, means "auto".
            if (options.platform == "window") {
                options.platform = "auto";
            }
#ifdef _WIN32
            if (options.platform != "auto" && options.platform != "win32" &&
                options.platform != "offscreen") {
                throw UsageError("unknown platform \"" + options.platform +
                                 "\" (expected auto, win32 or offscreen)");
            }
#else
            if (options.platform != "auto" && options.platform != "x11" &&
                options.platform != "wayland" && options.platform != "sdl" &&
                options.platform != "offscreen") {
                throw UsageError("unknown platform \"" + options.platform +
                                 "\" (expected auto, wayland, x11, sdl or offscreen)");
            }
#endif
        } else if (argument == "--replay") {
            options.replay = value();
        } else if (argument == "--screenshot") {
            options.screenshot = value();
        } else if (argument == "--scale") {
            const std::string text = value();
            int scale = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), scale);
            if (error != std::errc() || end != text.data() + text.size() || scale < 1 ||
                scale > 8) {
                throw UsageError("--scale takes a whole number from 1 to 8, got \"" + text + "\"");
            }
            options.scale = scale;
        } else {
            throw UsageError("unknown option \"" + std::string(argv[i]) + "\"");
        }
    }
    return options;
}

std::string helpText(const std::string& name) {
    std::ostringstream text;
    text << "Usage: " << name << " [options]\n\n"
         << "Options:\n"
#ifdef _WIN32
         << "  --platform auto|win32|offscreen\n"
         << "                               where the window shows (default: " << kDefaultPlatform
         << "):\n"
         << "                               auto: win32, the Windows desktop; offscreen needs\n"
         << "                               no desktop\n"
#else
         << "  --platform auto|wayland|x11|sdl|offscreen\n"
         << "                               where the window shows (default: " << kDefaultPlatform
         << "):\n"
         << "                               auto: wayland where WAYLAND_DISPLAY answers, else\n"
         << "                               x11 where DISPLAY is set; offscreen needs no display\n"
#endif
         << "  --replay FILE                play the user's actions from FILE, one a line:\n"
         << "                               press|move|release|click X Y, key NAME,\n"
         << "                               wheel RIGHT UP X Y, close, screenshot PATH.png\n"
         << "                               (X, Y in window pixels from the top-left corner)\n"
         << "  --screenshot FILE.png        save the window as it is when the program ends\n"
         << "  --scale N                    enlarge the window N times (1 to 8)\n"
         << "  --version                    print the version and exit\n"
         << "  --help                       print this help and exit\n";
    return text.str();
}

// "my_program 1.2.0 (tevslider 0.1.0)", or "my_program (tevslider 0.1.0)" for a program that
// declared no version of its own: the library's version is never shown as the program's.
std::string versionText(const std::string& name) {
    const auto& declared = declaredProgramVersion();
    const std::string program = declared ? declared->first + " " + declared->second : name;
    return program + " (tevslider " + Version + ")\n";
}

// Help and version go to stdout; one that cannot take them (a full disk, a closed pipe) is an
// error like any other, not a silent success.
int printOrReport(const std::string& name, const char* what, const std::string& text) {
    errno = 0;
    std::cout << text << std::flush;
    if (std::cout) {
        return 0;
    }
    const int error = errno;
    std::cerr << name << ": cannot write the " << what << " to standard output"
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return 1;
}

// The screenshot is written when the program ends; a name it cannot have is found now, before
// a whole session is played for nothing.
void checkScreenshotPath(const std::string& path) {
    // The name is UTF-8 on every system (std::filesystem would read a plain string in the
    // system's code page on Windows).
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png") {
        throw UsageError("--screenshot saves PNG pictures only: \"" + path +
                         "\" does not end in .png");
    }
    const std::filesystem::path folder = file.parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        const bool exists = std::filesystem::exists(folder, error);
        const std::u8string folderName = folder.u8string();
        throw StartupError("cannot save the screenshot \"" + path + "\": \"" +
                           std::string(folderName.begin(), folderName.end()) +
                           (exists ? "\" is not a folder" : "\" does not exist"));
    }
}

std::string autoPlatform() {
#ifdef TEV_HAVE_WIN32_BACKEND
    return "win32";
#else
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
#ifdef TEV_HAVE_WAYLAND_MODULE
    // A Wayland session usually offers X11 too (for older programs); the program talks to the
    // compositor itself.
    if (waylandSocketAnswers()) {
        return "wayland";
    }
#endif
    if (isSet("DISPLAY")) {
#ifdef TEV_HAVE_X11_BACKEND
        return "x11";
#else
        return "sdl";
#endif
    }
    if (isSet("WAYLAND_DISPLAY")) {
        // A compositor that does not answer: the Wayland backend says why.
#ifdef TEV_HAVE_WAYLAND_MODULE
        return "wayland";
#else
        return "sdl";
#endif
    }
    throw DisplayError(
        "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set): no desktop "
        "session found; to run without a display, use --platform offscreen");
#endif
}

std::unique_ptr<Backend> makeBackend(const Options& options, const std::string& name) {
    if (options.platform == "offscreen") {
        auto backend = std::make_unique<OffscreenBackend>(options.scale.value_or(1));
        if (options.replay) {
            loadReplayFile(*options.replay, *backend);
        }
        return backend;
    }
    if (options.replay) {
        throw UsageError("--replay needs --platform offscreen");
    }
    const std::string platform = options.platform == "auto" ? autoPlatform() : options.platform;
#ifdef TEV_HAVE_WIN32_BACKEND
    if (platform == "win32") {
        return makeWin32Backend(name, options.scale);
    }
#endif
    if (platform == "x11") {
#ifdef TEV_HAVE_X11_BACKEND
        return makeX11Backend(name, options.scale);
#else
        throw UsageError("this build has no X11 backend; run with --platform sdl or offscreen");
#endif
    }
    if (platform == "wayland") {
#ifdef TEV_HAVE_WAYLAND_MODULE
        return loadWaylandBackend(name, options.scale);
#else
        throw UsageError("this build has no Wayland backend; run with --platform x11 or offscreen");
#endif
    }
#ifdef TEV_HAVE_SDL_MODULE
    return loadSdlBackend(name, options.scale);
#else
    (void)name;
    throw UsageError("this build has no SDL backend; run with --platform x11 or offscreen");
#endif
}

// The program's name for messages from where runApplication cannot pass it on; set once it
// runs, the name the system started the program under before that.
std::string& reportedProgramName() {
#ifdef _WIN32
    static std::string name = "program";
#else
    static std::string name = program_invocation_short_name;
#endif
    return name;
}

// Errors that escape where no handler can catch them (a destructor, a noexcept function, a
// global object's constructor before the program starts) still end the program with one clear
// line and status 1, never with an abort.
[[noreturn]] void reportUnhandled() {
    std::string message = "unknown error";
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
        }
    }
    // Through C's stderr, which is ready before any static object of the program is made
    // (std::cerr may not be yet, when a global object's constructor fails).
    const std::string line = reportedProgramName() + ": error: " + message + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

// Installed when this library is loaded, or, linked statically, before the program's own
// static objects are made (priority 101 comes first), so that a control a global object makes
// before start-up meets the default error handler too.
[[gnu::constructor(101)]] void installUnhandledErrorReport() {
    std::set_terminate(reportUnhandled);
}

}  // namespace

ProgramVersion::ProgramVersion(std::string name, std::string version) {
    declaredProgramVersion() = std::make_pair(std::move(name), std::move(version));
}

namespace {

int runProgram(int argc, const char* const* argv, const std::function<void()>& mainProcedure) {
    const std::string name = programName(argc > 0 ? argv[0] : nullptr);
    reportedProgramName() = name;
    std::set_terminate(reportUnhandled);
    const CloseSignals closeSignals;
    std::unique_ptr<Backend> backend;
    Options options;
    try {
        options = parseOptions(argc, argv);
        if (options.help) {
            return printOrReport(name, "help", helpText(name));
        }
        if (options.version) {
            return printOrReport(name, "version", versionText(name));
        }
        if (options.screenshot) {
            checkScreenshotPath(*options.screenshot);
        }
        backend = makeBackend(options, name);
        backend->watchCloseRequests(closeSignals.descriptor());
    } catch (const UsageError& e) {
        std::cerr << name << ": " << e.what() << " (see --help)\n";
        return 2;
    } catch (const StartupError& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 2;
    } catch (const ReplayError& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 2;
    } catch (const DisplayError& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 2;
    }

    // The default error handler: any runtime error, from the platform or from program code,
    // ends the program with one line on stderr and status 1.
    try {
        Application application(name, std::move(backend));
        // The screenshot shows the window as the user last saw it: taken when the close
        // request arrives, before the program tears anything down, or at the end if the
        // program stops by itself.
        std::optional<std::string> screenshot = options.screenshot;
        auto takeScreenshot = [&] {
            if (screenshot) {
                ApplicationDriver driver(application);
                driver.repaint();
                driver.frame().writePng(*screenshot, options.scale.value_or(1));
                screenshot.reset();
            }
        };
        application.onCloseRequest(takeScreenshot);
#ifdef TEV_HAVE_ATSPI_MODULE
        // Screen readers see a window on the desktop; an offscreen one has no desktop.
        if (options.platform != "offscreen") {
            attachScreenReaders(application, name);
        }
#endif
        mainProcedure();
        takeScreenshot();
        // Closed on a signal's request: the status says which, as shells expect.
        if (const int signal = closeSignals.received(); signal != 0) {
            return 128 + signal;
        }
        // Offscreen, with no input and no screenshot, a program ends at once and shows nothing:
        // whoever ran it is told why, and what to give it.
        if (options.platform == "offscreen" && !options.replay && !options.screenshot) {
            std::cerr << name
                      << ": ran offscreen with no input and ended at once, with nothing to show; "
                         "give it input with --replay FILE, or save the window with "
                         "--screenshot FILE.png\n";
        }
        return 0;
    } catch (const DisplayError& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << name << ": error: " << e.what() << "\n";
        return 1;
    } catch (...) {
        std::cerr << name << ": error: unknown error\n";
        return 1;
    }
}

}  // namespace

int runApplication(int argc, const char* const* argv, const std::function<void()>& mainProcedure) {
#ifdef _WIN32
    // The command line in UTF-8, so that any file name reaches --replay and --screenshot; the
    // messages where the user sees them, also from a program without a console.
    const std::vector<std::string> arguments = utf8Arguments(argc, argv);
    std::vector<const char*> words;
    for (const std::string& argument : arguments) {
        words.push_back(argument.c_str());
    }
    words.push_back(nullptr);
    WindowsMessages messages(programName(arguments.empty() ? nullptr : words.front()));
    const int status = runProgram(static_cast<int>(arguments.size()), words.data(), mainProcedure);
    messages.setStatus(status);
    return status;
#else
    return runProgram(argc, argv, mainProcedure);
#endif
}

}  // namespace tev
