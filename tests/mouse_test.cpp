// tests/mouse_test.cpp -- the mouse through the built headless runner, against the same work done
// with the keys: a box dragged and clicked gives the frame the keys give, drags in edit mode give
// the records the keys give, the wheel pages, a click answers a message and a help page but no
// question, and moving the mouse alone changes nothing the program does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/pcx_writer.h"
#include "tests/headless_test_support.h"

namespace {

constexpr const char* kPastIntro = "wait 1000\ntap Space\nwait 1000\n";
constexpr const char* kLoadPicture = "tap F3\nwait 200\ntype \"pic.pcx\"\ntap Enter\nwait 300\n";
constexpr const char* kSave =
    "down S\nwait 100\nup S\ntype \"out.spr\"\ntap Enter\nwait 400\ntap Space\nwait 300\n";
constexpr const char* kQuit = "down Alt\ndown X\nwait 200\nup X\nup Alt\n";

// What a run left: its exit status, trace, saved sprite file and last shot.
struct Session {
    int status = -1;
    std::string trace;
    std::vector<uint8_t> sprite;
    std::vector<uint8_t> shot;
};

// Runs past the intro (`intro` ends it), loads a picture of `width` x `height` whose pixel
// (x, y) is (x * 7 + y * 3) % 250 + 1, runs `body`, then `tail` (by default: saves out.spr from
// capture mode and quits).
Session run_session(const std::string& body, const std::string& intro = kPastIntro, int width = 320,
                    int height = 200, const std::string& tail = std::string(kSave) + kQuit) {
    headless_test::TempDir dir;
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] =
                static_cast<uint8_t>((x * 7 + y * 3) % 250 + 1);
    std::vector<uint8_t> palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
    Session session;
    if (!files::replace_file(dir.file("pic.pcx").c_str(),
                             files::encode_pcx(width, height, pixels, palette))) {
        return session;
    }
    const std::string script = intro + kLoadPicture + body + tail;
    headless_test::write_text_file(dir.file("script.txt"), script);
    const std::string command = "cd '" + dir.path.string() +
                                "' && '" FERNLEAF_HEADLESS_EXE
                                "' --trace trace.txt script.txt >/dev/null 2>stderr.txt";
    const int status = std::system(command.c_str());
    session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    session.trace = headless_test::read_text_file(dir.file("trace.txt"));
    session.sprite =
        files::read_whole_file(dir.file("out.spr").c_str()).value_or(std::vector<uint8_t>{});
    session.shot =
        files::read_whole_file(dir.file("last.png").c_str()).value_or(std::vector<uint8_t>{});
    return session;
}

// `count` taps of `key`, each acting once in one-pixel step.
std::string taps(const char* key, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string("tap ") + key + " 30\nwait 60\n";
    return text;
}

// A left drag from (x1, y1) to (x2, y2) over a few ticks.
std::string drag(int x1, int y1, int x2, int y2, const char* button = "left") {
    std::ostringstream text;
    text << "mouse " << x1 << " " << y1 << "\npress " << button << "\nwait 100\n"
         << "mouse " << (x1 + x2) / 2 << " " << (y1 + y2) / 2 << "\nwait 100\n"
         << "mouse " << x2 << " " << y2 << "\nwait 100\nrelease " << button << "\nwait 100\n";
    return text.str();
}

// The cursor starts at (161, 134): the keys' box of 13 x 9 pixels, captured, message answered.
const std::string kKeyBox = "tap Tab\nwait 100\ntap Enter\nwait 100\n" + taps("Right", 12) +
                            taps("Down", 8) +
                            "tap Enter\nwait 100\ntap Enter\nwait 300\ntap Space\nwait 300\n";
// The same box dragged, then a click inside it, then a click on the message.
const std::string kMouseBox = drag(161, 134, 173, 142) +
                              "mouse 165 140\npress\nwait 50\nrelease\nwait 300\n"
                              "press\nrelease\nwait 300\n";

int16_t field(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 1 < bytes.size() ? static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8)) : -999;
}

// The trace's events without their time stamps, those of the mouse left out.
std::vector<std::string> program_events(const std::string& trace) {
    std::vector<std::string> events;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event.rfind("mouse ", 0) == 0) continue;
        events.push_back(event);
    }
    return events;
}

// The first frame counter printed after the trace line `event`.
std::string counter_after(const std::string& trace, const std::string& event) {
    const size_t at = trace.find(" " + event + "\n");
    if (at == std::string::npos) return "no " + event;
    const size_t counter = trace.find("text 30 1 \"", at);
    if (counter == std::string::npos) return "none";
    const size_t start = counter + 11;
    return trace.substr(start, trace.find('"', start) - start);
}

TEST(MouseCapture, ADraggedBoxAndAClickInsideGiveTheFrameTheKeysGive) {
    const Session keys = run_session(kKeyBox);
    ASSERT_EQ(keys.status, 0) << keys.trace;
    ASSERT_GT(keys.sprite.size(), 36u);
    EXPECT_EQ(field(keys.sprite, 24), 13);  // width and height of frame 1
    EXPECT_EQ(field(keys.sprite, 26), 9);
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"drag over ticks, click, click on the message", kMouseBox},
        {"the whole drag and the click between two ticks",
         "mouse 161 134\npress\nmouse 173 142\nrelease\nwait 100\nmouse 161 134\npress\n"
         "release\nwait 300\npress\nrelease\nwait 300\n"},
        {"dragged up and left from the far corner", drag(173, 142, 161, 134) +
                                                        "mouse 173 134\npress\nrelease\nwait 300\n"
                                                        "tap Space\nwait 300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session mouse = run_session(c.body);
        ASSERT_EQ(mouse.status, 0);
        if (std::string(c.what).rfind("dragged up", 0) == 0) {
            // The box's corners come the other way round; the frame is the same pixels.
            EXPECT_EQ(std::vector<uint8_t>(mouse.sprite.begin() + 24, mouse.sprite.end()),
                      std::vector<uint8_t>(keys.sprite.begin() + 24, keys.sprite.end()));
        } else {
            EXPECT_EQ(mouse.sprite, keys.sprite);
        }
    }
}

TEST(MouseCapture, AClickOnAFrameWithAnImageAsksBeforeOverwritingAsEnterDoes) {
    const Session keys = run_session(kKeyBox);
    const Session session = run_session(kMouseBox + drag(20, 20, 40, 30) +
                                        "mouse 30 25\npress\nrelease\nwait 300\n"
                                        "press\nrelease\nwait 200\ntap N\nwait 300\n");
    ASSERT_EQ(session.status, 0);
    EXPECT_NE(session.trace.find("\"Do you want to OVERWRITE?(Y/N)\""), std::string::npos);
    // The click while it asks did not answer; N kept the first frame
    EXPECT_EQ(session.sprite, keys.sprite);
}

TEST(MouseCapture, AClickOutsideThePlacedBoxStartsANewOneAndEscDropsTheDrag) {
    const Session session =
        run_session("tap Enter\nwait 100\ntap Enter\nwait 100\n" + drag(50, 40, 60, 45) +
                    "mouse 200 150\npress\nwait 100\ntap Esc\nwait 100\nmouse 210 160\nwait 100\n"
                    "release\nwait 100\n");
    ASSERT_EQ(session.status, 0);
    // The press away from the keys' box at (161, 134) started a box there, sized by the drag
    EXPECT_NE(session.trace.find("\"(50,40/60,45) L(11,6)\""), std::string::npos);
    // ESC during the next drag ends it: the pointer moving on moves nothing
    EXPECT_NE(session.trace.find("\"(200,150)\""), std::string::npos);
    EXPECT_EQ(session.trace.find("\"(200,150/210,160)"), std::string::npos);
    EXPECT_EQ(session.trace.find("Transpered"), std::string::npos);
}

TEST(MouseCapture, ARightDragPansTheViewAsCtrlAndTheArrowsDo) {
    // A 640 x 400 picture: the view moves; the box captured after it is the same pixels.
    const std::string capture =
        "tap Enter\nwait 100\ntap Enter\nwait 100\ntap Enter\nwait 300\n"
        "tap Space\nwait 300\n";
    const Session keys = run_session("tap Tab\nwait 100\ndown Ctrl\nwait 50\n" + taps("Right", 5) +
                                         taps("Down", 3) + "up Ctrl\nwait 100\n" + capture,
                                     kPastIntro, 640, 400);
    const Session mouse =
        run_session(drag(200, 100, 195, 97, "right") + capture, kPastIntro, 640, 400);
    ASSERT_EQ(keys.status, 0);
    ASSERT_EQ(mouse.status, 0);
    EXPECT_NE(keys.trace.find("\"V(5,3)\""), std::string::npos);
    EXPECT_NE(mouse.trace.find("\"V(5,3)\""), std::string::npos);
    EXPECT_EQ(mouse.sprite, keys.sprite);
    // At the picture's edges the view stops, as it does for the keys
    const Session far =
        run_session(drag(10, 10, 300, 190, "right") + drag(319, 199, 0, 0, "right") +
                        drag(319, 199, 0, 0, "right"),
                    kPastIntro, 640, 400);
    ASSERT_EQ(far.status, 0);
    const size_t first_view = far.trace.find("\"V(");
    ASSERT_NE(first_view, std::string::npos);
    EXPECT_LT(far.trace.find(" button up right\n"), first_view);  // the first drag moved nothing
    EXPECT_NE(far.trace.find("\"V(319,199)\""), std::string::npos);
    EXPECT_NE(far.trace.find("\"V(320,200)\""), std::string::npos);
    EXPECT_EQ(far.trace.find("\"V(638"), std::string::npos);
}

TEST(MouseWheel, PagesTheFramesInBothModesAsPgUpAndPgDn) {
    const Session session = run_session(
        "tap A\nwait 200\ntap Y\nwait 200\ntap A\nwait 200\ntap Y\nwait 200\n"
        "wheel 5\nwait 200\nwheel -1\nwait 200\ntap F10\nwait 200\nwheel -4\n"
        "wait 200\nwheel 1\nwait 200\ntap F10\nwait 200\n");
    ASSERT_EQ(session.status, 0);
    EXPECT_EQ(counter_after(session.trace, "wheel 5"), "3/3 Frame");  // no page past the last
    EXPECT_EQ(counter_after(session.trace, "wheel -1"), "2/3 Frame");
    EXPECT_EQ(counter_after(session.trace, "wheel -4"), "1/3 Frame");
    EXPECT_EQ(counter_after(session.trace, "wheel 1"), "2/3 Frame");
}

TEST(MouseEdit, DragsGiveTheRecordsTheSameMovesWithKeysGive) {
    // Frame 1 is the 13 x 9 box at the anchor (50, 50): its image covers 50..62 x 50..58, and
    // so does its hit box, (0,0)-(12,8).
    const std::string enter = kMouseBox + "tap F10\nwait 300\ntap Tab\nwait 100\n";
    const std::string leave = "tap F8\nwait 200\nshot last\ntap F10\nwait 300\n";
    struct Case {
        const char* what;
        std::string keys;  // the same moves by keys; empty where the keys have none
        std::string mouse;
        int16_t rx, ry, hx1, hy1, hx2, hy2;
    };
    const Case cases[] = {
        {"a drag on the image moves the offset, as 1 and the arrows",
         "down 1\nwait 50\n" + taps("Right", 5) + taps("Down", 3) + "up 1\nwait 100\n",
         drag(56, 54, 61, 57), 5, 3, 0, 0, 12, 8},
        {"a drag from near the first corner moves it, as 3 and the arrows",
         "down 3\nwait 50\n" + taps("Right", 2) + taps("Down", 1) + "up 3\nwait 100\n",
         drag(51, 48, 53, 49), 0, 0, 2, 1, 12, 8},
        {"a drag from the second corner moves it, as 4 and the arrows",
         "down 4\nwait 50\n" + taps("Left", 3) + taps("Down", 4) + "up 4\nwait 100\n",
         drag(62, 58, 59, 62), 0, 0, 0, 0, 9, 12},
        {"2 held moves the whole hit box wherever the drag starts",
         "down 2\nwait 50\n" + taps("Right", 4) + taps("Up", 2) + "up 2\nwait 100\n",
         "down 2\nwait 50\n" + drag(200, 20, 204, 18) + "up 2\nwait 100\n", 0, 0, 4, -2, 16, 6},
        {"1 held moves the offset from a corner",
         "down 1\nwait 50\n" + taps("Left", 2) + "up 1\nwait 100\n",
         "down 1\nwait 50\n" + drag(62, 58, 60, 58) + "up 1\nwait 100\n", -2, 0, 0, 0, 12, 8},
        {"5 held moves every frame's offset",
         "down 5\nwait 50\n" + taps("Left", 3) + taps("Up", 1) + "up 5\nwait 100\n",
         "down 5\nwait 50\n" + drag(150, 150, 147, 149) + "up 5\nwait 100\n", -3, -1, 0, 0, 12, 8},
        {"a right drag moves the anchor, as the arrows alone", taps("Left", 6) + taps("Down", 5),
         drag(100, 100, 94, 105, "right"), 0, 0, 0, 0, 12, 8},
        {"the top right corner", "", drag(63, 50, 65, 49), 0, 0, 0, -1, 14, 8},
        {"the bottom left corner", "", drag(50, 58, 47, 60), 0, 0, -3, 0, 12, 10},
        {"with the hit box hidden (F8) its corner is the image's", "",
         "tap F8\nwait 100\n" + drag(62, 58, 59, 62), -3, 4, 0, 0, 12, 8},
        {"a drag that starts off the image moves nothing", "", drag(120, 120, 100, 100), 0, 0, 0, 0,
         12, 8},
        {"a drag moves by the pointer, not the speed keys", "",
         "tap Tab\nwait 100\ntap Equals\nwait 100\n" + drag(56, 54, 57, 54), 1, 0, 0, 0, 12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session mouse = run_session(enter + c.mouse + leave);
        ASSERT_EQ(mouse.status, 0);
        const int16_t expected[] = {c.rx, c.ry, 13, 9, c.hx1, c.hy1, c.hx2, c.hy2};
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(field(mouse.sprite, 20 + 2 * i), expected[i]) << i;
        if (c.keys.empty()) continue;
        const Session keys = run_session(enter + c.keys + leave);
        ASSERT_EQ(keys.status, 0);
        EXPECT_EQ(mouse.sprite, keys.sprite);
        // The frame shows at the same place: the anchor moved alike
        EXPECT_FALSE(mouse.shot.empty());
        EXPECT_EQ(mouse.shot, keys.shot);
    }
}

TEST(MouseUndo, EachDragIsOneStepAndCountsAsUnsavedWork) {
    const std::string edit = kMouseBox + "tap F10\nwait 300\n";
    const std::string undo = "down Ctrl\nwait 50\ntap Z 50\nup Ctrl\nwait 200\n";
    struct Case {
        const char* what;
        std::string body;
        int16_t rx, ry;
    };
    const Case cases[] = {
        {"two drags, one undo: the first one's move stays",
         drag(56, 54, 61, 57) + drag(60, 56, 62, 56) + undo, 5, 3},
        {"two undos take both back", drag(56, 54, 61, 57) + drag(60, 56, 62, 56) + undo + undo, 0,
         0},
        {"a drag let go and the next pressed in the following tick are two steps",
         "mouse 56 54\npress\nwait 100\nmouse 61 57\nwait 100\nrelease\nwait 40\nmouse 60 56\n"
         "press\nwait 100\nmouse 62 56\nwait 100\nrelease\nwait 100\n" +
             undo,
         5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session session = run_session(edit + c.body + "tap F10\nwait 300\n");
        ASSERT_EQ(session.status, 0);
        EXPECT_EQ(field(session.sprite, 20), c.rx);
        EXPECT_EQ(field(session.sprite, 22), c.ry);
    }
    // A drag after the save is work the question before quitting asks about; one that moves
    // nothing is none
    const std::string saved_then = kMouseBox + kSave + "tap F10\nwait 300\n";
    const std::string quit =
        std::string("tap F10\nwait 300\n") + kQuit + "wait 300\ntap N\nwait 300\n";
    const Session moved =
        run_session(saved_then + drag(56, 54, 61, 57), kPastIntro, 320, 200, quit);
    ASSERT_EQ(moved.status, 0);
    EXPECT_NE(moved.trace.find("Sprite not saved!", moved.trace.rfind(" button up left")),
              std::string::npos);
    const Session still =
        run_session(saved_then + drag(150, 150, 140, 140), kPastIntro, 320, 200, quit);
    ASSERT_EQ(still.status, 0);
    EXPECT_EQ(still.trace.find("Sprite not saved!"), std::string::npos);
}

TEST(MouseClicks, AClickAnswersAMessageAndTurnsAHelpPageButAnswersNoQuestion) {
    const Session session = run_session(
        "tap F1\nwait 200\npress\nrelease\nwait 200\npress\nwait 200\nrelease\nwait 200\n"
        "tap Esc\nwait 300\ntap A\nwait 200\npress\nrelease\nwait 300\ntap N\nwait 300\n"
        "mouse 10 10\npress\nrelease\nwait 200\n");
    ASSERT_EQ(session.status, 0);
    const std::string& trace = session.trace;
    // Each click turns the page, the second one on its release
    const size_t page2 = trace.find("HELP 2/");
    const size_t page3 = trace.find("HELP 3/");
    ASSERT_NE(page2, std::string::npos);
    ASSERT_NE(page3, std::string::npos);
    EXPECT_LT(trace.find(" button up left\n", trace.find(" button down left\n", page2)), page3);
    const size_t question = trace.find("\"Add a New Frame?(Y/N)\"");
    ASSERT_NE(question, std::string::npos);
    EXPECT_LT(page3, question);
    // The click while the question waits neither answers it nor acts after: N does, and the
    // sprite keeps its one frame
    EXPECT_EQ(counter_after(trace, "key up 49"), "1/1 Frame");
    EXPECT_EQ(trace.find("2 Frame\""), std::string::npos);
    // The clicks on the help pages and the question made no box; the one after it did
    EXPECT_EQ(trace.find("(0,0/"), std::string::npos);
    EXPECT_NE(trace.find("\"(10,10/10,10) L(1,1)\""), std::string::npos);
}

TEST(MouseClicks, AClickEndsTheIntroAsAKeyDoes) {
    const Session session = run_session("", "wait 1000\npress\nwait 50\nrelease\nwait 1000\n");
    ASSERT_EQ(session.status, 0);
    // F3 after it is the editor's: its prompt shows
    EXPECT_NE(session.trace.find("Enter file name to load picture"), std::string::npos);
}

TEST(MouseTrace, APointerThatOnlyMovesChangesNothingTheProgramDoes) {
    const Session keys = run_session(kKeyBox);
    std::string hovering;
    std::istringstream lines(kKeyBox);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        hovering += line + "\n";
        hovering +=
            "mouse " + std::to_string(n * 37 % 320) + " " + std::to_string(n * 23 % 200) + "\n";
        ++n;
    }
    const Session mouse = run_session(hovering);
    ASSERT_EQ(keys.status, 0);
    ASSERT_EQ(mouse.status, 0);
    EXPECT_EQ(keys.trace.find(" mouse "), std::string::npos);
    EXPECT_EQ(keys.trace.find(" button "), std::string::npos);
    EXPECT_NE(mouse.trace.find(" mouse "), std::string::npos);
    EXPECT_EQ(program_events(mouse.trace), program_events(keys.trace));
    EXPECT_EQ(mouse.sprite, keys.sprite);
}

}  // namespace
