// End to end: every command reached from the menu itself, by presses on the bar's
// titles and items, by F10 with the arrows and Enter, and by Alt with the item's
// mnemonic; the check marks read from shots of the open pop-up; the questions of
// New and Quit answered both ways; what Quit writes; and when a cleared board
// goes through the record check.
#include "tests/e2e_script/e2e_fixture.h"

namespace tanrok::e2e {
namespace {

ScoreImage file_with(int32_t level, int32_t music) {
    ScoreImage image;
    image.level = level;
    image.music = music;
    return image;
}

// The table of a file of unfilled slots.
const std::string kUnfilledTable =
    table_box({" Easy 1: 9999 : nobody", " Easy 2: 9999 : nobody", " Easy 3: 9999 : nobody",
               " Normal 1: 9999 : nobody", " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"});

// ---- Every item, every way ------------------------------------------------------

struct ItemCase {
    const char* name;
    int id;
};
void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }

const ItemCase kItems[] = {
    {"new", IDM_FILE_NEW},  {"undo", IDM_FILE_UNDO},   {"hint", IDM_FILE_HINT},    {"high_score", IDM_FILE_HIGHSCORE}, {"quit", IDM_FILE_QUIT},  {"gravity", IDM_OPTION_GRAVITY},
    {"easy", IDM_OPTION_EASY}, {"normal", IDM_OPTION_NORMAL}, {"bgm_on", IDM_OPTION_BGM_ON}, {"bgm_off", IDM_OPTION_BGM_OFF},   {"about", IDM_HELP_ABOUT},
};

const Access kAccesses[] = {Access::Press, Access::Arrows, Access::Mnemonic};

const char* access_name(Access access) {
    switch (access) {
        case Access::Press: return "press";
        case Access::Arrows: return "arrows";
        case Access::Mnemonic: return "mnemonic";
    }
    return "?";
}

class MenuItemTest : public testing::TestWithParam<std::tuple<ItemCase, Access>> {};

// From a board with one pair removed (normal, or easy when the item is Normal),
// the item is chosen; its effect shows in the log or in the state that follows.
TEST_P(MenuItemTest, CarriesOutItsCommand) {
    const ItemCase& item = std::get<0>(GetParam());
    const Access access = std::get<1>(GetParam());
    const int32_t level = item.id == IDM_OPTION_NORMAL ? EASY : NORMAL;
    const int32_t music = item.id == IDM_OPTION_BGM_OFF ? MUSIC_ON : MUSIC_OFF;
    const ScoreImage before = file_with(level, music);
    DataDir data;
    data.write_score(before);

    Deals deals("count");
    deals.dealt(level);
    const auto removals = deals.clearing(false);
    Script script;
    script.append(solve::click_steps({removals[0]}, program_origin().x, program_origin().y));
    script.state();
    choose(script, access, item.id);
    switch (item.id) {
        case IDM_FILE_NEW: script.answer("yes"); break;
        case IDM_FILE_QUIT: script.answer("no"); break;
        case IDM_FILE_HIGHSCORE:
        case IDM_HELP_ABOUT: script.answer("ok"); break;
        default: break;
    }
    script.state();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();

    const std::string full = std::to_string(8 * (level == EASY ? 9 : 18));
    const std::string oneRemoved = std::to_string(8 * (level == EASY ? 9 : 18) - 2);
    ASSERT_EQ(state_of(run, "tilesLeft", 0), oneRemoved) << run.dump();
    const auto boxes = run.starting("box ");
    switch (item.id) {
        case IDM_FILE_NEW:  // New, answered Yes: a fresh deal
            EXPECT_EQ(boxes, std::vector<std::string>{box_line("[File]-[New]", "New Game ?")}) << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), full);
            break;
        case IDM_FILE_UNDO:  // Undo puts the pair back
            EXPECT_TRUE(boxes.empty()) << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), full);
            break;
        case IDM_FILE_HINT:  // Hint marks a pair
            EXPECT_TRUE(boxes.empty()) << run.dump();
            EXPECT_EQ(state_of(run, "hintShown", 1), "1") << run.dump();
            break;
        case IDM_FILE_HIGHSCORE:
            EXPECT_EQ(boxes, std::vector<std::string>{kUnfilledTable}) << run.dump();
            break;
        case IDM_FILE_QUIT:  // Quit, answered No: the game goes on
            EXPECT_EQ(boxes, std::vector<std::string>{box_line("[File]-[Quit]", "Really Quit ?")}) << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), oneRemoved);
            break;
        case IDM_OPTION_GRAVITY:
            EXPECT_EQ(state_of(run, "gravityOn", 1), "1") << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), full);
            break;
        case IDM_OPTION_EASY:
            EXPECT_EQ(state_of(run, "tilesLeft", 1), "72") << run.dump();
            break;
        case IDM_OPTION_NORMAL:
            EXPECT_EQ(state_of(run, "tilesLeft", 1), "144") << run.dump();
            break;
        case IDM_OPTION_BGM_ON:  // the music starts again with the new deal
        case IDM_OPTION_BGM_OFF: {  // the music of the first deal stops, and no other starts
            std::vector<std::string> sounds;
            int states = 0;  // the sounds between the two state lines
            for (const std::string& line : run.log) {
                states += line.compare(0, 6, "state ") == 0 ? 1 : 0;
                if (states == 1 && (line.compare(0, 6, "sound ") == 0 || line.compare(0, 6, "sleep ") == 0)) {
                    sounds.push_back(line);
                }
            }
            const std::vector<std::string> on = {"sound stop", "sleep 500", "sound 109 13"};
            const std::vector<std::string> off = {"sound stop"};
            EXPECT_EQ(sounds, item.id == IDM_OPTION_BGM_ON ? on : off) << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), full);
            break;
        }
        case IDM_HELP_ABOUT: {
            ASSERT_EQ(boxes.size(), 1u) << run.dump();
            const std::string start = box_line("About Tanrok for CE", "Tanrok for CE ver 0.20\n  (SVGA edition)\n");
            EXPECT_EQ(boxes[0].compare(0, start.size(), start), 0) << boxes[0];
            EXPECT_GT(boxes[0].size(), start.size()) << "a third line";
            break;
        }
        default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(AllWays, MenuItemTest, testing::Combine(testing::ValuesIn(kItems), testing::ValuesIn(kAccesses)),
                         [](const testing::TestParamInfo<std::tuple<ItemCase, Access>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    access_name(std::get<1>(info.param));
                         });

// ---- Check marks -------------------------------------------------------------------

struct Marks {
    bool gravity;
    bool easy;
    bool normal;
    bool on;
    bool off;
};

void expect_marks(const fs::path& shotFile, const Marks& want, const std::string& when) {
    const auto shot = read_png(shotFile);
    ASSERT_TRUE(shot.has_value()) << when;
    const MenuGeometry& g = menu_geometry();
    EXPECT_EQ(g.checked(*shot, 1, 0), want.gravity) << when << ": Gravity";
    EXPECT_EQ(g.checked(*shot, 1, 2), want.easy) << when << ": Easy";
    EXPECT_EQ(g.checked(*shot, 1, 3), want.normal) << when << ": Normal";
    EXPECT_EQ(g.checked(*shot, 1, 5), want.on) << when << ": BGM ON";
    EXPECT_EQ(g.checked(*shot, 1, 6), want.off) << when << ": BGM OFF";
}

// Opens the Option pop-up by a press on its title, takes a shot, closes it (the
// first Escape leaves its title selected, the second the bar).
void shoot_option_menu(Script& script, const fs::path& file) {
    const MenuGeometry& g = menu_geometry();
    script.click(g.titles[1].x, g.titles[1].y).shot(file).key("Escape").key("Escape");
}

struct StartMarks {
    const char* name;
    int32_t levelWord;
    int32_t musicWord;
    bool easy;
    bool on;
};
void PrintTo(const StartMarks& c, std::ostream* out) { *out << c.name; }

const StartMarks kStarts[] = {
    {"easy_off", EASY, MUSIC_OFF, true, false},
    {"normal_on", NORMAL, MUSIC_ON, false, true},
    {"swapped_words", MUSIC_ON, NORMAL, false, true},  // each word invalid for its setting
    {"zeros", 0, 0, false, true},
};

class MarksTest : public testing::TestWithParam<StartMarks> {};

// The marks at start come from the file; each option command then moves them:
// Gravity on and off again, the other level, the other music, the same level.
TEST_P(MarksTest, FollowTheFileAtStartAndEveryOptionCommand) {
    const StartMarks& c = GetParam();
    DataDir data;
    data.write_score(file_with(c.levelWord, c.musicWord));
    const int otherLevel = c.easy ? IDM_OPTION_NORMAL : IDM_OPTION_EASY;
    const int otherMusic = c.on ? IDM_OPTION_BGM_OFF : IDM_OPTION_BGM_ON;
    const int sameLevel = c.easy ? IDM_OPTION_EASY : IDM_OPTION_NORMAL;

    Script script;
    const fs::path dir = data.path();
    shoot_option_menu(script, dir / "start.png");
    choose(script, Access::Press, IDM_OPTION_GRAVITY);
    shoot_option_menu(script, dir / "gravity_on.png");
    choose(script, Access::Mnemonic, IDM_OPTION_GRAVITY);
    shoot_option_menu(script, dir / "gravity_off.png");
    choose(script, Access::Arrows, otherLevel);
    shoot_option_menu(script, dir / "level.png");
    choose(script, Access::Press, otherMusic);
    shoot_option_menu(script, dir / "music.png");
    choose(script, Access::Mnemonic, otherLevel);
    shoot_option_menu(script, dir / "same_level.png");
    choose(script, Access::Press, sameLevel);
    shoot_option_menu(script, dir / "level_back.png");
    const ScriptRun run = run_script(data, "count", script);
    ASSERT_EQ(run.status, 0) << run.dump();

    expect_marks(dir / "start.png", {false, c.easy, !c.easy, c.on, !c.on}, "at start");
    expect_marks(dir / "gravity_on.png", {true, c.easy, !c.easy, c.on, !c.on}, "after Gravity");
    expect_marks(dir / "gravity_off.png", {false, c.easy, !c.easy, c.on, !c.on}, "after Gravity again");
    expect_marks(dir / "level.png", {false, !c.easy, c.easy, c.on, !c.on}, "after the other level");
    expect_marks(dir / "music.png", {false, !c.easy, c.easy, !c.on, c.on}, "after the other music");
    expect_marks(dir / "same_level.png", {false, !c.easy, c.easy, !c.on, c.on}, "after the same level");
    expect_marks(dir / "level_back.png", {false, c.easy, !c.easy, !c.on, c.on}, "after the first level");
}

INSTANTIATE_TEST_SUITE_P(Files, MarksTest, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<StartMarks>& info) { return info.param.name; });

// ---- The repaint --------------------------------------------------------------------

// A command that shows a box and deals nothing leaves the screen as it was once
// the menu and the box are gone; a level change repaints the board at once.
TEST(Repaint, MenuAndBoxLeaveNothingBehindAndALevelChangeRedrawsTheBoard) {
    DataDir data;
    data.write_score(file_with(NORMAL, MUSIC_OFF));
    DataDir easyData;
    easyData.write_score(file_with(EASY, MUSIC_OFF));
    const fs::path dir = data.path();

    Script script;
    script.shot(dir / "before.png");
    choose(script, Access::Press, IDM_FILE_HIGHSCORE);
    script.answer("ok").shot(dir / "after_box.png");
    choose(script, Access::Press, IDM_HELP_ABOUT);
    script.answer("ok").shot(dir / "after_about.png");
    choose(script, Access::Press, IDM_OPTION_EASY);
    script.shot(dir / "easy.png");
    const ScriptRun run = run_script(data, "count", script);
    ASSERT_EQ(run.status, 0) << run.dump();
    const ScriptRun easyStart = run_script(easyData, "count", Script().shot(easyData.path() / "easy_start.png"));
    ASSERT_EQ(easyStart.status, 0) << easyStart.dump();

    const auto before = read_png(dir / "before.png");
    const auto afterBox = read_png(dir / "after_box.png");
    const auto afterAbout = read_png(dir / "after_about.png");
    const auto easy = read_png(dir / "easy.png");
    const auto easyFresh = read_png(easyData.path() / "easy_start.png");
    ASSERT_TRUE(before && afterBox && afterAbout && easy && easyFresh);
    EXPECT_TRUE(before->pixels == afterBox->pixels) << "the High Score box left pixels behind";
    EXPECT_TRUE(before->pixels == afterAbout->pixels) << "the About box left pixels behind";

    // Columns 10..18 hold no tile on the easy level: after the change they look
    // as on a program that started easy, and no longer as before.
    const Origin o = program_origin();
    int same = 0;
    int changed = 0;
    for (int y = o.y + 90; y < o.y + 90 + 8 * 44; ++y) {
        for (int x = o.x + 80 + 9 * 34; x < o.x + 80 + 18 * 34; ++x) {
            same += easy->at(x, y) == easyFresh->at(x, y) ? 1 : 0;
            changed += easy->at(x, y) != before->at(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(same, 9 * 34 * 8 * 44) << "columns 10..18 differ from an easy start";
    EXPECT_GT(changed, 9 * 34 * 8 * 44 / 4) << "the normal tiles are still shown";
}

// A command that deals shows the new board at once, exactly as a program that
// started with that deal shows its first frame: the second run's random source
// is the list of values the first run's new deal took.
struct DealCase {
    const char* name;
    int32_t level;  // at start
    int32_t music;
    int id;
    const char* answer;
    Access access;
    int32_t newLevel;  // in force after the command
    int32_t newMusic;
};

void PrintTo(const DealCase& c, std::ostream* out) { *out << c.name; }

const DealCase kDealing[] = {
    {"gravity", NORMAL, MUSIC_OFF, IDM_OPTION_GRAVITY, "", Access::Press, NORMAL, MUSIC_OFF},
    {"new_yes", EASY, MUSIC_OFF, IDM_FILE_NEW, "yes", Access::Arrows, EASY, MUSIC_OFF},
    {"music_on", EASY, MUSIC_OFF, IDM_OPTION_BGM_ON, "", Access::Mnemonic, EASY, MUSIC_ON},
    {"normal_from_easy", EASY, MUSIC_ON, IDM_OPTION_NORMAL, "", Access::Press, NORMAL, MUSIC_ON},
    {"easy_from_normal", NORMAL, MUSIC_OFF, IDM_OPTION_EASY, "", Access::Mnemonic, EASY, MUSIC_OFF},
};

class DealRepaint : public testing::TestWithParam<DealCase> {};

TEST_P(DealRepaint, ShowsTheNewBoardAsAFreshStartWould) {
    const DealCase& c = GetParam();
    DataDir data;
    data.write_score(file_with(c.level, c.music));
    Script script;
    script.wait(3000);
    choose(script, c.access, c.id);
    if (*c.answer != 0) {
        script.answer(c.answer);
    }
    script.shot(data.path() / "dealt.png");
    const ScriptRun run = run_script(data, "count", script);
    ASSERT_EQ(run.status, 0) << run.dump();

    // With "count" the first deal took the values 0 .. 16 N - 1.
    const uint32_t first = 16u * (c.level == EASY ? 9u : 18u);
    const uint32_t taken = 16u * (c.newLevel == EASY ? 9u : 18u);
    std::string list = "list:";
    for (uint32_t v = first; v < first + taken; ++v) {
        list += (v == first ? "" : ",") + std::to_string(v);
    }
    DataDir fresh;
    fresh.write_score(file_with(c.newLevel, c.newMusic));
    const ScriptRun start = run_script(fresh, list, Script().shot(fresh.path() / "start.png"));
    ASSERT_EQ(start.status, 0) << start.dump();

    const auto dealt = read_png(data.path() / "dealt.png");
    const auto fromStart = read_png(fresh.path() / "start.png");
    ASSERT_TRUE(dealt && fromStart);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < dealt->pixels.size() && i < fromStart->pixels.size(); ++i) {
        differing += dealt->pixels[i] != fromStart->pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ from a fresh start with the same deal";
}

INSTANTIATE_TEST_SUITE_P(Commands, DealRepaint, testing::ValuesIn(kDealing),
                         [](const testing::TestParamInfo<DealCase>& info) { return info.param.name; });

// ---- New and Quit ------------------------------------------------------------------

// New answered No changes nothing: the same board, the clock running on.
// Answered Yes it deals anew with the time back at 0.
TEST(NewGame, NoKeepsTheGameAndYesDealsAnew) {
    for (const bool yes : {false, true}) {
        DataDir data;
        data.write_score(file_with(EASY, MUSIC_OFF));
        Deals deals("count");
        deals.dealt(EASY);
        const auto removals = deals.clearing(false);
        Script script;
        script.append(solve::click_steps({removals[0]}, program_origin().x, program_origin().y));
        script.wait(4000).state().board();
        choose(script, Access::Mnemonic, IDM_FILE_NEW);
        script.answer(yes ? "yes" : "no").wait(2000).state().board();
        const ScriptRun run = run_script(data, deals.source(), script);
        ASSERT_EQ(run.status, 0) << run.dump();
        EXPECT_EQ(run.starting("box "), std::vector<std::string>{box_line("[File]-[New]", "New Game ?")});
        EXPECT_EQ(state_of(run, "elapsedSeconds", 0), "4");
        EXPECT_EQ(state_of(run, "tilesLeft", 0), "70");
        if (yes) {
            EXPECT_EQ(state_of(run, "elapsedSeconds", 1), "2") << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), "72");
        } else {
            EXPECT_EQ(state_of(run, "elapsedSeconds", 1), "6") << run.dump();
            EXPECT_EQ(state_of(run, "tilesLeft", 1), "70");
        }
        // The board as printed before and after the question.
        const auto states = run.starting("state ");
        ASSERT_EQ(states.size(), 2u);
        const int first = run.find(states[0]);
        const int second = run.find(states[1], first + 1);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        const std::vector<std::string> boardBefore(run.log.begin() + static_cast<long>(first) + 1,
                                                   run.log.begin() + static_cast<long>(first) + 9);
        const std::vector<std::string> boardAfter(run.log.begin() + static_cast<long>(second) + 1,
                                                  run.log.begin() + static_cast<long>(second) + 9);
        EXPECT_EQ(boardBefore == boardAfter, !yes) << run.dump();
    }
}

// Quit answered No: the game goes on and the clock keeps counting, also while
// the question is open; a press on a tile then is not the game's.
TEST(Quit, NoLetsTheGameGoOnWithTheClockRunning) {
    DataDir data;
    data.write_score(file_with(NORMAL, MUSIC_OFF));
    const solve::Pixel tile = solve::cell_pixel({1, 1}, program_origin().x, program_origin().y);
    Script script;
    script.wait(3000).state();
    choose(script, Access::Press, IDM_FILE_QUIT);
    script.click(tile.x, tile.y).wait(2000).answer("no").wait(5000).state();
    const ScriptRun run = run_script(data, "count", script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(run.starting("box "), std::vector<std::string>{box_line("[File]-[Quit]", "Really Quit ?")});
    EXPECT_EQ(state_of(run, "elapsedSeconds", 0), "3");
    EXPECT_EQ(state_of(run, "elapsedSeconds", 1), "10") << run.dump();
    EXPECT_EQ(state_of(run, "selectionActive", 1), "0") << run.dump();
}

// Quit answered Yes ends the loop at once (no later step runs) with exit code 0,
// and the settings in force reach the file; the entries pass through unchanged.
TEST(Quit, YesEndsTheRunAndWritesTheSettingsInForce) {
    struct Case {
        const char* name;
        Access access;
        int32_t levelWord;
        int32_t musicWord;
        int levelChoice;  // 0: none
        int musicChoice;
        int32_t level;  // written at exit
        int32_t music;
    };
    const Case cases[] = {
        {"easy_and_off_chosen", Access::Mnemonic, NORMAL, MUSIC_ON, IDM_OPTION_EASY, IDM_OPTION_BGM_OFF, EASY, MUSIC_OFF},
        {"normal_and_on_chosen", Access::Press, EASY, MUSIC_OFF, IDM_OPTION_NORMAL, IDM_OPTION_BGM_ON, NORMAL, MUSIC_ON},
        {"nothing_chosen_bad_words", Access::Arrows, 7, IDM_OPTION_NORMAL, 0, 0, NORMAL, MUSIC_ON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreImage before = file_with(c.levelWord, c.musicWord);
        before.entries[1] = entry(42, u"Keep");
        before.entries[4] = entry(0x80000000u, u"Top");
        DataDir data;
        data.write_score(before);
        Script script;
        if (c.levelChoice != 0) {
            choose(script, c.access, c.levelChoice);
        }
        if (c.musicChoice != 0) {
            choose(script, c.access, c.musicChoice);
        }
        choose(script, c.access, IDM_FILE_QUIT);
        script.answer("yes").state();
        const ScriptRun run = run_script(data, "count", script);
        ASSERT_EQ(run.status, 0) << run.dump();
        EXPECT_EQ(run.starting("box "), std::vector<std::string>{box_line("[File]-[Quit]", "Really Quit ?")});
        EXPECT_TRUE(run.starting("state ").empty()) << "a step ran after Quit\n" << run.dump();
        ASSERT_FALSE(run.log.empty());
        EXPECT_EQ(run.log.back(), "exit 0");
        ScoreImage expected = before;
        expected.level = c.level;
        expected.music = c.music;
        EXPECT_EQ(hex(data.read_score().value_or(std::vector<uint8_t>{})), hex(expected.bytes()));
    }
}

// ---- When a cleared board goes through the record check -------------------------------

// After a first record (57 s, "A"), the steps between run, and the board then on
// the screen is cleared in 30 s: a record if the check is armed. A level or music
// choice that changes nothing deals nothing either, so the board stays cleared:
// the repaint of what the closing menu covered runs the check at once, and the
// same 57 s enters the table again (as "C") before the later board is played.
struct ArmingCase {
    const char* name;
    int32_t levelWord;
    int32_t musicWord;
    std::vector<std::pair<int, const char*>> between;  // command and answer ("" for none)
    bool checked;
    bool rechecked_at_once = false;
};
void PrintTo(const ArmingCase& c, std::ostream* out) { *out << c.name; }

const ArmingCase kArming[] = {
    {"gravity_never_arms", EASY, MUSIC_OFF, {{IDM_OPTION_GRAVITY, ""}}, false},
    {"gravity_twice", EASY, MUSIC_OFF, {{IDM_OPTION_GRAVITY, ""}, {IDM_OPTION_GRAVITY, ""}}, false},
    {"new_yes_arms", EASY, MUSIC_OFF, {{IDM_FILE_NEW, "yes"}}, true},
    {"new_no_leaves_it", EASY, MUSIC_OFF, {{IDM_FILE_NEW, "no"}, {IDM_OPTION_GRAVITY, ""}}, false},
    {"same_level_arms", EASY, MUSIC_OFF, {{IDM_OPTION_EASY, ""}, {IDM_OPTION_GRAVITY, ""}}, false, true},
    {"same_music_arms", NORMAL, MUSIC_OFF, {{IDM_OPTION_BGM_OFF, ""}, {IDM_OPTION_GRAVITY, ""}}, false, true},
    {"other_level_arms", EASY, MUSIC_OFF, {{IDM_OPTION_NORMAL, ""}}, true},
    {"other_music_arms", EASY, MUSIC_OFF, {{IDM_OPTION_BGM_ON, ""}}, true},
    {"high_score_about_undo_hint_leave_it", EASY, MUSIC_OFF,
     {{IDM_FILE_HIGHSCORE, "ok"}, {IDM_HELP_ABOUT, "ok"}, {IDM_FILE_UNDO, ""}, {IDM_FILE_HINT, ""}, {IDM_OPTION_GRAVITY, ""}}, false},
};

class Arming : public testing::TestWithParam<ArmingCase> {};

TEST_P(Arming, DecidesWhetherTheNextClearedBoardIsChecked) {
    const ArmingCase& c = GetParam();
    DataDir data;
    data.write_score(file_with(c.levelWord, c.musicWord));
    int32_t level = c.levelWord;
    bool gravity = false;
    Deals deals("count");
    deals.dealt(level);
    Script script;
    script.append(clear_steps(deals.clearing(false), program_origin(), 57'000));
    script.type("A").answer("ok").answer("ok");
    for (const auto& [id, answer] : c.between) {
        choose(script, Access::Mnemonic, id);
        if (*answer != 0) {
            script.answer(answer);
        }
        if (c.rechecked_at_once && (id == level || id == c.musicWord)) {
            script.type("C").answer("ok").answer("ok");
        }
        // Which commands deal: Gravity always, New after Yes, a level or music
        // choice only when it changes the setting.
        if (id == 40006) {
            gravity = !gravity;
            deals.dealt(level);
        } else if (id == 40005 && std::string(answer) == "yes") {
            deals.dealt(level);
        } else if ((id == 40011 || id == 40012) && id != level) {
            level = id;
            deals.dealt(level);
        } else if (id == 40013 && c.musicWord != 40013) {
            deals.dealt(level);
        } else if (id == 40014 && c.musicWord != 40014) {
            deals.dealt(level);
        }
    }
    script.state();
    script.append(clear_steps(deals.clearing(gravity), program_origin(), 30'000));
    if (c.checked) {
        script.type("B").answer("ok").answer("ok");
    }
    script.state();
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(state_of(run, "tilesLeft", 1), "0") << run.dump();
    const std::size_t records = 1u + (c.rechecked_at_once ? 1u : 0u) + (c.checked ? 1u : 0u);
    EXPECT_EQ(run.starting("dialog ").size(), records) << run.dump();
    // The tables of the records, and one more for each High Score command.
    std::size_t commanded = 0;
    for (const auto& step : c.between) {
        commanded += step.first == IDM_FILE_HIGHSCORE ? 1 : 0;
    }
    const std::vector<std::string> tables = run.starting("box High Score");
    EXPECT_EQ(tables.size(), records + commanded) << run.dump();
    if (c.rechecked_at_once && tables.size() >= 2) {
        // The same time again, behind the first record's equal one.
        const char* second = c.levelWord == EASY ? " Easy 2:   57 : C" : " Normal 2:   57 : C";
        EXPECT_NE(tables[1].find(second), std::string::npos) << tables[1];
    }
    EXPECT_TRUE(run.starting("box Congratulations").empty()) << run.dump();
}

INSTANTIATE_TEST_SUITE_P(Cases, Arming, testing::ValuesIn(kArming),
                         [](const testing::TestParamInfo<ArmingCase>& info) { return info.param.name; });

// A check armed at start stays armed through Gravity: the board it deals is
// checked when cleared.
TEST(Arming, GravityKeepsTheCheckArmedAtStart) {
    DataDir data;
    data.write_score(file_with(EASY, MUSIC_OFF));
    Deals deals("count");
    deals.dealt(EASY);
    Script script;
    choose(script, Access::Arrows, IDM_OPTION_GRAVITY);
    deals.dealt(EASY);
    script.append(clear_steps(deals.clearing(true), program_origin(), 44'000));
    script.type("Grav").answer("ok").answer("ok");
    const ScriptRun run = run_script(data, deals.source(), script);
    ASSERT_EQ(run.status, 0) << run.dump();
    EXPECT_EQ(run.starting("dialog "), std::vector<std::string>{"dialog Dialog"}) << run.dump();
    EXPECT_EQ(run.starting("box High Score"),
              std::vector<std::string>{table_box({" Easy 1:   44 : Grav", " Easy 2: 9999 : nobody",
                                                  " Easy 3: 9999 : nobody", " Normal 1: 9999 : nobody",
                                                  " Normal 2: 9999 : nobody", " Normal 3: 9999 : nobody"})})
        << run.dump();
}

}  // namespace
}  // namespace tanrok::e2e
